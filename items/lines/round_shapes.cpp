/*
 * Implements the circle, the ellipse and the sector on a shared base that keeps two box corners
 * and derives from them a centre and two half extents. CalcBounds refreshes the derived values
 * from the points, and hit tests, snapping and SVG take their geometry from them; SetCenterAxis
 * goes the other way, moving the centre first and rewriting the points from it. fSquare separates
 * the circle and the sector, which use the horizontal half extent as their one radius, from the
 * ellipse with two. The sector adds a start angle, a sweep and fCalcStart, the start angle
 * corrected for the item's quarter turns, which has to be refreshed whenever either input changes.
 */
#include "items/lines/round_shapes.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

using L = long double;

// The position goes in before FindRef, which receives only the shape, and the constant true can be
// returned by the callers as their own result.
bool FoundCircle(int64_t x, int64_t y, TQZLRef& aRef) {
  aRef.bX = x;
  aRef.bY = y;
  aRef.FindRef(TQZRefType::rtyCircle);
  return true;
}

// (X2 - X1) div 2 without overflow for any two corners.
int64_t HalfExtent(int64_t a, int64_t b) { return static_cast<int64_t>((static_cast<__int128>(b) - a) / 2); }

// Clamps instead of letting the cast wrap: 3000000000 becomes 2147483647, where a plain cast would
// give -1294967296.
int32_t Saturate32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Half the distance between two coordinates in document units, in extended precision.
float HalfUnits(float a, float b) { return static_cast<float>((static_cast<L>(b) - a) / 2); }

// The sector keeps its angles in degrees, while the standard trigonometric functions take radians.
constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace

// ---- Shared ----

TPNDRoundItem::TPNDRoundItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, bool aSquare)
    : TPND2DItem(aOwner, aPreview, aType), fSquare(aSquare) {}

TPNDRoundItem::TPNDRoundItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, bool aSquare,
                             TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, aType, aLayer), fSquare(aSquare) {}

void TPNDRoundItem::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // Recorded ahead of the change, as the command is passed no old value and has to find it in the
  // item.
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

// Works from the corner points in document units, not from fBaseX, so a half base point is not
// lost to integer rounding. Corners at 10 and 25 give 17.5.
float TPNDRoundItem::GetCenterX() const {
  const TQZLUnits u = QZLab().Units();
  const float x1 = GetPoint(1).GetX(u), x2 = GetPoint(2).GetX(u);
  return static_cast<float>(static_cast<L>(x1) + (static_cast<L>(x2) - x1) / 2);
}

float TPNDRoundItem::GetCenterY() const {
  const TQZLUnits u = QZLab().Units();
  const float y1 = GetPoint(1).GetY(u);
  // For the circle and the sector half the width is added to the top, and the Y of point 2 plays
  // no part: (10, 20) and (50, 60) give 20 + 20 = 40. The ellipse uses its own height.
  const L half = fSquare ? (static_cast<L>(GetPoint(2).GetX(u)) - GetPoint(1).GetX(u)) / 2
                         : (static_cast<L>(GetPoint(2).GetY(u)) - y1) / 2;
  return static_cast<float>(static_cast<L>(y1) + half);
}

int64_t TPNDRoundItem::GetBaseCenterX() const { return Midway(GetPoint(1).bX, GetPoint(2).bX); }
int64_t TPNDRoundItem::GetBaseCenterY() const { return Midway(GetPoint(1).bY, GetPoint(2).bY); }

void TPNDRoundItem::SetCenterX(float aValue) { SetCenterAxis(true, aValue); }
void TPNDRoundItem::SetCenterY(float aValue) { SetCenterAxis(false, aValue); }

