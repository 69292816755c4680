// The background intersection search: the snapshot of the visible items, the pair geometry, the
// spatial index that skips pairs which cannot meet, and the worker's start, completion and stop.
//
// The worker never touches an item: the main thread copies what the run needs when it asks for
// the run. The document's lock guards the published list only. The worker is joined on the main
// thread whenever that thread next asks for a run, stops the search or waits for it.
#include "editing/intersections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "document/base_label.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"

namespace pnd {

// ---- The worker ---------------------------------------------------------------------------------

TIntersectThread::~TIntersectThread() {
  // The document joins before it goes; this only keeps a forgotten thread from ending the program.
  Terminate();
  Join();
}

void TIntersectThread::Start(std::function<void()> aBody) {
  fTerminated = false;
  fFinished = false;
  fThread = std::thread([this, body = std::move(aBody)] {
    // Nothing may leave a thread: an exception escaping it would end the program.
    try {
      PassHold();
      if (!fTerminated.load()) body();
    } catch (...) {
    }
    fFinished = true;
  });
}

void TIntersectThread::Terminate() {
  std::lock_guard<std::mutex> lock(fHoldLock);
  fTerminated = true;
  fHoldCond.notify_all();
}

void TIntersectThread::Join() {
  if (fThread.joinable()) fThread.join();
}

void TIntersectThread::Hold(bool aHold) {
  std::lock_guard<std::mutex> lock(fHoldLock);
  fHold = aHold;
  fHoldCond.notify_all();
}

void TIntersectThread::PassHold() {
  std::unique_lock<std::mutex> lock(fHoldLock);
  fHoldCond.wait(lock, [this] { return !fHold || fTerminated.load(); });
}

// ---- Pair geometry ------------------------------------------------------------------------------

namespace {

using K = TIntersectClass;

void Add(std::vector<TIntSecPoint>& aList, int64_t x, int64_t y, int32_t aID1, int32_t aID2) {
  aList.push_back(TIntSecPoint{TQZLPto64{x, y}, aID1, aID2});
}

bool OnArc(const TQZLCurveShape& aArc, int64_t px, int64_t py) {
  const double angle = TDraw2D::NormalizeAngle(
      std::atan2(static_cast<double>(py) - static_cast<double>(aArc.cy), static_cast<double>(px) - static_cast<double>(aArc.cx)));
  return TDraw2D::ArcContainsAngle(aArc.startAngle, aArc.endAngle, angle, aArc.clockWise);
}

int32_t Radius32(int64_t r) { return ClampToInt32(r); }

// The whole line of aSeg against a circle, an arc or an ellipse. With aOnChord (aSeg is a chord of
// an ellipse) only crossings on the chord itself count: the chord stands for that piece of the
// ellipse alone.
void LineAgainstCurve(const TIntersectSegment& aSeg, bool aOnChord, TIntersectClass aKind, const TQZLCurveShape& c,
                      int32_t aID1, int32_t aID2, std::vector<TIntSecPoint>& aList) {
  int64_t p[4] = {0, 0, 0, 0};
  int16_t n = 0;
  if (aKind == K::icEllipse)
    n = TDraw2D::LineCrossEllipse(aSeg.x1, aSeg.y1, aSeg.x2, aSeg.y2, c.cx, c.cy, Radius32(c.rx), Radius32(c.ry), p[0],
                                  p[1], p[2], p[3]);
  else
    n = TDraw2D::LineCrossCircle(aSeg.x1, aSeg.y1, aSeg.x2, aSeg.y2, c.cx, c.cy, c.rx, p[0], p[1], p[2], p[3]);
  for (int k = 0; k < n && k < 2; ++k) {
    const int64_t x = p[2 * k], y = p[2 * k + 1];
    if (aKind == K::icArc && !OnArc(c, x, y)) continue;
    if (aOnChord && !TDraw2D::PointOnSegment(x, y, aSeg.x1, aSeg.y1, aSeg.x2, aSeg.y2, 2.0)) continue;
    Add(aList, x, y, aID1, aID2);
  }
}

bool BoxesMeet(const TIntersectSegment& a, const TIntersectSegment& b) {
  return std::max(std::min(a.x1, a.x2), std::min(b.x1, b.x2)) <= std::min(std::max(a.x1, a.x2), std::max(b.x1, b.x2)) &&
         std::max(std::min(a.y1, a.y2), std::min(b.y1, b.y2)) <= std::min(std::max(a.y1, a.y2), std::max(b.y1, b.y2));
}

void SegmentsAgainstSegments(const TIntersectShape& A, const TIntersectShape& B, std::vector<TIntSecPoint>& aList) {
  for (const TIntersectSegment& a : A.segments)
    for (const TIntersectSegment& b : B.segments) {
      // A crossing must lie in both segments' coordinate ranges: disjoint boxes cannot give one.
      if (!BoxesMeet(a, b)) continue;
      int64_t x = 0, y = 0;
      if (TDraw2D::IntersectLines(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, true, true, x, y))
        Add(aList, x, y, A.InID, B.InID);
    }
}

void CircleAgainstCircle(const TQZLCurveShape& a, const TQZLCurveShape& b, const TQZLCurveShape* aArc1,
                         const TQZLCurveShape* aArc2, int32_t aID1, int32_t aID2, std::vector<TIntSecPoint>& aList) {
  int64_t p[4] = {0, 0, 0, 0};
  const int16_t n = TDraw2D::CircleCrossCircle(a.cx, a.cy, a.rx, b.cx, b.cy, b.rx, p[0], p[1], p[2], p[3]);
  for (int k = 0; k < n && k < 2; ++k) {
    const int64_t x = p[2 * k], y = p[2 * k + 1];
    if ((aArc1 && !OnArc(*aArc1, x, y)) || (aArc2 && !OnArc(*aArc2, x, y))) continue;
    Add(aList, x, y, aID1, aID2);
  }
}

bool IsRound(TIntersectClass k) { return k == K::icCircle || k == K::icArc; }

}  // namespace

std::vector<TIntersectSegment> EllipseChords(const TQZLCurveShape& aEllipse) {
  std::vector<TIntersectSegment> chords;
  chords.reserve(kEllipseChords);
  const auto at = [&](int k, int64_t& x, int64_t& y) {
    const double a = k * std::numbers::pi / 36;
    x = SatAdd(aEllipse.cx, Round(std::cos(a) * static_cast<double>(aEllipse.rx)));
    y = SatAdd(aEllipse.cy, Round(std::sin(a) * static_cast<double>(aEllipse.ry)));
  };
  for (int k = 0; k < kEllipseChords; ++k) {
    TIntersectSegment s;
    at(k, s.x1, s.y1);
    at(k + 1, s.x2, s.y2);
    chords.push_back(s);
  }
  return chords;
}

void IntersectItemPair(const TIntersectShape& A, const TIntersectShape& B, std::vector<TIntSecPoint>& aList) {
  const int32_t id1 = A.InID, id2 = B.InID;
  if (A.kind == K::icSegments && B.kind == K::icSegments) return SegmentsAgainstSegments(A, B, aList);
  // A straight item's whole lines against a curve, in either order.
  if (A.kind == K::icSegments || B.kind == K::icSegments) {
    const TIntersectShape& s = A.kind == K::icSegments ? A : B;
    const TIntersectShape& c = A.kind == K::icSegments ? B : A;
    for (const TIntersectSegment& seg : s.segments) LineAgainstCurve(seg, false, c.kind, c.curve, id1, id2, aList);
    return;
  }
  // An ellipse meets the other curve through its chords: the earlier one's when both are ellipses.
  if (A.kind == K::icEllipse || B.kind == K::icEllipse) {
    const TIntersectShape& e = A.kind == K::icEllipse ? A : B;
    const TIntersectShape& o = A.kind == K::icEllipse ? B : A;
    for (const TIntersectSegment& chord : e.segments) LineAgainstCurve(chord, true, o.kind, o.curve, id1, id2, aList);
    return;
  }
  if (A.kind == K::icCircle && B.kind == K::icCircle) return CircleAgainstCircle(A.curve, B.curve, nullptr, nullptr, id1, id2, aList);
  if (A.kind == K::icArc && B.kind == K::icArc) return CircleAgainstCircle(A.curve, B.curve, &A.curve, &B.curve, id1, id2, aList);
  // A circle and an arc: the circle first.
  const TIntersectShape& circle = A.kind == K::icCircle ? A : B;
  const TIntersectShape& arc = A.kind == K::icCircle ? B : A;
  if (IsRound(circle.kind) && IsRound(arc.kind))
    CircleAgainstCircle(circle.curve, arc.curve, nullptr, &arc.curve, id1, id2, aList);
}

// ---- The spatial index --------------------------------------------------------------------------
//
// Only pairs that cannot yield a point are skipped; the rest run through IntersectItemPair in pair
// order, so that the list is the one the plain loop gives.
// - Straight against straight: a crossing lies in both segments' coordinate ranges, so the items'
//   boxes meet. A grid of the straight items' boxes finds the pairs whose boxes meet.
// - Straight against a curve: the whole line of each segment counts, so a point lies on that line
//   and near the curve. A grid of the curves' boxes, widened by a margin for the tangent
//   tolerances and for the rounding of far-away coordinates, is walked along each line.
// - Curve against curve: the points lie near both curves (an ellipse's on its chords), so their
//   widened boxes meet.

namespace {

using LD = long double;

struct TBox {
  LD x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Meets(const TBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

TBox Widen(TBox b, LD m) { return TBox{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m}; }

// A uniform grid over a box; each cell keeps the indexes of the shapes whose boxes cover it.
class TGrid {
 public:
  TGrid(const TBox& aExtent, size_t aCount) : fExt(aExtent) {
    const size_t side = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(aCount))) * 2, 1, 512);
    const LD w = fExt.x1 - fExt.x0, h = fExt.y1 - fExt.y0;
    // Cells about square: the longer side gets the cells.
    fCols = w >= h ? side : std::max<size_t>(1, static_cast<size_t>(side * (w / h)));
    fRows = w >= h ? std::max<size_t>(1, static_cast<size_t>(side * (h / std::max(w, LD(1))))) : side;
    fCW = std::max(w / fCols, LD(1));
    fCH = std::max(h / fRows, LD(1));
    fCells.resize(fCols * fRows);
  }
  size_t Col(LD x) const { return Clamp((x - fExt.x0) / fCW, fCols); }
  size_t Row(LD y) const { return Clamp((y - fExt.y0) / fCH, fRows); }
  void Insert(const TBox& b, int aIndex) {
    for (size_t r = Row(b.y0); r <= Row(b.y1); ++r)
      for (size_t c = Col(b.x0); c <= Col(b.x1); ++c) fCells[r * fCols + c].push_back(aIndex);
  }
  const std::vector<int>& Cell(size_t c, size_t r) const { return fCells[r * fCols + c]; }
  // Calls aVisit for every cell that the box covers.
  template <class F>
  void VisitBox(const TBox& b, F&& aVisit) const {
    if (!b.Meets(fExt)) return;
    for (size_t r = Row(b.y0); r <= Row(b.y1); ++r)
      for (size_t c = Col(b.x0); c <= Col(b.x1); ++c) aVisit(Cell(c, r));
  }
  // Calls aVisit for every cell that the whole line through P1 P2 passes (cells it only nearly
  // touches included): by columns for a flat line, by rows for a steep one.
  template <class F>
  void VisitLine(const TIntersectSegment& s, F&& aVisit) const {
    const LD x1 = s.x1, y1 = s.y1, dx = LD(s.x2) - x1, dy = LD(s.y2) - y1;
    if (dx == 0 && dy == 0) return;
    const bool flat = std::fabs(dx) >= std::fabs(dy);
    // Along the main axis u the line gives v(u) = v1 + (u - u1) * slope, |slope| <= 1.
    const LD u1 = flat ? x1 : y1, v1 = flat ? y1 : x1;
    const LD slope = flat ? dy / dx : dx / dy;
    const LD uLo = flat ? fExt.x0 : fExt.y0, uHi = flat ? fExt.x1 : fExt.y1;
    const LD vLo = flat ? fExt.y0 : fExt.x0, vHi = flat ? fExt.y1 : fExt.x1;
    const size_t nu = flat ? fCols : fRows;
    const LD cu = flat ? fCW : fCH, cv = flat ? fCH : fCW;
    const size_t nv = flat ? fRows : fCols;
    for (size_t i = 0; i < nu; ++i) {
      const LD a = i == 0 ? uLo : uLo + cu * i, b = i + 1 == nu ? uHi : uLo + cu * (i + 1);
      LD va = v1 + (a - u1) * slope, vb = v1 + (b - u1) * slope;
      if (va > vb) std::swap(va, vb);
      const LD slack = 1 + (std::fabs(va) + std::fabs(vb)) * LD(1e-12);
      va -= slack;
      vb += slack;
      if (!(vb >= vLo && va <= vHi)) continue;  // also refuses values that are not numbers
      const size_t j0 = Clamp((va - vLo) / cv, nv), j1 = Clamp((vb - vLo) / cv, nv);
      for (size_t j = j0; j <= j1; ++j) aVisit(flat ? Cell(i, j) : Cell(j, i));
    }
  }

