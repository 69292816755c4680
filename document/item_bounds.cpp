// Bounds, extents, hit tests, rectangle tests, snapping and reference points of the item base.
// Coordinates are base points; a gap is a tolerance in base points.
#include <algorithm>
#include <cmath>

#include "document/base_label.h"
#include "editing/edit_action.h"
#include "document/item_base.h"
#include "document/item_kinds.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using K = TQZLItemType;

TQZLRect Spanned(const TQZLPto& a, const TQZLPto& b) {
  TQZLRect r = TQZLRect::Create(a.bX, a.bY, b.bX, b.bY);
  r.NormalizeRect();
  return r;
}

// Accepts candidate (cx, cy) when (bx, by) lies in the square of half-width gap around it, edges
// included, and records it in aRef with a square marker.
bool Accept(int64_t cx, int64_t cy, int64_t bx, int64_t by, int32_t gap, TQZLRef& aRef) {
  // Both edges count: with cx 100 and gap 5, bx may be 95 to 105. A miss leaves aRef untouched, so
  // callers can chain candidates with ||.
  if (!(SatSub(cx, gap) <= bx && bx <= SatAdd(cx, gap) && SatSub(cy, gap) <= by && by <= SatAdd(cy, gap)))
    return false;
  aRef.bX = cx;
  aRef.bY = cy;
  aRef.FindRef(TQZRefType::rtyRect);
  return true;
}

// The pick must lie near the middle itself; being near the segment elsewhere is not enough.
bool AcceptMiddle(const TQZLPto& a, const TQZLPto& b, int64_t bx, int64_t by, int32_t gap, TQZLRef& aRef) {
  return Accept(Midway(a.bX, b.bX), Midway(a.bY, b.bY), bx, by, gap, aRef);
}

// The foot of the perpendicular from the reference's last point onto the segment a b, when it
// lies within the segment's ranges and within gap of the pick.
bool AcceptPerpendicular(const TQZLPto& a, const TQZLPto& b, int64_t bx, int64_t by, int32_t gap, TQZLRef& aRef) {
  // Both at -1 means there is no last point to drop a perpendicular from.
  if (aRef.lbX == -1 && aRef.lbY == -1) return false;
  int32_t xi = 0, yi = 0;
  if (!TDraw2D::LinePerpenFromPoint(a.bX, a.bY, b.bX, b.bY, aRef.lbX, aRef.lbY, true, xi, yi)) return false;
  // The pick is compared with the foot, not with the last point, which only sets where the foot
  // falls.
  return Accept(xi, yi, bx, by, gap, aRef);
}

// Distance of (bx, by) from the infinite line through a and b, rounded; from a itself when the
// segment has no length (it has no direction to measure across).
int64_t SegmentDistance(const TQZLPto& a, const TQZLPto& b, int64_t bx, int64_t by) {
  // Converted before subtracting, so that far-apart coordinates cannot overflow Int64.
  const long double dx = static_cast<long double>(b.bX) - a.bX;
  const long double dy = static_cast<long double>(b.bY) - a.bY;
  if (dx == 0 && dy == 0) return TDraw2D::Distance(a.bX, a.bY, bx, by);
  // The cross product is the segment's length times the distance sought, hence the division by the
  // length. For a (0, 0), b (10, 0) and pick (4, 3) it is -30, and 30 / 10 gives 3.
  const long double cross = dy * bx - dx * by + static_cast<long double>(b.bX) * a.bY -
                            static_cast<long double>(b.bY) * a.bX;
  return Round(std::fabs(cross) / std::sqrt(dx * dx + dy * dy));
}

}  // namespace

