// The release of the pointer (rubber band, end of a drag), the right button and the small editing
// notifications.
#include <vector>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "editing/edit_action.h"
#include "editing/editor_support.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using A = TQZLEdAction;
using S = TQZLEdState;
using K = TQZLItemType;
using M = TQZLMoveType;

constexpr uint8_t Ck(TQZChangeKind k) { return ChangeCode(k); }

bool IsPolyKind(K t) { return t == K::itPolyLine || t == K::itPolygon || t == K::itBezier; }

}  // namespace

// The action decides what the release means: eaSelection closes a rubber band, eaMove finishes a
// drag, and eaMoveText either opens the text or goes back to eaText. With any other action only
// the undo group is ended.
void TPNDBaseLabel::UpEditor(int64_t bx, int64_t by) {
  // Whatever the release ends, the gesture's undo group ends with it.
  TScopeExit end([this] { GestureEnd(); });
  const A a = TAct::CurAction;
  if (a == A::eaSelection) {
    // Only a band started by a press on empty space has a first corner; a press that picked an
    // item leaves the selection to that press.
    if (TAct::State != S::edSelectDrag || TAct::NumPoints() < 1) return;
    fInfo = TAct::AddPoint(bx, by);
    FireInfoEvent(true);
    if (TAct::NumPoints() < 2) return;
    fRect = TQZLRect{TAct::PointX(0), TAct::PointY(0), TAct::PointX(1), TAct::PointY(1)};
    TAct::Reset();
    // The direction of the drag picks the mode, so it must be read before NormalizeRect orders the
    // sides. A drag from (50,10) to (20,40) gives Right 20 < Left 50, hence cross is true; from
    // (20,10) to (50,40) it is false.
    const bool cross = fRect.Right < fRect.Left || fRect.Bottom < fRect.Top;
    if (cross) fRect.NormalizeRect();
    SelectInRect(fRect, cross);
    return;
  }
  if (a == A::eaMove) {
    ResetMultiDrag();
    const M type = TAct::MoveType;
    // Selects the ending shared by the cases below: 'A' resets the whole action, 'B' calls
    // ResetPoly instead, and 0 skips both the reset and its notifications.
    char closing = 'A';
    switch (type) {
      case M::mtNone:
        closing = 0;
        break;
      case M::mtNW: case M::mtN: case M::mtNE: case M::mtW: case M::mtE: case M::mtSW: case M::mtS: case M::mtSE:
        for (TPNDBaseItem* item : fSelection) {
          // The item is recorded before Normalize changes it, and Normalize runs without
          // recording, so the gesture holds the state from before the call and no second entry.
          GestureRecord(*item);
          editing::WithoutRecording(*this, [item] { item->Normalize(); });
        }
        FillSelPoints();
        Notify(Ck(TQZChangeKind::ckItemProps));
        break;
      case M::mtDispWidth:
        FillSelPoints();
        Notify(Ck(TQZChangeKind::ckItemProps));
        break;
      case M::mtLinkCurve:
        break;
      case M::mtBezier: case M::mtBezierCtrl: case M::mtPolyPoint:
        Notify(Ck(TQZChangeKind::ckPointInfo));
        closing = 'B';
        break;
      default:  // whole-item moves, radius, point and arc drags
        Notify(Ck(TQZChangeKind::ckItemProps));
        break;
    }
    if (closing != 0) {
      Notify(Ck(TQZChangeKind::ckSelectionMoved));
      fInfo = closing == 'A' ? TAct::Reset() : TAct::ResetPoly();
      Notify(Ck(TQZChangeKind::ckAction));
    }
    // Runs for every move type, mtNone included.
    CheckIntersetions();
    return;
  }
  if (a == A::eaMoveText) {
    if (TAct::MoveType == M::mtText) {
      Notify(Ck(TQZChangeKind::ckItemProps));
      Notify(Ck(TQZChangeKind::ckSelectionMoved));
      if (fSelection.size() == 1 && !fSelection[0]->IsData()) StartTextEdit();
    } else {
      TAct::SetCurAction(A::eaText);
    }
  }
}

