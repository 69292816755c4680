// The shaping layer beneath text measurement and drawing (Qt-free).
//
// A line of text is laid out in runs: split by direction (the Unicode bidirectional algorithm at
// the paragraph's direction: given by the caller for a line of a wrapped paragraph, else taken from
// the line's first strong character), by script, and by face: a
// grapheme cluster that the primary face covers stays in it, any other goes to the first face in
// fontconfig's order for the primary face's family and style that covers the whole cluster (a
// cluster never spans two faces; one that no face covers keeps the primary face and shows its
// missing-glyph box). A cluster that asks for emoji presentation (U+FE0F) takes a colour emoji face
// first, one that asks for text presentation (U+FE0E) a face without colour glyphs. Each run is shaped with HarfBuzz, kerning and standard ligatures off, so
// that Latin text measures exactly as its plain advances do, while Arabic joining, Indic conjuncts
// and mark placement stay on. The runs come in visual order, left to right.
//
// Everything here belongs to the calling thread: faces and the cache of shaped texts are kept per
// thread, so measuring, print and export threads shape without a lock. A face pointer stays valid
// for the life of its thread; a shaped text lives as long as a reference to it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bidi_paragraphs.h"
#include "foundation/text_encoding.h"
#include "foundation/txt_inf.h"
#include "foundation/utf16_cursor.h"

namespace pnd {

// One face file as the shaper uses it.
struct TShapeFace {
  std::string file;       // the face file
  int index = 0;          // face index inside a collection file
  std::string family;     // the face's family name
  bool bold = false;      // the face's own style
  bool italic = false;
  int64_t unitsPerEm = 0;
  int64_t winAscent = 0;  // OS/2 usWinAscent (the horizontal header's ascender without one)
  int64_t winDescent = 0; // OS/2 usWinDescent, positive below the baseline
  bool color = false;     // the face draws colour glyphs (bitmaps or layers)
};

struct TShapedGlyph {
  uint32_t glyph = 0;     // glyph id in the run's face
  int32_t advance = 0;    // horizontal advance in the face's units
  int32_t xOffset = 0;    // offset from the pen position in the face's units, y upwards
  int32_t yOffset = 0;
  uint32_t cluster = 0;   // byte offset in the text of the first character the glyph stands for
  // Shaping the text cut before this glyph's cluster, each side apart, would give other glyphs.
  bool unsafeToBreak = false;
};

struct TShapedRun {
  const TShapeFace* face = nullptr;
  uint32_t begin = 0;     // the run's bytes of the text, in logical order: [begin, end)
  uint32_t end = 0;
  uint8_t level = 0;      // bidirectional embedding level; odd is right to left
  int64_t advance = 0;    // sum of the glyph advances, in the face's units
  std::vector<TShapedGlyph> glyphs;  // in visual order, left to right

  bool Rtl() const { return (level & 1) != 0; }
  // The advance in ems of the run's face.
  long double Ems() const;
};

struct TShapedText {
  std::vector<TShapedRun> runs;  // in visual order, left to right
  bool rtl = false;              // the paragraph's direction
  // True when the text is one left-to-right run in the primary face with one glyph per character
  // and plain advances: what measurement did before shaping, and what it still takes as its fast
  // path.
  bool simple = false;

  // The whole advance in ems (each run's advance over its own face's units per em).
  long double Ems() const;
  // Whether any run uses a face other than aPrimary.
  bool UsesFallback(const TShapeFace* aPrimary) const;
};

// The paragraphs of aText and the direction of each (see bidi_paragraphs.h), read in one pass.
TParagraphDirections ParagraphDirectionsOf(std::string_view aText);

// The visual order of the pieces of one line that are drawn apart (the formatted pieces of a rich
// text), given in logical order, in a paragraph of direction aDirection: the indexes of aPieces
// from left to right. Each piece moves as a whole, at the level its first character takes in the
// line (rules L1 and L2 over the pieces).
std::vector<size_t> VisualOrder(const std::vector<std::string_view>& aPieces, TParaDirection aDirection);

// A stored line of a wrapped text as it is drawn: its characters without the breaks and blanks
// that end it (DrawnLineText), and its paragraph's direction.
struct TWrappedLine {
  std::string_view text;
  TParaDirection direction = TParaDirection::pdAuto;
};

// The stored lines of one wrapped text. Asked in ascending order (as they are drawn), all the
// lines together read the text once.
class TWrappedLines {
 public:
  // aText must outlive the object.
  explicit TWrappedLines(std::string_view aText);
  // The line at stored position txF (1-based, UTF-16 units) of txT units (a surrogate pair cut by
  // its start is left out, one cut by its end kept whole); a line outside the text is empty.
  TWrappedLine Line(const TQZLTxtInf& aLine) const;

