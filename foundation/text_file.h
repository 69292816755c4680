// The one reading of the text files a user brings (CSV data, JSON data text, diagram texts, GML
// and GPX files): which bytes mean which characters.
#pragma once

#include <string>
#include <string_view>

namespace pnd {

// The bytes of such a file as valid UTF-8:
// - EF BB BF first: UTF-8 after the mark, each malformed sequence U+FFFD;
// - FF FE or FE FF first: UTF-16, little- or big-endian, after the mark;
// - no mark and no NUL byte: UTF-8 when the bytes are valid UTF-8, else Windows-1252
//   (UnmarkedTextAsUtf8), so every such file reads as it always has;
// - no mark but NUL bytes: UTF-16 without its mark when the NUL bytes of the first line fall on
//   every other byte, the high bytes of its units (Latin text in UTF-16; at least half of the
//   line's units so, none of its low bytes NUL), little-endian when those are the odd bytes,
//   big-endian when the even; other NUL bytes make the file no text, EConvertError ("... is not a
//   text file"), never a one-byte code page full of controls.
// UTF-16 of an odd number of bytes raises EConvertError; unpaired surrogates become U+FFFD.
std::string UserTextFileAsUtf8(std::string_view aBytes);

// UTF-16 bytes without a mark, little- or big-endian, as UTF-8; unpaired surrogates become
// U+FFFD, an odd number of bytes raises EConvertError.
std::string Utf16BytesAsUtf8(std::string_view aBytes, bool aLittleEndian);

}  // namespace pnd
