// Building the JSON objects that the writers save.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace pnd {

// Appends member aKey to aObject (a null value becomes an empty object first), as assigning
// through operator[] would for a key not yet there, but without the library's search of the
// members already written: an ordered object looks each new key up among all earlier ones, so a
// writer of n members paid for n * n / 2 comparisons. Writers put every key once.
template <class V>
void JsonPut(nlohmann::ordered_json& aObject, std::string_view aKey, V&& aValue) {
  if (aObject.is_null()) aObject = nlohmann::ordered_json::object();
  auto& members = aObject.get_ref<nlohmann::ordered_json::object_t&>();
  assert(members.find(std::string(aKey)) == members.end() && "a member is put twice");
  static_cast<nlohmann::ordered_json::object_t::Container&>(members).emplace_back(std::string(aKey),
                                                                                  std::forward<V>(aValue));
}

}  // namespace pnd
