// The points of an item. Most kinds have two points and few more than four, so up to four are
// held inside the item itself: building an item (a load builds millions) then takes no heap block
// of its own for them. Longer chains spill to the heap and grow as a vector does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>

#include "foundation/points.h"

namespace pnd {

// A vector-like chain whose data_ points either at its own inline_ array or at a heap block it
// owns; Inline() tells which, and so whether there is anything to free. Reading goes through data_
// in both cases. Growth past cap_ moves the points to a new block, which invalidates iterators,
// references and spans. Once on the heap, a chain stays there when points are erased or cleared,
// until it is released or takes over another chain. Indexing, front() and back() check no bounds.
class TItemPoints {
 public:
  using value_type = TQZLPto;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = TQZLPto&;
  using const_reference = const TQZLPto&;
  using iterator = TQZLPto*;
  using const_iterator = const TQZLPto*;
  static constexpr size_t kInline = 4;

  TItemPoints() noexcept = default;
  TItemPoints(std::initializer_list<TQZLPto> aPoints) { assign(aPoints.begin(), aPoints.end()); }
  TItemPoints(const TItemPoints& aOther) { assign(aOther.begin(), aOther.end()); }
  // The member initialisers have already set up an empty inline chain, which is the state TakeFrom
  // needs.
  TItemPoints(TItemPoints&& aOther) noexcept { TakeFrom(aOther); }
  TItemPoints& operator=(const TItemPoints& aOther) {
    if (this != &aOther) assign(aOther.begin(), aOther.end());
    return *this;
  }
  TItemPoints& operator=(TItemPoints&& aOther) noexcept {
    if (this != &aOther) {
      // The old block must go first, because TakeFrom overwrites data_ without freeing it.
      Release();
      TakeFrom(aOther);
    }
    return *this;
  }
  ~TItemPoints() { Release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TQZLPto* data() { return data_; }
  const TQZLPto* data() const { return data_; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  TQZLPto& operator[](size_t i) { return data_[i]; }
  const TQZLPto& operator[](size_t i) const { return data_[i]; }
  TQZLPto& front() { return data_[0]; }
  const TQZLPto& front() const { return data_[0]; }
  TQZLPto& back() { return data_[size_ - 1]; }
  const TQZLPto& back() const { return data_[size_ - 1]; }

  operator std::span<const TQZLPto>() const { return {data_, size_}; }
  operator std::span<TQZLPto>() { return {data_, size_}; }
  TQZLPtoA ToVector() const { return TQZLPtoA(begin(), end()); }

  void reserve(size_t aCount) {
    // Grows to exactly aCount; only push_back and insert add spare room.
    if (aCount > cap_) Grow(aCount);
  }
  // New points are (0, 0), as a vector's value-initialised ones are.
  void resize(size_t aCount) { resize(aCount, TQZLPto{}); }
  void resize(size_t aCount, const TQZLPto& aValue) {
    reserve(aCount);
    for (size_t i = size_; i < aCount; ++i) data_[i] = aValue;
    size_ = static_cast<uint32_t>(aCount);
  }
  // Keeps the capacity, so refilling needs no new block up to the old size.
  void clear() { size_ = 0; }
  void push_back(const TQZLPto& aValue) {
    if (size_ == cap_) {
      const TQZLPto copy = aValue;  // aValue may be one of the points
      Grow(NextCapacity(size_ + 1));
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = aValue;
  }
  void assign(size_t aCount, const TQZLPto& aValue) {
    // aValue may refer to one of this chain's points, which the refill would overwrite or free.
    const TQZLPto copy = aValue;
    // With the size at zero, Grow copies no old points and resize writes every slot from the
    // first.
    size_ = 0;
    resize(aCount, copy);
  }
  template <typename It>
  void assign(It aFirst, It aLast) {
    // The range is walked once here and again while copying, so iterators that can be read only
    // once do not work.
    const auto count = static_cast<size_t>(std::distance(aFirst, aLast));
    if (count > cap_) {
      // Filled aside and then moved in: if Grow throws, this chain keeps its points.
      TItemPoints fresh;
      fresh.Grow(count);
      for (size_t i = 0; aFirst != aLast; ++aFirst, ++i) fresh.data_[i] = *aFirst;
      fresh.size_ = static_cast<uint32_t>(count);
      *this = std::move(fresh);
      return;
    }
    // Copying front to back is safe when the source is this chain's own points.
    for (size_t i = 0; aFirst != aLast; ++aFirst, ++i) data_[i] = *aFirst;
    size_ = static_cast<uint32_t>(count);
  }
  iterator insert(const_iterator aPos, const TQZLPto& aValue) {
    // Kept as an index, since Grow may replace the block that aPos points into.
    const auto at = static_cast<size_t>(aPos - data_);
    const TQZLPto copy = aValue;
    if (size_ == cap_) Grow(NextCapacity(size_ + 1));
    // Runs from the back so that no point is overwritten before it has moved: inserting at 1 in A
    // B C moves C, then B, and leaves slot 1 free.
    for (size_t i = size_; i > at; --i) data_[i] = data_[i - 1];
    data_[at] = copy;
    ++size_;
    return data_ + at;
  }
  iterator erase(const_iterator aPos) { return erase(aPos, aPos + 1); }
  iterator erase(const_iterator aFirst, const_iterator aLast) {
    const auto at = static_cast<size_t>(aFirst - data_);
    const auto count = static_cast<size_t>(aLast - aFirst);
    // Erasing positions 1 and 2 of A B C D copies D to slot 1 and leaves a size of 2; an empty
    // range changes nothing.
    for (size_t i = at; i + count < size_; ++i) data_[i] = data_[i + count];
    size_ -= static_cast<uint32_t>(count);
    return data_ + at;
  }

  friend bool operator==(const TItemPoints& a, const TItemPoints& b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i)
      if (!(a.data_[i] == b.data_[i])) return false;
    return true;
  }
  friend bool operator==(const TItemPoints& a, const TQZLPtoA& b) {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  bool Inline() const { return data_ == inline_; }
  // The fifth point moves an inline chain to 8 slots, the ninth to 13 (9 + 4); growing by half
  // keeps repeated appends cheap.
  static size_t NextCapacity(size_t aNeeded) { return aNeeded < 8 ? 8 : aNeeded + aNeeded / 2; }
  void Grow(size_t aCapacity);
  void Release() {
    if (!Inline()) Free(data_);
    data_ = inline_;
    size_ = 0;
    cap_ = kInline;
  }
  // Expects this chain to hold no heap block. Inline points must be copied, as they live inside
  // aOther; a heap block just changes owner.
  void TakeFrom(TItemPoints& aOther) noexcept {
    if (aOther.Inline()) {
      for (size_t i = 0; i < aOther.size_; ++i) inline_[i] = aOther.inline_[i];
      data_ = inline_;
      cap_ = kInline;
    } else {
      data_ = aOther.data_;
      cap_ = aOther.cap_;
    }
    size_ = aOther.size_;
    // Leaves aOther empty and inline, so its destructor does not free the block handed over.
    aOther.data_ = aOther.inline_;
    aOther.size_ = 0;
    aOther.cap_ = kInline;
  }
  static void Free(TQZLPto* aPoints);

  // May point into this very object, so copying the object's raw bytes would leave the copy
  // pointing at the original's array.
  TQZLPto* data_ = inline_;
  uint32_t size_ = 0;
  uint32_t cap_ = kInline;
  TQZLPto inline_[kInline];
};

}  // namespace pnd
