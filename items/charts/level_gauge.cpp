/*
 * Keeps a round gauge that shows a value against a maximum, either as liquid filling a disc or as
 * an arc along its rim, with a text in the middle. Setters and readers change the raw fields and
 * then rebuild the display text, while data binding writes a separate value and text and leaves
 * the design ones alone. The two corner points are the source of the geometry: CalcBounds derives
 * a cached centre and radius from them, which hit testing and the centre setters use. WriteSVG
 * works from the corners again and from the design value.
 */
#include "items/charts/level_gauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/number_format.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "items/charts/chart_math.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using LT = TQZLLevelType;
using charts::Sat;
using charts::Wide;

// Splits the four kinds in two families: these two fill the disc with liquid, the others draw an
// arc.
bool IsFluid(LT t) { return t == LT::ltFluidHorz || t == LT::ltFluidVert; }

}  // namespace

TPNDBaseLevel::TPNDBaseLevel(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itLevel) {
  // Builds the text from the initial field values, so a new gauge has one before any setter runs.
  UpdateDText();
}

TPNDBaseLevel::TPNDBaseLevel(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itLevel, aLayer) {
  UpdateDText();
}

// ---- Display text ----

std::string TPNDBaseLevel::FormatNumber(long double aNumber) const {
  const TFormatSettings settings = UserFormatSettings();
  return fFormat.empty() ? FloatToStr(aNumber, settings) : FormatFloat(fFormat, aNumber, settings);
}

// A fixed text wins over the number. Otherwise the value is shown as a percentage of the maximum:
// 30 of 40 gives 75. A maximum of 0 or less cannot be divided by, so the value itself is
// formatted. fPText is reset as well, which discards a bound text until FillData runs again.
void TPNDBaseLevel::UpdateDText() {
  if (!fText.empty()) {
    fDText = fText;
  } else {
    const long double v = fValue;
    fDText = FormatNumber(fMaximum <= 0 ? v : v * 100.0L / static_cast<long double>(fMaximum));
  }
  fPText = fDText;
}

// ---- Setters ----

void TPNDBaseLevel::SetValue(float aValue) {
  // NaN has to be turned away here, because it compares false with both limits below and would be
  // stored.
  if (aValue == fValue || std::isnan(aValue)) return;
  fValue = aValue;
  // The maximum is the upper limit and -1000 the lower: with a maximum of 50, 80 is stored as 50.
  // Negative values are allowed and give an empty gauge.
  if (fValue > fMaximum) fValue = fMaximum;
  if (fValue < -1000.0f) fValue = -1000.0f;
  UpdateDText();
}

void TPNDBaseLevel::SetMaximum(float aValue) {
  if (aValue == fMaximum || std::isnan(aValue)) return;
  // The value follows a lowered maximum: going from 100 to 50 with a value of 80 leaves 50, shown
  // as 100 percent. Raising the maximum again does not bring the 80 back.
  fMaximum = std::clamp(aValue, 0.0f, 1000.0f);
  if (fValue > fMaximum) fValue = fMaximum;
  UpdateDText();
}

void TPNDBaseLevel::SetValueColor(TAlphaColor aValue) {
  if (aValue == fValueColor) return;
  // The command is added while the field still holds the old colour; the other setters with a
  // command keep the same order.
  TPNDColorCmd::AddCommand(*this, 5);
  fValueColor = aValue;
}

void TPNDBaseLevel::SetAngleGap(float aValue) {
  if (aValue == fAngleGap || std::isnan(aValue)) return;
  // At most 270 degrees may stay open, so a radial gauge keeps at least 90 degrees for its sweep.
  fAngleGap = std::clamp(aValue, 0.0f, 270.0f);
}

void TPNDBaseLevel::SetText(const std::string& aValue) {
  // Converted before the comparison, so that the stored form is compared with the stored form and
  // an equal text adds no command.
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  TPNDTxtCmd::AddCommand(*this, 3);
  fText = std::move(value);
  // Clearing the text brings the formatted number back.
  UpdateDText();
}

