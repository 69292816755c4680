#include "foundation/large_pages.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Its poisoning macros do nothing in a build without AddressSanitizer.
#include <sanitizer/asan_interface.h>

#include "foundation/address_sanitizer.h"

#if defined(PONDARI_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace pnd {

namespace large_pages {

namespace {

size_t Pages(size_t aBytes) { return aBytes == 0 ? 1 : (aBytes + kPageBytes - 1) / kPageBytes; }

#if defined(PONDARI_ADDRESS_SANITIZER)
// The leak checker looks for pointers in the heap, not in memory mapped here: an item in a page
// may hold the only pointer to a heap block. Each page is shown to it on its own, since a span
// given back may be split and its parts unmapped apart.
void ShowToLeakChecker(void* aData, size_t aPages) {
  for (size_t i = 0; i < aPages; ++i) __lsan_register_root_region(static_cast<char*>(aData) + i * kPageBytes, kPageBytes);
}
void HideFromLeakChecker(void* aData, size_t aPages) {
  for (size_t i = 0; i < aPages; ++i) __lsan_unregister_root_region(static_cast<char*>(aData) + i * kPageBytes, kPageBytes);
}
#else
void ShowToLeakChecker(void*, size_t) {}
void HideFromLeakChecker(void*, size_t) {}
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_FREE)
// Mapped with a page's worth to spare and trimmed to the aligned span: cut from the heap, a span's
// neighbours' chunk headers would be written into its first and last large pages, and the system
// would back those with small pages, each a fault of its own.
void* Map(size_t aPages) {
  const size_t bytes = aPages * kPageBytes, span = bytes + kPageBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto from = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t at = (from + kPageBytes - 1) & ~(std::uintptr_t{kPageBytes} - 1);
  if (at > from) munmap(mapped, at - from);
  if (from + span > at + bytes) munmap(reinterpret_cast<void*>(at + bytes), from + span - at - bytes);
  madvise(reinterpret_cast<void*>(at), bytes, MADV_HUGEPAGE);
  ShowToLeakChecker(reinterpret_cast<void*>(at), aPages);
  return reinterpret_cast<void*>(at);
}
void Unmap(void* aData, size_t aPages) noexcept {
  // What is mapped here next must not find the poison of what was here.
  ASAN_UNPOISON_MEMORY_REGION(aData, aPages * kPageBytes);
  HideFromLeakChecker(aData, aPages);
  munmap(aData, aPages * kPageBytes);
}
// The contents are undefined from here on.
void Lend(void* aData, size_t aPages) noexcept { madvise(aData, aPages * kPageBytes, MADV_FREE); }
// Address space only, once the system has taken the pages back.
constexpr size_t kKeptPages = 512;
// Kept as they are, not lent: what a load of a few thousand items takes, which the next such load
// then writes to without even the fault that a lent page takes on its first write. Heap memory
// kept by the heap's own rules would be as much.
constexpr size_t kUnlentPages = 16;
constexpr bool kSplits = true;
#else
void* Map(size_t aPages) { return ::operator new(aPages * kPageBytes, std::align_val_t{kPageBytes}); }
void Unmap(void* aData, size_t) noexcept { ::operator delete(aData, std::align_val_t{kPageBytes}); }
void Lend(void*, size_t) noexcept {}
// Heap memory kept is memory held: a few pages only. A kept span is never split here, since the
// heap frees what it handed out only as a whole.
constexpr size_t kKeptPages = 4;
constexpr size_t kUnlentPages = kKeptPages;
constexpr bool kSplits = false;
#endif

struct TSpan {
  size_t pages;
  void* at;
  bool lent;
};
struct TKept {
  std::mutex lock;
  std::vector<TSpan> spans;
  size_t pages = 0, unlent = 0;
  void Add(const TSpan& aSpan) {
    spans.push_back(aSpan);
    pages += aSpan.pages;
    if (!aSpan.lent) unlent += aSpan.pages;
  }
  TSpan Remove(size_t aIndex) noexcept {
    const TSpan span = spans[aIndex];
    spans[aIndex] = spans.back();
    spans.pop_back();
    pages -= span.pages;
    if (!span.lent) unlent -= span.pages;
    return span;
  }
};
TKept& Kept() {
  static auto* kept = new TKept;  // never freed: threads give spans back at exit
  return *kept;
}

}  // namespace

void* Take(size_t aBytes) {
  const size_t pages = Pages(aBytes);
  TKept& kept = Kept();
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    // The smallest kept span that holds it, an unlent one before a lent one of its size.
    size_t best = kept.spans.size();
    for (size_t i = 0; i < kept.spans.size(); ++i) {
      const TSpan& span = kept.spans[i];
      if (span.pages < pages || (!kSplits && span.pages != pages)) continue;
      if (best == kept.spans.size() || span.pages < kept.spans[best].pages ||
          (span.pages == kept.spans[best].pages && kept.spans[best].lent && !span.lent))
        best = i;
    }
    if (best < kept.spans.size()) {
      const TSpan span = kept.Remove(best);
      if (span.pages > pages) {  // the rest stays kept, as a span of its own
        try {
          kept.Add(TSpan{span.pages - pages, static_cast<char*>(span.at) + pages * kPageBytes, span.lent});
        } catch (...) {
          Unmap(static_cast<char*>(span.at) + pages * kPageBytes, span.pages - pages);
        }
      }
      ASAN_UNPOISON_MEMORY_REGION(span.at, pages * kPageBytes);
      return span.at;
    }
  }
  return Map(pages);
}

void Give(void* aData, size_t aBytes) noexcept {
  if (aData == nullptr) return;
  const size_t pages = Pages(aBytes);
  TKept& kept = Kept();
  ASAN_POISON_MEMORY_REGION(aData, pages * kPageBytes);
  bool lend = false;
  try {
    {
      std::lock_guard<std::mutex> hold(kept.lock);
      if (kept.pages + pages <= kKeptPages) {
        lend = kept.unlent + pages > kUnlentPages;
        if (!lend) {
          kept.Add(TSpan{pages, aData, false});
          return;
        }
      }
    }
    if (lend) {
      // Lent before it is listed: once listed, another thread may take it and fill it.
      Lend(aData, pages);
      std::lock_guard<std::mutex> hold(kept.lock);
      if (kept.pages + pages <= kKeptPages) {
        kept.Add(TSpan{pages, aData, true});
        return;
      }
    }
  } catch (...) {
  }
  Unmap(aData, pages);
}

size_t KeptPages() {
  TKept& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  return kept.pages;
}

}  // namespace large_pages

namespace {

// The 2 MB stretches that lie wholly within aData .. aData + aBytes ask for large pages; blocks
// under 4 MB are left alone.
void AdviseLargePages(void* aData, size_t aBytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = large_pages::kPageBytes;
  if (aBytes < 2 * kLarge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(aData) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(aData) + aBytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)aData;
  (void)aBytes;
#endif
}

}  // namespace

void ReserveLargePages(std::string& aOut, size_t aBytes) {
  if (aBytes <= aOut.capacity()) return;
  aOut.reserve(aBytes);
  AdviseLargePages(aOut.data() + aOut.size(), aOut.capacity() - aOut.size());
}

}  // namespace pnd