 private:
  static size_t Clamp(LD v, size_t n) {
    if (!(v > 0)) return 0;
    if (v >= LD(n)) return n - 1;
    return static_cast<size_t>(v);
  }
  TBox fExt;
  size_t fCols = 1, fRows = 1;
  LD fCW = 1, fCH = 1;
  std::vector<std::vector<int>> fCells;
};

TBox SegmentsBox(const TSegmentList& aSegs) {
  TBox b{std::numeric_limits<LD>::max(), std::numeric_limits<LD>::max(), std::numeric_limits<LD>::lowest(),
         std::numeric_limits<LD>::lowest()};
  for (const TIntersectSegment& s : aSegs) {
    b.x0 = std::min({b.x0, LD(s.x1), LD(s.x2)});
    b.y0 = std::min({b.y0, LD(s.y1), LD(s.y2)});
    b.x1 = std::max({b.x1, LD(s.x1), LD(s.x2)});
    b.y1 = std::max({b.y1, LD(s.y1), LD(s.y2)});
  }
  return b;
}

TBox Union(const TBox& a, const TBox& b) {
  return TBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pairs (i, j), i < j, that may yield a point: for each i its partners j in ascending order.
std::vector<std::vector<int>> CandidatePairs(const std::vector<TIntersectShape>& aShots) {
  const int n = static_cast<int>(aShots.size());
  std::vector<std::vector<int>> partners(static_cast<size_t>(n));
  std::vector<int> straight, curves;
  std::vector<TBox> box(static_cast<size_t>(n));
  // The largest coordinate in play sets how far rounding may carry a computed point.
  LD far = 0;
  for (int i = 0; i < n; ++i) {
    const TIntersectShape& s = aShots[static_cast<size_t>(i)];
    for (const TIntersectSegment& g : s.segments)
      far = std::max({far, std::fabs(LD(g.x1)), std::fabs(LD(g.y1)), std::fabs(LD(g.x2)), std::fabs(LD(g.y2))});
    if (s.kind != K::icSegments)
      far = std::max(far, std::max(std::fabs(LD(s.curve.cx)), std::fabs(LD(s.curve.cy))) +
                              std::max(std::fabs(LD(s.curve.rx)), std::fabs(LD(s.curve.ry))));
  }
  for (int i = 0; i < n; ++i) {
    const TIntersectShape& s = aShots[static_cast<size_t>(i)];
    if (s.kind == K::icSegments) {
      if (s.segments.empty()) continue;
      box[static_cast<size_t>(i)] = SegmentsBox(s.segments);
      straight.push_back(i);
      continue;
    }
    const TQZLCurveShape& c = s.curve;
    const LD rx = std::fabs(LD(c.rx)), ry = s.kind == K::icEllipse ? std::fabs(LD(c.ry)) : rx;
    // The tangent tolerances reach a few units beyond the curve; a flat ellipse's equation, and
    // any far-away coordinate, lose precision in proportion.
    const LD aspect = std::max(rx, ry) / std::max(LD(1), std::min(rx, ry));
    const LD margin = 16 + far * LD(1e-6) * (1 + aspect);
    box[static_cast<size_t>(i)] = Widen(TBox{LD(c.cx) - rx, LD(c.cy) - ry, LD(c.cx) + rx, LD(c.cy) + ry}, margin);
    curves.push_back(i);
  }
  std::vector<int> seen(static_cast<size_t>(n), -1);
  // A grid of the boxes of aGroup, and the pairs in it whose boxes meet.
  const auto boxGrid = [&](const std::vector<int>& aGroup) {
    TBox ext = box[static_cast<size_t>(aGroup[0])];
    for (int i : aGroup) ext = Union(ext, box[static_cast<size_t>(i)]);
    TGrid grid(ext, aGroup.size());
    for (int i : aGroup) grid.Insert(box[static_cast<size_t>(i)], i);
    std::fill(seen.begin(), seen.end(), -1);
    for (int i : aGroup)
      grid.VisitBox(box[static_cast<size_t>(i)], [&](const std::vector<int>& cell) {
        for (int j : cell)
          if (j > i && seen[static_cast<size_t>(j)] != i && box[static_cast<size_t>(i)].Meets(box[static_cast<size_t>(j)])) {
            seen[static_cast<size_t>(j)] = i;
            partners[static_cast<size_t>(i)].push_back(j);
          }
      });
    return grid;
  };
  // Straight against straight.
  if (!straight.empty()) boxGrid(straight);
  if (!curves.empty()) {
    // Curves against curves.
    const TGrid grid = boxGrid(curves);
    std::fill(seen.begin(), seen.end(), -1);
    // Straight against curves: along each segment's whole line.
    for (int i : straight)
      for (const TIntersectSegment& g : aShots[static_cast<size_t>(i)].segments)
        grid.VisitLine(g, [&](const std::vector<int>& cell) {
          for (int j : cell)
            if (seen[static_cast<size_t>(j)] != i) {
              seen[static_cast<size_t>(j)] = i;
              partners[static_cast<size_t>(std::min(i, j))].push_back(std::max(i, j));
            }
        });
  }
  for (auto& list : partners) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return partners;
}

// One pair; a failure in it keeps what it added and the run goes on.
void RunPair(const TIntersectShape& A, const TIntersectShape& B, std::vector<TIntSecPoint>& aList) {
  try {
    IntersectItemPair(A, B, aList);
  } catch (...) {
  }
}

}  // namespace

bool CrossSnapshot(const std::vector<TIntersectShape>& aSnapshot, bool aIndexed, const std::atomic<bool>* aStop,
                   std::vector<TIntSecPoint>& aList) {
  const auto stopped = [aStop] { return aStop != nullptr && aStop->load(std::memory_order_relaxed); };
  const size_t n = aSnapshot.size();
  if (!aIndexed) {
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        if (stopped()) return false;
        RunPair(aSnapshot[i], aSnapshot[j], aList);
      }
    return true;
  }
  const std::vector<std::vector<int>> partners = CandidatePairs(aSnapshot);
  for (size_t i = 0; i < n; ++i)
    for (int j : partners[i]) {
      if (stopped()) return false;
      RunPair(aSnapshot[i], aSnapshot[static_cast<size_t>(j)], aList);
    }
  return true;
}

