/*
 * Supplies the extent, fill, storage, hit test and SVG frame of items whose size is spanned by
 * points 1 and 2. Width and height are not stored: each getter derives them from the two points,
 * and each setter keeps point 1 and moves point 2. Setters that write a field or base coordinate
 * here first return on an unchanged value, then add an undo command, then write. The read and
 * write methods let TPNDBaseItem handle its part first and add the fill flag and colour after it.
 */
#include "document/item_2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/units.h"

namespace pnd {

TPND2DItem::TPND2DItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType)
    : TPNDBaseItem(aOwner, aPreview, aType) {
  fResize = true;
}

TPND2DItem::TPND2DItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, aType, aLayer) {
  fResize = true;
}

// ---- Extent ----

// Corners at opposite ends of the Int64 range give the largest extent instead of overflowing.
int64_t TPND2DItem::BaseWidth() const { return SatDistance(GetPoint(2).bX, GetPoint(1).bX); }
int64_t TPND2DItem::BaseHeight() const { return SatDistance(GetPoint(2).bY, GetPoint(1).bY); }

float TPND2DItem::GetWidth() const { return BaseToUnit(QZLab().Units(), BaseWidth()); }
float TPND2DItem::GetHeight() const { return BaseToUnit(QZLab().Units(), BaseHeight()); }

// At scale 1 aBase comes back untouched. Otherwise the distance is taken again from the two
// coordinates and divided by the draw scale, so 0 and 10000 at scale 4 give 2500; the sign is
// dropped, so the order of the points does not matter.
int64_t TPND2DItem::ScaleExtent(int64_t aFrom, int64_t aTo, int64_t aBase) const {
  const int64_t scale = QZLab().Measure().DrawScale();
  if (scale == 1) return aBase;
  // In extended precision: corners far apart must not overflow the difference.
  return Round(std::fabs((static_cast<long double>(aTo) - static_cast<long double>(aFrom)) /
                         static_cast<long double>(scale)));
}

int64_t TPND2DItem::BaseScaleWidth() const { return ScaleExtent(GetPoint(1).bX, GetPoint(2).bX, BaseWidth()); }
int64_t TPND2DItem::BaseScaleHeight() const { return ScaleExtent(GetPoint(1).bY, GetPoint(2).bY, BaseHeight()); }

float TPND2DItem::ExtentMM(int64_t aBase) const { return GetValMM(aBase); }
float TPND2DItem::WidthMM() const { return ExtentMM(BaseWidth()); }
float TPND2DItem::HeightMM() const { return ExtentMM(BaseHeight()); }

// Base units are micrometres, 25400 to the inch: 50800 at 96 dpi gives 192 pixels at scale 1 and
// 96 at scale 2.
int32_t TPND2DItem::ExtentPx(int64_t aBase, int32_t aDpi) const {
  const long double scale = static_cast<long double>(QZLab().Measure().DrawScale());
  return static_cast<int32_t>(Round(static_cast<long double>(aBase) * aDpi / (25400.0L * scale)));
}
int32_t TPND2DItem::WidthPx(int32_t aDpi) const { return ExtentPx(BaseWidth(), aDpi); }
int32_t TPND2DItem::HeightPx(int32_t aDpi) const { return ExtentPx(BaseHeight(), aDpi); }

void TPND2DItem::SetExtent(bool aWidth, float aValue) {
  if (ItemType() == TQZLItemType::itBarcode) return;
  const float from = aWidth ? GetPointX(1) : GetPointY(1);
  const float to = aWidth ? GetPointX(2) : GetPointY(2);
  const float target = from + aValue;
  // Compares positions, not sizes: with point 1 at 10 and point 2 at 5, a value of 5 still moves
  // point 2 to 15.
  if (to == target) return;
  if (aWidth)
    SetPointX(2, target);
  else
    SetPointY(2, target);
}

void TPND2DItem::SetWidth(float aValue) { SetExtent(true, aValue); }
void TPND2DItem::SetHeight(float aValue) { SetExtent(false, aValue); }

