// The background intersection search: the snapshot of the visible items, the pair geometry, the
// spatial index that skips pairs which cannot meet, and the worker's start, completion and stop.
//
// The worker never touches an item: the main thread copies what the run needs when it asks for
// the run. The document's lock guards the published list only. The worker is joined on the main
// thread whenever that thread next asks for a run, stops the search or waits for it.
#include "editing/intersections.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <unordered_set>

#include "document/base_label.h"
#include "foundation/draw2d.h"
#include "foundation/message_catalogue.h"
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

// Where a run's points go, with what ends the run: the stop flag and the limit on the list.
class TCrossSink {
 public:
  TCrossSink(std::vector<TIntSecPoint>& aList, const TCrossLimits& aLimits)
      : fList(aList), fStop(aLimits.stop), fMaxPoints(aLimits.maxPoints) {}
  // True once the run is to end. Loops ask often: the flag is one relaxed load.
  bool Halt() {
    if (fOutcome == TCrossOutcome::coComplete && fStop != nullptr && fStop->load(std::memory_order_relaxed))
      fOutcome = TCrossOutcome::coStopped;
    return fOutcome != TCrossOutcome::coComplete;
  }
  void Cap() {
    if (fOutcome == TCrossOutcome::coComplete) fOutcome = TCrossOutcome::coCapped;
  }
  TCrossOutcome Outcome() const { return fOutcome; }
  void Add(int64_t x, int64_t y, int32_t aID1, int32_t aID2) {
    if (fList.size() >= fMaxPoints) return Cap();
    // Grown by hand so that a list near its limit never holds twice the room it can use.
    if (fList.size() == fList.capacity()) fList.reserve(std::min(fMaxPoints, std::max<size_t>(64, fList.size() * 2)));
    fList.push_back(TIntSecPoint{TQZLPto64{x, y}, aID1, aID2});
  }

 private:
  std::vector<TIntSecPoint>& fList;
  const std::atomic<bool>* fStop;
  size_t fMaxPoints;
  TCrossOutcome fOutcome = TCrossOutcome::coComplete;
};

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
                      int32_t aID1, int32_t aID2, TCrossSink& aSink) {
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
    aSink.Add(x, y, aID1, aID2);
  }
}

bool BoxesMeet(const TIntersectSegment& a, const TIntersectSegment& b) {
  return std::max(std::min(a.x1, a.x2), std::min(b.x1, b.x2)) <= std::min(std::max(a.x1, a.x2), std::max(b.x1, b.x2)) &&
         std::max(std::min(a.y1, a.y2), std::min(b.y1, b.y2)) <= std::min(std::max(a.y1, a.y2), std::max(b.y1, b.y2));
}

// Two polylines of many points make one pair long: the stop is looked at per segment of A.
void SegmentsAgainstSegments(const TIntersectShape& A, const TIntersectShape& B, TCrossSink& aSink) {
  for (const TIntersectSegment& a : A.segments) {
    if (aSink.Halt()) return;
    for (const TIntersectSegment& b : B.segments) {
      // A crossing must lie in both segments' coordinate ranges: disjoint boxes cannot give one.
      if (!BoxesMeet(a, b)) continue;
      int64_t x = 0, y = 0;
      if (TDraw2D::IntersectLines(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, true, true, x, y))
        aSink.Add(x, y, A.InID, B.InID);
    }
  }
}

void CircleAgainstCircle(const TQZLCurveShape& a, const TQZLCurveShape& b, const TQZLCurveShape* aArc1,
                         const TQZLCurveShape* aArc2, int32_t aID1, int32_t aID2, TCrossSink& aSink) {
  int64_t p[4] = {0, 0, 0, 0};
  const int16_t n = TDraw2D::CircleCrossCircle(a.cx, a.cy, a.rx, b.cx, b.cy, b.rx, p[0], p[1], p[2], p[3]);
  for (int k = 0; k < n && k < 2; ++k) {
    const int64_t x = p[2 * k], y = p[2 * k + 1];
    if ((aArc1 && !OnArc(*aArc1, x, y)) || (aArc2 && !OnArc(*aArc2, x, y))) continue;
    aSink.Add(x, y, aID1, aID2);
  }
}

bool IsRound(TIntersectClass k) { return k == K::icCircle || k == K::icArc; }

void CrossPair(const TIntersectShape& A, const TIntersectShape& B, TCrossSink& aSink) {
  const int32_t id1 = A.InID, id2 = B.InID;
  if (A.kind == K::icSegments && B.kind == K::icSegments) return SegmentsAgainstSegments(A, B, aSink);
  // A straight item's whole lines against a curve, in either order.
  if (A.kind == K::icSegments || B.kind == K::icSegments) {
    const TIntersectShape& s = A.kind == K::icSegments ? A : B;
    const TIntersectShape& c = A.kind == K::icSegments ? B : A;
    for (const TIntersectSegment& seg : s.segments) {
      if (aSink.Halt()) return;
      LineAgainstCurve(seg, false, c.kind, c.curve, id1, id2, aSink);
    }
    return;
  }
  // An ellipse meets the other curve through its chords: the earlier one's when both are ellipses.
  if (A.kind == K::icEllipse || B.kind == K::icEllipse) {
    const TIntersectShape& e = A.kind == K::icEllipse ? A : B;
    const TIntersectShape& o = A.kind == K::icEllipse ? B : A;
    for (const TIntersectSegment& chord : e.segments) LineAgainstCurve(chord, true, o.kind, o.curve, id1, id2, aSink);
    return;
  }
  if (A.kind == K::icCircle && B.kind == K::icCircle) return CircleAgainstCircle(A.curve, B.curve, nullptr, nullptr, id1, id2, aSink);
  if (A.kind == K::icArc && B.kind == K::icArc) return CircleAgainstCircle(A.curve, B.curve, &A.curve, &B.curve, id1, id2, aSink);
  // A circle and an arc: the circle first.
  const TIntersectShape& circle = A.kind == K::icCircle ? A : B;
  const TIntersectShape& arc = A.kind == K::icCircle ? B : A;
  if (IsRound(circle.kind) && IsRound(arc.kind))
    CircleAgainstCircle(circle.curve, arc.curve, nullptr, &arc.curve, id1, id2, aSink);
}

