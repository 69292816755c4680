// A UTF-8 text as the bytes of a UTF-16 file, in either byte order, with or without its mark, for
// tests of the readers of text files.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text_encoding.h"

namespace pnd::test {

inline std::string Utf16FileBytes(std::string_view aUtf8, bool aLittleEndian, bool aMark) {
  std::string bytes;
  if (aMark) bytes = aLittleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : Utf8ToUtf16(aUtf8)) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += aLittleEndian ? low : high;
    bytes += aLittleEndian ? high : low;
  }
  return bytes;
}

}  // namespace pnd::test
