// The component's classes of the two-dimensional code items: the classes the factory and the
// document's loaders create.
#pragma once

#include <cstdint>

#include "barcodes/datamatrix_item.h"
#include "barcodes/pdf417_item.h"
#include "barcodes/qr_code_item.h"
#include "render/component_creators.h"

namespace pnd {

// Draw and Print of any two-dimensional code on the drawing context behind drw (nothing on a bare
// view transform).
void DrawCode2DItem(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem);
void PrintCode2DItem(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem);

// The painting of a two-dimensional code model: Draw paints the stored symbol, Print encodes the
// printed value afresh (render/matrix_code_painters.h). Recalc is the model's re-encoding.
template <class TModel>
class TPNDCode2DPainted : public TModel {
 public:
  using TModel::TModel;
  void Draw(TPNDBaseDraw& drw) override { DrawCode2DItem(drw, *this); }
  void Print(TPNDBaseDraw& drw) override { PrintCode2DItem(drw, *this); }
};

// A refused PDF417 code is kept on the item (Pdf417Error) and shows the empty grid.
class TPNDPDF417 : public TPNDCode2DPainted<TPNDBasePDF417>, public TComponentCreators<TPNDPDF417> {
 public:
  using TPNDCode2DPainted::TPNDCode2DPainted;
};

// Recalc passes the encoder's refusal out by name; the item then shows no symbol.
class TPNDDataMatrix : public TPNDCode2DPainted<TPNDBaseDataMatrix>, public TComponentCreators<TPNDDataMatrix> {
 public:
  using TPNDCode2DPainted::TPNDCode2DPainted;
};

// Recalc passes the encoder's refusal out by name; the item then shows no symbol.
class TPNDQRCode : public TPNDCode2DPainted<TPNDBaseQRCode>, public TComponentCreators<TPNDQRCode> {
 public:
  using TPNDCode2DPainted::TPNDCode2DPainted;
};

}  // namespace pnd
