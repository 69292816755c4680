// The document's side of its items: finding them by internal id, their layers and user IDs,
// taking out an item whose reading failed, and replaying the undo and redo history. Deleting
// items lives with the editing operations (editing/removal.cpp).
#include <algorithm>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/rounding.h"
#include "foundation/scope_exit.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Pops and applies the top group of aStack: the top command and every command below it that
// shares its group id.
void ReplayGroup(TPNDBaseLabel& aDoc, std::vector<std::unique_ptr<TPNDCmd>>& aStack, int32_t& aGroupRef,
                 bool aUndo) {
  if (aStack.empty()) return;
  bool boundsChanged = false;
  do {
    std::unique_ptr<TPNDCmd> cmd = std::move(aStack.back());
    aStack.pop_back();
    aGroupRef = cmd->GroupID();
    if (aUndo)
      cmd->Undo();
    else
      cmd->Redo();
    const int32_t kind = cmd->Kind();
    if (kind == kCmdColor || kind == kCmdPos || kind == kCmdBasePos || kind == kCmdElePos) {
      if (TPNDBaseItem* item = cmd->Receiver()) item->CalcBounds();
      boundsChanged = true;
    } else if (kind == kCmdArcShape || kind == kCmdItemRecord) {
      // The shape or record brings its own bounds; recomputing them from the square would round
      // the centre the drag had kept.
      boundsChanged = true;
    }
  } while (!aStack.empty() && aStack.back()->GroupID() == aGroupRef);
  // Values written back (a text, a font, a re-created item) queued their items for measuring
  // outside any bracket: measure them now, as closing a bracket would, so that the step leaves
  // no item with the size of its other state. Connectors follow ends the step put back, keeping
  // the apex of an arc: a drag bends the arc about its apex, and the step gives that arc back.
  aDoc.RecalcQueued(false);
  if (boundsChanged) aDoc.FillSelPoints();
  aDoc.Refresh();
  if (aDoc.OnUndoRedoEvent) aDoc.OnUndoRedoEvent(&aDoc, aDoc.IsUndoEmpty(), aDoc.IsRedoEmpty());
}

}  // namespace

TPNDLayer* TPNDBaseLabel::GetLayer(int aIndex) const {
  if (fLayers.empty()) return nullptr;
  if (aIndex < 1 || aIndex > LayersCount()) return fLayers.front().get();
  return fLayers[static_cast<size_t>(aIndex - 1)].get();
}

int16_t TPNDBaseLabel::LayerIdx(const TPNDLayer* aLayer) const {
  for (size_t i = 0; i < fLayers.size(); ++i)
    if (fLayers[i].get() == aLayer) return static_cast<int16_t>(i);
  return -1;
}

bool TPNDBaseLabel::IDInUse(const std::string& aID, const TPNDBaseItem* aItem) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const std::unique_ptr<TPNDBaseItem>& item) {
    return item.get() != aItem && SameTextAscii(item->GetID(), aID);
  });
}

// Saturated: a drawing scale read from a file or allowed by a tiny sheet can make the product
// leave the Int64 range.
int64_t TPNDBaseLabel::BaseMoveInc() const { return SatMul(2000, fMeasure->DrawScale()); }

int64_t TPNDBaseLabel::LabelExtentWidth() const { return fMeasure->GetSize(TQZLMeasureType::mtLabelWidth, true); }

int64_t TPNDBaseLabel::LabelExtentHeight() const { return fMeasure->GetSize(TQZLMeasureType::mtLabelHeight, true); }

TPNDBaseItem* TPNDBaseLabel::FindItemByInID(int32_t aInID) const {
  for (const auto& item : fItems)
    if (item->InID() == aInID) return item.get();
  return nullptr;
}

int32_t TPNDBaseLabel::TakeStoredInID(int32_t aInID, const TPNDBaseItem* aItem) {
  // The counter is never below an id present, so an id above it is free: a load, whose ids
  // usually rise, takes each without looking through the items read so far.
  if (aInID > fMaxID) {
    ReserveInID(aInID);
    return aInID;
  }
  auto held = [&](int32_t id) {
    return std::any_of(fItems.begin(), fItems.end(), [&](const std::unique_ptr<TPNDBaseItem>& item) {
      return item.get() != aItem && item->InID() == id;
    });
  };
  int32_t id = aInID;
  // A preview copy carries the id of the item it stands for.
  if (held(id) && !(aItem != nullptr && aItem->FromPreview())) {
    int64_t above = fMaxID;
    for (const auto& item : fItems)
      if (item.get() != aItem) above = std::max<int64_t>(above, int64_t{item->InID()} + 1);
    id = static_cast<int32_t>(std::min<int64_t>(above, INT32_MAX));
    // Every id up to the largest is taken only in a document of two thousand million items; a
    // damaged one may still hold the largest, so look for the first free one from 1.
    for (int32_t free = 1; held(id) && free < INT32_MAX; ++free) id = free;
  }
  ReserveInID(id);
  return id;
}

void TPNDBaseLabel::NotePastedInID(int32_t aStored, int32_t aInID) {
  if (fStates.Contains(TPondariState::lsPaste)) fPastedIDs.emplace_back(aStored, aInID);
}

int32_t TPNDBaseLabel::PastedInID(int32_t aStored) const {
  // A buffer made by hand may store one id twice: the first record read keeps it.
  const auto it = std::lower_bound(fPastedIDs.begin(), fPastedIDs.end(), aStored,
                                   [](const std::pair<int32_t, int32_t>& p, int32_t id) { return p.first < id; });
  return aStored != 0 && it != fPastedIDs.end() && it->first == aStored ? it->second : 0;
}

void TPNDBaseLabel::DiscardItem(TPNDBaseItem* aItem, size_t aUndoMark) {
  if (aItem == nullptr) return;
  const int32_t id = aItem->InID();
  if (!aItem->FromPreview() && aUndoMark < fUndo.size())
    fUndo.erase(std::remove_if(fUndo.begin() + static_cast<std::ptrdiff_t>(aUndoMark), fUndo.end(),
                               [id](const std::unique_ptr<TPNDCmd>& cmd) { return cmd->ItemID() == id; }),
                fUndo.end());
  if (std::erase(fSelection, aItem) > 0) Notify(ChangeCode(TQZChangeKind::ckSelection));
  std::erase(fLinks, aItem);
  fCalcs.Remove(aItem);
  std::erase_if(fSelPoint, [aItem](const TQZSelectionValue& v) { return v.Item == aItem; });
  ReleaseLinkEnds(aItem);
  for (auto* list : {&fItems, &fPreview})
    std::erase_if(*list, [aItem](const std::unique_ptr<TPNDBaseItem>& item) { return item.get() == aItem; });
}

void TPNDBaseLabel::RecordCreated(const std::vector<TPNDBaseItem*>& aItems) {
  const bool held = HoldUndoGroup();
  TScopeExit release([this, held] { ReleaseUndoGroup(held); });
  for (TPNDBaseItem* item : aItems) TPNDCreateCmd::AddCommand(*item);
}

// A gesture under way ends first: its changes so far are one step, undone at once, and the rest
// of the drag records a step of its own.
void TPNDBaseLabel::Undo() {
  GestureEnd();
  ReplayGroup(*this, fUndo, fUnReRef, true);
}

void TPNDBaseLabel::Redo() {
  GestureEnd();
  ReplayGroup(*this, fRedo, fUnReRef, false);
}

}  // namespace pnd
