#include "foundation/text_file.h"

#include <cstdint>
#include <optional>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

enum class TByteOrder { little, big };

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

// The byte order of UTF-16 without its mark: the NUL bytes are the high bytes of the units of
// ASCII and Latin-1 characters (Latin text, and the separators, digits and line ends beside other
// scripts), so the parity that holds most of them is the high bytes' (little-endian when that is
// the odd bytes). A character whose low byte is NUL (U+3000, U+0400, U+4E00) puts one on the other
// parity, which the rule allows; as many on both says no order.
std::optional<TByteOrder> UnmarkedUtf16Order(std::string_view aBytes) {
  size_t odd = 0, even = 0;
  for (size_t i = 0; i < aBytes.size(); ++i)
    if (aBytes[i] == '\0') ++(i % 2 == 1 ? odd : even);
  if (odd == even) return std::nullopt;
  const TByteOrder order = odd > even ? TByteOrder::little : TByteOrder::big;
  if (WholeFileIsUtf16(aBytes, order)) return order;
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

}  // namespace pnd
