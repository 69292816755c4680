#include "foundation/json_values.h"

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;

// A missing parent (null, as a missing member reads) is as good as an empty object.
TEST(JsonValues, MissingMembersReadAsEmptyValues) {
  const json o = {{"null", nullptr}};
  for (const json& parent : {o, json()}) {
    EXPECT_EQ(JsonInt64(parent, "none"), 0);
    EXPECT_EQ(JsonInt32(parent, "null"), 0);
    EXPECT_EQ(JsonDouble(parent, "none"), 0.0);
    EXPECT_FALSE(JsonBool(parent, "null"));
    EXPECT_EQ(JsonString(parent, "none"), "");
    EXPECT_TRUE(JsonMember(parent, "none").is_null());
    EXPECT_FALSE(JsonHas(parent, "none"));
    EXPECT_EQ(JsonObject(parent, "none"), json::object());
    EXPECT_EQ(JsonArray(parent, "null"), json::array());
  }
  EXPECT_TRUE(JsonHas(o, "null"));
}

// A parent of another kind is a member of the wrong kind itself: it is refused, not read as empty.
TEST(JsonValues, ParentsThatAreNoObjectsAreRefused) {
  for (const json& parent : {json::array(), json(5), json("all"), json(true), json::array({1})}) {
    EXPECT_THROW(JsonInt64(parent, "Visible"), EConvertError) << parent.dump();
    EXPECT_THROW(JsonBool(parent, "Visible"), EConvertError) << parent.dump();
    EXPECT_THROW(JsonString(parent, "Name"), EConvertError) << parent.dump();
    EXPECT_THROW(JsonMember(parent, "Name"), EConvertError) << parent.dump();
    EXPECT_THROW(JsonObject(parent, "Font"), EConvertError) << parent.dump();
    EXPECT_THROW(JsonAsObject(parent), EConvertError) << parent.dump();
    EXPECT_FALSE(JsonHas(parent, "Name")) << "a question, never a refusal";
  }
  const json missing;
  EXPECT_EQ(&JsonAsObject(missing), &missing) << "null passes";
}

// Under a read scope every refusal names the member by its path from the root; outside one, by its
// key. Scopes nest, and a path is found in whichever root holds the member.
TEST(JsonValues, RefusalsNameTheKeyPath) {
  const json doc = json::parse(R"({"Version":3200,"Layers":[{"Name":"A"},{"Options":[],"Font":3,
      "Color":"red","ZPos":"x"}],"Items":[{"Points":[{"X":1},7]},{"Data":{"Field":5}}],"Measures":[],"Big":70000})");
  const json& layer = doc["Layers"][1];
  const json& points = doc["Items"][0]["Points"];
  auto message = [](auto&& aRead) -> std::string {
    try {
      aRead();
    } catch (const EConvertError& e) {
      return e.what();
    }
    return "accepted";
  };
  struct Case {
    std::function<void()> read;
    const char* text;
  };
  const Case cases[] = {
      {[&] { JsonBool(JsonMember(layer, "Options"), "Visible"); }, "JSON member \"Layers[1].Options\" is not an object"},
      {[&] { JsonObject(layer, "Options"); }, "JSON member \"Layers[1].Options\" is not an object"},
      {[&] { JsonString(JsonMember(layer, "Font"), "Name"); }, "JSON member \"Layers[1].Font\" is not an object"},
      {[&] { JsonArray(layer, "Font"); }, "JSON member \"Layers[1].Font\" is not a list"},
      {[&] { JsonInt32(layer, "ZPos"); }, "JSON member \"Layers[1].ZPos\" is not a number"},
      {[&] { JsonDouble(points[1], "X"); }, "JSON member \"Items[0].Points[1]\" is not an object"},
      {[&] { JsonString(doc["Items"][1]["Data"], "Field"); }, "JSON member \"Items[1].Data.Field\" is not a text"},
      {[&] { JsonObject(doc, "Measures"); }, "JSON member \"Measures\" is not an object"},
      {[&] { JsonInt16(doc, "Big"); }, "JSON member \"Big\" is out of range: 70000"},
      {[&] { JsonAsObject(layer["Color"]); }, "JSON member \"Layers[1].Color\" is not an object"},
  };
  {
    const json other = {{"Elsewhere", 1}};
    const TJsonReadScope outer(doc);
    const TJsonReadScope inner(other);
    for (const Case& c : cases) EXPECT_EQ(message(c.read), c.text);
    EXPECT_EQ(JsonPath(other["Elsewhere"]), "Elsewhere");
    EXPECT_EQ(JsonPath(doc), "");
  }
  // Outside the scope the key alone.
  EXPECT_EQ(message([&] { JsonInt32(layer, "ZPos"); }), "JSON member \"ZPos\" is not a number");
  EXPECT_EQ(JsonPath(layer), "");
}

