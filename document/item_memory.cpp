#include "document/item_memory.h"

#include <atomic>
#include <cstdint>
#include <new>

// Its poisoning macros do nothing in a build without AddressSanitizer.
#include <sanitizer/asan_interface.h>

#include "foundation/address_sanitizer.h"
#include "foundation/large_pages.h"

namespace pnd::item_memory {

namespace {

// One large page: the block takes one fault where the heap's pages take one each.
constexpr std::size_t kBlockBytes = large_pages::kPageBytes;
// Before each item: its block (none for an item from the heap) and its size.
constexpr std::size_t kHeader = 16;
#if defined(PONDARI_ADDRESS_SANITIZER)
constexpr std::size_t kGap = 16;  // left poisoned after each item, so that an overrun is caught
#else
constexpr std::size_t kGap = 0;
#endif
// Larger items come from the heap: a block holds at least this many of the largest.
constexpr std::size_t kLargest = kBlockBytes / 64;
constexpr std::size_t kAheadFrom = 512, kAheadBytes = 512;

// While a block is a thread's current one, its count holds kHold (more than a block can hold
// items) less the items released since; the thread adds nothing per item it places there and
// takes back what it did not use when it lets go. So a load pays one atomic operation per block,
// not one per item, and the count still reaches zero only after the thread has let go and the
// last item has gone.
constexpr std::size_t kHold = std::size_t{1} << 40;

struct alignas(16) TBlock {
  std::atomic<std::size_t> users{kHold};
};
constexpr std::size_t kBlockHead = (sizeof(TBlock) + 15) / 16 * 16;

struct THeader {
  TBlock* block;
  std::size_t bytes;
};
static_assert(sizeof(THeader) <= kHeader);

std::atomic<std::size_t> gInUse{0};

TBlock* NewBlock() {
  void* memory = large_pages::Take(kBlockBytes);
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(memory) + kBlockHead, kBlockBytes - kBlockHead);
  ++gInUse;
  return new (memory) TBlock;
}

// Takes aUsers from the block's count; the block goes back when nothing is left.
void DropBlock(TBlock* aBlock, std::size_t aUsers) noexcept {
  if (aBlock->users.fetch_sub(aUsers, std::memory_order_acq_rel) != aUsers) return;
  --gInUse;
  aBlock->~TBlock();
  large_pages::Give(aBlock, kBlockBytes);
}

// The thread's current block and how far it is filled.
struct TThreadBlocks {
  int depth = 0;
  TBlock* block = nullptr;
  std::size_t placed = 0;  // items placed in the current block
  char* next = nullptr;
  char* end = nullptr;
  void LetGo() noexcept {
    if (block != nullptr) DropBlock(block, kHold - placed);
    block = nullptr;
    placed = 0;
  }
  ~TThreadBlocks() { LetGo(); }
};
thread_local TThreadBlocks tBlocks;

}  // namespace

TBulkItems::TBulkItems() { ++tBlocks.depth; }

TBulkItems::~TBulkItems() { --tBlocks.depth; }

void* Allocate(std::size_t aBytes) {
  const std::size_t bytes = (aBytes + 15) / 16 * 16;
  TThreadBlocks& t = tBlocks;
  if (t.depth > 0 && bytes <= kLargest) {
    const std::size_t step = kHeader + bytes + kGap;
    if (t.block == nullptr || static_cast<std::size_t>(t.end - t.next) < step) {
      TBlock* fresh = NewBlock();
      t.LetGo();
      t.block = fresh;
      t.next = reinterpret_cast<char*>(fresh) + kBlockHead;
      t.end = reinterpret_cast<char*>(fresh) + kBlockBytes;
    }
    char* at = t.next;
    t.next += step;
    // The items of a load follow one another: the memory the next ones will take is asked for
    // while this one is built, so that their first writes do not wait for it.
    for (std::size_t line = 0; line < kAheadBytes; line += 64) __builtin_prefetch(t.next + kAheadFrom + line, 1, 3);
    ++t.placed;
    ASAN_UNPOISON_MEMORY_REGION(at, kHeader + bytes);
    *reinterpret_cast<THeader*>(at) = THeader{t.block, bytes};
    return at + kHeader;
  }
  char* at = static_cast<char*>(::operator new(kHeader + bytes));
  *reinterpret_cast<THeader*>(at) = THeader{nullptr, bytes};
  return at + kHeader;
}

void Release(void* aItem) noexcept {
  if (aItem == nullptr) return;
  char* at = static_cast<char*>(aItem) - kHeader;
  const THeader header = *reinterpret_cast<THeader*>(at);
  if (header.block == nullptr) {
    ::operator delete(at);
    return;
  }
  ASAN_POISON_MEMORY_REGION(at, kHeader + header.bytes);
  DropBlock(header.block, 1);
}

std::size_t BlocksInUse() { return gInUse.load(); }

}  // namespace pnd::item_memory