 private:
  std::string_view text_;
  mutable TUtf16Cursor cursor_;  // at the start of the line asked for last
  TParagraphDirections paragraphs_;
};

// The face of a face file (null when the file cannot be read as a scalable face). Per thread.
const TShapeFace* ShapeFaceOfFile(const std::string& aFile, int aIndex);

// The face fontconfig picks for a family, weight and slant (family names mapped as the
// measurement maps them), or where this layer cannot read that face (Type 1 and bitmap faces, a
// broken file), the next one in fontconfig's order for the request that it can; null when no
// usable face file exists. Measurement and painting both take their face from here.
const TShapeFace* ShapeFaceFor(std::string_view aFamily, bool aBold, bool aItalic);

// aText (UTF-8, one line: line breaks are shaped as any other character) laid out with aPrimary
// and its fallbacks, at the paragraph direction aDirection (rules L1 and L2 of the bidirectional
// algorithm applied to the line at that level). Kept in this thread's cache; an empty text or a
// null face gives no runs.
std::shared_ptr<const TShapedText> ShapeText(std::string_view aText, const TShapeFace* aPrimary,
                                             TParaDirection aDirection = TParaDirection::pdAuto);

// Whether aPrimary alone measures aText with plain advances, one glyph per character: every
// character lies before the combining marks (U+0300) and the face covers it. Cheap; no shaping.
bool ShapesPlain(std::string_view aText, const TShapeFace* aPrimary);
bool ShapesPlain(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary);

// The sum of the plain advances of [aFirst, aLast) in aSum when aPrimary alone measures them with
// plain advances (as ShapesPlain); false, and aSum unspecified, when they must be shaped.
bool PlainAdvances(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary, int64_t& aSum);

// The advance in the face's units of one character's nominal glyph (the missing glyph's advance
// for a character the face lacks), as the plain path adds them up.
int64_t PlainAdvance(const TShapeFace* aFace, char32_t aChar);

// The prefixes of one text, measured from one shaping of it. A prefix measures as it would shaped
// on its own where the shaped text may be cut at its end without shaping either side again: the
// cut falls between grapheme clusters where HarfBuzz marks no glyph unsafe to break, the character
// after it joins nothing, and the directions and scripts of the prefix's characters are those the
// whole text gives them (the bidirectional levels that the prefix resolves on its own, with its
// embeddings, overrides, isolates and paragraph separators, are the whole text's: checked at each
// cut from the whole text's levels, see TPrefixDirections in the source).
// The runs of such a prefix are those of the text before the cut, whole, and the part of the cut
// run before it. Anywhere else Cut says so, and the prefix must be shaped on its own.
class TShapedPrefixes {
 public:
  struct TPart {
    const TShapeFace* face = nullptr;
    uint8_t level = 0;      // bidirectional embedding level
    int64_t advance = 0;    // in the face's units
  };

  // aAsked, where given, marks per cut (1 to the count - 1) those that may be asked for: a cut
  // that only shaping its last neutrals apart tells is left untold elsewhere (a wrap asks only
  // where a line may end, never inside a run of direction controls, say).
  TShapedPrefixes(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary,
                  const uint8_t* aAsked = nullptr);

  // The runs of the text, whole, in logical order.
  const std::vector<TPart>& Runs() const { return runs_; }
  // The runs of the first aChars characters shaped on their own: Runs()[0, aWhole) and then aLast,
  // the part before the cut of the run holding the prefix's last character (no runs for an empty
  // prefix: aWhole 0 and aLast without a face). False when one shaping does not tell them.
  bool Cut(size_t aChars, size_t& aWhole, TPart& aLast) const;
  // The runs that follow aLast in a prefix whose last neutrals are shaped apart (see below):
  // TailRuns()[first, first + count), then last, then TailRuns()[trailFirst, trailFirst +
  // trailCount); no runs (last without a face) for any other cut.
  struct TTail {
    uint32_t first = 0;
    uint32_t count = 0;
    TPart last;
    uint32_t trailFirst = 0;
    uint32_t trailCount = 0;
  };
  // The same, and also where the prefix's last neutrals (blanks, punctuation and emoji after its
  // last strong character) take another level alone than in the whole text (a comma after a
  // Chinese character in a right-to-left isolate, emoji after a flag in a right-to-left
  // paragraph, say): those prefixes are told from the whole text's levels with the neutrals at
  // the level they take alone, the runs before them cut from the one shaping and the neutrals
  // shaped apart, once for all the cuts that end them further and further on (closed isolates
  // among them included), and what rule L1 sets at the prefix's end (its last blanks and
  // isolates' terminators) shaped apart per cut. aTail then holds the runs that follow aLast.
  bool Cut(size_t aChars, size_t& aWhole, TPart& aLast, TTail& aTail) const;
  // The runs of the neutrals shaped apart, for all the cuts that have them: a measurement that
  // adds them up once can tell each cut's tail in constant time.
  const std::vector<TPart>& TailRuns() const { return tails_; }
  // A prefix that ends inside an isolate the text closes after it, where the neutrals before the
  // isolate take another level alone (the end of the prefix meets them, not what follows the
  // isolate) and their runs are shaped apart: its runs are those Cut gives, but for
  // Runs()[0, resume), which stand for Runs()[0, whole), last, and TailRuns()[first, first + count).
  // Inside isolates nested so, one such part per isolate, the outermost first: each stands for the
  // runs from the resume of the one before it (or the start) to its own resume. None for any other
  // cut. Each part adds to the prefix the difference of its runs and Runs()[whole, resume).
  struct TMiddle {
    uint32_t whole = 0;
    TPart last;
    uint32_t first = 0, count = 0;
    uint32_t resume = 0;
  };
  std::span<const TMiddle> Middles(size_t aChars) const;

