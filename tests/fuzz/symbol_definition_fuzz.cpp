// Bytes as the JSON object of a symbol definition: the parser answers with a message, refuses a
// member of the wrong kind with EConvertError, or takes it; in every case what it read is cloned,
// written as JSON, parsed again, placed, written as SVG and painted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exceptions.h"
#include "tests/fuzz/symbol_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  const nlohmann::ordered_json j =
      nlohmann::ordered_json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                                    nullptr, false);
  if (j.is_discarded()) return 0;
  TPNDLibSymbol def;
  std::string message;
  try {
    def.ParseJson(j, message);
  } catch (const EConvertError&) {
  }
  fuzz::ExerciseDefinition(def);
  return 0;
}