// Moves the centre along one axis, keeps the shape between 0 and the label's edge, and then
// rebuilds that axis of both corners from centre and radius. The other axis keeps its coordinates.
// A request equal to the present centre ends early and records nothing.
void TPNDRoundItem::SetCenterAxis(bool aX, float aValue) {
  const int64_t c = QZLab().SetVal(aValue, false);
  int64_t& centre = aX ? fBaseX : fBaseY;
  if (c == centre) return;
  TPNDFloatCmd::AddCommand(*this, aX ? 3 : 4);
  // The circle and the sector stay on the label as drawn at 1:1; the ellipse on the label times
  // the drawing scale.
  const int64_t limit = QZLab().Measure().GetSize(
      aX ? TQZLMeasureType::mtLabelWidth : TQZLMeasureType::mtLabelHeight, !fSquare);
  // The circle and the sector use the horizontal radius on both axes; the ellipse uses the one
  // that belongs to the axis being moved.
  const int64_t r = fSquare || aX ? fBaseRadioX : fBaseRadioY;
  centre = c;
  // With a limit of 1000 and a radius of 200, a request for 50 gives 200 and one for 900 gives
  // 800. The far edge is tested last and wins when the shape is larger than the label: a radius of
  // 600 ends with its centre at 400.
  if (centre < r) centre = r;
  if (SatAdd(centre, r) > limit) centre = SatSub(limit, r);
  TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  if (aX) {
    p1.bX = SatSub(centre, r);
    p2.bX = SatAdd(centre, r);
  } else {
    p1.bY = SatSub(centre, r);
    p2.bY = SatAdd(centre, r);
  }
  SetPoint(1, p1);
  SetPoint(2, p2);
  // The base version is named on purpose: the override would derive the centre and both radii from
  // the points again, while here the centre was set first and the radii are unchanged.
  TPNDBaseItem::CalcBounds();
}

bool TPNDRoundItem::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  if (aSnap != TQZLSnap::snCenter) return false;
  // The catch area is a square around the centre, and the reported position is the centre itself,
  // not the cursor.
  if (!lines::WithinSquare(fBaseX, fBaseY, bx, by, gap)) return false;
  return FoundCircle(fBaseX, fBaseY, aRef);
}

bool TPNDRoundItem::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  // The inside can be picked when the fill is on and not fully transparent; otherwise the cursor
  // has to be near the outline. aInt has no say here beyond the bounds test.
  const bool area = fFill && BackAlpha() > 0;
  if (!fSquare) {
    return area ? TDraw2D::PointInEllipse(fBaseX, fBaseY, fBaseRadioX, fBaseRadioY, bx, by)
                : TDraw2D::PointOnEllipse(fBaseX, fBaseY, fBaseRadioX, fBaseRadioY, bx, by, gap);
  }
  const int64_t r = fBaseRadioX;
  if (!area) return TDraw2D::PointOnCircle(fBaseX, fBaseY, r, bx, by, gap);
  // Wide integers: the squares of far coordinates pass 64 bits.
  const __int128 dx = bx > fBaseX ? static_cast<__int128>(bx) - fBaseX : static_cast<__int128>(fBaseX) - bx;
  const __int128 dy = by > fBaseY ? static_cast<__int128>(by) - fBaseY : static_cast<__int128>(fBaseY) - by;
  // The distance is never more than dx + dy, so a small sum accepts without squaring. With r = 100
  // and gap = 5 the offsets (103, 0) pass here, while (80, 50) go on to the last test and pass as
  // 8900 <= 10000. The gap enters only this first test.
  if (dx + dy <= static_cast<__int128>(gap) + r) return true;
  // One offset beyond the radius already puts the point outside, so the squares can be skipped.
  if (dx > r) return false;
  return dx * dx + dy * dy <= static_cast<__int128>(r) * r;
}

nlohmann::ordered_json TPNDRoundItem::WriteJson() const {
  nlohmann::ordered_json j = TPND2DItem::WriteJson();
  JsonPut(j, "LineType", Ord(fLineType));
  return j;
}

void TPNDRoundItem::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(aJson, "LineType"));
  // The derived centre and radii are still those of the old points until this call.
  CalcBounds();
}

