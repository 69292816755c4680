// Bytes as the copy buffer that PasteSelection reads: a refused buffer adds nothing and leaves
// the document, its selection and Modified flag as they were; an accepted one adds the items it
// holds, selected but for dimensions and connectors, with internal ids of their own, keeps
// unsaved changes marked, and the document still reads back to the same bytes. A pasted
// connector's ends name items of the same paste or nothing, never an item that was there before,
// and the same buffer pasted into an empty document joins each connector to the same items of
// the paste: where the copied ids happen to land does not matter.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "items/charts/connector.h"
#include "tests/fuzz/document_load_checks.h"

using namespace pnd;
using namespace pnd::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartDocumentChecks();
  return 0;
}

namespace {

// Each pasted connector's ends, in the order of the paste: for each end the place in the paste of
// the item it names (-1 for none) and whether it is bound. An end naming an item that is not
// pasted, or bound to an item other than the one it names, violates the property.
std::vector<int> PastedConnectorEnds(const TPondariVCL& aDoc, const std::set<int32_t>& aPresent) {
  // The pasted items by new id, which rises in the order the records are read.
  std::vector<const TPNDBaseItem*> pasted;
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (aPresent.count(aDoc.ItemAt(i).InID()) == 0) pasted.push_back(&aDoc.ItemAt(i));
  std::sort(pasted.begin(), pasted.end(), [](auto* a, auto* b) { return a->InID() < b->InID(); });
  std::vector<int> ends;
  for (const TPNDBaseItem* item : pasted) {
    const auto* link = dynamic_cast<const TPNDBaseLink*>(item);
    if (link == nullptr) continue;
    const std::pair<int32_t, const IQZLLink*> both[] = {{link->FromID(), link->FromItem()},
                                                        {link->ToID(), link->ToItem()}};
    for (const auto& [endID, bound] : both) {
      const auto at = std::lower_bound(pasted.begin(), pasted.end(), endID,
                                       [](const TPNDBaseItem* p, int32_t id) { return p->InID() < id; });
      const TPNDBaseItem* named = at != pasted.end() && (*at)->InID() == endID ? *at : nullptr;
      PND_FUZZ_REQUIRE(endID == 0 || named != nullptr);
      PND_FUZZ_REQUIRE(bound == nullptr || (named != nullptr && bound->InternalID() == endID));
      // An end naming another pasted item with anchors is bound to it.
      PND_FUZZ_REQUIRE(bound != nullptr || named == nullptr || named == link ||
                       dynamic_cast<const IQZLLink*>(named) == nullptr);
      ends.push_back(named != nullptr ? static_cast<int>(at - pasted.begin()) : -1);
      ends.push_back(bound != nullptr);
    }
  }
  return ends;
}

std::set<int32_t> IdsOf(const TPondariVCL& aDoc) {
  std::set<int32_t> ids;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) ids.insert(aDoc.ItemAt(i).InID());
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> buffer(data, data + size);
  // The same buffer pasted into an empty document first: what the open document holds decides
  // neither whether a buffer is pasted nor which pasted items its connectors join.
  auto empty = TPNDBaseLabel::Create<TPondariVCL>();
  empty->SetCopyBuffer(buffer);
  bool acceptedEmpty = true;
  try {
    empty->PasteSelection();
  } catch (const EPondari&) {
    acceptedEmpty = false;
  }
  const std::vector<int> emptyEnds = acceptedEmpty ? PastedConnectorEnds(*empty, {}) : std::vector<int>{};
  std::set<int32_t> present;
  bool accepted = false;
  CheckRead(
      [&](TPondariVCL& doc) {
        present = IdsOf(doc);
        doc.SetCopyBuffer(buffer);
        doc.PasteSelection();
      },
      [&](TPondariVCL& doc, const TDocState& before, int count) {
        accepted = true;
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
        PND_FUZZ_REQUIRE(PastedConnectorEnds(doc, present) == emptyEnds);
      });
  PND_FUZZ_REQUIRE(accepted == acceptedEmpty);
  return 0;
}
