#include "render/barcode_component.h"

#include "render/text_measure.h"

namespace pnd {

TPNDBarcode::TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseBarcode(aOwner, aPreview) {}

TPNDBarcode::TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseBarcode(aOwner, aPreview, aLayer) {}

void TPNDBarcode::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseBarcode::ReadData(aVersion, bR, aReadType);
  if (aReadType == TQZLReadType::rdPaste) Recalc(2);
  CalcSize();
}

void TPNDBarcode::Recalc(uint16_t aReason) {
  TPNDBaseBarcode::Recalc(aReason);
  if (aReason != 1 && aReason != 2) return;
  TPNDCalc::FontSettings(fFontName, fFontHeight, false, false, fAscent, fDescent, fPosUnderline, fLineSize, fRatio);
  fFace = TPNDCalc::CurrentSVGFace();
  fIsValid = CodeIsValid();
  if (fIsValid) PrepareCode(fCCode, fDrCode, f128Auto);
  CalcBarCodeWidth(fDrCode, false);
  CalcSize();
}

}  // namespace pnd
