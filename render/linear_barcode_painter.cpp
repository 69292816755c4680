#include "render/linear_barcode_painter.h"

#include <cmath>
#include <string>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "barcodes/linear_barcode.h"
#include "foundation/interfaces.h"
#include "foundation/text_encoding.h"
#include "foundation/view_transform.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"

namespace pnd {

namespace {

// Copy(code, index1, count) with a 1-based index, clamped to the code.
std::string_view Copy(std::string_view s, size_t index1, size_t count) {
  if (index1 == 0 || index1 > s.size()) return {};
  return s.substr(index1 - 1, count);
}

// Everything a pass needs to lay the symbol out in its own frame: the frame's origin on the page
// (the bars' top-left corner, paddings applied), the quarter turns, the element sizes in pixels
// and the digits' font.
struct TSymbolFrame {
  double ox = 0, oy = 0;
  int turns = 0;
  double module = 0, wide = 0, barHeight = 0, guard = 0;
  double padAlong = 0;  // the padding along the bars, which the centred digits take back
  double halfLength = 0;
  double em = 0;
  double digitsTop = 0;  // top of the digits below the bars' top
  bool print = false;
};

// The origin of the symbol's frame: the anchor moved back along the bars by the alignment, then by
// the paddings, all turned with the symbol (counter-clockwise on the page).
void PlaceFrame(TSymbolFrame& f, double aX, double aY, TQZLHorzAlign aAlign, double aLength, double aHalf,
                double aPadAlong, double aPadAcross) {
  double back = 0;
  if (aAlign == TQZLHorzAlign::haCenter)
    back = aHalf;
  else if (aAlign == TQZLHorzAlign::haRight)
    back = aLength;
  const double dx = aPadAlong - back, dy = aPadAcross;
  switch (f.turns) {
    case 1: f.ox = aX + dy, f.oy = aY - dx; break;
    case 2: f.ox = aX - dx, f.oy = aY - dy; break;
    case 3: f.ox = aX - dy, f.oy = aY + dx; break;
    default: f.ox = aX + dx, f.oy = aY + dy; break;
  }
}

// The bars of the pattern in the symbol's frame. Characters that are no element are skipped
// without advancing.
std::vector<QRectF> SymbolBarRects(const TSymbolFrame& f, std::string_view aPattern) {
  const double widths[] = {f.module, f.wide, 2 * f.module, 3 * f.module, 4 * f.module, 1.5 * f.module};
  std::vector<QRectF> bars;
  double x = 0;
  for (char element : aPattern) {
    TQZLDrawWidth width = TQZLDrawWidth::dw1, probe = TQZLDrawWidth::dw4;
    TQZLDrawBar kind = TQZLDrawBar::dbW;
    TBarcode::FillBarData(element, probe, kind);
    TBarcode::FillBarData(element, width, kind);
    if (probe != width) continue;
    const double w = widths[Ord(width)];
    switch (kind) {
      case TQZLDrawBar::dbB: bars.emplace_back(x, 0, w, f.barHeight); break;
      case TQZLDrawBar::dbB2: bars.emplace_back(x, f.barHeight * 3 / 5, w, f.barHeight * 2 / 5); break;
      case TQZLDrawBar::dbEB: bars.emplace_back(x, 0, w, f.barHeight + f.guard); break;
      default: break;
    }
    x += w;
  }
  return bars;
}

// The human-readable digits in the symbol's frame: groups of EAN and UPC symbols under their
// halves, any other code centred on the symbol.
void PaintDigits(QPainter& p, const TSymbolFrame& f, const IQZLBarcode& aBarcode, std::string_view aCode,
                 std::string_view aPattern, TAlphaColor aColor) {
  const TPaintFace& face = PaintFace(aBarcode.GetFontName(), false, false);
  if (!FaceValid(face) || !std::isfinite(f.em) || f.em <= 0) return;
  const double baseline = f.digitsTop + f.em * FaceAscent(face);
  const double outline = f.print ? 0 : 1.0;
  auto at = [&](double x, std::string_view bytes) {
    if (bytes.empty()) return;
    const std::string text = Win1252ToUtf8(bytes);
    if (f.print) x = std::nearbyint(x);
    p.save();
    p.translate(x, baseline);
    PaintText(p, face, text, f.em, aColor, outline, false);
    p.restore();
  };
  auto width = [&](std::string_view bytes) { return PaintTextWidth(face, Win1252ToUtf8(bytes), f.em); };
  auto centred = [&](double t, std::string_view bytes) { at(t - width(bytes) / 2, bytes); };
  // On screen the leading digit keeps a module clear of the first bar; on paper it ends there.
  auto leading = [&](std::string_view bytes) { at(-width(bytes) - (f.print ? 0 : f.module), bytes); };

  const float m = static_cast<float>(f.module), factor = aBarcode.GetBarWidthFactor();
  float t1 = 0, t2 = 0, t3 = 0;
  const TQZLBarType type = aBarcode.GetCodeType();
  const bool grouped = aCode.size() > 5 && (type == TQZLBarType::btEAN13 || type == TQZLBarType::btEAN8 ||
                                            type == TQZLBarType::btUPCA || type == TQZLBarType::btUPCE0);
  if (!grouped) {
    centred(f.halfLength - f.padAlong, aCode);
    return;
  }
  switch (type) {
    case TQZLBarType::btEAN13:
      TBarcode::Ean13Pos(aPattern, m, factor, t1, t2);
      leading(Copy(aCode, 1, 1));
      centred(t1, Copy(aCode, 2, 6));
      centred(t2, Copy(aCode, 8, 6));
      break;
    case TQZLBarType::btEAN8:
      TBarcode::Ean8Pos(aPattern, m, factor, t1, t2);
      centred(t1, Copy(aCode, 1, 4));
      centred(t2, Copy(aCode, 5, 4));
      break;
    case TQZLBarType::btUPCA:
      TBarcode::UPCAPos(aPattern, m, factor, t1, t2, t3);
      leading(Copy(aCode, 1, 1));
      centred(t1, Copy(aCode, 2, 5));
      centred(t2, Copy(aCode, 7, 5));
      at(t3, Copy(aCode, 12, 1));
      break;
    default:
      TBarcode::UPCEPos(aPattern, m, factor, t1, t2);
      leading(Copy(aCode, 1, 1));
      centred(t1, Copy(aCode, 2, 6));
      at(t2, Copy(aCode, 8, 1));
      break;
  }
}

// Element sizes of the facet in pixels: the module at the vertical resolution, as the symbol is
// square in its own frame.
void FillSizes(TSymbolFrame& f, const TPNDDraw& drw, const IQZLBarcode& aBarcode, double aRatio) {
  f.module = static_cast<double>(aBarcode.GetBarWidth()) * drw.MMyToPto;
  f.wide = f.module * aBarcode.GetBarWidthFactor();
  f.barHeight = static_cast<double>(aBarcode.GetBarHeight()) * drw.MMyToPto;
  f.guard = static_cast<double>(aBarcode.GetFontHeight()) * drw.MMyToPto * 3 / 4;
  f.em = static_cast<double>(aBarcode.GetFontHeight()) * drw.MMyToPto * (aRatio > 0 ? aRatio : 1.0);
}

bool SymbolFinite(const TSymbolFrame& f) {
  return std::isfinite(f.ox) && std::isfinite(f.oy) && std::isfinite(f.module) && std::isfinite(f.wide) &&
         std::isfinite(f.barHeight) && std::isfinite(f.em) && std::isfinite(f.halfLength);
}

}  // namespace

void SkDrawBarcode(TPNDDraw& drw, const IQZLBarcode& aBarcode, const TQZLPto& aPoint, TAlphaColor aColor,
                   int32_t aWidth, int32_t aHeight, double aRatio) {
  if (drw.kC == nullptr) return;
  QPainter& p = *drw.kC;
  TSymbolFrame f;
  f.turns = QuarterTurns(aBarcode.GetAngle());
  const bool upright = f.turns % 2 == 0;
  FillSizes(f, drw, aBarcode, aRatio);
  // Paddings at the resolution of the page axis they lie along.
  const float padX = aBarcode.GetPaddingX(), padY = aBarcode.GetPaddingY();
  f.padAlong = upright ? drw.BasePtoX(padX) : drw.BasePtoY(padX);
  const double padAcross = upright ? drw.BasePtoY(padY) : drw.BasePtoX(padY);
  const int32_t length = upright ? aWidth : aHeight;
  const double half = BaseToDrawX(drw, length / 2), whole = BaseToDrawX(drw, length);
  const QPointF anchor = SkPoint(drw, aPoint);
  PlaceFrame(f, anchor.x(), anchor.y(), aBarcode.GetHorzAlign(), whole, half, f.padAlong, padAcross);
  const double scale = drw.DrawScale > 0 ? static_cast<double>(drw.DrawScale) : 1.0;
  f.halfLength = static_cast<double>(length) * drw.MMyToPto / (2000.0 * scale);
  f.digitsTop = f.barHeight;
  if (!SymbolFinite(f)) return;

  const std::string code = aBarcode.GetCCode(), pattern = aBarcode.GetDrCode();
  p.save();
  p.translate(f.ox, f.oy);
  p.rotate(-90.0 * f.turns);
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Fill;
  drw.kP.color = aColor;
  drw.kP.antiAlias = false;
  SkFillRects(drw, SymbolBarRects(f, pattern));
  if (aBarcode.GetShowNumber()) PaintDigits(p, f, aBarcode, code, pattern, aColor);
  p.restore();
}

void GPDrawBarcode(TPNDDraw& drw, const IQZLBarcode& aBarcode, const TQZLPto& aPoint, TAlphaColor aColor,
                   int32_t aWidth, int32_t /*aHeight*/, double aRatio, std::string_view aCode,
                   std::string_view aPattern) {
  if (drw.aG == nullptr) return;
  QPainter& p = *drw.aG;
  TSymbolFrame f;
  f.print = true;
  f.turns = QuarterTurns(aBarcode.GetAngle());
  const bool upright = f.turns % 2 == 0;
  FillSizes(f, drw, aBarcode, aRatio);
  f.em = std::trunc(f.em);
  const float padX = aBarcode.GetPaddingX(), padY = aBarcode.GetPaddingY();
  f.padAlong = upright ? drw.PrintBasePtoX(padX) : drw.PrintBasePtoY(padX);
  const double padAcross = upright ? drw.PrintBasePtoY(padY) : drw.PrintBasePtoX(padY);
  // The symbol is aligned along its own width at every turn.
  const double half = BaseToPrintX(drw, aWidth / 2), whole = BaseToPrintX(drw, aWidth);
  const double ax = static_cast<double>(aPoint.PrintX(drw)) + drw.DX;
  const double ay = static_cast<double>(aPoint.PrintY(drw)) + drw.DY;
  PlaceFrame(f, ax, ay, aBarcode.GetHorzAlign(), whole, half, f.padAlong, padAcross);
  f.halfLength = half;
  f.digitsTop = drw.PrintBasePtoY(aBarcode.GetBarHeight());
  if (!SymbolFinite(f)) return;

  p.save();
  p.translate(f.ox, f.oy);
  p.rotate(-90.0 * f.turns);
  drw.aB.color = AlphaColorToGPColor(aColor);
  GPFillPath(drw, RectsPath(SymbolBarRects(f, aPattern)));
  if (aBarcode.GetShowNumber()) PaintDigits(p, f, aBarcode, aCode, aPattern, aColor);
  p.restore();
}

}  // namespace pnd
