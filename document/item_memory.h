// Where the items' own memory comes from.
//
// An item is one heap block, freed on its own. A load builds thousands of them in a row; the heap
// grows for them page by page (and gives the pages back to the system when the document goes, so
// the next load faults them in again), or hands out blocks the last document gave back, scattered
// and found through free lists stored in the blocks themselves. While a TBulkItems lives on a
// thread, the items built there are placed one after another in large blocks instead, each one
// large page (large_pages::Take), kept for the next load once its last item has gone. Every other
// item comes from the heap as before.
//
// The items of a loaded document mostly go together, with the document. One that outlives the
// rest keeps its block: at most what the load took stays in use until the last of them goes.
#pragma once

#include <cstddef>

namespace pnd::item_memory {

class TBulkItems {
 public:
  TBulkItems();
  ~TBulkItems();
  TBulkItems(const TBulkItems&) = delete;
  TBulkItems& operator=(const TBulkItems&) = delete;
};

// The item allocation functions. Any thread may release what any thread allocated.
void* Allocate(std::size_t aBytes);
void Release(void* aItem) noexcept;

// Blocks that hold at least one item or are a thread's current block.
std::size_t BlocksInUse();

}  // namespace pnd::item_memory
