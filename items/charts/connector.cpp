/*
 * Connects two items by a line that follows their anchors: it binds the ends, computes the route,
 * and then tests hits, measures, stores and draws it. Reading keeps just the ids of the ends;
 * BindEnds resolves them afterwards and clears fRouted, so that the route counts as out of date.
 * Work on the geometry starts with Ends, which binds late if needed and fetches both anchors;
 * while an end is unbound, routing, picking and drawing do nothing. Recalc then rebuilds the
 * points, refits an arc, remembers the ends through Routed and updates the bounds. A polyline's
 * points, and normally an arc's apex, are kept, not recomputed.
 */
#include "items/charts/connector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "items/charts/chart_math.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using L = TQZLinkType;
using charts::Sat;
using charts::Wide;
constexpr double kPi = std::numbers::pi;

// Bytes of one route point in a record: X, Y (Int64).
constexpr size_t kPointRecordSize = 16;

// The sides of a flow box an anchor lies on (a corner lies on two).
bool OnTop(int a) { return a >= 1 && a <= 5; }
bool OnRight(int a) { return a >= 5 && a <= 9; }
bool OnBottom(int a) { return a >= 9 && a <= 13; }
// The anchors run clockwise from the top left corner: 1 to 5 along the top, 5 to 9 down the right,
// 9 to 13 along the bottom, and 13 to 16 up the left side back to 1.
bool OnLeft(int a) { return a == 1 || (a >= 13 && a <= 16); }

// Halfway between a and b, from the smaller, truncated: (a - b) div 2 + b or (b - a) div 2 + a.
int64_t HalfwayDiv(int64_t a, int64_t b) {
  // Counting from the smaller value makes the result independent of the order: 3 and 10 give 7 / 2
  // + 3 = 6 either way round. The difference is widened first, since two distant Int64 values may
  // lie further apart than Int64 can hold.
  return a > b ? Sat((Wide{a} - b) / 2 + b) : Sat((Wide{b} - a) / 2 + a);
}

// Distance of (x, y) to the segment a-b, rounded; a segment whose ends coincide is measured to
// its point.
bool NearSegment(const TQZLBase& a, const TQZLBase& b, int64_t x, int64_t y, int32_t gap) {
  using LD = long double;
  const LD dx = LD(b.X) - LD(a.X), dy = LD(b.Y) - LD(a.Y);
  const LD len2 = dx * dx + dy * dy;
  LD t = 0;
  // t is the place of the nearest point along the segment, held between 0 and 1 so that points
  // beyond an end are measured to that end. For the segment (0,0) to (10,0) and the point (13,4),
  // t is 1.3, held at 1, and the distance is 5. The test on len2 avoids a division by zero.
  if (len2 > 0) t = std::clamp(((LD(x) - LD(a.X)) * dx + (LD(y) - LD(a.Y)) * dy) / len2, LD(0), LD(1));
  const LD ex = LD(a.X) + t * dx - LD(x), ey = LD(a.Y) + t * dy - LD(y);
  const LD d = std::sqrt(ex * ex + ey * ey);
  // The limit is inclusive: a rounded distance equal to the gap still hits.
  return std::isfinite(static_cast<double>(d)) && Round(d) <= gap;
}

bool InBezier(const TQZLBase& a, const TQZLBase& b, const TQZLBase& c, const TQZLBase& d, int64_t x, int64_t y,
              int32_t gap) {
  return TDraw2D::PointInBezier(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y, x, y, gap);
}

TQZLBase Base(const TQZLPto& p) { return TQZLBase{p.bX, p.bY}; }

}  // namespace

TPNDBaseLink::TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itLink) {}

TPNDBaseLink::TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview, int32_t aNumPoints)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itLink) {
  // A negative count is taken as zero; converted to size_t as it is, it would ask for an enormous
  // vector.
  fLinkPoints.resize(static_cast<size_t>(std::max(aNumPoints, 0)));
}

TPNDBaseLink::TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itLink, aLayer) {}

void TPNDBaseLink::AfterCreate() {
  TPNDBaseItem::AfterCreate();
  // The fields are assigned directly and not through SetFromColor and SetToColor, so that giving a
  // new connector its colours adds no command.
  fFromColor = fToColor = QZLab().Settings().FillTermColor();
}

// ---- Ends ----

bool TPNDBaseLink::Bind(int32_t aID, IQZLLink*& aItem, const TPNDBaseItem*& aBase, bool aStrict) const {
  // Both outputs are cleared before anything can fail, so on every failure, the throw included,
  // the end is left unbound and not tied to its former item.
  aItem = nullptr;
  aBase = nullptr;
  TPNDBaseItem* found = aID == 0 ? nullptr : QZLab().FindItemByInID(aID);
  // Id 0 names no item, and a connector can't be its own end. Both cases, like an id that isn't
  // found, leave the end unbound without an error, even in strict mode.
  if (found == nullptr || found == this) return false;
  // Having anchors means implementing IQZLLink. The caller gets the same object twice, as the
  // interface that yields anchor points and as the item that ReleaseEnd compares against.
  auto* link = dynamic_cast<IQZLLink*>(found);
  if (link == nullptr) {
    if (aStrict)
      throw EInvalidCast("Invalid class typecast: item " + std::to_string(aID) + " of connector " + fID +
                         " has no anchors");
    return false;
  }
  aItem = link;
  aBase = found;
  return true;
}

void TPNDBaseLink::SetFromID(int32_t aValue) {
  // The same id is skipped only while its item is bound; an unbound end with the same id looks for
  // its item again. The binding is strict, so naming an item without anchors throws EInvalidCast,
  // by which time the new id is already stored.
  if (aValue == fFromID && fFromItem != nullptr) return;
  fFromID = aValue;
  Bind(fFromID, fFromItem, fFromBase, true);
}