void TPNDRoundItem::CalcBounds() {
  // The base version handles the bounds; the centre and the half extents are added here from the
  // same two points.
  TPNDBaseItem::CalcBounds();
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  fBaseX = Midway(a.bX, b.bX);
  fBaseY = Midway(a.bY, b.bY);
  // Half extents are rounded toward zero, so 10 and 31 give 10. They keep their sign and turn
  // negative when point 2 has the smaller coordinate.
  fBaseRadioX = HalfExtent(a.bX, b.bX);
  fBaseRadioY = HalfExtent(a.bY, b.bY);
}

void TPNDRoundItem::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  // The line type directly follows the 2D part. The sector relies on this place, since it reads
  // the value itself and then its angles.
  bW.WriteInt32(Ord(fLineType));
}

void TPNDRoundItem::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  CalcBounds();
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
}

TQZLBase TPNDRoundItem::CenterPoint() const { return TQZLBase::Create(fBaseX, fBaseY); }

// Rebuilds both corners symmetrically around the present centre: centre (100, 80) with radii 30
// and 20 gives (70, 60) and (130, 100). fBaseX and fBaseY must be current when it is called.
// Saturating arithmetic holds far coordinates at the range ends.
void TPNDRoundItem::PlaceRadii(int64_t aRadioX, int64_t aRadioY) {
  AssignPoints({TQZLPto{SatSub(fBaseX, aRadioX), SatSub(fBaseY, aRadioY)},
                TQZLPto{SatAdd(fBaseX, aRadioX), SatAdd(fBaseY, aRadioY)}});
}

// With no fill and a pen width of zero there is nothing to see, and the SVG writers then add no
// element.
bool TPNDRoundItem::SVGVisible() const { return fFill || BasePenWidth() > 0; }

// Begins with the quote that closes the caller's last attribute and ends with the tag's closing
// bracket, so the caller must leave that attribute open. The flag changes nothing but the blank
// after the stroke width.
std::string TPNDRoundItem::SVGPaint(TQZLExportSVG ExportType, float Factor, bool aBlankAfterWidth) const {
  std::string s = fFill ? "\" " + SVGFill(fBackColor, true) + " " : std::string("\" fill=\"none\" ");
  s += SVGStroke(GetColor()) + " stroke-width=\"" +
       SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor) +
       (aBlankAfterWidth ? "\" " : "\"") + SVGDashArray(fLineType) + "/>";
  return s;
}

std::string TPNDRoundItem::SVGCircle(TQZLExportSVG ExportType, float Factor, bool attrID) const {
  auto n = [&](int64_t v) { return SVGNumber(ExportType, GetSizeMM(v), Factor); };
  // The radius attribute stays open here because SVGPaint supplies its closing quote. The sector
  // uses the same element for a full turn.
  return "<circle" + GetAttrID(attrID) + " cx=\"" + n(fBaseX) + "\" cy=\"" + n(fBaseY) + "\" r=\"" + n(fBaseRadioX) +
         SVGPaint(ExportType, Factor, true);
}

// Measures the points directly instead of reading fBaseRadioX, so it does not depend on CalcBounds
// having run, and clamps the result to 32 bits.
int32_t TPNDRoundItem::BaseRadio32() const {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  return Saturate32(HalfExtent(a.bX, b.bX));
}

// ---- Circle ----

TPNDBaseCircle::TPNDBaseCircle(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itCircle, true) {}

TPNDBaseCircle::TPNDBaseCircle(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itCircle, true, aLayer) {}

float TPNDBaseCircle::GetRadio() const {
  const TQZLUnits u = QZLab().Units();
  return HalfUnits(GetPoint(1).GetX(u), GetPoint(2).GetX(u));
}