// One pair; a failure in it keeps what it added and the run goes on.
void RunPair(const TIntersectShape& A, const TIntersectShape& B, TCrossSink& aSink) {
  try {
    CrossPair(A, B, aSink);
  } catch (...) {
  }
}

constexpr TCrossLimits kUnlimited{nullptr, std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max()};

}  // namespace

namespace {

void WriteEllipseChords(const TQZLCurveShape& aEllipse, TIntersectSegment* aOut) {
  const auto at = [&](int k, int64_t& x, int64_t& y) {
    const double a = k * std::numbers::pi / 36;
    x = SatAdd(aEllipse.cx, Round(std::cos(a) * static_cast<double>(aEllipse.rx)));
    y = SatAdd(aEllipse.cy, Round(std::sin(a) * static_cast<double>(aEllipse.ry)));
  };
  for (int k = 0; k < kEllipseChords; ++k) {
    TIntersectSegment& s = aOut[k];
    at(k, s.x1, s.y1);
    at(k + 1, s.x2, s.y2);
  }
}

const TQZLCurveShape kNoCurve{};

}  // namespace

std::vector<TIntersectSegment> EllipseChords(const TQZLCurveShape& aEllipse) {
  std::vector<TIntersectSegment> chords(kEllipseChords);
  WriteEllipseChords(aEllipse, chords.data());
  return chords;
}

// ---- The snapshot -------------------------------------------------------------------------------

uint32_t TIntersectSnapshot::Index(size_t aAt) {
  // Four thousand million segments would take 128 GB: no drawing that fits in memory comes near.
  if (aAt > std::numeric_limits<uint32_t>::max()) throw std::length_error("intersection snapshot too large");
  return static_cast<uint32_t>(aAt);
}

TIntersectShape TIntersectSnapshot::operator[](size_t aIndex) const {
  const TEntry& e = fEntries[aIndex];
  return TIntersectShape{e.kind, e.InID, std::span<const TIntersectSegment>(fSegments.data() + e.firstSegment, e.segmentCount),
                         e.kind == TIntersectClass::icSegments ? kNoCurve : fCurves[e.curve]};
}

// The entry goes in last: a shape whose lists could not grow leaves no entry behind, and what it
// added to them lies beyond every entry's ranges.
TIntersectSegment* TIntersectSnapshot::AddSegments(int32_t aInID, size_t aCount) {
  const size_t first = fSegments.size();
  const TEntry entry{TIntersectClass::icSegments, aInID, Index(first), Index(aCount), Index(fCurves.size())};
  fSegments.resize(first + aCount);
  fEntries.push_back(entry);
  return fSegments.data() + first;
}

void TIntersectSnapshot::AddCurve(TIntersectClass aKind, int32_t aInID, const TQZLCurveShape& aCurve) {
  const size_t first = fSegments.size();
  const size_t chords = aKind == TIntersectClass::icEllipse ? kEllipseChords : 0;
  const TEntry entry{aKind, aInID, Index(first), Index(chords), Index(fCurves.size())};
  fCurves.push_back(aCurve);
  if (chords > 0) {
    fSegments.resize(first + chords);
    WriteEllipseChords(aCurve, fSegments.data() + first);
  }
  fEntries.push_back(entry);
}

void TIntersectSnapshot::Truncate(size_t aCount) {
  if (aCount >= fEntries.size()) return;
  const TEntry& e = fEntries[aCount];
  fSegments.resize(e.firstSegment);
  fCurves.resize(e.curve);
  fEntries.resize(aCount);
}

void TIntersectSnapshot::Reserve(size_t aShapes) {
  // A shape has one segment or four in most drawings, and few are curves; what the guess leaves
  // over is address space only, never written.
  const auto room = [aShapes](auto& aList, size_t aPerShape) { aList.reserve(aList.size() + aShapes * aPerShape); };
  room(fEntries, 1);
  room(fSegments, 2);
  room(fCurves, 1);
}

void IntersectItemPair(const TIntersectShape& A, const TIntersectShape& B, std::vector<TIntSecPoint>& aList) {
  TCrossSink sink(aList, kUnlimited);
  CrossPair(A, B, sink);
}

// ---- The spatial index --------------------------------------------------------------------------
//
// Only pairs that cannot yield a point are skipped; the rest run through the pair geometry in
// pair order, so that the list is the one the plain loop gives.
// - Straight against straight: a crossing lies in both segments' coordinate ranges, so the items'
//   boxes meet. A grid of the straight items' boxes finds the pairs whose boxes meet.
// - Straight against a curve: the whole line of each segment counts, so a point lies on that line
//   and near the curve. A grid of the curves' boxes, widened by a margin for the tangent
//   tolerances and for the rounding of far-away coordinates, is walked along each line. The lines
//   of a direction that many segments share (the sides of rectangles and frames, the rules of
//   tables) ask an index of the curves' extents across that direction instead, which offers a
//   line only the curves it can meet however far it runs along a long drawing.
// - Curve against curve: the points lie near both curves (an ellipse's on its chords), so their
//   widened boxes meet.
//
// The pairs of the first two kinds come from the grids item by item as the pair loop reaches the
// item. A straight item's line meets curves before it in the list as well as after, and the walk
// along it is the only way to find them, so the walks run first and keep those pairs, 4 bytes
// each, with the earlier item of each: the one index structure that grows with the drawing's
// crossings rather than its items, and the one that maxCandidates bounds.
//
// A long line across a large drawing meets many curves, and every one of them is a crossing, so
// the list can grow faster than the items; maxPoints bounds it.