void TPNDBaseLink::SetToID(int32_t aValue) {
  if (aValue == fToID && fToItem != nullptr) return;
  fToID = aValue;
  Bind(fToID, fToItem, fToBase, true);
}

void TPNDBaseLink::BindEnds() {
  // The paste and read marks are cleared before binding, so a later call takes the ordinary path
  // and does not translate ids that have already been translated.
  if (fPastedEnds) {
    // A paste renumbers its items, and its connector names its ends by the ids they had where
    // they were copied: each end follows its item of the same paste; an end whose item was not
    // copied with it is let go, so that it never binds to whatever holds that id here. Neither
    // refuses the paste: an end without anchors stays unbound.
    fPastedEnds = false;
    fJustRead = false;
    fFromID = QZLab().PastedInID(fFromID);
    fToID = QZLab().PastedInID(fToID);
    Bind(fFromID, fFromItem, fFromBase, false);
    Bind(fToID, fToItem, fToBase, false);
    fRouted = false;
    return;
  }
  // Only what was just read must name items with anchors; a connector already in the document
  // (its end deleted, its id taken by a pasted item of another kind) just stays unbound.
  const bool strict = fJustRead;
  fJustRead = false;
  // After a read both ends are looked up again even if they are bound. In the other case a
  // connector that is already bound keeps its ends and its route.
  if (!strict && Bound()) return;
  Bind(fFromID, fFromItem, fFromBase, strict);
  Bind(fToID, fToItem, fToBase, strict);
  fRouted = false;
}

// Drops the pointers to an item that is going away, so they can't outlive it. The ids stay, which
// lets Rebind find the item should it return under the same id. Both ends are checked, since both
// may hang on one item.
void TPNDBaseLink::ReleaseEnd(const TPNDBaseItem* aItem) {
  if (aItem == nullptr) return;
  if (fFromBase == aItem) {
    fFromItem = nullptr;
    fFromBase = nullptr;
    fRouted = false;
  }
  if (fToBase == aItem) {
    fToItem = nullptr;
    fToBase = nullptr;
    fRouted = false;
  }
}

// Late binding for const callers such as picking and drawing. It waits until reading is over, when
// BindEnds does the strict check, and it never throws for an item without anchors: such an end
// just stays unbound.
void TPNDBaseLink::Rebind() const {
  if (QZLab().States().Contains(TPondariState::lsReading)) return;
  if (fFromItem == nullptr && fFromID != 0) Bind(fFromID, fFromItem, fFromBase, false);
  if (fToItem == nullptr && fToID != 0) Bind(fToID, fToItem, fToBase, false);
}

// Asks both items for their present anchor positions on each call, so the result follows items
// that have moved. On false, a and b are left as the caller passed them, so they must not be used.
bool TPNDBaseLink::Ends(TQZLBase& a, TQZLBase& b) const {
  Rebind();
  if (!Bound()) return false;
  fFromItem->LinkPointInto(static_cast<uint16_t>(fFromIndex), p1);
  fToItem->LinkPointInto(static_cast<uint16_t>(fToIndex), p2);
  a = p1;
  b = p2;
  return true;
}

bool TPNDBaseLink::EndsMoved(bool aTakeApex) {
  TQZLBase a, b;
  if (!Ends(a, b)) return false;
  // Without a recorded route the answer is true, whatever the positions. Nothing is recorded here:
  // until Recalc calls Routed, a further call answers true again and may place the apex again.
  if (fRouted && a == fRouteP1 && b == fRouteP2) return false;
  // Ends that moved from where the route was computed take the arc's apex along; a first binding
  // (after a read or an undo) and a recalculation alone keep the stored apex.
  if (aTakeApex && fLinkType == L::ltArc && fRouted) CalcLinkPoints(false);
  return true;
}

// Must follow the computation of the route points, because EndsMoved takes these two positions as
// the ones the present route belongs to.
void TPNDBaseLink::Routed(const TQZLBase& a, const TQZLBase& b) {
  fRouteP1 = a;
  fRouteP2 = b;
  fRouted = true;
}

// ---- Setters ----

void TPNDBaseLink::SetLinkType(TQZLinkType aValue) {
  if (aValue == fLinkType) return;
  fLinkType = aValue;
  // Fits the number of stored points to the new kind: none for a direct line or curve, 14 for the
  // rounded route, one for the others. A polyline keeps what is there, so a computed route can be
  // carried over and edited point by point. For an arc the single place holds its apex.
  switch (aValue) {
    case L::ltDirLine:
    case L::ltCurve: fLinkPoints.clear(); break;
    case L::ltRoundCorner: fLinkPoints.resize(14); break;
    case L::ltPolyline: break;
    default: fLinkPoints.resize(1); break;
  }
  NotifyRecalc();
}

// Negative indexes are held at 0 because Ends passes the index on as uint16_t, where -1 would turn
// into anchor 65535.
void TPNDBaseLink::SetFromIndex(int16_t aValue) { fFromIndex = aValue < 0 ? 0 : aValue; }
void TPNDBaseLink::SetToIndex(int16_t aValue) { fToIndex = aValue < 0 ? 0 : aValue; }

// The command is added while the item still holds the old type, so the assignment has to stay
// after it. An unchanged value returns first and leaves no empty step to undo. Each setter passes
// its own number: 3 here, 4 for the to end and 0 for the line type.
void TPNDBaseLink::SetFromType(TQZLTermType aValue) {
  if (aValue == fFromType) return;
  TPNDEnumValueCmd::AddCommand(*this, 3);
  fFromType = aValue;
}

void TPNDBaseLink::SetToType(TQZLTermType aValue) {
  if (aValue == fToType) return;
  TPNDEnumValueCmd::AddCommand(*this, 4);
  fToType = aValue;
}

void TPNDBaseLink::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

