// For the intersection search's tests: a direct all-pairs computation of the crossings of a
// document's visible items, read from the items themselves, and seeded random documents full of
// touching, collinear, tangent and near-tangent pairs, lines whose extensions pass through
// circles, and hidden items and layers.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"
#include "items/lines/arc.h"
#include "items/lines/round_shapes.h"

namespace pnd::test {

// Recomputes, pair by pair and with no index, the crossing points that tests compare with the
// search's own list, order and repeats included. DirectCrossings flattens each visible item into a
// plain record through OracleItem, then hands every pair to OraclePair, which chooses the geometry
// by the two kinds and appends points. The arithmetic of a single crossing comes from TDraw2D;
// what is decided here is which pieces meet, which points count and in what order they are listed.
// FillRandomDocument stands apart and supplies seeded input for such comparisons.
struct TOracleSeg {
  int64_t x1, y1, x2, y2;
};

// The straight pieces of the straight kinds, by their points.
inline std::vector<TOracleSeg> OracleSegments(const TPNDBaseItem& aItem) {
  using T = TQZLItemType;
  std::vector<TOracleSeg> out;
  // Points count from 1, so the last one is p(n).
  const auto p = [&](int i) { return aItem.GetPoint(i); };
  const auto seg = [&](TQZLPto a, TQZLPto b) { out.push_back({a.bX, a.bY, b.bX, b.bY}); };
  const int n = aItem.NumPoints();
  switch (aItem.ItemType()) {
    case T::itLine: case T::itArrowLine: seg(p(1), p(2)); break;
    case T::itDim: seg(p(5), p(6)); break;
    case T::itPolyLine: for (int i = 1; i < n; ++i) seg(p(i), p(i + 1)); break;
    // The last side wraps to the first point: three points give 1-2, 2-3 and 3-1.
    case T::itPolygon: for (int i = 1; i <= n; ++i) seg(p(i), p(i == n ? 1 : i + 1)); break;
    case T::itRectangle: {
      // Points 1 and 2 are opposite corners. The order of the sides fixes the order of the points
      // found. Rounded corners are ignored, so a line through a square corner meets two sides and
      // is listed twice.
      const TQZLPto a = p(1), b = p(2);
      seg({a.bX, a.bY}, {b.bX, a.bY});
      seg({b.bX, a.bY}, {b.bX, b.bY});
      seg({b.bX, b.bY}, {a.bX, b.bY});
      seg({a.bX, b.bY}, {a.bX, a.bY});
      break;
    }
    default: break;
  }
  return out;
}

enum class TOracleKind { Straight, Circle, Arc, Ellipse, Other };

struct TOracleItem {
  TOracleKind kind = TOracleKind::Other;
  int32_t id = 0;
  std::vector<TOracleSeg> segs;  // straight pieces, or an ellipse's chords
  // For an ellipse r is the x radius and ry the y radius; the other round kinds leave ry at 0.
  int64_t cx = 0, cy = 0, r = 0, ry = 0;
  double a0 = 0, a1 = 0;
  bool cw = false;
};

inline TOracleItem OracleItem(const TPNDBaseItem& aItem) {
  TOracleItem o;
  o.id = aItem.InID();
  // The first cast that succeeds decides the kind, so an item that passes both the arc and the
  // circle test counts as an arc.
  if (const auto* arc = dynamic_cast<const TPNDBaseArc*>(&aItem)) {
    o.kind = TOracleKind::Arc;
    o.cx = arc->BaseCenterX(), o.cy = arc->BaseCenterY(), o.r = arc->BaseRadio();
    o.a0 = arc->GetStartAngle(), o.a1 = arc->GetEndAngle(), o.cw = arc->ClockWise();
  } else if (const auto* circle = dynamic_cast<const TPNDBaseCircle*>(&aItem)) {
    o.kind = TOracleKind::Circle;
    o.cx = circle->BaseCenterX(), o.cy = circle->BaseCenterY(), o.r = circle->GetBaseRadio();
  } else if (const auto* e = dynamic_cast<const TPNDBaseEllipse*>(&aItem)) {
    o.kind = TOracleKind::Ellipse;
    o.cx = e->BaseCenterX(), o.cy = e->BaseCenterY(), o.r = e->BaseRadioX(), o.ry = e->BaseRadioY();
    // Chords of 5 degrees each. With radii 20000 and 10000 the first runs from (20000, 0) to
    // (19924, 872) relative to the centre. Each chord's end is computed by the same expression as
    // the next one's start, so no gap opens between them.
    for (int k = 0; k < 72; ++k) {
      const double a = k * M_PI / 36, b = (k + 1) * M_PI / 36;
      o.segs.push_back({o.cx + Round(std::cos(a) * o.r), o.cy + Round(std::sin(a) * o.ry),
                        o.cx + Round(std::cos(b) * o.r), o.cy + Round(std::sin(b) * o.ry)});
    }
  } else {
    o.segs = OracleSegments(aItem);
    // An item without straight pieces, such as a text, stays Other and OraclePair skips it.
    if (!o.segs.empty()) o.kind = TOracleKind::Straight;
  }
  return o;
}

inline bool OracleOnArc(const TOracleItem& a, int64_t x, int64_t y) {
  // The coordinates become doubles before the subtraction, since the difference of two extreme
  // int64_t values could overflow.
  const double ang = TDraw2D::NormalizeAngle(std::atan2(double(y) - double(a.cy), double(x) - double(a.cx)));
  return TDraw2D::ArcContainsAngle(a.a0, a.a1, ang, a.cw);
}

// The line through s against circle, arc or ellipse c; with chord only the points on s itself.
inline void OracleLine(const TOracleSeg& s, bool chord, const TOracleItem& c, int32_t id1, int32_t id2,
                       std::vector<TIntSecPoint>& out) {
  int64_t x[2] = {0, 0}, y[2] = {0, 0};
  const int n = c.kind == TOracleKind::Ellipse
                    ? TDraw2D::LineCrossEllipse(s.x1, s.y1, s.x2, s.y2, c.cx, c.cy, int32_t(c.r), int32_t(c.ry), x[0],
                                                y[0], x[1], y[1])
                    : TDraw2D::LineCrossCircle(s.x1, s.y1, s.x2, s.y2, c.cx, c.cy, c.r, x[0], y[0], x[1], y[1]);
  for (int k = 0; k < n; ++k) {
    if (c.kind == TOracleKind::Arc && !OracleOnArc(c, x[k], y[k])) continue;
    // Crossings and chord ends are whole units, so a point on a slanted chord is seldom exactly on
    // it; the tolerance of 2.0 allows for that.
    if (chord && !TDraw2D::PointOnSegment(x[k], y[k], s.x1, s.y1, s.x2, s.y2, 2.0)) continue;
    out.push_back({{x[k], y[k]}, id1, id2});
  }
}

inline void OraclePair(const TOracleItem& A, const TOracleItem& B, std::vector<TIntSecPoint>& out) {
  using O = TOracleKind;
  if (A.kind == O::Other || B.kind == O::Other) return;
  if (A.kind == O::Straight && B.kind == O::Straight) {
    // A's pieces form the outer loop, which sets the order of the points. A polyline vertex lying
    // on a line is found by both of its pieces and stays in the list twice.
    for (const auto& a : A.segs)
      for (const auto& b : B.segs) {
        int64_t x = 0, y = 0;
        if (TDraw2D::IntersectLines(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, true, true, x, y))
          out.push_back({{x, y}, A.id, B.id});
      }
    return;
  }
  if (A.kind == O::Straight || B.kind == O::Straight) {
    const TOracleItem& s = A.kind == O::Straight ? A : B;
    const TOracleItem& c = A.kind == O::Straight ? B : A;
    // The roles may be swapped, but the ids go in as A then B, so the earlier item is named first.
    // With chord false a line counts beyond its ends: one from x 10000 to 20000 through the centre
    // of a circle at 50000 with radius 10000 gives 60000 and 40000.
    for (const auto& g : s.segs) OracleLine(g, false, c, A.id, B.id, out);
    return;
  }
  if (A.kind == O::Ellipse || B.kind == O::Ellipse) {
    const TOracleItem& e = A.kind == O::Ellipse ? A : B;
    const TOracleItem& c = A.kind == O::Ellipse ? B : A;
    // Of two ellipses, A supplies the chords and B is crossed as a true curve. Chord is true
    // because a chord's extension could hit a curve far from the ellipse.
    for (const auto& g : e.segs) OracleLine(g, true, c, A.id, B.id, out);
    return;
  }
  // Two round curves; a circle comes first when one of them is an arc.
  const TOracleItem& p = B.kind == O::Circle && A.kind == O::Arc ? B : A;
  // The address comparison works because p is a reference bound to A or B; with p a copy, q would
  // be A every time.
  const TOracleItem& q = &p == &A ? B : A;
  int64_t x[2] = {0, 0}, y[2] = {0, 0};
  const int n = TDraw2D::CircleCrossCircle(p.cx, p.cy, p.r, q.cx, q.cy, q.r, x[0], y[0], x[1], y[1]);
  for (int k = 0; k < n; ++k) {
    // When both curves are arcs, the point must lie on the kept part of each.
    if ((p.kind == O::Arc && !OracleOnArc(p, x[k], y[k])) || (q.kind == O::Arc && !OracleOnArc(q, x[k], y[k])))
      continue;
    out.push_back({{x[k], y[k]}, A.id, B.id});
  }
}

// Every pair of visible items in list order, no pair skipped.
inline std::vector<TIntSecPoint> DirectCrossings(const TPNDBaseLabel& aDoc) {
  std::vector<TOracleItem> vis;
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (aDoc.ItemAt(i).HasOption(TQZLayerOp::lopVisible)) vis.push_back(OracleItem(aDoc.ItemAt(i)));
  std::vector<TIntSecPoint> out;
  // Taking j after i visits each pair once, with the earlier item as A.
  for (size_t i = 0; i < vis.size(); ++i)
    for (size_t j = i + 1; j < vis.size(); ++j) OraclePair(vis[i], vis[j], out);
  return out;
}

// A random document on a millimetre grid, so that ends, vertices and tangents coincide often.
inline void FillRandomDocument(TPNDBaseLabel& doc, uint32_t aSeed, int aItems) {
  std::mt19937 rng(aSeed);
  // Every draw comes from one generator, so adding or removing a draw changes all that follows for
  // the same seed.
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto c = [&] { return int64_t{pick(0, 60)} * 1000; };
  TPNDLayer& hidden = TPNDLayer::Create(doc, "Hidden", 0xFF000000, 0xFFFFFFFF);
  hidden.SetOptions({TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable});
  // Starting values let the touching and collinear cases work before any line exists.
  int64_t lastX = 0, lastY = 0, lastX2 = 1000, lastY2 = 0;  // the last straight line
  int64_t ccx = 30000, ccy = 30000, cr = 10000;            // the last circle
  for (int n = 0; n < aItems; ++n) {
    TPNDBaseItem* it = nullptr;
    const int64_t x = c(), y = c();
    // Value 18 falls to the default case.
    switch (pick(0, 18)) {
      case 0: case 1: it = doc.NewLine(x, y, c(), c()); break;
      case 2: it = doc.NewArrowLine(x, y, c(), c()); break;
      case 3: it = doc.NewPolyLine({x, y, c(), c(), c(), c(), c(), c()}); break;
      case 4: it = doc.NewRectangle(x, y, pick(1, 20) * 1000, pick(1, 20) * 1000); break;
      case 5: it = doc.NewPolygon({x, y, c(), c(), c(), c()}); break;
      case 6: {
        ccx = x, ccy = y, cr = pick(1, 15) * 1000;
        it = doc.NewCircle(ccx, ccy, cr);
        break;
      }
      case 7: it = doc.NewArc3P(x, y, c(), c(), c(), c()); break;
      case 8: it = doc.NewEllipse(x, y, pick(1, 15) * 1000, pick(1, 15) * 1000); break;
      case 9: it = doc.NewLine(lastX2, lastY2, c(), c()); break;  // touches the last line's end
      case 10: {                                                    // collinear with the last line
        const int64_t dx = lastX2 - lastX, dy = lastY2 - lastY;
        // Runs from the last line's midpoint to one full length past its end: after (0,0)-(1000,0)
        // comes (500,0)-(2000,0), overlapping its second half.
        it = doc.NewLine(lastX + dx / 2, lastY + dy / 2, lastX2 + dx, lastY2 + dy);
        break;
      }
      case 11: it = doc.NewLine(ccx - 20000, ccy - cr, ccx + 20000, ccy - cr); break;      // tangent
      case 12: it = doc.NewLine(ccx - cr - 3, ccy - 20000, ccx - cr - 3, ccy + 20000); break;  // near tangent
      // Stops 4000 short of the circle's left edge. With radius 10000 its extension passes about
      // 3040 from the centre, so only the extension crosses.
      case 13: it = doc.NewLine(ccx - cr - 9000, ccy + 700, ccx - cr - 4000, ccy - 300); break;  // extension
      case 14: it = doc.NewText(x, y); break;
      case 15: it = doc.NewBezier({x, y, c(), c(), c(), c(), c(), c()}); break;
      case 16: it = doc.NewSector(x, y, 5000, 0, 90); break;
      // The angles are drawn independently, so the end may equal the start or lie below it.
      case 17: it = doc.NewArc(x, y, pick(1, 15) * 1000, float(pick(0, 6)), float(pick(0, 6))); break;
      default: it = doc.NewPolyLine({x, y, x, y, c(), c()}); break;  // a zero-length first piece
    }
    if (it == nullptr) continue;
    // Tangent and extension lines are remembered here too, so a later touching or collinear line
    // may build on them.
    if (it->ItemType() == TQZLItemType::itLine && it->NumPoints() >= 2) {
      lastX = it->GetPoint(1).bX, lastY = it->GetPoint(1).bY;
      lastX2 = it->GetPoint(2).bX, lastY2 = it->GetPoint(2).bY;
    }
    // Each special fate falls to one item in twenty. A line hidden here has already been
    // remembered, so visible lines may still start from it.
    const int fate = pick(0, 19);
    if (fate == 0) it->SetOptions({TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable});  // hidden item
    if (fate == 1) it->SetLayer(&hidden);
    if (fate == 2) it->SetOptions({TQZLayerOp::lopVisible});  // visible, not selectable
  }
}

}  // namespace pnd::test
