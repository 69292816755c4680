// The component's class of the one-dimensional barcode item: the class the factory and the
// document's loaders create. It measures the digits' font and prepares the code and its element
// pattern (Recalc), paints the prepared symbol on screen (Draw) and prints the current value, prepared
// afresh, on paper (Print).
#pragma once

#include <cstdint>

#include "barcodes/barcode_item.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDBarcode : public TPNDBaseBarcode, public TComponentCreators<TPNDBarcode> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBarcode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The record as read; a pasted barcode is recalculated at once, and every read one is sized.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // Reasons 1 and 2 measure the digits' font and prepare the code; any other reason changes
  // nothing. An invalid code keeps the codes prepared before and measures 60 modules.
  void Recalc(uint16_t aReason) override;
  // A valid code: background (when filled), bars and digits of the stored pattern, the data marker
  // in the label view. An invalid one: only a red dotted cross over the bounds.
  void Draw(TPNDBaseDraw& drw) override;
  // The bound value (or the code) prepared afresh; an invalid value prints nothing at all. Writes
  // nothing into the item.
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