namespace {

using LD = long double;

struct TBox {
  LD x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Meets(const TBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

TBox Widen(TBox b, LD m) { return TBox{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m}; }

// Sizes aVec to aCount copies of aValue a slice at a time, looking at the stop between slices,
// false when the stop came first. The index's arrays run to tens of megabytes in a large drawing:
// the system hands a fresh block over page by page as it is first written, and on a busy machine
// filling one at a stroke has kept a stop waiting for a tenth of a second.
template <class T>
bool SizeInSlices(std::vector<T>& aVec, size_t aCount, const T& aValue, TCrossSink& aSink) {
  constexpr size_t kSliceBytes = size_t{1} << 18;
  const size_t slice = std::max<size_t>(1, kSliceBytes / sizeof(T));
  aVec.clear();
  aVec.reserve(aCount);  // address space only: nothing is written yet
  while (aVec.size() < aCount) {
    if (aSink.Halt()) return false;
    aVec.resize(std::min(aCount, aVec.size() + slice), aValue);
  }
  return true;
}

TBox Union(const TBox& a, const TBox& b) {
  return TBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Coordinates up to 2^50 are exact in a double, and the few roundings of a line's walk stay far
// below the slack there; beyond it the walk computes in long double.
constexpr LD kDoubleSafe = LD(1ULL << 50);

bool Small(const TIntersectSegment& s) {
  const auto small = [](int64_t v) { return v > -(int64_t{1} << 50) && v < (int64_t{1} << 50); };
  return small(s.x1) && small(s.y1) && small(s.x2) && small(s.y2);
}

bool Small(const TBox& b) {
  return b.x0 > -kDoubleSafe && b.y0 > -kDoubleSafe && b.x1 < kDoubleSafe && b.y1 < kDoubleSafe;
}

// The whole line through s passes the box (or nearly: a little slack for the rounding of the
// computed points, more than the grid's walk allows, so the test never skips a pair the walk
// would have kept for a point). A segment of no length has no line.
template <class T>
bool LineMeetsBoxIn(const TIntersectSegment& s, const TBox& b) {
  const T x1 = T(s.x1), y1 = T(s.y1), dx = T(s.x2) - x1, dy = T(s.y2) - y1;
  if (dx == 0 && dy == 0) return false;
  const bool flat = std::fabs(dx) >= std::fabs(dy);
  const T u1 = flat ? x1 : y1, v1 = flat ? y1 : x1, slope = flat ? dy / dx : dx / dy;
  const T ua = T(flat ? b.x0 : b.y0), ub = T(flat ? b.x1 : b.y1), vLo = T(flat ? b.y0 : b.x0), vHi = T(flat ? b.y1 : b.x1);
  T va = v1 + (ua - u1) * slope, vb = v1 + (ub - u1) * slope;
  if (va > vb) std::swap(va, vb);
  const T slack = 4 + (std::fabs(va) + std::fabs(vb) + std::fabs(ua) + std::fabs(ub)) * T(1e-11);
  return vb + slack >= vLo && va - slack <= vHi;  // also refuses values that are not numbers
}

bool LineMeetsBox(const TIntersectSegment& s, const TBox& b) {
  return Small(s) && Small(b) ? LineMeetsBoxIn<double>(s, b) : LineMeetsBoxIn<LD>(s, b);
}

// A uniform grid over the boxes of a group of shapes. Each cell lists the shapes whose boxes
// cover it, all cells in one array. A shape whose box covers many cells (a long line, a huge
// circle) is kept apart in a short list that every query reads whole, so that a few of them do
// not fill every cell.
class TGrid {
 public:
  static constexpr size_t kBigCells = 64;

  // False when the stop came first; the grid is then unusable.
  bool Build(const std::vector<int>& aGroup, const std::vector<TBox>& aBox, TCrossSink& aSink) {
    fGroup = &aGroup;
    TBox ext = aBox[static_cast<size_t>(aGroup[0])];
    for (int i : aGroup) ext = Union(ext, aBox[static_cast<size_t>(i)]);
    fExt = ext;
    fSmall = Small(ext);
    const size_t side = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(aGroup.size()))) * 2, 1, 512);
    const LD w = fExt.x1 - fExt.x0, h = fExt.y1 - fExt.y0;
    // Cells about square: the longer side gets the cells.
    fCols = w >= h ? side : std::max<size_t>(1, static_cast<size_t>(side * (w / h)));
    fRows = w >= h ? std::max<size_t>(1, static_cast<size_t>(side * (h / std::max(w, LD(1))))) : side;
    fCW = std::max(w / fCols, LD(1));
    fCH = std::max(h / fRows, LD(1));
    // Counted first, then filled: two arrays in all, however many shapes.
    if (!SizeInSlices(fStart, fCols * fRows + 1, size_t{0}, aSink)) return false;
    for (int i : aGroup) {
      if (aSink.Halt()) return false;
      const TBox& b = aBox[static_cast<size_t>(i)];
      if (Covered(b) > kBigCells) {
        fBig.push_back(i);
        continue;
      }
      ForCells(b, [&](size_t cell) { ++fStart[cell + 1]; });
    }
    for (size_t c = 1; c < fStart.size(); ++c) fStart[c] += fStart[c - 1];
    std::vector<size_t> fill;
    if (!SizeInSlices(fEntries, fStart.back(), 0, aSink) || !SizeInSlices(fill, fStart.size() - 1, size_t{0}, aSink))
      return false;
    std::copy(fStart.begin(), fStart.end() - 1, fill.begin());
    for (int i : aGroup) {
      if (aSink.Halt()) return false;
      const TBox& b = aBox[static_cast<size_t>(i)];
      if (Covered(b) > kBigCells) continue;
      ForCells(b, [&](size_t cell) { fEntries[fill[cell]++] = i; });
    }
    return true;
  }

  // Every j > i of the group whose box meets box i, each once, in no particular order.
  void Partners(int i, const std::vector<TBox>& aBox, std::vector<int>& aSeen, std::vector<uint32_t>& aOut) const {
    const TBox& b = aBox[static_cast<size_t>(i)];
    const auto take = [&](int j) {
      if (j > i && aSeen[static_cast<size_t>(j)] != i && b.Meets(aBox[static_cast<size_t>(j)])) {
        aSeen[static_cast<size_t>(j)] = i;
        aOut.push_back(static_cast<uint32_t>(j));
      }
    };
    if (Covered(b) > kBigCells) {  // reading the whole group costs less than its cells
      for (auto it = std::upper_bound(fGroup->begin(), fGroup->end(), i); it != fGroup->end(); ++it) take(*it);
      return;
    }
    if (b.Meets(fExt)) ForCells(b, [&](size_t cell) { Cell(cell, take); });
    for (int j : fBig) take(j);
  }

