// The one reading of the text files a user brings (CSV data, JSON data text, diagram texts, GML
// and GPX files): which bytes mean which characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pnd {

// Why a file with NUL bytes is not read (callers put the file's name before it).
inline constexpr const char* kNulBytesRefused =
    "The file holds NUL bytes and is not read as text: if it is UTF-16, save it with a byte-order mark or as UTF-8";

// The bytes of such a file as valid UTF-8:
// - EF BB BF first: UTF-8 after the mark, each malformed sequence U+FFFD;
// - FF FE or FE FF first: UTF-16, little- or big-endian, after the mark;
// - no mark and no NUL byte: UTF-8 when the bytes are valid UTF-8, else Windows-1252
//   (UnmarkedTextAsUtf8), so every such file reads as it always has;
// - no mark but NUL bytes: UTF-16 without its mark when the text says so and the whole file
//   reads so. The order is the one in which most of the line ends and blanks (LF and space bytes,
//   leaving out those paired with a byte no one-byte text has beside them, halves of characters
//   such as U+20AC) are whole units with their NUL on the high side; a file without LF or space
//   goes by its CRs, and one without either (a word, one character) by the parity holding most
//   NUL bytes (the high bytes': little-endian when those are the odd bytes). The whole file must
//   then have an even number of bytes, no U+0000 unit and every surrogate paired. A one-byte text
//   with a stray NUL (a C string's end) has its line ends and blanks between letters: refused.
// Other NUL bytes, and a NUL character after a mark, raise EConvertError with kNulBytesRefused,
// which says how to save such a file; never a one-byte code page full of controls. Marked UTF-16
// of an odd number of bytes raises EConvertError; its unpaired surrogates become U+FFFD.
std::string UserTextFileAsUtf8(std::string_view aBytes);

// UTF-16 bytes without a mark, little- or big-endian, as UTF-8; unpaired surrogates become
// U+FFFD, an odd number of bytes raises EConvertError.
std::string Utf16BytesAsUtf8(std::string_view aBytes, bool aLittleEndian);

// Where reading a text stopped, for a message: line and column, both from 1, the column counted
// in characters.
struct TTextPlace {
  size_t line = 1, column = 1;
};
// The place of the byte at aOffset of a UTF-8 text (its end when past it); CR LF, LF and CR end
// lines.
TTextPlace TextPlaceOf(std::string_view aText, size_t aOffset);
// aMessage followed by " (line L, column C)".
std::string MessageAt(const std::string& aMessage, TTextPlace aPlace);

}  // namespace pnd
