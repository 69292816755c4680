// One gesture, one undo step. A drag changes its items at every pointer step; recording a command
// per step and item would make each step its own undo step (and merging only sees the top of the
// stack, so a drag of several items never merged). Instead the first change of an item within a
// gesture records the item's whole point list, and all of a gesture's records share one group.
#include <algorithm>
#include <utility>

#include "document/base_label.h"
#include "document/commands.h"

namespace pnd {

namespace {

// What of an item a gesture records; a connector's route point n is recorded as -n.
enum : int32_t { kGesturePoints = 0, kGestureDispWidth = 1, kGestureArcShape = 2 };

}  // namespace

void TPNDBaseLabel::GestureRecord(TPNDBaseItem& aItem) {
  if (GestureFirstChange(aItem, kGesturePoints)) TPNDElePosCmd::Record(aItem, 0);
}

void TPNDBaseLabel::GestureRecordDispWidth(TPNDBaseItem& aItem) {
  if (GestureFirstChange(aItem, kGestureDispWidth)) TPNDBaseValueCmd::Record(aItem, 5);
}

void TPNDBaseLabel::GestureRecordArcShape(TPNDBaseItem& aItem) {
  if (GestureFirstChange(aItem, kGestureArcShape)) TPNDArcShapeCmd::Record(aItem);
}

void TPNDBaseLabel::GestureRecordRoutePoint(TPNDBaseItem& aItem, uint16_t aIndex) {
  if (GestureFirstChange(aItem, -static_cast<int32_t>(aIndex))) TPNDBasePosCmd::Record(aItem, kCmdRoutePos, aIndex);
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
  // Connectors whose end items the gesture moved follow now, an arc keeping its apex as undo and
  // redo keep it. Left to the next bracket's close (connectors the selection did not collect),
  // they would take the apex along there, outside this gesture's undo step.
  RouteMovedLinks(false);
  if (fGestureOwnsGroup) {
    ++fUnReID;
    fIncUnReID = true;
  }
  fGestureOpen = false;
  fGestureOwnsGroup = false;
  fGestureItems.clear();
}

}  // namespace pnd
