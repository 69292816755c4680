// Range-checked ordinals and bit sets over the engine's enumerations.
//
// Every enumeration is an `enum class` with a one-byte underlying type whose ordinals start at 0 in
// the stored order. Its number of values is declared once with PND_ENUM_COUNT so that ordinals read
// from files can be checked before they become enumeration values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "foundation/exceptions.h"

namespace pnd {

template <typename E>
struct EnumTraits;  // specialised by PND_ENUM_COUNT

#define PND_ENUM_COUNT(E, N)                   \
  template <>                                  \
  struct EnumTraits<E> {                       \
    static constexpr int count = (N);          \
    static constexpr const char* name = #E;    \
  }

template <typename E>
constexpr int EnumCount() {
  return EnumTraits<E>::count;
}

template <typename E>
constexpr int Ord(E v) {
  return static_cast<int>(static_cast<std::underlying_type_t<E>>(v));
}

template <typename E>
constexpr bool IsValidOrdinal(int64_t ordinal) {
  return ordinal >= 0 && ordinal < EnumTraits<E>::count;
}

// Converts an ordinal read from a stream or JSON; an ordinal outside the enumeration raises a
// range error naming the enumeration, so that malformed files never yield invalid values.
template <typename E>
E EnumFromOrdinal(int64_t ordinal) {
  if (!IsValidOrdinal<E>(ordinal))
    throw ERangeError(std::string("Invalid value ") + std::to_string(ordinal) + " for " +
                      EnumTraits<E>::name);
  return static_cast<E>(ordinal);
}

// A set of enumeration values: bit k stands for the value with ordinal k.
template <typename E>
class TSet {
  static_assert(std::is_enum_v<E>);

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) bits_ |= Bit(v);
  }
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.bits_ = bits & AllBits();
    return s;
  }
  static constexpr uint64_t AllBits() {
    return EnumTraits<E>::count >= 64 ? ~uint64_t{0} : ((uint64_t{1} << EnumTraits<E>::count) - 1);
  }

  constexpr uint64_t Bits() const { return bits_; }
  constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E v) { bits_ |= Bit(v); }
  constexpr void Exclude(E v) { bits_ &= ~Bit(v); }

  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr TSet& operator+=(TSet o) { bits_ |= o.bits_; return *this; }
  constexpr TSet& operator-=(TSet o) { bits_ &= ~o.bits_; return *this; }
  constexpr TSet& operator*=(TSet o) { bits_ &= o.bits_; return *this; }
  constexpr bool operator==(const TSet&) const = default;
  // Subset test, as "a <= b" of the set algebra.
  constexpr bool operator<=(TSet o) const { return (bits_ & ~o.bits_) == 0; }

 private:
  static constexpr uint64_t Bit(E v) { return uint64_t{1} << Ord(v); }
  uint64_t bits_ = 0;
};

}  // namespace pnd
