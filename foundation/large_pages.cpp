#include "foundation/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pnd {

void AdviseLargePages(void* aData, size_t aBytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  if (aBytes < 2 * kLarge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(aData) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(aData) + aBytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)aData;
  (void)aBytes;
#endif
}

}  // namespace pnd
