// Helpers shared by the editing operations' sources (not part of the document's interface).
#pragma once

#include <utility>

#include "document/base_label.h"
#include "foundation/enums.h"

namespace pnd::editing {

// Runs a clean-up when the scope ends, also when an observer or a creation throws.
template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : fF(std::move(f)) {}
  ~TScopeExit() { fF(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F fF;
};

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
