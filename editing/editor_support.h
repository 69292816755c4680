// Helpers shared by the editing operations' sources (not part of the document's interface).
#pragma once

#include <utility>
#include <vector>

#include "document/base_label.h"
#include "editing/edit_action.h"
#include "foundation/enums.h"
#include "foundation/scope_exit.h"

namespace pnd::editing {

// Kinds whose text or layout follows their points: they are recalculated after a whole-item move.
inline bool IsTextBearing(TQZLItemType t) {
  return t == TQZLItemType::itArrowLine || t == TQZLItemType::itPara || t == TQZLItemType::itFlow ||
         t == TQZLItemType::itDim || t == TQZLItemType::itRichText;
}

// Kinds drawn in a box between their two points, with eight resize grips.
inline bool IsBoxShaped(TQZLItemType t) {
  switch (t) {
    case TQZLItemType::itRectangle: case TQZLItemType::itPara: case TQZLItemType::itImage:
    case TQZLItemType::itFlow: case TQZLItemType::itTable: case TQZLItemType::itRank:
    case TQZLItemType::itNutriScore: case TQZLItemType::itPackage: case TQZLItemType::itRichText:
      return true;
    default:
      return false;
  }
}

// The picked points as X0, Y0, X1, Y1, ..., as the creation operations take a point list.
inline std::vector<int64_t> PickedPoints() {
  std::vector<int64_t> out;
  out.reserve(TAct::Points.size() * 2);
  for (const TQZLBPoint& p : TAct::Points) {
    out.push_back(p.X);
    out.push_back(p.Y);
  }
  return out;
}

// Whether a press or a band may pick the item: it and its layer are visible and selectable.
inline bool Pickable(const TPNDBaseItem& item) {
  return item.HasOption(TQZLayerOp::lopVisible) && item.HasOption(TQZLayerOp::lopSelectable);
}

}  // namespace pnd::editing

namespace pnd::editing {

// Runs f with the document's undo recording off: the gesture has recorded the items' points
// already, and the item operations f calls must not add a command per step.
template <class F>
void WithoutRecording(TPNDBaseLabel& aDoc, F f) {
  TPondariOptions opts = aDoc.Options();
  if (!opts.Contains(TPondariOption::loUndoRedo)) {
    f();
    return;
  }
  opts.Exclude(TPondariOption::loUndoRedo);
  aDoc.SetOptions(opts);
  TScopeExit restore([&aDoc] {
    TPondariOptions now = aDoc.Options();
    now.Include(TPondariOption::loUndoRedo);
    aDoc.SetOptions(now);
  });
  f();
}

}  // namespace pnd::editing
