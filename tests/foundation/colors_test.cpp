#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/colors.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;

struct TKeyword {
  std::string_view name;
  uint32_t rgb;
};
// The generated table itself, so that every entry is checked through the parser.
constexpr TKeyword kGenerated[] = {
#include "foundation/colour_keywords.inc"
};

TEST(Colors, WindowAndAlphaColoursExchangeRedAndBlue) {
  EXPECT_EQ(ColorToAlpha(0x000000FFu), 0xFFFF0000u);  // window red to opaque red
  EXPECT_EQ(ColorToAlpha(0x7F332211u), 0xFF112233u);  // the top byte of a window colour is dropped
  EXPECT_EQ(AlphaToColor(0x80112233u), 0x00332211u);
  EXPECT_EQ(AlphaToColor(ColorToAlpha(0x00ABCDEFu)), 0x00ABCDEFu);
}

TEST(Colors, TryParseColorAcceptedForms) {
  struct Case { const char* text; TAlphaColor want; };
  const Case cases[] = {
      // # forms: the alpha pair is last in the text and first in the colour
      {"#FF0000", 0xFFFF0000u}, {"#FF000080", 0x80FF0000u}, {"#00ff7f", 0xFF00FF7Fu},
      {"#aBcDeF01", 0x01ABCDEFu},
      // names, bare or prefixed, ASCII case-insensitive; Null is transparent black
      {"red", 0xFFFF0000u}, {"  red  ", 0xFFFF0000u}, {"\t red \n", 0xFFFF0000u},
      {"\x01red\x7f", 0xFFFF0000u}, {"clNavy", 0xFF000080u}, {"claNavy", 0xFF000080u},
      {"CLANAVY", 0xFF000080u}, {"Null", 0u}, {"clNull", 0u}, {"claNull", 0u},
      {"grey", 0xFF808080u}, {"gray", 0xFF808080u}, {"claqua", 0xFF00FFFFu},
      {"claAqua", 0xFF00FFFFu}, {"LightGoldenrodYellow", 0xFFFAFAD2u},
      // numbers: signed decimal, hexadecimal after $, x, X, 0x; the low 32 bits are kept
      {"$80FF0000", 0x80FF0000u}, {"x80FF0000", 0x80FF0000u}, {"X80ff0000", 0x80FF0000u},
      {"0x80FF0000", 0x80FF0000u}, {"-1", 0xFFFFFFFFu}, {"+255", 0x000000FFu}, {"0", 0u},
      {"4278190335", 0xFF0000FFu}, {"4294967296", 0u}, {"-$1", 0xFFFFFFFFu},
      {"$123456789ABCDEF0", 0x9ABCDEF0u}, {"$FFFFFFFFFFFFFFFF", 0xFFFFFFFFu},
      {"9223372036854775807", 0xFFFFFFFFu}, {"-9223372036854775808", 0u},
  };
  for (const auto& c : cases) {
    TAlphaColor got = 0x12345678u;
    EXPECT_TRUE(TryParseColor(c.text, got)) << c.text;
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(Colors, TryParseColorFailuresLeaveZero) {
  const char* const cases[] = {
      "", "   ", "\t\r\n", "#", "#FFF", "#GG0000", "#FF00000", "#FF0000800", "#FF 000", "# FF0000",
      "80FF0000",                                 // bare hexadecimal is no number
      "$", "0x", "-", "+", "$G0", "12 34", "1.5", "--1", "$-1",
      "9223372036854775808",                      // beyond the signed 64-bit range
      "-9223372036854775809", "$10000000000000000",  // beyond 64 bits
      "notacolour", "cl", "cla", "clclred", "redd", "re d", "#FF0000 junk",
  };
  for (const char* text : cases) {
    TAlphaColor got = 0x12345678u;
    EXPECT_FALSE(TryParseColor(text, got)) << '"' << text << '"';
    EXPECT_EQ(got, 0u) << '"' << text << '"';
  }
}

TEST(Colors, EveryKeywordParsesInEveryForm) {
  EXPECT_EQ(std::size(kGenerated), 147u);
  // A few lines of the keyword table, to catch a generator that read it wrongly.
  const TKeyword fromTable[] = {
      {"aliceblue", 0xF0F8FF}, {"darkgrey", 0xA9A9A9}, {"goldenrod", 0xDAA520},
      {"mediumaquamarine", 0x66CDAA}, {"navy", 0x000080}, {"yellowgreen", 0x9ACD32},
  };
  for (const auto& k : fromTable) {
    TAlphaColor got = 0;
    EXPECT_TRUE(TryParseColor(k.name, got)) << k.name;
    EXPECT_EQ(got, 0xFF000000u | k.rgb) << k.name;
  }
  for (const auto& k : kGenerated) {
    const std::string name(k.name);
    for (const std::string& text : {name, UpperCaseAscii(name), "cla" + name, "Cl" + name}) {
      TAlphaColor got = 0;
      EXPECT_TRUE(TryParseColor(text, got)) << text;
      EXPECT_EQ(got, 0xFF000000u | k.rgb) << text;
    }
  }
}

TEST(Colors, JsonColorReadsLowBytesWithDefaults) {
  struct Case { const char* text; TAlphaColor want; };
  const Case cases[] = {
      {R"({"R":255,"G":0,"B":0})", 0xFFFF0000u},
      {R"({"A":0,"R":1,"G":2,"B":3})", 0x00010203u},
      {R"({"R":256,"G":1,"B":2})", 0xFF000102u},   // only the low byte counts
      {R"({"R":-1})", 0xFFFF0000u},
      {R"({})", 0xFF000000u},                      // A absent counts as 255, channels as 0
      {R"({"A":null,"R":null})", 0xFF000000u},
      {R"({"A":128,"R":1.5,"G":2.5})", 0x80020200u},  // floats round half to even
      {R"({"B":18446744073709551615})", 0xFF0000FFu},
      {"null", 0xFF000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonColor(json::parse(c.text)), c.want) << c.text;

  EXPECT_THROW(JsonColor(json::parse(R"({"R":"255"})")), EConvertError);
  EXPECT_THROW(JsonColor(json::parse(R"({"A":true})")), EConvertError);
  EXPECT_THROW(JsonColor(json::parse("[1,2,3]")), EConvertError);
}

TEST(Colors, JsonColourObjectRoundTrips) {
  const json j = AlphaColorToJson(0x80112233u);
  EXPECT_EQ(j.dump(), R"({"R":17,"G":34,"B":51,"A":128})");
  for (TAlphaColor c : {0u, 0xFFFFFFFFu, 0x80112233u, 0x00FF0001u})
    EXPECT_EQ(JsonColor(AlphaColorToJson(c)), c);
}

}  // namespace
}  // namespace pnd
