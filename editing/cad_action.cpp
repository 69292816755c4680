// The construction tools' dispatcher: trim, join, extend and offset copy, each application one
// undo step. Extend and join are here; the trims are in cad_trim*.cpp.
#include <cmath>
#include <vector>

#include "document/update_guard.h"
#include "editing/cad_support.h"
#include "editing/edit_action.h"
#include "foundation/scope_exit.h"

namespace pnd {

using namespace editing::cad;

namespace {

using A = TQZLEdAction;

// The new arc after an extension: through its new ends and the circle's point halfway between.
struct TArcEnds {
  TQZLPto start, end;
};

}  // namespace

bool TPNDBaseLabel::CadAction(TPNDBaseItem* aItem, int64_t px, int64_t py) {
  TPNDUpdateGuard guard(*this, true);
  bool done = false;
  // A copy: the tools may delete the picked item, which leaves the selection with it.
  const std::vector<TPNDBaseItem*> selected = fSelection;
  switch (TAct::CurAction.load()) {
    case A::eaTrim: {
      if (aItem == nullptr) break;
      const bool several = selected.size() > 1;
      const K t = aItem->ItemType();
      // With several items selected, the trim for the picked item's own kind goes first. When it
      // declines, or only one item is selected, the loop below tries each selected item in turn as
      // the boundary. Each step tests done, because after a success aItem may already be deleted.
      if (several && t == K::itLine) done = TrimLine(aItem, px, py);
      if (!done && several && t == K::itPolyLine) done = TrimPolyLine(aItem, px, py);
      if (!done && several && t == K::itCircle) done = TrimCircle(aItem, px, py);
      if (!done && t == K::itArc) done = TrimArc(aItem, px, py);
      for (size_t i = 0; !done && i < selected.size(); ++i) done = TrimItem(selected[i], aItem, px, py);
      if (done) RequestRepaint();
      break;
    }
    case A::eaJoin:
      if (!selected.empty() && aItem != nullptr) done = JoinItems(selected.front(), aItem, px, py);
      break;
    case A::eaExtend:
      // The first boundary that works ends the loop. Going on would be wrong: extending an arc
      // deletes aItem and puts a new arc in its place.
      for (size_t i = 0; !done && i < selected.size(); ++i) done = ExtendItem(selected[i], aItem, px, py);
      if (done) RequestRepaint();
      break;
    case A::eaEquidist:
      // Without a reference there is nothing to copy and the tool waits as it was.
      if (selected.empty()) break;
      OffsetCopy(selected.front(), px, py);
      ClearSelection(true);
      TAct::Reset();
      break;
    default:
      break;
  }
  // Reached by every case, also when no tool applied, so the bracket closes here. Unlike the
  // guard's destructor, Commit lets an exception from the closing reach the caller.
  guard.Commit();
  return done;
}

// Gives the straight piece of a boundary that an arc is extended to: the whole segment of a
// straight item, or the segment of a polyline or polygon that GetItemLineSegment finds for the
// pick. False means the boundary has none to offer.
bool TPNDBaseLabel::BoundarySegment(const TPNDBaseItem* aBoundary, int64_t px, int64_t py, int64_t& x1, int64_t& y1,
                                    int64_t& x2, int64_t& y2) const {
  switch (aBoundary->ItemType()) {
    case K::itLine: case K::itArrowLine: case K::itDim: {
      const TQZLPto a = aBoundary->GetPoint(1), b = aBoundary->GetPoint(2);
      x1 = a.bX, y1 = a.bY, x2 = b.bX, y2 = b.bY;
      return true;
    }
    case K::itPolyLine: case K::itPolygon:
      return GetItemLineSegment(aBoundary, px, py, x1, y1, x2, y2);
    default:
      return false;
  }
}

// Lengthens aItem until it meets aBoundary, at the end chosen by the pick. An arc is replaced by a
// new, longer arc on the same circle; a straight item or polyline keeps its identity and has its
// points moved. Each false return comes before the first change, so CadAction can go on to the
// next boundary with aItem as it was.
bool TPNDBaseLabel::ExtendItem(TPNDBaseItem* aBoundary, TPNDBaseItem* aItem, int64_t px, int64_t py) {
  if (aBoundary == nullptr || aItem == nullptr || aBoundary == aItem) return false;
  const K kind = aItem->ItemType();
  const K bound = aBoundary->ItemType();

  if (kind == K::itArc) {
    const TQZLPto p1 = ArcPto(*aItem, 1), p2 = ArcPto(*aItem, 2), p3 = ArcPto(*aItem, 3);
    int64_t cx = 0, cy = 0, r = 0;
    double start = 0, end = 0, sweep = 0;
    bool cw = false;
    std::vector<TQZLPto> crossings;
    // Two circles, or a line and a circle, meet in at most two points, so comparing with the first
    // is enough to drop the double that a tangent contact can give.
    const auto add = [&](int64_t x, int64_t y) {
      if (crossings.empty() || !crossings.front().SamePto(x, y)) crossings.push_back(TQZLPto{x, y});
    };
    const bool straight = StraightKind(bound) || bound == K::itPolyLine || bound == K::itPolygon;
    if (!straight && bound != K::itCircle && bound != K::itArc) return false;
    if (!TDraw2D::ArcThreePoints(p1.bX, p1.bY, p2.bX, p2.bY, p3.bX, p3.bY, cx, cy, r, start, end, sweep, cw))
      return false;
    if (straight) {
      int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!BoundarySegment(aBoundary, px, py, x1, y1, x2, y2)) return false;
      int64_t qx[2] = {0, 0}, qy[2] = {0, 0};
      const int n = TDraw2D::LineCrossCircle(x1, y1, x2, y2, cx, cy, r, qx[0], qy[0], qx[1], qy[1]);
      for (int k = 0; k < n; ++k) {
        // A crossing with a straight item counts without a test that it lies between the item's
        // ends. On a polyline or polygon it must lie on the chosen segment, with a tolerance of 2
        // because the crossing is in whole units.
        if (StraightKind(bound) || TDraw2D::PointOnSegment(qx[k], qy[k], x1, y1, x2, y2, 2.0)) add(qx[k], qy[k]);
      }
    } else {
      TCircle circle;
      TArc other;
      long double bcx = 0, bcy = 0, br = 0;
      if (bound == K::itCircle && CircleOf(*aBoundary, circle)) {
        bcx = LD(circle.cx), bcy = LD(circle.cy), br = LD(circle.r);
      } else if (ArcOf(*aBoundary, other)) {
        bcx = LD(other.cx), bcy = LD(other.cy), br = LD(other.r);
      } else {
        return false;
      }
      double x[2] = {0, 0}, y[2] = {0, 0};
      const int n = TDraw2D::CircleCircleIntersections(static_cast<double>(cx), static_cast<double>(cy),
                                                       static_cast<double>(r), static_cast<double>(bcx),
                                                       static_cast<double>(bcy), static_cast<double>(br), x[0], y[0],
                                                       x[1], y[1]);
      for (int k = 0; k < n; ++k) {
        const int64_t rx = Round(x[k]), ry = Round(y[k]);
        // A boundary arc stops the extension only where it is drawn, so crossings on the rest of
        // its circle are dropped. The angle is taken about the boundary's centre, not that of the
        // arc being extended.
        if (bound == K::itArc &&
            !TDraw2D::ArcContainsAngle(other.s, other.e, AngleFrom(bcx, bcy, LD(rx), LD(ry)), other.cw))
          continue;
        add(rx, ry);
      }
    }
    if (crossings.empty()) return false;

    // The end to move, and the nearest crossing beyond it that makes the arc longer.
    const double s = TDraw2D::NormalizeAngle(start), e = TDraw2D::NormalizeAngle(end);
    const double s0 = TDraw2D::ArcSweep(s, e, cw);
    const double a = AngleFrom(LD(cx), LD(cy), LD(px), LD(py));
    // For a pick within the arc's sweep, the end with the smaller sweep to the pick moves: on a 90
    // degree arc picked 30 degrees after its start, 60 >= 30 chooses the start. Outside the sweep
    // that comparison means nothing, so the straight distances to both ends decide. A tie goes to
    // the start.
    const bool nearStart = TDraw2D::ArcContainsAngle(s, e, a, cw)
                               ? TDraw2D::ArcSweep(a, e, cw) >= TDraw2D::ArcSweep(s, a, cw)
                               : TDraw2D::Distance(px, py, p3.bX, p3.bY) >= TDraw2D::Distance(px, py, p1.bX, p1.bY);
    double best = 1e300;
    TArcEnds ends{};
    for (const TQZLPto& x : crossings) {
      const double ax = AngleFrom(LD(cx), LD(cy), LD(x.bX), LD(x.bY));
      // A crossing at the moving end itself adds no length, but rounding could make its sweep look
      // slightly longer.
      if (nearStart ? x.SamePto(p1.bX, p1.bY) : x.SamePto(p3.bX, p3.bY)) continue;
      const double candidate = nearStart ? TDraw2D::ArcSweep(ax, e, cw) : TDraw2D::ArcSweep(s, ax, cw);
      // The candidate is the sweep of the whole arc after the move, and the smallest one above the
      // present sweep wins. For a 90 degree arc, crossings giving 150 and 300 lead to 150; one
      // giving 60 would shorten the arc and is passed over.
      if (candidate > s0 + 1e-6 && candidate < best) {
        best = candidate;
        ends = nearStart ? TArcEnds{x, p3} : TArcEnds{p1, x};
      }
    }
    // The start value is still there, so no crossing lengthens the arc.
    if (best == 1e300) return false;
    const double aS = AngleFrom(LD(cx), LD(cy), LD(ends.start.bX), LD(ends.start.bY));
    const double aE = AngleFrom(LD(cx), LD(cy), LD(ends.end.bX), LD(ends.end.bY));
    const double w = TDraw2D::ArcSweep(aS, aE, cw);
    // Half the new sweep is added to the start angle when cw is set and subtracted otherwise. In
    // degrees, a start of 350 with a sweep of 40 gives 370, which normalizes to 10.
    const double m = TDraw2D::NormalizeAngle(cw ? aS + w / 2 : aS - w / 2);
    // The new arc is built from aItem, so the old one may be deleted only afterwards.
    NewArcPiece(*this, *aItem, ends.start, PointAt(cx, cy, LD(r), m), ends.end);
    DeleteItem(aItem, true);
    return true;
  }

