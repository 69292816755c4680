// Smart reference lines: guides from a reference point of the one selected item to a point of
// another visible item on exactly the same vertical or horizontal, at most four.
#include <cstdlib>

#include "document/base_label.h"
#include "document/item_base.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

// |a - b| without overflow at the Int64 limits.
uint64_t AbsDiff(int64_t a, int64_t b) {
  return a >= b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b) : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

}  // namespace

void TPNDBaseLabel::CalcRefLines() {
  ClearRefLines();
  if (fSelection.size() != 1) return;
  const TPNDBaseItem* sel = fSelection.front();
  const int m = sel->NumRefPoints();
  // A new line (p, q); an earlier line that ends on the same vertical (horizontal) farther from its
  // own start than q is first shortened to q.
  auto add = [this](const TQZLPto& p, const TQZLPto& q, bool vertical) {
    for (int i = 0; i < fNumRefLines; ++i) {
      TQZLRefLine& l = fRefLines[static_cast<size_t>(i)];
      const bool sameEnd = vertical ? l.bX2 == q.bX : l.bY2 == q.bY;
      const bool nearer = vertical ? AbsDiff(l.bY1, q.bY) < AbsDiff(l.bY1, l.bY2)
                                   : AbsDiff(l.bX1, q.bX) < AbsDiff(l.bX1, l.bX2);
      if (sameEnd && nearer) {
        l.SetBase2(q.bX, q.bY);
        break;
      }
    }
    TQZLRefLine& slot = fRefLines[static_cast<size_t>(fNumRefLines)];
    slot.SetBase1(p.bX, p.bY);
    slot.SetBase2(q.bX, q.bY);
    ++fNumRefLines;
  };
  for (int k = 1; k <= m; ++k) {
    TQZLPto p;
    sel->GetRefPoint(k, p);
    for (const auto& owned : fItems) {
      const TPNDBaseItem* other = owned.get();
      if (other == sel || !other->HasOption(TQZLayerOp::lopVisible)) continue;
      const int n = other->NumRefPoints();
      for (int j = 1; j <= n; ++j) {
        TQZLPto q;
        other->GetRefPoint(j, q);
        if (p.bX == q.bX)
          add(p, q, true);
        else if (p.bY == q.bY)
          add(p, q, false);
        else
          continue;
        if (fNumRefLines == 4) return;
      }
    }
  }
}

}  // namespace pnd
