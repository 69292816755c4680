// Base64 as damaged documents and data files carry it: decoding any text either refuses it with
// EConvertError or yields bytes that encode and decode back unchanged; encoding any bytes gives
// lines of at most 76 characters that decode to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/base64.h"
#include "foundation/exceptions.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckLines(const std::string& text) {
  size_t line = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      Require(i + 1 < text.size() && text[i + 1] == '\n' && line == 76);
      line = 0;
      ++i;
    } else {
      ++line;
      Require(line <= 76);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string encoded = pnd::Base64Encode(input);
  CheckLines(encoded);
  Require(pnd::Base64Decode(encoded) == input);

  try {
    const std::string decoded = pnd::Base64Decode(input);
    Require(pnd::Base64Decode(pnd::Base64Encode(decoded)) == decoded);
  } catch (const pnd::EConvertError&) {
    // A refusal is a valid answer for text that is no Base64.
  }
  return 0;
}
