/*
 * Builds the attribute strings, numbers, escaped texts, ids and line terminators from which SVG is
 * put together. Numbers pass through SvgFormat, which forces a decimal point whatever the locale
 * settings say, and SVGNumber and SVGMeasure add scaling and units on top of it. Colours go
 * through ColourAttribute, and SVGTerminator combines these helpers into whole elements. The
 * functions keep no state between calls. Several results are fragments that start with a blank or
 * a closing quote, so callers must join them in the expected place.
 */
#include "foundation/svg_writers.h"

#include <array>
#include <cmath>

#include "foundation/draw2d.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Formats with the caller's settings and turns any decimal separator into a point.
std::string SvgFormat(std::string_view pattern, long double value, const TFormatSettings& settings) {
  std::string text = FormatFloat(pattern, value, settings);
  const std::string& sep = settings.DecimalSeparator;
  // An empty separator must be skipped: it is found at every position, so each pass would insert
  // another point and the loop would not end.
  if (!sep.empty() && sep != ".") {
    for (size_t p = text.find(sep); p != std::string::npos; p = text.find(sep, p + 1))
      text.replace(p, sep.size(), ".");
  }
  // Commas are replaced even when they are not the decimal separator, so none can reach a list of
  // coordinates, where it would split a number in two.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// NaN fails the comparison by itself, but infinity equals its own truncation and would pass as
// whole without the isfinite test.
bool IsWhole(long double v) { return std::isfinite(v) && std::trunc(v) == v; }

// "0" for a whole value, the fractional pattern otherwise.
std::string SvgFormatWholeOr(std::string_view fractional, long double value,
                             const TFormatSettings& settings) {
  // The value is tested before rounding, so 2.001 takes the fractional pattern although its
  // decimals may round to zero.
  return SvgFormat(IsWhole(value) ? "0" : fractional, value, settings);
}

// Only the low eight bits count, so callers may pass a shifted colour without masking it.
void AppendHexByte(std::string& out, uint32_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[(byte >> 4) & 0xF];
  out += kHex[byte & 0xF];
}

// " name=\"#RRGGBB\"" and, below full alpha, " name-opacity=\"N\"".
std::string ColourAttribute(std::string_view name, TAlphaColor color, const TFormatSettings& settings) {
  // Alpha sits in the top byte, followed by red, green and blue. For "stroke", 0x80FF0000 gives
  // stroke="#FF0000" and, since 128 / 255 is about 0.502, stroke-opacity="0.5".
  std::string out = " ";
  out += name;
  out += "=\"#";
  AppendHexByte(out, color >> 16);
  AppendHexByte(out, color >> 8);
  AppendHexByte(out, color);
  out += '"';
  const uint32_t alpha = color >> 24;
  if (alpha < 255) {
    out += ' ';
    out += name;
    out += "-opacity=\"";
    out += SvgFormat("0.0", static_cast<long double>(alpha) / 255.0L, settings);
    out += '"';
  }
  return out;
}

// The position is the ordinal of the unit in TQZLUnits. UnitSuffix and UnitFromSuffix both rely on
// this, so a change in the order of the enum must be made here too.
constexpr std::array<std::string_view, 7> kUnitSuffixes = {"mm", "in", "cm", "dm", "m", "ft", "yd"};

}  // namespace

std::string SVGStroke(TAlphaColor aColor, const TFormatSettings& aSettings) {
  return ColourAttribute("stroke", aColor, aSettings);
}

std::string SVGFill(TAlphaColor aColor, bool aFilled, const TFormatSettings& aSettings) {
  // The colour and its alpha are ignored for an unfilled shape.
  if (!aFilled) return " fill=\"none\"";
  return ColourAttribute("fill", aColor, aSettings);
}

std::string SVGDashArray(TQZLineType aLineType) {
  static constexpr std::array<std::string_view, 12> kDashes = {
      "", "0.5 0.5", "1", "2 1", "1 2", "2 2", "3 1", "3 3", "4 1", "4 2", "4 4", "4 1 1 1"};
  // The line type's ordinal is the index: 3 gives the dashes "2 1". Entry 0 only keeps the others
  // in step; it and ordinals outside the table yield no attribute, which leaves the line solid.
  const int i = Ord(aLineType);
  if (i <= 0 || i >= static_cast<int>(kDashes.size())) return {};
  return " stroke-dasharray=\"" + std::string(kDashes[i]) + "\" ";
}

std::string SVGLineCap(bool aRound) {
  return aRound ? " stroke-linecap=\"round\" " : " stroke-linecap=\"butt\" ";
}