// ---- The document's side ------------------------------------------------------------------------

namespace {

// A rectangle's four sides, clockwise from the top-left corner, from its two defining points.
void RectangleSides(const TPNDBaseItem& aItem, TIntersectSegment (&aSides)[4]) {
  const TQZLPto p = aItem.GetPoint(1), q = aItem.GetPoint(2);
  const TQZLPto corners[4] = {{p.bX, p.bY}, {q.bX, p.bY}, {q.bX, q.bY}, {p.bX, q.bY}};
  for (int k = 0; k < 4; ++k) aSides[k] = {corners[k].bX, corners[k].bY, corners[(k + 1) % 4].bX, corners[(k + 1) % 4].bY};
}

}  // namespace

int TPNDBaseLabel::ItemSegmentCount(const TPNDBaseItem& aItem) {
  using T = TQZLItemType;
  const int points = aItem.NumPoints();
  switch (aItem.ItemType()) {
    case T::itLine: case T::itArrowLine: case T::itDim: return 1;
    case T::itPolyLine: return std::max(0, points - 1);
    case T::itPolygon: return points;
    case T::itRectangle: return 4;
    default: return 0;
  }
}

bool TPNDBaseLabel::ItemSegment(const TPNDBaseItem& aItem, int aIndex, int64_t& x1, int64_t& y1, int64_t& x2,
                                int64_t& y2) {
  using T = TQZLItemType;
  if (aIndex < 0 || aIndex >= ItemSegmentCount(aItem)) return false;
  const auto put = [&](const TQZLPto& a, const TQZLPto& b) {
    x1 = a.bX;
    y1 = a.bY;
    x2 = b.bX;
    y2 = b.bY;
  };
  switch (aItem.ItemType()) {
    case T::itDim: put(aItem.GetPoint(5), aItem.GetPoint(6)); break;
    case T::itRectangle: {
      TIntersectSegment sides[4];
      RectangleSides(aItem, sides);
      const TIntersectSegment& g = sides[aIndex];
      x1 = g.x1;
      y1 = g.y1;
      x2 = g.x2;
      y2 = g.y2;
      break;
    }
    default: {
      // Lines, polylines and polygons: point k+1 to point k+2, a polygon's last side back to 1.
      const int next = aIndex + 2 > aItem.NumPoints() ? 1 : aIndex + 2;
      put(aItem.GetPoint(aIndex + 1), aItem.GetPoint(next));
      break;
    }
  }
  return true;
}