// Follows the order of the type setters, with numbers 8 and 9 telling the two colours apart in the
// command.
void TPNDBaseLink::SetFromColor(TAlphaColor aValue) {
  if (aValue == fFromColor) return;
  TPNDColorCmd::AddCommand(*this, 8);
  fFromColor = aValue;
}

void TPNDBaseLink::SetToColor(TAlphaColor aValue) {
  if (aValue == fToColor) return;
  TPNDColorCmd::AddCommand(*this, 9);
  fToColor = aValue;
}

// ---- Route points ----

TQZLPto TPNDBaseLink::GetLinkPoint(int32_t aIndex) const {
  // Route points are numbered from 1, without the two anchors. An index out of range yields a
  // default point, so a caller who must tell the difference has to check NumLinkPoints.
  if (aIndex < 1 || aIndex > NumLinkPoints()) return TQZLPto{};
  return fLinkPoints[static_cast<size_t>(aIndex - 1)];
}

float TPNDBaseLink::GetLinkPointMMX(int32_t aIndex) const {
  if (aIndex < 1 || aIndex > NumLinkPoints()) return 0;
  return TQZLBase{GetLinkPoint(aIndex).bX, 0}.MMX(QZLab().Measure().DrawScale());
}

float TPNDBaseLink::GetLinkPointMMY(int32_t aIndex) const {
  if (aIndex < 1 || aIndex > NumLinkPoints()) return 0;
  return TQZLBase{0, GetLinkPoint(aIndex).bY}.MMY(QZLab().Measure().DrawScale());
}

bool TPNDBaseLink::MoveBasePoint(int32_t aIndex, int32_t mx, int32_t my) {
  if (aIndex < 1 || aIndex > NumLinkPoints()) return false;
  fLinkPoints[static_cast<size_t>(aIndex - 1)].BaseMove(mx, my);
  // While both ends are bound, Recalc computes the step and rounded routes anew, so a move lasts
  // for a polyline's point or an arc's apex and not for those kinds.
  Recalc(0);
  return true;
}

bool TPNDBaseLink::SetBasePoint(int32_t aIndex, int64_t bx, int64_t by, bool aCalc) {
  if (aIndex < 1 || aIndex > NumLinkPoints()) return false;
  fLinkPoints[static_cast<size_t>(aIndex - 1)].SetBase(bx, by);
  // With aCalc false a caller can place several points and recalculate once at the end.
  if (aCalc) Recalc(0);
  return true;
}

bool TPNDBaseLink::SetLinkPoint(int32_t aIndex, float aX, float aY) {
  if (aIndex < 1 || aIndex > NumLinkPoints()) return false;
  TQZLPto& p = fLinkPoints[static_cast<size_t>(aIndex - 1)];
  const TQZLUnits u = QZLab().Units();
  // False means either a bad index or a point already in place, compared in the document's unit.
  // No recalculation happens here, unlike in MoveBasePoint, so after true the bounds and an arc's
  // circle are still the old ones.
  if (p.GetX(u) == aX && p.GetY(u) == aY) return false;
  p.SetX(aX, u);
  p.SetY(aY, u);
  return true;
}

// ---- Routing ----