void TPNDBaseLevel::SetAngle(TQZLAngle aValue) { fAngle = aValue; }

void TPNDBaseLevel::SetFontName(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (value == fFontName) return;
  TPNDTxtCmd::AddCommand(*this, 1);
  fFontName = std::move(value);
  // Name, height, bold and italic ask for a recalculation; colour and underline do not.
  NotifyRecalc();
}

void TPNDBaseLevel::SetFontColor(TAlphaColor aValue) {
  if (aValue == fFontColor) return;
  TPNDColorCmd::AddCommand(*this, 3);
  fFontColor = aValue;
}

void TPNDBaseLevel::SetFontHeight(float aValue) {
  const int32_t v = MMToBase32(aValue);
  if (v == fFontHeight) return;
  // The floor of 1000 base units is the one both readers apply, so a height of zero or below
  // cannot be stored.
  fFontHeight = std::max(v, 1000);
  NotifyRecalc();
}

void TPNDBaseLevel::SetBold(bool aValue) {
  if (aValue == fBold) return;
  TPNDBoolCmd::AddCommand(*this, 2);
  fBold = aValue;
  NotifyRecalc();
}

void TPNDBaseLevel::SetItalic(bool aValue) {
  if (aValue == fItalic) return;
  TPNDBoolCmd::AddCommand(*this, 3);
  fItalic = aValue;
  NotifyRecalc();
}

void TPNDBaseLevel::SetUnderline(bool aValue) {
  if (aValue == fUnderline) return;
  TPNDBoolCmd::AddCommand(*this, 4);
  fUnderline = aValue;
}

// ---- Radius and centre ----

float TPNDBaseLevel::GetRadio() const { return (GetPointX(2) - GetPointX(1)) / 2; }

