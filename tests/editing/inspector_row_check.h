// Checks an inspector description against the row format the host relies on: the row keys first,
// the keys of fields 1 to N in order, each field with exactly the keys of its editor kind, values
// of the right JSON kind, list kinds and cells in range, "M" not above "X", no caption "not found",
// and no two fields of one group sharing editor kind and position.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pnd::test {

namespace row_check_detail {

using json = nlohmann::ordered_json;

inline bool IsInt(const json& v) { return v.is_number_integer(); }

// The keys (without index) a field of editor kind aProp carries besides Prop, Name, P, C, TV
// and Value; aTop is its "T".
inline std::set<std::string> KindKeys(int aProp, int aTop, bool aHasFormat) {
  switch (aProp) {
    case 0: return aTop == -1 ? std::set<std::string>{"T"} : std::set<std::string>{"T", "AT"};  // ipText
    case 1:  // ipFloat; the level gauge's maximum and value carry no formats
      return aHasFormat ? std::set<std::string>{"T", "AT", "F", "FE", "M", "X", "I"}
                        : std::set<std::string>{"T", "AT", "M", "X", "I"};
    case 2: case 3: case 12: case 13: return {"T", "AT"};  // colour, check box, alignments
    case 4: return {"T", "AT", "M", "X"};                // ipInt
    case 5: case 7: case 10: case 11: return {"T"};        // picture, code, columns, segments
    case 6: return {"T", "AT", "F", "FE", "M", "X"};     // ipAlpha
    case 8: return {"T", "AT", "List"};                  // ipList
    case 9: return aTop == -1 ? std::set<std::string>{"T"} : std::set<std::string>{"T", "AT"};  // ipMemo
    default: return {};
  }
}

inline std::string ValueKindProblem(int aProp, const json& v) {
  switch (aProp) {
    case 0: case 5: case 7: case 9: return v.is_string() ? "" : "a text value";
    case 1: return v.is_number() ? "" : "a number value";
    case 2: return v.is_number_unsigned() || (IsInt(v) && v.get<int64_t>() >= 0) ? "" : "an unsigned colour";
    case 3: return v.is_boolean() ? "" : "a Boolean value";
    case 4: case 12: case 13: return IsInt(v) ? "" : "an integer value";
    case 6: return IsInt(v) && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 255 ? "" : "an alpha 0..255";
    case 8: return IsInt(v) || v.is_string() ? "" : "an ordinal or a text";
    case 10: case 11: return v == "" ? "" : "an empty text";
    default: return "a known editor kind";
  }
}

}  // namespace row_check_detail

