// The document's placement of dimension items: the construction points 3 to 8 of each kind from
// the points the user gives and the dimension style, the segment of a line item nearest to a pick,
// and the recalculation of dimensions after their styles changed.
//
// Coordinates may lie anywhere in Int64: differences, products and squares are formed in long
// double, and every point written back saturates instead of wrapping.
#include <cmath>
#include <numbers>

#include "document/base_label.h"
#include "document/dim_item.h"
#include "document/dim_style.h"
#include "document/measure.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using L = long double;
constexpr L kTwoPi = 2 * std::numbers::pi_v<long double>;

// a + Round(aOffset), saturating.
int64_t Offset(int64_t a, L aOffset) { return Round(static_cast<L>(a) + aOffset); }

// Style lengths are paper micrometres; between points they count at the drawing's scale.
struct TDimLengths {
  int64_t dimBreak, extSize, lineOffset;
  bool hasBreak, hasGap;
};

TDimLengths Lengths(const TPNDDimStyle& s, int64_t k) {
  TDimLengths l;
  l.dimBreak = SatMul(s.BaseDimBreak(), k);
  l.extSize = SatMul(s.BaseExtSize(), k);
  l.lineOffset = SatSub(l.extSize, SatMul(s.BaseExtGap(), k));
  l.hasBreak = s.BaseDimBreak() != 0;
  l.hasGap = s.BaseExtGap() != 0;
  return l;
}

// Points 3 to 8 of a linear dimension measured from p1 to p2 on the side of aSide.
void LinearPoints(const TQZLPto& p1, const TQZLPto& p2, const TQZLPto& aSide, const TDimLengths& l, TQZLPto (&out)[6]) {
  auto par = [&](int64_t d, TQZLPto& a, TQZLPto& b) {
    TDraw2D::DrawParalLine(p1.bX, p1.bY, p2.bX, p2.bY, aSide.bX, aSide.bY, d, a.bX, a.bY, b.bX, b.bY);
  };
  if (l.hasBreak) {
    par(l.dimBreak, out[0], out[1]);
  } else {
    out[0] = p1;
    out[1] = p2;
  }
  par(l.extSize, out[4], out[5]);
  if (l.hasGap) {
    par(l.lineOffset, out[2], out[3]);
  } else {
    out[2] = out[4];
    out[3] = out[5];
  }
}

// The leg from a to b taken in its direction towards p8 seen from the vertex.
double LegAngle(const TQZLPto& a, const TQZLPto& b, L toX, L toY) {
  const L dx = static_cast<L>(b.bX) - a.bX, dy = static_cast<L>(b.bY) - a.bY;
  double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  if (dx * toX + dy * toY < 0) angle = TDraw2D::NormalizeAngle(angle + std::numbers::pi);
  return angle;
}

// Distance of (px, py) from the segment a-b, in floating point.
L SegmentDistance(const TQZLPto& a, const TQZLPto& b, int64_t px, int64_t py) {
  const L dx = static_cast<L>(b.bX) - a.bX, dy = static_cast<L>(b.bY) - a.bY;
  const L ex = static_cast<L>(px) - a.bX, ey = static_cast<L>(py) - a.bY;
  const L len2 = dx * dx + dy * dy;
  if (len2 == 0) return std::hypot(ex, ey);
  L t = (ex * dx + ey * dy) / len2;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return std::hypot(ex - dx * t, ey - dy * t);
}

}  // namespace

TPNDDimStyle& DimStyleForID(const TPNDBaseLabel& aDoc, int16_t aID) {
  if (TPNDDimStyle* style = aDoc.DimStyleByID(aID)) return *style;
  return aDoc.DimStyleAt(0);
}