void TPND2DItem::SetBaseExtent(bool aWidth, int64_t aValue) {
  if (aValue == (aWidth ? BaseWidth() : BaseHeight())) return;
  // Has to come before the coordinate changes, while the item still holds the value an undo must
  // bring back.
  TPNDPosCmd::AddCommand(*this, 2, aWidth ? TQZLPosType::ptX : TQZLPosType::ptY);
  if (aWidth)
    SetBaseX(2, SatAdd(GetPoint(1).bX, aValue));
  else
    SetBaseY(2, SatAdd(GetPoint(1).bY, aValue));
  // FrameHit tests against fBoundsRect, so the bounds must follow the moved point.
  CalcBounds();
}

void TPND2DItem::SetBaseWidth(int64_t aValue) { SetBaseExtent(true, aValue); }
void TPND2DItem::SetBaseHeight(int64_t aValue) { SetBaseExtent(false, aValue); }

// ---- Fill ----

void TPND2DItem::SetBackColor(TAlphaColor aValue) {
  // Setting the same colour again leaves no undo step behind.
  if (aValue == fBackColor) return;
  TPNDColorCmd::AddCommand(*this, 1);
  fBackColor = aValue;
}

void TPND2DItem::SetFilled(bool aValue) {
  if (aValue == fFill) return;
  TPNDBoolCmd::AddCommand(*this, 1);
  fFill = aValue;
}

// ---- Persistence: fields 11 and 12 ----

nlohmann::ordered_json TPND2DItem::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  JsonPut(j, "Filled", fFill);
  JsonPut(j, "FillColor", AlphaColorToJson(fBackColor));
  return j;
}

void TPND2DItem::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  fFill = JsonBool(aJson, "Filled");
  fBackColor = ItemJsonColor(aJson, "FillColor");
}

// The binary record has no keys, so position alone identifies a field: flag, then colour, exactly
// as ReadData takes them.
void TPND2DItem::WriteData(TBinaryWriter& bW) const {
  TPNDBaseItem::WriteData(bW);
  bW.WriteBoolean(fFill);
  bW.WriteUInt32(fBackColor);
}

void TPND2DItem::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fFill = bR.ReadBoolean();
  fBackColor = bR.ReadUInt32();
}

void TPND2DItem::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const {
  if (ItemType() == TQZLItemType::itPolygon)
    TPNDBaseItem::CheckMoveBase(dx, dy, aOpt);
  else
    CheckMoveOpt(dx, dy, aOpt);
}

// For a filled item any point counts, even one outside the bounds, so true alone does not place
// the point within the item. Unfilled, only the border band hits: bounds 0 to 10000 with gap 500
// and pen 100 leave an inner area from 600 to 9400, where 300 hits and 5000 in both directions
// misses.
bool TPND2DItem::FrameHit(int64_t bx, int64_t by, int32_t gap) const {
  if (fFill) return true;
  // Added as unsigned because a signed overflow would be undefined behaviour.
  const int32_t inset = static_cast<int32_t>(static_cast<uint32_t>(gap) + static_cast<uint32_t>(BasePenWidth()));
  const TQZLRect& b = fBoundsRect;
  const TQZLRect inner = TQZLRect::Create(SatAdd(b.Left, inset), SatAdd(b.Top, inset), SatSub(b.Right, inset),
                                          SatSub(b.Bottom, inset));
  return !inner.Contains(TQZLPto64{bx, by});
}

std::string TPND2DItem::SVGFrame(int32_t aRadio, TQZLineType aLineType, TQZLExportSVG ExportType, float Factor,
                                 bool attrID) const {
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  std::string s = "<rect" + GetAttrID(attrID) + " x=\"" + n(GetPointMMX(1)) + "\" y=\"" + n(GetPointMMY(1)) +
                  "\" width=\"" + n(WidthMM()) + "\" height=\"" + n(HeightMM()) + "\" ";
  // With only rx given, SVG uses the same radius for ry.
  if (aRadio != 0) s += " rx=\"" + n(FrameRadioMM(aRadio)) + "\" ";
  s += fFill ? SVGFill(fBackColor, true) + " " : std::string(" fill=\"none\" ");
  // The pen width is always formatted with svCurUnitNoMed, whereas position, size and radius
  // follow ExportType.
  s += SVGStroke(GetColor()) + " stroke-width=\"" +
       SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor) + "\"" +
       SVGDashArray(aLineType) + "/>";
  return s;
}

}  // namespace pnd
