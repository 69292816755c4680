// Drags and grid moves of the interactive editor: whole-item moves, resizes by a handle, point,
// radius, arc point and connector route point drags, arrow-key steps. Every change goes through the gesture's undo record (one record
// of each changed item's points per gesture); steps and distances stay in 64 bits.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "editing/edit_action.h"
#include "editing/editor_facets.h"
#include "editing/editor_support.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using K = TQZLItemType;
using M = TQZLMoveType;
using O = TQZLMoveOpt;
using editing::IsTextBearing;
using editing::WithoutRecording;

// Applies pointer drags, grid moves and key steps to the selection. MoveEditor chooses a method by
// TAct::MoveType, while MoveGridEditor, MoveSelection and MoveSize are entries of their own. The
// usual path limits the step, stops if nothing is left, records the item for undo, changes it with
// its own recording switched off, then refreshes what depends on it and returns whether something
// moved. Pointer drags leave the gesture open so that many small steps share one undo record; key
// steps, MoveSelection and MoveSize close it themselves.
constexpr uint8_t Ck(TQZChangeKind k) { return ChangeCode(k); }

// The common step of several items on one axis: a step of 0 stops all; otherwise the smaller
// signed step wins (moving right or down the shortest, left or up the longest).
void CommonStep(int64_t step, bool first, int64_t& common) {
  // The first step is taken as it is, because the initial 0 would otherwise count as a stop. Steps
  // 5 and 3 give 3, and -5 and -3 give -5. A 0 is final: 5, 0, 2 ends at 0, since a common step of
  // 0 is not replaced again.
  if (first) {
    common = step;
  } else if (step == 0) {
    common = 0;
  } else if (common != 0 && step < common) {
    common = step;
  }
}

// The common step of the selected items, each proposing its own (already clamped) step.
template <class F>
void CommonSelectionStep(const std::vector<TPNDBaseItem*>& selection, F stepOf, int64_t& cx, int64_t& cy) {
  // With an empty selection cx and cy are not written, so callers start them at 0.
  bool first = true;
  for (TPNDBaseItem* item : selection) {
    int64_t sx = 0, sy = 0;
    stepOf(*item, sx, sy);
    // Each item is checked with its own proposal before the steps are combined.
    if (sx != 0 || sy != 0) item->CheckMoveBase(sx, sy, O::moAll);
    CommonStep(sx, first, cx);
    CommonStep(sy, first, cy);
    first = false;
  }
}

// The grid step that brings v to the next grid line in the direction (a whole step from a line).
int64_t GridStep(int64_t v, int64_t grid, bool up) {
  // For v = 23 and a grid of 10 the remainder is 3, so the step is 7 up to 30 or -3 down to 20.
  // From 30, already on a line, it is 10 or -10. The grid must be above 0, which KeyGridMove tests
  // before calling.
  const int64_t r = v % grid;
  if (up) return r == 0 ? grid : grid - r;
  return r == 0 ? -grid : -r;
}

// The first selected item of the kind; nullptr for none.
TPNDBaseItem* FirstOfKind(const std::vector<TPNDBaseItem*>& selection, K aType) {
  const auto found = std::find_if(selection.begin(), selection.end(),
                                  [aType](const TPNDBaseItem* i) { return i->ItemType() == aType; });
  return found == selection.end() ? nullptr : *found;
}

// The handle options take a grid value as the target coordinate; without a grid (0 or below) the
// corner moves by the step instead, which MoveBase asks for with a negative target.
int64_t HandleTarget(int64_t grid) { return grid > 0 ? grid : -1; }

}  // namespace

void TPNDBaseLabel::MoveSelectedBase(int64_t dx, int64_t dy, int64_t grX, int64_t grY) {
  for (TPNDBaseItem* item : fSelection) {
    // The record is taken before the item changes, since it has to hold the old points. The move
    // itself runs without recording, or it would add a second undo entry. The other drags keep the
    // same order.
    GestureRecord(*item);
    WithoutRecording(*this, [&] { item->MoveBase(O::moAll, true, dx, dy, grX, grY); });
  }
}

