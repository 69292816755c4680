// Every item's binary record in stacking order: what an edit changed and what its undo must give
// back, byte for byte.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/base_label.h"
#include "foundation/binary_stream.h"

namespace pnd::test {

inline std::vector<std::string> ItemRecords(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> out;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    TBinaryWriter w;
    aDoc.ItemAt(i).Write(w);
    out.push_back(w.TakeBytes());
  }
  return out;
}

// The same records ordered by internal id: an undone deletion brings its item back with its id
// but on top of the stacking order, so a comparison across it goes by id.
inline std::vector<std::string> ItemRecordsByID(const TPNDBaseLabel& aDoc) {
  std::vector<std::pair<int32_t, std::string>> byID;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    TBinaryWriter w;
    aDoc.ItemAt(i).Write(w);
    byID.emplace_back(aDoc.ItemAt(i).InID(), w.TakeBytes());
  }
  std::sort(byID.begin(), byID.end());
  std::vector<std::string> out;
  for (auto& entry : byID) out.push_back(std::move(entry.second));
  return out;
}

}  // namespace pnd::test
