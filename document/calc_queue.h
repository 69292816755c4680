// The recalculation queue of a document: items in the order they were queued, each at most once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/item_base.h"

namespace pnd {

// A list in queue order; whether an item is in it is a mark on the item itself, the queue's
// generation: a number no other queue and no earlier contents of this queue ever had. Loading
// queues each item it reads. A set of the queued items beside the list (a hash table of their
// addresses) cost a lookup in memory far from the item, a cache miss per item read; the mark lies
// beside the fields the read has just written. Emptying the queue takes a new generation, which
// unmarks every member at once without touching them (some may be gone by then). An item is only
// ever queued by its own document. Every change goes through here: a listed item is always marked,
// and a marked item that is not listed was already recalculated (TakeLast).
class TQZCalcQueue {
 public:
  TQZCalcQueue() = default;
  TQZCalcQueue(const TQZCalcQueue&) = delete;
  TQZCalcQueue& operator=(const TQZCalcQueue&) = delete;

  // Appends the item unless it is already queued; true when it was appended.
  bool Add(TPNDBaseItem* aItem) {
    if (aItem->fQueuedIn == fGeneration) return false;
    aItem->fQueuedIn = fGeneration;
    fOrder.push_back(aItem);
    return true;
  }
  // Takes the item out of the list when it is the last one listed, keeping its mark: until the
  // queue is emptied it counts as queued and is not appended again, as an item that a pass over
  // the queue has recalculated. True when it was taken.
  bool TakeLast(const TPNDBaseItem* aItem) {
    if (fOrder.empty() || fOrder.back() != aItem) return false;
    fOrder.pop_back();
    return true;
  }
  // Whether the item is queued or was taken by TakeLast since the queue was last emptied.
  bool Marked(const TPNDBaseItem* aItem) const { return aItem->fQueuedIn == fGeneration; }
  void Remove(const TPNDBaseItem* aItem) {
    if (aItem->fQueuedIn != fGeneration) return;
    aItem->fQueuedIn = 0;
    std::erase(fOrder, aItem);
  }
  template <class Pred>
  void RemoveIf(Pred aPred) {
    std::erase_if(fOrder, [&](TPNDBaseItem* item) {
      if (!aPred(static_cast<const TPNDBaseItem*>(item))) return false;
      item->fQueuedIn = 0;
      return true;
    });
  }
  void Clear() {
    fOrder.clear();
    fGeneration = NewGeneration();
  }
  size_t Size() const { return fOrder.size(); }
  TPNDBaseItem* operator[](size_t aIndex) const { return fOrder[aIndex]; }

 private:
  // 0 is the mark of an item in no queue.
  static uint64_t NewGeneration() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  std::vector<TPNDBaseItem*> fOrder;
  uint64_t fGeneration = NewGeneration();
};

}  // namespace pnd
