// The integer texts that the value conversions accept, read in one place so that the colour
// parser and the unsigned conversion agree on what a number is.
#pragma once

#include <cstdint>
#include <string_view>

namespace pnd {

struct TIntegerText {
  bool negative = false;
  bool hex = false;
  // The digits are valid but their value does not fit in 64 unsigned bits; magnitude is then 0.
  bool overflow = false;
  uint64_t magnitude = 0;
};

// An optional "+" or "-", then decimal digits, or hexadecimal digits of either case after "$",
// "x", "X", "0x" or "0X". Blanks and any other character make the text no number (false), as do
// a lone sign or a prefix without digits. Bare hexadecimal ("80FF0000") is no number either.
bool ReadIntegerText(std::string_view text, TIntegerText& out);

}  // namespace pnd
