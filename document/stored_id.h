// Items created to read a stored record or object (loading, pasting, undoing a deletion, print
// copies) get their ID from what is read right after the creation. A kind that takes a fixed ID
// at creation ("Point") skips that step for them: the stored ID replaces it anyway, and finding
// out whether another item holds the fixed ID costs a pass over every item, per item read.
//
// The creation table marks the next item created on the thread; the item's registration takes
// the mark, so that items a reader itself creates later are not marked.
#pragma once

namespace pnd {

class TPNDBaseItem;

namespace stored_id {
inline thread_local bool gPending = false;
inline thread_local const TPNDBaseItem* gItem = nullptr;
}  // namespace stored_id

// While it lives, the next item registered on this thread reads its stored ID.
class TStoredIDCreation {
 public:
  TStoredIDCreation() { stored_id::gPending = true; }
  ~TStoredIDCreation() {
    stored_id::gPending = false;
    stored_id::gItem = nullptr;
  }
  TStoredIDCreation(const TStoredIDCreation&) = delete;
  TStoredIDCreation& operator=(const TStoredIDCreation&) = delete;
};

// Called by the registration of every item.
inline void TakeStoredIDMark(const TPNDBaseItem* aItem) {
  if (!stored_id::gPending) return;
  stored_id::gPending = false;
  stored_id::gItem = aItem;
}

// Whether aItem, being created, reads its stored ID next.
inline bool ReadsStoredID(const TPNDBaseItem* aItem) { return aItem != nullptr && stored_id::gItem == aItem; }

}  // namespace pnd
