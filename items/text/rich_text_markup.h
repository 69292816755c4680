// Rich-text mark-up: plain characters with tags in angle brackets that switch bold, italic,
// underline, strike-out, font name, size, colours and line alignment, and force line breaks.
//
// This header holds the records computed from mark-up and the routines that need nothing of an
// item: the parse into a format table and segments (starting from a given base format), the
// normal form that entered mark-up is stored in, the line model, the two layouts and the
// mappings between plain and mark-up positions. The rich-text item wraps them with its own font
// settings.
//
// Everything here is linear in the size of the mark-up, whatever it holds: formats are found
// through a hash, stacked formats share their font name, and the normaliser finds open tags by
// name counts instead of searching its stack. Malformed mark-up never raises; it is absorbed.
//
// Positions and lengths that leave this module (mark-up and plain positions, offsets inside
// segments) count UTF-16 code units; the texts themselves are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bidi_paragraphs.h"
#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

// An immutable font name that copies share instead of duplicating: a mark-up of many formats
// under one long "FN" value holds that value once.
class TSharedName {
 public:
  TSharedName() : fText(Empty()) {}
  TSharedName(std::string aText) : fText(std::make_shared<const std::string>(std::move(aText))) {}
  TSharedName(const char* aText) : TSharedName(std::string(aText)) {}
  const std::string& str() const { return *fText; }
  operator const std::string&() const { return *fText; }
  bool operator==(const TSharedName& o) const { return fText == o.fText || *fText == *o.fText; }
  bool operator==(std::string_view o) const { return *fText == o; }
  bool operator==(const char* o) const { return *fText == o; }
  // Whether both share one stored text (equal texts interned by the parse always do).
  bool SameObject(const TSharedName& o) const { return fText == o.fText; }

 private:
  static const std::shared_ptr<const std::string>& Empty();
  std::shared_ptr<const std::string> fText;
};

struct TRichTextFormat {
  TSharedName FontName = "Arial";
  int32_t FontSize = 10000;  // the character height in base units (micrometres)
  TAlphaColor FontColor = 0xFF000000;
  TAlphaColor BackColor = 0;  // 0: none
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;

  float FontMMSize() const { return static_cast<float>(FontSize / 1000.0L); }
  void Reset() { *this = TRichTextFormat{}; }
  void CopyFrom(const TRichTextFormat& aFormat) { *this = aFormat; }
  bool operator==(const TRichTextFormat&) const = default;
};

struct TRichTextParsedSegment {
  std::string Text;
  int32_t FormatIdx = 0;
  bool IsLineBreak = false;  // a line break follows the text
  TQZLHorzAlign HorzAlign = TQZLHorzAlign::haLeft;
};

struct TRichTextDrawSegment {
  std::string Text;
  int32_t FormatIdx = 0;
  int64_t bX = 0, bY = 0;  // base units from the text area's top-left; bY is the top of the line
  int32_t Width = 0, Height = 0;
  TQZLHorzAlign HorzAlign = TQZLHorzAlign::haLeft;
  bool IsLineBreak = false;
};

struct TRichTextSegment {
  std::string Text;
  TRichTextFormat Format;
  int32_t Width = 0, Height = 0;
};

struct TRichTextLine {
  std::vector<TRichTextSegment> Segments;
  TQZLHorzAlign HorzAlign = TQZLHorzAlign::haLeft;
  int32_t Width = 0, Height = 0, Ascent = 0, Descent = 0;
};

struct TRichTextOpenTag {
  std::string Name;
  std::string ValueKey;
};

using TRichTextFormats = std::vector<TRichTextFormat>;
using TRichTextParsed = std::vector<TRichTextParsedSegment>;
using TRichTextDraw = std::vector<TRichTextDrawSegment>;

// The width of a text in a format, in base units.
using TRichTextMeasure = std::function<int32_t(const std::string& aText, const TRichTextFormat& aFormat)>;
// The byte offsets inside a blank-free text where a line may break (ascending; for scripts written
// without blanks). The layouts break inside no word without it.
using TRichTextBreaks = std::function<std::vector<size_t>(const std::string& aText)>;

