// Asking the system for large pages for a block of new memory, and keeping such pages between
// loads.
#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace pnd {

// Whole large pages (2 MB each, aligned), for the blocks and big lists a load fills. Each span is
// mapped on its own, so that it takes one fault per large page where the system has them. A span
// given back is kept for the next taker (on Linux, up to 1 GB in all), beyond the first 32 MB with
// its pages lent back to the system: the system takes those when it needs the memory, and until
// then the next load writes to memory that needs neither a fault nor clearing. Where the heap
// would serve a big list instead, its speed would depend on what the process freed before: the
// heap maps a large buffer afresh each time, small page by small page, until a large one has been
// freed, and trims its top when the document goes. Any thread may give back what any thread took.
namespace large_pages {
inline constexpr size_t kPageBytes = size_t{2} << 20;
// aBytes rounded up to whole pages; raises std::bad_alloc when the system has no room.
void* Take(size_t aBytes);
// aData as Take returned it, with the same aBytes.
void Give(void* aData, size_t aBytes) noexcept;
// The pages kept for the next taker.
size_t KeptPages();
}  // namespace large_pages

// Puts a list of at least kFrom bytes in whole large pages (large_pages::Take); shorter lists
// come from the heap as with std::allocator.
template <typename T>
class TLargeListAllocator {
 public:
  using value_type = T;
  static constexpr size_t kFrom = size_t{128} << 10;
  TLargeListAllocator() noexcept = default;
  template <typename U>
  TLargeListAllocator(const TLargeListAllocator<U>&) noexcept {}
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  T* allocate(size_t aCount) {
    const size_t bytes = aCount * sizeof(T);
    if (bytes >= kFrom) return static_cast<T*>(large_pages::Take(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* aData, size_t aCount) noexcept {
    const size_t bytes = aCount * sizeof(T);
    if (bytes >= kFrom) large_pages::Give(aData, bytes);
    else ::operator delete(aData);
  }
  template <typename U>
  bool operator==(const TLargeListAllocator<U>&) const noexcept {
    return true;
  }
};

// Makes room for aBytes in aOut (nothing if it has that much already). A text written once from
// end to end is new memory each time, and filling it took a page fault per 4 KB: the 2 MB
// stretches of room of 4 MB or more beyond what it holds ask for large pages (mere advice:
// refused or unsupported, nothing changes).
void ReserveLargePages(std::string& aOut, size_t aBytes);

// The room an output of many items will take, estimated once from its first items, so that a long
// output is made room for once instead of copied on every doubling, and its new memory can ask for
// large pages. Told the output's size after each item, it answers the room to make once, after the
// sample, and 0 otherwise. The first item (with whatever precedes it) is left out of the average,
// and a sixteenth is added for longer items further on; a shortfall only grows the output again.
class TOutputRoom {
 public:
  explicit TOutputRoom(size_t aCount) : count_(aCount) {}
  size_t AfterItem(size_t aWritten, size_t aSize) {
    if (aWritten == 1) start_ = aSize;
    if (aWritten != kSample + 1 || count_ <= 2 * kSample) return 0;
    return aSize + (aSize - start_) / kSample * (count_ - kSample - 1) * 17 / 16 + 16;
  }

 private:
  static constexpr size_t kSample = 64;
  size_t count_;
  size_t start_ = 0;
};

}  // namespace pnd
