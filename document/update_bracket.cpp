// The update bracket, the recalculation queue and the load and paste bracket of the document.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/data.h"
#include "document/item_kinds.h"
#include "foundation/scope_exit.h"

namespace pnd {

namespace {

using S = TPondariState;

// Recalculation passes running on this thread: output that an observer paints during one (a
// repaint a recalculation reports) must not start another over the same queue.
thread_local int gRecalcPasses = 0;

}  // namespace

void TPNDBaseLabel::BeginUpdate(bool aPaintOnEnd) {
  fUpdate = false;
  fStates.Include(S::lsUpdating);
  if (!aPaintOnEnd) fStates.Include(S::lsNoPaint);
  // Every command recorded until EndUpdate joins one undo group.
  fIncUnReID = false;
}

void TPNDBaseLabel::EndUpdate() {
  ++fUnReID;
  fIncUnReID = true;
  RecalcQueued();
  fUpdate = true;
  FillSelPoints();
  fStates.Exclude(S::lsUpdating);
  CloseBracket();
}

void TPNDBaseLabel::CloseBracket() {
  // The state is reset even when an observer throws, so that no bracket stays half closed.
  TScopeExit reset([this] {
    fUpdate = false;
    fStates -= TPondariStateOptions{S::lsNoPaint, S::lsUpdate, S::lsUpdateMeasure, S::lsCalc};
  });
  if (fStates.Contains(S::lsUpdateMeasure))
    Notify(ChangeCode(TQZChangeKind::ckMeasure));
  else if (fStates.Contains(S::lsUpdate) && !fStates.Contains(S::lsNoPaint))
    Notify(ChangeCode(TQZChangeKind::ckRepaint));
}

void TPNDBaseLabel::EndUpdateSelection() {
  fUpdate = true;
  fModified = false;
  FillSelPoints();
  const bool oneText = fSelection.size() == 1 && (fSelection[0]->ItemType() == TQZLItemType::itText ||
                                                  fSelection[0]->ItemType() == TQZLItemType::itRichText);
  Notify(ChangeCode(oneText ? TQZChangeKind::ckTextSelected : TQZChangeKind::ckSelection));
  Notify(ChangeCode(TQZChangeKind::ckRepaint));
}

void TPNDBaseLabel::Refresh() {
  fUpdate = true;
  TScopeExit reset([this] { fUpdate = false; });
  Notify(ChangeCode(TQZChangeKind::ckRepaint));
}

void TPNDBaseLabel::ItemChanged(uint8_t aKind, TPNDBaseItem* aItem) {
  // Once the read is over, a change may touch an item whose search entry the read took.
  if (fReadShotsValid && !fSettlingRead && !fStates.Contains(S::lsReading)) DropReadShots();
  switch (aKind) {
    case 0:
      fStates.Include(S::lsModified);
      break;
    case 1:
      fStates.Include(S::lsModified);
      if (fUpdate)
        Notify(ChangeCode(TQZChangeKind::ckRepaint));
      else
        fStates.Include(S::lsUpdate);
      break;
    case 3:
      fStates += TPondariStateOptions{S::lsModified, S::lsUpdate};
      if (fUpdate) {
        aItem->Recalc(2);
        Notify(ChangeCode(TQZChangeKind::ckRepaint));
      } else if (fCalcs.Add(aItem)) {
        fStates.Include(S::lsCalc);
      }
      break;
    case 4:
      fStates.Include(S::lsModified);
      aItem->Recalc(2);
      break;
    default:
      break;
  }
}

void TPNDBaseLabel::QueueAllForLayout() {
  if (fItems.empty()) return;
  // Queued, not laid out at once: a drawing of many items changes its scale in one pass at the
  // bracket's close (or before the next output) instead of one repaint per item.
  if (fReadShotsValid && !fSettlingRead && !fStates.Contains(S::lsReading)) DropReadShots();
  for (const auto& item : fItems) fCalcs.Add(item.get());
  fStates += TPondariStateOptions{S::lsModified, S::lsUpdate, S::lsCalc};
}

void TPNDBaseLabel::RecalcQueued(bool aTakeApex) {
  // By index: a recalculation may queue further items, which are then recalculated in this same
  // pass; an item already in the list is not queued again, so each runs once.
  ++gRecalcPasses;
  TScopeExit passEnd([] { --gRecalcPasses; });
  size_t done = 0;
  try {
    for (; done < fCalcs.Size(); ++done) fCalcs[done]->Recalc(2);
  } catch (...) {
    // The failing item was tried and its error is reported now; it does not fail the next close
    // again, and the items after it stay queued.
    size_t seen = 0;
    fCalcs.RemoveIf([&seen, done](const TPNDBaseItem*) { return seen++ <= done; });
    throw;
  }
  fCalcs.Clear();
  // Whatever moved an end item (a setter, a move, an undo step), its connectors follow now.
  if (!fStates.Contains(S::lsReading)) RouteMovedLinks(aTakeApex);
}

void TPNDBaseLabel::SettleReadItem(TPNDBaseItem& aItem, bool aMayWait) {
  // A load queues every item it reads and recalculates the queue at its end: for a large drawing
  // a second walk over items the read left long ago, a cache miss on each. An item laid out from
  // its own record and the document's settings (read before the items) is recalculated soon
  // after its record is read, while it is still in the cache (at once, or with the batch it
  // waits in). It keeps its mark in the queue, as an item the end's pass has recalculated does,
  // so nothing queues it a second time in this read. The kinds bound to other items or
  // definitions at the end of the read wait as before; so does everything a paste reads (it
  // moves and selects its items first). A settled item's entry for the intersection search that
  // starts at the end of the load is taken here too.
  if (!fStates.Contains(S::lsReading) || fStates.Contains(S::lsPaste)) return;
  if (!item_kinds::LaysOutAlone(aItem.ItemType())) {
    SettleReadBatch();  // the items before it keep their order for the entries
    return;
  }
  fSettleBatch[fSettleWaiting++] = &aItem;
  if (!aMayWait || fSettleWaiting == kSettleBatch) SettleReadBatch();
}

void TPNDBaseLabel::BeforeReadRecord(const TPNDBaseItem& aItem) {
  if (fSettleWaiting != 0 && !item_kinds::LaysOutAlone(aItem.ItemType())) SettleReadBatch();
}

void TPNDBaseLabel::SettleReadBatch() {
  const size_t count = std::exchange(fSettleWaiting, 0);
  if (count == 0) return;
  // The items the read queued stand at the end of the queue in the order they were read, unless
  // something was queued after them: taken from the end, last first, as long as they stand there.
  // An item its read did not queue owes no layout, now or at the end of the read; one that
  // cannot be taken waits for the end's pass, and its entry with it.
  enum : uint8_t { kWaits, kEntry, kLayOut };
  std::array<uint8_t, kSettleBatch> due{};
  for (size_t i = count; i-- > 0;) {
    const TPNDBaseItem* item = fSettleBatch[i];
    if (fCalcs.TakeLast(item))
      due[i] = kLayOut;
    else if (!fCalcs.Marked(item))
      due[i] = kEntry;
  }
  {
    // As at the end of the read: not reading any more. The bracket stays open, so what the
    // recalculation reports waits for its close; no output starts a pass over the queue meanwhile.
    ++gRecalcPasses;
    fStates.Exclude(S::lsReading);
    fSettlingRead = true;
    TScopeExit restore([this] {
      fStates.Include(S::lsReading);
      fSettlingRead = false;
      --gRecalcPasses;
    });
    for (size_t i = 0; i < count; ++i)
      if (due[i] == kLayOut) fSettleBatch[i]->Recalc(2);
  }
  for (size_t i = 0; i < count; ++i)
    if (due[i] != kWaits) TakeReadShot(*fSettleBatch[i]);
}

void TPNDBaseLabel::RecalcBeforeOutput() const {
  if (fCalcs.Size() == 0 || fStates.Contains(S::lsReading) || gRecalcPasses > 0) return;
  // Logically const: the queue holds layouts owed since the last edit, which any reader of the
  // document is entitled to see settled. No document object is ever defined const.
  auto& self = const_cast<TPNDBaseLabel&>(*this);
  self.RecalcQueued();
  if (!fStates.Contains(S::lsUpdating)) self.fStates.Exclude(S::lsCalc);
}

void TPNDBaseLabel::BeginRead(bool aPaste) {
  if (!aPaste) {
    fMaxID = 1;
    ClearRefLines();
    Clear({TQZLClear::cleAll}, true);
  }
  DropReadShots();
  fSettleWaiting = 0;
  fPastedIDs.clear();
  fReadShotsValid = !aPaste;
  // A read that starts while another is open must not forget that the option is owed back.
  fUndoOpt = fUndoOpt || fOptions.Contains(TPondariOption::loUndoRedo);
  if (aPaste) fStates.Include(S::lsPaste);
  fStates += TPondariStateOptions{S::lsUpdating, S::lsReading, S::lsUpdateMeasure};
  fOptions.Exclude(TPondariOption::loUndoRedo);
  BeginUpdate(true);
}

void TPNDBaseLabel::EndRead(bool aNotify) {
  SettleReadBatch();
  fIncUnReID = true;
  if (!fStates.Contains(S::lsPaste)) AdvanceMaxID();
  fStates -= TPondariStateOptions{S::lsPaste, S::lsUpdating, S::lsReading};
  {
    // A pasted connector's ends follow the items of its paste by their stored ids.
    TScopeExit forget([this] { fPastedIDs.clear(); });
    std::stable_sort(fPastedIDs.begin(), fPastedIDs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ResolveReferences();
  }
  RecalcQueued();
  SortItemsZLayer();
  FindBackLayer();
  // A load target's entries wait for TakeOverLoaded; a read into this document uses its own.
  if (!fLoadTarget) StartIntersections(TakeReadShots());
  fModified = false;
  if (fData->SaveJson() && !fData->Json().empty()) fData->ReparseJson();
  if (fUndoOpt) {
    fOptions.Include(TPondariOption::loUndoRedo);
    fUndoOpt = false;
  }
  if (aNotify) Notify(ChangeCode(TQZChangeKind::ckUnits));
  CloseBracket();
}

void TPNDBaseLabel::ReserveInID(int32_t aInID) {
  if (aInID > fMaxID) fMaxID = aInID;
  if (!fStates.Contains(S::lsReading) && aInID == fMaxID) AdvanceMaxID();
}

void TPNDBaseLabel::AbortRead() {
  if (!fStates.Contains(S::lsReading) && !fUndoOpt) return;
  fIncUnReID = true;
  fSettleWaiting = 0;
  fPastedIDs.clear();
  fCalcs.Clear();
  DropReadShots();
  fUpdate = false;
  fStates -= TPondariStateOptions{S::lsPaste,  S::lsUpdating, S::lsReading, S::lsUpdateMeasure,
                                  S::lsNoPaint, S::lsUpdate,  S::lsCalc};
  if (fUndoOpt) {
    fOptions.Include(TPondariOption::loUndoRedo);
    fUndoOpt = false;
  }
}

}  // namespace pnd
