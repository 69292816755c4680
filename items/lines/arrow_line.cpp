/*
 * Models a straight line between item points 1 and 2 that can carry a marker at each end and a
 * text at its middle. The text has two forms: fText is the stored one, while fDText is the one
 * shown and may instead hold the formatted length or a value from bound data. The setters ignore
 * an unchanged value and notify after storing a new one, and some add an undo command first. The
 * binary and JSON readers fill the fields, restart fDText from fText and end in CalcBounds, which
 * also asks for a recalculation. Recalc settles which source the shown text comes from, and
 * WriteSVG and IsSplit work from that result.
 */
#include "items/lines/arrow_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/conversions.h"
#include "foundation/draw2d.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

constexpr int32_t kMinFontHeight = 1000;  // 1 mm

}  // namespace

// The marker part receives a reference to the item part of the same object. The order of the bases
// in the class declaration, not the order of this list, decides which part is constructed first.
TPNDBaseArrowLine::TPNDBaseArrowLine(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itArrowLine), TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  InitLineEnds();
}

TPNDBaseArrowLine::TPNDBaseArrowLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itArrowLine, aLayer),
      TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  InitLineEnds();
}

// ---- Font ----

float TPNDBaseArrowLine::GetFontHeight() const { return BaseToMM(fFontHeight); }

