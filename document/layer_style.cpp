#include "document/layer_style.h"

#include "document/item_base.h"
#include "document/layer.h"
#include "foundation/interfaces.h"

namespace pnd {

namespace {

// The font facet of an item, or nullptr.
IQZLFont* FontOf(TPNDBaseItem& aItem) { return dynamic_cast<IQZLFont*>(&aItem); }

}  // namespace

// The item's colour, pen width and back colour setters belong to the item classes; until the
// item base offers them these steps leave the item's own values.
void PushLayerColor(TPNDBaseItem& /*aItem*/, TAlphaColor /*aColor*/) {}

void PushLayerBackColor(TPNDBaseItem& /*aItem*/, TAlphaColor /*aColor*/) {}

void PushLayerFontColor(TPNDBaseItem& aItem, TAlphaColor aColor) {
  if (IQZLFont* font = FontOf(aItem)) font->SetFontColor(aColor);
}

void PushLayerStyle(TPNDBaseItem& aItem, const TPNDLayer& aLayer) {
  PushLayerColor(aItem, aLayer.Color());
  if (IQZLFont* font = FontOf(aItem)) {
    font->SetFontColor(aLayer.FontColor());
    font->SetFontName(aLayer.FontName());
    font->SetFontHeight(aLayer.FontHeight());
    font->SetBold(aLayer.Bold());
    font->SetItalic(aLayer.Italic());
    font->SetUnderline(aLayer.Underline());
  }
}

}  // namespace pnd