// Every problem of the description, one line each; empty when it is sound.
inline std::vector<std::string> InspectorRowProblems(const nlohmann::ordered_json& jA) {
  using namespace row_check_detail;
  std::vector<std::string> problems;
  if (!jA.is_array()) return {"the description is not an array"};
  std::set<std::tuple<int, int, int, int>> seen;  // kind, type, editor kind, position
  static const std::set<int> kCells{0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15};
  for (size_t r = 0; r < jA.size(); ++r) {
    const json& row = jA[r];
    const std::string at = "row " + std::to_string(r) + ": ";
    const auto fail = [&](const std::string& s) { problems.push_back(at + s); };
    if (!row.is_object()) {
      fail("not an object");
      continue;
    }
    static const char* kHead[] = {"Kind", "Type", "N", "H"};
    auto it = row.begin();
    bool headOk = true;
    for (const char* k : kHead) {
      if (it == row.end() || it.key() != k || !IsInt(it.value())) headOk = false;
      if (it != row.end()) ++it;
    }
    if (!headOk) {
      fail("does not start with integer Kind, Type, N, H");
      continue;
    }
    const int kind = row["Kind"].get<int>(), type = row["Type"].get<int>(), n = row["N"].get<int>();
    if (kind != 1 && kind != 2) fail("Kind " + std::to_string(kind));
    if (type < 0 || type > (kind == 1 ? 21 : 17)) fail("Type out of range");
    if (n < 1 || n > 5) fail("N out of range");
    if (row["H"].get<int>() < 0) fail("negative H");
    // The remaining keys: field keys in index order.
    std::map<int, std::map<std::string, const json*>> fields;
    int lastIndex = 0;
    for (; it != row.end(); ++it) {
      const std::string& key = it.key();
      size_t digits = key.size();
      while (digits > 0 && std::isdigit(static_cast<unsigned char>(key[digits - 1]))) --digits;
      if (digits == key.size() || digits == 0) {
        fail("key without field index: " + key);
        continue;
      }
      const int index = std::stoi(key.substr(digits));
      const std::string name = key.substr(0, digits);
      if (index < lastIndex) {
        // "Value2" of the alignment pad follows field 1 although N is 1.
        if (!(name == "Value" && index == 2 && n == 1)) fail("key out of order: " + key);
      }
      lastIndex = std::max(lastIndex, index);
      fields[index][name] = &it.value();
    }
    for (const auto& [index, keys] : fields) {
      const std::string f = "field " + std::to_string(index) + ": ";
      if (index < 1 || index > n) {
        const bool alignValue2 = index == 2 && n == 1 && keys.size() == 1 && keys.count("Value") &&
                                 fields.count(1) && fields.at(1).count("Prop") && *fields.at(1).at("Prop") == 13;
        if (!alignValue2) fail(f + "index outside 1..N");
        continue;
      }
      for (const char* k : {"Prop", "Name", "P", "C", "TV", "Value"})
        if (!keys.count(k)) fail(f + "lacks " + k);
      if (!keys.count("Prop") || !IsInt(*keys.at("Prop")) || !keys.count("T") || !IsInt(*keys.at("T"))) {
        fail(f + "lacks an integer Prop or T");
        continue;
      }
      const int prop = keys.at("Prop")->get<int>();
      const int top = keys.at("T")->get<int>();
      std::set<std::string> allowed = KindKeys(prop, top, keys.count("F") != 0);
      for (const char* k : {"Prop", "Name", "P", "C", "TV", "Value"}) allowed.insert(k);
      if (prop == 1) allowed.insert({"L", "W", "H"});
      for (const auto& [k, v] : keys)
        if (!allowed.count(k)) fail(f + "unexpected key " + k);
      for (const std::string& k : allowed)
        if (!keys.count(k) && k != "L" && k != "W" && k != "H") fail(f + "lacks " + k);
      if (keys.count("W") != keys.count("H") || (keys.count("W") && !keys.count("L"))) fail(f + "partial placement");
      if (keys.count("Name") && (!keys.at("Name")->is_string() || *keys.at("Name") == "not found"))
        fail(f + "caption missing from the catalogue");
      if (keys.count("P") && !IsInt(*keys.at("P"))) fail(f + "P not an integer");
      if (keys.count("C") && (!IsInt(*keys.at("C")) || !kCells.count(keys.at("C")->get<int>())))
        fail(f + "unknown cell");
      if (keys.count("Value")) {
        const std::string v = ValueKindProblem(prop, *keys.at("Value"));
        if (!v.empty()) fail(f + "wants " + v);
      }
      if (keys.count("List")) {
        const json& l = *keys.at("List");
        if (!IsInt(l) || l.get<int>() < 0 || l.get<int>() > 24) fail(f + "list kind out of range");
      }
      if (keys.count("M") && keys.count("X")) {
        const json& m = *keys.at("M");
        const json& x = *keys.at("X");
        if (!m.is_number() || !x.is_number() || m.get<double>() > x.get<double>()) fail(f + "M above X");
      }
      if (keys.count("P") && IsInt(*keys.at("P")) && !seen.insert({kind, type, prop, keys.at("P")->get<int>()}).second)
        fail(f + "editor kind and position repeat within the group");
    }
  }
  return problems;
}

// For EXPECT_TRUE(RowsAreSound(jA)).
inline ::testing::AssertionResult RowsAreSound(const nlohmann::ordered_json& jA) {
  const std::vector<std::string> problems = InspectorRowProblems(jA);
  if (problems.empty()) return ::testing::AssertionSuccess();
  auto result = ::testing::AssertionFailure();
  for (const std::string& p : problems) result << p << "\n";
  return result << jA.dump(1, '\t');
}

}  // namespace pnd::test
