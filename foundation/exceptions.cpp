#include "foundation/exceptions.h"

namespace pnd {

void ThrowCodeNotEncodable(std::string_view aSymbology, std::string_view aValue, std::string_view aWhy) {
  // A long value (a text of thousands of characters) is named by its start, cut between
  // characters: a UTF-8 continuation byte never starts the cut.
  constexpr size_t kShown = 40;
  std::string shown;
  size_t characters = 0, i = 0;
  for (; i < aValue.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(aValue[i]) & 0xC0) != 0x80;
    if (starts && characters++ == kShown) break;
    shown += aValue[i];
  }
  if (i < aValue.size()) shown += "...";
  std::string message = std::string(aSymbology) + " cannot encode \"" + shown + "\"";
  if (!aWhy.empty()) message.append(": ").append(aWhy);
  throw ECodeNotEncodable(message);
}

}  // namespace pnd