void TPNDBaseLink::CalcLinkPoints(bool aUpdate) {
  TQZLBase a, b;
  // With an end unbound the stored points stay as they are, so a connector that has lost an item
  // keeps its last route.
  if (!Ends(a, b)) return;
  const int64_t g = QZLab().Settings().BaseLinkGap();
  // Replaces the whole route, its size included; an empty list makes the connector run straight
  // from anchor to anchor.
  auto set = [this](std::initializer_list<TQZLBase> aPoints) {
    fLinkPoints.resize(aPoints.size());
    size_t i = 0;
    for (const TQZLBase& p : aPoints) fLinkPoints[i++] = TQZLPto{p.X, p.Y};
  };
  switch (fLinkType) {
    case L::ltDirLine:
    case L::ltCurve:
    case L::ltPolyline: break;
    case L::ltLeftRightTopBottom:
      // One corner, reached horizontally first: from (0,0) to (100,50) it is (100,0). The next
      // kind goes vertically first and turns at (0,50). Ends at the same height need no corner.
      if (a.Y != b.Y) set({{b.X, a.Y}}); else set({});
      break;
    case L::ltTopBottomLeftRight:
      if (a.Y != b.Y) set({{a.X, b.Y}}); else set({});
      break;
    case L::ltArc: {
      const int64_t mx = b.X < a.X ? Round((static_cast<long double>(a.X) - b.X) / 2 + b.X)
                                   : Round((static_cast<long double>(b.X) - a.X) / 2 + a.X);
      // The apex lies midway in X and the link gap less than the larger Y: ends (0,100) and
      // (200,40) with a gap of 30 put it at (100,70).
      const int64_t y = SatSub(std::max(a.Y, b.Y), g);
      // An arc read without route points gets the place for its apex.
      if (fLinkPoints.empty()) fLinkPoints.resize(1);
      fLinkPoints[0] = TQZLPto{mx, y};
      break;
    }
    case L::ltStepLineTwoPto: {
      const int fa = fFromIndex, tb = fToIndex;
      const bool boxA = fa != 0 && fa < 50, boxB = tb != 0 && tb <= 50;
      const int64_t mx = HalfwayDiv(a.X, b.X);
      // Without a box side at either end there is nothing to pair: the route crosses over halfway
      // in X, or runs straight if the ends share a coordinate. From (0,0) to (100,40) the points
      // are (50,0) and (50,40).
      if (!boxA && !boxB) {
        if (a.X == b.X || a.Y == b.Y) set({}); else set({{mx, a.Y}, {mx, b.Y}});
        break;
      }
      // The first pair that matches wins, and since a corner lies on two sides the order of these
      // tests decides its route: from 5 to 5 goes over the top, although 5 belongs to the right
      // side as well.
      if (OnTop(fa) && OnTop(tb)) {
        // The crossing runs one link gap above the higher of the two anchors, so that it clears
        // both; two bottom anchors do the same below the lower one.
        const int64_t y = SatSub(std::min(a.Y, b.Y), g);
        set({{a.X, y}, {b.X, y}});
      } else if (OnRight(fa) && OnLeft(tb)) {
        if (a.Y == b.Y) set({}); else set({{mx, a.Y}, {mx, b.Y}});
      } else if (OnBottom(fa) && OnBottom(tb)) {
        const int64_t y = SatAdd(std::max(a.Y, b.Y), g);
        set({{a.X, y}, {b.X, y}});
      } else if (OnTop(fa) && OnLeft(tb)) {
        set({{a.X, b.Y}});
      } else if (OnTop(fa) && OnBottom(tb)) {
        // The crossing lies halfway in height, with the half difference truncated: from Y 100 to Y
        // 41 it is 59 / 2 + 41 = 70.
        const int64_t m = Sat((Wide{a.Y} - b.Y) / 2 + b.Y);
        set({{a.X, m}, {b.X, m}});
      } else if (OnRight(fa) && OnTop(tb)) {
        set({{b.X, a.Y}});
      } else if (OnBottom(fa) && OnTop(tb)) {
        const int64_t m = Sat((Wide{b.Y} - a.Y) / 2 + a.Y);
        set({{a.X, m}, {b.X, m}});
      } else if (OnTop(fa) && OnRight(tb)) {
        set({{a.X, b.Y}});
      } else if (a.X == b.X || a.Y == b.Y) {
        set({});
      } else {
        // Sides no rule pairs (a left side into a right one, a side into a point) take the
        // halfway route of two points: keeping the route as it was sent a new connector through
        // the page's origin.
        set({{mx, a.Y}, {mx, b.Y}});
      }
      break;
    }
    case L::ltRoundCorner: {
      // The steps are kept wide: ends far apart must not wrap them.
      const Wide dx = Wide{b.X} > a.X ? Wide{b.X} - a.X : Wide{a.X} - b.X;
      const Wide dy = Wide{b.Y} > a.Y ? Wide{b.Y} - a.Y : Wide{a.Y} - b.Y;
      const Wide u = dx / 20, s = dy / 20, ax60 = dx / 60, ay60 = dy / 60, ax80 = dx / 80, ay80 = dy / 80;
      const Wide mx = Round(static_cast<long double>(dx) / 2 + std::min(a.X, b.X));
      const Wide my = Round(static_cast<long double>(dy) / 2 + std::min(a.Y, b.Y));
      // The signs carry the direction, so one table of points serves all four quadrants; equal
      // coordinates count as positive.
      const Wide sx = b.X >= a.X ? 1 : -1, sy = b.Y >= a.Y ? 1 : -1;
      const Wide ax = a.X, ay = a.Y, bx = b.X, by = b.Y;
      // With the anchors these make 16 points, five cubic curves that share their end points: a
      // straight run, a bend, the vertical run, a bend and a straight run. From (0,0) to
      // (2400,2400) the first run ends at (360,0), the bend has its controls at (1160,30) and
      // (1170,40), and the vertical run goes from (1200,960) to (1200,1440).
      const Wide pts[14][2] = {{ax + sx * u, ay},          {ax + sx * 2 * u, ay},       {ax + sx * 3 * u, ay},
                               {mx - sx * ax60, ay + sy * ay80}, {mx - sx * ax80, ay + sy * ay60},
                               {mx, my - sy * 2 * s},      {mx, my - sy * s},          {mx, my + sy * s},
                               {mx, my + sy * 2 * s},      {mx + sx * ax80, by - sy * ay60},
                               {mx + sx * ax60, by - sy * ay80}, {bx - sx * 3 * u, by},
                               {bx - sx * 2 * u, by},      {bx - sx * u, by}};
      fLinkPoints.resize(14);
      for (size_t i = 0; i < 14; ++i) fLinkPoints[i] = TQZLPto{Sat(pts[i][0]), Sat(pts[i][1])};
      break;
    }
  }
  // Recalc and EndsMoved pass false; Recalc updates the bounds itself once the arc is fitted and
  // the route recorded.
  if (aUpdate) CalcBounds();
}

void TPNDBaseLink::FitArc(const TQZLBase& a, const TQZLBase& b) {
  if (fLinkPoints.empty()) return;
  const TQZLPto apex = fLinkPoints[0];
  // The circle is fitted from the anchor ArcFromStart chooses, not always from the from end. The
  // start angle, sweep and turning sense therefore belong to that order, and code that places
  // markers must ask ArcFromStart again.
  const TQZLBase& s = ArcFromStart(a, b) ? a : b;
  const TQZLBase& e = ArcFromStart(a, b) ? b : a;
  if (!TDraw2D::ArcThreePoints(s.X, s.Y, apex.bX, apex.bY, e.X, e.Y, fCx, fCy, fRadio, fStart, fEnd, fSweep,
                               fClockWise)) {
    // Three points on one line make no circle: the arc is drawn as the straight line.
    fRadio = 0;
    fSweep = 0;
  }
}

void TPNDBaseLink::Recalc(uint16_t aReason) {
  // The base goes first. If an end is unbound, the rest is skipped, and points, circle and bounds
  // stay as they were last stored.
  TPNDBaseItem::Recalc(aReason);
  TQZLBase a, b;
  if (!Ends(a, b)) return;
  switch (fLinkType) {
    case L::ltLeftRightTopBottom:
    case L::ltTopBottomLeftRight:
    case L::ltStepLineTwoPto:
    case L::ltRoundCorner: CalcLinkPoints(false); break;
    case L::ltArc:
      // The apex is computed only if there is none; otherwise the one placed by the user or read
      // from the document stays, and the circle is fitted through it again.
      if (fLinkPoints.empty()) CalcLinkPoints(false);
      FitArc(a, b);
      break;
    default: break;
  }
  Routed(a, b);
  CalcBounds();
}

