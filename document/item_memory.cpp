#include "document/item_memory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Its poisoning macros do nothing in a build without AddressSanitizer.
#include <sanitizer/asan_interface.h>

#include "foundation/address_sanitizer.h"

namespace pnd::item_memory {

namespace {

// One large page: the block takes one fault where the heap's pages take one each.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
// Before each item: its block (none for an item from the heap) and its size.
constexpr std::size_t kHeader = 16;
#if defined(PONDARI_ADDRESS_SANITIZER)
constexpr std::size_t kGap = 16;  // left poisoned after each item, so that an overrun is caught
#else
constexpr std::size_t kGap = 0;
#endif
// Larger items come from the heap: a block holds at least this many of the largest.
constexpr std::size_t kLargest = kBlockBytes / 64;
// Empty blocks kept for the next load, which then writes to memory that is mapped already.
constexpr std::size_t kKeptBlocks = 4;

struct alignas(16) TBlock {
  // The items in the block, plus one while it is a thread's current block.
  std::atomic<std::size_t> users{1};
};
constexpr std::size_t kBlockHead = (sizeof(TBlock) + 15) / 16 * 16;

struct THeader {
  TBlock* block;
  std::size_t bytes;
};
static_assert(sizeof(THeader) <= kHeader);

std::atomic<std::size_t> gInUse{0};
std::mutex gKeptLock;
std::vector<TBlock*>& Kept() {
  static auto* kept = new std::vector<TBlock*>;  // never freed: threads give blocks back at exit
  return *kept;
}

TBlock* NewBlock() {
  {
    std::lock_guard<std::mutex> lock(gKeptLock);
    if (!Kept().empty()) {
      TBlock* block = Kept().back();
      Kept().pop_back();
      block->users.store(1, std::memory_order_relaxed);
      ++gInUse;
      return block;
    }
  }
  void* memory = ::operator new(kBlockBytes, std::align_val_t{kBlockBytes});
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(PONDARI_ADDRESS_SANITIZER)
  madvise(memory, kBlockBytes, MADV_HUGEPAGE);
#endif
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(memory) + kBlockHead, kBlockBytes - kBlockHead);
  ++gInUse;
  return new (memory) TBlock;
}

void DropBlock(TBlock* aBlock) noexcept {
  if (aBlock->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  --gInUse;
  {
    std::lock_guard<std::mutex> lock(gKeptLock);
    if (Kept().size() < kKeptBlocks) {
      try {
        Kept().push_back(aBlock);
        return;
      } catch (...) {
      }
    }
  }
  aBlock->~TBlock();
  ::operator delete(static_cast<void*>(aBlock), std::align_val_t{kBlockBytes});
}

// The thread's current block and how far it is filled.
struct TThreadBlocks {
  int depth = 0;
  TBlock* block = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  ~TThreadBlocks() {
    if (block != nullptr) DropBlock(block);
  }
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
      if (t.block != nullptr) DropBlock(t.block);
      t.block = fresh;
      t.next = reinterpret_cast<char*>(fresh) + kBlockHead;
      t.end = reinterpret_cast<char*>(fresh) + kBlockBytes;
    }
    char* at = t.next;
    t.next += step;
    t.block->users.fetch_add(1, std::memory_order_relaxed);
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
  DropBlock(header.block);
}

std::size_t BlocksInUse() { return gInUse.load(); }

std::size_t BlocksKept() {
  std::lock_guard<std::mutex> lock(gKeptLock);
  return Kept().size();
}

}  // namespace pnd::item_memory
