/*
 * Lays out a one-dimensional barcode and puts it on screen or paper by two separate routes. Recalc
 * measures the digits' font, prepares the code and then sizes the item; Draw relies on that stored
 * state, so it shows what the last Recalc left. Print ignores the stored pattern: it fetches the
 * current value, checks it and builds a local pattern and width, leaving the item unchanged. A
 * code that cannot be encoded raises an error in Print and in an exporting Draw, while other
 * drawing states get a red cross.
 */
#include "render/barcode_component.h"

#include <QPainterPath>
#include <QRectF>

#include "barcodes/linear_barcode.h"
#include "document/base_label.h"
#include "foundation/box_layout.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/linear_barcode_painter.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

TPNDBarcode::TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseBarcode(aOwner, aPreview) {}

TPNDBarcode::TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseBarcode(aOwner, aPreview, aLayer) {}

void TPNDBarcode::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseBarcode::ReadData(aVersion, bR, aReadType);
  // Recalc already ends in CalcSize; the call below is what sizes the items read in any other way.
  if (aReadType == TQZLReadType::rdPaste) Recalc(2);
  CalcSize();
}

void TPNDBarcode::Recalc(uint16_t aReason) {
  TPNDBaseBarcode::Recalc(aReason);
  // The base class has handled the reason by now; for other reasons the font metrics, code and
  // size stay as they are.
  if (aReason != 1 && aReason != 2) return;
  // Metrics come first and CalcSize last, because the size depends on what the steps between
  // produce.
  TPNDCalc::FontSettings(fFontName, fFontHeight, false, false, fAscent, fDescent, fPosUnderline, fLineSize, fRatio);
  fFace = TPNDCalc::CurrentSVGFace();
  LayOutCode();
  CalcBarCodeWidth(fDrCode, false);
  CalcSize();
}

void TPNDBarcode::Draw(TPNDBaseDraw& base) {
  // A context of another kind, or one without a canvas, draws nothing and raises no error, even
  // for an invalid code.
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  const QPointF b1 = SkPoint(drw, TQZLPto{fBoundsRect.Left, fBoundsRect.Top});
  const QPointF b2 = SkPoint(drw, TQZLPto{fBoundsRect.Right, fBoundsRect.Bottom});
  if (!fIsValid) {
    // An export must not leave a label without its code unsaid; the screen shows the red cross.
    if (drw.State == TQZLDrawState::dsExport) ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeText());
    drw.kP.color = 0xFFFF0000;
    drw.kP.cap = TSkPaint::TCap::Butt;
    drw.kP.strokeWidth = MMToDrawY(drw, 0.1f);
    SkSetLineType(drw, TQZLineType::ii0505, State());
    drw.kP.antiAlias = true;
    SkDrawLine(drw, static_cast<float>(b1.x()), static_cast<float>(b1.y()), static_cast<float>(b2.x()),
               static_cast<float>(b2.y()));
    SkDrawLine(drw, static_cast<float>(b2.x()), static_cast<float>(b1.y()), static_cast<float>(b1.x()),
               static_cast<float>(b2.y()));
    return;
  }
  if (fFill) {
    // The paint belongs to the context and outlives this item, so a dash or stroke style left by
    // earlier drawing must be reset before filling.
    drw.kP.dash.clear();
    drw.kP.style = TSkPaint::TStyle::Fill;
    drw.kP.antiAlias = true;
    drw.kP.color = fBackColor;
    QPainterPath box;
    box.addRect(QRectF(b1, b2).normalized());
    SkDrawPath(drw, box);
  }
  SkDrawBarcode(drw, *this, GetPoint(1), fColor, ClampToInt32(fBoundsRect.GetWidth()),
                ClampToInt32(fBoundsRect.GetHeight()), fRatio);
  // Limited to the label view, so exports never carry the marker.
  if (aIsData && drw.State == TQZLDrawState::dsLabel) {
    const QPointF anchor = SkPoint(drw, GetPoint(1));
    SkDrawDataMark(drw, static_cast<float>(anchor.x()), static_cast<float>(anchor.y()));
  }
}

void TPNDBarcode::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  TCodeValue code = StoredCode();
  if (FillType() != TQZLFillType::ftNone) {
    std::string bound;
    // A binding that yields no value gives an empty code, not the stored one, and the check below
    // decides on it.
    code = QZLab().BoundDataValue(FillType(), fField, fFormat, bound) ? CodeValueOfText(bound) : TCodeValue{};
  }
  const std::string& value = code.bytes;
  // Named as typed; a value Windows-1252 cannot hold is never encoded.
  const auto refuse = [&] { ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeValueText(code)); };
  // The utf8 flag is tested first, so such a value never reaches the symbology check.
  if (code.utf8 || !TBarcode::IsValidCode(value, fCodeType, fCheckSum, fIgnoreParentheses)) refuse();
  try {
    // Prepared here and kept here: the item's own code, pattern and width stay those of its
    // stored code.
    std::string digits;
    TQZL128AutoType subsets = f128Auto;
    const std::string prepared =
        TBarcode::PrepareBarcode(value, fCodeType, fCheckSum, fIgnoreParentheses, false, digits, subsets);
    const std::string pattern = TBarcode::FillBarPattern(prepared, fCodeType, subsets, fShowNumber, fCheckSum);
    const int64_t bars = TBarcode::BarCodeWidth(pattern, fBarWidth, fFactor, true);
    const int64_t scale = drw.DrawScale > 0 ? drw.DrawScale : 1;
    // With 200 for the bars, a padding of 10 and a scale of 4 this gives (200 + 20) * 4 = 880.
    // Saturating arithmetic and the clamp stop an extreme width from wrapping round to a small or
    // negative one.
    const int32_t W = ClampToInt32(SatMul(SatAdd(bars, 2 * int64_t{fPaddingX}), scale));
    if (fFill) {
      // Bar height, both paddings and the digits' height, all millimetres on paper.
      const float heightMM = GetBarHeight() + 2 * GetPaddingY() + (fShowNumber ? GetFontHeight() : 0.0f);
      const float x = static_cast<float>(GetPoint(1).PrintX(drw) + drw.DX);
      const float y = static_cast<float>(GetPoint(1).PrintY(drw) + drw.DY);
      // Width converts from base units, height from millimetres: bars of 10, paddings of 2 and
      // shown digits of 3 make 10 + 4 + 3 = 17 mm.
      TRectF r = TRectF::Create(x, y, x + static_cast<float>(BaseToPrintX(drw, W)), y + drw.BasePtoY(heightMM));
      // The box starts with its top-left corner on the anchor and is then moved by the horizontal
      // alignment and the angle.
      AlignRectF(r, fHorzAlign, TQZLVertAlign::vaTop, fAngle);
      drw.aB.color = AlphaColorToGPColor(fBackColor);
      QPainterPath box;
      box.addRect(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized());
      GPFillPath(drw, box);
    }
    // The local code and pattern are handed over explicitly so that the bars match the value just
    // checked.
    GPDrawBarcode(drw, *this, GetPoint(1), fColor, W, 0, fRatio, prepared, pattern);
  } catch (const EPondari&) {
    // A value the symbology cannot lay out (too wide for the page's integers) is not printed.
    refuse();
  }
}

}  // namespace pnd