void TPNDBaseArrowLine::SetFontName(const std::string& aValue) {
  // Cleaning comes before the comparison, so a name that equals the current one once cleaned adds
  // no command and sends no notification.
  std::string value = ValidUtf8(aValue);
  if (value == fFontName) return;
  // The command is added while fFontName still holds the old name; after the move below, the item
  // no longer has it. The other setters that add a command keep the same order.
  TPNDTxtCmd::AddCommand(*this, 1);
  fFontName = std::move(value);
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetFontColor(TAlphaColor aValue) {
  if (aValue == fFontColor) return;
  TPNDColorCmd::AddCommand(*this, 3);
  fFontColor = aValue;
  // A colour changes neither the wording nor the size of the text, so a change notice is enough
  // here. Name, height, bold and italic ask for a recalculation instead.
  NotifyChanged();
}

void TPNDBaseArrowLine::SetFontHeight(float aValue) {
  // The value is limited to 32 bits first and raised to the minimum second, so zero and negative
  // heights also end at 1000. Because the comparison uses the limited value, asking for 0.4 mm
  // (400) on a text already 1 mm high counts as no change.
  const int32_t base = std::max(ClampToInt32(MMToBase(aValue)), kMinFontHeight);
  if (base == fFontHeight) return;
  fFontHeight = base;
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetBold(bool aValue) {
  if (aValue == fBold) return;
  TPNDBoolCmd::AddCommand(*this, 2);
  fBold = aValue;
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetItalic(bool aValue) {
  if (aValue == fItalic) return;
  TPNDBoolCmd::AddCommand(*this, 3);
  fItalic = aValue;
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetUnderline(bool aValue) {
  if (aValue == fUnderline) return;
  TPNDBoolCmd::AddCommand(*this, 4);
  fUnderline = aValue;
  NotifyChanged();
}

// ---- Text ----

void TPNDBaseArrowLine::SetText(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  TPNDTxtCmd::AddCommand(*this, 4);
  fText = std::move(value);
  // Typing a text over a bound line drops the binding, as the text would otherwise compete with
  // the data value. An empty text keeps the binding, and so does any text entered while data
  // linking is off, because FillType() then reports ftNone.
  if (FillType() != TQZLFillType::ftNone && !fText.empty()) {
    fField.clear();
    fFillType = TQZLFillType::ftNone;
  }
  fDText = fText;
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetTextPos(TQZLTextPos aValue) {
  if (aValue == fTextPos) return;
  fTextPos = aValue;
  // These two placements fix the angle: 0 for horizontal and -pi/2, a quarter turn anticlockwise
  // with Y downwards, for vertical. Other placements leave fAngleText as it was.
  if (aValue == TQZLTextPos::tpHorz) fAngleText = 0;
  if (aValue == TQZLTextPos::tpVert) fAngleText = static_cast<float>(-std::numbers::pi / 2);
  NotifyRecalc();
}

void TPNDBaseArrowLine::SetTextMeasure(bool aValue) {
  if (aValue == fTextMeasure) return;
  fTextMeasure = aValue;
  NotifyRecalc();
}

bool TPNDBaseArrowLine::IsSplit() const {
  // The test is on the shown text, so a bound or measured text opens the gap even when fText is
  // empty, and a line with nothing to show stays whole.
  return !fDText.empty() && (fTextPos == TQZLTextPos::tpMiddleRemove || fTextPos == TQZLTextPos::tpHorz ||
                             fTextPos == TQZLTextPos::tpVert);
}

// ---- Data binding ----

TQZLFillType TPNDBaseArrowLine::FillType() const {
  // With data linking off, the binding counts as none but stays stored in fFillType and fField, so
  // it applies again once linking is back on. Writers save the stored fields, not this result.
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

std::string TPNDBaseArrowLine::SymFillName() const { return MakeSymFillName(fField, fFillType); }

void TPNDBaseArrowLine::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  // Type and field are both taken from the parsed result, so the type kept may differ from aType.
  TDataBinding binding = ParseDataName(aType, aName);
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  fFormat = ValidUtf8(aFormat);
  // The name stands in the text until a value is filled in.
  if (fFillType != TQZLFillType::ftNone) fDText = fField;
  // A binding needs both a type and a field name. The two readers apply the same rule.
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  NotifyRecalc();
}

bool TPNDBaseArrowLine::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

void TPNDBaseArrowLine::FillData(bool aRecalc) {
  // Without a value the method leaves before any recalculation. With one, Recalc keeps it in
  // fDText, unless fTextMeasure is on, in which case the length replaces it.
  if (!QZLab().BoundDataValue(FillType(), fField, fFormat, fDText)) return;
  if (aRecalc) Recalc(1);
}

// ---- Geometry ----

bool TPNDBaseArrowLine::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  // The distance computed below is to the infinite line, so for a slanted line nothing further
  // down in this method stops a match beyond the ends.
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  // On an upright or level line only the position along it is checked here, without gap. This
  // return also catches a line whose two ends coincide, which would otherwise divide by zero
  // below.
  if (a.bX == b.bX) return IsBetween(by, a.bY, b.bY);
  if (a.bY == b.bY) return IsBetween(bx, a.bX, b.bX);
  // Distance from the infinite line; differences and products in extended precision cannot
  // overflow, however far apart the ends lie.
  using L = long double;
  const L dx = static_cast<L>(b.bX) - a.bX, dy = static_cast<L>(b.bY) - a.bY;
  // Twice the area of the triangle formed by the ends and the tested point; divided by the line's
  // length it gives the distance. For a = (0, 0), b = (3000, 4000) and the point (3000, 0), cross
  // is 12000000 and the length 5000, so d is 2400.
  const L cross = dy * bx - dx * by + static_cast<L>(b.bX) * a.bY - static_cast<L>(b.bY) * a.bX;
  const L d = std::fabs(cross) / std::sqrt(dy * dy + dx * dx);
  return gap >= Round(d);
}

bool TPNDBaseArrowLine::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  switch (aSnap) {
    case TQZLSnap::snMiddle: {
      const int64_t mx = Midway(a.bX, b.bX), my = Midway(a.bY, b.bY);
      return lines::WithinSquare(mx, my, bx, by, gap) && lines::FoundRef(mx, my, aRef);
    }
    case TQZLSnap::snEnd:
      // The start is tried first, so when both ends lie within gap the start wins, even if the
      // other end is nearer.
      if (lines::WithinSquare(a.bX, a.bY, bx, by, gap)) return lines::FoundRef(a.bX, a.bY, aRef);
      return lines::WithinSquare(b.bX, b.bY, bx, by, gap) && lines::FoundRef(b.bX, b.bY, aRef);
    default:
      return false;
  }
}

void TPNDBaseArrowLine::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  // Each marker's size is applied at both ends, not just its own, so with two markers the larger
  // size governs the whole box. The else branches make sure that an end without a marker still
  // counts, with no margin.
  if (fFromType != TQZLTermType::ttNone) {
    WidenFit(a.bX, a.bY, fSizeFrom, aMinX, aMaxX, aMinY, aMaxY);
    WidenFit(b.bX, b.bY, fSizeFrom, aMinX, aMaxX, aMinY, aMaxY);
  } else {
    WidenFit(a.bX, a.bY, 0, aMinX, aMaxX, aMinY, aMaxY);
  }
  if (fToType != TQZLTermType::ttNone) {
    WidenFit(a.bX, a.bY, fSizeTo, aMinX, aMaxX, aMinY, aMaxY);
    WidenFit(b.bX, b.bY, fSizeTo, aMinX, aMaxX, aMinY, aMaxY);
  } else {
    WidenFit(b.bX, b.bY, 0, aMinX, aMaxX, aMinY, aMaxY);
  }
}

void TPNDBaseArrowLine::CalcBounds() {
  TPNDBaseItem::CalcBounds();
  // The measured length depends on the end points, so whatever recomputes the bounds must also
  // have the text recalculated.
  NotifyRecalc();
}

TQZLBase TPNDBaseArrowLine::CenterPoint() const {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  return TQZLBase::Create(SatDistance(b.bX, a.bX) / 2, SatDistance(b.bY, a.bY) / 2);
}

void TPNDBaseArrowLine::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer, B::iyFont, B::iyTwoPoint,
                                      B::iyBorder, B::iyData,  B::iySize};
  aProps *= TQZLInpectorTypes{P::iyLine, P::iyLink, P::iyArrowLine};
}

