#include "foundation/svg_text.h"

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

}  // namespace pnd