void TPNDBaseCircle::SetBaseRadio(int32_t aValue) {
  if (aValue == fBaseRadioX) return;
  TPNDBaseValueCmd::AddCommand(*this, 2);
  // The same radius on both axes makes the box square around the present centre. The command above
  // has to come first, while the old radius is still in place.
  PlaceRadii(aValue, aValue);
}

void TPNDBaseCircle::SetRadio(float aValue) { SetBaseRadio(QZLab().SetVal(aValue, false)); }

// Adds the tangent snap to the centre snap of the base. The cursor must be near the circle; the
// result is then the touching point of a line from the preceding point, or the nearest point of
// the circle when there is no preceding point.
bool TPNDBaseCircle::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  if (aSnap != TQZLSnap::snTangent) return TPNDRoundItem::SearchPoint(bx, by, gap, aSnap, aRef);
  const int64_t r = fBaseRadioX;
  if (r <= 0) return false;
  const double dx = static_cast<double>(bx) - static_cast<double>(fBaseX);
  const double dy = static_cast<double>(by) - static_cast<double>(fBaseY);
  const double d = std::sqrt(dx * dx + dy * dy);
  // With r = 100 and gap = 5 the cursor has to be between 95 and 105 from the centre, inside or
  // outside the circle.
  if (!(gap >= std::fabs(d - static_cast<double>(r)))) return false;
  auto at = [&](double a) {
    return TQZLPto{SatAdd(fBaseX, Round(static_cast<double>(r) * std::cos(a))),
                   SatAdd(fBaseY, Round(static_cast<double>(r) * std::sin(a)))};
  };
  // Without a preceding point the cursor is projected onto the circle along its direction from the
  // centre: around (0, 0) with r = 100, a cursor at (0, 103) gives (0, 100).
  if (aRef.lbX == -1 && aRef.lbY == -1) {
    const TQZLPto p = at(std::atan2(dy, dx));
    return FoundCircle(p.bX, p.bY, aRef);
  }
  const double px = static_cast<double>(aRef.lbX) - static_cast<double>(fBaseX);
  const double py = static_cast<double>(aRef.lbY) - static_cast<double>(fBaseY);
  const double D = std::sqrt(px * px + py * py);
  // No two tangents exist from a point inside or on the circle. The return also keeps the quotient
  // below under 1, as acos needs, and rules out a division by zero.
  if (static_cast<double>(r) >= D) return false;
  // The radius meets a tangent at a right angle, so the angle at the centre has the cosine r / D.
  // With centre (0, 0), r = 50 and a start at (100, 0) that is 60 degrees, and the touching points
  // are (25, 43) and (25, -43).
  const double beta = std::atan2(py, px), alpha = std::acos(static_cast<double>(r) / D);
  const TQZLPto t1 = at(beta + alpha), t2 = at(beta - alpha);
  auto sq = [&](const TQZLPto& p) {
    const L ex = static_cast<L>(p.bX) - bx, ey = static_cast<L>(p.bY) - by;
    return ex * ex + ey * ey;
  };
  // The touching point nearer to the cursor is taken; on a tie it is t1.
  const TQZLPto& t = sq(t1) > sq(t2) ? t2 : t1;
  return FoundCircle(t.bX, t.bY, aRef);
}

bool TPNDBaseCircle::InRect(const TQZLRect& aRect, bool aCross) const {
  // The bounds are tested first for both modes. A crossing selection must also meet the circle
  // itself, so a rectangle that only clips an empty corner of the box does not select.
  if (!TPNDBaseItem::InRect(aRect, aCross)) return false;
  if (!aCross) return true;
  return TDraw2D::EllipseIntersectsRect(fBaseX, fBaseY, fBaseRadioX, fBaseRadioX, aRect);
}

void TPNDBaseCircle::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                              float Factor, bool attrID) const {
  if (SVGVisible()) svg.push_back(SVGCircle(ExportType, Factor, attrID));
}

void TPNDBaseCircle::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *=
      TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iy2D, B::iyBack, B::iyBorder, B::iyRadio, B::iyCenter};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

