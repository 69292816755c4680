#include "barcodes/code_value.h"

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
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

void RefuseCodeValue(std::string_view aKind, const TCodeValue& aValue, bool aUtf8Text,
                     const std::function<bool(const TCodeValue&)>& aEncodes) {
  const std::string& bytes = aValue.bytes;
  // Where a start of the value may end: between characters.
  std::vector<size_t> ends{0};
  for (size_t i = 1; i <= bytes.size(); ++i)
    if (i == bytes.size() || !aUtf8Text || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ends.push_back(i);
  // The empty start is taken and the whole value is not: halve between them.
  size_t taken = 0, refused = ends.size() - 1;
  while (refused - taken > 1) {
    const size_t mid = taken + (refused - taken) / 2;
    if (aEncodes(TCodeValue{bytes.substr(0, ends[mid]), aValue.utf8}))
      taken = mid;
    else
      refused = mid;
  }
  std::string why;
  if (taken > 0) {
    const TFormatSettings settings = UserFormatSettings();
    why = "it holds at most " + FormatFloat("#,##0", ends[taken], settings) + " bytes here; this value has " +
          FormatFloat("#,##0", bytes.size(), settings);
  }
  ThrowCodeNotEncodable(aKind, CodeValueText(TCodeValue{bytes, aValue.utf8 || aUtf8Text}), why);
}

}  // namespace pnd