  // The extent lies within the double-safe range.
  bool DoubleSafe() const { return fSmall; }

  // Calls aVisit(j) for the shapes whose boxes the whole line through s may pass: those in the
  // cells that the line passes (cells it only nearly touches included), and the big ones. A shape
  // may come more than once.
  template <class F>
  void VisitLine(const TIntersectSegment& s, F&& aVisit) const {
    for (int j : fBig) aVisit(j);
    if (fSmall && Small(s)) Walk<double>(s, aVisit);
    else Walk<LD>(s, aVisit);
  }

 private:
  // By columns for a flat line, by rows for a steep one.
  template <class T, class F>
  void Walk(const TIntersectSegment& s, F& aVisit) const {
    const T x1 = T(s.x1), y1 = T(s.y1), dx = T(s.x2) - x1, dy = T(s.y2) - y1;
    if (dx == 0 && dy == 0) return;
    const bool flat = std::fabs(dx) >= std::fabs(dy);
    // Along the main axis u the line gives v(u) = v1 + (u - u1) * slope, |slope| <= 1.
    const T u1 = flat ? x1 : y1, v1 = flat ? y1 : x1;
    const T slope = flat ? dy / dx : dx / dy;
    const T uLo = T(flat ? fExt.x0 : fExt.y0), uHi = T(flat ? fExt.x1 : fExt.y1);
    const T vLo = T(flat ? fExt.y0 : fExt.x0), vHi = T(flat ? fExt.y1 : fExt.x1);
    const size_t nu = flat ? fCols : fRows;
    const T cu = T(flat ? fCW : fCH), cv = T(flat ? fCH : fCW);
    const size_t nv = flat ? fRows : fCols;
    for (size_t i = 0; i < nu; ++i) {
      const T a = i == 0 ? uLo : uLo + cu * T(i), b = i + 1 == nu ? uHi : uLo + cu * T(i + 1);
      T va = v1 + (a - u1) * slope, vb = v1 + (b - u1) * slope;
      if (va > vb) std::swap(va, vb);
      const T slack = 2 + (std::fabs(va) + std::fabs(vb)) * T(1e-12);
      va -= slack;
      vb += slack;
      if (!(vb >= vLo && va <= vHi)) continue;  // also refuses values that are not numbers
      const size_t j0 = Clamp((va - vLo) / cv, nv), j1 = Clamp((vb - vLo) / cv, nv);
      for (size_t j = j0; j <= j1; ++j) Cell(flat ? j * fCols + i : i * fCols + j, aVisit);
    }
  }

  template <class T>
  static size_t Clamp(T v, size_t n) {
    if (!(v > 0)) return 0;
    if (v >= T(n)) return n - 1;
    return static_cast<size_t>(v);
  }
  size_t Col(LD x) const { return Clamp((x - fExt.x0) / fCW, fCols); }
  size_t Row(LD y) const { return Clamp((y - fExt.y0) / fCH, fRows); }
  size_t Covered(const TBox& b) const { return (Row(b.y1) - Row(b.y0) + 1) * (Col(b.x1) - Col(b.x0) + 1); }
  template <class F>
  void ForCells(const TBox& b, F&& aDo) const {
    for (size_t r = Row(b.y0); r <= Row(b.y1); ++r)
      for (size_t c = Col(b.x0); c <= Col(b.x1); ++c) aDo(r * fCols + c);
  }
  template <class F>
  void Cell(size_t aCell, F&& aDo) const {
    for (size_t k = fStart[aCell]; k < fStart[aCell + 1]; ++k) aDo(fEntries[k]);
  }

  const std::vector<int>* fGroup = nullptr;  // ascending
  TBox fExt;
  bool fSmall = false;  // the extent lies within the double-safe range
  size_t fCols = 1, fRows = 1;
  LD fCW = 1, fCH = 1;
  std::vector<size_t> fStart;
  std::vector<int> fEntries, fBig;
};

// Sorts aList by aLess a block at a time and merges the blocks pairwise, looking at the stop
// between blocks and merges; false when the stop came first.
template <class T, class L>
bool SortInSlices(std::vector<T>& aList, L aLess, TCrossSink& aSink) {
  constexpr size_t kBlock = 8192;
  const auto at = [&](size_t k) { return aList.begin() + static_cast<std::ptrdiff_t>(std::min(k, aList.size())); };
  for (size_t k = 0; k < aList.size(); k += kBlock) {
    if (aSink.Halt()) return false;
    std::sort(at(k), at(k + kBlock), aLess);
  }
  for (size_t width = kBlock; width < aList.size(); width *= 2)
    for (size_t k = 0; k + width < aList.size(); k += 2 * width) {
      if (aSink.Halt()) return false;
      std::inplace_merge(at(k), at(k + width), at(k + 2 * width), aLess);
    }
  return true;
}

// A segment's direction in lowest terms, pointing right or straight up; (0, 0) for a segment of
// no length or outside the double-safe range.
std::pair<int64_t, int64_t> Direction(const TIntersectSegment& s) {
  if (!Small(s) || (s.x1 == s.x2 && s.y1 == s.y2)) return {0, 0};
  int64_t dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const int64_t g = std::gcd(dx, dy);
  dx /= g;
  dy /= g;
  if (dx < 0 || (dx == 0 && dy < 0)) return {-dx, -dy};
  return {dx, dy};
}

// The curves as the lines of one direction pass them. Along such a line, with u its main axis
// (the one it runs along faster) and v the other, v - u dv/du keeps one value, the line's key. A
// box meets the line where the key falls within the range its corners give, so the curves'
// ranges, sorted by their starts, answer for a whole line at once: a line running the length of
// a long drawing finds the few curves it meets, where the grid's walk reads every cell it passes.
// The ranges are kept in classes of about equal width, each sorted apart, so that a query reads
// past few ranges that end before the key. For curves within the double-safe range only.
class TDirectionIndex {
 public:
  // False when the stop came first; the index is then unusable.
  bool Build(std::pair<int64_t, int64_t> aDirection, const std::vector<int>& aGroup, const std::vector<TBox>& aBox,
             TCrossSink& aSink) {
    fDx = aDirection.first;
    fDy = aDirection.second;
    fFlat = std::llabs(fDx) >= std::llabs(fDy);
    fSlope = fFlat ? LD(fDy) / LD(fDx) : LD(fDx) / LD(fDy);
    for (int i : aGroup) {
      if (aSink.Halt()) return false;
      const TBox& b = aBox[static_cast<size_t>(i)];
      const LD uLo = fFlat ? b.x0 : b.y0, uHi = fFlat ? b.x1 : b.y1, vLo = fFlat ? b.y0 : b.x0, vHi = fFlat ? b.y1 : b.x1;
      const LD a = fSlope * uLo, c = fSlope * uHi;
      // Widened beyond the rounding of the key and the slack of LineMeetsBox, which has the last
      // word: the index may offer a curve the line misses, never skip one the test would keep.
      const LD slack = Slack(std::max({std::fabs(uLo), std::fabs(uHi), std::fabs(vLo), std::fabs(vHi)}));
      const TRange r{static_cast<double>(vLo - std::max(a, c) - slack),
                     static_cast<double>(vHi - std::min(a, c) + slack), i};
      const double width = r.hi - r.lo;
      TClass& cls = fClasses[static_cast<size_t>(width < 1 ? 0 : std::min(std::ilogb(width) + 1, int(kClasses) - 1))];
      cls.width = std::max(cls.width, width);
      cls.ranges.push_back(r);
    }
    for (TClass& cls : fClasses)
      if (!SortInSlices(cls.ranges, [](const TRange& x, const TRange& y) { return x.lo < y.lo; }, aSink)) return false;
    return true;
  }