void TPNDBaseItem::CalcBounds() {
  if (fItemType == K::itText) {
    // Texts keep the bounds their layout sets; the handles follow while text is edited in place.
    if (TAct::CurAction == TQZLEdAction::eaEdText) fOwner->FillSelPoints();
    return;
  }
  // An arrow line can hold more than two points, but only the first two span its bounds.
  if (fPoints.size() == 2 || fItemType == K::itArrowLine) {
    fBoundsRect = Spanned(GetPoint(1), GetPoint(2));
    return;
  }
  // Reached only by a dimension whose point count is not two; one with exactly two points has been
  // spanned above.
  if (fItemType == K::itDim) {
    fBoundsRect = Spanned(GetPoint(5), GetPoint(6));
    return;
  }
  // -1 marks a side not set yet; coordinates are expected to be 0 or above.
  TQZLRect r;
  r.EmptyRect();
  for (const TQZLPto& p : fPoints) {
    // Right and Bottom need no test for -1, since a coordinate of 0 or above exceeds it anyway.
    // Points (5, 9) and (2, 12) give Left 2, Top 9, Right 5, Bottom 12.
    if (p.bX > r.Right) r.Right = p.bX;
    if (p.bY > r.Bottom) r.Bottom = p.bY;
    if (r.Left == -1 || p.bX < r.Left) r.Left = p.bX;
    if (r.Top == -1 || p.bY < r.Top) r.Top = p.bY;
  }
  r.NormalizeRect();
  fBoundsRect = r;
}

// Each axis is swapped on its own, so (10, 2), (3, 8) becomes (3, 2), (10, 8). The box stays the
// same but its diagonal flips, so this must not run on kinds whose two points are ends rather than
// corners; NormalizeCorners filters those out.
void TPNDBaseItem::Normalize() {
  if (fPoints.size() != 2) return;
  if (fPoints[1].bX < fPoints[0].bX) std::swap(fPoints[0].bX, fPoints[1].bX);
  if (fPoints[1].bY < fPoints[0].bY) std::swap(fPoints[0].bY, fPoints[1].bY);
}

// The four limits are running values in which -1 means not set yet. Starting from -1, x 50 with
// aHalf 3 gives 47 and 53; later calls only widen the range.
void TPNDBaseItem::WidenFit(int64_t x, int64_t y, int64_t aHalf, int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY,
                            int64_t& aMaxY) {
  const int64_t left = SatSub(x, aHalf), right = SatAdd(x, aHalf);
  const int64_t top = SatSub(y, aHalf), bottom = SatAdd(y, aHalf);
  if (aMinX == -1 || left < aMinX) aMinX = left;
  if (aMaxX == -1 || right > aMaxX) aMaxX = right;
  if (aMinY == -1 || top < aMinY) aMinY = top;
  if (aMaxY == -1 || bottom > aMaxY) aMaxY = bottom;
}

// Adds this item's points to limits the caller may already have filled from other items. Half the
// pen width is an integer division, so width 5 widens by 2; an item without points changes
// nothing.
void TPNDBaseItem::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const int64_t h = fPenWidth / 2;
  for (const TQZLPto& p : fPoints) WidenFit(p.bX, p.bY, h, aMinX, aMaxX, aMinY, aMaxY);
}

// Tests the bounds only, so a slanted line is picked anywhere in its widened box.
bool TPNDBaseItem::PickTest(int64_t bx, int64_t by, int32_t gap, bool) const {
  const bool lineLike = item_kinds::LineLike(fItemType);
  auto axis = [&](int64_t lo, int64_t hi, int64_t v) {
    // A flat axis needs the gap, because the half-open test below would never hold for it. With lo
    // and hi both 100 and gap 5, v may be 95 to 104.
    if (lineLike || lo == hi) return SatSub(lo, gap) <= v && v < SatAdd(hi, gap);
    return lo <= v && v < hi;
  };
  return axis(fBoundsRect.Left, fBoundsRect.Right, bx) && axis(fBoundsRect.Top, fBoundsRect.Bottom, by);
}

bool TPNDBaseItem::InRect(const TQZLRect& aRect, bool aCross) const {
  if (aCross) return fBoundsRect.IntersectsWith(aRect);
  return aRect.Contains(fBoundsRect);
}

