#include "render/matrix_code_components.h"

#include "render/matrix_code_painters.h"

namespace pnd {

namespace {

void DrawOn(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawCode2D(*d, aItem);
}

void PrintOn(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintCode2D(*d, aItem);
}

}  // namespace

TPNDPDF417::TPNDPDF417(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBasePDF417(aOwner, aPreview) {}
TPNDPDF417::TPNDPDF417(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePDF417(aOwner, aPreview, aLayer) {}

void TPNDPDF417::Recalc(uint16_t aReason) {
  TPNDBasePDF417::Recalc(aReason);
  EncodeCodeWords();
}

void TPNDPDF417::Draw(TPNDBaseDraw& drw) { DrawOn(drw, *this); }
void TPNDPDF417::Print(TPNDBaseDraw& drw) { PrintOn(drw, *this); }

TPNDDataMatrix::TPNDDataMatrix(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseDataMatrix(aOwner, aPreview) {}
TPNDDataMatrix::TPNDDataMatrix(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseDataMatrix(aOwner, aPreview, aLayer) {}

void TPNDDataMatrix::Recalc(uint16_t aReason) {
  TPNDBaseDataMatrix::Recalc(aReason);
  EncodeMatrix();
}

void TPNDDataMatrix::Draw(TPNDBaseDraw& drw) { DrawOn(drw, *this); }
void TPNDDataMatrix::Print(TPNDBaseDraw& drw) { PrintOn(drw, *this); }

TPNDQRCode::TPNDQRCode(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseQRCode(aOwner, aPreview) {}
TPNDQRCode::TPNDQRCode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseQRCode(aOwner, aPreview, aLayer) {}

void TPNDQRCode::Recalc(uint16_t aReason) {
  TPNDBaseQRCode::Recalc(aReason);
  EncodeMatrix();
}

void TPNDQRCode::Draw(TPNDBaseDraw& drw) { DrawOn(drw, *this); }
void TPNDQRCode::Print(TPNDBaseDraw& drw) { PrintOn(drw, *this); }

}  // namespace pnd