double TPNDBaseLink::ArcMarkerAngle(const TQZLBase& a, const TQZLBase& b, bool aAtStart) const {
  const TQZLBase& tip = aAtStart ? a : b;
  // The angle stands at right angles to the radius at the tip. For a tip 10 to the right of the
  // centre it is atan2(-10, 0), minus 90 degrees, which points up, since Y grows downwards.
  const long double t = std::atan2(static_cast<long double>(fCx) - tip.X, static_cast<long double>(tip.Y) - fCy);
  // Outward at both ends: the arc's first point takes t when it turns clockwise, its last point
  // the opposite; the arc starts at whichever anchor has the smaller X.
  const bool first = aAtStart == ArcFromStart(a, b);
  // True for the first point of a clockwise arc and for the last point of a counterclockwise one;
  // the other two cases need the opposite direction, half a turn away.
  const bool plain = first == fClockWise;
  return static_cast<double>(plain ? t : t + kPi);
}

TQZLBase TPNDBaseLink::MarkerNeighbour(const TQZLBase& a, const TQZLBase& b, bool aStart) const {
  // The neighbour gives a head its direction. On a route with points it is the one next to the
  // tip, so that the head follows the last stretch and not the straight line between the ends.
  if (fLinkPoints.empty()) return aStart ? b : a;
  return Base(aStart ? fLinkPoints.front() : fLinkPoints.back());
}

bool TPNDBaseLink::CalcArrowPoints(const TQZLBase& tip, const TQZLBase& other, int16_t aPos, int16_t aFromPos,
                                   int16_t, int32_t arrowSize, int64_t& x1, int64_t& y1, int64_t& x2,
                                   int64_t& y2) const {
  constexpr float kDivisor = 8;
  switch (fLinkType) {
    case L::ltLeftRightTopBottom:
    case L::ltTopBottomLeftRight:
    case L::ltStepLineTwoPto:
    case L::ltCurve: {
      // These kinds meet a box squarely, so the head takes one of four fixed directions from the
      // anchor's side, without its corners: 2 to 4, 6 to 8 and 10 to 12, with ag0 for the rest.
      // Corner 1 or 5 counts as top when the other end is on the top too.
      TQZLAngle axis = TQZLAngle::ag0;
      if (aPos >= 2 && aPos <= 4) axis = TQZLAngle::ag270;
      else if (aPos >= 6 && aPos <= 8) axis = TQZLAngle::ag180;
      else if (aPos >= 10 && aPos <= 12) axis = TQZLAngle::ag90;
      else if ((aPos == 1 || aPos == 5) && aFromPos >= 1 && aFromPos <= 5) axis = TQZLAngle::ag270;
      return TDraw2D::DrawArrow(tip.X, tip.Y, arrowSize, axis, x1, y1, x2, y2, kDivisor);
    }
    case L::ltArc: {
      // DrawArrowArc points along the direction of travel; at the arc's first point that is
      // inward, so the sense is turned there to keep both heads outward.
      TQZLBase a, b;
      // Without both ends neither test can hold, and the stored turning sense is used unchanged.
      const bool haveEnds = Ends(a, b);
      const bool atStart = haveEnds && tip == a;
      const bool first = haveEnds && atStart == ArcFromStart(a, b);
      return TDraw2D::DrawArrowArc(fCx, fCy, tip.X, tip.Y, arrowSize, x1, y1, x2, y2,
                                   first ? !fClockWise : fClockWise, kDivisor);
    }
    default: return TDraw2D::DrawArrow(other.X, other.Y, tip.X, tip.Y, arrowSize, x1, y1, x2, y2, kDivisor);
  }
}

// The result lands in the members pa and pb, which even this const method changes. Picking and
// drawing therefore call it right before they read them.
void TPNDBaseLink::CurveControls(const TQZLBase& a, const TQZLBase& b) const {
  // Anchors that give no bend (two top anchors) make the ends the controls, not what an earlier
  // curve left behind.
  pa = a;
  pb = b;
  TDraw2D::CurvePoints(a, b, static_cast<uint16_t>(fFromIndex), static_cast<uint16_t>(fToIndex), pa, pb);
}

std::vector<TQZLBase> TPNDBaseLink::RoutePoints(const TQZLBase& a, const TQZLBase& b) const {
  std::vector<TQZLBase> pts;
  pts.reserve(fLinkPoints.size() + 2);
  pts.push_back(a);
  for (const TQZLPto& p : fLinkPoints) pts.push_back(Base(p));
  pts.push_back(b);
  return pts;
}

// ---- Hit test, bounds, rotation ----

bool TPNDBaseLink::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  // A point must pass the base's test as well as the test against the route as drawn.
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  TQZLBase a, b;
  if (!Ends(a, b)) return false;
  switch (fLinkType) {
    case L::ltArc:
      // A radius of 0 is FitArc's sign that no circle exists, so the straight line is tested,
      // which is also what WriteSVG draws then.
      if (fRadio <= 0) return NearSegment(a, b, bx, by, gap);
      return TDraw2D::PointInArc(fCx, fCy, fRadio, bx, by, gap, fStart, fSweep);
    case L::ltCurve:
      CurveControls(a, b);
      return InBezier(a, pa, pb, b, bx, by, gap);
    case L::ltRoundCorner: {
      // The curves as drawn: each starts where the previous one ended.
      const std::vector<TQZLBase> pts = RoutePoints(a, b);
      size_t i = 0;
      // The 14 computed points and the two anchors make 16, so the curves start at 0, 3, 6, 9 and
      // 12 and nothing is left over. A stored route of another length ends in straight pieces,
      // which the next loop tests.
      for (; i + 3 < pts.size(); i += 3)
        if (InBezier(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], bx, by, gap)) return true;
      for (; i + 1 < pts.size(); ++i)
        if (NearSegment(pts[i], pts[i + 1], bx, by, gap)) return true;
      return false;
    }
    default: {
      const std::vector<TQZLBase> pts = RoutePoints(a, b);
      for (size_t i = 0; i + 1 < pts.size(); ++i)
        if (NearSegment(pts[i], pts[i + 1], bx, by, gap)) return true;
      return false;
    }
  }
}