// Looks for one kind of snap per call and takes the first candidate that fits, not the nearest. On
// false aRef is unchanged, so a caller can go on with another item or snap.
bool TPNDBaseItem::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  const int n = NumPoints();
  switch (fItemType) {
    case K::itLine:
    case K::itArrowLine:
    case K::itDim: {
      const TQZLPto a = GetPoint(1), b = GetPoint(2);
      switch (aSnap) {
        case TQZLSnap::snMiddle: return AcceptMiddle(a, b, bx, by, gap, aRef);
        case TQZLSnap::snEnd: return Accept(a.bX, a.bY, bx, by, gap, aRef) || Accept(b.bX, b.bY, bx, by, gap, aRef);
        case TQZLSnap::snPerpendicular: return AcceptPerpendicular(a, b, bx, by, gap, aRef);
        default: return false;
      }
    }
    case K::itPolyLine:
    case K::itPolygon: {
      const bool polygon = fItemType == K::itPolygon;
      switch (aSnap) {
        case TQZLSnap::snMiddle:
          for (int i = 1; i < n; ++i)
            if (AcceptMiddle(GetPoint(i), GetPoint(i + 1), bx, by, gap, aRef)) return true;
          // The closing side, which the loop does not reach.
          return polygon && n > 0 && AcceptMiddle(GetPoint(1), GetPoint(n), bx, by, gap, aRef);
        case TQZLSnap::snEnd:
          for (const TQZLPto& p : fPoints)
            if (Accept(p.bX, p.bY, bx, by, gap, aRef)) return true;
          return false;
        case TQZLSnap::snPerpendicular:
          for (int i = 1; i < n; ++i)
            if (AcceptPerpendicular(GetPoint(i), GetPoint(i + 1), bx, by, gap, aRef)) return true;
          // With two points the closing side is the segment already tried, so it takes at least
          // three.
          return polygon && n > 2 && AcceptPerpendicular(GetPoint(n), GetPoint(1), bx, by, gap, aRef);
        default: return false;
      }
    }
    case K::itBezier:
      // A curve offers only its two ends. The test for no points protects front() and back().
      if (aSnap != TQZLSnap::snEnd || n == 0) return false;
      return Accept(fPoints.front().bX, fPoints.front().bY, bx, by, gap, aRef) ||
             Accept(fPoints.back().bX, fPoints.back().bY, bx, by, gap, aRef);
    default:
      return false;
  }
}

// Returns the first segment within the gap, counted from 1: segment i runs from point i to point i
// + 1.
int TPNDBaseItem::GetSegmentIndex(int64_t bx, int64_t by, int32_t gap) const {
  const int n = NumPoints();
  for (int i = 1; i < n; ++i)
    if (SegmentDistance(GetPoint(i), GetPoint(i + 1), bx, by) <= gap) return i;
  // The closing side takes the number of the last point: 4 in a polygon of four points, from point
  // 4 back to point 1.
  if (fItemType == K::itPolygon && n >= 2 && SegmentDistance(GetPoint(n), GetPoint(1), bx, by) <= gap) return n;
  return -1;
}

// ---- Spacing ----

namespace {

// Kinds spaced along both axes; lines, arrow lines and dimensions only along an axis they are
// perpendicular to.
bool SpacedBothWays(K t) {
  switch (t) {
    case K::itPoint: case K::itRectangle: case K::itCircle: case K::itEllipse: case K::itText:
    case K::itPara: case K::itBarcode: case K::itPDF417: case K::itDataMatrix: case K::itQRCode:
    case K::itImage: case K::itFlow: case K::itTable: case K::itPolyText: case K::itRank:
    case K::itNutriScore: case K::itLevel: case K::itSymbol: case K::itSector: case K::itPackage:
    case K::itRichText:
      return true;
    default:
      return false;
  }
}

bool SpacedAlongPoints(K t) { return t == K::itLine || t == K::itArrowLine || t == K::itDim; }

// Texts, codes and poly texts are spaced by what they show, their bounds.
bool SpacedByBounds(K t) {
  return t == K::itText || t == K::itBarcode || t == K::itPDF417 || t == K::itDataMatrix || t == K::itQRCode ||
         t == K::itPolyText || t == K::itSymbol;
}

}  // namespace

// Bit 1 stands for axis 0 (X) and bit 2 for axis 1 (Y) of SpaceExtent. A vertical line gives 1, a
// horizontal one 2, one without length 3 and a slanted one 0.
uint8_t TPNDBaseItem::SpaceAxes() const {
  if (SpacedBothWays(fItemType)) return 3;
  if (!SpacedAlongPoints(fItemType)) return 0;
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  return static_cast<uint8_t>((a.bX == b.bX ? 1 : 0) | (a.bY == b.bY ? 2 : 0));
}

