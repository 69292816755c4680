#include "foundation/text_encoding.h"
#include "foundation/utf16_cursor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "foundation/text_file.h"

namespace pnd {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }
bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

size_t Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Characters of the bytes 0x80..0x9F; the five undefined positions hold their C1 control.
constexpr std::array<char16_t, 32> kWin1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

int Win1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kWin1252High.size(); ++i)
    if (kWin1252High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }
unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

bool NextCodePoint(std::string_view utf8, size_t& pos, char32_t& cp) {
  if (pos >= utf8.size()) return false;
  const auto b0 = static_cast<unsigned char>(utf8[pos]);
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  size_t len;
  char32_t value;
  char32_t minimum;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    cp = kReplacementChar;
    ++pos;
    return true;
  }
  if (utf8.size() - pos < len) {
    cp = kReplacementChar;
    ++pos;
    return true;
  }
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(utf8[pos + i]);
    if (!IsContinuation(b)) {
      cp = kReplacementChar;
      ++pos;
      return true;
    }
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || IsSurrogate(value)) {
    cp = kReplacementChar;
    ++pos;
    return true;
  }
  cp = value;
  pos += len;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// How many bytes at the start are plain ASCII, eight at a time while no byte has its high bit set.
size_t AsciiPrefix(std::string_view text) {
  size_t pos = 0;
  for (uint64_t word; pos + 8 <= text.size(); pos += 8) {
    std::memcpy(&word, text.data() + pos, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  char32_t cp = 0;
  for (;;) {
    pos += AsciiPrefix(bytes.substr(pos));
    if (pos == bytes.size()) return true;
    // A byte above 127 starts a sequence of two to four bytes; a malformed one is read as one byte.
    const size_t start = pos;
    NextCodePoint(bytes, pos, cp);
    if (pos - start == 1) return false;
  }
}

std::string ValidUtf8(std::string_view utf8) {
  // Most texts are valid already and stay as they are, copied as one block; only from the first
  // byte beyond ASCII of the others on is each character decoded and encoded again.
  if (IsValidUtf8(utf8)) return std::string(utf8);
  size_t pos = AsciiPrefix(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, pos));
  char32_t cp = 0;
  while (NextCodePoint(utf8, pos, cp)) AppendUtf8(out, cp);
  return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) out.push_back(cp);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view utf32) {
  std::string out;
  out.reserve(utf32.size());
  for (char32_t cp : utf32) AppendUtf8(out, cp);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) AppendUtf16(out, cp);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::string TextFileAsUtf8(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  const bool little = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little && bytes.substr(0, 2) != "\xFE\xFF") return std::string(bytes);
  return Utf16BytesAsUtf8(bytes.substr(2), little);
}

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) units += Utf16Units(cp);
  return units;
}

size_t Utf16IndexToByteOffset(std::string_view utf8, size_t utf16Index) {
  size_t units = 0;
  size_t pos = 0;
  char32_t cp;
  while (pos < utf8.size()) {
    const size_t start = pos;
    NextCodePoint(utf8, pos, cp);
    units += Utf16Units(cp);
    if (units > utf16Index) return start;
  }
  return utf8.size();
}

size_t ByteOffsetToUtf16Index(std::string_view utf8, size_t byteOffset) {
  size_t units = 0;
  size_t pos = 0;
  char32_t cp;
  while (pos < utf8.size()) {
    NextCodePoint(utf8, pos, cp);
    if (pos > byteOffset) return units;
    units += Utf16Units(cp);
  }
  return units;
}

std::string Utf16Copy(std::string_view utf8, size_t index1, size_t count) {
  TUtf16Cursor start;
  return Utf16Copy(utf8, index1, count, start);
}