// ---- Shown text ----

void TPNDBaseArrowLine::Recalc(uint16_t) {
  // The length takes precedence over bound data and over fText. Without it, an unbound line
  // returns to fText, while a bound line keeps the fDText that SetData or FillData left there.
  if (fTextMeasure) {
    const TQZLPto a = GetPoint(1), b = GetPoint(2);
    const TQZLUnits units = QZLab().Units();
    const float length = BaseToUnit(units, TDraw2D::Distance(a.bX, a.bY, b.bX, b.bY));
    // With no format set, a length of 12.5 reads "12.50", or "12,50" for a user with a decimal
    // comma, followed by a space and the unit if that is switched on.
    const std::string& format = QZLab().Measure().Format();
    // Read by people: the user's decimal separator, unlike the numbers of the files.
    fDText = FormatFloat(format.empty() ? std::string_view("0.00") : std::string_view(format), length,
                         UserFormatSettings());
    if (QZLab().Measure().IncludeUnit()) fDText += " " + UnitName(units, false);
  } else if (fDText != fText && FillType() == TQZLFillType::ftNone) {
    fDText = fText;
  }
}

// ---- SVG ----

void TPNDBaseArrowLine::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&,
                                 TQZLExportSVG ExportType, float Factor, bool attrID) const {
  // A split line is drawn as two strokes, from point 1 to 3 and from 4 to 2, which leaves the
  // stretch between 3 and 4 free for the text.
  if (IsSplit()) {
    svg.push_back(lines::SVGLineElement(*this, 1, 3, fLineType, ExportType, Factor, attrID));
    svg.push_back(lines::SVGLineElement(*this, 4, 2, fLineType, ExportType, Factor, attrID));
  } else {
    svg.push_back(lines::SVGLineElement(*this, 1, 2, fLineType, ExportType, Factor, attrID));
  }
  const float x1 = GetPointMMX(1), y1 = GetPointMMY(1), x2 = GetPointMMX(2), y2 = GetPointMMY(2);
  // Each end is passed together with the opposite one, since on a straight line that gives the
  // marker its direction. This has to come before the return for an empty text, or a line without
  // text would lose its markers.
  AppendSVGMarkers(svg, ExportType, Factor, x1, y1, x2, y2, x2, y2, x1, y1, false);
  if (fDText.empty()) return;

  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  // Kept as a number because the baseline is computed from it in millimetres; cy is already
  // formatted and scaled.
  const float my = (y1 + y2) / 2;
  const std::string cx = n((x1 + x2) / 2), cy = n(my);
  const float fontSize = static_cast<float>(GetFontHeight() * fRatio);
  // The rotation turns about the middle of the line; the baseline moves along the turned text.
  const std::string baseline = n(SVGBaselineY(my, lines::TextPosBaseline(fTextPos), fontSize, fFace));
  // Font name and text are escaped: a user's "&" or "<" must not break the file.
  svg.push_back("<text x=\"" + cx + "\" y=\"" + baseline + "\" font-family=\"" + SVGFontFamily(fFontName, fFace, fDText) +
                SVGFontStyle(fBold, fItalic, false) + "\" font-size=\"" + n(fontSize) + "\" " +
                SVGFill(fFontColor, true) + " xml:space=\"preserve\" " + " text-anchor=\"middle\" " +
                " transform=\"rotate(" + SVGDegrees(fAngleText) + " " + cx + " " + cy + ")\"" + SVGNoKerning() +
                ">" + SVGTextRun(fDText, (x1 + x2) / 2, TSVGAnchor::saMiddle, fontSize, fFace, n) + "</text>");
}

// ---- Binary record ----

void TPNDBaseArrowLine::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  // The record carries no field names, so order and widths must match ReadData exactly: the line
  // type takes 32 bits, for example, but the text position and fill type 16. A field inserted on
  // one side only shifts everything after it.
  WriteEndTypes(bW);
  bW.WriteInt32(Ord(fLineType));
  WriteEndLooks(bW);
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteInt32(fFontHeight);
  bW.WriteUInt32(fFontColor);
  bW.WriteString(fText);
  bW.WriteInt16(Ord(fTextPos));
  bW.WriteSingle(fAngleText);
  bW.WriteBoolean(fTextMeasure);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteInt16(Ord(fFillType));
}