  // s is a segment of this direction: parallel, or the same points in the other order.
  bool Holds(const TIntersectSegment& s) const {
    return Small(s) && !(s.x1 == s.x2 && s.y1 == s.y2) &&
           static_cast<__int128>(s.x2 - s.x1) * fDy == static_cast<__int128>(s.y2 - s.y1) * fDx;
  }

  // Calls aVisit(j) for every curve whose box the whole line through s may pass (s Holds), and
  // for a few more; each once.
  template <class F>
  void VisitLine(const TIntersectSegment& s, F&& aVisit) const {
    const LD u1 = LD(fFlat ? s.x1 : s.y1), v1 = LD(fFlat ? s.y1 : s.x1);
    const LD key = v1 - fSlope * u1, slack = Slack(std::max(std::fabs(u1), std::fabs(v1)));
    const double lo = static_cast<double>(key - slack), hi = static_cast<double>(key + slack);
    for (const TClass& cls : fClasses) {
      if (cls.ranges.empty()) continue;
      auto it = std::lower_bound(cls.ranges.begin(), cls.ranges.end(), lo - cls.width,
                                 [](const TRange& r, double v) { return r.lo < v; });
      for (; it != cls.ranges.end() && it->lo <= hi; ++it)
        if (it->hi >= lo) aVisit(it->shape);
    }
  }

 private:
  struct TRange {
    double lo, hi;
    int shape;
  };
  struct TClass {
    double width = 0;  // the widest range of the class
    std::vector<TRange> ranges;
  };
  // Ranges under 1, then one class per power of two.
  static constexpr size_t kClasses = 64;
  // Within the double-safe range LineMeetsBox's slack stays below 4 and 1e-10 of the largest
  // coordinates of the line and the box, and its roundings and the key's far below that: the
  // slacks of the box's range and of the line's key together exceed it.
  static LD Slack(LD aLargest) { return 8 + aLargest * LD(1e-9); }

