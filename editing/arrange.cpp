// Arranging items: the stacking order by layer.
#include <algorithm>
#include <utility>

#include "document/base_label.h"

namespace pnd {

void TPNDBaseLabel::SortItemsZLayer() {
  if (!fLayerZOrder || fLayers.size() < 2) return;
  // Each item's layer position is looked up once; an item on no layer of the list sorts first.
  // The sort is stable, so items of one layer keep their relative stacking order.
  std::vector<std::pair<int, std::unique_ptr<TPNDBaseItem>>> keyed;
  keyed.reserve(fItems.size());
  for (auto& item : fItems) {
    int pos = -1;
    for (size_t i = 0; i < fLayers.size(); ++i)
      if (fLayers[i].get() == item->Layer()) {
        pos = static_cast<int>(i);
        break;
      }
    keyed.emplace_back(pos, std::move(item));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) fItems[i] = std::move(keyed[i].second);
}

}  // namespace pnd
