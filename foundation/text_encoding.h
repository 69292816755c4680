// Conversions between the engine's UTF-8 strings and the other encodings it meets: UTF-32 for
// per-character work, UTF-16 for character positions exchanged with hosts and stored in files,
// Windows-1252 for the 8-bit barcode symbologies; and ASCII-only case handling for names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pnd {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Whether aChar is the LF of a CR LF pair: the pair is one line end (a text drawn on one line
// gives it one blank's width, not two).
constexpr bool EndsLineEndPair(char32_t aChar, char32_t aBefore) { return aChar == U'\n' && aBefore == U'\r'; }

// ---- UTF-8 / UTF-32 ----------------------------------------------------------------------------

// Decodes the code point that starts at pos and advances pos past it. Returns false (leaving pos
// and cp alone) when pos is at or beyond the end. A malformed byte (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate or a value above U+10FFFF) yields U+FFFD
// and advances one byte, so decoding always makes progress and never reads past the end.
bool NextCodePoint(std::string_view utf8, size_t& pos, char32_t& cp);

// Appends the UTF-8 form of cp. Surrogates and values above U+10FFFF are appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

std::u32string Utf8ToUtf32(std::string_view utf8);

// Whether the bytes are well-formed UTF-8 (no stray continuation byte, truncated or overlong
// sequence, encoded surrogate or value above U+10FFFF): the sequences NextCodePoint reads without
// U+FFFD for a malformed byte. One pass, plain ASCII taken eight bytes at a time.
bool IsValidUtf8(std::string_view bytes);

// The text as valid UTF-8: each malformed byte becomes U+FFFD (as NextCodePoint reads it), every
// well-formed sequence stays as it is. Texts that enter from streams and files pass through it, and
// so does every text a setter or another host call takes, where it enters.
std::string ValidUtf8(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view utf32);

// ---- UTF-16 ------------------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The text of a file as UTF-8: a UTF-8 byte-order mark is skipped, a UTF-16 one (either byte
// order) has the rest converted; without a mark the bytes are taken as UTF-8. A UTF-16 text of
// an odd number of bytes raises EConvertError.
std::string TextFileAsUtf8(std::string_view bytes);

// Number of UTF-16 code units of the text (malformed bytes count as one U+FFFD each, as
// Utf8ToUtf16 produces them).
size_t Utf16Length(std::string_view utf8);

// Byte offset of the 0-based UTF-16 index. An index that falls on the second half of a surrogate
// pair maps to the start of the pair; an index at or past the end gives utf8.size().
size_t Utf16IndexToByteOffset(std::string_view utf8, size_t utf16Index);

// UTF-16 index of the code point that contains the byte offset (an offset inside a multi-byte
// sequence maps to that character's index); an offset at or past the end gives Utf16Length.
size_t ByteOffsetToUtf16Index(std::string_view utf8, size_t byteOffset);

// The substring of count UTF-16 units starting at the 1-based unit index1, clamped to the text
// like a Copy of the UTF-16 form (index1 0 counts as 1; an empty result past the end). Where the
// range cuts a surrogate pair, the cut half becomes U+FFFD, exactly as converting that UTF-16
// substring would; the result is always valid UTF-8 and has count units (when in range).
std::string Utf16Copy(std::string_view utf8, size_t index1, size_t count);

// ---- Windows-1252 ------------------------------------------------------------------------------

// Each character becomes its Windows-1252 byte; a character with no byte becomes '?'.
// The five positions 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; they are
// taken as the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D in both directions, so any
// byte string survives Win1252ToUtf8 followed by Utf8ToWin1252 unchanged. The other C1 controls
// (U+0080..U+009F) have no byte, because their positions hold printable characters.
std::string Utf8ToWin1252(std::string_view utf8);
std::string Win1252ToUtf8(std::string_view bytes);

// The bytes of a text that carries no byte-order mark, as UTF-8: the bytes as they stand when they
// are valid UTF-8, else their Windows-1252 reading. UTF-8 is what scripts and spreadsheets write
// without a mark, and a Windows-1252 text holding any byte above 127 is almost never valid UTF-8,
// so such a text still reads as Windows-1252. Plain ASCII reads the same either way.
std::string UnmarkedTextAsUtf8(std::string_view bytes);

// ---- ASCII-only case handling ------------------------------------------------------------------
// Only 'a'..'z' and 'A'..'Z' are folded; every other byte (including all of UTF-8's non-ASCII
// bytes) compares as it stands.

bool SameTextAscii(std::string_view a, std::string_view b);
// Compares byte by byte after folding ASCII letters to upper case (so '_' sorts after letters);
// returns a negative value, 0 or a positive value. A proper prefix sorts first.
int CompareTextAscii(std::string_view a, std::string_view b);
std::string UpperCaseAscii(std::string_view text);
std::string LowerCaseAscii(std::string_view text);
// True when text begins with prefix, ignoring ASCII case.
bool StartsTextAscii(std::string_view prefix, std::string_view text);

}  // namespace pnd
