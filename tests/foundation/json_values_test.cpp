#include "foundation/json_values.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;

TEST(JsonValues, MissingMembersReadAsEmptyValues) {
  const json o = {{"null", nullptr}};
  for (const json& parent : {o, json(), json::array(), json(5)}) {
    EXPECT_EQ(JsonInt64(parent, "none"), 0);
    EXPECT_EQ(JsonInt32(parent, "null"), 0);
    EXPECT_EQ(JsonDouble(parent, "none"), 0.0);
    EXPECT_FALSE(JsonBool(parent, "null"));
    EXPECT_EQ(JsonString(parent, "none"), "");
    EXPECT_TRUE(JsonMember(parent, "none").is_null());
    EXPECT_FALSE(JsonHas(parent, "none"));
  }
  EXPECT_TRUE(JsonHas(o, "null"));
}

TEST(JsonValues, NumbersAreRoundedAndRangeChecked) {
  const json o = {{"half", 2.5}, {"big", 70000}, {"neg", -40000}, {"u", 18446744073709551615u}, {"huge", 1e300}};
  EXPECT_EQ(JsonInt64(o, "half"), 2);
  EXPECT_EQ(JsonInt32(o, "big"), 70000);
  EXPECT_THROW(JsonInt16(o, "big"), EConvertError);
  EXPECT_THROW(JsonInt16(o, "neg"), EConvertError);
  EXPECT_THROW(JsonInt64(o, "u"), EConvertError);
  EXPECT_THROW(JsonInt64(o, "huge"), EConvertError);
  EXPECT_DOUBLE_EQ(JsonDouble(o, "big"), 70000.0);
}

TEST(JsonValues, WrongKindsNameTheMember) {
  const json o = {{"s", "7"}, {"n", 1}, {"b", true}};
  try {
    JsonInt32(o, "s");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "JSON member \"s\" is not a number");
  }
  EXPECT_THROW(JsonBool(o, "n"), EConvertError);
  EXPECT_THROW(JsonString(o, "b"), EConvertError);
  EXPECT_THROW(JsonDouble(o, "b"), EConvertError);
}

// The fast writer must give the library's own text byte for byte, for every kind of value and
// every character class a string can hold; invalid UTF-8 fails as the library fails.
TEST(JsonValues, JsonTextIsTheLibrarysTextByteForByte) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const json doc = {
      {"Version", 7},
      {"Neg", -40000},
      {"Big", 18446744073709551615u},
      {"Float", 0.1},
      {"Whole", 2.0},
      {"Flag", true},
      {"Null", nullptr},
      {"Empty", ""},
      {"Text", "plain \"quoted\" back\\slash /"},
      {"Controls", controls + "\x7f"},
      {"Base64", "QUJD\r\nREVG\r\n"},
      {"Utf8", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 \"x\"\n"},
      {"k\"ey\u00e9", 1},
      {"EmptyObject", json::object()},
      {"EmptyArray", json::array()},
      {"Items", json::array({json::object({{"a", 1}, {"b", json::array({1, "two", json::array()})}}), 3.5, "s"})}};
  for (const json& v : {doc, json(5), json("only"), json::array(), json::object(), json()}) {
    EXPECT_EQ(JsonText(v, true), v.dump(1, '\t'));
    EXPECT_EQ(JsonText(v, false), v.dump());
  }
  const json bad = {{"Bad", "a\xff"}};
  EXPECT_THROW(JsonText(bad, true), nlohmann::json::type_error);
}

}  // namespace
}  // namespace pnd
