// The component class of the packaging drawing: it measures the two fonts in Recalc, paints the
// frame (as the rectangle does), the size table, and the box or the flat part with its holes and
// slots on the screen canvas and on paper.
#pragma once

#include <cstdint>

#include "items/charts/package.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDPackage : public TPNDBasePackage, public TComponentCreators<TPNDPackage> {
 public:
  // Build through TPNDBaseItem::Create.
  using TPNDBasePackage::TPNDBasePackage;

  // The metrics of the size font (styles with a legend and the dimensioned part) and of the box
  // font.
  void Recalc(uint16_t aReason) override;
  // Writes nothing into the item.
  void Draw(TPNDBaseDraw& drw) override;
  // A bound item prints the part of the current record's notation, parsed for this label only
  // (a notation error raises and ends the job); the item keeps its own notation.
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
