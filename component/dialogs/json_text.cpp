#include "component/dialogs/json_text.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

std::optional<json> ParseObject(std::string_view aText) {
  if (aText.empty() || !JsonDepthWithin(aText, kMaxJsonDepth)) return std::nullopt;
  json value = json::parse(aText.begin(), aText.end(), nullptr, false);
  if (!value.is_object()) return std::nullopt;
  return value;
}

}  // namespace

bool IsJsonObjectText(std::string_view aText) { return ParseObject(aText).has_value(); }

std::string FormatJsonText(std::string_view aText) {
  const std::optional<json> value = ParseObject(aText);
  if (!value) return {};
  const std::string indented = value->dump(1, '\t', false, json::error_handler_t::replace);
  std::string text;
  text.reserve(indented.size() + indented.size() / 8);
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

std::string JsonFileText(std::string_view aBytes) {
  const bool marked = aBytes.substr(0, 3) == "\xEF\xBB\xBF" || aBytes.substr(0, 2) == "\xFF\xFE" ||
                      aBytes.substr(0, 2) == "\xFE\xFF";
  return marked ? ValidUtf8(TextFileAsUtf8(aBytes)) : UnmarkedTextAsUtf8(aBytes);
}

}  // namespace pnd
