/*
 * Turns the metrics and layout of a measured face into the positions, font lists and content of
 * SVG text. SVGBaselineY moves a y onto the baseline, SVGFontFamily gathers family names from the
 * face and its layouts, and SVGTextRun asks the face's glyphs for a layout and writes the escaped
 * text, cut into positioned tspans where the layout has cuts. SVGWrappedLine chooses x and anchor
 * and then hands over to SVGTextRun. Layout advances are in ems and become the element's units
 * when multiplied by the font size. Without glyphs the text is only escaped and its advance counts
 * as 0.
 */
#include "foundation/svg_text.h"

#include <vector>

#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"

namespace pnd {

// With size 10, ascent 0.9 and descent 0.2 the shift is 9 for the top edge, -2 for the bottom
// edge, 3.5 for the middle and 7.2 for hanging.
long double SVGBaselineShift(TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace) {
  const long double size = aFontSize;
  const long double ascent = size * static_cast<long double>(aFace.ascent);
  const long double descent = size * static_cast<long double>(aFace.descent);
  switch (aBaseline) {
    case TSVGBaseline::sbTextBeforeEdge: return ascent;
    case TSVGBaseline::sbTextAfterEdge: return -descent;
    case TSVGBaseline::sbCentral:
    case TSVGBaseline::sbMiddle: return (ascent - descent) / 2;
    case TSVGBaseline::sbHanging: return ascent * 0.8L;
    case TSVGBaseline::sbAlphabetic: break;
  }
  return 0;
}

float SVGBaselineY(float aY, TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace) {
  return static_cast<float>(static_cast<long double>(aY) + SVGBaselineShift(aBaseline, aFontSize, aFace));
}

const char* SVGGenericName(TSVGGenericFamily aGeneric) {
  switch (aGeneric) {
    case TSVGGenericFamily::gfSerif: return "serif";
    case TSVGGenericFamily::gfMonospace: return "monospace";
    case TSVGGenericFamily::gfSansSerif: break;
  }
  return "sans-serif";
}

namespace {

// A family name as a CSS string, escaped for the attribute: backslash and the quote itself are
// escaped inside it.
std::string QuotedFamily(std::string_view aFamily) {
  std::string quoted = "'";
  for (char c : aFamily) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  quoted += '\'';
  // XMLEscape leaves apostrophes alone, so the CSS quotes survive it: A'B&C comes out as
  // 'A\'B&amp;C'.
  return XMLEscape(quoted);
}

}  // namespace

std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace, const std::vector<std::string_view>& aTexts) {
  std::string out = XMLEscape(aFontName);
  auto add = [&out](std::string_view item) {
    if (!out.empty()) out += ", ";
    out += item;
  };
  // The names already in the list: a family is named once.
  std::vector<std::string_view> named{aFontName};
  // The font name is in the list from the start, so a face family "verdana" adds nothing beside
  // the name "Verdana".
  auto take = [&](std::string_view family) {
    if (family.empty()) return;
    for (std::string_view n : named)
      if (SameTextAscii(n, family)) return;
    named.push_back(family);
    add(QuotedFamily(family));
  };
  take(aFace.family);
  // The list of names holds views into the fallback strings of these layouts. All layouts are
  // therefore collected before the first fallback is taken: a later push_back could move the
  // strings and leave the views dangling.
  std::vector<TSVGLayout> layouts;
  if (aFace.glyphs)
    for (std::string_view text : aTexts)
      if (!text.empty()) layouts.push_back(aFace.glyphs->Layout(text));
  for (const TSVGLayout& layout : layouts)
    for (const std::string& family : layout.fallbacks) take(family);
  add(SVGGenericName(aFace.generic));
  return out;
}

std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace, std::string_view aText) {
  return SVGFontFamily(aFontName, aFace, std::vector<std::string_view>{aText});
}

std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace) {
  return SVGFontFamily(aFontName, aFace, std::vector<std::string_view>{});
}

TSVGAnchor SVGAnchorOf(TQZLHorzAlign aAlign) {
  switch (aAlign) {
    case TQZLHorzAlign::haCenter: return TSVGAnchor::saMiddle;
    case TQZLHorzAlign::haRight: return TSVGAnchor::saEnd;
    case TQZLHorzAlign::haLeft:
    case TQZLHorzAlign::haJustify: break;
  }
  return TSVGAnchor::saStart;
}

const char* SVGNoKerning() { return " style=\"font-kerning:none;font-feature-settings:'kern' 0\""; }

TParagraphDirections TSVGGlyphs::Paragraphs(std::string_view) const { return {}; }