// ---- Ellipse ----

TPNDBaseEllipse::TPNDBaseEllipse(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itEllipse, false) {}

TPNDBaseEllipse::TPNDBaseEllipse(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itEllipse, false, aLayer) {}

float TPNDBaseEllipse::GetRadioX() const {
  const TQZLUnits u = QZLab().Units();
  return HalfUnits(GetPoint(1).GetX(u), GetPoint(2).GetX(u));
}

float TPNDBaseEllipse::GetRadioY() const {
  const TQZLUnits u = QZLab().Units();
  return HalfUnits(GetPoint(1).GetY(u), GetPoint(2).GetY(u));
}

void TPNDBaseEllipse::SetRadioX(float aValue) {
  // The vertical radius is passed back unchanged so that only the width of the box moves;
  // SetRadioY does the reverse.
  PlaceRadii(QZLab().SetVal(aValue, false), fBaseRadioY);
  CalcBounds();
}

void TPNDBaseEllipse::SetRadioY(float aValue) {
  PlaceRadii(fBaseRadioX, QZLab().SetVal(aValue, false));
  CalcBounds();
}

int32_t TPNDBaseEllipse::BaseRadioX() const { return Saturate32(fBaseRadioX); }
int32_t TPNDBaseEllipse::BaseRadioY() const { return Saturate32(fBaseRadioY); }

bool TPNDBaseEllipse::InRect(const TQZLRect& aRect, bool aCross) const {
  // A crossing selection goes straight to the ellipse test without asking the bounds first; the
  // enclosing mode is left to the base item.
  if (aCross) return TDraw2D::EllipseIntersectsRect(fBaseX, fBaseY, fBaseRadioX, fBaseRadioY, aRect);
  return TPNDBaseItem::InRect(aRect, false);
}

void TPNDBaseEllipse::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                               float Factor, bool attrID) const {
  if (!SVGVisible()) return;
  auto n = [&](int64_t v) { return SVGNumber(ExportType, GetSizeMM(v), Factor); };
  // The ry attribute stays open for SVGPaint to close.
  svg.push_back("<ellipse" + GetAttrID(attrID) + " cx=\"" + n(fBaseX) + "\" cy=\"" + n(fBaseY) + "\" rx=\"" +
                n(fBaseRadioX) + "\" ry=\"" + n(fBaseRadioY) + SVGPaint(ExportType, Factor, false));
}

void TPNDBaseEllipse::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *=
      TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iy2D, B::iyBack, B::iyBorder, B::iyRadio, B::iyCenter};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

// ---- Sector ----

TPNDBaseSector::TPNDBaseSector(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itSector, true) {}

