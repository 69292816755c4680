// One gesture, one undo step. A drag changes its items at every pointer step; recording a command
// per step and item would make each step its own undo step (and merging only sees the top of the
// stack, so a drag of several items never merged). Instead the first change of an item within a
// gesture records the item's whole point list, and all of a gesture's records share one group.
#include <algorithm>

#include "document/base_label.h"
#include "document/commands.h"

namespace pnd {

void TPNDBaseLabel::GestureRecord(TPNDBaseItem& aItem) {
  if (!fGestureOpen) {
    fGestureOpen = true;
    // Inside an update bracket the bracket's group holds the gesture already.
    fGestureOwnsGroup = fIncUnReID;
    fIncUnReID = false;
    fGestureItems.clear();
  }
  if (std::find(fGestureItems.begin(), fGestureItems.end(), aItem.InID()) != fGestureItems.end()) return;
  fGestureItems.push_back(aItem.InID());
  TPNDElePosCmd::Record(aItem, 0);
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
