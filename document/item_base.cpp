#include "document/item_base.h"

#include "document/base_label.h"
#include "document/layer.h"

namespace pnd {

TPNDBaseItem::TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType)
    : fOwner(&aOwner),
      fItemType(aType),
      fOptions{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable, TQZLayerOp::lopExport},
      fLayer(aOwner.FirstLayer()),
      fFromPreview(aPreview) {
  // While a read runs the record supplies the id.
  const TPondariStateOptions states = aOwner.States();
  if (!states.Contains(TPondariState::lsReading) && !states.Contains(TPondariState::lsPaste))
    fInID = aOwner.NextInID();
}

void TPNDBaseItem::Register(TPNDBaseLabel& aOwner, std::unique_ptr<TPNDBaseItem> aItem) {
  aOwner.AdoptItem(std::move(aItem));
}

void TPNDBaseItem::SetLayer(TPNDLayer* aValue) {
  if (aValue == fLayer) return;
  fLayer = aValue;
  fOwner->SortItemsZLayer();
}

bool TPNDBaseItem::HasOption(TQZLayerOp aOption) const {
  return fOptions.Contains(aOption) && fLayer != nullptr && fLayer->Options().Contains(aOption);
}

void TPNDBaseItem::NotifyModified() { fOwner->ItemChanged(0, this); }

void TPNDBaseItem::NotifyChanged() { fOwner->ItemChanged(HasOption(TQZLayerOp::lopVisible) ? 1 : 0, this); }

void TPNDBaseItem::NotifyRecalc() { fOwner->ItemChanged(HasOption(TQZLayerOp::lopVisible) ? 3 : 4, this); }

void TPNDBaseItem::NotifyOwner(uint8_t aKind) { fOwner->Notify(aKind); }

}  // namespace pnd