void TPNDBaseArrowLine::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  // Stored values go straight into the fields (no setters, no clamps, no commands); only the
  // enumerations are checked, so that a damaged record cannot hold a value outside them.
  ReadEndTypes(bR);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  ReadEndLooks(bR);
  // The setters' ranges, as the JSON reader (through the setters) applies them, so that a record
  // and its JSON object give the same arrow line.
  fSizeFrom = ClampTermSize(fSizeFrom);
  fSizeTo = ClampTermSize(fSizeTo);
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  // What a Single-millimetre setter keeps of the height, as the JSON reader gives it back.
  fFontHeight = std::max(SingleMMBase(bR.ReadInt32()), kMinFontHeight);
  fFontColor = bR.ReadUInt32();
  fText = bR.ReadString();
  fTextPos = lines::StoredEnum<TQZLTextPos>(bR.ReadInt16());
  // A text angle that is no number reads as 0, as its JSON (null) reads back.
  fAngleText = bR.ReadSingle();
  if (!std::isfinite(fAngleText)) fAngleText = 0;
  fTextMeasure = bR.ReadBoolean();
  // The shown text is not in the record. It starts as the stored text until a recalculation or a
  // data fill replaces it.
  fDText = fText;
  // Records below kDataVersion hold no binding, so reading on would consume bytes that belong to
  // whatever follows.
  if (aVersion >= kDataVersion) {
    fField = bR.ReadString();
    fFormat = bR.ReadString();
    fFillType = lines::StoredEnum<TQZLFillType>(bR.ReadInt16());
    aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  } else {
    aIsData = false;
  }
  // Placing a pasted item comes before CalcBounds so that the bounds describe its final position.
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  CalcBounds();
}

// ---- JSON ----

nlohmann::ordered_json TPNDBaseArrowLine::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  WriteStyleAndEndsJson(j);
  JsonPut(j, "Font",
          WriteFontJson(TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, GetFontHeight(), fFontColor}));
  JsonPut(j, "Text", fText);
  JsonPut(j, "TextPos", Ord(fTextPos));
  // Rounded to three decimals, so a vertical text's -pi/2 is written as -1.571, while the binary
  // record keeps the full single-precision value.
  JsonPut(j, "TextAngle", JsonThreeDecimals(fAngleText));
  JsonPut(j, "TextMeasure", fTextMeasure);
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  JsonPut(data, "Field", fField);
  JsonPut(data, "Format", fFormat);
  JsonPut(data, "FillType", Ord(fFillType));
  JsonPut(j, "Data", std::move(data));
  return j;
}

void TPNDBaseArrowLine::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  ReadStyleAndEndsJson(aJson);
  fSizeFrom = ClampTermSize(fSizeFrom);
  fSizeTo = ClampTermSize(fSizeTo);
  const nlohmann::ordered_json& font = JsonObject(aJson, "Font");
  fFontName = JsonString(font, "Name");
  fBold = JsonBool(font, "Bold");
  fItalic = JsonBool(font, "Italic");
  fUnderline = JsonBool(font, "Underline");
  fStrikeout = JsonBool(font, "Strikeout");
  // The setter brings in the 1 mm minimum, so a height of 0 is read as 1 mm. It adds no undo
  // command, but it may notify while the text fields below are still unread; the closing
  // CalcBounds notifies again once they are all in place.
  SetFontHeight(static_cast<float>(JsonDouble(font, "FontHeight")));
  fFontColor = ItemJsonColor(font, "FontColor");
  fText = JsonString(aJson, "Text");
  fTextPos = lines::StoredEnum<TQZLTextPos>(JsonInt64(aJson, "TextPos"));
  fAngleText = static_cast<float>(JsonDouble(aJson, "TextAngle"));
  fTextMeasure = JsonBool(aJson, "TextMeasure");
  fDText = fText;
  if (aVersion >= kDataVersion) {
    const nlohmann::ordered_json& data = JsonObject(aJson, "Data");
    fField = JsonString(data, "Field");
    fFormat = JsonString(data, "Format");
    fFillType = lines::StoredEnum<TQZLFillType>(JsonInt64(data, "FillType"));
    aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  } else {
    aIsData = false;
  }
  // Kept last, because the recalculation it asks for depends on the end points, the text and the
  // binding read above.
  CalcBounds();
}

}  // namespace pnd
