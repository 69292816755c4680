// The document's grips as the editor draws them: place (in the document's unit), kind and point,
// comparable and printable for the tests' tables.
#pragma once

#include <ostream>
#include <vector>

#include "document/base_label.h"

namespace pnd::test {

struct Grip {
  float x1, y1;
  TQZLSelType type;
  int pos;
  bool operator==(const Grip&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Grip& g) {
  return os << "(" << g.x1 << "," << g.y1 << " t" << static_cast<int>(g.type) << " p" << g.pos << ")";
}

inline std::vector<Grip> GripList(const TPNDBaseLabel& aDoc) {
  std::vector<Grip> out;
  for (int i = 1; i <= aDoc.SelPointCount(); ++i) {
    const TQZSelectionValue v = aDoc.GetSelPoint(i);
    out.push_back({v.X1, v.Y1, v.SelType, v.Pos});
  }
  return out;
}

}  // namespace pnd::test
