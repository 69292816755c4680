// Bytes as a symbol library file, loaded with the filter "*": a damaged file raises a clear error;
// every definition read is cloned, written as JSON, parsed, placed, written as SVG and painted.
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
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TPNDLibrary library;
  try {
    library.LoadFromStream(bytes, "*");
  } catch (const EPondari&) {
  }
  for (int i = 1; i <= library.NumSymbols(); ++i)
    fuzz::ExerciseDefinition(static_cast<const TPNDLibSymbol&>(*library.GetSymbol(i)));
  return 0;
}
