#include "foundation/json_values.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void WrongKind(std::string_view aKey, const char* aKind) {
  throw EConvertError("JSON member \"" + std::string(aKey) + "\" is not " + aKind);
}

template <typename T>
T CheckedInt(const json& aObject, std::string_view aKey) {
  const int64_t v = JsonInt64(aObject, aKey);
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    throw EConvertError("JSON member \"" + std::string(aKey) + "\" is out of range: " + std::to_string(v));
  return static_cast<T>(v);
}

}  // namespace

const json& JsonMember(const json& aObject, std::string_view aKey) {
  static const json kNull;
  if (!aObject.is_object()) return kNull;
  auto it = aObject.find(std::string(aKey));
  return it == aObject.end() ? kNull : *it;
}

bool JsonHas(const json& aObject, std::string_view aKey) {
  return aObject.is_object() && aObject.find(std::string(aKey)) != aObject.end();
}

int64_t JsonInt64(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return 0;
  if (m.is_number_unsigned()) {
    const uint64_t u = m.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw EConvertError("JSON member \"" + std::string(aKey) + "\" is out of range");
    return static_cast<int64_t>(u);
  }
  if (m.is_number_integer()) return m.get<int64_t>();
  if (m.is_number_float()) {
    const long double d = m.get<double>();
    if (!(d >= -9.2233720368547758e18L && d < 9.2233720368547758e18L))
      throw EConvertError("JSON member \"" + std::string(aKey) + "\" is out of range");
    return Round(d);
  }
  WrongKind(aKey, "a number");
}

int32_t JsonInt32(const json& aObject, std::string_view aKey) { return CheckedInt<int32_t>(aObject, aKey); }

int16_t JsonInt16(const json& aObject, std::string_view aKey) { return CheckedInt<int16_t>(aObject, aKey); }

double JsonDouble(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return 0;
  if (!m.is_number()) WrongKind(aKey, "a number");
  return m.get<double>();
}

float JsonSingle(const json& aObject, std::string_view aKey) {
  if (JsonHas(aObject, aKey) && JsonMember(aObject, aKey).is_null()) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(JsonDouble(aObject, aKey));
}

bool JsonBool(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return false;
  if (!m.is_boolean()) WrongKind(aKey, "a Boolean");
  return m.get<bool>();
}

std::string JsonString(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return {};
  if (!m.is_string()) WrongKind(aKey, "a text");
  return m.get<std::string>();
}

namespace {

// 0: copied as it is; 1: escaped; 2: not ASCII.
constexpr std::array<uint8_t, 256> kJsonCharClass = [] {
  std::array<uint8_t, 256> t{};
  for (size_t c = 0; c < 0x20; ++c) t[c] = 1;
  t['"'] = t['\\'] = 1;
  for (size_t c = 0x80; c < 0x100; ++c) t[c] = 2;
  return t;
}();

void AppendJsonString(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  // Room for the text, its quotes and an escaped line break every 76 characters.
  out.reserve(start + s.size() + s.size() / 32 + 2);
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Eight plain characters at a time: none below 0x20, none at 0x80 or above, no quote or
    // backslash (each test is exact for "any byte of the word").
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    while (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      const uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
      const uint64_t special = ((w - kOnes * 0x20) & ~w) | w | ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash);
      if ((special & kHigh) != 0) break;
      i += 8;
    }
    if (i >= s.size()) break;
    const uint8_t kind = kJsonCharClass[static_cast<unsigned char>(s[i])];
    if (kind == 0) continue;
    if (kind == 2) {
      // UTF-8 is validated and written by the library, whose rules the file has always followed.
      out.resize(start);
      out += json(s).dump();
      return;
    }
    out.append(s, run, i - run);
    run = i + 1;
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run, std::string::npos);
  out += '"';
}

void AppendJson(std::string& out, const json& v, bool aPretty, size_t aLevel) {
  const bool object = v.is_object();
  if (!object && !v.is_array()) {
    if (v.is_string()) AppendJsonString(out, v.get_ref<const std::string&>());
    else out += v.dump();
    return;
  }
  if (v.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  out += object ? '{' : '[';
  if (aPretty) out += '\n';
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += aPretty ? ",\n" : ",";
    first = false;
    if (aPretty) out.append(aLevel + 1, '\t');
    if (object) {
      AppendJsonString(out, it.key());
      out += aPretty ? ": " : ":";
    }
    AppendJson(out, it.value(), aPretty, aLevel + 1);
  }
  if (aPretty) {
    out += '\n';
    out.append(aLevel, '\t');
  }
  out += object ? '}' : ']';
}

}  // namespace

std::string JsonText(const json& aValue, bool aPretty) {
  std::string out;
  AppendJson(out, aValue, aPretty, 0);
  return out;
}

}  // namespace pnd
