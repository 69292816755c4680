#include "foundation/text_file.h"

#include <cstdint>
#include <algorithm>
#include <optional>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

enum class TByteOrder { little, big };

// A byte that one-byte text has around its line ends and blanks: printable ASCII, tab, CR, LF.
bool OneByteText(char aByte) {
  const auto c = static_cast<uint8_t>(aByte);
  return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
}

// Whether the whole of the bytes reads as UTF-16 in that order without its mark: an even count,
// no U+0000 unit and every surrogate paired.
bool WholeFileIsUtf16(std::string_view aBytes, TByteOrder aOrder) {
  if (aBytes.size() % 2 != 0) return false;
  const size_t low = aOrder == TByteOrder::little ? 0 : 1;
  bool highSurrogateOpen = false;
  for (size_t i = 0; i < aBytes.size(); i += 2) {
    const auto lo = static_cast<uint8_t>(aBytes[i + low]);
    const auto hi = static_cast<uint8_t>(aBytes[i + 1 - low]);
    if (lo == 0 && hi == 0) return false;
    const bool high = hi >= 0xD8 && hi <= 0xDB, lowSurrogate = hi >= 0xDC && hi <= 0xDF;
    if (lowSurrogate != highSurrogateOpen) return false;
    highSurrogateOpen = high;
  }
  return !highSurrogateOpen;
}

// The byte order of UTF-16 without its mark, judged by the text's line ends and blanks. In UTF-16
// each LF and space is a whole unit with its NUL on the high side (0A 00 little-endian, 00 0A
// big-endian); in a one-byte text with a stray NUL (a C string's end) they stand paired with the
// letters, digits, marks and blanks of one-byte text. Those bytes are also halves of other
// characters (U+4E0A, U+2026; while U+20AC or U+0420 pair them with a byte that no one-byte text
// around a line end has, and say nothing), so the order is the one in which most of the telling
// ones are whole units. A file without LF or space judges by its CRs (old line ends), and one
// without any of them, too short to say (a word, one character), by its NUL bytes: most on the
// high bytes' parity (a character such as U+3000 puts one on the other). Whichever order wins, the
// whole file must read in it. The price: a script whose every letter has a 0A byte beside an ASCII
// one (Gurmukhi, U+0A00..U+0A7F) outvotes its line ends and needs its mark, as the message says.
std::optional<TByteOrder> UnmarkedUtf16Order(std::string_view aBytes) {
  if (aBytes.size() % 2 != 0) return std::nullopt;
  // ASCII text with a stray NUL, also one too short for its line ends to tell (one line ending in
  // LF and the NUL): every other byte is one-byte text, and more units pair two such bytes than
  // hold a NUL, while UTF-16 of Latin text pairs each of its characters with a NUL.
  size_t textPairs = 0, nulUnits = 0;
  bool allText = true;
  for (size_t i = 0; i < aBytes.size() && allText; i += 2) {
    const char a = aBytes[i], b = aBytes[i + 1];
    allText = (a == '\0' || OneByteText(a)) && (b == '\0' || OneByteText(b));
    ++(a == '\0' || b == '\0' ? nulUnits : textPairs);
  }
  if (allText && textPairs > nulUnits) return std::nullopt;
  struct TVotes {
    size_t little = 0, big = 0, all = 0;
    std::optional<TByteOrder> Order() const {
      if (2 * little > all) return TByteOrder::little;
      if (2 * big > all) return TByteOrder::big;
      return std::nullopt;
    }
  };
  const auto wholeUnits = [&](auto aIsSeparator) {
    TVotes votes;
    for (size_t i = 0; i < aBytes.size(); i += 2) {
      const char a = aBytes[i], b = aBytes[i + 1];
      if (aIsSeparator(a) && b == '\0') ++votes.little, ++votes.all;
      else if (a == '\0' && aIsSeparator(b)) ++votes.big, ++votes.all;
      else votes.all += static_cast<size_t>(aIsSeparator(a) && OneByteText(b)) +
                        static_cast<size_t>(aIsSeparator(b) && OneByteText(a));
    }
    return votes;
  };
  TVotes votes = wholeUnits([](char c) { return c == '\n' || c == ' '; });
  if (votes.all == 0) votes = wholeUnits([](char c) { return c == '\r'; });
  if (votes.all == 0) {
    // Each NUL byte is a vote for the order whose high bytes stand on its parity.
    for (size_t i = 0; i < aBytes.size(); ++i)
      if (aBytes[i] == '\0') ++(i % 2 == 1 ? votes.little : votes.big);
    votes.all = votes.little + votes.big;
  }
  const std::optional<TByteOrder> order = votes.Order();
  if (order && WholeFileIsUtf16(aBytes, *order)) return order;
  return std::nullopt;
}

[[noreturn]] void RefuseNulBytes() { throw EConvertError(kNulBytesRefused); }

}  // namespace

std::string Utf16BytesAsUtf8(std::string_view aBytes, bool aLittleEndian) {
  if (aBytes.size() % 2 != 0) throw EConvertError("The UTF-16 text ends inside a character");
  const size_t low = aLittleEndian ? 0 : 1;
  std::u16string units(aBytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto lo = static_cast<uint8_t>(aBytes[2 * i + low]);
    const auto hi = static_cast<uint8_t>(aBytes[2 * i + 1 - low]);
    units[i] = static_cast<char16_t>(lo | (hi << 8));
  }
  return Utf16ToUtf8(units);
}

std::string UserTextFileAsUtf8(std::string_view aBytes) {
  // A NUL character is no text, with a mark or without: it would reach a label as U+FFFD.
  if (aBytes.substr(0, 3) == "\xEF\xBB\xBF") {
    if (aBytes.find('\0', 3) != std::string_view::npos) RefuseNulBytes();
    return ValidUtf8(aBytes.substr(3));
  }
  if (aBytes.substr(0, 2) == "\xFF\xFE" || aBytes.substr(0, 2) == "\xFE\xFF") {
    std::string text = Utf16BytesAsUtf8(aBytes.substr(2), aBytes[0] == '\xFF');
    if (text.find('\0') != std::string::npos) RefuseNulBytes();
    return text;
  }
  if (aBytes.find('\0') == std::string_view::npos) return UnmarkedTextAsUtf8(aBytes);
  const std::optional<TByteOrder> order = UnmarkedUtf16Order(aBytes);
  if (!order) RefuseNulBytes();
  return Utf16BytesAsUtf8(aBytes, *order == TByteOrder::little);
}

TTextPlace TextPlaceOf(std::string_view aText, size_t aOffset) {
  TTextPlace place;
  const size_t end = std::min(aOffset, aText.size());
  for (size_t i = 0; i < end; ++i) {
    const char c = aText[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= aText.size() || aText[i + 1] != '\n'))) {
      ++place.line;
      place.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
      ++place.column;  // each character once, at its first byte
    }
  }
  return place;
}

std::string MessageAt(const std::string& aMessage, TTextPlace aPlace) {
  return aMessage + " (line " + std::to_string(aPlace.line) + ", column " + std::to_string(aPlace.column) + ")";
}

}  // namespace pnd
