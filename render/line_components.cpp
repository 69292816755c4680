#include "render/line_components.h"

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/rounding.h"
#include "render/text_measure.h"

namespace pnd {

// Painting comes with the painters; until then these kinds draw and print nothing.
void TPNDLine::Draw(TPNDBaseDraw&) {}
void TPNDLine::Print(TPNDBaseDraw&) {}
void TPNDRectangle::Draw(TPNDBaseDraw&) {}
void TPNDRectangle::Print(TPNDBaseDraw&) {}
void TPNDArrowLine::Draw(TPNDBaseDraw&) {}
void TPNDArrowLine::Print(TPNDBaseDraw&) {}

void TPNDArrowLine::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const int64_t h = BasePenWidth() / 2;
  auto widen = [&](int aIndex) {
    const TQZLPto p = GetPoint(aIndex);
    WidenFit(p.bX, p.bY, h, aMinX, aMaxX, aMinY, aMaxY);
  };
  widen(1);
  widen(2);
  if (IsSplit()) {
    widen(3);
    widen(4);
  }
}

void TPNDArrowLine::Recalc(uint16_t aReason) {
  TPNDBaseArrowLine::Recalc(aReason);
  // Without a text points 3 and 4 and the layout keep their last values.
  if (fDText.empty()) return;
  TPNDCalc::FontSettings(fDText, fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fTxtWidth, fRatio);
  fFace = TPNDCalc::CurrentSVGFace();
  // Measured on paper; laid out in the drawing's own micrometres.
  const int64_t scale = QZLab().Measure().DrawScale();
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  int64_t p3x = 0, p3y = 0, p4x = 0, p4y = 0;
  DimTextLayout(fTextPos, p3x, p3y, a.bX, a.bY, b.bX, b.bY, SatMul(fFontHeight, scale),
                SatMul(fTxtWidth, scale), SatMul(fAscent, scale), SatMul(fDescent, scale), p4x,
                p4y, fTxtX, fTxtY, fPTxtX, fPTxtY, fAngleText);
  SetBase(3, p3x, p3y);
  SetBase(4, p4x, p4y);
}

}  // namespace pnd