// For another axis or a kind that is not spaced, aMin and aMax keep what the caller put there.
void TPNDBaseItem::SpaceExtent(int aAxis, int64_t& aMin, int64_t& aMax) const {
  if (aAxis != 0 && aAxis != 1) return;
  const bool x = aAxis == 0;
  // Must come before the last branch, which would accept this kind too and ask for a second point.
  if (fItemType == K::itPoint) {
    aMin = aMax = x ? GetPoint(1).bX : GetPoint(1).bY;
  } else if (SpacedByBounds(fItemType)) {
    aMin = x ? fBoundsRect.Left : fBoundsRect.Top;
    aMax = x ? fBoundsRect.Right : fBoundsRect.Bottom;
  } else if (SpacedAlongPoints(fItemType) || SpacedBothWays(fItemType)) {
    const int64_t a = x ? GetPoint(1).bX : GetPoint(1).bY;
    const int64_t b = x ? GetPoint(2).bX : GetPoint(2).bY;
    // The ends of a line may come in either order.
    aMin = std::min(a, b);
    aMax = std::max(a, b);
  }
}

// Only the kind and the index, counted from 1, decide; how many points would remain is not looked
// at.
bool TPNDBaseItem::CanDeletePoint(int aIndex) const {
  return item_kinds::VariablePoints(fItemType) && aIndex >= 1 && aIndex <= NumPoints();
}

// The bounds are not recalculated here, so fBoundsRect still covers the deleted point until
// CalcBounds runs.
bool TPNDBaseItem::DeletePoint(int aIndex) {
  if (!CanDeletePoint(aIndex)) return false;
  fPoints.erase(fPoints.begin() + (aIndex - 1));
  return true;
}

int TPNDBaseItem::NumRefPoints() const {
  switch (fItemType) {
    case K::itUndefined:
    case K::itLink:
    case K::itBezier:
    // These count 0, although GetRefPoint answers a curve's or a dimension's points by index.
    case K::itDim: return 0;
    case K::itPoint:
    case K::itSymbol: return 1;
    case K::itPolyLine:
    case K::itPolygon: return NumPoints();
    case K::itCircle:
    case K::itEllipse:
    case K::itLevel:
    case K::itSector: return 4;
    // Two ends for lines and arrow lines, whatever further points the latter hold; two corners of
    // the bounds for box kinds.
    default: return 2;
  }
}

// Indexes count from 1. Where there is no such point aResult is left alone, so the caller should
// set it beforehand.
void TPNDBaseItem::GetRefPoint(int aIndex, TQZLPto& aResult) const {
  const TQZLRect& b = fBoundsRect;
  switch (fItemType) {
    case K::itUndefined:
    case K::itLink:
    case K::itArc:  // the arc kind answers its start and end point itself
      return;
    case K::itPoint:
    case K::itSymbol:
      aResult = GetPoint(1);
      return;
    case K::itLine:
    case K::itArrowLine:
    case K::itPolyLine:
    case K::itPolygon:
    case K::itBezier:
    case K::itDim:
      if (aIndex >= 1 && aIndex <= NumPoints()) aResult = GetPoint(aIndex);
      return;
    case K::itCircle:
    case K::itEllipse:
    case K::itLevel:
    case K::itSector:
      // Side middles, clockwise from the top. Bounds 0, 0 to 100, 40 give (50, 0), (100, 20), (50,
      // 40) and (0, 20).
      switch (aIndex) {
        case 1: aResult.SetBase(Midway(b.Left, b.Right), b.Top); break;
        case 2: aResult.SetBase(b.Right, Midway(b.Top, b.Bottom)); break;
        case 3: aResult.SetBase(Midway(b.Left, b.Right), b.Bottom); break;
        case 4: aResult.SetBase(b.Left, Midway(b.Top, b.Bottom)); break;
        default: break;
      }
      return;
    default:
      if (aIndex == 1) aResult.SetBase(b.Left, b.Top);
      if (aIndex == 2) aResult.SetBase(b.Right, b.Bottom);
      return;
  }
}

}  // namespace pnd