// A text nested as deep as it is long still finds its path (no recursion to run out of stack).
TEST(JsonValues, PathsOfDeeplyNestedMembers) {
  constexpr int kDepth = 100000;
  const json doc = json::parse(std::string(kDepth, '[') + "{\"k\":\"v\"}" + std::string(kDepth, ']'));
  const json* inner = &doc;
  for (int i = 0; i < kDepth; ++i) inner = &(*inner)[0];
  const TJsonReadScope scope(doc);
  try {
    JsonInt32(*inner, "k");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    std::string path;
    for (int i = 0; i < kDepth; ++i) path += "[0]";
    EXPECT_EQ(std::string(e.what()), "JSON member \"" + path + ".k\" is not a number");
  }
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

// A list whose elements must be objects: an absent or null list is empty, but an element of any
// other kind, null included, is refused by its path: a null element is no missing member, and
// reading it as an empty object would make a default layer, item or point out of nothing.
TEST(JsonValues, ListsOfObjectsRefuseEveryOtherElement) {
  struct Case {
    const char* list;  // the value of "Layers" in {"Version":1,"Layers":...}
    const char* refusal;  // empty: accepted
    size_t size;
  };
  const Case cases[] = {
      {"[]", "", 0},
      {"null", "", 0},
      {"[{},{\"Name\":\"A\"}]", "", 2},
      {"[null]", "JSON member \"Layers[0]\" is not an object", 0},
      {"[{},null]", "JSON member \"Layers[1]\" is not an object", 0},
      {"[{},7]", "JSON member \"Layers[1]\" is not an object", 0},
      {"[[],{}]", "JSON member \"Layers[0]\" is not an object", 0},
      {"[{},\"x\",null]", "JSON member \"Layers[1]\" is not an object", 0},
      {"{}", "JSON member \"Layers\" is not a list", 0},
      {"\"x\"", "JSON member \"Layers\" is not a list", 0},
  };
  for (const Case& c : cases) {
    const json doc = json::parse(std::string(R"({"Version":1,"Layers":)") + c.list + "}");
    for (const bool scoped : {true, false}) {
      // The message is the same with or without a read scope: the list's own key names it.
      std::optional<TJsonReadScope> scope;
      if (scoped) scope.emplace(doc);
      try {
        EXPECT_EQ(JsonObjectList(doc, "Layers").size(), c.size) << c.list;
        EXPECT_STREQ(c.refusal, "") << c.list;
      } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), c.refusal) << c.list;
      }
    }
  }
  // Nested in another list, the path leads through it.
  const json doc = json::parse(R"({"Items":[{"Points":[{"X":1}]},{"Points":[{"X":1},null]}]})");
  const TJsonReadScope scope(doc);
  try {
    JsonObjectList(doc["Items"][1], "Points");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "JSON member \"Items[1].Points[1]\" is not an object");
  }
}

// A reader that opens a scope of its own on one element of a text already in scope (a symbol
// definition within a document) names its members from the outer root.
TEST(JsonValues, ScopesWithinScopesNameTheWholePath) {
  const json doc = json::parse(R"({"Symbols":[{"Name":"A"},{"Def":[{"Bold":1},{"Points":[1,"2"]}]}]})");
  const json& symbol = doc["Symbols"][1];
  const TJsonReadScope outer(doc);
  const TJsonReadScope inner(symbol);
  EXPECT_EQ(JsonPath(symbol["Def"][0]["Bold"]), "Symbols[1].Def[0].Bold");
  EXPECT_EQ(JsonPath(symbol["Def"][1]["Points"][1]), "Symbols[1].Def[1].Points[1]");
  EXPECT_EQ(JsonPath(symbol), "Symbols[1]");
  const json elsewhere = {{"Def", json::array({json::object()})}};
  const TJsonReadScope alone(elsewhere);
  EXPECT_EQ(JsonPath(elsewhere["Def"][0]), "Def[0]");
  try {
    JsonWrongValue(symbol["Def"][1]["Points"][1], "a number");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "JSON member \"Symbols[1].Def[1].Points[1]\" is not a number");
  }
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

// Writes aValue through the piecewise writer, opening every container itself down to aDepth
// levels and handing deeper values over whole: the text must not depend on where the cut lies.
void WritePiecewise(TJsonTextWriter& w, const json& aValue, int aDepth) {
  if (aDepth == 0 || !aValue.is_structured()) {
    w.Value(aValue);
    return;
  }
  if (aValue.is_object()) {
    w.BeginObject();
    for (auto it = aValue.begin(); it != aValue.end(); ++it) {
      w.Key(it.key());
      WritePiecewise(w, it.value(), aDepth - 1);
    }
  } else {
    w.BeginArray();
    for (const json& element : aValue) WritePiecewise(w, element, aDepth - 1);
  }
  w.End();
}

TEST(JsonValues, PiecewiseTextIsTheWholeValuesText) {
  const json doc = {
      {"Version", 7},
      {"Escaped \"key\"", "tab\there"},
      {"EmptyObject", json::object()},
      {"EmptyArray", json::array()},
      {"Deep", json::array({json::array({json::array({json::object({{"x", 1.5}})})}), json::array()})},
      {"Items", json::array({json::object({{"a", 1}, {"b", json::array({1, "two", json::array()})}}), 3.5, "s"})}};
  for (const json& v : {doc, json::array({doc, json::object(), doc}), json::array(), json::object(), json(3)}) {
    for (bool pretty : {true, false}) {
      for (int depth = 0; depth <= 5; ++depth) {
        SCOPED_TRACE(std::to_string(depth) + (pretty ? " pretty" : " compact"));
        std::string out;
        TJsonTextWriter w(out, pretty);
        WritePiecewise(w, v, depth);
        EXPECT_EQ(out, JsonText(v, pretty));
      }
      // Members of an object written whole into an object opened piecewise.
      if (v.is_object()) {
        std::string out;
        TJsonTextWriter w(out, pretty);
        w.BeginObject();
        w.Members(v);
        w.End();
        EXPECT_EQ(out, JsonText(v, pretty));
      }
    }
  }
  // Deeper than the ready run of tabs the indentation is made from.
  json nested = 1;
  for (int i = 0; i < 70; ++i) nested = json::array({nested});
  std::string out;
  TJsonTextWriter w(out, true);
  WritePiecewise(w, nested, 40);
  EXPECT_EQ(out, nested.dump(1, '\t'));
}

}  // namespace
}  // namespace pnd