std::vector<TIntersectShape> TPNDBaseLabel::IntersectSnapshot() const {
  using T = TQZLItemType;
  std::vector<TIntersectShape> shots;
  shots.reserve(fItems.size());
  for (const auto& item : fItems) {
    if (!item->HasOption(TQZLayerOp::lopVisible)) continue;
    TIntersectShape s;
    s.InID = item->InID();
    switch (item->ItemType()) {
      case T::itCircle: s.kind = K::icCircle; break;
      case T::itArc: s.kind = K::icArc; break;
      case T::itEllipse: s.kind = K::icEllipse; break;
      default: s.kind = K::icSegments; break;
    }
    if (s.kind == K::icSegments) {
      const int count = ItemSegmentCount(*item);
      if (count == 0) continue;  // a kind that never yields a point
      s.segments.resize(static_cast<size_t>(count));
      if (item->ItemType() == T::itRectangle) {
        // The commonest kind takes its two points once, not twice per side.
        TIntersectSegment sides[4];
        RectangleSides(*item, sides);
        std::copy(std::begin(sides), std::end(sides), s.segments.begin());
      } else {
        for (int k = 0; k < count; ++k) {
          TIntersectSegment& g = s.segments[static_cast<size_t>(k)];
          ItemSegment(*item, k, g.x1, g.y1, g.x2, g.y2);
        }
      }
    } else {
      const auto* curve = dynamic_cast<const IQZLCurveShape*>(item.get());
      if (curve == nullptr) continue;
      s.curve = curve->CurveShape();
      if (s.kind == K::icEllipse) s.segments = EllipseChords(s.curve);
    }
    shots.push_back(std::move(s));
  }
  return shots;
}

