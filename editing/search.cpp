// The questions the editor and the host ask the document: the snap point, the item with an id,
// the connection target and the selected text under the pointer, and the hit test of one item.
#include <algorithm>
#include <mutex>
#include <vector>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "editing/edit_action.h"
#include "editing/editor_support.h"
#include "foundation/interfaces.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using editing::Pickable;

// The closed square of half width gap around (cx, cy) holds (ax, ay); saturating, so that points
// at the ends of the Int64 range neither wrap nor reach across the range. A negative gap holds
// nothing.
bool InSnapSquare(int64_t cx, int64_t cy, int32_t gap, int64_t ax, int64_t ay) {
  return SatSub(cx, gap) <= ax && ax <= SatAdd(cx, gap) && SatSub(cy, gap) <= ay && ay <= SatAdd(cy, gap);
}

// Whether a crossing of item aID is one of the selection's. Small selections are walked; a large
// one is looked up in its sorted ids, so that a pointer move over many crossings stays linear.
class TSelectedIDs {
 public:
  // Holds nothing unless aActive.
  TSelectedIDs(const std::vector<TPNDBaseItem*>& aSelection, bool aActive) : fActive(aActive), fSelection(aSelection) {
    if (!aActive || aSelection.size() <= kWalked) return;
    fSorted.reserve(aSelection.size());
    for (const TPNDBaseItem* item : aSelection) fSorted.push_back(item->InID());
    std::sort(fSorted.begin(), fSorted.end());
  }
  bool Holds(int32_t aID) const {
    if (!fActive) return false;
    if (fSelection.size() <= kWalked) {
      return std::any_of(fSelection.begin(), fSelection.end(), [aID](const TPNDBaseItem* i) { return i->InID() == aID; });
    }
    return std::binary_search(fSorted.begin(), fSorted.end(), aID);
  }

 private:
  static constexpr size_t kWalked = 16;
  bool fActive;
  const std::vector<TPNDBaseItem*>& fSelection;
  std::vector<int32_t> fSorted;
};

}  // namespace

bool TPNDBaseLabel::SearchPoint(int64_t ax, int64_t ay, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef,
                                bool aExcludeSelected) {
  if (aSnap == TQZLSnap::snCross) {
    const TSelectedIDs selected(fSelection, aExcludeSelected);
    // The worker swaps in a new list under the lock: the whole walk holds it.
    std::lock_guard<std::mutex> lock(fCriticalSection);
    for (auto it = fIntersect.rbegin(); it != fIntersect.rend(); ++it) {
      if (selected.Holds(it->fID1) || selected.Holds(it->fID2)) continue;
      if (!InSnapSquare(it->fPoint.X, it->fPoint.Y, gap, ax, ay)) continue;
      aRef.bX = it->fPoint.X;
      aRef.bY = it->fPoint.Y;
      aRef.FindRef(TQZRefType::rtyRect);
      return true;
    }
    return false;
  }
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    const TPNDBaseItem& item = **it;
    // Reference picks (isRef) stay snap targets: only items selected for editing are left out.
    if (aExcludeSelected && item.State() == TQZLItemState::isSelected) continue;
    if (!Pickable(item)) continue;
    // The item answers into a copy, so that a refusing item leaves the caller's record as it was.
    TQZLRef found = aRef;
    if (item.SearchPoint(ax, ay, gap, aSnap, found)) {
      aRef = found;
      return true;
    }
  }
  return false;
}

TPNDBaseItem* TPNDBaseLabel::SearchItem(int32_t aID, bool aScrollToView) {
  for (const auto& owned : fItems) {
    if (owned->InID() != aID) continue;
    if (aScrollToView) ScrollToItem(owned.get());
    return owned.get();
  }
  return nullptr;
}

TPNDBaseItem* TPNDBaseLabel::SearchItem(const std::string& aID, bool aScrollToView) {
  TPNDBaseItem* match = ElementByID(aID, false);
  if (match != nullptr && aScrollToView) ScrollToItem(match);
  return match;
}

TPNDBaseItem* TPNDBaseLabel::ElementByID(const std::string& aID, bool aSelect) {
  // IDs are stored as valid UTF-8 (an invalid sequence became U+FFFD when it was set), so the text
  // looked for is taken the same way.
  const std::string id = ValidUtf8(aID);
  for (const auto& owned : fItems) {
    // Both empty, or both non-empty and equal but for ASCII letter case.
    if (!SameTextAscii(owned->GetID(), id)) continue;
    if (aSelect) SelectAlone(owned.get(), ChangeCode(TQZChangeKind::ckSelection));
    return owned.get();
  }
  return nullptr;
}

void TPNDBaseLabel::SelectAlone(TPNDBaseItem* aItem, uint8_t aKind) {
  ClearSelection(false);
  AddToSelection(aItem, false);
  if (fEditorMode != TQZLEditorMode::emInteractive) FillSelPoints();
  Notify(aKind);
}

void TPNDBaseLabel::ScrollToItem(TPNDBaseItem* aItem) { SelectAlone(aItem, ChangeCode(TQZChangeKind::ckItemPicked)); }

bool TPNDBaseLabel::SearchLink(int64_t ax, int64_t ay, TQZLink& aLink) {
  // The mark of an earlier target goes only while the first end is picked.
  aLink.Reset(TAct::State == TQZLEdState::edPickFirst, false);
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    const TPNDBaseItem& item = **it;
    if (!Pickable(item)) continue;
    const auto* target = dynamic_cast<const IQZLLink*>(&item);
    if (target != nullptr && target->CheckLink(ax, ay, aLink)) return true;
  }
  return false;
}

bool TPNDBaseLabel::SearchSelectedText(int64_t ax, int64_t ay, int32_t gap, TShiftState) {
  const TPNDBaseItem* first = Select();
  if (first == nullptr || !Pickable(*first) || !first->PickTest(ax, ay, gap, false)) return false;
  fInfo = TAct::SetMove(TQZLMoveType::mtText, 0);
  FireInfoEvent(true);
  Notify(ChangeCode(TQZChangeKind::ckMoveStart));
  return true;
}

bool TPNDBaseLabel::PickItem(const TPNDBaseItem* aItem, int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  return aItem != nullptr && aItem->PickTest(bx, by, gap, aInt);
}

}  // namespace pnd
