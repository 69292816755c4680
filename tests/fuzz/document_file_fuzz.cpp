// A binary document file as the component loads it: a refused file leaves the open document as
// it was; an accepted one reads back to the same bytes in both forms.
#include <cstdint>
#include <string_view>

#include "tests/fuzz/document_load_checks.h"

using namespace pnd;
using namespace pnd::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartDocumentChecks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRead([&](TPondariVCL& doc) { doc.LoadFromStream(bytes); }, [](TPondariVCL&, const TDocState&, int) {});
  return 0;
}
