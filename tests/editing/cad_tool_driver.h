// Applies one construction tool without the picking steps before it: the references become the
// selection, the editor waits for the tool's last pick (the two distance points of an offset copy
// lie aDistance apart, the first line of a join was picked just beside the pick), and one press
// at (px, py) applies the tool. Shared by the degenerate-input tests and the fuzz target.
#pragma once

#include <cstdint>
#include <vector>

#include "document/base_label.h"
#include "editing/edit_action.h"

namespace pnd::test {

inline void ApplyCadTool(TPNDBaseLabel& aDoc, TQZLEdAction aTool, const std::vector<TPNDBaseItem*>& aRefs, int64_t px,
                         int64_t py, int64_t aDistance, int32_t aGap = 500) {
  aDoc.ClearSelection(false);
  aDoc.SetAction(aTool);
  for (TPNDBaseItem* ref : aRefs) aDoc.AddToSelection(ref, false);
  switch (aTool) {
    case TQZLEdAction::eaTrim: TAct::State = TQZLEdState::edTrim; break;
    case TQZLEdAction::eaExtend: TAct::State = TQZLEdState::edExtend; break;
    case TQZLEdAction::eaJoin:
      TAct::State = TQZLEdState::edSecondRef;
      TAct::Points = {TQZLBPoint::Valid(px, py)};
      break;
    case TQZLEdAction::eaEquidist:
      TAct::State = TQZLEdState::edPickSide;
      TAct::Points = {TQZLBPoint::Valid(0, 0), TQZLBPoint::Valid(aDistance, 0)};
      break;
    default: break;
  }
  aDoc.PickEditor(px, py, aGap, {}, false);
}

}  // namespace pnd::test