void TPNDBaseLink::CalcBounds() {
  // Ends can't be bound while a document is being read, so the bounds wait for a later Recalc.
  if (QZLab().States().Contains(TPondariState::lsReading)) return;
  TQZLBase a, b;
  if (!Ends(a, b)) return;
  TQZLRect r = TQZLRect::Create(a.X, a.Y, b.X, b.Y);
  r.NormalizeRect();
  // The anchors alone aren't enough: a polyline may go far around both items, and its points must
  // lie inside the rectangle.
  for (const TQZLPto& p : fLinkPoints) {
    r.Left = std::min(r.Left, p.bX);
    r.Top = std::min(r.Top, p.bY);
    r.Right = std::max(r.Right, p.bX);
    r.Bottom = std::max(r.Bottom, p.bY);
  }
  fBoundsRect = r;
}

void TPNDBaseLink::RotateLeft() {
  const int64_t h = QZLab().LabelExtentHeight();
  // A point (x, y) goes to (y, h - x): with a height of 1000, (100,30) becomes (30,900). The
  // subtraction saturates, like the routing, so a far point can't wrap.
  for (TQZLPto& p : fLinkPoints) p = TQZLPto{p.bY, SatSub(h, p.bX)};
  TPNDBaseItem::RotateLeft();
}

void TPNDBaseLink::RotateRight() {
  const int64_t w = QZLab().LabelExtentWidth();
  // The counterpart of RotateLeft, (x, y) to (w - y, x): with a width of 1000, (100,30) becomes
  // (970,100).
  for (TQZLPto& p : fLinkPoints) p = TQZLPto{SatSub(w, p.bY), p.bX};
  TPNDBaseItem::RotateRight();
}

TQZLBase TPNDBaseLink::CenterPoint() const {
  TQZLBase a, b;
  if (!Ends(a, b)) return TQZLBase{};
  return TQZLBase{SatDistance(a.X, b.X) / 2, SatDistance(a.Y, b.Y) / 2};
}

void TPNDBaseLink::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  // The sets are intersected with what a connector supports, so this can remove requests but never
  // add any. Font, data and angle rows drop out here.
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iyBorder};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine, TQZLInsType::iyLink};
}

// ---- JSON ----
//
// Coordinates are written whole (not their low 32 bits), so a far route keeps every micrometre;
// values within the 32-bit range read and write as before.

json TPNDBaseLink::WriteJson() const {
  json j = TPNDBaseItem::WriteJson();
  // The key names are a contract with ReadJson, and the enumerations are written as ordinals, so
  // neither can change without making stored documents read differently.
  JsonPut(j, "LinkType", Ord(fLinkType));
  JsonPut(j, "LineType", Ord(fLineType));
  JsonPut(j, "FromID", fFromID);
  JsonPut(j, "FromIndex", fFromIndex);
  JsonPut(j, "FromType", Ord(fFromType));
  JsonPut(j, "FromColor", AlphaColorToJson(fFromColor));
  JsonPut(j, "ToID", fToID);
  JsonPut(j, "ToIndex", fToIndex);
  JsonPut(j, "ToType", Ord(fToType));
  JsonPut(j, "ToColor", AlphaColorToJson(fToColor));
  JsonPut(j, "Radio", fRadio);
  JsonPut(j, "Cx", fCx);
  JsonPut(j, "Cy", fCy);
  JsonPut(j, "Start", fStart);
  JsonPut(j, "End", fEnd);
  JsonPut(j, "Sweep", fSweep);
  JsonPut(j, "ClockWise", fClockWise);
  json pts = json::array();
  for (const TQZLPto& p : fLinkPoints) {
    json o = json::object();
    JsonPut(o, "BaseX", p.bX);
    JsonPut(o, "BaseY", p.bY);
    pts.push_back(std::move(o));
  }
  JsonPut(j, "LinkPoints", std::move(pts));
  return j;
}

void TPNDBaseLink::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  fLinkType = EnumFromOrdinal<TQZLinkType>(JsonInt64(aJson, "LinkType"));
  fLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "LineType"));
  fFromIndex = JsonInt16(aJson, "FromIndex");
  fFromID = JsonInt32(aJson, "FromID");
  fFromType = EnumFromOrdinal<TQZLTermType>(JsonInt64(aJson, "FromType"));
  fFromColor = ItemJsonColor(aJson, "FromColor");
  fToIndex = JsonInt16(aJson, "ToIndex");
  fToID = JsonInt32(aJson, "ToID");
  fToType = EnumFromOrdinal<TQZLTermType>(JsonInt64(aJson, "ToType"));
  fToColor = ItemJsonColor(aJson, "ToColor");
  fRadio = JsonInt64(aJson, "Radio");
  fCx = JsonInt64(aJson, "Cx");
  fCy = JsonInt64(aJson, "Cy");
  fStart = JsonDouble(aJson, "Start");
  fEnd = JsonDouble(aJson, "End");
  fSweep = JsonDouble(aJson, "Sweep");
  // NaN or infinite angles are refused here, before they can reach the hit test or the SVG path.
  if (!std::isfinite(fStart) || !std::isfinite(fEnd) || !std::isfinite(fSweep))
    throw EReadError("Invalid arc angles in connector " + fID);
  fClockWise = JsonBool(aJson, "ClockWise");
  const json& pts = JsonObjectList(aJson, "LinkPoints");
  // The same limit as in the binary record, whose point count is an Int16: a connector that reads
  // from JSON can also be saved there.
  if (pts.size() > 32767) throw ERangeError("Too many route points in connector " + fID);
  // The points are collected aside and moved in at the end, so an error in one of them leaves the
  // present route whole.
  std::vector<TQZLPto> read;
  read.reserve(pts.size());
  for (const json& p : pts) read.push_back(TQZLPto{JsonInt64(p, "BaseX"), JsonInt64(p, "BaseY")});
  fLinkPoints = std::move(read);
  // Pointers from before the read belong to the former ends and must go. fJustRead then makes the
  // next BindEnds strict, which is where an end naming an item without anchors is reported.
  fFromItem = fToItem = nullptr;
  fFromBase = fToBase = nullptr;
  fRouted = false;
  fJustRead = true;
  fPastedEnds = false;
}

