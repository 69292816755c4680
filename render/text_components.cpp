#include "render/text_components.h"

#include "foundation/rounding.h"
#include "render/text_measure.h"

namespace pnd {

namespace {

// The measurement answers ratio 0 for an empty font; the items keep 1 for a degenerate ratio.
double UsableRatio(double aRatio) { return aRatio > 0 ? aRatio : 1.0; }

}  // namespace

// ---- Text ----

TPNDText::TPNDText(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseText(aOwner, aPreview) {
  fFontHeight = 10000;
  fScaleX = 1.0f;
}

TPNDText::TPNDText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseText(aOwner, aPreview, aLayer) {
  fFontHeight = 10000;
  fScaleX = 1.0f;
}

void TPNDText::Recalc(uint16_t aReason) {
  TPNDBaseText::Recalc(aReason);
  int32_t lineHeight = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, lineHeight, ratio);
  fHeight = lineHeight;
  fRatio = UsableRatio(ratio);
  fFace = TPNDCalc::CurrentSVGFace();
  fWidth = TPNDCalc::CalcTxtSize(dText);
  if (fScaleX != 1.0f) fWidth = ClampToInt32(Round(static_cast<long double>(fScaleX) * fWidth));
  CalcBounds();
}

// ---- Paragraph ----

TPNDParagraph::TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBasePara(aOwner, aPreview) {}

TPNDParagraph::TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePara(aOwner, aPreview, aLayer) {}

void TPNDParagraph::Recalc(uint16_t aReason) {
  TPNDBasePara::Recalc(aReason);
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, fLineSize, ratio);
  fRatio = UsableRatio(ratio);
  fFace = TPNDCalc::CurrentSVGFace();
  const int64_t W = BaseScaleWidth(), H = BaseScaleHeight();
  const int64_t px = fPaddingX, py = fPaddingY;
  // The box handed to the wrap is already inside the paddings, and the wrap pads again inside it:
  // the stored lines start two paddings from the box's edges. Files carry these lines, so the
  // layout stays as it is; at ag90 and ag270 the lines run along the item's height.
  const bool turned = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
  const int64_t along = turned ? SatSub(H, 2 * py) : SatSub(W, 2 * px);
  const int64_t across = turned ? SatSub(W, 2 * px) : SatSub(H, 2 * py);
  TPNDCalc::CalcTxtPts(fText, aTxtPoints, ClampToInt32(along), ClampToInt32(across), ClampToInt32(px),
                       ClampToInt32(py), fHorzAlign, fVertAlign, fInterline);
}

}  // namespace pnd
