// Copies and byte ranges of ascending UTF-16 ranges of one UTF-8 text in one pass over it
// (text_encoding.cpp).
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

// The bytes [from, to) of the characters that the 0-based UTF-16 units [aFirst, aLast) hold, for
// a view into the text instead of a copy: a surrogate pair cut by aFirst is left out, one cut by
// aLast kept whole; clamped to the text (an empty range at its end past it). Resumes at aCursor
// and leaves it as Utf16Copy does.
struct TUtf16Bytes {
  size_t from = 0;
  size_t to = 0;
};
TUtf16Bytes Utf16Bytes(std::string_view utf8, size_t aFirst, size_t aLast, TUtf16Cursor& aCursor);

}  // namespace pnd