// Half the horizontal distance between the corners; the height plays no part. The result is
// negative when the second corner lies left of the first. The subtraction is made in Wide and
// clamped before it is narrowed to 32 bits.
int32_t TPNDBaseLevel::GetBaseRadio() const {
  return static_cast<int32_t>(std::clamp<Wide>((Wide{GetPoint(2).bX} - GetPoint(1).bX) / 2,
                                               std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

int64_t TPNDBaseLevel::GetBaseCenterX() const {
  // Adds half the distance to the first corner, rounding toward that corner: 10 and 31 give 10 +
  // 21 / 2 = 20.
  const int64_t x1 = GetPoint(1).bX;
  return Sat(Wide{x1} + (Wide{GetPoint(2).bX} - x1) / 2);
}

int64_t TPNDBaseLevel::GetBaseCenterY() const {
  const int64_t y1 = GetPoint(1).bY;
  return Sat(Wide{y1} + (Wide{GetPoint(2).bY} - y1) / 2);
}

float TPNDBaseLevel::GetCenterX() const { return GetPointX(1) + GetRadio(); }
// Adds the horizontal radius to the top edge, so it relies on the box being square.
float TPNDBaseLevel::GetCenterY() const { return GetPointY(1) + GetRadio(); }

void TPNDBaseLevel::SetBaseRadio(int32_t aValue) {
  if (aValue == fBaseRadio) return;
  fBaseRadio = aValue;
  // Keeps the cached centre and places both corners around it: centre (100, 100) with radius 30
  // gives (70, 70) and (130, 130).
  AssignPoints({TQZLPto{Sat(Wide{fBaseX} - aValue), Sat(Wide{fBaseY} - aValue)},
                TQZLPto{Sat(Wide{fBaseX} + aValue), Sat(Wide{fBaseY} + aValue)}});
}

void TPNDBaseLevel::SetRadio(float aValue) {
  const int32_t r = QZLab().SetVal(aValue, false);
  // Both centre coordinates are taken before the corners are replaced.
  const int64_t cx = BaseCenterX(), cy = BaseCenterY();
  AssignPoints({TQZLPto{Sat(Wide{cx} - r), Sat(Wide{cy} - r)}, TQZLPto{Sat(Wide{cx} + r), Sat(Wide{cy} + r)}});
}

void TPNDBaseLevel::SetCenterX(float aValue) {
  const int64_t x = QZLab().SetVal(aValue, false);
  if (x == fBaseX) return;
  TPNDFloatCmd::AddCommand(*this, 3);
  fBaseX = x;
  // The gauge is held inside the label, first at the left edge, then at the right. When it is
  // wider than the label the right edge wins: width 100, radius 60 and a requested centre of 50
  // give 60, then 40, so the left side hangs out by 20.
  if (Wide{x} - fBaseRadio < 0) fBaseX = fBaseRadio;
  const int64_t w = QZLab().Measure().GetSize(TQZLMeasureType::mtLabelWidth, false);
  if (Wide{fBaseX} + fBaseRadio > w) fBaseX = Sat(Wide{w} - fBaseRadio);
  SetBaseX(1, Sat(Wide{fBaseX} - fBaseRadio));
  SetBaseX(2, Sat(Wide{fBaseX} + fBaseRadio));
  // Calls the base version on purpose: the centre and radius fields already hold the values the
  // corners were just set from, so they need not be derived again.
  TPNDBaseItem::CalcBounds();
}

void TPNDBaseLevel::SetCenterY(float aValue) {
  const int64_t y = QZLab().SetVal(aValue, false);
  if (y == fBaseY) return;
  TPNDFloatCmd::AddCommand(*this, 4);
  fBaseY = y;
  // Same order as in SetCenterX: top edge first, then the bottom, which wins for a gauge taller
  // than the label.
  if (Wide{y} - fBaseRadio < 0) fBaseY = fBaseRadio;
  const int64_t h = QZLab().Measure().GetSize(TQZLMeasureType::mtLabelHeight, false);
  if (Wide{fBaseY} + fBaseRadio > h) fBaseY = Sat(Wide{h} - fBaseRadio);
  SetBaseY(1, Sat(Wide{fBaseY} - fBaseRadio));
  SetBaseY(2, Sat(Wide{fBaseY} + fBaseRadio));
  TPNDBaseItem::CalcBounds();
}

// ---- Data ----

void TPNDBaseLevel::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  BindData(aType, aName);
  // The format shapes the design text too, so only a changed format rebuilds it here.
  if (aFormat != fFormat) {
    fFormat = ValidUtf8(aFormat);
    UpdateDText();
  }
}

bool TPNDBaseLevel::BoundValue(float& aValue, std::string& aText) const {
  // Without ready data both outputs stay untouched, which FillData relies on. The number is not
  // clamped to the maximum: 150 with a maximum of 100 becomes 150 percent. A fixed text is not
  // consulted.
  if (!DataReady()) return false;
  const float v = QZLab().DataNumValue(fField, FillType());
  const long double lv = v;
  aValue = v;
  aText = FormatNumber(fMaximum > 0 ? lv * 100.0L / static_cast<long double>(fMaximum) : lv);
  return true;
}

void TPNDBaseLevel::FillData(bool) {
  // On success the bound value and text land in aValData and fPText. Otherwise the design value is
  // used and fPText stays as UpdateDText left it.
  if (!BoundValue(aValData, fPText)) aValData = fValue;
}

// ---- Geometry ----

void TPNDBaseLevel::CalcBounds() {
  TPNDBaseItem::CalcBounds();
  // PickTest, InRect, SearchPoint and the centre setters read these three fields, so a change to
  // the corners must be followed by this step.
  fBaseX = GetBaseCenterX();
  fBaseY = GetBaseCenterY();
  fBaseRadio = GetBaseRadio();
}

// A quarter turn exchanges the horizontal and vertical kind within the family. Left and right
// turns share it, as there are only two orientations, and two turns restore the kind.
void TPNDBaseLevel::SwapKind() {
  switch (fLevelType) {
    case LT::ltFluidHorz: fLevelType = LT::ltFluidVert; break;
    case LT::ltFluidVert: fLevelType = LT::ltFluidHorz; break;
    case LT::ltRadialHorz: fLevelType = LT::ltRadialVert; break;
    case LT::ltRadialVert: fLevelType = LT::ltRadialHorz; break;
  }
}

void TPNDBaseLevel::RotateLeft() {
  TPND2DItem::RotateLeft();
  SwapKind();
}

void TPNDBaseLevel::RotateRight() {
  TPND2DItem::RotateRight();
  SwapKind();
}

bool TPNDBaseLevel::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  // Without a visible fill only the rim can be hit, within gap on it.
  if (!fFill || BackAlpha() == 0) return TDraw2D::PointOnCircle(fBaseX, fBaseY, fBaseRadio, bx, by, gap);
  const Wide dx = bx > fBaseX ? Wide{bx} - fBaseX : Wide{fBaseX} - bx;
  const Wide dy = by > fBaseY ? Wide{by} - fBaseY : Wide{fBaseY} - by;
  const Wide r = fBaseRadio;
  // Accepts the inner diamond without multiplying and applies gap there only. With radius 100 and
  // gap 5, an offset of (104, 0) hits by its sum; (70, 70) fails the sum but passes the circle
  // test with 9800 against 10000; (80, 80) misses with 12800.
  if (dx + dy <= r + gap) return true;
  if (dx > r) return false;
  return dx * dx + dy * dy <= r * r;
}

bool TPNDBaseLevel::InRect(const TQZLRect& aRect, bool aCross) const {
  if (!TPNDBaseItem::InRect(aRect, aCross)) return false;
  // The bounding box decides when the item must be enclosed. For a crossing selection the circle
  // itself is tested, since a rectangle may touch a corner of the box and miss the circle.
  return !aCross || TDraw2D::EllipseIntersectsRect(fBaseX, fBaseY, fBaseRadio, fBaseRadio, aRect);
}

bool TPNDBaseLevel::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  // The centre is the only snap point offered, and it is found within a square of gap on each
  // side, edges included.
  if (aSnap != TQZLSnap::snCenter) return false;
  const Wide dx = Wide{bx} - fBaseX, dy = Wide{by} - fBaseY;
  if (dx < -gap || dx > gap || dy < -gap || dy > gap) return false;
  aRef.bX = fBaseX;
  aRef.bY = fBaseY;
  aRef.FindRef(TQZRefType::rtyCircle);
  return true;
}

