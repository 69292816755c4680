/*
 * Reads colours from text and JSON into 32-bit ARGB values and writes them back as JSON.
 * TryParseColor trims the text and sends it either to the hash parser or to the name parser
 * followed by the number parser; these helpers set their output only on success. Names are found
 * by bisection in a keyword table whose order is checked at compile time. JsonColor and
 * AlphaColorToJson are the JSON counterparts and share no state with the text side.
 */
#include "foundation/colors.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/integer_text.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

struct TColourKeyword {
  std::string_view name;  // lower case
  uint32_t rgb;           // 0xRRGGBB
};

// Holds no alpha; LookupName adds the opaque top byte.
constexpr TColourKeyword kKeywords[] = {
#include "foundation/colour_keywords.inc"
};

// The comparison is strict, so a duplicate name fails the build just as a misplaced one does.
constexpr bool KeywordsSorted() {
  for (size_t i = 1; i < std::size(kKeywords); ++i)
    if (!(kKeywords[i - 1].name < kKeywords[i].name)) return false;
  return true;
}
static_assert(KeywordsSorted(), "the keyword table must be sorted for bisection");

bool IsTrimmed(char c) {
  // Where char is signed, a UTF-8 byte such as 0xC3 would be negative without this cast, pass the
  // test below and be trimmed.
  unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F;
}

std::string_view TrimBlanksAndControls(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHashColour(std::string_view s, TAlphaColor& aColor) {
  if (s.size() != 7 && s.size() != 9) return false;
  uint32_t bytes[4] = {0, 0, 0, 0xFF};  // red, green, blue, alpha
  // With 7 characters i stops after 2 and bytes[3] keeps its opaque 0xFF; with 9 it reaches 3 and
  // reads the alpha pair.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + 2 * i]);
    int lo = HexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<uint32_t>(hi * 16 + lo);
  }
  // Alpha moves from last to highest: "#FF000080" becomes 0x80FF0000.
  aColor = (bytes[3] << 24) | (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
  return true;
}

// A lower-case name without prefix: a keyword or "null".
bool LookupName(std::string_view lower, TAlphaColor& aColor) {
  // Handled apart from the table because its result is fully transparent, while table colours are
  // made opaque.
  if (lower == "null") {
    aColor = 0;
    return true;
  }
  auto it = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), lower,
                             [](const TColourKeyword& k, std::string_view n) { return k.name < n; });
  // lower_bound gives the first name not less than the wanted one, which may be a different name,
  // hence the equality test.
  if (it == std::end(kKeywords) || it->name != lower) return false;
  aColor = 0xFF000000u | it->rgb;
  return true;
}

bool ParseColourName(std::string_view s, TAlphaColor& aColor) {
  const std::string lower = LowerCaseAscii(s);
  std::string_view name = lower;
  if (LookupName(name, aColor)) return true;
  // "cla" is tried before "cl" and both are tried, so that "claqua" still finds aqua.
  if (name.starts_with("cla") && LookupName(name.substr(3), aColor)) return true;
  if (name.starts_with("cl") && LookupName(name.substr(2), aColor)) return true;
  return false;
}

// A signed 64-bit integer; its low 32 bits are the colour.
bool ParseColourNumber(std::string_view s, TAlphaColor& aColor) {
  TIntegerText n;
  if (!ReadIntegerText(s, n) || n.overflow) return false;
  if (!n.hex) {
    // Decimal text must name a value of the signed 64-bit range; hexadecimal is a bit pattern.
    const uint64_t limit = n.negative ? (uint64_t{1} << 63) : static_cast<uint64_t>(INT64_MAX);
    if (n.magnitude > limit) return false;
  }
  // Unsigned subtraction wraps to the two's complement pattern: -1 becomes all ones, so the colour
  // is 0xFFFFFFFF.
  const uint64_t bits = n.negative ? (0 - n.magnitude) : n.magnitude;
  aColor = static_cast<TAlphaColor>(bits & 0xFFFFFFFFu);
  return true;
}

uint32_t JsonChannel(const nlohmann::ordered_json& aJson, const char* aKey, uint32_t aAbsent) {
  if (!aJson.is_object()) return aAbsent;
  auto it = aJson.find(aKey);
  if (it == aJson.end() || it->is_null()) return aAbsent;
  // Left unset on the last branch below, so JsonWrongKind must leave by an exception.
  uint64_t bits;
  if (it->is_number_unsigned())
    bits = it->get<uint64_t>();
  else if (it->is_number_integer())
    bits = static_cast<uint64_t>(it->get<int64_t>());
  else if (it->is_number_float())
    bits = static_cast<uint64_t>(Round(it->get<double>()));
  else
    JsonWrongKind(aJson, aKey, "a number");
  // Masks instead of clamping: 256 gives 0 and -1 gives 255.
  return static_cast<uint32_t>(bits & 0xFFu);
}

}  // namespace

bool TryColourKeyword(std::string_view aName, TAlphaColor& aColor) {
  const std::string lower = LowerCaseAscii(aName);
  // "null" is excluded since LookupName would accept it and answer 0, which is not an opaque
  // keyword colour.
  return lower != "null" && LookupName(lower, aColor);
}

bool TryParseColor(std::string_view aText, TAlphaColor& aColor) {
  aColor = 0;
  const std::string_view s = TrimBlanksAndControls(aText);
  if (s.empty()) return false;
  TAlphaColor value = 0;
  // A leading '#' is decisive: if the hash parser refuses the text, neither names nor numbers are
  // tried.
  bool ok = s.front() == '#' ? ParseHashColour(s, value)
                             : (ParseColourName(s, value) || ParseColourNumber(s, value));
  if (ok) aColor = value;
  return ok;
}

TAlphaColor JsonColor(const nlohmann::ordered_json& aJson) {
  // Rejects wrong kinds up front. A null then takes the absent value for each channel, giving
  // opaque black, 0xFF000000, as an empty object does.
  JsonAsObject(aJson);
  return (JsonChannel(aJson, "A", 0xFF) << 24) | (JsonChannel(aJson, "R", 0) << 16) |
         (JsonChannel(aJson, "G", 0) << 8) | JsonChannel(aJson, "B", 0);
}

nlohmann::ordered_json AlphaColorToJson(TAlphaColor aColor) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // ordered_json keeps insertion order, so the order of these calls is the member order in the
  // output.
  JsonPut(j, "R", (aColor >> 16) & 0xFFu);
  JsonPut(j, "G", (aColor >> 8) & 0xFFu);
  JsonPut(j, "B", aColor & 0xFFu);
  JsonPut(j, "A", (aColor >> 24) & 0xFFu);
  return j;
}

}  // namespace pnd
