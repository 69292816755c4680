#include "foundation/text_file.h"

#include <cstdint>
#include <optional>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

enum class TByteOrder { little, big };

// Whether the first line of the bytes read as UTF-16 in that order (its units up to and including
// the first CR or LF, else all of them) has NUL bytes on every other byte: no NUL on a low byte,
// and a NUL high byte in at least half of its units (all of them in Latin text, and letters of
// other scripts beside them). A stray NUL in other bytes gives neither.
bool FirstLineIsUtf16(std::string_view aBytes, TByteOrder aOrder) {
  const size_t low = aOrder == TByteOrder::little ? 0 : 1;
  size_t units = 0, highNuls = 0;
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    const auto lo = static_cast<uint8_t>(aBytes[i + low]);
    const auto hi = static_cast<uint8_t>(aBytes[i + 1 - low]);
    if (lo == 0) return false;
    ++units;
    if (hi == 0) {
      ++highNuls;
      if (lo == '\r' || lo == '\n') break;
    }
  }
  return units > 0 && 2 * highNuls >= units;
}

std::optional<TByteOrder> UnmarkedUtf16Order(std::string_view aBytes) {
  for (const TByteOrder order : {TByteOrder::little, TByteOrder::big})
    if (FirstLineIsUtf16(aBytes, order)) return order;
  return std::nullopt;
}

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
  if (aBytes.substr(0, 3) == "\xEF\xBB\xBF") return ValidUtf8(aBytes.substr(3));
  if (aBytes.substr(0, 2) == "\xFF\xFE") return Utf16BytesAsUtf8(aBytes.substr(2), true);
  if (aBytes.substr(0, 2) == "\xFE\xFF") return Utf16BytesAsUtf8(aBytes.substr(2), false);
  if (aBytes.find('\0') == std::string_view::npos) return UnmarkedTextAsUtf8(aBytes);
  const std::optional<TByteOrder> order = UnmarkedUtf16Order(aBytes);
  if (!order) throw EConvertError("The file holds NUL bytes and is not a text file");
  return Utf16BytesAsUtf8(aBytes, *order == TByteOrder::little);
}

}  // namespace pnd