void TPNDBaseLevel::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer, B::iyFont, B::iy2D,    B::iyBack,
                                      B::iyBorder, B::iyAngle, B::iyData, B::iyCenter};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLevel};
}

// ---- JSON ----

json TPNDBaseLevel::WriteJson() const {
  // The display texts are not stored; ReadJson rebuilds them from the text, value, maximum and
  // format.
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "LevelType", Ord(fLevelType));
  JsonPut(j, "ValueColor", AlphaColorToJson(fValueColor));
  JsonPut(j, "Font",
          WriteFontJson(TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, GetFontHeight(), fFontColor}));
  JsonPut(j, "Value", fValue);
  JsonPut(j, "Maximum", fMaximum);
  JsonPut(j, "Text", fText);
  JsonPut(j, "Data", fField);
  JsonPut(j, "Format", fFormat);
  JsonPut(j, "FillType", Ord(fFillType));
  JsonPut(j, "AngleGap", JsonThreeDecimals(fAngleGap));
  return j;
}

void TPNDBaseLevel::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fLevelType = EnumFromOrdinal<LT>(JsonInt64(aJson, "LevelType"));
  fValueColor = ItemJsonColor(aJson, "ValueColor");
  const TTextFontJson font = ReadFontJson(aJson);
  fFontName = font.name;
  fBold = font.bold;
  fItalic = font.italic;
  fUnderline = font.underline;
  fStrikeout = font.strikeout;
  fFontColor = font.color;
  fFontHeight = std::max(MMToBase32(FiniteSingle(font.heightMM, "the gauge's font height")), 1000);
  // Value and maximum are assigned directly, without the setters, so reading them adds no commands
  // and their order in the code does not matter.
  fValue = FiniteSingle(JsonDouble(aJson, "Value"), "the gauge's value");
  fMaximum = FiniteSingle(JsonDouble(aJson, "Maximum"), "the gauge's maximum");
  fText = JsonString(aJson, "Text");
  fField = JsonString(aJson, "Data");
  fFormat = JsonString(aJson, "Format");
  fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(aJson, "FillType"));
  fAngleGap = FiniteSingle(JsonDouble(aJson, "AngleGap"), "the gauge's angle gap");
  // These calls come after all fields are set: the text needs the value, maximum and format
  // together, and the cached centre needs the corners read by the base class.
  UpdateDataFlag();
  UpdateDText();
  NotifyRecalc();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBaseLevel::WriteData(TBinaryWriter& bW) const {
  // The item type goes first, but ReadData starts with the base record, so its caller must already
  // have consumed this number.
  bW.WriteInt32(Ord(TQZLItemType::itLevel));
  TPND2DItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fLevelType)));
  bW.WriteUInt32(fValueColor);
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteInt32(fFontHeight);
  bW.WriteUInt32(fFontColor);
  bW.WriteSingle(fValue);
  bW.WriteSingle(fMaximum);
  bW.WriteString(fText);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFillType)));
  bW.WriteSingle(fAngleGap);
}