// ---- Binary record ----

void TPNDBaseLink::WriteData(TBinaryWriter& bW) const {
  // Checked before the first byte goes out, so a route that is too long leaves no half-written
  // record behind.
  if (fLinkPoints.size() > 32767)
    throw ERangeError("Connector " + fID + " has more route points than its record can hold");
  // The type tag comes before the base's data. ReadData doesn't read it back: its caller must have
  // consumed it to know which class to create.
  bW.WriteInt32(Ord(TQZLItemType::itLink));
  TPNDBaseItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fLinkType)));
  // A bound end answers its item's id; an unbound one keeps the id it names.
  bW.WriteInt32(fFromItem != nullptr ? fFromItem->InternalID() : fFromID);
  bW.WriteInt32(fToItem != nullptr ? fToItem->InternalID() : fToID);
  bW.WriteInt16(fFromIndex);
  bW.WriteInt16(fToIndex);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFromType)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fToType)));
  bW.WriteInt32(Ord(fLineType));
  bW.WriteUInt32(fFromColor);
  bW.WriteUInt32(fToColor);
  bW.WriteInt64(fRadio);
  bW.WriteInt64(fCx);
  bW.WriteInt64(fCy);
  bW.WriteDouble(fStart);
  bW.WriteDouble(fEnd);
  bW.WriteDouble(fSweep);
  bW.WriteBoolean(fClockWise);
  bW.WriteInt16(static_cast<int16_t>(fLinkPoints.size()));
  for (const TQZLPto& p : fLinkPoints) {
    bW.WriteInt64(p.bX);
    bW.WriteInt64(p.bY);
  }
}

void TPNDBaseLink::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  // The fields must be read in exactly the order and width in which WriteData wrote them, since
  // the record holds no names or lengths to recover by.
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fLinkType = EnumFromOrdinal<TQZLinkType>(bR.ReadInt16());
  fFromID = bR.ReadInt32();
  fToID = bR.ReadInt32();
  fFromIndex = bR.ReadInt16();
  fToIndex = bR.ReadInt16();
  fFromType = EnumFromOrdinal<TQZLTermType>(bR.ReadInt16());
  fToType = EnumFromOrdinal<TQZLTermType>(bR.ReadInt16());
  fLineType = EnumFromOrdinal<TQZLineType>(bR.ReadInt32());
  fFromColor = bR.ReadUInt32();
  fToColor = bR.ReadUInt32();
  fRadio = bR.ReadInt64();
  fCx = bR.ReadInt64();
  fCy = bR.ReadInt64();
  fStart = bR.ReadDouble();
  fEnd = bR.ReadDouble();
  fSweep = bR.ReadDouble();
  if (!std::isfinite(fStart) || !std::isfinite(fEnd) || !std::isfinite(fSweep))
    throw EReadError("Invalid arc angles in the record of " + fID);
  fClockWise = bR.ReadBoolean();
  const int16_t count = bR.ReadInt16();
  // The count is checked against the bytes left before memory is taken for it: 100 points need
  // 1600 bytes, so with 1599 left, room for 99, the record is refused. Dividing the remainder also
  // avoids any overflow in a multiplication.
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining() / kPointRecordSize)
    throw EReadError("Invalid route point count " + std::to_string(count) + " in the record of " + fID);
  std::vector<TQZLPto> read(static_cast<size_t>(count));
  for (TQZLPto& p : read) {
    p.bX = bR.ReadInt64();
    p.bY = bR.ReadInt64();
  }
  fLinkPoints = std::move(read);
  fFromItem = fToItem = nullptr;
  fFromBase = fToBase = nullptr;
  fRouted = false;
  fJustRead = true;
  // Both the read type and the document's state must say paste; BindEnds then translates the ids
  // first. In all other reads the ids are used as they stand.
  fPastedEnds = aReadType == TQZLReadType::rdPaste && QZLab().States().Contains(TPondariState::lsPaste);
  // Outside a read (undo or redo of a deletion) nothing binds it later: bind and route now.
  if (!QZLab().States().Contains(TPondariState::lsReading)) {
    Rebind();
    NotifyRecalc();
  }
}

// ---- SVG ----
//
// Every coordinate is paper millimetres and the pen width and the marker size millimetres, as the
// line kinds write them, so that charts in every unit and at every drawing scale agree on paper.

