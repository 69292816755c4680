/*
 * Parses a whole text into sign, base and 64-bit magnitude in one pass. Syntax and size are judged
 * apart: a well-formed number that is too large still returns true, with the overflow flag set, so
 * callers must look at both.
 */
#include "foundation/integer_text.h"

namespace pnd {

namespace {
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadIntegerText(std::string_view text, TIntegerText& out) {
  // Clears what an earlier call left; after a false return, the sign and base may already be set.
  out = TIntegerText{};
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    out.negative = text[pos] == '-';
    ++pos;
  }
  std::string_view rest = text.substr(pos);
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    out.hex = true;
    rest.remove_prefix(1);
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    out.hex = true;
    rest.remove_prefix(2);
  }
  if (rest.empty()) return false;

  const uint64_t base = out.hex ? 16 : 10;
  uint64_t value = 0;
  for (char c : rest) {
    int d = DigitValue(c, out.hex);
    if (d < 0) return false;
    if (out.overflow) continue;  // keep checking the syntax of the remaining digits
    // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. With
    // 1844674407370955161 read so far, a next digit 5 still fits (the limit is that very value),
    // but 6 lowers the limit by one and overflows.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base) {
      out.overflow = true;
      value = 0;
      continue;
    }
    value = value * base + static_cast<uint64_t>(d);
  }
  out.magnitude = value;
  return true;
}

}  // namespace pnd