void TPNDBaseLevel::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  // The fields have no names in the record: order and width must match WriteData exactly, or
  // everything after the mismatch is misread.
  fLevelType = EnumFromOrdinal<LT>(bR.ReadInt16());
  fValueColor = bR.ReadUInt32();
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  // The setter's range, as the JSON reader applies it through the setter: no text of no size.
  fFontHeight = std::max(bR.ReadInt32(), 1000);
  fFontColor = bR.ReadUInt32();
  fValue = FiniteSingle(bR.ReadSingle(), "the gauge's value");
  fMaximum = FiniteSingle(bR.ReadSingle(), "the gauge's maximum");
  fText = bR.ReadString();
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fFillType = ReadFillType(bR);
  fAngleGap = FiniteSingle(bR.ReadSingle(), "the gauge's angle gap");
  UpdateDataFlag();
  UpdateDText();
  if (aReadType == TQZLReadType::rdPaste) {
    // A pasted gauge is shifted by one step in both directions and added to the selection. The
    // move precedes CalcBounds below, so the cached centre belongs to the new place.
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  NotifyRecalc();
  CalcBounds();
}

// ---- SVG ----
//
// Centre, radius and font size are millimetres on paper, so that the gauge looks the same in every
// unit and at every drawing scale.

void TPNDBaseLevel::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                             float Factor, bool attrID) const {
  const auto N = [&](long double v) { return SVGNumber(ExportType, static_cast<float>(v), Factor); };
  // The radius is made positive because swapped corners give a negative one.
  const long double X = GetSizeMM(GetBaseCenterX()), Y = GetSizeMM(GetBaseCenterY()),
                    R = std::fabs(static_cast<long double>(GetSizeMM(GetBaseRadio())));
  const std::string W = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor);
  const std::string id = GetAttrID(attrID);
  // A full gauge is simply a disc in the value colour. An SVG arc whose two ends coincide draws
  // nothing, so a full circle could not come from the paths below.
  const std::string face = fValue != fMaximum ? SVGFill(fBackColor, true) : SVGFill(fValueColor, true);
  const std::string sx = N(X), sy = N(Y), sr = N(R);
  if (IsFluid(fLevelType)) {
    if (fFill) {
      svg.push_back("<circle" + id + " cx=\"" + sx + "\" cy=\"" + sy + "\" r=\"" + sr + "\" " + face +
                    " stroke-width=\"0\"/>");
      // A negative value (and a value over a maximum of 0) has no liquid.
      if (fValue >= 0 && fValue < fMaximum) {
        // The share lies between 0 and just under 1 here, and ArcSegment turns it into the two
        // angles where the liquid's surface meets the rim.
        const float p = fValue / fMaximum;
        float a1 = 0, a2 = 0;
        TDraw2D::ArcSegment(p, fLevelType == LT::ltFluidVert, a1, a2);
        // Over half full the liquid is bounded by the longer arc, so 0.75 sets the large-arc flag
        // and 0.25 does not. The leading number is the axis rotation, which has no effect on a
        // circle. Filling closes the path with a straight line, the surface.
        const std::string flags = p > 0.5f ? " 1 1,0 " : " 0 0,0 ";
        svg.push_back("<path d=\"M " + N(X + R * std::cos(a1)) + "," + N(Y + R * std::sin(a1)) + " A " + sr + " " +
                      sr + flags + " " + N(X + R * std::cos(a2)) + "," + N(Y + R * std::sin(a2)) + "\" " +
                      SVGFill(fValueColor, true) + "/>");
      }
    }
  } else {
    if (fFill)
      svg.push_back("<circle cx=\"" + sx + "\" cy=\"" + sy + "\" r=\"" + sr + "\" " + face + " stroke-width=\"0\"/>");
    // A maximum of 0 shows the whole sweep for a value above 0 and no arc otherwise.
    const bool arc = fMaximum > 0 ? fValue != fMaximum && fValue >= 0 : fValue > 0;
    if (arc) {
      constexpr long double kRad = 0.017453292519943295L;
      const long double open = 360.0L - fAngleGap;
      // Angles grow clockwise as y points down, so the gap is centred at the bottom for the
      // horizontal kind and at the right for the vertical one. With a gap of 90 the horizontal arc
      // starts at 135 degrees; half the maximum sweeps 135 of the 270 open degrees and ends at
      // 270, the top.
      const long double start = (fLevelType == LT::ltRadialHorz ? fAngleGap / 2.0L + 90.0L : fAngleGap / 2.0L) * kRad;
      const long double sweep = (fMaximum > 0 ? open * fValue / fMaximum : open) * kRad;
      const long double end = start + sweep;
      // Beyond half a turn the large-arc flag is needed, or the shorter way round would be drawn:
      // 80 of 100 with a gap of 90 sweeps 216 degrees. The last flag keeps the direction clockwise
      // in both cases.
      const std::string flags = sweep <= 3.14159265358979323846L ? " 0 0 1 " : " 0 1 1 ";
      svg.push_back("<path" + id + " d=\"M " + N(X + R * std::cos(start)) + "," + N(Y + R * std::sin(start)) +
                    " A " + sr + "," + sr + flags + N(X + R * std::cos(end)) + "," + N(Y + R * std::sin(end)) +
                    "\" fill=\"none\" " + SVGStroke(GetColor()) + " stroke-width=\"" + W + "\"/>");
    }
  }
  // Writes the design text, not the bound one in fPText, to match the design value used for the
  // shapes above.
  if (!fDText.empty()) {
    const float size = static_cast<float>(GetFontHeight() * fRatio);
    const float ty = SVGBaselineY(static_cast<float>(Y), TSVGBaseline::sbCentral, size, fFace);
    // The family and style fragments are both inserted before the quote that follows them, so
    // their order and the quotes around them belong together.
    svg.push_back("<text x=\"" + sx + "\" y=\"" + N(ty) + "\" font-family=\"" + SVGFontFamily(fFontName, fFace, fDText) +
                  SVGFontStyle(fBold, fItalic, fUnderline) + "\" font-size=\"" + N(size) + "\" " +
                  SVGFill(fFontColor, true) + " xml:space=\"preserve\" " + " text-anchor=\"middle\" " +
                  SVGQuarterTurn(fAngle, sx, sy) + SVGNoKerning() + ">" +
                  SVGTextRun(fDText, X, TSVGAnchor::saMiddle, size, fFace, N) + "</text>");
  }
  // A radial gauge shows its value as an arc in the rim's colour: a full rim over it would hide
  // the value, so only the fluid kinds have one, as painted.
  if (GetPenWidth() > 0 && IsFluid(fLevelType))
    svg.push_back("<circle cx=\"" + sx + "\" cy=\"" + sy + "\" r=\"" + sr + "\" fill=\"none\" " +
                  SVGStroke(GetColor()) + " stroke-width=\"" + W + "\"/>");
}

}  // namespace pnd