// The normal form of entered mark-up: repeated and redundant opening tags dropped, a closing tag
// and a reopening of the same format around blanks merged, inner tags closed before an outer
// closing tag, closing tags without an open match dropped. Text without "<" stays as it is, and
// the plain text of any mark-up stays too: where dropped tags stood between a carriage return and
// a line feed (which side by side read as one break), an empty tag "<>" keeps the two breaks.
std::string NormalizeMarkup(std::string_view aText);

// Parses mark-up from aBase and the line alignment aAlign into the distinct formats (in order of
// first use) and the segments. With aIgnoreLineBreaks, carriage returns and line feeds are dropped
// ("BR" tags still break).
void ParseMarkup(std::string_view aText, const TRichTextFormat& aBase, TQZLHorzAlign aAlign,
                 TRichTextFormats& aFormats, TRichTextParsed& aParsed, bool aIgnoreLineBreaks);

// The line model: the segments with a text or a break, a new line after each break.
void BuildMarkupLines(const TRichTextFormats& aFormats, const TRichTextParsed& aParsed,
                      std::vector<TRichTextLine>& aLines);

// Both layouts break lines at blanks and, with aBreaks, inside words where it allows: the pieces
// of a word that stay on one line form one draw segment, measured as one text. A word whose
// letters change format part-way is wrapped as one: when the whole of it up to the next place to
// break does not fit after what the line holds, all its pieces move to the next line, the first
// word of a segment as any other. A word wider than the line alone overflows it.
//
// The word-wrapping layout of printing: lines of aMaxWidth, stopping when aMaxHeight is used up.
// A line keeps its alignment offset even when negative.
void LayoutSegments(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, TRichTextDraw& aDraw,
                    int64_t aMaxWidth, int64_t aMaxHeight, int32_t aFontHeight, float aInterline,
                    TQZLHorzAlign aAlign, const TRichTextMeasure& aMeasure, const TRichTextBreaks& aBreaks = {});

// The screen layout kept by the item (the draw segments): lines of aUW whose height is their
// largest segment, aExtra between lines; an empty line holds one empty line-break segment so it
// keeps its height. Stops when aUH (when above 0) is used up. A line never gets a negative offset.
void LayoutDrawSegments(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, TRichTextDraw& aDraw,
                        int64_t aUW, int64_t aUH, int32_t aExtra, const TRichTextMeasure& aMeasure,
                        const TRichTextBreaks& aBreaks = {});

// The segment texts joined, one line feed after each break.
std::string MarkupPlainText(const TRichTextParsed& aParsed);

// The direction of the paragraph that holds each draw segment (a paragraph ends with a segment
// that holds a break), its first strong character as aParagraphs finds them in the segments'
// texts joined with a line feed after each break (SVGParagraphs of the item's face).
std::vector<TParaDirection> SegmentDirections(
    const TRichTextDraw& aDraw, const std::function<TParagraphDirections(std::string_view)>& aParagraphs);
// Whether a draw segment holds blanks only: at the end of a line it is neither drawn nor counted
// when the line is aligned. (The empty segment of an empty line is no blank: it keeps the line.)
bool BlankSegment(const TRichTextDrawSegment& aSegment);
// Plain position to mark-up position and back, both 0-based UTF-16 positions; a "<BR>" tag counts
// as one plain character, other tags as none.
int32_t MarkupPlainToRich(std::string_view aMarkup, int32_t aPlainPos);
int32_t MarkupRichToPlain(std::string_view aMarkup, int32_t aRichPos);
// The draw segment that holds a plain position and the offset in it (UTF-16 units): false (and
// -1, 0) without segments; positions before the start answer (0, 0), past the end the last
// segment's end.
bool DrawSegmentAtPlainPos(const TRichTextDraw& aDraw, int32_t aPlainPos, int32_t& aSegIdx, int32_t& aPosInSeg);

}  // namespace pnd
