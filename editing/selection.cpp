// Selection bookkeeping of the document.
#include <algorithm>

#include "document/base_label.h"
#include "document/change_kinds.h"

namespace pnd {

void TPNDBaseLabel::ResetMultiDrag() {
  fMultiDragLastX = 0;
  fMultiDragLastY = 0;
  fMultiDragHasLast = false;
}

void TPNDBaseLabel::ClearSelection(bool aPaint) {
  ResetMultiDrag();
  if (!fSelection.empty()) {
    // The list is emptied first, so that a handler that looks at the selection while it is told
    // of a removal sees a consistent document.
    std::vector<TPNDBaseItem*> removed;
    removed.swap(fSelection);
    for (TPNDBaseItem* link : fLinks) link->fState = TQZLItemState::isNormal;
    fLinks.clear();
    fSelPoint.clear();
    for (TPNDBaseItem* item : removed) {
      item->fState = TQZLItemState::isNormal;
      if (OnUnSelectItem) OnUnSelectItem(this, item);
    }
  }
  if (aPaint) Notify(ChangeCode(TQZChangeKind::ckSelection));
}

void TPNDBaseLabel::AddToSelection(TPNDBaseItem* aValue, bool aNotify) {
  if (aValue == nullptr) return;
  aValue->fState = TQZLItemState::isSelected;
  fSelection.push_back(aValue);
  if (OnSelectItem) OnSelectItem(this, aValue);
  if (aNotify) Notify(ChangeCode(TQZChangeKind::ckSelection));
}

bool TPNDBaseLabel::IsSelected(const TPNDBaseItem* aItem) const {
  return std::find(fSelection.begin(), fSelection.end(), aItem) != fSelection.end();
}

}  // namespace pnd
