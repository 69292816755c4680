// The recalculation queue of a document: items in the order they were queued, each at most once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pnd {

class TPNDBaseItem;

// A list in queue order with a set beside it, so that queuing an item already in the list costs
// no scan: loading thousands of items queues each of them. The set is an open-addressed table of
// the pointers themselves (linear probing, at most half full): a node-based set allocated and
// freed one node per queued item, which dominated the queue's cost on every load. Every change
// goes through here, so the list and the set never disagree.
class TQZCalcQueue {
 public:
  // Appends the item unless it is already queued; true when it was appended.
  bool Add(TPNDBaseItem* aItem) {
    if ((fOrder.size() + 1) * 2 > fSlots.size()) Grow();
    size_t i = Home(aItem);
    for (; fSlots[i] != nullptr; i = (i + 1) & fMask)
      if (fSlots[i] == aItem) return false;
    fSlots[i] = aItem;
    fOrder.push_back(aItem);
    return true;
  }
  void Remove(const TPNDBaseItem* aItem) {
    if (Erase(aItem)) std::erase(fOrder, aItem);
  }
  template <class Pred>
  void RemoveIf(Pred aPred) {
    std::erase_if(fOrder, [&](TPNDBaseItem* item) {
      if (!aPred(static_cast<const TPNDBaseItem*>(item))) return false;
      Erase(item);
      return true;
    });
  }
  void Clear() {
    // A few items leave their slots one by one; a queue that fills much of the table (a load)
    // empties it in one sweep.
    if (fOrder.size() * 16 >= fSlots.size()) {
      std::fill(fSlots.begin(), fSlots.end(), nullptr);
    } else {
      for (TPNDBaseItem* item : fOrder) {
        size_t i = Home(item);
        while (fSlots[i] != item) i = (i + 1) & fMask;
        fSlots[i] = nullptr;  // every member leaves, so no probe chain needs repair
      }
    }
    fOrder.clear();
  }
  size_t Size() const { return fOrder.size(); }
  TPNDBaseItem* operator[](size_t aIndex) const { return fOrder[aIndex]; }

 private:
  size_t Home(const TPNDBaseItem* aItem) const {
    // Fibonacci hashing of the address; the top bits are the best mixed.
    const uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aItem)) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> fShift);
  }

  void Place(TPNDBaseItem* aItem) {
    size_t i = Home(aItem);
    while (fSlots[i] != nullptr) i = (i + 1) & fMask;
    fSlots[i] = aItem;
  }

  void Grow() {
    const size_t size = std::max<size_t>(16, std::bit_ceil((fOrder.size() + 1) * 2));
    fSlots.assign(size, nullptr);
    fMask = size - 1;
    fShift = 64 - std::countr_zero(size);
    for (TPNDBaseItem* item : fOrder) Place(item);
  }

  // Takes the item out of the table, closing the gap so that every other member stays reachable
  // from its home slot; false when it was not there.
  bool Erase(const TPNDBaseItem* aItem) {
    if (fSlots.empty()) return false;
    size_t i = Home(aItem);
    for (; fSlots[i] != aItem; i = (i + 1) & fMask)
      if (fSlots[i] == nullptr) return false;
    for (size_t j = (i + 1) & fMask; fSlots[j] != nullptr; j = (j + 1) & fMask) {
      // A member may fill the gap at i only when its home does not lie cyclically in (i, j].
      const size_t home = Home(fSlots[j]);
      if (((j - home) & fMask) >= ((j - i) & fMask)) {
        fSlots[i] = fSlots[j];
        i = j;
      }
    }
    fSlots[i] = nullptr;
    return true;
  }

  std::vector<TPNDBaseItem*> fOrder;
  std::vector<TPNDBaseItem*> fSlots;  // empty slots hold nullptr
  size_t fMask = 0;
  int fShift = 64;
};

}  // namespace pnd
