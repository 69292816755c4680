#include "document/layer_style.h"

#include "document/item_2d.h"
#include "document/item_base.h"
#include "document/layer.h"
#include "foundation/interfaces.h"

namespace pnd {

namespace {

// The font facet of an item, or nullptr.
IQZLFont* FontOf(TPNDBaseItem& aItem) { return dynamic_cast<IQZLFont*>(&aItem); }

}  // namespace

void PushLayerColor(TPNDBaseItem& aItem, TAlphaColor aColor) { aItem.SetColor(aColor); }

void PushLayerBackColor(TPNDBaseItem& aItem, TAlphaColor aColor) {
  if (auto* item2d = dynamic_cast<TPND2DItem*>(&aItem)) item2d->SetBackColor(aColor);
}

void PushLayerFontColor(TPNDBaseItem& aItem, TAlphaColor aColor) {
  if (IQZLFont* font = FontOf(aItem)) font->SetFontColor(aColor);
}

void PushLayerStyle(TPNDBaseItem& aItem, const TPNDLayer& aLayer) {
  PushLayerColor(aItem, aLayer.Color());
  aItem.StoreBasePenWidth(aLayer.BasePenWidth());
  if (auto* item2d = dynamic_cast<TPND2DItem*>(&aItem)) item2d->StoreBackColor(aLayer.BackColor());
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