bool DimAngleArc(const TQZLPto& p1, const TQZLPto& p2, const TQZLPto& p3, const TQZLPto& p4, const TQZLPto& p8,
                 TQZLPto& p5, TQZLPto& p6, TQZLPto& p7) {
  int64_t xi = 0, yi = 0;
  if (!TDraw2D::IntersectLines(p1.bX, p1.bY, p2.bX, p2.bY, p3.bX, p3.bY, p4.bX, p4.bY, false, false, xi, yi))
    return false;
  const L toX = static_cast<L>(p8.bX) - xi, toY = static_cast<L>(p8.bY) - yi;
  const double a8 = TDraw2D::NormalizeAngle(std::atan2(static_cast<double>(toY), static_cast<double>(toX)));
  const double a12 = LegAngle(p1, p2, toX, toY);
  const double a34 = LegAngle(p3, p4, toX, toY);
  auto d = [&](double x) {
    double v = x - a12;
    if (v < 0) v += 2 * std::numbers::pi;
    return v;
  };
  const bool forward = d(a8) <= d(a34);
  const double start = forward ? a12 : a34, end = forward ? a34 : a12;
  L r = std::sqrt(toX * toX + toY * toY);
  if (!(r >= 1)) r = 1;
  auto onArc = [&](double a) {
    return TQZLPto{Offset(xi, r * std::cos(static_cast<L>(a))), Offset(yi, r * std::sin(static_cast<L>(a)))};
  };
  p5 = onArc(start);
  p6 = onArc(end);
  p7 = onArc(a8);
  return true;
}

void TPNDBaseLabel::CalcDimPoints(int64_t aX1, int64_t aY1, int64_t aX2, int64_t aY2, int64_t aPX, int64_t aPY,
                                  TQZDimType& aDimType, int64_t& aX3, int64_t& aY3, int64_t& aX4, int64_t& aY4,
                                  int64_t& aX5, int64_t& aY5, int64_t& aX6, int64_t& aY6, int64_t& aX7, int64_t& aY7,
                                  int64_t& aX8, int64_t& aY8) const {
  // The X test first: two equal points count as vertical.
  if (aX1 == aX2)
    aDimType = TQZDimType::dmtVert;
  else if (aY1 == aY2)
    aDimType = TQZDimType::dmtHorz;
  else
    aDimType = TQZDimType::dmtAligned;
  TQZLPto out[6];
  LinearPoints({aX1, aY1}, {aX2, aY2}, {aPX, aPY}, Lengths(ActiveDimStyle(), Measure().DrawScale()), out);
  aX3 = out[0].bX, aY3 = out[0].bY, aX4 = out[1].bX, aY4 = out[1].bY;
  aX5 = out[2].bX, aY5 = out[2].bY, aX6 = out[3].bX, aY6 = out[3].bY;
  aX7 = out[4].bX, aY7 = out[4].bY, aX8 = out[5].bX, aY8 = out[5].bY;
}

void TPNDBaseLabel::AsignDimPosition(TPNDBaseItem* aDim, bool) const {
  auto* dim = dynamic_cast<IQZLDimension*>(aDim);
  if (dim == nullptr) throw EInvalidCast("Invalid class typecast");
  const TPNDDimStyle& s = dim->DimStyle();
  const int64_t k = Measure().DrawScale();
  const TQZLPto p1 = aDim->GetPoint(1), p2 = aDim->GetPoint(2), p3 = aDim->GetPoint(3), p4 = aDim->GetPoint(4),
                p8 = aDim->GetPoint(8);
  TQZLPto out[6] = {p3, p4, aDim->GetPoint(5), aDim->GetPoint(6), aDim->GetPoint(7), p8};
  switch (dim->DimType()) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtDiameter1:
      out[0] = out[2] = out[4] = p1;
      out[1] = out[3] = out[5] = p2;
      break;
    case TQZDimType::dmtRadial2:
    case TQZDimType::dmtDiameter2: {
      const L e = static_cast<L>(SatMul(s.BaseExtSize(), k));
      const double a = std::atan2(static_cast<double>(static_cast<L>(p2.bY) - p1.bY),
                                  static_cast<double>(static_cast<L>(p2.bX) - p1.bX));
      const L sign = std::cos(a) < 0 ? -1 : 1;
      // The leader continues the radius outward; the shoulder runs level, away from the centre.
      const TQZLPto leader{Offset(p2.bX, std::cos(static_cast<L>(a)) * e), Offset(p2.bY, std::sin(static_cast<L>(a)) * e)};
      const TQZLPto shoulder{Offset(leader.bX, sign * 2 * e), leader.bY};
      out[0] = out[2] = out[4] = leader;
      out[1] = out[3] = out[5] = shoulder;
      break;
    }
    case TQZDimType::dmtAngle:
      if (!DimAngleArc(p1, p2, p3, p4, p8, out[2], out[3], out[4])) return;
      break;
    default:
      LinearPoints(p1, p2, p8, Lengths(s, k), out);
      break;
  }
  for (int i = 0; i < 6; ++i) aDim->SetBase(i + 3, out[i].bX, out[i].bY);
}

