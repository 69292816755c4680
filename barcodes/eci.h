// Which 2D symbols announce the character set of the items' codes with an ECI: Windows-1252 where
// readers would take the bytes otherwise, UTF-8 always.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace pnd {

// The character-set ECI of Windows-1252, the code page of the items' 8-bit codes.
inline constexpr int kEciWindows1252 = 23;
// The character-set ECI of UTF-8, which a code holding a character Windows-1252 lacks is encoded in.
inline constexpr int kEciUtf8 = 26;

// What the bytes of a code are: Windows-1252 (what the 8-bit codes have always held), or UTF-8
// for a value with a character Windows-1252 cannot hold.
enum class TCodeCharset : uint8_t { win1252, utf8 };

// What a symbology's readers take bytes above 127 for when the symbol names no character set:
// PDF417's default is code page 437, Data Matrix's ISO 8859-1.
enum class TSymbolDefaultCharset { cp437, latin1 };

// Whether Windows-1252 bytes read otherwise in the symbology's default character set, so that the
// symbol must start with ECI 23 for readers to give back the characters typed. Code page 437
// differs from Windows-1252 in every byte above 127; ISO 8859-1 only in 0x80..0x9F (the euro
// sign, typographic quotes, dashes, the ellipsis), so a Data Matrix of other bytes keeps the
// codewords it has always had.
inline bool NeedsWindows1252Eci(std::span<const uint8_t> aBytes, TSymbolDefaultCharset aDefault) {
  if (aDefault == TSymbolDefaultCharset::cp437)
    return std::any_of(aBytes.begin(), aBytes.end(), [](uint8_t b) { return b > 127; });
  return std::any_of(aBytes.begin(), aBytes.end(), [](uint8_t b) { return b >= 0x80 && b <= 0x9F; });
}

}  // namespace pnd
