// The JSON text dialog's functions on any text: a text is a JSON object exactly when its compact
// and indented forms are not empty; the indented form has CR LF line ends and reads back as the
// same object; a file's bytes always become valid UTF-8 or raise EConvertError.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "component/dialogs/json_text.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool isObject = pnd::IsJsonObjectText(input);
  const std::string compact = pnd::CompactJsonText(input);
  const std::string formatted = pnd::FormatJsonText(input);
  Require(isObject == !compact.empty());
  Require(isObject == !formatted.empty());
  if (isObject) {
    for (size_t i = 0; i < formatted.size(); ++i)
      if (formatted[i] == '\n') Require(i > 0 && formatted[i - 1] == '\r');
    Require(pnd::CompactJsonText(formatted) == compact);
    Require(pnd::CompactJsonText(compact) == compact);
  }
  try {
    const std::string text = pnd::JsonFileText(input);
    Require(pnd::ValidUtf8(text) == text);
  } catch (const pnd::EConvertError&) {
    // An odd number of UTF-16 bytes, or NUL bytes that are no UTF-16.
  }
  return 0;
}