bool TPNDBaseLabel::GetItemLineSegmentIndex(const TPNDBaseItem* aItem, int64_t aPickX, int64_t aPickY, int& aIndex,
                                            int64_t& aX1, int64_t& aY1, int64_t& aX2, int64_t& aY2) const {
  aIndex = -1;
  if (aItem == nullptr) return false;
  auto answer = [&](int i, const TQZLPto& a, const TQZLPto& b) {
    aIndex = i;
    aX1 = a.bX, aY1 = a.bY, aX2 = b.bX, aY2 = b.bY;
    return true;
  };
  switch (aItem->ItemType()) {
    case TQZLItemType::itLine:
    case TQZLItemType::itArrowLine:
      return answer(1, aItem->GetPoint(1), aItem->GetPoint(2));
    case TQZLItemType::itPolyLine:
    case TQZLItemType::itPolygon: {
      const int n = aItem->NumPoints();
      if (n < 2) return false;
      const int segments = aItem->ItemType() == TQZLItemType::itPolygon ? n : n - 1;
      L best = -1;
      int bestIndex = -1;
      for (int i = 1; i <= segments; ++i) {
        const L dist = SegmentDistance(aItem->GetPoint(i), aItem->GetPoint(i == n ? 1 : i + 1), aPickX, aPickY);
        // Strictly nearer only: the first of equally near segments wins.
        if (best < 0 || dist < best) {
          best = dist;
          bestIndex = i;
        }
      }
      return answer(bestIndex, aItem->GetPoint(bestIndex), aItem->GetPoint(bestIndex == n ? 1 : bestIndex + 1));
    }
    default:
      return false;
  }
}

bool TPNDBaseLabel::GetItemLineSegment(const TPNDBaseItem* aItem, int64_t aPickX, int64_t aPickY, int64_t& aX1,
                                       int64_t& aY1, int64_t& aX2, int64_t& aY2) const {
  int index = -1;
  return GetItemLineSegmentIndex(aItem, aPickX, aPickY, index, aX1, aY1, aX2, aY2);
}

void TPNDBaseLabel::CalcDimValues() {
  for (int i = 0; i < ItemsCount(); ++i) {
    TPNDBaseItem& item = ItemAt(i);
    if (item.ItemType() != TQZLItemType::itDim) continue;
    auto* dim = dynamic_cast<IQZLDimension*>(&item);
    if (dim != nullptr && dim->DimStyle().Changed()) item.Recalc(0);
  }
  ResetDimStyles();
}

// Run at the end of every read: each dimension takes the style its record named (the first style
// for an ID no style has) and its bounds, which the read left alone.
void TPNDBaseLabel::BindDimStyles() {
  if (!MayHoldKind(TQZLItemType::itDim)) return;  // no walk over a drawing without dimensions
  for (int i = 0; i < ItemsCount(); ++i) {
    // The kind is asked first: a cast of every item of a large document cost more than the rest
    // of the end of its read.
    if (ItemAt(i).ItemType() != TQZLItemType::itDim) continue;
    auto* dim = dynamic_cast<IQZLDimension*>(&ItemAt(i));
    if (dim == nullptr) continue;
    dim->SetDimStyle(&DimStyleForID(*this, dim->IdDim()));
    ItemAt(i).CalcBounds();
  }
}

}  // namespace pnd