  const bool polyline = kind == K::itPolyLine;
  if (!StraightKind(kind) && !polyline) return false;
  const int n = aItem->NumPoints();
  if (n < 2) return false;
  // The segment that grows: a straight item's points 1 and 2, or a polyline's end segment from
  // the vertex nearer the pick (the first on a tie) to its neighbour.
  int vertex = 1;
  if (polyline) {
    const TQZLPto first = aItem->GetPoint(1), last = aItem->GetPoint(n);
    if (TDraw2D::Distance(px, py, first.bX, first.bY) > TDraw2D::Distance(px, py, last.bX, last.bY)) vertex = n;
  }
  const TQZLPto a = aItem->GetPoint(vertex);
  // For a polyline of 5 points picked near its last, vertex is 5 and the neighbour is point 4.
  const TQZLPto b = polyline ? aItem->GetPoint(vertex == 1 ? 2 : n - 1) : aItem->GetPoint(2);
  int64_t ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
  bool ok = false;
  const TQZLPto b1 = aBoundary->GetPoint(1), b2 = aBoundary->GetPoint(2);
  switch (bound) {
    case K::itLine:
      ok = polyline ? TDraw2D::ExtendLineToPolyline(aBoundary->Points(), a.bX, a.bY, b.bX, b.bY, px, py, false, ax1, ay1,
                                                    ax2, ay2)
                    : TDraw2D::ExtendLines(b1.bX, b1.bY, b2.bX, b2.bY, a.bX, a.bY, b.bX, b.bY, px, py, ax1, ay1, ax2, ay2);
      break;
    case K::itArrowLine: case K::itDim: case K::itPolyLine: case K::itPolygon:
      // In this switch an itArrowLine or itDim boundary serves polylines only; a straight item is
      // refused.
      if (!polyline && (bound == K::itArrowLine || bound == K::itDim)) return false;
      ok = TDraw2D::ExtendLineToPolyline(aBoundary->Points(), a.bX, a.bY, b.bX, b.bY, px, py, bound == K::itPolygon, ax1,
                                         ay1, ax2, ay2);
      break;
    case K::itArc: {
      const TQZLPto q1 = ArcPto(*aBoundary, 1), q2 = ArcPto(*aBoundary, 2), q3 = ArcPto(*aBoundary, 3);
      ok = TDraw2D::ExtendLineToArc(q1.bX, q1.bY, q2.bX, q2.bY, q3.bX, q3.bY, a.bX, a.bY, b.bX, b.bY, px, py, ax1, ay1,
                                    ax2, ay2);
      break;
    }
    case K::itRectangle:
      ok = TDraw2D::ExtendLineToRectangle(b1.bX, b1.bY, b2.bX, b2.bY, a.bX, a.bY, b.bX, b.bY, px, py, ax1, ay1, ax2, ay2);
      break;
    case K::itCircle: {
      TCircle c;
      // CircleOf must run first, as it fills the c that the second call reads.
      ok = CircleOf(*aBoundary, c) &&
           TDraw2D::ExtendLineToCircle(c.cx, c.cy, c.r, a.bX, a.bY, b.bX, b.bY, px, py, ax1, ay1, ax2, ay2);
      break;
    }
    case K::itEllipse: {
      int64_t cx = 0, cy = 0;
      int32_t rx = 0, ry = 0;
      EllipseOf(*aBoundary, cx, cy, rx, ry);
      ok = TDraw2D::ExtendLineToEllipse(cx, cy, rx, ry, a.bX, a.bY, b.bX, b.bY, px, py, ax1, ay1, ax2, ay2);
      break;
    }
    default:
      return false;
  }
  if (!ok) return false;
  if (polyline) {
    // Only the end vertex of a polyline moves, to the first point returned; the second is not
    // used. When the vertex is already there, nothing is changed and false is returned, so another
    // selected boundary can be tried.
    if (a.SamePto(ax1, ay1)) return false;
    MovePoint(*aItem, vertex, ax1, ay1, true);
  } else {
    MoveSegment(*aItem, ax1, ay1, ax2, ay2);
  }
  // The points have moved, so the bounds have to be worked out again.
  aItem->CalcBounds();
  return true;
}

