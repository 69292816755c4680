#include "barcodes/code_value.h"

#include "foundation/text_encoding.h"

namespace pnd {

TCodeValue CodeValueOfText(std::string_view aText) {
  std::string text = ValidUtf8(aText);
  std::string bytes = Utf8ToWin1252(text);
  // Every character Windows-1252 holds comes back from its byte; one without a byte became '?',
  // which reads back as '?' instead of the character.
  if (Win1252ToUtf8(bytes) == text) return TCodeValue{std::move(bytes), false};
  return TCodeValue{std::move(text), true};
}

std::string CodeValueText(const TCodeValue& aValue) {
  return aValue.utf8 ? aValue.bytes : Win1252ToUtf8(aValue.bytes);
}

}  // namespace pnd
