// The observer hub of the document: attaching views, editors and property panels, and delivering
// each change kind to the observer kinds it is meant for.
#include <algorithm>
#include <array>

#include "document/base_label.h"
#include "editing/edit_action.h"
#include "document/change_kinds.h"
#include "document/measure.h"

namespace pnd {

namespace {

using K = TQZChangeKind;

constexpr uint8_t kEditor = 1u << kObserverEditor;
constexpr uint8_t kProps = 1u << kObserverProperties;
constexpr uint8_t kView = 1u << kObserverView;

// The observer kinds each change kind goes to. Changes 4 and 9 go to property panels only under
// a condition (see Takes).
constexpr std::array<uint8_t, EnumCount<TQZChangeKind>()> kDelivery = {
    kEditor,                  // 0 info
    kEditor,                  // 1 back colour
    kEditor,                  // 2 alignment marks
    kEditor | kView,          // 3 measure
    kEditor | kProps,         // 4 selection moved
    kEditor,                  // 5 units
    kEditor | kView,          // 6 repaint
    kEditor | kView,          // 7 edit step
    kEditor | kProps,         // 8 selection
    kEditor | kProps,         // 9 item picked
    kEditor,                  // 10 selection cleared
    kEditor,                  // 11 action
    kEditor,                  // 12 action reset
    kProps,                   // 13 item properties
    kProps,                   // 14 open dialog
    0,                        // 15 never sent
    kProps,                   // 16 point info
    kEditor | kProps,         // 17 text edit
    kEditor | kProps,         // 18 text selected
    kEditor,                  // 19 move start
    kEditor,                  // 20 symbol needed
};


}  // namespace

void TPNDBaseLabel::Attach(IQZObserver* aObserver) {
  if (aObserver == nullptr) return;
  if (std::find(fObservers.begin(), fObservers.end(), aObserver) != fObservers.end()) return;
  fObservers.push_back(aObserver);
  if (aObserver->ObserverKind() == kObserverEditor) {
    fConEditors = true;
    aObserver->DocChanged(ChangeCode(K::ckInfo), MakeChangeValue(ChangeCode(K::ckInfo)));
  }
}

void TPNDBaseLabel::Detach(IQZObserver* aObserver) {
  auto it = std::find(fObservers.begin(), fObservers.end(), aObserver);
  if (it == fObservers.end()) return;
  fObservers.erase(it);
  fConEditors = std::any_of(fObservers.begin(), fObservers.end(),
                            [](IQZObserver* o) { return o->ObserverKind() == kObserverEditor; });
}

TQZChangeValue TPNDBaseLabel::MakeChangeValue(uint8_t aKind) const {
  TQZChangeValue v;
  switch (aKind) {
    case ChangeCode(K::ckInfo):
    case ChangeCode(K::ckMeasure):
      v.fInt1 = fMeasure->BaseWidth();
      v.fInt2 = fMeasure->BaseHeight();
      break;
    case ChangeCode(K::ckBackColor):
    case ChangeCode(K::ckAlignMarks):
      v.fInt1 = -1;
      break;
    case ChangeCode(K::ckUnits):
      v.fInt1 = Ord(fUnits);
      break;
    case ChangeCode(K::ckRepaint):
      v.fInt1 = fUpdate ? 1 : 0;
      break;
    case ChangeCode(K::ckEditStep):
    case ChangeCode(K::ckAction):
      v.fInt1 = Ord(TAct::CurAction.load());
      v.fInt2 = Ord(TAct::State);
      break;
    case ChangeCode(K::ckOpenDialog):
      v = fChangeVal;
      break;
    default:
      break;
  }
  return v;
}

void TPNDBaseLabel::Notify(uint8_t aKind) {
  if (fStates.Contains(TPondariState::lsUpdating) && aKind == ChangeCode(K::ckMeasure)) {
    fStates.Include(TPondariState::lsUpdateMeasure);
    return;
  }
  if (aKind >= kDelivery.size()) return;

  // Property panels do not follow a drag of several objects, and interactive mode does not ask
  // them to show a picked item.
  auto takes = [&](uint8_t observerKind) {
    if (observerKind > kObserverView) return false;
    if ((kDelivery[aKind] & (1u << observerKind)) == 0) return false;
    if (observerKind == kObserverProperties) {
      if (aKind == ChangeCode(K::ckSelectionMoved))
        return !(fSelection.size() > 1 && TAct::CurAction == TQZLEdAction::eaMove &&
                 TAct::MoveType == TQZLMoveType::mtObjects);
      if (aKind == ChangeCode(K::ckItemPicked)) return fEditorMode != TQZLEditorMode::emInteractive;
    }
    return true;
  };

  // A snapshot, re-checked before each call: an observer may detach itself or another one while
  // it is being notified, and a detached observer must not be called.
  const std::vector<IQZObserver*> snapshot = fObservers;
  for (IQZObserver* observer : snapshot) {
    if (std::find(fObservers.begin(), fObservers.end(), observer) == fObservers.end()) continue;
    if (!takes(observer->ObserverKind())) continue;
    observer->DocChanged(aKind, MakeChangeValue(aKind));
  }
}

bool TPNDBaseLabel::DoDblClick() {
  if (!Editable() || fSelection.size() != 1) return false;
  int64_t dialog = 0, page = 0;
  switch (fSelection[0]->ItemType()) {
    case TQZLItemType::itPara:
    case TQZLItemType::itRichText: dialog = 9; page = 1; break;
    case TQZLItemType::itPDF417: dialog = 9; page = 10; break;
    case TQZLItemType::itDataMatrix: dialog = 9; page = 11; break;
    case TQZLItemType::itQRCode: dialog = 9; page = 12; break;
    case TQZLItemType::itImage: dialog = 5; page = 1; break;
    case TQZLItemType::itFlow: dialog = 9; page = 2; break;
    case TQZLItemType::itTable: dialog = 10; page = 2; break;
    case TQZLItemType::itPolyText: dialog = 11; page = 2; break;
    case TQZLItemType::itPackage: dialog = 9; page = 14; break;
    default: return false;
  }
  fChangeVal = TQZChangeValue{};
  fChangeVal.fInt1 = dialog;
  fChangeVal.fInt2 = page;
  fChangeVal.fBool = true;
  Notify(ChangeCode(K::ckOpenDialog));
  return true;
}

}  // namespace pnd
