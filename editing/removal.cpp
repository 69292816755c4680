// Deleting items, points, and reading the selection's extent; the unit conversion of millimetres.
//
// An item's connectors carried with the selection go with it. Their delete commands are recorded
// before the item's, in the same undo group, so that one undo re-creates the item first and then
// the connectors, which bind to it again as they are read back.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/commands.h"
#include "editing/edit_action.h"
#include "editing/editor_facets.h"
#include "foundation/scope_exit.h"
#include "foundation/units.h"

namespace pnd {

namespace {

// The internal ids of the items a connector is bound to now (0 for an unbound end).
std::pair<int32_t, int32_t> BoundEnds(const TPNDBaseItem& aLink) {
  int32_t from = 0, to = 0;
  if (const auto* grips = dynamic_cast<const IQZLRouteGrips*>(&aLink)) {
    if (!grips->GripEndID(true, from)) from = 0;
    if (!grips->GripEndID(false, to)) to = 0;
  }
  return {from, to};
}

bool CanEndConnectors(const TPNDBaseItem& aItem) { return dynamic_cast<const IQZLLink*>(&aItem) != nullptr; }

}  // namespace

bool TPNDBaseLabel::HoldUndoGroup() {
  if (!fIncUnReID) return false;
  fIncUnReID = false;
  return true;
}

void TPNDBaseLabel::ReleaseUndoGroup(bool aHeld) {
  if (!aHeld) return;
  ++fUnReID;
  fIncUnReID = true;
}

void TPNDBaseLabel::PublishIntersections(std::vector<TIntSecPoint> aList) {
  std::lock_guard<std::mutex> lock(fCriticalSection);
  fIntersect = std::move(aList);
}

void TPNDBaseLabel::RecordDeletes(const std::vector<TPNDBaseItem*>& aDoomed) {
  if (!fOptions.Contains(TPondariOption::loUndoRedo)) return;
  std::unordered_map<const TPNDBaseItem*, size_t> place;
  place.reserve(aDoomed.size());
  for (const TPNDBaseItem* item : aDoomed) place.emplace(item, 0);
  for (size_t i = 0; i < fItems.size(); ++i)
    if (auto found = place.find(fItems[i].get()); found != place.end()) found->second = i;
  // Each item's place once those recorded before it are gone: its place now, less the earlier
  // ones below it (counted in a Fenwick tree over the places), so that undo, re-creating them in
  // the opposite order, puts each where it stood.
  std::vector<size_t> below(fItems.size() + 1, 0);
  for (TPNDBaseItem* item : aDoomed) {
    const size_t at = place[item];
    size_t earlier = 0;
    for (size_t i = at; i > 0; i -= i & (~i + 1)) earlier += below[i];
    TPNDDeleteCmd::AddCommand(*item, at - earlier);
    for (size_t i = at + 1; i < below.size(); i += i & (~i + 1)) ++below[i];
  }
}

void TPNDBaseLabel::FreeItems(const std::vector<TPNDBaseItem*>& aDoomed) {
  if (aDoomed.empty()) return;
  RecordDeletes(aDoomed);
  const std::unordered_set<const TPNDBaseItem*> gone(aDoomed.begin(), aDoomed.end());
  auto isGone = [&gone](const TPNDBaseItem* item) { return gone.count(item) > 0; };
  std::vector<TPNDBaseItem*> unselected;
  std::erase_if(fSelection, [&](TPNDBaseItem* item) {
    if (!isGone(item)) return false;
    unselected.push_back(item);
    return true;
  });
  std::erase_if(fLinks, isGone);
  fCalcs.RemoveIf(isGone);
  std::erase_if(fSelPoint, [&](const TQZSelectionValue& v) { return isGone(v.Item); });
  ReleaseLinkEnds(aDoomed);
  {
    std::vector<int32_t> ids;
    ids.reserve(aDoomed.size());
    for (const TPNDBaseItem* item : aDoomed) ids.push_back(item->InID());
    RemoveIntersections(ids);
  }
  // The host hears of every selected item while it still exists, so that it keeps no pointer to
  // a freed one.
  for (TPNDBaseItem* item : unselected) {
    item->fState = TQZLItemState::isNormal;
    if (OnUnSelectItem) OnUnSelectItem(this, item);
  }
  std::erase_if(fItems, [&](const std::unique_ptr<TPNDBaseItem>& item) { return isGone(item.get()); });
  fModified = true;
}

void TPNDBaseLabel::DeleteItem(TPNDBaseItem* aItem, bool RemoveSelection) {
  if (aItem == nullptr) return;
  const bool held = HoldUndoGroup();
  TScopeExit release([this, held] { ReleaseUndoGroup(held); });
  auto listed = [this](const TPNDBaseItem* item) {
    return std::any_of(fItems.begin(), fItems.end(),
                       [item](const std::unique_ptr<TPNDBaseItem>& p) { return p.get() == item; });
  };
  std::vector<TPNDBaseItem*> doomed;
  if (CanEndConnectors(*aItem)) {
    const int32_t id = aItem->InID();
    for (size_t i = fLinks.size(); i-- > 0;) {
      TPNDBaseItem* link = fLinks[i];
      const auto [from, to] = BoundEnds(*link);
      if (from != id && to != id) continue;
      fLinks.erase(fLinks.begin() + static_cast<std::ptrdiff_t>(i));
      if (listed(link)) doomed.push_back(link);
    }
  }
  if (RemoveSelection && IsSelected(aItem)) {
    std::erase(fSelection, aItem);
    aItem->fState = TQZLItemState::isNormal;
    if (OnUnSelectItem) OnUnSelectItem(this, aItem);
    Notify(ChangeCode(TQZChangeKind::ckSelection));
  }
  if (listed(aItem)) doomed.push_back(aItem);
  FreeItems(doomed);
}

void TPNDBaseLabel::DeleteSelection() {
  const bool held = HoldUndoGroup();
  TScopeExit release([this, held] { ReleaseUndoGroup(held); });
  std::unordered_set<const TPNDBaseItem*> listed;
  listed.reserve(fItems.size());
  for (const auto& item : fItems) listed.insert(item.get());
  // The carried connectors by the ids of their bound ends, in list order; each goes once, with
  // the first of its ends that the walk reaches.
  std::unordered_map<int32_t, std::vector<size_t>> linksByEnd;
  for (size_t i = 0; i < fLinks.size(); ++i) {
    const auto [from, to] = BoundEnds(*fLinks[i]);
    if (from != 0) linksByEnd[from].push_back(i);
    if (to != 0 && to != from) linksByEnd[to].push_back(i);
  }
  std::vector<bool> linkTaken(fLinks.size(), false);
  std::unordered_set<const TPNDBaseItem*> seen;
  std::vector<TPNDBaseItem*> doomed;
  auto take = [&](TPNDBaseItem* item) {
    if (listed.count(item) > 0 && seen.insert(item).second) doomed.push_back(item);
  };
  // From the last selected item to the first, each after the connectors that end at it.
  for (size_t s = fSelection.size(); s-- > 0;) {
    TPNDBaseItem* item = fSelection[s];
    if (seen.count(item) > 0) continue;
    if (CanEndConnectors(*item))
      if (auto found = linksByEnd.find(item->InID()); found != linksByEnd.end())
        for (auto i = found->second.rbegin(); i != found->second.rend(); ++i) {
          if (linkTaken[*i]) continue;
          linkTaken[*i] = true;
          take(fLinks[*i]);
        }
    take(item);
  }
  // Every selected item is reported unselected while it still exists.
  ClearSelection(false);
  FreeItems(doomed);
  ClearSelection(true);
}

bool TPNDBaseLabel::DeletePoint(int32_t aPos) {
  TPNDBaseItem* item = Select();
  if (item == nullptr || !item->CanDeletePoint(aPos)) return false;
  // The whole point list, so that undo puts the point back and older point commands meet the
  // vertices they were recorded for.
  TPNDElePosCmd::Record(*item, 0);
  item->DeletePoint(aPos);
  item->CalcBounds();
  fModified = true;
  static_cast<void>(TAct::Reset());
  FillSelPoints();
  Notify(ChangeCode(TQZChangeKind::ckSelection));
  return true;
}

int64_t TPNDBaseLabel::SetValMM(float aValue) const { return MMToBase(aValue); }

float TPNDBaseLabel::SizeSelection(int16_t aType) const {
  if (fSelection.size() != 1 || aType < 1 || aType > 4) return -1.0f;
  const TQZLRect& r = fSelection.front()->BoundsRect();
  const int64_t side = aType == 1 ? r.Left : aType == 2 ? r.Right : aType == 3 ? r.Top : r.Bottom;
  return BaseToUnit(fUnits, side);
}

int64_t TPNDBaseLabel::SelectionBounds(int16_t aType) const {
  if (fSelection.empty() || aType < 1 || aType > 4) return -1;
  int64_t result = 0;
  bool first = true;
  for (const TPNDBaseItem* item : fSelection) {
    const TQZLRect& r = item->BoundsRect();
    switch (aType) {
      case 1: result = first ? r.Left : std::min(result, r.Left); break;
      case 2: result = first ? r.Right : std::max(result, r.Right); break;
      case 3: result = first ? r.Top : std::min(result, r.Top); break;
      default: result = first ? r.Bottom : std::max(result, r.Bottom); break;
    }
    first = false;
  }
  return result;
}

bool TPNDBaseLabel::UpdateMeasureTexts() {
  bool any = false;
  for (const auto& item : fItems) {
    if (item->ItemType() != TQZLItemType::itArrowLine) continue;
    const auto* measured = dynamic_cast<const IQZLMeasuredLength*>(item.get());
    if (measured == nullptr || !measured->ShowsMeasuredLength()) continue;
    item->Recalc(1);
    any = true;
  }
  return any;
}

}  // namespace pnd