void TPNDBaseLabel::CheckIntersetions() {
  // A worker that has ended is joined here, also after a run that failed.
  if (fThread.Exists() && fThread.Finished()) IntersectionsDone();
  if (fComputActive) return;
  fComputActive = true;
  fTerminando = false;
  fThread.Start([this, shots = IntersectSnapshot()] { ComputeIntersections(shots); });
}

void TPNDBaseLabel::ComputeIntersections(const std::vector<TIntersectShape>& aSnapshot) {
  newIntersectList.clear();
  // A stopped run publishes nothing: its list is incomplete, and the items may be gone.
  if (CrossSnapshot(aSnapshot, true, &fThread.TerminateFlag(), newIntersectList) && !fThread.Terminated()) {
    std::lock_guard<std::mutex> lock(fCriticalSection);
    fIntersect.swap(newIntersectList);
  }
  newIntersectList = {};
}

void TPNDBaseLabel::IntersectionsDone() {
  fThread.Join();
  if (!fTerminando) fComputActive = false;
}

void TPNDBaseLabel::StopIntersections() {
  if (fThread.Exists()) {
    fTerminando = true;
    fThread.Terminate();
    IntersectionsDone();
  }
  fComputActive = false;
}

void TPNDBaseLabel::WaitIntersections() {
  fThread.Hold(false);
  if (fThread.Exists()) IntersectionsDone();
}

void TPNDBaseLabel::ClearIntersections() {
  // A run under way would publish the old items' crossings into the emptied list.
  StopIntersections();
  std::lock_guard<std::mutex> lock(fCriticalSection);
  fIntersect.clear();
}

void TPNDBaseLabel::RemoveIntersections(int32_t aInID) {
  std::lock_guard<std::mutex> lock(fCriticalSection);
  std::erase_if(fIntersect, [aInID](const TIntSecPoint& p) { return p.fID1 == aInID || p.fID2 == aInID; });
}

void TPNDBaseLabel::RemoveIntersections(const std::vector<int32_t>& aInIDs) {
  if (aInIDs.empty()) return;
  const std::unordered_set<int32_t> ids(aInIDs.begin(), aInIDs.end());
  std::lock_guard<std::mutex> lock(fCriticalSection);
  std::erase_if(fIntersect, [&ids](const TIntSecPoint& p) { return ids.count(p.fID1) > 0 || ids.count(p.fID2) > 0; });
}

std::vector<TIntSecPoint> TPNDBaseLabel::IntersectionPoints() const {
  std::lock_guard<std::mutex> lock(fCriticalSection);
  return fIntersect;
}

}  // namespace pnd
