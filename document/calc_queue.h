// The recalculation queue of a document: items in the order they were queued, each at most once.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace pnd {

class TPNDBaseItem;

// A list in queue order with a set beside it, so that queuing an item already in the list costs
// no scan: loading thousands of items queues each of them. Every change goes through here, so the
// list and the set never disagree.
class TQZCalcQueue {
 public:
  // Appends the item unless it is already queued; true when it was appended.
  bool Add(TPNDBaseItem* aItem) {
    if (!fQueued.insert(aItem).second) return false;
    fOrder.push_back(aItem);
    return true;
  }
  void Remove(const TPNDBaseItem* aItem) {
    if (fQueued.erase(const_cast<TPNDBaseItem*>(aItem)) > 0) std::erase(fOrder, aItem);
  }
  template <class Pred>
  void RemoveIf(Pred aPred) {
    std::erase_if(fOrder, [&](TPNDBaseItem* item) {
      if (!aPred(static_cast<const TPNDBaseItem*>(item))) return false;
      fQueued.erase(item);
      return true;
    });
  }
  void Clear() {
    fOrder.clear();
    fQueued.clear();
  }
  size_t Size() const { return fOrder.size(); }
  TPNDBaseItem* operator[](size_t aIndex) const { return fOrder[aIndex]; }

 private:
  std::vector<TPNDBaseItem*> fOrder;
  std::unordered_set<TPNDBaseItem*> fQueued;
};

}  // namespace pnd
