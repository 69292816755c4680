#include "foundation/json_values.h"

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

}  // namespace pnd
