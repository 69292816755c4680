// Removing a layer or the active dimension style: what used it moves to the first one, which
// stays.
#include <algorithm>

#include "document/base_label.h"
#include "document/dim_item.h"
#include "document/dim_style.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"

namespace pnd {

bool TPNDBaseLabel::DeleteLayer(int16_t aIdx) {
  if (aIdx < 2 || aIdx > LayersCount()) return false;
  const int index = aIdx - 1;
  // The active layer keeps being the same layer; the deleted one hands over to the first.
  if (fActiveLayer == index)
    fActiveLayer = 0;
  else if (fActiveLayer > index)
    --fActiveLayer;
  RemoveLayerAt(index);
  SortItemsZLayer();
  FindBackLayer();
  fModified = true;
  return true;
}

bool TPNDBaseLabel::DeleteActiveDimStyle() {
  TPNDDimStyle& active = ActiveDimStyle();
  // The first style is where the dimensions of a deleted style go, so it never goes itself, even
  // when a file gave it another identifier than the default's.
  if (active.ID() == 1 || fActiveDimStyle == 0) throw EPondari(TPNDMsg::GetErrorValue("DelDefStyle"));
  TPNDDimStyle& first = *fDimStyles.front();
  for (auto* list : {&fItems, &fPreview})
    for (auto& item : *list) {
      auto* dim = dynamic_cast<IQZLDimension*>(item.get());
      if (dim == nullptr || &dim->DimStyle() != &active) continue;
      dim->SetDimStyle(&first);
      item->Recalc(0);
    }
  fDimStyles.erase(fDimStyles.begin() + fActiveDimStyle);
  fActiveDimStyle = 0;
  fModified = true;
  return true;
}

}  // namespace pnd
