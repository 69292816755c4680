// Bytes as the copy buffer that PasteSelection reads: a refused buffer adds nothing and leaves
// the document, its selection and Modified flag as they were; an accepted one adds the items it
// holds, selected but for dimensions and connectors, with internal ids of their own, keeps
// unsaved changes marked, and the document still reads back to the same bytes.
#include <cstdint>
#include <set>
#include <vector>

#include "tests/fuzz/document_load_checks.h"

using namespace pnd;
using namespace pnd::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartDocumentChecks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> buffer(data, data + size);
  CheckRead(
      [&](TPondariVCL& doc) {
        doc.SetCopyBuffer(buffer);
        doc.PasteSelection();
      },
      [&](TPondariVCL& doc, const TDocState& before, int count) {
        if (buffer.empty()) {
          PND_FUZZ_REQUIRE(StateOf(doc) == before);
          return;
        }
        PND_FUZZ_REQUIRE(doc.Modified());
        // Every pasted item but the dimensions and connectors, which a paste leaves unselected.
        int selectable = 0;
        for (int i = count; i < doc.ItemsCount(); ++i) {
          const TQZLItemType type = doc.ItemAt(i).ItemType();
          if (type != TQZLItemType::itDim && type != TQZLItemType::itLink) ++selectable;
        }
        PND_FUZZ_REQUIRE(doc.SelectionCount() == selectable);
        std::set<int32_t> ids;
        for (int i = 0; i < doc.ItemsCount(); ++i) PND_FUZZ_REQUIRE(ids.insert(doc.ItemAt(i).InID()).second);
      });
  return 0;
}
