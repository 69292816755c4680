// The document's side of the editor's action state: choosing a tool, going back to the last one
// and reporting the status captions.
#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "editing/edit_action.h"

namespace pnd {

namespace {
bool IsTextKind(const TPNDBaseItem* item) {
  return item != nullptr && (item->ItemType() == TQZLItemType::itText ||
                             item->ItemType() == TQZLItemType::itRichText);
}
}  // namespace

void TPNDBaseLabel::SetAction(TQZLEdAction aValue) {
  if (aValue != TQZLEdAction::eaMove && aValue != TQZLEdAction::eaMoveText) ResetMultiDrag();
  // The empty test must come first, since front() on an empty vector is undefined. Text editing
  // needs a text item at the front of the selection; otherwise the action state is reset and no
  // ckAction goes out.
  if (aValue == TQZLEdAction::eaEdText && (fSelection.empty() || !IsTextKind(fSelection.front()))) {
    fInfo = TAct::Reset();
    FireInfoEvent(true);
    return;
  }
  // Choosing the symbol tool again still asks for a symbol, so this branch must stay ahead of the
  // equality return below, which would swallow the repeat.
  if (aValue == TQZLEdAction::eaSymbol) {
    if (TAct::CurAction != aValue) {
      fInfo = TAct::SetCurAction(aValue);
      FireInfoEvent(true);
    }
    Notify(ChangeCode(TQZChangeKind::ckNeedSymbol));
    return;
  }
  if (TAct::CurAction == aValue) return;
  fInfo = TAct::SetCurAction(aValue);
  Notify(ChangeCode(TQZChangeKind::ckAction));
  FireInfoEvent(true);
}

void TPNDBaseLabel::LastAction() {
  fInfo = TAct::SetLastAction();
  ClearSelection(true);
  if (TAct::CurAction == TQZLEdAction::eaSymbol && fCurrentLibSym == nullptr) {
    Notify(ChangeCode(TQZChangeKind::ckNeedSymbol));
  }
}

void TPNDBaseLabel::FireInfoEvent(bool checkEditors) {
  if (TAct::CurAction == TQZLEdAction::eaMove) {
    const TQZLMoveType m = TAct::MoveType;
    if (m == TQZLMoveType::mtBezier || m == TQZLMoveType::mtBezierCtrl || m == TQZLMoveType::mtPolyPoint) {
      Notify(ChangeCode(TQZChangeKind::ckPointInfo));
    }
  }
  // With checkEditors set, the message goes out only if fConEditors is on. The handler gets fInfo
  // as it stands, so callers assign it first.
  if (OnInfoMsg && (!checkEditors || fConEditors)) OnInfoMsg(this, fInfo.aAction, fInfo.sState);
}

}  // namespace pnd
