// Moves, resizes by a handle, clamps to the label, grid steps and quarter turns of the item base.
// Point 1 counts as the top-left and point 2 as the bottom-right corner of the handle options.
#include <type_traits>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_base.h"
#include "document/item_kinds.h"
#include "document/move_clamp.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using K = TQZLItemType;
using M = TQZLMoveOpt;

// The grid line next to v in the direction of the move: above it toward larger values, below it
// (one line lower when v lies on one) toward smaller values; never below 0, and no line beyond the
// end of the Int64 range.
int64_t NextStepValue(int64_t v, int64_t grid, bool up) {
  const int64_t q = v / grid;
  if (q < 0) return 0;
  if (up) return SatMul(SatAdd(q, 1), grid);
  const int64_t step = v % grid == 0 ? q - 1 : q;
  return step < 0 ? 0 : step * grid;
}

bool MovesLeftEdge(M o) { return o == M::moAll || o == M::moLeft || o == M::moTopLeft || o == M::moBotLeft; }
bool MovesRightEdge(M o) { return o == M::moAll || o == M::moRight || o == M::moTopRight || o == M::moBotRight; }
bool MovesTopEdge(M o) { return o == M::moAll || o == M::moTop || o == M::moTopLeft || o == M::moTopRight; }
bool MovesBottomEdge(M o) { return o == M::moAll || o == M::moBottom || o == M::moBotLeft || o == M::moBotRight; }

}  // namespace

int64_t TPNDBaseItem::LabelWidth() const { return fOwner->LabelExtentWidth(); }
int64_t TPNDBaseItem::LabelHeight() const { return fOwner->LabelExtentHeight(); }

// ---- Clamps ----

void TPNDBaseItem::CheckMove(float& ax, float& ay) const {
  if (fItemType == K::itSector) return;
  const TQZLUnits units = fOwner->Units();
  const float w = BaseToUnit(units, LabelWidth());
  const float h = BaseToUnit(units, LabelHeight());
  // An arrow line's text points and a dimension's text points follow the layout, not the move.
  const int n = fItemType == K::itArrowLine ? std::min<int>(2, NumPoints())
                : fItemType == K::itDim     ? std::min<int>(8, NumPoints())
                                            : NumPoints();
  for (int i = 1; i <= n; ++i) {
    ClampMove(GetPointX(i), w, ax);
    ClampMove(GetPointY(i), h, ay);
  }
}

void TPNDBaseItem::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const {
  const int64_t w = LabelWidth(), h = LabelHeight();
  const size_t n = fItemType == K::itArrowLine ? std::min<size_t>(2, fPoints.size())
                   : fItemType == K::itDim     ? std::min<size_t>(8, fPoints.size())
                                               : fPoints.size();
  for (size_t i = 0; i < n; ++i) {
    ClampMove(fPoints[i].bX, w, dx);
    ClampMove(fPoints[i].bY, h, dy);
  }
}

void TPNDBaseItem::CheckMoveBounds(int64_t& dx, int64_t& dy) const {
  if (fItemType == K::itSector) return;
  const int64_t w = LabelWidth(), h = LabelHeight();
  if (dx > 0) ClampMove(fBoundsRect.Right, w, dx);
  if (dx < 0) ClampMove(fBoundsRect.Left, w, dx);
  if (dy > 0) ClampMove(fBoundsRect.Bottom, h, dy);
  if (dy < 0) ClampMove(fBoundsRect.Top, h, dy);
}

void TPNDBaseItem::CheckMoveOpt(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  const int64_t w = LabelWidth(), h = LabelHeight();
  if (dx > 0 && MovesRightEdge(aOpt)) ClampMove(p2.bX, w, dx);
  if (dx < 0 && MovesLeftEdge(aOpt)) ClampMove(p1.bX, w, dx);
  if (dy > 0 && MovesBottomEdge(aOpt)) ClampMove(p2.bY, h, dy);
  if (dy < 0 && MovesTopEdge(aOpt)) ClampMove(p1.bY, h, dy);
}

void TPNDBaseItem::ClipToLabel(int64_t& x, int64_t& y) const {
  if (x < 0 || x > LabelWidth()) x = -1;
  if (y < 0 || y > LabelHeight()) y = -1;
}

// ---- Moves ----

void TPNDBaseItem::MoveCorner(int aIndex, bool aX, int64_t aTarget, int64_t aDelta) {
  if (aIndex > NumPoints()) return;
  TQZLPto& p = fPoints[static_cast<size_t>(aIndex - 1)];
  int64_t& v = aX ? p.bX : p.bY;
  v = aTarget >= 0 ? aTarget : SatAdd(v, aDelta);
}