TPNDBaseSector::TPNDBaseSector(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDRoundItem(aOwner, aPreview, TQZLItemType::itSector, true, aLayer) {}

// Takes 90 degrees off the start angle for each quarter turn of the item: a start of 30 at ordinal
// 1 gives -60. An ordinal outside 0 to 3 leaves the previous value standing.
void TPNDBaseSector::UpdateCalcStart() {
  const int q = static_cast<int>(Ord(TPNDBaseItem::GetAngle()));
  if (q < 0 || q > 3) return;
  fCalcStart = fAngleStart - static_cast<float>(90 * q);
}

void TPNDBaseSector::SetStartAngle(float aValue) {
  if (aValue == fAngleStart) return;
  // The accepted range is -359 to 360. The negated comparison also sends NaN to -359.
  if (!(aValue >= -359)) aValue = -359;
  if (aValue > 360) aValue = 360;
  fAngleStart = aValue;
  UpdateCalcStart();
}

void TPNDBaseSector::SetSweepAngle(float aValue) {
  if (aValue == fAngleGap) return;
  if (aValue < 0) aValue = 0;
  // Sweep and the absolute start angle together may not pass 360: with a start of 90 or -90, a
  // request for 300 becomes 270. A full turn therefore needs a start of 0 when it is set here.
  if (aValue + std::fabs(fAngleStart) > 360) aValue = 360 - std::fabs(fAngleStart);
  fAngleGap = aValue;
}

void TPNDBaseSector::SetAngle(TQZLAngle aValue) {
  if (aValue == TPNDBaseItem::GetAngle()) return;
  // The base angle has to be stored first, because UpdateCalcStart reads it back.
  TPNDBaseItem::SetAngle(aValue);
  UpdateCalcStart();
}

float TPNDBaseSector::GetRadio() const {
  const TQZLUnits u = QZLab().Units();
  return HalfUnits(GetPoint(1).GetX(u), GetPoint(2).GetX(u));
}

void TPNDBaseSector::SetBaseRadio(int32_t aValue) {
  if (aValue == fBaseRadioX) return;
  PlaceRadii(aValue, aValue);
}

void TPNDBaseSector::SetRadio(float aValue) {
  const int64_t r = QZLab().SetVal(aValue, false);
  PlaceRadii(r, r);
}

bool TPNDBaseSector::InRect(const TQZLRect& aRect, bool aCross) const {
  if (!TPNDBaseItem::InRect(aRect, aCross)) return false;
  // A rectangle around the whole box selects at once. Otherwise one of its corners must lie within
  // the radius of the centre: with r = 100 around (0, 0), the corner (60, 80) is at distance 100
  // and counts. The angles play no part in this.
  if (!aCross || aRect.Contains(fBoundsRect)) return true;
  const int64_t corners[4][2] = {{aRect.Left, aRect.Top},
                                 {aRect.Right, aRect.Top},
                                 {aRect.Left, aRect.Bottom},
                                 {aRect.Right, aRect.Bottom}};
  for (const auto& c : corners)
    if (TDraw2D::Distance(fBaseX, fBaseY, c[0], c[1]) <= fBaseRadioX) return true;
  return false;
}

void TPNDBaseSector::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const int64_t r = fBaseRadioX;
  // A full turn has no tip and no arc ends to consider; two opposite corners of its box cover the
  // circle.
  if (fAngleGap == 360.0f) {
    WidenFit(SatSub(fBaseX, r), SatSub(fBaseY, r), 0, aMinX, aMaxX, aMinY, aMaxY);
    WidenFit(SatAdd(fBaseX, r), SatAdd(fBaseY, r), 0, aMinX, aMaxX, aMinY, aMaxY);
    return;
  }
  // The centre is the tip of the sector and belongs to its extent even when the arc lies far to
  // one side.
  WidenFit(fBaseX, fBaseY, 0, aMinX, aMaxX, aMinY, aMaxY);
  const float a0 = static_cast<float>(fCalcStart * kDegToRad);
  const float g = static_cast<float>(fAngleGap * kDegToRad);
  const float a1 = a0 + g;
  for (float a : {a0, a1}) {
    // A non-finite angle has no position on the circle, so that end adds nothing.
    if (!std::isfinite(a)) continue;
    WidenFit(SatAdd(fBaseX, Round(static_cast<L>(r) * std::cos(static_cast<L>(a)))),
             SatAdd(fBaseY, Round(static_cast<L>(r) * std::sin(static_cast<L>(a)))), 0, aMinX, aMaxX, aMinY, aMaxY);
  }
  // A sector that passes a quarter angle bulges beyond its three points there: a half disc
  // reaches a radius past its centre.
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  // With r = 100, a start of 45 and a sweep of 90, both ends lie about 71 below the centre, but
  // the arc reaches 100 at 90 degrees. The full-turn flag is passed separately because normalised
  // angles are equal for a full turn and for an empty one.
  lines::WidenByQuarterPoints(fBaseX, fBaseY, r, TDraw2D::NormalizeAngle(a0), TDraw2D::NormalizeAngle(a1), g >= 0,
                              std::fabs(g) >= 2 * std::numbers::pi, aMinX, aMaxX, aMinY, aMaxY);
}

