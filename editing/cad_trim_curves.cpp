// The trim tool on circles and arcs: the trimmed item is replaced by new arcs for the pieces that
// stay, and deleted.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/cad_support.h"

namespace pnd {

using namespace editing::cad;

namespace {

// Slack in radians for sweeps and arc parameters; a piece shorter than this is not drawn.
constexpr double kTiny = 0.000001;

// A cut on a circle: its point and its angle from the centre.
struct TCircleCut {
  // The crossing is kept as an integer point and its angle is stored beside it, so sorting works
  // on a while a new piece ends exactly on the point.
  int64_t x = 0, y = 0;
  double a = 0;
};

long double Dist(long double ax, long double ay, long double bx, long double by) {
  return std::hypot(ax - bx, ay - by);
}

// Distance of (x, y) from the line through a and b; -1 for a line without length.
long double LineDistance(const TQZLPto& a, const TQZLPto& b, int64_t x, int64_t y) {
  // The cross product over the length measures from the endless line, not the segment. For a =
  // (0,0), b = (10,0) and the point (3,4) it gives |3*0 - 4*10| / 10 = 4.
  const long double dx = LD(b.bX) - LD(a.bX), dy = LD(b.bY) - LD(a.bY);
  const long double len = std::hypot(dx, dy);
  if (len == 0) return -1;
  return std::fabs((LD(x) - LD(a.bX)) * dy - (LD(y) - LD(a.bY)) * dx) / len;
}

// Crossings of two circles, as CircleCircleIntersections gives them (0, 1 or 2).
int CircleCrossings(long double c1x, long double c1y, long double r1, long double c2x, long double c2y, long double r2,
                    double (&x)[2], double (&y)[2]) {
  // The crossings come back unrounded. Callers take angles from these values and round only when
  // they store a point.
  return TDraw2D::CircleCircleIntersections(static_cast<double>(c1x), static_cast<double>(c1y), static_cast<double>(r1),
                                            static_cast<double>(c2x), static_cast<double>(c2y), static_cast<double>(r2),
                                            x[0], y[0], x[1], y[1]);
}

// The pick's angle on the arc: an angle off the arc becomes the nearer end's.
double PickAngleOnArc(const TArc& arc, int64_t px, int64_t py) {
  // When both ends are equally far from the pick, the start arc.s wins.
  double a = AngleFrom(LD(arc.cx), LD(arc.cy), LD(px), LD(py));
  if (!TDraw2D::ArcContainsAngle(arc.s, arc.e, a, arc.cw)) {
    a = TDraw2D::AngleDiff(arc.e, a) >= TDraw2D::AngleDiff(arc.s, a) ? arc.s : arc.e;
  }
  return a;
}

}  // namespace

// Only the first two straight items of the selection cut the circle. Cutting at every crossing is
// tried first, and one cut per line is the fallback. False means that no piece was made and the
// circle is still there.
bool TPNDBaseLabel::TrimCircle(TPNDBaseItem* aCircle, int64_t px, int64_t py) {
  if (aCircle == nullptr || fSelection.size() < 2) return false;
  TCircle c;
  if (!CircleOf(*aCircle, c)) return false;
  std::vector<TPNDBaseItem*> edges;
  for (TPNDBaseItem* s : fSelection) {
    if (s != aCircle && StraightKind(s->ItemType()) && edges.size() < 2) edges.push_back(s);
  }
  if (edges.size() < 2) return false;
  const long double r = LD(c.r);
  // A pick exactly on the centre has no direction, so both attempts replace pickAngle with an
  // angle of their own in that case.
  const bool atCentre = px == c.cx && py == c.cy;
  const double pickAngle = AngleFrom(LD(c.cx), LD(c.cy), LD(px), LD(py));

  // First attempt: every crossing of both lines with the circle cuts it.
  std::vector<TCircleCut> cuts;
  for (TPNDBaseItem* e : edges) {
    const TQZLPto a = e->GetPoint(1), b = e->GetPoint(2);
    int64_t x[2] = {0, 0}, y[2] = {0, 0};
    const int n = TDraw2D::LineCrossCircle(a.bX, a.bY, b.bX, b.bY, c.cx, c.cy, c.r, x[0], y[0], x[1], y[1]);
    for (int k = 0; k < n; ++k) {
      // Without this, two lines meeting on the circle would put two cuts in one place, with an
      // empty arc between them.
      if (NearEarlierCut(cuts, x[k], y[k])) continue;
      cuts.push_back({x[k], y[k], AngleFrom(LD(c.cx), LD(c.cy), LD(x[k]), LD(y[k]))});
    }
  }
  if (cuts.size() >= 2) {
    // Sorted by angle, neighbouring cuts bound one arc each, and the last cut pairs with the first
    // through the modulo below.
    std::stable_sort(cuts.begin(), cuts.end(), [](const TCircleCut& a, const TCircleCut& b) { return a.a < b.a; });
    const size_t n = cuts.size();
    const double pa = atCentre ? cuts[0].a : pickAngle;
    // gap is the index of the arc that holds the pick, and n means none was found. With cuts at 0,
    // 90, 180 and 270 degrees and a pick at 45, gap is 0 and the three other arcs stay.
    size_t gap = n;
    for (size_t i = 0; i < n && gap == n; ++i) {
      if (TDraw2D::IsAngleWithinArc(pa, cuts[i].a, cuts[(i + 1) % n].a)) gap = i;
    }
    if (gap < n) {
      bool made = false;
      for (size_t j = 0; j < n; ++j) {
        if (j == gap) continue;
        const TCircleCut& from = cuts[j];
        const TCircleCut& to = cuts[(j + 1) % n];
        const double sweep = TDraw2D::SweepCCW(from.a, to.a);
        // Skips slivers and near-full turns; written as a negation, the test also skips a sweep
        // that is not a number.
        if (!(sweep > kTiny && sweep < static_cast<double>(kTwoPi) - kTiny)) continue;
        // Two end points fit two arcs, so a point halfway along the sweep tells which one is
        // meant: from 270 degrees with a sweep of 90 it lies at 315.
        NewArcPiece(*this, *aCircle, TQZLPto{from.x, from.y}, PointAt(c.cx, c.cy, r, from.a + sweep / 2),
                    TQZLPto{to.x, to.y});
        made = true;
      }
      // If every remaining arc was a sliver, nothing has been added yet and the second attempt can
      // still run.
      if (made) {
        DeleteItem(aCircle, true);
        return true;
      }
    }
  }

  // Second attempt: one cut per line, the arc away from the pick stays.
  const TQZLPto e1a = edges[0]->GetPoint(1), e1b = edges[0]->GetPoint(2);
  const TQZLPto e2a = edges[1]->GetPoint(1), e2b = edges[1]->GetPoint(2);
  const long double pickDist = Dist(LD(px), LD(py), LD(c.cx), LD(c.cy));
  int64_t xx = 0, xy = 0;
  bool far = false;
  double refAngle = 0;
  // With the lines meeting outside the circle and the pick more than 1.5 radii from the centre,
  // the direction to the meeting point decides instead of the pick. For a radius of 1000, a pick
  // 1600 away qualifies and one at 1500 does not.
  if (TDraw2D::IntersectLines(e1a.bX, e1a.bY, e1b.bX, e1b.bY, e2a.bX, e2a.bY, e2b.bX, e2b.bY, true, true, xx, xy) &&
      Dist(LD(xx), LD(xy), LD(c.cx), LD(c.cy)) > r && pickDist > 1.5L * r) {
    far = true;
    refAngle = AngleFrom(LD(c.cx), LD(c.cy), LD(xx), LD(xy));
  }
  // A twentieth of the radius, but at least 1000 units: radius 100000 gives 5000, radius 10000
  // gives 1000.
  const int64_t tol = std::max<int64_t>(c.r / 20, 1000);
  TQZLPto cut[2];
  for (int k = 0; k < 2; ++k) {
    const TQZLPto a = k == 0 ? e1a : e2a, b = k == 0 ? e1b : e2b;
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int n = TDraw2D::LineCrossCircle(a.bX, a.bY, b.bX, b.bY, c.cx, c.cy, c.r, x1, y1, x2, y2);
    if (n == 0) {
      const long double d = LineDistance(a, b, c.cx, c.cy);
      // A line that narrowly misses the circle still cuts it. The -1 of a line without length is
      // refused here, which also keeps the division by dx * dx + dy * dy below from being by zero.
      if (d < 0 || std::fabs(d - r) > LD(tol)) return false;
      // The foot of the perpendicular from the centre.
      const long double dx = LD(b.bX) - LD(a.bX), dy = LD(b.bY) - LD(a.bY);
      const long double t = ((LD(c.cx) - LD(a.bX)) * dx + (LD(c.cy) - LD(a.bY)) * dy) / (dx * dx + dy * dy);
      cut[k] = TQZLPto{Round(LD(a.bX) + t * dx), Round(LD(a.bY) + t * dy)};
    } else if (n == 1) {
      cut[k] = TQZLPto{x1, y1};
    } else if (LD(SatDistance(x1, x2)) + LD(SatDistance(y1, y2)) > LD(tol)) {
      // Two crossings clearly apart: one must be chosen, and on a tie the first stays.
      bool second;
      if (far) {
        second = TDraw2D::AngleDiff(AngleFrom(LD(c.cx), LD(c.cy), LD(x2), LD(y2)), refAngle) <
                 TDraw2D::AngleDiff(AngleFrom(LD(c.cx), LD(c.cy), LD(x1), LD(y1)), refAngle);
      } else {
        second = Dist(LD(x2), LD(y2), LD(px), LD(py)) < Dist(LD(x1), LD(y1), LD(px), LD(py));
      }
      cut[k] = second ? TQZLPto{x2, y2} : TQZLPto{x1, y1};
    } else {
      // Crossings this close count as one touch, taken at their midpoint. The sum is formed in 128
      // bits because two 64-bit coordinates could overflow.
      cut[k] = TQZLPto{static_cast<int64_t>((static_cast<__int128>(x1) + x2) / 2),
                       static_cast<int64_t>((static_cast<__int128>(y1) + y2) / 2)};
    }
    // Onto the circle.
    const long double dx = LD(cut[k].bX) - LD(c.cx), dy = LD(cut[k].bY) - LD(c.cy);
    // Feet and midpoints lie off the rim, so the cut is moved along its ray from the centre to
    // distance r: with r = 1000, a cut 990 to the right of the centre moves to 1000.
    const long double len = std::hypot(dx, dy);
    if (len > 0) cut[k] = TQZLPto{SatAdd(c.cx, Round(r * dx / len)), SatAdd(c.cy, Round(r * dy / len))};
  }
  // Both cuts on one point leave no arc to keep: the circle stays.
  if (cut[0].SamePto(cut[1].bX, cut[1].bY)) return false;
  const double a1 = AngleFrom(LD(c.cx), LD(c.cy), LD(cut[0].bX), LD(cut[0].bY));
  const double a2 = AngleFrom(LD(c.cx), LD(c.cy), LD(cut[1].bX), LD(cut[1].bY));
  // v becomes the counterclockwise sweep from the first cut to the second: 350 to 10 degrees gives
  // -340, then 20.
  double v = a2 - a1;
  if (v < 0) v += static_cast<double>(kTwoPi);
  bool firstToSecond;
  if (far) {
    // m and opposite are the middles of the two arcs, and the arc facing the meeting point goes.
    // With cuts at 30 and 150 degrees, m is 90 and opposite 270; a meeting point at 270 keeps the
    // arc over 90.
    const double m = TDraw2D::NormalizeAngle(a1 + v / 2);
    const double opposite = TDraw2D::NormalizeAngle(m + static_cast<double>(kTwoPi / 2));
    firstToSecond = TDraw2D::AngleDiff(opposite, refAngle) < TDraw2D::AngleDiff(m, refAngle);
  } else {
    // For a centre pick the angle opposite the first cut stands in: with cuts at 0 and 90 degrees
    // it is 180, outside that arc, so 0 to 90 stays.
    const double pa = atCentre ? a1 + static_cast<double>(kTwoPi / 2) : pickAngle;
    firstToSecond = !TDraw2D::IsAngleWithinArc(pa, a1, a2);
  }
  if (firstToSecond) {
    NewArcPiece(*this, *aCircle, cut[0], PointAt(c.cx, c.cy, r, a1 + v / 2), cut[1]);
  } else {
    // The other arc runs from the second cut over the remaining sweep: with a2 at 150 and v at 120
    // degrees its middle is 150 + 240 / 2 = 270.
    NewArcPiece(*this, *aCircle, cut[1], PointAt(c.cx, c.cy, r, a2 + (static_cast<double>(kTwoPi) - v) / 2), cut[0]);
  }
  // Deletion comes last because NewArcPiece is still given the old circle.
  DeleteItem(aCircle, true);
  return true;
}

// Crossings become parameters along the arc, from 0 at its start to arc.sweep at its end. The
// stretch between the cuts around the pick is left out and the rest is redrawn. Without any cut
// the arc stays and the result is false.
bool TPNDBaseLabel::TrimArc(TPNDBaseItem* aArc, int64_t px, int64_t py) {
  TArc arc;
  if (aArc == nullptr || fSelection.empty() || !ArcOf(*aArc, arc) || arc.r <= 0) return false;
  const long double r = LD(arc.r);
  // Five units of length expressed as an angle, never below kTiny: radius 1000 gives 0.005. It
  // matches the 5 units used for the touch tests on the ends.
  const double tol = std::max(5.0 / static_cast<double>(arc.r), kTiny);
  std::vector<TArcInterInfo> cuts;
  auto accept = [&](int64_t x, int64_t y) {
    double p = arc.Param(AngleFrom(LD(arc.cx), LD(arc.cy), LD(x), LD(y)));
    // A crossing just past the end is pulled back onto it. With a sweep of 1.5 and tol 0.005,
    // 1.503 becomes 1.5 and 1.51 is dropped.
    if (p > arc.sweep + tol) return;
    p = std::min(p, arc.sweep);
    if (NearEarlierCut(cuts, x, y)) return;
    for (const TArcInterInfo& c : cuts) {
      if (std::fabs(c.param - p) <= tol) return;
    }
    cuts.push_back({p, x, y});
  };
  for (TPNDBaseItem* s : fSelection) {
    if (s == aArc) continue;
    if (StraightKind(s->ItemType())) {
      const TQZLPto a = s->GetPoint(1), b = s->GetPoint(2);
      int64_t x[2] = {0, 0}, y[2] = {0, 0};
      const int n = TDraw2D::LineCrossCircle(a.bX, a.bY, b.bX, b.bY, arc.cx, arc.cy, arc.r, x[0], y[0], x[1], y[1]);
      for (int k = 0; k < n; ++k) accept(x[k], y[k]);
      continue;
    }
    TArc other;
    TCircle circle;
    double x[2] = {0, 0}, y[2] = {0, 0};
    if (ArcOf(*s, other)) {
      if (other.r <= 0) continue;
      const int n = CircleCrossings(LD(arc.cx), LD(arc.cy), r, LD(other.cx), LD(other.cy), LD(other.r), x, y);
      for (int k = 0; k < n; ++k) {
        // accept checks only the extent of the arc being trimmed, so the crossing must be tested
        // against the other arc's extent here.
        if (TDraw2D::ArcContainsAngle(other.s, other.e, AngleFrom(LD(other.cx), LD(other.cy), x[k], y[k]), other.cw))
          accept(Round(x[k]), Round(y[k]));
      }
    } else if (s->ItemType() == K::itCircle && CircleOf(*s, circle)) {
      const int n = CircleCrossings(LD(arc.cx), LD(arc.cy), r, LD(circle.cx), LD(circle.cy), LD(circle.r), x, y);
      for (int k = 0; k < n; ++k) accept(Round(x[k]), Round(y[k]));
    }
  }
  // The arc's ends count as cuts where they touch a selected item.
  const TQZLPto ends[2] = {PointAt(arc.cx, arc.cy, r, arc.s), PointAt(arc.cx, arc.cy, r, arc.e)};
  for (const TQZLPto& end : ends) {
    for (TPNDBaseItem* s : fSelection) {
      if (s == aArc) continue;
      bool touches = false;
      TArc other;
      TCircle circle;
      if (StraightKind(s->ItemType())) {
        const long double d = LineDistance(s->GetPoint(1), s->GetPoint(2), end.bX, end.bY);
        // The lower bound rejects the -1 that LineDistance returns for a line without length.
        touches = d >= 0 && d <= 5;
      } else if (ArcOf(*s, other)) {
        touches = std::fabs(Dist(LD(end.bX), LD(end.bY), LD(other.cx), LD(other.cy)) - LD(other.r)) <= 5 &&
                  TDraw2D::ArcContainsAngle(other.s, other.e, AngleFrom(LD(other.cx), LD(other.cy), LD(end.bX), LD(end.bY)),
                                            other.cw);
      } else if (s->ItemType() == K::itCircle && CircleOf(*s, circle)) {
        touches = std::fabs(Dist(LD(end.bX), LD(end.bY), LD(circle.cx), LD(circle.cy)) - LD(circle.r)) <= 5;
      }
      // An end already found as a crossing is filtered out by accept, so the crossing's point is
      // the one that remains.
      if (touches) accept(end.bX, end.bY);
    }
  }
  if (cuts.empty()) return false;
  std::stable_sort(cuts.begin(), cuts.end(),
                   [](const TArcInterInfo& a, const TArcInterInfo& b) { return a.param < b.param; });
  const double P = arc.Param(PickAngleOnArc(arc, px, py));

  // A piece from parameter p1 to p2; a given end takes the cut's point, else the arc's own end.
  struct TPiece {
    double p1, p2;
    // These point into cuts, which therefore must not grow or be sorted again once the pieces
    // exist.
    const TArcInterInfo *from, *to;
  };
  std::vector<TPiece> pieces;
  const TArcInterInfo& first = cuts.front();
  const TArcInterInfo& last = cuts.back();
  if (cuts.size() == 1) {
    // One cut splits the arc in two and the side without the pick stays. With a sweep of 2 and a
    // cut at 0.5, a pick at 1.2 keeps 0 to 0.5 and a pick at 0.3 keeps 0.5 to 2.
    if (P > first.param) pieces.push_back({0, first.param, nullptr, &first});
    else pieces.push_back({first.param, arc.sweep, &first, nullptr});
  } else if (P <= first.param) {
    pieces.push_back({first.param, arc.sweep, &first, nullptr});
  } else if (P >= last.param) {
    pieces.push_back({0, last.param, nullptr, &last});
  } else {
    for (size_t w = 0; w + 1 < cuts.size(); ++w) {
      // Cuts at 0.5, 1.0 and 1.5 with a pick at 1.2 keep 0 to 1.0 and 1.5 to the end; the cut at
      // 0.5 does not split its piece.
      if (cuts[w].param <= P && P <= cuts[w + 1].param) {
        pieces.push_back({0, cuts[w].param, nullptr, &cuts[w]});
        pieces.push_back({cuts[w + 1].param, arc.sweep, &cuts[w + 1], nullptr});
        break;
      }
    }
  }
  for (const TPiece& piece : pieces) {
    if (piece.p2 - piece.p1 < kTiny) continue;
    const TQZLPto a = piece.from ? TQZLPto{piece.from->x, piece.from->y} : ends[0];
    const TQZLPto b = piece.to ? TQZLPto{piece.to->x, piece.to->y} : ends[1];
    NewArcPiece(*this, *aArc, a, PointAt(arc.cx, arc.cy, r, arc.AngleAt((piece.p1 + piece.p2) / 2)), b);
  }
  DeleteItem(aArc, true);
  return true;
}

// Cuts the arc at one crossing with a single line or arc and keeps the side without the pick.
// Neither item may be null, since both are dereferenced unchecked.
bool TPNDBaseLabel::TrimArcAt(TPNDBaseItem* aCut, TPNDBaseItem* aItem, int64_t px, int64_t py) {
  TArc arc;
  if (!ArcOf(*aItem, arc) || arc.r <= 0) return false;
  const long double r = LD(arc.r);
  const auto onItem = [&](double p) { return p >= -kTiny && p <= arc.sweep + kTiny; };
  std::vector<TArcInterInfo> candidates;
  if (aCut->ItemType() == K::itLine) {
    const TQZLPto a = aCut->GetPoint(1), b = aCut->GetPoint(2);
    int64_t x[2] = {0, 0}, y[2] = {0, 0};
    const int n = TDraw2D::LineCrossCircle(a.bX, a.bY, b.bX, b.bY, arc.cx, arc.cy, arc.r, x[0], y[0], x[1], y[1]);
    for (int k = 0; k < n; ++k) {
      const double p = arc.Param(AngleFrom(LD(arc.cx), LD(arc.cy), LD(x[k]), LD(y[k])));
      if (onItem(p)) candidates.push_back({p, x[k], y[k]});
    }
  } else {
    TArc cut;
    if (!ArcOf(*aCut, cut) || cut.r <= 0) return false;
    double x[2] = {0, 0}, y[2] = {0, 0};
    const int n = CircleCrossings(LD(arc.cx), LD(arc.cy), r, LD(cut.cx), LD(cut.cy), LD(cut.r), x, y);
    for (int k = 0; k < n; ++k) {
      const double p = arc.Param(AngleFrom(LD(arc.cx), LD(arc.cy), x[k], y[k]));
      const double q = cut.Param(AngleFrom(LD(cut.cx), LD(cut.cy), x[k], y[k]));
      // The crossing has to lie on both arcs, so it is measured once in each arc's own parameters.
      if (onItem(p) && q >= -kTiny && q <= cut.sweep + kTiny) candidates.push_back({p, Round(x[k]), Round(y[k])});
    }
  }
  if (candidates.empty()) return false;
  const double P = arc.Param(PickAngleOnArc(arc, px, py));
  // The crossing nearer to the pick along the arc wins, the first on a tie. With crossings at 0.4
  // and 1.6 and a pick at 1.2, 1.6 is chosen and 1.6 to the end stays.
  const TArcInterInfo& chosen = candidates.size() > 1 && std::fabs(candidates[1].param - P) <
                                                              std::fabs(candidates[0].param - P)
                                    ? candidates[1]
                                    : candidates[0];
  const double from = P > chosen.param ? 0 : chosen.param;
  const double to = P > chosen.param ? chosen.param : arc.sweep;
  // A cut at the arc's own end would leave nothing to keep, so the arc is left alone.
  if (to - from < kTiny) return false;
  NewArcPiece(*this, *aItem, PointAt(arc.cx, arc.cy, r, arc.AngleAt(from)),
              PointAt(arc.cx, arc.cy, r, arc.AngleAt((from + to) / 2)), PointAt(arc.cx, arc.cy, r, arc.AngleAt(to)));
  DeleteItem(aItem, true);
  return true;
}

}  // namespace pnd