void TPNDBaseItem::MoveBase(TQZLMoveOpt aOpt, bool aBounds, int64_t dx, int64_t dy, int64_t gridX, int64_t gridY) {
  if (!IsValidOrdinal<TQZLMoveOpt>(Ord(aOpt))) return;
  if (aOpt == M::moAll) {
    TPNDElePosCmd::AddCommand(*this, 0);
    if ((gridX <= 0 && gridY <= 0) || fPoints.empty()) {
      for (TQZLPto& p : fPoints) p.BaseMove(dx, dy);
    } else {
      const TQZLPto before = fPoints[0];
      TQZLPto& first = fPoints[0];
      first.BaseMove(dx, dy);
      if (gridX > 0 && dx != 0) first.bX = NextStepValue(first.bX, gridX, dx > 0);
      if (gridY > 0 && dy != 0) first.bY = NextStepValue(first.bY, gridY, dy > 0);
      const int64_t mx = SatSub(first.bX, before.bX), my = SatSub(first.bY, before.bY);
      for (size_t i = 1; i < fPoints.size(); ++i) fPoints[i].BaseMove(mx, my);
    }
  } else {
    // The handle options take the grid values as target coordinates; a negative target moves
    // the corner by the move instead. No undo step: the editor records the drag.
    if (MovesLeftEdge(aOpt)) MoveCorner(1, true, gridX, dx);
    if (MovesRightEdge(aOpt)) MoveCorner(2, true, gridX, dx);
    if (MovesTopEdge(aOpt)) MoveCorner(1, false, gridY, dy);
    if (MovesBottomEdge(aOpt)) MoveCorner(2, false, gridY, dy);
  }
  NotifyChanged();
  if (aBounds) CalcBounds();
}

void TPNDBaseItem::Move(float ax, float ay, TQZLMoveOpt moveOP) {
  const TQZLUnits units = fOwner->Units();
  auto movePoint2 = [&](float mx, float my) {
    if (NumPoints() >= 2) fPoints[1].Move(mx, my, units);
    NotifyRecalc();
  };
  switch (moveOP) {
    case M::moAll:
      for (TQZLPto& p : fPoints) p.Move(ax, ay, units);
      break;
    case M::moLeft: movePoint2(-ax, 0); break;
    case M::moRight: movePoint2(ax, 0); break;
    case M::moTop: movePoint2(0, -ay); break;
    case M::moBottom: movePoint2(0, ay); break;
    default: break;
  }
  CalcBounds();
}

// ---- Editor helpers: pending moves ----

void TPNDBaseItem::CalcGridMove(int32_t gridX, int32_t gridY, bool aRight, bool aDown) {
  fmx = 0;
  fmy = 0;
  const TQZLPto p1 = GetPoint(1);
  auto step = [](int64_t v, int64_t grid, bool up) -> int64_t {
    const int64_t r = v % grid;
    if (up) return r == 0 ? grid : grid - r;
    return r == 0 ? -grid : -r;
  };
  if (gridX > 0) fmx = step(p1.bX, gridX, aRight);
  if (gridY > 0) fmy = step(p1.bY, gridY, aDown);
  if (fmx != 0 || fmy != 0) CheckMoveBase(fmx, fmy, M::moAll);
}

bool TPNDBaseItem::CalcMoveTo(int32_t bx, int32_t by) {
  const TQZLPto p1 = GetPoint(1);
  fmx = SatSub(bx, p1.bX);
  fmy = SatSub(by, p1.bY);
  if (fmx != 0 || fmy != 0) CheckMoveBase(fmx, fmy, M::moAll);
  return fmx != 0 || fmy != 0;
}

// ---- Quarter turns ----

void TPNDBaseItem::NormalizeCorners() {
  if (fPoints.size() != 2 || item_kinds::KeepsPointOrder(fItemType)) return;
  Normalize();
}

void TPNDBaseItem::RotateLeft() {
  fAngle = static_cast<TQZLAngle>((Ord(fAngle) + 1) % 4);
  const int64_t h = LabelHeight();  // the document has swapped width and height already
  for (TQZLPto& p : fPoints) p.SetBase(p.bY, SatSub(h, p.bX));
  NormalizeCorners();
  CalcBounds();
}

void TPNDBaseItem::RotateRight() {
  fAngle = static_cast<TQZLAngle>((Ord(fAngle) + 3) % 4);
  const int64_t w = LabelWidth();
  for (TQZLPto& p : fPoints) p.SetBase(SatSub(w, p.bY), p.bX);
  NormalizeCorners();
  CalcBounds();
}

}  // namespace pnd
