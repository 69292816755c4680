// The component's class of the poly text: the class the factory and the document's loaders
// create. Recalc measures the segments and prepares the code; Draw paints what Recalc stored on
// the screen canvas; Print measures bound segments and encodes the codes afresh on paper, writing
// nothing into the item.
#pragma once

#include <cstdint>

#include <QPointF>

#include "barcodes/poly_text_item.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDDraw;
struct TCodeGridPlace;

class TPNDPolyText : public TPNDBasePoly, public TComponentCreators<TPNDPolyText> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDPolyText(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDPolyText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // Text kind: every segment's result text measured in its font, then the bounds. Barcode kind:
  // the digits' font (the first segment's, else Arial at 3 mm), the code's validity, pattern and
  // size. 2-D kinds: the grid encoded again (an encoder's refusal passes out).
  void Recalc(uint16_t aReason) override;
  // The frame (fill and border, round by the corner radius), then the runs, the bars and digits
  // of a valid barcode, or the stored grid.
  void Draw(TPNDBaseDraw& drw) override;
  // The current values on paper; a barcode value its symbology refuses, or a 2-D text its encoder
  // refuses, prints nothing at all.
  void Print(TPNDBaseDraw& drw) override;

 private:
  // Where the grid of a 2-D kind lies: the anchor and the unturned box in device pixels.
  TCodeGridPlace GridPlace(QPointF aAnchor, double aBoxW, double aBoxH) const;
  void PrintText(TPNDDraw& drw);
  void PrintBarcode(TPNDDraw& drw);
  void PrintMatrix(TPNDDraw& drw);
};

}  // namespace pnd
