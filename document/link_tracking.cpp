// The document's side of its connectors: they are bound after reads, let go of items that leave,
// and re-routed when a bracket closes after an end item has moved, whoever moved it.
#include "document/base_label.h"
#include "document/link_ends.h"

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

void TPNDBaseLabel::BindLinks() {
  ForEachConnector(fItems, [](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.BindEnds(); });
  ForEachConnector(fPreview, [](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.BindEnds(); });
}

void TPNDBaseLabel::ReleaseLinkEnds(const TPNDBaseItem* aItem) {
  ForEachConnector(fItems, [aItem](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.ReleaseEnd(aItem); });
  ForEachConnector(fPreview, [aItem](TPNDBaseItem&, IQZLLinkEnds& ends) { ends.ReleaseEnd(aItem); });
}

void TPNDBaseLabel::RouteMovedLinks(bool aTakeApex) {
  ForEachConnector(fItems, [aTakeApex](TPNDBaseItem& item, IQZLLinkEnds& ends) {
    if (ends.EndsMoved(aTakeApex)) item.Recalc(2);
  });
}

}  // namespace pnd