  int64_t fDx = 1, fDy = 0;
  bool fFlat = true;
  LD fSlope = 0;
  std::array<TClass, kClasses> fClasses;
};

// The directions that enough straight segments share for an index of their own to cost less than
// their walks, the commonest first (the sides of rectangles and frames, the rules of tables).
std::vector<std::pair<int64_t, int64_t>> CommonDirections(const TIntersectSnapshot& aShots,
                                                          const std::vector<int>& aStraight, size_t aCurves,
                                                          TCrossSink& aSink) {
  // An index costs about a sort of the curves, a walk about the grid's side, some 2 sqrt(curves)
  // cells.
  const size_t least = std::max<size_t>(8, static_cast<size_t>(std::sqrt(static_cast<double>(aCurves))));
  constexpr size_t kMost = 8, kTable = 4096;
  // Counted in a table of fixed size: once it is full, directions not yet in it go uncounted.
  struct TSlot {
    std::pair<int64_t, int64_t> dir{0, 0};
    size_t count = 0;
  };
  std::vector<TSlot> table(kTable);
  size_t used = 0;
  for (int i : aStraight) {
    if (aSink.Halt()) return {};
    for (const TIntersectSegment& g : aShots[static_cast<size_t>(i)].segments) {
      const std::pair<int64_t, int64_t> d = Direction(g);
      if (d == std::pair<int64_t, int64_t>{0, 0}) continue;
      const uint64_t hash =
          static_cast<uint64_t>(d.first) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(d.second) * 0xC2B2AE3D27D4EB4FULL;
      size_t at = hash >> 52;  // 12 bits: kTable
      while (table[at].count > 0 && table[at].dir != d) at = (at + 1) % kTable;
      if (table[at].count == 0) {
        if (used * 4 >= kTable * 3) continue;
        ++used;
        table[at].dir = d;
      }
      ++table[at].count;
    }
  }
  std::erase_if(table, [&](const TSlot& t) { return t.count < least; });
  std::sort(table.begin(), table.end(), [](const TSlot& a, const TSlot& b) { return a.count > b.count; });
  std::vector<std::pair<int64_t, int64_t>> out;
  for (size_t k = 0; k < table.size() && k < kMost; ++k) out.push_back(table[k].dir);
  return out;
}

TBox SegmentsBox(std::span<const TIntersectSegment> aSegs) {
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

// The box of the points an arc accepts: the circle's at the angles that OnArc lets through, which
// it measures from 0 to 2 pi. They form one interval or two, bounded by their ends and by the
// axis directions they contain. A huge circle through three nearly collinear points is then
// indexed by its short arc, not by a box that covers the drawing. Angles that are not numbers
// give the whole circle's box.
TBox ArcBox(const TQZLCurveShape& c, LD r, const TBox& aWhole) {
  LD s = c.startAngle, e = c.endAngle;
  bool inside = c.clockWise;  // the angles between the two are the arc's
  if (!std::isfinite(s) || !std::isfinite(e)) return aWhole;
  if (s > e) {
    std::swap(s, e);
    inside = !inside;
  }
  // A little beyond 2 pi, so that rounding of the measured angle cannot leave the box.
  const LD lo = 0, hi = 2 * std::numbers::pi_v<LD> + LD(1e-9);
  std::pair<LD, LD> parts[2];
  int count = 0;
  const auto add = [&](LD a, LD b) {
    a = std::max(a, lo);
    b = std::min(b, hi);
    if (a <= b) parts[count++] = {a, b};
  };
  if (inside) {
    add(s, e);
  } else {
    add(lo, s);
    add(e, hi);
  }
  if (count == 0) return aWhole;  // no angle passes: no point either
  TBox b{std::numeric_limits<LD>::max(), std::numeric_limits<LD>::max(), std::numeric_limits<LD>::lowest(),
         std::numeric_limits<LD>::lowest()};
  const auto take = [&](LD angle) {
    const LD x = LD(c.cx) + r * std::cos(angle), y = LD(c.cy) + r * std::sin(angle);
    b = Union(b, TBox{x, y, x, y});
  };
  for (int k = 0; k < count; ++k) {
    take(parts[k].first);
    take(parts[k].second);
    for (int q = 0; q <= 4; ++q) {
      const LD axis = q * std::numbers::pi_v<LD> / 2;
      if (parts[k].first <= axis && axis <= parts[k].second) take(axis);
    }
  }
  // Never wider than the circle (the cosines may round a hair past it).
  return TBox{std::max(b.x0, aWhole.x0), std::max(b.y0, aWhole.y0), std::min(b.x1, aWhole.x1), std::min(b.y1, aWhole.y1)};
}

// Two curves whose widened boxes meet may still lie apart: a circle's (or an arc's) points lie
// within its margin of its circle, so a box wholly inside the ring that leaves or wholly outside
// the one that reaches cannot hold a point of both. Only a circle or an arc is tested so.
bool RingsMayMeet(const TIntersectSnapshot& aShots, const std::vector<TBox>& aBox,
                  const std::vector<LD>& aMargin, size_t i, size_t j) {
  const auto apart = [&](size_t round, size_t other) {
    const TIntersectShape& c = aShots[round];
    if (c.kind != K::icCircle && c.kind != K::icArc) return false;
    const TBox& b = aBox[other];
    const LD cx = LD(c.curve.cx), cy = LD(c.curve.cy), r = std::fabs(LD(c.curve.rx)), m = aMargin[round];
    const LD nearX = std::max({b.x0 - cx, cx - b.x1, LD(0)}), nearY = std::max({b.y0 - cy, cy - b.y1, LD(0)});
    const LD farX = std::max(std::fabs(b.x0 - cx), std::fabs(b.x1 - cx)), farY = std::max(std::fabs(b.y0 - cy), std::fabs(b.y1 - cy));
    return std::hypot(nearX, nearY) > r + m || std::hypot(farX, farY) < r - m;
  };
  return !apart(i, j) && !apart(j, i);
}

// The indexed run: the boxes, the grids, the walks along the straight items' lines, then the pair
// loop item by item. Every loop looks at the stop flag at least once per item, segment or pair.
TCrossOutcome IndexedRun(const TIntersectSnapshot& aShots, const TCrossLimits& aLimits, TCrossSink& aSink,
                         TCrossWork& aWork) {
  const int n = static_cast<int>(aShots.size());
  std::vector<int> straight, curves;
  std::vector<TBox> box;
  std::vector<LD> margin;  // a curve's: how far its computed points may lie from it
  if (!SizeInSlices(box, static_cast<size_t>(n), TBox{}, aSink) || !SizeInSlices(margin, static_cast<size_t>(n), LD(0), aSink))
    return aSink.Outcome();
  // The largest coordinate in play sets how far rounding may carry a computed point.
  LD far = 0;
  for (int i = 0; i < n; ++i) {
    if (aSink.Halt()) return aSink.Outcome();
    const TIntersectShape& s = aShots[static_cast<size_t>(i)];
    for (const TIntersectSegment& g : s.segments)
      far = std::max({far, std::fabs(LD(g.x1)), std::fabs(LD(g.y1)), std::fabs(LD(g.x2)), std::fabs(LD(g.y2))});
    if (s.kind != K::icSegments)
      far = std::max(far, std::max(std::fabs(LD(s.curve.cx)), std::fabs(LD(s.curve.cy))) +
                              std::max(std::fabs(LD(s.curve.rx)), std::fabs(LD(s.curve.ry))));
  }
  for (int i = 0; i < n; ++i) {
    if (aSink.Halt()) return aSink.Outcome();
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
    margin[static_cast<size_t>(i)] = 16 + far * LD(1e-6) * (1 + aspect);
    const TBox whole{LD(c.cx) - rx, LD(c.cy) - ry, LD(c.cx) + rx, LD(c.cy) + ry};
    box[static_cast<size_t>(i)] = Widen(s.kind == K::icArc ? ArcBox(c, rx, whole) : whole, margin[static_cast<size_t>(i)]);
    curves.push_back(i);
  }
  TGrid straightGrid, curveGrid;
  if (!straight.empty() && !straightGrid.Build(straight, box, aSink)) return aSink.Outcome();
  if (!curves.empty() && !curveGrid.Build(curves, box, aSink)) return aSink.Outcome();

  // The walks: each straight item's pairs with curves, kept with the earlier item of the pair.
  // When they outgrow the limit, the run goes on over the items before the one it stopped at.
  // The lines of the commonest directions find their curves through an index of their own.
  std::vector<TDirectionIndex> byDirection;
  if (!curves.empty() && curveGrid.DoubleSafe())
    for (const std::pair<int64_t, int64_t>& d : CommonDirections(aShots, straight, curves.size(), aSink))
      if (!byDirection.emplace_back().Build(d, curves, box, aSink)) return aSink.Outcome();
  if (aSink.Halt()) return aSink.Outcome();
  std::vector<std::vector<uint32_t>> kept;
  std::vector<int> seen;
  if (!SizeInSlices(kept, static_cast<size_t>(n), {}, aSink) || !SizeInSlices(seen, static_cast<size_t>(n), -1, aSink))
    return aSink.Outcome();
  int limit = n;
  size_t count = 0;
  if (!curves.empty())
    for (int j : straight) {
      if (count >= aLimits.maxCandidates) {
        limit = j;  // the pair loop still runs, over the items before j
        break;
      }
      std::vector<uint32_t>& own = kept[static_cast<size_t>(j)];
      for (const TIntersectSegment& g : aShots[static_cast<size_t>(j)].segments) {
        if (aSink.Halt()) return aSink.Outcome();
        const auto take = [&](int c) {
          if (seen[static_cast<size_t>(c)] == j) return;
          ++aWork.lineOffers;
          if (!LineMeetsBox(g, box[static_cast<size_t>(c)])) return;
          seen[static_cast<size_t>(c)] = j;
          kept[static_cast<size_t>(std::min(c, j))].push_back(static_cast<uint32_t>(std::max(c, j)));
          ++count;
        };
        const auto index = std::find_if(byDirection.begin(), byDirection.end(),
                                         [&](const TDirectionIndex& d) { return d.Holds(g); });
        if (index != byDirection.end()) index->VisitLine(g, take);
        else curveGrid.VisitLine(g, take);
      }
      std::sort(own.begin(), own.end());  // the only pairs kept with a straight item are its own
    }
  aWork.linePairs = count;

  // The pair loop, in list order.
  std::fill(seen.begin(), seen.end(), -1);
  std::vector<uint32_t> partners;
  for (int i = 0; i < limit; ++i) {
    if (aSink.Halt()) break;
    const TIntersectShape& s = aShots[static_cast<size_t>(i)];
    partners.clear();
    if (s.kind == K::icSegments) {
      if (s.segments.empty()) continue;
      straightGrid.Partners(i, box, seen, partners);
    } else {
      curveGrid.Partners(i, box, seen, partners);
    }
    // A circle or an arc far larger than what its box meets only meets what lies near its line.
    if (s.kind != K::icSegments)
      std::erase_if(partners, [&](uint32_t j) { return !RingsMayMeet(aShots, box, margin, size_t(i), j); });
    std::vector<uint32_t> walked;
    walked.swap(kept[static_cast<size_t>(i)]);  // freed as the loop passes
    partners.insert(partners.end(), walked.begin(), walked.end());
    std::erase_if(partners, [limit](uint32_t j) { return static_cast<int>(j) >= limit; });
    std::sort(partners.begin(), partners.end());
    for (uint32_t j : partners) {
      if (aSink.Halt()) break;
      RunPair(s, aShots[j], aSink);
    }
  }
  if (limit < n) aSink.Cap();
  return aSink.Outcome();
}

}  // namespace

TCrossOutcome CrossSnapshot(const TIntersectSnapshot& aSnapshot, bool aIndexed, const TCrossLimits& aLimits,
                            std::vector<TIntSecPoint>& aList, TCrossWork* aWork) {
  TCrossSink sink(aList, aLimits);
  TCrossWork work;
  if (aIndexed) {
    const TCrossOutcome outcome = IndexedRun(aSnapshot, aLimits, sink, work);
    if (aWork != nullptr) *aWork = work;
    return outcome;
  }
  const size_t n = aSnapshot.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (sink.Halt()) return sink.Outcome();
      RunPair(aSnapshot[i], aSnapshot[j], sink);
    }
  return sink.Outcome();
}

