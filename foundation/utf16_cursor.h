// Copies of ascending UTF-16 ranges of one UTF-8 text in one pass over it (text_encoding.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pnd {

// Where a walk through a UTF-8 text by UTF-16 units stands: a character boundary, as a unit index
// and its byte offset. Copies of ascending ranges (the stored lines of a wrapped text) resume from
// it instead of decoding the text from its start each time, so all the lines of a long text take
// time in proportion to its length, not its length times its lines.
struct TUtf16Cursor {
  size_t unit = 0;
  size_t byte = 0;
};

// Utf16Copy, resuming at aCursor when the range starts at or after it (from the start otherwise);
// aCursor is left at the range's first character for the next call on the same text.
std::string Utf16Copy(std::string_view utf8, size_t index1, size_t count, TUtf16Cursor& aCursor);

}  // namespace pnd
