// The component class of the data table: it measures the fonts and lays every cell text out in
// Recalc, decides which detail rows fit and records their lines; Draw and Print paint only what
// Recalc stored.
#pragma once

#include <cstdint>

#include "items/charts/table.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDTable : public TPNDBaseTable, public TComponentCreators<TPNDTable> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDTable(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDTable(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // Reason 5 is the print-data layout that FillData asks for; every other reason the design
  // layout. A print layout lays out row by row over all columns: a row is as high as its highest
  // cell, and it fits when its line and the footer's lines still have a position and its bottom
  // stays inside the table (FixedSize) or the label.
  void Recalc(uint16_t aReason) override;
  // On the label view the design lines and placeholders; in a preview or export pass the filled
  // rows (a table never filled is filled for the pass). The table's layout state is as before
  // afterwards. Texts with a 1-pixel glyph outline, never underlined.
  void Draw(TPNDBaseDraw& drw) override;
  // Filled from the data for the pass (a filled preview copy keeps its rows), bands, texts
  // (underlined by the font), then the grid and the border with a solid pen. The table's layout
  // state is as before afterwards.
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
