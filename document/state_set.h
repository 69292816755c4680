// The document's state flags. The print thread raises and clears lsPrint while the main thread
// opens and closes update brackets and reads files, so every change is one atomic bit operation on
// a 16-bit word: neither side can lose the other's flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/enums.h"

namespace pnd {

class TPNDStateSet {
 public:
  static_assert(EnumTraits<TPondariState>::count <= 16);

  TPondariStateOptions Get() const { return TPondariStateOptions::FromBits(fBits.load()); }
  bool Contains(TPondariState v) const { return (fBits.load() & Bit(v)) != 0; }
  void Include(TPondariState v) { fBits.fetch_or(Bit(v)); }
  void Exclude(TPondariState v) { fBits.fetch_and(static_cast<uint16_t>(~Bit(v))); }
  TPNDStateSet& operator+=(TPondariStateOptions o) {
    fBits.fetch_or(static_cast<uint16_t>(o.Bits()));
    return *this;
  }
  TPNDStateSet& operator-=(TPondariStateOptions o) {
    fBits.fetch_and(static_cast<uint16_t>(~o.Bits()));
    return *this;
  }

 private:
  static uint16_t Bit(TPondariState v) { return static_cast<uint16_t>(1u << Ord(v)); }
  std::atomic<uint16_t> fBits{0};
};

}  // namespace pnd