// Each part first closes the attribute value before it and leaves its own open. The result
// therefore belongs inside an open value, whose closing quote the caller writes afterwards:
// font-family="X, then this, then the quote. With no style set nothing is added and the same quote
// closes the font family.
std::string SVGFontStyle(bool aBold, bool aItalic, bool aUnderline) {
  std::string out;
  if (aBold) out += "\" font-weight=\"bold";
  if (aItalic) out += "\" font-style=\"italic";
  if (aUnderline) out += "\" text-decoration=\"underline";
  return out;
}

std::string SVGDegrees(float aAngle, const TFormatSettings& aSettings) {
  // The angle comes in radians and the factor is 180 / pi, so 1.5707963 becomes 90. The product is
  // taken in extended precision and rounded once to float.
  const float degrees = static_cast<float>(static_cast<long double>(aAngle) * 57.295779513082320877L);
  return SvgFormat("0.0", degrees, aSettings);
}

// aFactor counts only in the two factor modes; in the others the value is written unscaled.
std::string SVGNumber(TQZLExportSVG aMode, float aValue, float aFactor, const TFormatSettings& aSettings) {
  long double v = aValue;
  if (aMode == TQZLExportSVG::svFactor || aMode == TQZLExportSVG::svFactorPx)
    v = static_cast<long double>(aValue) * static_cast<long double>(aFactor);
  return SvgFormatWholeOr("0.00", v, aSettings);
}

std::string SVGMeasure(TQZLUnits aUnit, TQZLExportSVG aMode, float aValue, float aFactor,
                       const TFormatSettings& aSettings) {
  const bool factor = aMode == TQZLExportSVG::svFactor || aMode == TQZLExportSVG::svFactorPx;
  const long double v =
      factor ? static_cast<long double>(aValue) * static_cast<long double>(aFactor) : aValue;
  // This mode returns before the unit is looked at, so it writes a bare number for any unit: 2.5
  // with factor 4 gives "10".
  if (aMode == TQZLExportSVG::svFactorPx) return SvgFormatWholeOr("0.00", v, aSettings);
  std::string_view fractional;
  switch (aUnit) {
    case TQZLUnits::unMM: fractional = "0.0"; break;
    case TQZLUnits::unINCH:
    case TQZLUnits::unCM: fractional = "0.00"; break;
    // Units other than millimetre, inch and centimetre yield an empty string, not a number without
    // a suffix.
    default: return {};
  }
  std::string out = SvgFormatWholeOr(fractional, v, aSettings);
  // The remaining modes write the bare number, which SVGTerminator uses for its pen width.
  if (aMode == TQZLExportSVG::svCurrentUnit || aMode == TQZLExportSVG::svFactor)
    out += UnitSuffix(aUnit);
  return out;
}

namespace {

// XMLEscape, and with aAttribute the tab, line feed and carriage return as references, which an
// attribute value keeps (written as they are, a reader turns each into a blank).
std::string EscapeXml(std::string_view aText, bool aAttribute) {
  // Sized once for the longest entity, filled in place and cut to length.
  std::string out(aText.size() * 6, '\0');
  size_t w = 0;
  // Overwrites exactly as many bytes as it writes, so the buffer keeps its length and w marks the
  // end of the real text. Six bytes per input byte suffice: the longest entity, &quot;, has six,
  // and a malformed byte grows to three.
  auto put = [&](std::string_view s) {
    out.replace(w, s.size(), s);
    w += s.size();
  };
  // XML 1.0 holds no U+FFFE or U+FFFF and no malformed byte: each becomes U+FFFD. A noncharacter
  // keeps its three bytes and its one UTF-16 unit this way, so positions counted in the text
  // (tspan pieces, the cluster maps of XPS glyphs) still match what is written.
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  // The loop head does not advance i; NextCodePoint does so for bytes from 0x80 up, and the
  // increment below for ASCII.
  for (size_t i = 0; i < aText.size();) {
    const char c = aText[i];
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      // A malformed byte reads as U+FFFD, one byte at a time.
      const size_t from = i;
      char32_t code = 0;
      NextCodePoint(aText, i, code);
      put(code == 0xFFFE || code == 0xFFFF || code == kReplacementChar ? kReplacement
                                                                        : aText.substr(from, i - from));
      continue;
    }
    ++i;
    switch (c) {
      case '"': put("&quot;"); break;
      case '&': put("&amp;"); break;
      case '<': put("&lt;"); break;
      case '>': put("&gt;"); break;
      case '\t': case '\n': case '\r':
        if (aAttribute)
          put(c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;");
        else
          out[w++] = c;
        break;
      default:
        // Other control characters are dropped, so the output can hold fewer characters than the
        // input. Tab and line ends never get here, as they have their own case.
        if (b < 0x20) break;  // no XML form exists
        out[w++] = c;
        break;
    }
  }
  out.resize(w);
  return out;
}

}  // namespace

// Double quotes are escaped but apostrophes are not, so the result suits element content and
// double-quoted attributes, not single-quoted ones.
std::string XMLEscape(std::string_view aText) { return EscapeXml(aText, false); }