void TPNDBaseLink::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  TQZLBase a, b;
  // A connector with an unbound end has no place to be drawn, so it adds nothing to the SVG.
  if (!Ends(a, b)) return;
  const int64_t scale = QZLab().Measure().DrawScale();
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto mx = [&](int64_t v) { return TQZLBase{v, 0}.MMX(scale); };
  const auto my = [&](int64_t v) { return TQZLBase{0, v}.MMY(scale); };
  const auto P = [&](const TQZLBase& p) { return N(mx(p.X)) + "," + N(my(p.Y)); };
  const std::string id = GetAttrID(attrID);
  const std::string stroke = SVGStroke(GetColor());
  const std::string dash = SVGDashArray(fLineType);
  const std::string pw = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor);
  // Shared by the direct line, an arc without a circle and a route without points, which must all
  // look the same.
  const auto line = [&]() {
    return "<line" + id + " x1=\"" + N(mx(a.X)) + "\" y1=\"" + N(my(a.Y)) + "\" x2=\"" + N(mx(b.X)) + "\" y2=\"" +
           N(my(b.Y)) + "\" " + stroke + " stroke-width=\"" + pw + "\"" + dash + "/>";
  };
  // Decided once for line and markers, so that an arc drawn as a straight line also gets the
  // markers of a straight line.
  const bool arcDrawn = fLinkType == L::ltArc && fRadio > 0;
  switch (fLinkType) {
    case L::ltDirLine: svg.push_back(line()); break;
    case L::ltArc: {
      if (!arcDrawn) {
        svg.push_back(line());
        break;
      }
      // The path's ends are computed from the fitted circle and its angles, not from the anchors,
      // so that they agree with the radius written next to them.
      const auto ax = [&](double ang) { return ArcPointMMX(static_cast<float>(ang), fRadio, fCx); };
      const auto ay = [&](double ang) { return ArcPointMMY(static_cast<float>(ang), fRadio, fCy); };
      const float r = GetValMM(fRadio);
      // An arc of more than half a turn takes the large-arc flag, or viewers draw the short one.
      const std::string large = std::fabs(fSweep) > kPi ? "1" : "0";
      svg.push_back("<path" + id + " d=\"M " + N(ax(fStart)) + "," + N(ay(fStart)) + " A " + N(r) + "," + N(r) +
                    " 0 " + large + (fClockWise ? ",1 " : ",0 ") + N(ax(fEnd)) + "," + N(ay(fEnd)) + "\" " + stroke +
                    " fill=\"none\" stroke-width=\"" + pw + "\"" + dash + "/>");
      break;
    }
    case L::ltCurve:
      CurveControls(a, b);
      svg.push_back("<path" + id + " d=\"M " + P(a) + " C" + N(mx(pa.X)) + " " + N(my(pa.Y)) + " " + N(mx(pb.X)) +
                    " " + N(my(pb.Y)) + " " + P(b) + "\" " + stroke + " stroke-width=\"" + pw +
                    "\" fill=\"transparent\"" + dash + "/>");
      break;
    case L::ltRoundCorner: {
      if (fLinkPoints.empty()) break;
      const std::vector<TQZLBase> pts = RoutePoints(a, b);
      std::string d = "M " + P(pts[0]) + " C";
      size_t i = 1;
      // One C takes all the curves, three points each after the starting anchor: groups begin at
      // 1, 4, 7, 10 and 13. This is the grouping PickTest uses, and the two must stay alike so
      // that a click hits what is seen.
      for (; i + 2 < pts.size(); i += 3) d += " " + P(pts[i]) + " " + P(pts[i + 1]) + " " + P(pts[i + 2]);
      for (; i < pts.size(); ++i) d += " L " + P(pts[i]);
      svg.push_back("<path" + id + " d=\"" + d + "\" " + stroke + " fill=\"none\" stroke-width=\"" + pw + "\"" +
                    dash + SVGLineCap(true) + "/>");
      break;
    }
    default: {
      if (fLinkPoints.empty()) {
        svg.push_back(line());
        break;
      }
      std::string s = "<polyline" + id + " points=\"" + P(a);
      for (const TQZLPto& p : fLinkPoints) s += " " + P(Base(p));
      svg.push_back(s + " " + P(b) + "\" " + stroke + " fill=\"none\" stroke-width=\"" + pw + "\"" + dash + "/>");
      break;
    }
  }

  const TPNDSettings& settings = QZLab().Settings();
  const float size = settings.TermSize();
  constexpr int16_t kDivisor = 8;
  // For these kinds a marker takes its direction from the nearest route point; a direct line, a
  // curve and an arc without a circle aim it from the opposite end.
  const bool routed = fLinkType == L::ltLeftRightTopBottom || fLinkType == L::ltTopBottomLeftRight ||
                      fLinkType == L::ltStepLineTwoPto || fLinkType == L::ltPolyline ||
                      fLinkType == L::ltRoundCorner;
  auto marker = [&](TQZLTermType aType, bool aStart, TAlphaColor aFill) {
    if (aType == TQZLTermType::ttNone) return;
    const TQZLBase& tip = aStart ? a : b;
    if (arcDrawn) {
      // On an arc the marker gets an angle in place of a neighbouring point, which the last
      // argument announces, and it takes the line's own colour where the other kinds use the
      // terminator colour from the settings.
      svg.push_back(SVGTerminator(aType, ExportType, GetColor(), mx(tip.X), my(tip.Y),
                                  static_cast<float>(ArcMarkerAngle(a, b, aStart)), 0, GetPenWidth(), Factor, size,
                                  aFill, kDivisor, true));
      return;
    }
    const TQZLBase n = routed ? MarkerNeighbour(a, b, aStart) : (aStart ? b : a);
    svg.push_back(SVGTerminator(aType, ExportType, settings.TermColor(), mx(tip.X), my(tip.Y), mx(n.X), my(n.Y),
                                GetPenWidth(), Factor, size, aFill, kDivisor, false));
  };
  // The markers are added after the line, so that in the SVG they lie on top of it.
  marker(fFromType, true, fFromColor);
  marker(fToType, false, fToColor);
}

}  // namespace pnd
