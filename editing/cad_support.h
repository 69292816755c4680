// Helpers the construction tools share (trim, extend, join, offset copy): the geometry they read
// from items, the point moves they record and the pieces they create with the copied properties.
// Not part of the document's interface.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_base.h"
#include "editing/cad_facets.h"
#include "editing/editor_facets.h"
#include "editing/intersections.h"
#include "foundation/draw2d.h"
#include "foundation/interfaces.h"
#include "foundation/rounding.h"

namespace pnd::editing::cad {

using K = TQZLItemType;

constexpr long double kTwoPi = 6.283185307179586476925286766559L;

// A cut along a straight segment: its position (0 at the first point, 1 at the second) and point.
struct TInterInfo {
  double t = 0;
  int64_t x = 0, y = 0;
};

// A cut along an arc: its angular distance from the arc's start in the arc's direction.
struct TArcInterInfo {
  double param = 0;
  int64_t x = 0, y = 0;
};

inline long double LD(int64_t v) { return static_cast<long double>(v); }

inline bool StraightKind(K t) { return t == K::itLine || t == K::itArrowLine || t == K::itDim; }

// The segment a trim works along, with the position of a point on it.
struct TSegment {
  TQZLPto p1, p2;
  long double dx = 0, dy = 0, len2 = 0;
  TSegment(const TQZLPto& a, const TQZLPto& b) : p1(a), p2(b) {
    dx = LD(b.bX) - LD(a.bX);
    dy = LD(b.bY) - LD(a.bY);
    len2 = dx * dx + dy * dy;
  }
  bool Empty() const { return len2 == 0; }
  double T(int64_t x, int64_t y) const {
    return static_cast<double>(((LD(x) - LD(p1.bX)) * dx + (LD(y) - LD(p1.bY)) * dy) / len2);
  }
  // The projection of (x, y) - P1 on the direction, unscaled.
  long double Along(int64_t x, int64_t y) const {
    return (LD(x) - LD(p1.bX)) * dx + (LD(y) - LD(p1.bY)) * dy;
  }
};

// Whether an earlier cut lies within 2 base units of (x, y) in both X and Y.
template <class C>
bool NearEarlierCut(const std::vector<C>& cuts, int64_t x, int64_t y) {
  for (const C& c : cuts) {
    if (SatDistance(c.x, x) <= 2 && SatDistance(c.y, y) <= 2) return true;
  }
  return false;
}

// The circle of a circle item: its centre and its radius in base points.
struct TCircle {
  int64_t cx = 0, cy = 0, r = 0;
};

inline bool CircleOf(const TPNDBaseItem& aItem, TCircle& c) {
  const auto* centre = Supports<IQZLCenter>(&aItem);
  const auto* radius = Supports<IQZLRadio>(&aItem);
  if (centre == nullptr || radius == nullptr) return false;
  c = {centre->GetBaseCenterX(), centre->GetBaseCenterY(), radius->GetBaseRadio()};
  return true;
}

// An ellipse's centre and its two radii (Integer, as stored) from its corner points.
inline void EllipseOf(const TPNDBaseItem& aItem, int64_t& cx, int64_t& cy, int32_t& rx, int32_t& ry) {
  const TQZLPto a = aItem.GetPoint(1), b = aItem.GetPoint(2);
  cx = Midway(a.bX, b.bX);
  cy = Midway(a.bY, b.bY);
  rx = ClampToInt32(static_cast<int64_t>((static_cast<__int128>(b.bX) - a.bX) / 2));
  ry = ClampToInt32(static_cast<int64_t>((static_cast<__int128>(b.bY) - a.bY) / 2));
}

// An arc's data: the centre and radius of its square, its normalised angles, its direction and
// its sweep in that direction.
struct TArc {
  int64_t cx = 0, cy = 0, r = 0;
  double s = 0, e = 0, sweep = 0;
  bool cw = false;
  double Param(double a) const { return TDraw2D::ArcParam(s, e, cw, a); }
  double AngleAt(double p) const { return TDraw2D::NormalizeAngle(cw ? s + p : s - p); }
};

inline bool ArcOf(const TPNDBaseItem& aItem, TArc& arc) {
  const IQZLCurveShape* shape = aItem.AsCurveShape();
  if (aItem.ItemType() != K::itArc || shape == nullptr) return false;
  const TQZLPto a = aItem.GetPoint(1), b = aItem.GetPoint(2);
  arc.cx = Midway(a.bX, b.bX);
  arc.cy = Midway(a.bY, b.bY);
  const int64_t half = static_cast<int64_t>((static_cast<__int128>(b.bX) - a.bX) / 2);
  arc.r = half < 0 ? SatSub(0, half) : half;
  const TQZLCurveShape curve = shape->CurveShape();
  arc.s = TDraw2D::NormalizeAngle(curve.startAngle);
  arc.e = TDraw2D::NormalizeAngle(curve.endAngle);
  arc.cw = curve.clockWise;
  arc.sweep = arc.Param(arc.e);
  return true;
}

// Arc point 1 to 3 (start, a point on the arc, end).
inline TQZLPto ArcPto(const TPNDBaseItem& aItem, int aIndex) {
  const auto* grips = Supports<IQZLArcGrips>(&aItem);
  return grips ? grips->GripArcPoint(aIndex) : TQZLPto{};
}

// The angle of (x, y) seen from (cx, cy), in 0..2pi.
inline double AngleFrom(long double cx, long double cy, long double x, long double y) {
  return TDraw2D::NormalizeAngle(static_cast<double>(std::atan2(y - cy, x - cx)));
}

// The point at angle a on the circle, each product rounded half to even.
inline TQZLPto PointAt(int64_t cx, int64_t cy, long double r, double a) {
  return TQZLPto{SatAdd(cx, Round(std::cos(static_cast<long double>(a)) * r)),
                 SatAdd(cy, Round(std::sin(static_cast<long double>(a)) * r))};
}

// Moves point aIndex of aItem, recording its old value first: always, or only when it changes.
// An arrow line and a dimension place their further points (the text gap, the dimension and
// extension lines) from points 1 and 2: their whole point list is recorded, so that undo gives
// back the placement too and not only the two points.
inline void MovePoint(TPNDBaseItem& aItem, int aIndex, int64_t x, int64_t y, bool aAlways) {
  const TQZLPto p = aItem.GetPoint(aIndex);
  if (!aAlways && p.bX == x && p.bY == y) return;
  if (aItem.ItemType() == K::itDim || aItem.ItemType() == K::itArrowLine) {
    TPNDElePosCmd::Record(aItem, 0);
  } else {
    TPNDBasePosCmd::Record(aItem, 8, static_cast<uint16_t>(aIndex));
  }
  aItem.SetBase(aIndex, x, y);
}

// Points 1 and 2 of a straight item take a new segment. Each point that changes is recorded, so
// that undo gives back both when both move (an extension to a line may reverse the segment).
inline void MoveSegment(TPNDBaseItem& aItem, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  MovePoint(aItem, 1, x1, y1, false);
  MovePoint(aItem, 2, x2, y2, false);
}

// Layer, colour and pen width, in this order.
void CopyStroke(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo);
void CopyLineType(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo);
// Start and end marker kinds, colours and sizes, in this order.
void CopyEnds(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo);
// Background colour, then the filled flag.
void CopyBack(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo);

// The straight piece split off aFrom: an arrow line for an arrow line (with its line ends and
// text), a line otherwise (a dimension gives a plain line).
TPNDBaseItem* NewSegmentPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const TQZLPto& a, const TQZLPto& b);
// The polyline split off a polyline.
TPNDBaseItem* NewPolyPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const std::vector<TQZLPto>& aPoints);
// An arc through three points replacing (part of) a circle or an arc.
TPNDBaseItem* NewArcPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const TQZLPto& a, const TQZLPto& m,
                          const TQZLPto& b);

}  // namespace pnd::editing::cad
