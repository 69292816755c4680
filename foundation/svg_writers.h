// The SVG fragments that several items share: stroke and fill colours, dash arrays, line caps,
// font styles, numbers and lengths by export mode, text escaping, unit suffixes and line-end
// markers. Every fragment's exact text (leading and trailing blanks, quotes, number patterns,
// upper-case hexadecimal) is part of the SVG output, so callers concatenate them as they stand.
//
// Numbers are formatted with the given settings (by default the invariant ones) and always come
// out with a point as decimal separator: whatever separator the settings carry is replaced, so
// that a comma-decimal locale cannot break the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/number_format.h"

namespace pnd {

// " stroke=\"#RRGGBB\"", then " stroke-opacity=\"N\"" (alpha / 255, "0.0") when not opaque.
std::string SVGStroke(TAlphaColor aColor, const TFormatSettings& aSettings = TFormatSettings::Invariant());
// " fill=\"none\"" when not filled; else " fill=\"#RRGGBB\"", then " fill-opacity=\"N\"" when
// not opaque.
std::string SVGFill(TAlphaColor aColor, bool aFilled,
                    const TFormatSettings& aSettings = TFormatSettings::Invariant());
// " stroke-dasharray=\"...\" " (a blank on both sides); empty for a solid line.
std::string SVGDashArray(TQZLineType aLineType);
// " stroke-linecap=\"round\" " or " stroke-linecap=\"butt\" ".
std::string SVGLineCap(bool aRound);
// Starts with the quote that closes the caller's font-family value and leaves its own last value
// open: "\" font-weight=\"bold\" font-style=\"italic\" text-decoration=\"underline" for all
// three; empty for none.
std::string SVGFontStyle(bool aBold, bool aItalic, bool aUnderline);
// Radians as degrees (rounded to Single), "0.0". No sign change.
std::string SVGDegrees(float aAngle, const TFormatSettings& aSettings = TFormatSettings::Invariant());
// A coordinate: the value (svCurrentUnit, svCurUnitNoMed) or value x factor in extended precision
// (svFactor, svFactorPx); "0" when whole, else "0.00". Never a unit suffix.
std::string SVGNumber(TQZLExportSVG aMode, float aValue, float aFactor,
                      const TFormatSettings& aSettings = TFormatSettings::Invariant());
// A length for width, height and stroke-width attributes: "mm" ("0.0"), "in" and "cm" ("0.00")
// suffixes in svCurrentUnit and svFactor, no suffix in svCurUnitNoMed; other units give the empty
// text in those modes. svFactorPx writes every unit without suffix with "0.00". Whole values "0".
std::string SVGMeasure(TQZLUnits aUnit, TQZLExportSVG aMode, float aValue, float aFactor,
                       const TFormatSettings& aSettings = TFormatSettings::Invariant());
// Escapes a text for element content and double-quoted attribute values: " & < > become entities.
// C0 control characters other than tab, line feed and carriage return are dropped, since XML
// cannot hold them in any form; U+FFFE, U+FFFF and malformed UTF-8 (XML cannot hold them either)
// become U+FFFD, which keeps a noncharacter's length in UTF-8 and UTF-16. Every XML the engine
// writes (SVG, the XPS parts) takes its texts and names through here.
std::string XMLEscape(std::string_view aText);
// XMLEscape for an attribute value whose every character counts (the text of XPS glyphs): tab,
// line feed and carriage return are written as character references, since a reader turns each
// of them written as it is into a blank. The other C0 controls are dropped, as by XMLEscape.
std::string XMLAttributeEscape(std::string_view aText);
// A link to another resource (a picture, a definition), as both SVG 2's href and SVG 1.1's
// xlink:href, so that viewers of either kind follow it: " href=\"T\" xlink:href=\"T\"" with the
// already escaped target T. A file that holds one declares kSVGXlinkNamespace on its root.
void AppendSVGHref(std::string& aLine, std::string_view aEscapedTarget);
std::string SVGHref(std::string_view aEscapedTarget);
inline constexpr const char* kSVGXlinkNamespace = " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
// A picture that fills its rectangle whatever its own proportions, as the painters stretch it
// (without it, viewers keep the picture's proportions and centre it in the rectangle).
inline constexpr const char* kSVGStretchPicture = " preserveAspectRatio=\"none\"";
// An id made from a name: a valid XML name whatever the name holds. ASCII letters, digits, "_",
// "-" and "." stay (digits, "-" and "." not in front), as do the characters beyond ASCII that a
// name may hold; every other byte becomes "_", its two upper-case hexadecimal digits and "_"
// again, and so does a "_" that would read as such an escape. The same name always gives the same
// id and two names never share one; the empty name gives "_".
std::string SVGIdFromName(std::string_view aName);
// The marker at one end of an open line, as one text (ttArrow and ttCross write two elements
// separated by CR LF; ttNone and values outside the enumeration write nothing). (aX, aY) is the
// line end; the arrow wings come from the line's neighbouring point (aX1OrDirection, aY1) or, with
// aUseDirection, from the direction aX1OrDirection in radians. Arrows are Round(aSize) long and
// open by pi / aDivisor to each side. Coordinates go through SVGNumber; the stroke width is the
// pen width in millimetres without suffix and without the export factor.
std::string SVGTerminator(TQZLTermType aKind, TQZLExportSVG aMode, TAlphaColor aStrokeColor, float aX,
                          float aY, float aX1OrDirection, float aY1, float aPenWidth, float aFactor,
                          float aSize, TAlphaColor aFillColor, int16_t aDivisor, bool aUseDirection,
                          const TFormatSettings& aSettings = TFormatSettings::Invariant());

// "mm", "in", "cm", "dm", "m", "ft", "yd"; empty outside the enumeration.
std::string UnitSuffix(TQZLUnits aUnit);
// The unit whose suffix equals the text without regard to ASCII case; any other text gives unMM.
TQZLUnits UnitFromSuffix(std::string_view aText);

}  // namespace pnd