  // The longest prefix that the bidirectional algorithm resolves as running one way only, by the
  // classes it holds (0 where not known): a stretch that ends there has every level its
  // paragraph's, and so tells prefixes that a stretch running both ways cannot.
  size_t OneWayPrefix() const { return oneWayPrefix_; }

 private:
  // A prefix told with its last neutrals shaped apart: its cut, the cut before the neutrals and
  // their runs (those in tails_ whole, the last as cut, and those of what L1 sets after them).
  struct TTailed {
    uint32_t cut = 0;
    uint32_t from = 0;
    uint32_t first = 0, count = 0;
    TPart last;
    uint32_t trailFirst = 0, trailCount = 0;
    // The runs before from where they are not those of the prefix that ends there: Runs()[0,
    // whole), then before.
    bool ownCut = false;
    uint32_t whole = 0;
    TPart before;
  };
  std::vector<TPart> runs_;
  std::vector<TTailed> tailed_;     // by cut, ascending
  std::vector<uint32_t> middleCuts_;  // the cuts with parts in middles_, ascending (repeated per part)
  std::vector<TMiddle> middles_;
  std::vector<TPart> tails_;
  std::vector<uint32_t> runOf_;     // per character: its run in Runs()
  std::vector<int64_t> before_;     // per cut: advance of the cut run before it
  std::vector<bool> cuts_;          // per cut: where one shaping tells the prefix
  size_t oneWayPrefix_ = 0;
};

// A C0 control character draws as white space with the blank's glyph, whatever the face maps it
// to: a tab or a line end one blank wide (a value drawn on one line, such as a spreadsheet cell
// written with a line break, keeps its words apart), any other (a GS1 separator) with no width at
// all. CR LF is one line end: its LF adds nothing (AdvancesAsBlank with the character before).
// The text keeps the characters themselves.
constexpr bool DrawnAsBlank(char32_t aChar) { return aChar < 0x20; }
constexpr bool AdvancesAsBlank(char32_t aChar) { return aChar == U'\t' || aChar == U'\r' || aChar == U'\n'; }
constexpr bool AdvancesAsBlank(char32_t aChar, char32_t aBefore) {
  return AdvancesAsBlank(aChar) && !EndsLineEndPair(aChar, aBefore);
}

// The nominal glyph of one character in a face (0 when the face lacks it; a C0 control has the
// blank's, see DrawnAsBlank).
uint32_t NominalGlyph(const TShapeFace* aFace, char32_t aChar);
// For each glyph of a face, the lowest character of the Basic Multilingual Plane that the face's
// character map gives it (0 for none), a tab the face lacks giving the blank's: the text a PDF
// writer that builds its to-Unicode maps from the character map alone gives the glyph. Kept per
// thread.
const std::vector<char16_t>& LowestCharOfGlyphs(const TShapeFace* aFace);
// The bytes of one table of a face (empty when the face has none), e.g. "name".
std::string FaceTable(const TShapeFace* aFace, const char (&aTag)[5]);

// A colour glyph stored as a picture (PNG strikes), with the box it covers in the face's units
// from the pen position, y upwards.
struct TColorGlyph {
  std::string png;        // empty when the glyph has no picture
  int32_t left = 0, top = 0, width = 0, height = 0;
};
TColorGlyph ColorGlyphPicture(const TShapeFace* aFace, uint32_t aGlyph);

// A glyph's outline as the face file draws it, unhinted, in the face's units from the pen
// position, y upwards: contours of lines and quadratic and cubic curves, each closed.
struct TOutlineStep {
  enum TKind : uint8_t { kMove, kLine, kQuad, kCubic, kClose } kind = kMove;
  float x[3] = {}, y[3] = {};  // the control points, then the end point
};
std::vector<TOutlineStep> GlyphOutlineSteps(const TShapeFace* aFace, uint32_t aGlyph);

// Drops this thread's shaped texts (faces stay).
void ClearShapeCache();

// The grapheme cluster boundaries of aText as byte offsets, from 0 to aText.size() inclusive.
std::vector<uint32_t> GraphemeBoundaries(std::string_view aText);

// The level that every paragraph of a text (UTF-16) takes at the automatic direction, where all
// take the same: its first strong character's outside isolates, left to right without one; -1
// where they differ (or the isolates nest too deep to tell). ICU looks a paragraph's level up
// from the text's first paragraph for each character it resolves at the automatic direction; a
// text of thousands of paragraphs is resolved at this level in time linear in its length.
int UniformParagraphLevel(std::u16string_view aUnits);

}  // namespace pnd