bool CrossSnapshot(const TIntersectSnapshot& aSnapshot, bool aIndexed, const std::atomic<bool>* aStop,
                   std::vector<TIntSecPoint>& aList) {
  TCrossLimits limits = kUnlimited;
  limits.stop = aStop;
  return CrossSnapshot(aSnapshot, aIndexed, limits, aList) == TCrossOutcome::coComplete;
}

// ---- The document's side ------------------------------------------------------------------------

namespace {

// A rectangle's four sides, clockwise from the top-left corner, from its two defining points.
void RectangleSides(const TPNDBaseItem& aItem, TIntersectSegment* aSides) {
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

void TPNDBaseLabel::AppendIntersectShape(const TPNDBaseItem& aItem, TIntersectSnapshot& aShots) {
  using T = TQZLItemType;
  if (!aItem.HasOption(TQZLayerOp::lopVisible)) return;
  K kind;
  switch (aItem.ItemType()) {
    case T::itCircle: kind = K::icCircle; break;
    case T::itArc: kind = K::icArc; break;
    case T::itEllipse: kind = K::icEllipse; break;
    default: kind = K::icSegments; break;
  }
  if (kind != K::icSegments) {
    const IQZLCurveShape* curve = aItem.AsCurveShape();
    if (curve != nullptr) aShots.AddCurve(kind, aItem.InID(), curve->CurveShape());
    return;
  }
  const int count = ItemSegmentCount(aItem);
  if (count == 0) return;  // a kind that never yields a point
  // Filled where they lie in the list: segments built beside it and copied in would write their
  // bytes twice, and the list's memory is new to the process on every load.
  TIntersectSegment* out = aShots.AddSegments(aItem.InID(), static_cast<size_t>(count));
  if (aItem.ItemType() == T::itRectangle) {
    // The commonest kind takes its two points once, not twice per side.
    RectangleSides(aItem, out);
  } else if (aItem.ItemType() != T::itDim && !aItem.Points().empty() &&
             static_cast<size_t>(aItem.NumPoints()) == aItem.Points().size()) {
    // Lines, polylines and polygons straight from their points, as ItemSegment gives them:
    // point k+1 to point k+2, a polygon's last side back to the first.
    const TItemPoints& p = aItem.Points();
    for (int k = 0; k < count; ++k) {
      const TQZLPto& a = p[static_cast<size_t>(k)];
      const TQZLPto& b = p[static_cast<size_t>(k + 1) % p.size()];
      out[k] = {a.bX, a.bY, b.bX, b.bY};
    }
  } else {
    for (int k = 0; k < count; ++k) ItemSegment(aItem, k, out[k].x1, out[k].y1, out[k].x2, out[k].y2);
  }
}

void TPNDBaseLabel::AppendIntersectShapes(size_t aFrom, TIntersectSnapshot& aShots) const {
  // Right after an edit of a large drawing few of its items are cached: the pass would wait on
  // every item and again on the points of a long chain. The item some steps ahead is fetched
  // (the base item's fields that the pass reads, kind, id, options, layer and up to four points
  // held inside it, lie in its first 256 bytes), and the points of a longer chain, which lie
  // apart, one half as far ahead, whose item has arrived by then.
  constexpr size_t kAhead = 8;
  constexpr size_t kItemHead = 256, kLine = 64;
  const size_t count = fItems.size();
  for (size_t at = aFrom; at < count; ++at) {
    if (at + 2 * kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(fItems[at + 2 * kAhead].get());
      for (size_t line = 0; line < kItemHead; line += kLine) __builtin_prefetch(ahead + line);
    }
    if (at + kAhead < count) {
      const TItemPoints& points = fItems[at + kAhead]->Points();
      if (points.size() > TItemPoints::kInline) __builtin_prefetch(points.data());
    }
    AppendIntersectShape(*fItems[at], aShots);
  }
}

TIntersectSnapshot TPNDBaseLabel::IntersectSnapshot() const {
  TIntersectSnapshot shots;
  // The snapshot of a large drawing is new memory on every run; filling it page by page took a
  // fault per 4 KB, about a third of the time a load spends on its caller's thread for the search.
  shots.Reserve(fItems.size());
  AppendIntersectShapes(0, shots);
  return shots;
}

void TPNDBaseLabel::ReserveReadShots(size_t aCount) {
  if (!fReadShotsValid) return;
  fReadShotItems.reserve(fReadShotItems.size() + aCount);
  fReadShotEnds.reserve(fReadShotEnds.size() + aCount);
  fReadShots.Reserve(aCount);
}

void TPNDBaseLabel::TakeReadShot(const TPNDBaseItem& aItem) {
  // Only while every item before it has its entry, in the list's order: from the first item
  // without one (a kind laid out at the end of the read) the entries stop, and the end takes the
  // rest in a pass.
  const size_t at = fReadShotItems.size();
  if (!fReadShotsValid || at >= fItems.size() || fItems[at].get() != &aItem) return;
  fReadShotItems.push_back(&aItem);
  AppendIntersectShape(aItem, fReadShots);
  fReadShotEnds.push_back(static_cast<uint32_t>(fReadShots.size()));
}

void TPNDBaseLabel::DropReadShots() {
  fReadShotsValid = false;
  fReadShots = {};
  fReadShotItems = {};
  fReadShotEnds = {};
}

std::optional<TIntersectSnapshot> TPNDBaseLabel::TakeReadShots() {
  std::optional<TIntersectSnapshot> shots;
  if (fReadShotsValid) {
    // The entries hold for the items that still stand first in the list in the order they were
    // taken (the end of a read may sort the items by layer); the pass takes the rest.
    const size_t held = static_cast<size_t>(
        std::mismatch(fReadShotItems.begin(), fReadShotItems.end(), fItems.begin(), fItems.end(),
                      [](const TPNDBaseItem* a, const std::unique_ptr<TPNDBaseItem>& b) { return a == b.get(); })
            .first -
        fReadShotItems.begin());
    if (held > 0) {
      fReadShots.Truncate(fReadShotEnds[held - 1]);
      if (held < fItems.size()) {
        fReadShots.Reserve(fItems.size() - held);
        AppendIntersectShapes(held, fReadShots);
      }
      shots = std::move(fReadShots);
    }
  }
  DropReadShots();
  return shots;
}

void TPNDBaseLabel::CheckIntersetions() { StartIntersections(std::nullopt); }

void TPNDBaseLabel::StartIntersections(std::optional<TIntersectSnapshot> aShots) {
  // A worker that has ended is joined here, also after a run that failed.
  if (fThread.Exists() && fThread.Finished()) IntersectionsDone();
  if (fComputActive) return;
  fComputActive = true;
  fTerminando = false;
  fRunOutcome = TCrossOutcome::coStopped;  // until the run publishes
  fThread.Join();                           // a stopped run may still be freeing its copy
  TIntersectSnapshot shots = aShots ? std::move(*aShots) : IntersectSnapshot();
  fThread.Start([this, shots = std::move(shots), cap = fIntersectCap] { ComputeIntersections(shots, cap); });
}

void TPNDBaseLabel::ComputeIntersections(const TIntersectSnapshot& aSnapshot, size_t aCap) {
  newIntersectList.clear();
  TCrossLimits limits;
  limits.stop = &fThread.TerminateFlag();
  limits.maxPoints = aCap;
  const TCrossOutcome outcome = CrossSnapshot(aSnapshot, true, limits, newIntersectList);
  // A stopped run publishes nothing: its list is incomplete, and the items may be gone. A capped
  // one publishes what it found, which is right as far as it goes.
  if (outcome != TCrossOutcome::coStopped && !fThread.Terminated()) {
    std::lock_guard<std::mutex> lock(fCriticalSection);
    fIntersect.swap(newIntersectList);
    fRunOutcome = outcome;
  }
  newIntersectList = {};
}

void TPNDBaseLabel::IntersectionsDone() {
  if (fTerminando && fThread.Terminated()) {
    // A stopped run has let go of the document once its body has returned; freeing its copy of
    // the items takes a large drawing's worker longer than the stop itself. The join is left to
    // the next run or the document's end, where the main thread frees the items meanwhile.
    while (!fThread.Finished()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  } else {
    fThread.Join();
  }
  const TCrossOutcome outcome = fRunOutcome;
  fRunOutcome = TCrossOutcome::coStopped;
  if (outcome != TCrossOutcome::coStopped) fIntersectCapped = outcome == TCrossOutcome::coCapped;
  // A stop (the document's destruction among them) tells the host nothing.
  if (outcome == TCrossOutcome::coCapped && !fTerminando && OnInfoMsg)
    OnInfoMsg(this, fInfo.aAction, TPNDMsg::GetInfoValue("CrossingsCapped"));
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
  fIntersectCapped = false;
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