void TPNDBaseLabel::RecalcMoved(bool aTextItems) {
  // Connectors follow the items they are attached to and are recalculated in either case. Pass
  // false when the items were already recalculated or need no new text layout.
  if (aTextItems)
    for (TPNDBaseItem* item : fSelection)
      if (IsTextBearing(item->ItemType())) item->Recalc(2);
  for (TPNDBaseItem* link : fLinks) link->Recalc(2);
}

bool TPNDBaseLabel::DragMove(bool aRefLines, bool checkBounds, int64_t dx, int64_t dy) {
  // The same dx and dy pass through every item, each of which may shorten them, and all items then
  // move by what is left. If one allows 30 of 50 and the next 10, the whole selection moves by 10
  // and keeps its arrangement.
  if (checkBounds)
    for (TPNDBaseItem* item : fSelection) item->CheckMoveBase(dx, dy, O::moAll);
  // Leaving before the first record keeps a blocked move from opening an undo entry.
  if (dx == 0 && dy == 0) return false;
  fUpdate = true;
  MoveSelectedBase(dx, dy, 0, 0);
  RecalcMoved(true);
  if (aRefLines) CalcRefLines();
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::DragGridMove(int64_t dx, int64_t dy, int64_t grX, int64_t grY, bool aRefLines,
                                 bool checkBounds) {
  if (checkBounds)
    for (TPNDBaseItem* item : fSelection) item->CheckMoveBase(dx, dy, O::moAll);
  if (dx == 0 && dy == 0) return false;
  fUpdate = true;
  // Unlike DragMove, this passes the grid on to MoveBase, item by item. MoveEditor uses it for a
  // single item.
  MoveSelectedBase(dx, dy, grX, grY);
  if (aRefLines) CalcRefLines();
  RecalcMoved(true);
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::KeyGridMove(bool aRight, bool aDown, bool aRefLines, int64_t grX, int64_t grY) {
  if (fSelection.empty()) return false;
  int64_t cx = 0, cy = 0;
  CommonSelectionStep(fSelection, [&](const TPNDBaseItem& item, int64_t& sx, int64_t& sy) {
    const TQZLPto p1 = item.GetPoint(1);
    // An axis without a grid keeps a step of 0. With several items one step is shared: at X = 12
    // and 18 on a grid of 10, moving right, the proposals are 8 and 2, so both move by 2, to 14
    // and 20, and the second reaches the line.
    if (grX > 0) sx = GridStep(p1.bX, grX, aRight);
    if (grY > 0) sy = GridStep(p1.bY, grY, aDown);
  }, cx, cy);
  if (cx == 0 && cy == 0) return false;
  MoveSelectedBase(cx, cy, 0, 0);
  if (aRefLines) CalcRefLines();
  RecalcMoved(true);
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::ResizeMove(TQZLMoveOpt aOpt, bool aRefLines, int64_t dx, int64_t dy, int64_t grX, int64_t grY,
                               bool checkBounds) {
  // The check gets the same handle option as the move, so it judges the edges that will actually
  // shift.
  if (checkBounds)
    for (TPNDBaseItem* item : fSelection) item->CheckMoveBase(dx, dy, aOpt);
  if (dx == 0 && dy == 0) return false;
  fUpdate = true;
  for (TPNDBaseItem* item : fSelection) {
    GestureRecord(*item);
    WithoutRecording(*this, [&] {
      item->MoveBase(aOpt, true, dx, dy, HandleTarget(grX), HandleTarget(grY));
      item->Recalc(1);
    });
  }
  if (aRefLines) CalcRefLines();
  // The items were recalculated one by one in the loop, which leaves the connectors.
  RecalcMoved(false);
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::PointMove(bool aRefLines, bool aClip, int64_t bx, int64_t by, int64_t grX, int64_t grY) {
  if (fSelection.empty()) return false;
  TPNDBaseItem* item = fSelection.front();
  // Point numbers start at 1; the range is tested below for ordinary items and in RoutePointMove
  // for connectors.
  const int index = TAct::FromPos;
  // A grid on either axis switches both coordinates to the grX, grY pair, so the two are passed
  // together.
  const bool grid = grX > 0 || grY > 0;
  if (item->ItemType() == K::itLink) {
    // A route point of a polyline connector: no clipping, no recalculation of the route.
    if (!grid && bx < 0 && by < 0) return false;
    if (!RoutePointMove(*item, index, grid ? grX : bx, grid ? grY : by, false)) return false;
    WithoutRecording(*this, [&] { item->CalcBounds(); });
    if (aRefLines) CalcRefLines();
    FillSelPoints();
    return true;
  }
  if (index < 1 || index > item->NumPoints()) return false;
  if (aClip) item->ClipToLabel(bx, by);
  // Two negative coordinates mean there is no target. A single negative one passes, and its axis
  // is left as it is further down.
  if (!grid && bx < 0 && by < 0) return false;
  GestureRecord(*item);
  WithoutRecording(*this, [&] {
    const int64_t x = grid ? grX : bx, y = grid ? grY : by;
    if (x >= 0) item->SetBaseX(index, x);
    if (y >= 0) item->SetBaseY(index, y);
    item->Recalc(1);
    // The bounds come last, because they depend on the points just set and on the recalculation.
    item->CalcBounds();
  });
  if (aRefLines) CalcRefLines();
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::RadiusMove(int64_t bx, int64_t by, int64_t grX, int64_t grY) {
  if (fSelection.empty()) return false;
  TPNDBaseItem* item = fSelection.front();
  const auto* center = dynamic_cast<const IQZLCenter*>(item);
  if (center == nullptr) return false;
  const int64_t cx = center->GetBaseCenterX(), cy = center->GetBaseCenterY();
  // The distance stays in 64 bits: a 32-bit radius wraps on drawings over 2.1 km.
  int64_t r = grX > 0 ? BaseDistance(cx, cy, grX, grY) : BaseDistance(cx, cy, bx, by);
  const int64_t w = LabelExtentWidth(), h = LabelExtentHeight();
  if (SatSub(cx, r) < 0)
    r = cx;
  else if (SatAdd(cx, r) > w)
    r = SatSub(w, cx);
  if (SatSub(cy, r) < 0)
    r = cy;
  else if (SatAdd(cy, r) > h)
    r = SatSub(h, cy);
  // A centre outside the drawing can make the limited radius negative: a centre at -20 gives -20,
  // which becomes 0.
  r = std::max<int64_t>(r, 0);
  GestureRecord(*item);
  WithoutRecording(*this, [&] {
    // A circle is held as two opposite corners of its box: centre (100, 100) and radius 40 give
    // (60, 60) and (140, 140).
    item->AssignPoints({TQZLPto{SatSub(cx, r), SatSub(cy, r)}, TQZLPto{SatAdd(cx, r), SatAdd(cy, r)}});
  });
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::EllipseRadiusMove(bool aX, int64_t bx, int64_t by, int64_t grX, int64_t grY) {
  if (fSelection.empty() || fSelection.front()->ItemType() != K::itEllipse) return false;
  TPNDBaseItem* item = fSelection.front();
  const auto* center = dynamic_cast<const IQZLCenter*>(item);
  if (center == nullptr) return false;
  const int64_t cx = center->GetBaseCenterX(), cy = center->GetBaseCenterY();
  const TQZLPto p1 = item->GetPoint(1), p2 = item->GetPoint(2);
  // Both radii are read because both corners are rewritten below, though one axis is dragged.
  // Halving drops the remainder, so a width of 101 counts as a radius of 50.
  int64_t rx = SatSub(p2.bX, p1.bX) / 2, ry = SatSub(p2.bY, p1.bY) / 2;
  auto clamp = [](int64_t c, int64_t r, int64_t extent) {
    if (SatSub(c, r) < 0) return c;
    if (SatAdd(c, r) > extent) return SatSub(extent, c);
    return r;
  };
  if (aX) {
    // The distance is measured along this axis alone and has no sign: with the centre at 300, a
    // target of 420 or 180 gives 120.
    const int64_t to = grX > 0 ? grX : bx;
    rx = std::max<int64_t>(clamp(cx, std::abs(SatSub(cx, to)), LabelExtentWidth()), 0);
  } else {
    const int64_t to = grY > 0 ? grY : by;
    ry = std::max<int64_t>(clamp(cy, std::abs(SatSub(cy, to)), LabelExtentHeight()), 0);
  }
  GestureRecord(*item);
  WithoutRecording(*this, [&] {
    item->AssignPoints({TQZLPto{SatSub(cx, rx), SatSub(cy, ry)}, TQZLPto{SatAdd(cx, rx), SatAdd(cy, ry)}});
  });
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::RoutePointMove(TPNDBaseItem& aLink, int32_t aIndex, int64_t bx, int64_t by, bool aCalc) {
  auto* route = dynamic_cast<IQZLRouteGrips*>(&aLink);
  // Guards the cast and the index for both callers: items without route grips and numbers outside
  // 1 to GripRouteCount are refused before anything is recorded.
  if (route == nullptr || aIndex < 1 || aIndex > route->GripRouteCount()) return false;
  // A step that lands where the point is changes nothing and records nothing.
  if (route->GripRoutePoint(aIndex) == TQZLPto{bx, by}) return false;
  GestureRecordRoutePoint(aLink, static_cast<uint16_t>(aIndex));
  WithoutRecording(*this, [&] { route->DragRoutePoint(aIndex, bx, by, aCalc); });
  return true;
}

bool TPNDBaseLabel::ArcPointMove(int64_t bx, int64_t by, int64_t grX, int64_t grY) {
  TPNDBaseItem* item = FirstOfKind(fSelection, K::itArc);
  auto* arc = dynamic_cast<IQZLArcGrips*>(item);
  const int index = TAct::FromPos;
  // FirstOfKind may return null, and the cast passes null through, so this one test covers a
  // selection without an arc. An arc has three points to drag.
  if (arc == nullptr || index < 1 || index > 3) return false;
  const bool grid = grX > 0 || grY > 0;
  const TQZLPto to{grid ? grX : bx, grid ? grY : by};
  if (arc->GripArcPoint(index) == to) return false;
  // An arc has its own kind of record, taken before the drag as for the other items.
  GestureRecordArcShape(*item);
  WithoutRecording(*this, [&] { arc->DragArcPoint(index, to.bX, to.bY); });
  FillSelPoints();
  return true;
}

bool TPNDBaseLabel::LinkCurveMove(int64_t bx, int64_t by) {
  TPNDBaseItem* link = FirstOfKind(fSelection, K::itLink);
  // The curve is shaped by route point 1. It passes true for aCalc, where the point drag of a
  // polyline connector passes false.
  if (link == nullptr || !RoutePointMove(*link, 1, bx, by, true)) return false;
  FillSelPoints();
  return true;
}

void TPNDBaseLabel::MoveEditor(int64_t bx, int64_t by, int64_t grX, int64_t grY, bool aRefLines,
                               bool aFromKeyboard) {
  if (bx == 0 && by == 0) return;
  // The pointer step arrives backwards: the items move by its opposite.
  const int64_t dx = SatSub(0, bx), dy = SatSub(0, by);
  if (aFromKeyboard) {
    // A key step is a gesture of its own.
    TScopeExit end([this] { GestureEnd(); });
    // The signs are tested on the raw step, where negative means right or down.
    const bool moved = grX > 0 || grY > 0 ? KeyGridMove(bx < 0, by < 0, aRefLines, grX, grY)
                                          : DragMove(aRefLines, true, dx, dy);
    if (moved) Notify(Ck(TQZChangeKind::ckSelectionMoved));
    return;
  }
  // The type also decides how bx and by are read: object moves and resizes use the negated step
  // dx, dy, while point, radius, arc and curve drags take bx and by unchanged, as the position to
  // go to.
  const M type = TAct::MoveType;
  bool moved = false;
  switch (type) {
    case M::mtObjects: case M::mtText:
      // Several items are dragged here without the grid, by one common step. Their grid drag is in
      // MoveGridEditor, which remembers the last pointer position between calls.
      if (fSelection.size() > 1) {
        ResetMultiDrag();
        moved = DragMove(aRefLines, true, dx, dy);
      } else {
        moved = grX > 0 || grY > 0 ? DragGridMove(dx, dy, grX, grY, aRefLines, true) : DragMove(aRefLines, true, dx, dy);
      }
      break;
    case M::mtNW: moved = ResizeMove(O::moTopLeft, aRefLines, dx, dy, grX, grY, true); break;
    // An edge handle passes 0 for the axis it cannot change, so sideways movement of the pointer
    // has no effect, and without movement along its own axis ResizeMove returns at once.
    case M::mtN: moved = ResizeMove(O::moTop, aRefLines, 0, dy, grX, grY, true); break;
    case M::mtNE: moved = ResizeMove(O::moTopRight, aRefLines, dx, dy, grX, grY, true); break;
    case M::mtW: moved = ResizeMove(O::moLeft, aRefLines, dx, 0, grX, grY, true); break;
    case M::mtE: moved = ResizeMove(O::moRight, aRefLines, dx, 0, grX, grY, true); break;
    case M::mtSW: moved = ResizeMove(O::moBotLeft, aRefLines, dx, dy, grX, grY, true); break;
    case M::mtS: moved = ResizeMove(O::moBottom, aRefLines, 0, dy, grX, grY, true); break;
    case M::mtSE: moved = ResizeMove(O::moBotRight, aRefLines, dx, dy, grX, grY, true); break;
    case M::mtBezier: case M::mtBezierCtrl: case M::mtPoint: case M::mtPolyPoint:
      moved = PointMove(aRefLines, true, bx, by, grX, grY);
      break;
    case M::mtRadio: moved = RadiusMove(bx, by, grX, grY); break;
    case M::mtRadioX: moved = EllipseRadiusMove(true, bx, by, grX, grY); break;
    case M::mtRadioY: moved = EllipseRadiusMove(false, bx, by, grX, grY); break;
    case M::mtDispWidth:
      if (!fSelection.empty() && fSelection.front()->ItemType() == K::itText) {
        if (auto* text = dynamic_cast<IQZLDispWidthGrips*>(fSelection.front())) {
          GestureRecordDispWidth(*fSelection.front());
          WithoutRecording(*this, [&] { text->DragDispWidth(bx, by); });
          FillSelPoints();
          moved = true;
        }
      }
      break;
    case M::mtArc: moved = ArcPointMove(bx, by, grX, grY); break;
    case M::mtLinkCurve: moved = LinkCurveMove(bx, by); break;
    default:  // mtNone, and the whole-item moves the host starts otherwise
      break;
  }
  // Observers get ckSelectionMoved for a single item or a move of whole objects; resizing two
  // items at once, for example, reports ckEditStep.
  if (moved)
    Notify(Ck(fSelection.size() == 1 || type == M::mtObjects ? TQZChangeKind::ckSelectionMoved
                                                              : TQZChangeKind::ckEditStep));
}

bool TPNDBaseLabel::MoveGridEditor(int64_t bx, int64_t by, int64_t grX, int64_t grY, bool aRefLines) {
  // Without a grid on an axis the pointer's own coordinate is taken.
  const int64_t gx = RoundToStep(bx, grX), gy = RoundToStep(by, grY);
  bool moved = false;
  if (fSelection.size() > 1 && TAct::CurAction == TQZLEdAction::eaMove && TAct::MoveType == M::mtObjects) {
    // The first call of a drag has nothing to compare with, so it stores the position and moves
    // nothing. Later calls move by the difference of the rounded positions: from 20 to 40 is a
    // step of 20 for all items, which keep their offsets to each other and to the grid.
    if (!fMultiDragHasLast) {
      fMultiDragLastX = gx;
      fMultiDragLastY = gy;
      fMultiDragHasLast = true;
      return false;
    }
    moved = DragMove(aRefLines, true, SatSub(gx, fMultiDragLastX), SatSub(gy, fMultiDragLastY));
    // The position is stored even if the bounds shortened the step, so the next step starts from
    // the pointer and not from where the items stopped.
    fMultiDragLastX = gx;
    fMultiDragLastY = gy;
  } else if (!fSelection.empty()) {
    int64_t cx = 0, cy = 0;
    // In 64 bits: the item's own 32-bit form of this step wraps at map scales.
    CommonSelectionStep(fSelection, [&](const TPNDBaseItem& item, int64_t& sx, int64_t& sy) {
      // Here the item's first point is brought to the rounded pointer position: a point at 37 with
      // a target of 40 proposes a step of 3.
      const TQZLPto p1 = item.GetPoint(1);
      sx = SatSub(gx, p1.bX);
      sy = SatSub(gy, p1.bY);
    }, cx, cy);
    if (cx != 0 || cy != 0) {
      MoveSelectedBase(cx, cy, 0, 0);
      if (aRefLines) CalcRefLines();
      RecalcMoved(false);
      FillSelPoints();
      moved = true;
    }
  }
  if (moved) Notify(Ck(TQZChangeKind::ckSelectionMoved));
  return moved;
}

bool TPNDBaseLabel::MoveSelection(float ax, float ay, bool aRefLines, bool checkBounds) {
  if (checkBounds)
    for (TPNDBaseItem* item : fSelection) item->CheckMove(ax, ay);
  if (ax == 0 && ay == 0) return false;
  // Set up after the test for an empty step, so a call that moves nothing leaves an open gesture
  // alone. It runs when the method returns, after the notification, and also on an exception.
  TScopeExit end([this] { GestureEnd(); });
  for (TPNDBaseItem* item : fSelection) {
    GestureRecord(*item);
    WithoutRecording(*this, [&] { item->Move(ax, ay, O::moAll); });
  }
  RecalcMoved(true);
  if (aRefLines) CalcRefLines();
  FillSelPoints();
  Notify(Ck(TQZChangeKind::ckSelectionMoved));
  return true;
}

// Moves one edge of the resizable items by aValue. The edge decides the axis, and options that are
// not a single edge are refused.
bool TPNDBaseLabel::MoveSize(float aValue, TQZLMoveOpt moveOP, bool aRefLines, bool checkBounds) {
  float ax = 0, ay = 0;
  if (moveOP == O::moLeft || moveOP == O::moRight)
    ax = aValue;
  else if (moveOP == O::moTop || moveOP == O::moBottom)
    ay = aValue;
  else
    return false;
  // Items that cannot be resized take no part below, so they must not shorten the step for the
  // others.
  if (checkBounds)
    for (TPNDBaseItem* item : fSelection)
      if (item->Resize()) item->CheckMove(ax, ay);
  if (ax == 0 && ay == 0) return false;
  TScopeExit end([this] { GestureEnd(); });
  bool any = false;
  for (TPNDBaseItem* item : fSelection) {
    if (!item->Resize()) continue;
    any = true;
    GestureRecord(*item);
    WithoutRecording(*this, [&] { item->Move(ax, ay, moveOP); });
  }
  // If no selected item can be resized, nothing has changed, so observers are not notified.
  if (!any) return false;
  if (aRefLines) CalcRefLines();
  FillSelPoints();
  Notify(Ck(TQZChangeKind::ckSelectionMoved));
  return true;
}

}  // namespace pnd
