/*
 * Checks, indents and compacts JSON text. Each function goes through ParseObject, so they agree on
 * what counts as an object, and the ordered JSON type keeps the members in the order of the text.
 */
#include "component/dialogs/json_text.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "foundation/text_encoding.h"
#include "foundation/text_file.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// A discarded value means that the parser failed and has filled aRefusedAt itself; a valid value
// such as [1] is refused here, with the place of its first character that is no blank.
std::optional<json> ParseObject(std::string_view aText, TTextPlace* aRefusedAt = nullptr) {
  if (aText.empty()) return std::nullopt;
  json value = ParseUserJson(aText, aRefusedAt);
  if (value.is_object()) return value;
  if (aRefusedAt && !value.is_discarded())  // JSON, but no object: where the value begins
    *aRefusedAt = TextPlaceOf(aText, std::min(aText.find_first_not_of(" \t\r\n"), aText.size()));
  return std::nullopt;
}

}  // namespace

bool IsJsonObjectText(std::string_view aText, TTextPlace* aRefusedAt) {
  return ParseObject(aText, aRefusedAt).has_value();
}

std::string FormatJsonText(std::string_view aText) {
  const std::optional<json> value = ParseObject(aText);
  if (!value) return {};
  // The replace handler writes U+FFFD for invalid UTF-8, where the default would throw.
  const std::string indented = value->dump(1, '\t', false, json::error_handler_t::replace);
  std::string text;
  text.reserve(indented.size() + indented.size() / 8);
  // dump ends lines with LF alone, so a CR is put before each.
  for (const char c : indented) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::string CompactJsonText(std::string_view aText) {
  const std::optional<json> value = ParseObject(aText);
  if (!value) return {};
  return value->dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string JsonFileText(std::string_view aBytes) { return UserTextFileAsUtf8(aBytes); }

}  // namespace pnd