// Pieces keep their logical order whatever the direction: three pieces give 0, 1, 2. A face whose
// text can run right to left has to override this.
std::vector<size_t> TSVGGlyphs::VisualOrder(const std::vector<std::string_view>& aPieces, TParaDirection) const {
  std::vector<size_t> order(aPieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  return order;
}

TParagraphDirections SVGParagraphs(const TSVGFace& aFace, std::string_view aText) {
  return aFace.glyphs ? aFace.glyphs->Paragraphs(aText) : TParagraphDirections{};
}

// Sets rtl only when the caller passes pdRtl; pdAuto counts as left to right here, since the text
// is not searched for a strong character. It leaves fallbacks empty.
TSVGLayout TSVGGlyphs::Layout(std::string_view aText, TParaDirection aDirection) const {
  TSVGLayout layout;
  layout.rtl = aDirection == TParaDirection::pdRtl;
  char32_t previous = 0;
  size_t pos = 0;
  while (pos < aText.size()) {
    const size_t from = pos;
    char32_t c = 0;
    NextCodePoint(aText, pos, c);
    // The cut is recorded before this character's advance is added, so its start is the width of
    // what precedes it. If A is 0.7 em wide and A and V kern, "AV" gets the cut {1, 0.7}. The
    // first character has no predecessor to kern against.
    if (from > 0 && Kerns(previous, c)) layout.cuts.push_back({from, layout.advance});
    if (!EndsLineEndPair(c, previous)) layout.advance += Advance(c);
    previous = c;
  }
  return layout;
}

long double SVGTextAdvance(std::string_view aText, float aFontSize, const TSVGFace& aFace) {
  if (!aFace.glyphs || aText.empty()) return 0;
  return aFace.glyphs->Layout(aText).advance * static_cast<long double>(aFontSize);
}

std::string SVGTextRun(std::string_view aText, long double aX, TSVGAnchor aAnchor, float aFontSize,
                       const TSVGFace& aFace, const std::function<std::string(float)>& aNumber,
                       TParaDirection aDirection) {
  if (!aFace.glyphs || aText.empty()) return XMLEscape(aText);
  const TSVGLayout layout = aFace.glyphs->Layout(aText, aDirection);
  if (layout.rtl) {
    // The viewers anchor a right-to-left chunk from its right end: the mirrored anchor keeps x
    // where the writer put it.
    static constexpr const char* kMirrored[] = {"end", "middle", "start"};
    // The mirrored anchor is looked up by the ordinal of TSVGAnchor, so the table must follow the
    // order start, middle, end. Cuts are ignored on this path.
    return "<tspan x=\"" + aNumber(static_cast<float>(aX)) +
           "\" direction=\"rtl\" unicode-bidi=\"embed\" text-anchor=\"" + kMirrored[static_cast<int>(aAnchor)] +
           "\">" + XMLEscape(aText) + "</tspan>";
  }
  if (layout.cuts.empty()) return XMLEscape(aText);
  // The pieces between the cuts: where each starts in the text and in advance.
  struct TPiece {
    size_t from;
    long double start;
  };
  const long double size = aFontSize;
  std::vector<TPiece> pieces{{0, 0}};
  // Skipping cuts that do not advance or that lie at the end of the text keeps every piece
  // non-empty and in ascending order.
  for (const TSVGLayout::TCut& cut : layout.cuts)
    if (cut.at > pieces.back().from && cut.at < aText.size()) pieces.push_back({cut.at, cut.start * size});
  const long double total = layout.advance * size;
  // The left end of the whole run, from which all pieces are placed. With total 30 and x 100 it is
  // 85 for a centred run and 70 for one that ends at x.
  const long double left = aAnchor == TSVGAnchor::saMiddle ? aX - total / 2
                           : aAnchor == TSVGAnchor::saEnd  ? aX - total
                                                           : aX;
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t to = i + 1 < pieces.size() ? pieces[i + 1].from : aText.size();
    const long double end = i + 1 < pieces.size() ? pieces[i + 1].start : total;
    const std::string text = XMLEscape(aText.substr(pieces[i].from, to - pieces[i].from));
    if (i == 0 && aAnchor == TSVGAnchor::saStart) {
      out += text;
      continue;
    }
    // Each piece gets the x of its own anchor point. Take total 30, x 100 and a cut at 12: centred
    // pieces sit at 91 and 106, end-anchored ones at 82 and 100, and for a start anchor the second
    // piece sits at 112.
    long double x = left + pieces[i].start;
    if (aAnchor == TSVGAnchor::saMiddle) x = left + (pieces[i].start + end) / 2;
    if (aAnchor == TSVGAnchor::saEnd) x = left + end;
    out += "<tspan x=\"" + aNumber(static_cast<float>(x)) + "\">" + text + "</tspan>";
  }
  return out;
}

std::string SVGWrappedLine(std::string_view aLine, long double aLeft, TSVGAnchor aAlign, float aFontSize,
                           const TSVGFace& aFace, const std::function<std::string(float)>& aNumber,
                           TParaDirection aDirection) {
  // The left end already accounts for the alignment, so a left-to-right line is written from there
  // whatever aAlign says.
  if (aDirection != TParaDirection::pdRtl || aAlign == TSVGAnchor::saStart)
    return SVGTextRun(aLine, aLeft, TSVGAnchor::saStart, aFontSize, aFace, aNumber, aDirection);
  const long double width = SVGTextAdvance(aLine, aFontSize, aFace);
  // With the left end at 20 and a width of 60, a right-aligned line is anchored at 80 and a
  // centred one at 50. Without glyphs the width is 0, but SVGTextRun then writes no x at all.
  const long double x = aAlign == TSVGAnchor::saEnd ? aLeft + width : aLeft + width / 2;
  return SVGTextRun(aLine, x, aAlign, aFontSize, aFace, aNumber, aDirection);
}

}  // namespace pnd