bool TPNDBaseLabel::JoinItems(TPNDBaseItem* aFirst, TPNDBaseItem* aSecond, int64_t px, int64_t py) {
  // Points 1 and 2 are a segment only of straight items and polylines: a join would turn the
  // corners of a circle, rectangle or arc into a different figure. Where the first line was
  // picked is needed too.
  const auto segment = [](const TPNDBaseItem* aItem) {
    return aItem != nullptr && (StraightKind(aItem->ItemType()) || aItem->ItemType() == K::itPolyLine);
  };
  if (!segment(aFirst) || !segment(aSecond) || TAct::NumPoints() < 1) return false;
  const TQZLPto f1 = aFirst->GetPoint(1), f2 = aFirst->GetPoint(2);
  const TQZLPto s1 = aSecond->GetPoint(1), s2 = aSecond->GetPoint(2);
  // Receives the new ends of both segments: entries 0 to 3 are x1, y1, x2, y2 of the first item, 4
  // to 7 those of the second. Stored point 0 of TAct tells where the first was picked, px and py
  // where the second was.
  int64_t a[8] = {};
  if (!TDraw2D::JoinLines(f1.bX, f1.bY, f2.bX, f2.bY, s1.bX, s1.bY, s2.bX, s2.bY, TAct::PointX(0), TAct::PointY(0), px,
                          py, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]))
    return false;
  // With the flag off, the changes to both items share one undo group. Inside CadAction the open
  // bracket has already cleared it, and restoring the saved value, also after an exception, keeps
  // it cleared until that bracket ends.
  const bool advancing = fIncUnReID;
  fIncUnReID = false;
  TScopeExit restore([this, advancing] { fIncUnReID = advancing; });
  const auto apply = [](TPNDBaseItem& aItem, const int64_t* q) {
    MoveSegment(aItem, q[0], q[1], q[2], q[3]);
    aItem.CalcBounds();
  };
  apply(*aFirst, a);
  apply(*aSecond, a + 4);
  return true;
}

}  // namespace pnd
