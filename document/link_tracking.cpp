// The document's side of its connectors: they are bound after reads, let go of items that leave,
// and re-routed when a bracket closes after an end item has moved, whoever moved it.
#include <unordered_map>

#include "document/base_label.h"
#include "document/link_ends.h"
#include "editing/editor_facets.h"

namespace pnd {

namespace {

template <class F>
void ForEachConnector(std::vector<std::unique_ptr<TPNDBaseItem>>& aList, F&& aDo) {
  for (size_t i = 0; i < aList.size(); ++i) {
    TPNDBaseItem* item = aList[i].get();
    if (item->ItemType() != TQZLItemType::itLink) continue;
    if (auto* ends = dynamic_cast<IQZLLinkEnds*>(item)) aDo(*item, *ends);
  }
}

}  // namespace

// Every walk over the connectors returns at once in a document that never held one: after the
// read of a large drawing, at every deletion and at every bracket's close, a walk over all items
// for a kind that is not there is a cache miss per item.
void TPNDBaseLabel::BindLinks() {
  if (!MayHoldKind(TQZLItemType::itLink)) return;
  ForEachConnector(fItems, [](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.BindEnds(); });
  ForEachConnector(fPreview, [](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.BindEnds(); });
}

void TPNDBaseLabel::ReleaseLinkEnds(const TPNDBaseItem* aItem) {
  ReleaseLinkEnds(std::vector<TPNDBaseItem*>{const_cast<TPNDBaseItem*>(aItem)});
}

void TPNDBaseLabel::ReleaseLinkEnds(const std::vector<TPNDBaseItem*>& aItems) {
  if (!MayHoldKind(TQZLItemType::itLink)) return;
  // A connector names its bound ends by internal id, so each one is looked up once instead of
  // asking every connector about every leaving item. ReleaseEnd compares the item itself: a
  // preview connector bound to a preview copy of the same id keeps it.
  std::unordered_map<int32_t, const TPNDBaseItem*> leaving;
  for (const TPNDBaseItem* item : aItems)
    if (item != nullptr) leaving.emplace(item->InID(), item);
  if (leaving.empty()) return;
  auto release = [&leaving](TPNDBaseItem& item, IQZLLinkEnds& ends) {
    const auto* grips = dynamic_cast<const IQZLRouteGrips*>(&item);
    if (grips == nullptr) return;
    for (bool from : {true, false}) {
      int32_t id = 0;
      if (!grips->GripEndID(from, id)) continue;
      if (auto it = leaving.find(id); it != leaving.end()) ends.ReleaseEnd(it->second);
    }
  };
  ForEachConnector(fItems, release);
  ForEachConnector(fPreview, release);
}

void TPNDBaseLabel::RouteMovedLinks(bool aTakeApex) {
  if (!MayHoldKind(TQZLItemType::itLink)) return;
  ForEachConnector(fItems, [aTakeApex](TPNDBaseItem& item, IQZLLinkEnds& ends) {
    if (ends.EndsMoved(aTakeApex)) item.Recalc(2);
  });
}

}  // namespace pnd
