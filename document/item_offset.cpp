// The parallel copy of an item's point chain that the offset-copy tool builds.
#include <vector>

#include "document/item_base.h"
#include "foundation/draw2d.h"

namespace pnd {

namespace {

struct TSide {
  TQZLPto a, b;
};

// The moved side; a side that cannot move (no length, or distance 0) stays where it is.
TSide Moved(const TQZLPto& a, const TQZLPto& b, int64_t aDistance) {
  TSide s{a, b};
  TDraw2D::DrawParallelLine(a.bX, a.bY, b.bX, b.bY, aDistance, s.a.bX, s.a.bY, s.b.bX, s.b.bY);
  return s;
}

// The crossing of the lines of two moved sides; aKeep where they are parallel.
TQZLPto Corner(const TSide& s1, const TSide& s2, const TQZLPto& aKeep) {
  int64_t x = 0, y = 0;
  if (!TDraw2D::IntersectLines(s1.a.bX, s1.a.bY, s1.b.bX, s1.b.bY, s2.a.bX, s2.a.bY, s2.b.bX, s2.b.bY, false, true,
                               x, y)) {
    return aKeep;
  }
  return TQZLPto{x, y};
}

}  // namespace

void TPNDBaseItem::OffsetPoints(bool aClosed, TQZLPtoA& aPoints, int64_t aDistance, int64_t px, int64_t py) const {
  aPoints.assign(fPoints.begin(), fPoints.end());
  const size_t n = fPoints.size();
  if (n < 2) return;
  // The side of the pick: that of the segment ending at the point nearest to it (the first
  // segment for point 1), the first of equally near points winning.
  int64_t nearest = TDraw2D::Distance(fPoints[0].bX, fPoints[0].bY, px, py);
  size_t from = 0;
  for (size_t i = 1; i < n; ++i) {
    const int64_t d = TDraw2D::Distance(fPoints[i].bX, fPoints[i].bY, px, py);
    if (d < nearest) {
      nearest = d;
      from = i - 1;
    }
  }
  const TQZLPto& s1 = fPoints[from];
  const TQZLPto& s2 = fPoints[from + 1];
  const int64_t signedDistance =
      TDraw2D::PointSide(s1.bX, s1.bY, s2.bX, s2.bY, px, py) >= 0 ? aDistance : -aDistance;

  std::vector<TSide> sides;
  sides.reserve(n);
  for (size_t i = 0; i + 1 < n; ++i) sides.push_back(Moved(fPoints[i], fPoints[i + 1], signedDistance));
  if (!aClosed) {
    aPoints.front() = sides.front().a;
    aPoints.back() = sides.back().b;
    for (size_t i = 1; i + 1 < n; ++i) aPoints[i] = Corner(sides[i - 1], sides[i], fPoints[i]);
    return;
  }
  // The closing side runs from point 1 to the last point, so it moves the other way round.
  const TSide closing = Moved(fPoints.front(), fPoints.back(), -signedDistance);
  aPoints.front() = Corner(closing, sides.front(), fPoints.front());
  aPoints.back() = Corner(sides.back(), closing, fPoints.back());
  for (size_t i = 1; i + 1 < n; ++i) aPoints[i] = Corner(sides[i - 1], sides[i], fPoints[i]);
}

}  // namespace pnd
