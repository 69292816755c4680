// The placement and font naming of SVG text elements, shared by every writer of text.
//
// Few viewers honour alignment-baseline or dominant-baseline on <text>, so no writer uses them:
// a writer that places a text by one of its edges moves y itself, by the face metrics the text
// measurement used (usWinAscent and usWinDescent over unitsPerEm) times the font size written.
// The shift is along the text's own vertical: a turned text writes the moved y inside its rotate
// transform, which keeps the rotation's centre.
//
// The font-family value names the document's font first, then the family of the face file that
// measured the text when that is another family (the one the widths were computed from), then the
// generic family of that face, so that a viewer without the document's font draws with the
// measured one or at least the right kind: font-family="Verdana, 'DejaVu Sans', sans-serif".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pnd {

enum class TSVGGenericFamily : uint8_t { gfSansSerif, gfSerif, gfMonospace };

// What the writers need of the face that measured a text. A default value stands for "nothing
// measured": no fallback family and no shift.
struct TSVGFace {
  std::string family;  // the face file's family name; empty when no face was measured
  TSVGGenericFamily generic = TSVGGenericFamily::gfSansSerif;
  double ascent = 0;   // usWinAscent / unitsPerEm
  double descent = 0;  // usWinDescent / unitsPerEm

  bool operator==(const TSVGFace&) const = default;
};

// The edge of the text that the writer's y names.
enum class TSVGBaseline : uint8_t {
  sbAlphabetic,      // y is the baseline itself
  sbTextBeforeEdge,  // the top of the em box: down by the ascent
  sbTextAfterEdge,   // the bottom of the em box: up by the descent
  sbCentral,         // the middle of the em box: down by (ascent - descent) / 2
  sbMiddle,          // as central
  sbHanging          // the hanging baseline: down by 0.8 x ascent
};

// How far the baseline lies below the named edge, for the font size written (positive is down).
long double SVGBaselineShift(TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace);
// aY moved onto the baseline, computed in extended precision and rounded once to float.
float SVGBaselineY(float aY, TSVGBaseline aBaseline, float aFontSize, const TSVGFace& aFace);

// "sans-serif", "serif" or "monospace".
const char* SVGGenericName(TSVGGenericFamily aGeneric);

// The value of font-family (without the surrounding quotes), escaped for a double-quoted
// attribute: the font name as it stands, the measured face's family in single quotes when it
// differs from the name (without regard to ASCII case), then the generic family. An empty font
// name is left out.
std::string SVGFontFamily(std::string_view aFontName, const TSVGFace& aFace);

}  // namespace pnd
