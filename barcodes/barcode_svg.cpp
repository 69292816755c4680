/*
 * Turns the element pattern of a linear symbol into a string of SVG rectangles, followed by text
 * elements for its digits when these are shown. PlaceRow first fixes the unrotated start corner of
 * the bar row from alignment, angle and paddings. The pattern is then walked once from that
 * corner, and each rectangle is turned on its own around it. The digits are written unrotated and
 * turned by a transform attribute around the box origin, which is worked back from the same
 * placement, so that bars and digits stay together at every angle.
 */
#include "barcodes/barcode_svg.h"

#include "barcodes/linear_barcode.h"
#include "foundation/draw2d.h"
#include "foundation/platform_types.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using L = long double;

// Copy(code, index1, count) with 1-based index, clamped to the code.
std::string_view Copy(std::string_view s, size_t index1, size_t count) {
  // A short code gives a shorter or empty group, not an exception: from "123", six characters at
  // index 2 are "23". substr throws only for a start beyond the size, which this test rules out.
  if (index1 == 0 || index1 > s.size()) return {};
  return s.substr(index1 - 1, count);
}

// The offsets are subtracted: reference point minus (sx, sy) is the origin from which the digits
// are placed and around which they turn.
struct RowPlacement {
  float x0 = 0, y0 = 0;  // start corner of the unrotated bar row
  float sx = 0, sy = 0;  // offset of the box origin from the reference point
};

// Where the bar row starts for the alignment and angle. A justified row (only a composite text
// can hold it) starts at the reference point itself, as the painters draw it.
RowPlacement PlaceRow(TQZLAngle angle, TQZLHorzAlign align, float X, float Y, float padX, float padY,
                      L extent, L halfExtent) {
  // How far the row start lies back from the reference point along the bars.
  L back = 0;
  switch (align) {
    case TQZLHorzAlign::haCenter: back = halfExtent; break;
    case TQZLHorzAlign::haRight: back = extent; break;
    default: break;
  }
  const bool justify = align == TQZLHorzAlign::haJustify;
  const L pad = justify ? 0 : padX;
  RowPlacement p;
  // With X = 50, padX = 3, extent 40 and haRight at ag0, x0 is 50 - 40 + 3 = 13 and sx is 40, so
  // the box starts at 10. At ag90 the row runs upwards, so the signs along the bars flip: from Y =
  // 50, y0 is 87, sy is -40 and the box origin lies at 90.
  switch (angle) {
    case TQZLAngle::ag90:
      p.x0 = static_cast<float>(static_cast<L>(X) + padY);
      p.y0 = static_cast<float>(static_cast<L>(Y) + back - pad);
      p.sy = static_cast<float>(static_cast<L>(Y) - padX - p.y0);
      break;
    case TQZLAngle::ag180:
      p.y0 = static_cast<float>(static_cast<L>(Y) - padY);
      p.x0 = static_cast<float>(static_cast<L>(X) + back - pad);
      p.sx = static_cast<float>(static_cast<L>(X) - padX - p.x0);
      break;
    case TQZLAngle::ag270:
      p.x0 = static_cast<float>(static_cast<L>(X) - padY);
      p.y0 = static_cast<float>(static_cast<L>(Y) - back + pad);
      p.sy = static_cast<float>(static_cast<L>(Y) + padX - p.y0);
      break;
    default:
      p.y0 = static_cast<float>(static_cast<L>(Y) + padY);
      p.x0 = static_cast<float>(static_cast<L>(X) - back + pad);
      p.sx = static_cast<float>(static_cast<L>(X) + padX - p.x0);
      break;
  }
  return p;
}

// Negative because SVG turns clockwise for positive degrees, while the row runs upwards at ag90.
// Null at ag0 means that no transform is written.
const char* RotationDegrees(TQZLAngle angle) {
  switch (angle) {
    case TQZLAngle::ag90: return "-90";
    case TQZLAngle::ag180: return "-180";
    case TQZLAngle::ag270: return "-270";
    default: return nullptr;
  }
}

}  // namespace

