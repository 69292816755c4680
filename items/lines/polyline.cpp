/*
 * Implements an open chain of straight segments with a dash pattern and optional markers at its
 * two ends. The points sit in the chain base, while the line type and the markers are stored and
 * read through the line-ends base, which works on the item reference handed to its constructor.
 * Picking and crossing selection look at the single segments, not just at the box around them.
 * Both readers finish with CalcBounds so that the box matches the points just loaded.
 */
#include "items/lines/polyline.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "items/lines/line_common.h"

namespace pnd {

TPNDBasePolyLine::TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itPolyLine), TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  fPoints.clear();
  // Called from the constructor body, when the item base and the point list are both built,
  // because it sets up the ends through the item.
  InitLineEnds();
}

TPNDBasePolyLine::TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview, int nPoints)
    : TPNDBasePolyLine(aOwner, aPreview, aOwner.GetLayer(1), nPoints) {}

TPNDBasePolyLine::TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itPolyLine, aLayer),
      TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  fPoints.assign(nPoints > 0 ? static_cast<size_t>(nPoints) : 0, TQZLPto{});
  InitLineEnds();
}

// PickTest rejects by the bounds first, so a point added outside them cannot be hit until
// CalcBounds has run. Call it after the last point.
void TPNDBasePolyLine::AddPoint(float X, float Y) {
  TQZLPto p;
  p.SetValues(X, Y, QZLab().Units());
  fPoints.push_back(p);
}

bool TPNDBasePolyLine::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  // There is no interior to hit: aInt only goes on to the bounds test, and a segment must still be
  // near.
  return TPNDBaseItem::PickTest(bx, by, gap, aInt) && GetSegmentIndex(bx, by, gap) > 0;
}

// A crossing selection tests the segments themselves. For the points (0, 0), (100, 0), (100, 100)
// a rectangle from (10, 50) to (40, 80) lies within the bounds but touches neither segment, so it
// does not select. With fewer than two points there is no segment and the answer is false.
bool TPNDBasePolyLine::InRect(const TQZLRect& aRect, bool aCross) const {
  if (!aCross) return TPNDBaseItem::InRect(aRect, aCross);
  for (size_t i = 1; i < fPoints.size(); ++i) {
    const TQZLPto& a = fPoints[i - 1];
    const TQZLPto& b = fPoints[i];
    if (TDraw2D::RectangleIntersectLine(a.bX, a.bY, b.bX, b.bY, aRect)) return true;
  }
  return false;
}

void TPNDBasePolyLine::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  TPNDBaseItem::CheckFit(aMinX, aMaxX, aMinY, aMaxY);
  // Reading the front or back of an empty vector is undefined, so this return must stay ahead of
  // the two lines below.
  if (fPoints.empty()) return;
  const TQZLPto& first = fPoints.front();
  const TQZLPto& last = fPoints.back();
  if (fFromType != TQZLTermType::ttNone) WidenFit(first.bX, first.bY, fSizeFrom, aMinX, aMaxX, aMinY, aMaxY);
  if (fToType != TQZLTermType::ttNone) WidenFit(last.bX, last.bY, fSizeTo, aMinX, aMaxX, aMinY, aMaxY);
}

nlohmann::ordered_json TPNDBasePolyLine::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  WriteStyleAndEndsJson(j);
  return j;
}

void TPNDBasePolyLine::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  ReadStyleAndEndsJson(aJson);
  CalcBounds();
}

void TPNDBasePolyLine::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                                float Factor, bool attrID) const {
  // The fill is switched off explicitly, since SVG otherwise fills a polyline in black as if it
  // were closed.
  svg.push_back("<polyline" + GetAttrID(attrID) + " points=\"" + lines::SVGPointsText(*this, ExportType, Factor) +
                "\" " + SVGStroke(GetColor()) + " fill=\"none\" stroke-width=\"" +
                SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor) + "\"" +
                SVGDashArray(fLineType) + "/>");
  // A point index outside the points reads as (0, 0), also for a polyline of one point.
  const int n = static_cast<int>(fPoints.size());
  // Takes 1-based point numbers, so n - 1 for a single point is 0 and is caught by the range check
  // instead of indexing before the vector.
  auto mm = [&](int i, bool y) {
    if (i < 1 || i > n) return 0.0f;
    const TQZLPto& p = fPoints[static_cast<size_t>(i) - 1];
    return GetValMM(y ? p.bY : p.bX);
  };
  // Each end is passed with its neighbour after it: three points give the order 1, 2, 3, 2.
  AppendSVGMarkers(svg, ExportType, Factor, mm(1, false), mm(1, true), mm(2, false), mm(2, true), mm(n, false),
                   mm(n, true), mm(n - 1, false), mm(n - 1, true), false);
}

void TPNDBasePolyLine::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  WriteStyleAndEnds(bW);
}

void TPNDBasePolyLine::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  // Reads what WriteStyleAndEnds wrote straight after the base part; the two calls must keep the
  // same place in the stream.
  ReadStyleAndEnds(bR);
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  CalcBounds();
}

void TPNDBasePolyLine::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  // The 2D and background groups are absent because this item is built on the plain base item and
  // has no fill.
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iyPoint, B::iyBorder, B::iySize};
  aProps *= TQZLInpectorTypes{P::iyLine, P::iyLink};
}

}  // namespace pnd
