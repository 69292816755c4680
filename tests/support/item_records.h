// Every item's binary record in stacking order: what an edit changed and what its undo must give
// back, byte for byte.
#pragma once

#include <string>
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

}  // namespace pnd::test