std::string XMLAttributeEscape(std::string_view aText) { return EscapeXml(aText, true); }

void AppendSVGHref(std::string& aLine, std::string_view aEscapedTarget) {
  // The fixed parts take 22 bytes, so one reservation covers the whole append. It may move the
  // buffer, so aEscapedTarget must not be a view into aLine.
  aLine.reserve(aLine.size() + 2 * aEscapedTarget.size() + 24);
  // The target is written twice, for viewers that read the plain href and for those that know only
  // the xlink form. The xlink prefix has to be declared on an enclosing element.
  aLine += " href=\"";
  aLine += aEscapedTarget;
  aLine += "\" xlink:href=\"";
  aLine += aEscapedTarget;
  aLine += '"';
}

std::string SVGHref(std::string_view aEscapedTarget) {
  std::string out;
  AppendSVGHref(out, aEscapedTarget);
  return out;
}

namespace {

// Code points beyond ASCII that XML allows in a name: anywhere, or (aStart false) after the first.
bool XmlNameCodePoint(char32_t c, bool aStart) {
  const bool start = (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
                     (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
                     (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
                     (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
  // A character that may start a name may also stand later in it; the few below, such as U+00B7,
  // are allowed only after the first.
  if (start || aStart) return start;
  return c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when there is none.
size_t Utf8Sequence(std::string_view s, size_t i, char32_t& aCode) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  char32_t c = 0, min = 0;
  if (b >= 0xC2 && b <= 0xDF) { n = 2; c = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { n = 3; c = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { n = 4; c = b & 0x07; min = 0x10000; }
  else return 0;
  // The whole sequence must fit before its continuation bytes are read. On failure aCode stays
  // untouched.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // Rejects overlong forms, values beyond Unicode and surrogates. E0 80 80 decodes to 0, below the
  // 0x800 that three bytes need, while C3 A9 gives 0xE9 and passes.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  aCode = c;
  return n;
}

}  // namespace

std::string SVGIdFromName(std::string_view aName) {
  if (aName.empty()) return "_";
  // The empty name already has the id "_", so a name that is itself "_" needs another one.
  if (aName == "_") return "_5F_";
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto upperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  // The length of the character at i when it stays as it is (0: it is escaped).
  const auto kept = [&](size_t i, bool aFirst) -> size_t {
    const auto b = static_cast<unsigned char>(aName[i]);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_') return 1;
    // Digits, "-" and "." may not start an XML name, so "1a" becomes "_31_a" while "a1" stays.
    if (b < 0x80) return !aFirst && ((b >= '0' && b <= '9') || b == '-' || b == '.') ? 1 : 0;
    char32_t code = 0;
    const size_t n = Utf8Sequence(aName, i, code);
    return n > 0 && XmlNameCodePoint(code, aFirst) ? n : 0;
  };
  std::string id;
  id.reserve(aName.size() + 8);
  size_t i = 0;
  while (i < aName.size()) {
    // The id is empty only at the first character, because every step appends something.
    size_t n = kept(i, id.empty());
    // A "_" that would read as the start of an escape ("_", two upper-case hexadecimal digits,
    // "_") is escaped itself.
    if (n == 1 && aName[i] == '_' && i + 3 < aName.size() + 1 && i + 2 < aName.size() && upperHex(aName[i + 1]) &&
        upperHex(aName[i + 2]) && (i + 3 == aName.size() ? false : (aName[i + 3] == '_' || kept(i + 3, false) == 0)))
      n = 0;
    // The escaped underscore keeps plain text apart from escapes: "_20_" becomes "_5F_20_". The
    // same holds when the third character after it will be escaped, since that escape begins with
    // "_": "_20" and a blank give "_5F_20_20_". At the end of the name "_20" stays as it is.
    if (n > 0) {
      id.append(aName.substr(i, n));
      i += n;
      continue;
    }
    // Escapes one byte and then looks at the next afresh, so a character of several bytes that XML
    // does not allow gives one escape per byte: U+2022 becomes "_E2__80__A2_".
    const auto b = static_cast<unsigned char>(aName[i]);
    id += '_';
    id += kHex[b >> 4];
    id += kHex[b & 15];
    id += '_';
    ++i;
  }
  return id;
}

// Returns complete elements for the end of a line at (aX, aY). With aUseDirection, aX1OrDirection
// is a direction and aY1 is unused; otherwise the two are a second point that gives the arrow its
// direction. Kinds without a case give an empty string.
std::string SVGTerminator(TQZLTermType aKind, TQZLExportSVG aMode, TAlphaColor aStrokeColor, float aX,
                          float aY, float aX1OrDirection, float aY1, float aPenWidth, float aFactor,
                          float aSize, TAlphaColor aFillColor, int16_t aDivisor, bool aUseDirection,
                          const TFormatSettings& aSettings) {
  using L = long double;
  auto n = [&](L v) { return SVGNumber(aMode, static_cast<float>(v), aFactor, aSettings); };
  const L h = static_cast<float>(static_cast<L>(aSize) / 2);
  // The pen width is written unscaled and without a unit whatever aMode is, unlike the
  // coordinates, which go through aMode and aFactor.
  const std::string tail = SVGStroke(aStrokeColor, aSettings) + " stroke-width=\"" +
                           SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, aPenWidth,
                                      aFactor, aSettings) +
                           "\"/>";
  // Both endings begin with the quote that closes the last attribute of circle, square or rhombus,
  // which those helpers leave open. The line helper closes its own and takes only the tail.
  const std::string filled = "\" " + SVGFill(aFillColor, true, aSettings) + " " + tail;
  const std::string outline = "\" fill=\"none\" " + tail;
  auto line = [&](L ax, L ay, L bx, L by) {
    return "<line x1=\"" + n(ax) + "\" y1=\"" + n(ay) + "\" x2=\"" + n(bx) + "\" y2=\"" + n(by) +
           "\" " + tail;
  };
  auto circle = [&]() { return "<circle cx=\"" + n(aX) + "\" cy=\"" + n(aY) + "\" r=\"" + n(h); };
  auto square = [&]() {
    return "<rect x=\"" + n(aX - h) + "\" y=\"" + n(aY - h) + "\" width=\"" + n(aSize) +
           "\" height=\"" + n(aSize);
  };
  // The corners run top, right, bottom, left: centre 10,10 and size 4 give 10,8 12,10 10,12 8,10
  // when unscaled.
  auto rhombus = [&]() {
    return "<polygon points=\"" + n(aX) + "," + n(aY - h) + " " + n(aX + h) + "," + n(aY) + " " +
           n(aX) + "," + n(aY + h) + " " + n(aX - h) + "," + n(aY);
  };
  auto leftDia = [&]() { return line(aX - h, aY - h, aX + h, aY + h); };
  auto rightDia = [&]() { return line(aX + h, aY - h, aX - h, aY + h); };

  // DrawArrow fills in the two wing ends, which the switch joins to the tip at (aX, aY). The
  // arrow's size is rounded to a whole number first, whereas the other shapes use aSize as it is.
  float w1x = aX, w1y = aY, w2x = aX, w2y = aY;
  if (aKind == TQZLTermType::ttArrow || aKind == TQZLTermType::ttFillArrow) {
    const int32_t arrowSize = RoundToInt32(aSize);
    if (aUseDirection)
      TDraw2D::DrawArrow(aX, aY, aX1OrDirection, arrowSize, w1x, w1y, w2x, w2y, static_cast<float>(aDivisor));
    else
      TDraw2D::DrawArrow(aX1OrDirection, aY1, aX, aY, arrowSize, w1x, w1y, w2x, w2y,
                         static_cast<float>(aDivisor));
  }

  switch (aKind) {
    case TQZLTermType::ttCircle: return circle() + outline;
    case TQZLTermType::ttFillCircle: return circle() + filled;
    case TQZLTermType::ttArrow: return line(aX, aY, w1x, w1y) + "\r\n" + line(aX, aY, w2x, w2y);
    case TQZLTermType::ttFillArrow:
      return "<polygon points=\"" + n(aX) + "," + n(aY) + " " + n(w1x) + "," + n(w1y) + " " + n(w2x) +
             "," + n(w2y) + filled;
    case TQZLTermType::ttSquare: return square() + "\" " + " fill=\"none\" " + tail;
    case TQZLTermType::ttFillSquare: return square() + filled;
    case TQZLTermType::ttRhombus: return rhombus() + outline;
    case TQZLTermType::ttFillRhombus: return rhombus() + filled;
    case TQZLTermType::ttLeftDia: return leftDia();
    case TQZLTermType::ttRightDia: return rightDia();
    case TQZLTermType::ttCross: return leftDia() + "\r\n" + rightDia();
    default: return {};
  }
}

std::string UnitSuffix(TQZLUnits aUnit) {
  const int i = Ord(aUnit);
  if (i < 0 || i >= static_cast<int>(kUnitSuffixes.size())) return {};
  return std::string(kUnitSuffixes[i]);
}

TQZLUnits UnitFromSuffix(std::string_view aText) {
  // Ignores ASCII case but needs the whole text to match, so "CM" is found and "cm " with a blank
  // is not. Unknown or empty text falls back to millimetres, so a caller cannot tell it from a
  // real "mm".
  for (size_t i = 0; i < kUnitSuffixes.size(); ++i)
    if (SameTextAscii(aText, kUnitSuffixes[i])) return static_cast<TQZLUnits>(i);
  return TQZLUnits::unMM;
}

}  // namespace pnd
