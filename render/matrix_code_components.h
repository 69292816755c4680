// The component's classes of the two-dimensional code items: the classes the factory and the
// document's loaders create. Recalc re-encodes the stored code for every reason; Draw paints the
// stored symbol and Print encodes the printed value afresh (render/matrix_code_painters.h).
#pragma once

#include <cstdint>

#include "barcodes/datamatrix_item.h"
#include "barcodes/pdf417_item.h"
#include "barcodes/qr_code_item.h"
#include "render/component_creators.h"

namespace pnd {

// A refused PDF417 code is kept on the item (Pdf417Error) and shows the empty grid.
class TPNDPDF417 : public TPNDBasePDF417, public TComponentCreators<TPNDPDF417> {
 public:
  TPNDPDF417(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDPDF417(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  void Recalc(uint16_t aReason) override;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

// Recalc passes the encoder's refusal out; the item keeps its previous symbol.
class TPNDDataMatrix : public TPNDBaseDataMatrix, public TComponentCreators<TPNDDataMatrix> {
 public:
  TPNDDataMatrix(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDDataMatrix(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  void Recalc(uint16_t aReason) override;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

// Recalc passes the encoder's refusal out; the item keeps its previous symbol.
class TPNDQRCode : public TPNDBaseQRCode, public TComponentCreators<TPNDQRCode> {
 public:
  TPNDQRCode(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDQRCode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  void Recalc(uint16_t aReason) override;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
