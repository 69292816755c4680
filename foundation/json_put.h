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
//
// The members' list grows here too: a member is a pair with a constant key, which the list's own
// growth cannot move, so it copied every value already put, nested objects and all, on each
// doubling. Here the values move and only the keys (mostly short) are copied.
template <class V>
void JsonPut(nlohmann::ordered_json& aObject, std::string_view aKey, V&& aValue) {
  using TMembers = nlohmann::ordered_json::object_t::Container;
  if (aObject.is_null()) aObject = nlohmann::ordered_json::object();
  auto& members = aObject.get_ref<nlohmann::ordered_json::object_t&>();
  assert(members.find(std::string(aKey)) == members.end() && "a member is put twice");
  auto& list = static_cast<TMembers&>(members);
  if (list.size() < list.capacity()) {
    list.emplace_back(std::string(aKey), std::forward<V>(aValue));
    return;
  }
  // Built before the list moves, in case aValue lies within it.
  typename TMembers::value_type member(std::string(aKey), std::forward<V>(aValue));
  TMembers grown;
  grown.reserve(list.empty() ? 8 : 2 * list.size());
  for (auto& m : list) grown.emplace_back(m.first, std::move(m.second));
  grown.emplace_back(member.first, std::move(member.second));
  list.swap(grown);
}

}  // namespace pnd
