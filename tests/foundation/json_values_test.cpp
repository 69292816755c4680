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

}  // namespace
}  // namespace pnd