// Adds to the current selection and never clears it. Returns false, with no notification, when the
// band catches nothing new.
bool TPNDBaseLabel::SelectInRect(const TQZLRect& aRect, bool aCross) {
  bool joined = false;
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    TPNDBaseItem* item = it->get();
    // The state, not a search of the selection: a band over thousands of items stays linear.
    if (!editing::Pickable(*item) || item->State() == TQZLItemState::isSelected || !item->InRect(aRect, aCross))
      continue;
    AddToSelection(item, false);
    joined = true;
  }
  if (!joined) return false;
  FillSelPoints();
  CollectLinks();
  // Counts the whole selection, not just what the band caught: a text joining an already selected
  // item gives size 2, so no text edit starts and ckSelection is sent.
  const TPNDBaseItem* only = fSelection.size() == 1 ? fSelection[0] : nullptr;
  if (only != nullptr && (only->ItemType() == K::itText || only->ItemType() == K::itRichText) && !only->IsData())
    StartTextEdit();
  else
    Notify(Ck(TQZChangeKind::ckSelection));
  return true;
}

void TPNDBaseLabel::RightButton(int64_t bx, int64_t by, int64_t gap, TShiftState) {
  GestureEnd();
  const A a = TAct::CurAction;
  if (a == A::eaPolyline || a == A::eaPolygon || a == A::eaBezier) {
    if (TAct::State == S::edPickNext) {
      // The picked points are copied out while the action still holds them; the reset comes only
      // after the item has been created from them.
      const std::vector<int64_t> pts = editing::PickedPoints();
      CreateSelected(true, [&] {
        return a == A::eaPolyline ? NewPolyLine(pts) : a == A::eaPolygon ? NewPolygon(pts) : NewBezier(pts);
      });
      CheckIntersetions();
      fInfo = TAct::Reset();
    } else {
      LastAction();
    }
  } else if (a == A::eaTrim || a == A::eaExtend) {
    const S s = TAct::State;
    // While references are still being picked, the click moves on to the next step; in the other
    // three states it abandons the action and clears the selection.
    if (s == S::edPickNextRef) {
      fInfo = TAct::NextStep(true);
    } else if (s == S::edPickRef || s == S::edTrim || s == S::edExtend) {
      fInfo = TAct::Reset();
      ClearSelection(true);
    }
  } else {
    TPNDBaseItem* item = fSelection.size() == 1 ? fSelection[0] : nullptr;
    // Clamped because PickTest and InsertPoint take a 32-bit gap: 3000000000 becomes 2147483647
    // instead of wrapping to a negative number.
    const int32_t g = ClampToInt32(gap);
    if (item != nullptr && IsPolyKind(item->ItemType()) && item->PickTest(bx, by, g, false)) {
      // The insertion is a gesture of its own: one undo step that restores the old vertices.
      TScopeExit end([this] { GestureEnd(); });
      GestureRecord(*item);
      editing::WithoutRecording(*this, [&] { item->InsertPoint(bx, by, g); });
      TAct::ResetPos();
      FillSelPoints();
      Notify(Ck(TQZChangeKind::ckSelectionMoved));
    } else {
      LastAction();
    }
  }
  Notify(Ck(TQZChangeKind::ckAction));
  FireInfoEvent(true);
}

void TPNDBaseLabel::UpdateEditing(bool aFillSel) {
  Notify(Ck(TQZChangeKind::ckSelectionMoved));
  if (aFillSel) FillSelPoints();
}

void TPNDBaseLabel::AddState(TPondariState aState) {
  // Ordinals above 15 are ignored, so a state of 16 leaves fStates unchanged; RemoveState keeps
  // the same limit.
  if (Ord(aState) <= 15) fStates.Include(aState);
}

void TPNDBaseLabel::RemoveState(TPondariState aState) {
  if (Ord(aState) <= 15) fStates.Exclude(aState);
}

}  // namespace pnd
