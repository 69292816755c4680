#include "foundation/svg_text.h"

#include <vector>

#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"

namespace pnd {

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

std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace) {
  std::string out = XMLEscape(aFontName);
  auto add = [&out](std::string_view item) {
    if (!out.empty()) out += ", ";
    out += item;
  };
  if (!aFace.family.empty() && !SameTextAscii(aFace.family, aFontName)) {
    // A CSS string: backslash and the quote itself are escaped inside it.
    std::string quoted = "'";
    for (char c : aFace.family) {
      if (c == '\\' || c == '\'') quoted += '\\';
      quoted += c;
    }
    quoted += '\'';
    add(XMLEscape(quoted));
  }
  add(SVGGenericName(aFace.generic));
  return out;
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

long double SVGTextAdvance(std::string_view aText, float aFontSize, const TSVGFace& aFace) {
  if (!aFace.glyphs) return 0;
  long double sum = 0;
  for (char32_t c : Utf8ToUtf32(aText)) sum += aFace.glyphs->Advance(c);
  return sum * static_cast<long double>(aFontSize);
}

std::string SVGTextRun(std::string_view aText, long double aX, TSVGAnchor aAnchor, float aFontSize,
                       const TSVGFace& aFace, const std::function<std::string(float)>& aNumber) {
  if (!aFace.glyphs) return XMLEscape(aText);
  // The pieces between the kerned pairs: where each starts in the text and in advance.
  struct TPiece {
    size_t from;
    long double start;
  };
  std::vector<TPiece> pieces{{0, 0}};
  const long double size = aFontSize;
  long double at = 0;
  char32_t previous = 0;
  size_t pos = 0;
  while (pos < aText.size()) {
    const size_t from = pos;
    char32_t c = 0;
    NextCodePoint(aText, pos, c);
    if (from > 0 && aFace.glyphs->Kerns(previous, c)) pieces.push_back({from, at});
    at += aFace.glyphs->Advance(c) * size;
    previous = c;
  }
  if (pieces.size() == 1) return XMLEscape(aText);
  const long double total = at;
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
    long double x = left + pieces[i].start;
    if (aAnchor == TSVGAnchor::saMiddle) x = left + (pieces[i].start + end) / 2;
    if (aAnchor == TSVGAnchor::saEnd) x = left + end;
    out += "<tspan x=\"" + aNumber(static_cast<float>(x)) + "\">" + text + "</tspan>";
  }
  return out;
}

}  // namespace pnd
