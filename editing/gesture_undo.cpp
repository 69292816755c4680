// One gesture, one undo step. A drag changes its items at every pointer step; recording a command
// per step and item would make each step its own undo step (and merging only sees the top of the
// stack, so a drag of several items never merged). Instead the first change of an item within a
// gesture records the item's whole point list, and all of a gesture's records share one group.
#include <algorithm>
#include <utility>

#include "document/base_label.h"
#include "document/commands.h"

namespace pnd {

void TPNDBaseLabel::GestureRecord(TPNDBaseItem& aItem) {
  if (GestureFirstChange(aItem, 0)) TPNDElePosCmd::Record(aItem, 0);
}

void TPNDBaseLabel::GestureRecordDispWidth(TPNDBaseItem& aItem) {
  if (GestureFirstChange(aItem, 1)) TPNDBaseValueCmd::Record(aItem, 5);
}

bool TPNDBaseLabel::GestureFirstChange(const TPNDBaseItem& aItem, int32_t aWhat) {
  if (!fGestureOpen) {
    fGestureOpen = true;
    // Inside an update bracket the bracket's group holds the gesture already.
    fGestureOwnsGroup = fIncUnReID;
    fIncUnReID = false;
    fGestureItems.clear();
  }
  const std::pair<int32_t, int32_t> key{aItem.InID(), aWhat};
  if (std::find(fGestureItems.begin(), fGestureItems.end(), key) != fGestureItems.end()) return false;
  fGestureItems.push_back(key);
  return true;
}

void TPNDBaseLabel::GestureEnd() {
  if (!fGestureOpen) return;
  if (fGestureOwnsGroup) {
    ++fUnReID;
    fIncUnReID = true;
  }
  fGestureOpen = false;
  fGestureOwnsGroup = false;
  fGestureItems.clear();
}

}  // namespace pnd