// aCode and aPattern must come from the same preparation: the digit groups are cut from the code
// at fixed positions, but their offsets are measured on the pattern.
std::string SVGText(const IQZLBarcode& aBarcode, TAlphaColor aColor, int32_t aExtent, int32_t aDrawScale,
                    std::string_view aCode, std::string_view aPattern, float aFactor, float aX, float aY,
                    float aPadX, float aPadY, double aRatio, const TSVGFace& aFace, TQZLExportSVG aMode,
                    const TFormatSettings& aSettings) {
  auto n = [&](float v) { return SVGNumber(aMode, v, aFactor, aSettings); };
  const std::string fill = SVGFill(aColor, true, aSettings);

  const float module = aBarcode.GetBarWidth();
  const float factor = aBarcode.GetBarWidthFactor();
  const float barHeight = aBarcode.GetBarHeight();
  const float fontHeight = aBarcode.GetFontHeight();
  const TQZLAngle angle = aBarcode.GetAngle();
  // Indexed by the ordinal of TQZLDrawWidth, so the order must follow that enumeration. A module
  // of 0.3 with factor 3 gives 0.3, 0.9, 0.6, 0.9, 1.2 and 0.45.
  const float widths[] = {module, module * factor, 2 * module, 3 * module, 4 * module, module * 3 / 2};

  // A drawing scale below 1 has no meaning; it would divide by zero or mirror the symbol.
  const int64_t scale = aDrawScale < 1 ? 1 : aDrawScale;
  // Micrometres of the scaled drawing become real millimetres: 40000 at scale 2 is 20 mm.
  const L extent = static_cast<L>(aExtent) / static_cast<L>(1000 * scale);
  const L halfExtent = static_cast<L>(aExtent) / static_cast<L>(2000 * scale);
  const RowPlacement row = PlaceRow(angle, aBarcode.GetHorzAlign(), aX, aY, aPadX, aPadY, extent, halfExtent);

  std::string out;
  out.reserve(aPattern.size() * 48);
  float x = row.x0;
  for (char element : aPattern) {
    TQZLDrawWidth widthClass = TQZLDrawWidth::dw1;
    TQZLDrawBar kind = TQZLDrawBar::dbW;
    // The two calls start from different widths. An element overwrites both with the same width,
    // while an unknown character leaves them as dw4 and dw1, which the comparison below detects.
    TQZLDrawWidth probe = TQZLDrawWidth::dw4;
    TBarcode::FillBarData(element, probe, kind);
    TBarcode::FillBarData(element, widthClass, kind);
    if (probe != widthClass) continue;  // not an element: nothing drawn, nothing advanced
    const float w = widths[Ord(widthClass)];
    TRectF r;
    bool bar = true;
    switch (kind) {
      case TQZLDrawBar::dbB: r = TRectF{x, row.y0, x + w, row.y0 + barHeight}; break;
      case TQZLDrawBar::dbB2:
        // Only the lower two fifths: with a bar height of 10 the bar runs from 6 to 10 below the
        // row's top.
        r = TRectF{x, row.y0 + barHeight - barHeight * 2 / 5, x + w, row.y0 + barHeight};
        break;
      // A guard bar reaches down between the digits by three quarters of the font height, 2.25 mm
      // for a 3 mm font.
      case TQZLDrawBar::dbEB: r = TRectF{x, row.y0, x + w, row.y0 + barHeight + fontHeight * 3 / 4}; break;
      default: bar = false; break;
    }
    if (bar) {
      // x stays in unrotated coordinates; only the finished rectangle is turned, around the row's
      // start and not its own corner.
      if (angle != TQZLAngle::ag0) TDraw2D::Rotate(r, TPointF{row.x0, row.y0}, angle);
      out += "<rect x=\"" + n(r.Left) + "\" y=\"" + n(r.Top) + "\" width=\"" + n(r.Right - r.Left) +
             "\" height=\"" + n(r.Bottom - r.Top) + "\" " + fill + "/>";
    }
    x += w;
  }

  if (!aBarcode.GetShowNumber()) return out;

  const float left = aX - row.sx;
  const float top = aY - row.sy;
  const float fontSize = static_cast<float>(fontHeight * aRatio);
  // The digits' top edge meets the bars' bottom; inside the rotation, so it turns with the symbol.
  const float textY = SVGBaselineY(top + aPadY + barHeight, TSVGBaseline::sbTextBeforeEdge, fontSize, aFace);
  std::string transform;
  if (const char* degrees = RotationDegrees(angle))
    transform = std::string(" transform=\"rotate(") + degrees + " " + n(left) + " " + n(top) + ") \"";
  // Each element names the fallback faces of its own characters.
  auto head = [&](std::string_view text) {
    // Starts by closing the quote of the x attribute that the callers leave open.
    return "\" y=\"" + n(textY) + "\" font-family=\"" + SVGFontFamily(aBarcode.GetFontName(), aFace, Win1252ToUtf8(text)) +
           "\" font-size=\"" + n(fontSize) + "\" " + fill;
  };
  static constexpr std::string_view kEnd = " text-anchor=\"end\" ";
  static constexpr std::string_view kMiddle = " text-anchor=\"middle\" ";
  auto content = [&](float tx, TSVGAnchor anchor, std::string_view text) {
    return SVGTextRun(Win1252ToUtf8(text), tx, anchor, fontSize, aFace, n);
  };
  auto anchored = [&](float tx, std::string_view anchor, std::string_view text) {
    out += "<text x=\"" + n(tx) + head(text);
    out += anchor;
    out += transform + " xml:space=\"preserve\"" + SVGNoKerning() + ">" +
           content(tx, anchor == kEnd ? TSVGAnchor::saEnd : TSVGAnchor::saMiddle, text) + "</text>";
  };
  auto last = [&](float tx, std::string_view text) {
    out += "<text x=\"" + n(tx) + head(text) + transform + " xml:space=\"preserve\"" + SVGNoKerning() + ">" +
           content(tx, TSVGAnchor::saStart, text) + "</text>";
  };

  // The box origin plus the padding is the row's start again, for a justified row too, so offsets
  // measured along the pattern can be added to it.
  const float base = left + aPadX;
  float t1 = 0, t2 = 0, t3 = 0;
  switch (aBarcode.GetCodeType()) {
    case TQZLBarType::btEAN13:
      TBarcode::Ean13Pos(aPattern, module, factor, t1, t2);
      // For "1234567890128" the "1" ends where the bars start, "234567" is centred at t1 and
      // "890128" at t2.
      anchored(base, kEnd, Copy(aCode, 1, 1));
      anchored(base + t1, kMiddle, Copy(aCode, 2, 6));
      anchored(base + t2, kMiddle, Copy(aCode, 8, 6));
      break;
    case TQZLBarType::btEAN8:
      TBarcode::Ean8Pos(aPattern, module, factor, t1, t2);
      anchored(base + t1, kMiddle, Copy(aCode, 1, 4));
      anchored(base + t2, kMiddle, Copy(aCode, 5, 4));
      break;
    case TQZLBarType::btUPCA:
      TBarcode::UPCAPos(aPattern, module, factor, t1, t2, t3);
      anchored(base, kEnd, Copy(aCode, 1, 1));
      anchored(base + t1, kMiddle, Copy(aCode, 2, 5));
      anchored(base + t2, kMiddle, Copy(aCode, 7, 5));
      // The twelfth digit stands after the bars, so its text starts at t3 instead of being centred
      // there.
      last(base + t3, Copy(aCode, 12, 1));
      break;
    case TQZLBarType::btUPCE0:
      TBarcode::UPCEPos(aPattern, module, factor, t1, t2);
      anchored(base, kEnd, Copy(aCode, 1, 1));
      anchored(base + t1, kMiddle, Copy(aCode, 2, 6));
      last(base + t2, Copy(aCode, 8, 1));
      break;
    default:
      // Both paddings are equal, so the middle of the box is also the middle of the bars.
      anchored(static_cast<float>(static_cast<L>(left) + halfExtent), kMiddle, aCode);
      break;
  }
  return out;
}

}  // namespace pnd