nlohmann::ordered_json TPNDBaseSector::WriteJson() const {
  nlohmann::ordered_json j = TPNDRoundItem::WriteJson();
  // The angle as set is stored, not fCalcStart; the readers derive that again from it and the
  // item's own angle.
  JsonPut(j, "StartAngle", fAngleStart);
  JsonPut(j, "SweepAngle", fAngleGap);
  return j;
}

void TPNDBaseSector::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDRoundItem::ReadJson(aVersion, aJson);
  fAngleStart = JsonSingle(aJson, "StartAngle");
  fAngleGap = JsonSingle(aJson, "SweepAngle");
  // Needs both the item angle from the base reader and the start angle read above, so it cannot
  // move up. The angles are taken over here without the setters' limits.
  UpdateCalcStart();
  CalcBounds();
}

void TPNDBaseSector::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                              float Factor, bool attrID) const {
  if (!SVGVisible()) return;
  // An SVG arc whose start and end coincide draws nothing, so a full turn is written as a circle.
  if (fAngleGap == 360.0f) {
    svg.push_back(SVGCircle(ExportType, Factor, attrID));
    return;
  }
  const float cx = GetSizeMM(fBaseX), cy = GetSizeMM(fBaseY), r = GetSizeMM(fBaseRadioX);
  const float a0 = static_cast<float>(fCalcStart * kDegToRad);
  const float g = static_cast<float>(fAngleGap * kDegToRad);
  const float sx = static_cast<float>(cx + r * std::cos(static_cast<double>(a0)));
  const float sy = static_cast<float>(cy + r * std::sin(static_cast<double>(a0)));
  const float ex = static_cast<float>(cx + r * std::cos(static_cast<double>(a0) + g));
  const float ey = static_cast<float>(cy + r * std::sin(static_cast<double>(a0) + g));
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  // The path runs from the centre to the arc's start, along the arc and back. The first flag picks
  // the longer arc for a sweep over 180; the second, always 1, follows growing angles. Before
  // scaling, centre (50, 50), radius 10, start 0 and sweep 90 give a line to (60, 50) and an arc
  // to (50, 60).
  svg.push_back("<path" + GetAttrID(attrID) + " d=\"M" + n(cx) + "," + n(cy) + " L" + n(sx) + "," + n(sy) + " A" +
                n(r) + "," + n(r) + " 0 " + (fAngleGap > 180 ? "1" : "0") + ",1 " + n(ex) + "," + n(ey) + " Z" +
                SVGPaint(ExportType, Factor, true));
}

void TPNDBaseSector::RotateLeft() {
  TPNDRoundItem::RotateLeft();
  // The base has turned the item by now, so the corrected start angle is taken from the new
  // quarter turn; RotateRight keeps the same order.
  UpdateCalcStart();
}

void TPNDBaseSector::RotateRight() {
  TPNDRoundItem::RotateRight();
  UpdateCalcStart();
}

void TPNDBaseSector::WriteData(TBinaryWriter& bW) const {
  TPNDRoundItem::WriteData(bW);
  bW.WriteSingle(fAngleStart);
  bW.WriteSingle(fAngleGap);
}

void TPNDBaseSector::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  // Calls the 2D reader instead of the round one, which would compute the bounds and place a
  // pasted item before the angles were read. The line type must therefore be read here, followed
  // by start and sweep as WriteData wrote them.
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  fAngleStart = bR.ReadSingle();
  fAngleGap = bR.ReadSingle();
  UpdateCalcStart();
  CalcBounds();
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
}

void TPNDBaseSector::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  // Beyond the groups of the circle and the ellipse, the sector offers the item angle and its own
  // sector group.
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer, B::iy2D,    B::iyBack,
                                      B::iyBorder, B::iyAngle, B::iyRadio, B::iyCenter};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine, TQZLInsType::iySector};
}

}  // namespace pnd