namespace {

// Moves aCursor to the start of the character that holds the 0-based UTF-16 unit aUnit (to the end
// of the text when it has fewer units), from where it stands when that is at or before the unit,
// else from the text's start. Returns the byte after that character (the text's size at the end).
size_t Utf16Seek(std::string_view utf8, size_t aUnit, TUtf16Cursor& aCursor) {
  if (aCursor.unit > aUnit || aCursor.byte > utf8.size()) aCursor = TUtf16Cursor{};
  size_t pos = aCursor.byte;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) {
    const size_t unit = aCursor.unit + Utf16Units(cp);
    if (unit > aUnit) return pos;
    aCursor = TUtf16Cursor{unit, pos};
  }
  return utf8.size();
}

}  // namespace

std::string Utf16Copy(std::string_view utf8, size_t index1, size_t count, TUtf16Cursor& aCursor) {
  const size_t first = index1 == 0 ? 0 : index1 - 1;  // 0-based unit range [first, last)
  std::string out;
  if (count == 0) return out;
  const size_t last = count > SIZE_MAX - first ? SIZE_MAX : first + count;
  Utf16Seek(utf8, first, aCursor);
  size_t unit = aCursor.unit;
  size_t pos = aCursor.byte;
  char32_t cp;
  while (unit < last && NextCodePoint(utf8, pos, cp)) {
    const size_t begin = unit;
    unit += Utf16Units(cp);
    if (begin >= first && unit <= last)
      AppendUtf8(out, cp);
    else
      AppendUtf8(out, kReplacementChar);  // the range keeps only one half of a surrogate pair
  }
  return out;
}

TUtf16Bytes Utf16Bytes(std::string_view utf8, size_t aFirst, size_t aLast, TUtf16Cursor& aCursor) {
  const size_t after = Utf16Seek(utf8, aFirst, aCursor);
  // A pair whose second half starts the range belongs to the range before it.
  const size_t from = aCursor.unit < aFirst ? after : aCursor.byte;
  if (aLast <= aFirst) return {from, from};
  TUtf16Cursor end = aCursor;
  const size_t endAfter = Utf16Seek(utf8, aLast, end);
  const size_t to = end.unit < aLast ? endAfter : end.byte;
  return {from, std::max(from, to)};
}

std::string Utf8ToWin1252(std::string_view utf8) {
  // ASCII is the same in both: a plain code is copied as one block.
  size_t pos = AsciiPrefix(utf8);
  if (pos == utf8.size()) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, pos));
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) {
    const int b = Win1252Byte(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

namespace {

// The UTF-8 form of each Windows-1252 byte, padded to four bytes, and its length.
struct TWin1252Utf8 {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
};

const TWin1252Utf8& Win1252Utf8Table() {
  static const TWin1252Utf8 table = [] {
    TWin1252Utf8 t;
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(utf8, (b >= 0x80 && b <= 0x9F) ? kWin1252High[b - 0x80] : static_cast<char32_t>(b));
      std::copy(utf8.begin(), utf8.end(), t.bytes[b].begin());
      t.length[b] = static_cast<uint8_t>(utf8.size());
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
  // By a table, without a branch per byte: the size is counted first, then each byte's form is
  // written whole (four bytes, the cursor moved by its length), so that a file of megabytes of
  // any bytes converts in a few passes over memory.
  const TWin1252Utf8& table = Win1252Utf8Table();
  size_t size = 0;
  for (char c : bytes) size += table.length[static_cast<unsigned char>(c)];
  std::string out(size + 3, '\0');  // room for the padding of the last form
  char* o = out.data();
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(o, table.bytes[b].data(), 4);
    o += table.length[b];
  }
  out.resize(size);
  return out;
}

std::string UnmarkedTextAsUtf8(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Win1252ToUtf8(bytes);
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

int CompareTextAscii(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int ca = UpperAscii(static_cast<unsigned char>(a[i]));
    const int cb = UpperAscii(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
  return out;
}

bool StartsTextAscii(std::string_view prefix, std::string_view text) {
  return prefix.size() <= text.size() && SameTextAscii(prefix, text.substr(0, prefix.size()));
}

}  // namespace pnd
