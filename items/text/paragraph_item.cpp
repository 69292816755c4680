/*
 * Keeps a paragraph's text, box and style, and carries them to and from JSON, the binary record
 * and SVG. Changes to the text, spacing, angle or box ask for a new layout through NotifyRecalc,
 * directly or by way of CalcBounds, and aTxtPoints holds the resulting lines. Those lines are
 * positions into fText, so the two must belong together whenever the SVG is written or the item is
 * saved. Ascent, size ratio and face, which the SVG also uses, are in neither saved form.
 */
#include "items/text/paragraph_item.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "document/text_box.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/utf16_cursor.h"
#include "foundation/units.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {
using json = nlohmann::ordered_json;
using A = TQZLAngle;

}  // namespace

TPNDBasePara::TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBasePara(aOwner, aPreview, TQZLItemType::itPara) {}

TPNDBasePara::TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePara(aOwner, aPreview, aLayer, TQZLItemType::itPara) {}

TPNDBasePara::TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType)
    : TPND2DItem(aOwner, aPreview, aType), TPNDRadioFacet(this), TPNDDataFacet(this), TPNDTextFacet(*this, 10000) {
  // Without a pen, WriteSVGBox writes no rectangle until the item is given a pen width or a fill.
  fPenWidth = 0;
}

TPNDBasePara::TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, TQZLItemType aType)
    : TPND2DItem(aOwner, aPreview, aType, aLayer),
      TPNDRadioFacet(this),
      TPNDDataFacet(this),
      TPNDTextFacet(*this, 10000) {
  fPenWidth = 0;
}

// For a box from (0, 0) to (100, 50) with paddings 2 and 1, the origin is (2, 1) at ag0, (1, 48)
// at ag90, (98, 49) at ag180 and (99, 2) at ag270. An angle outside these four leaves aX and aY as
// the caller set them.
void TPNDBasePara::TextOrigin(TQZLAngle aAngle, float x1, float y1, float x2, float y2, float aPadX, float aPadY,
                              float& aX, float& aY) {
  switch (aAngle) {
    case A::ag0: aX = x1 + aPadX; aY = y1 + aPadY; break;
    case A::ag90: aX = x1 + aPadY; aY = y2 - aPadX; break;
    case A::ag180: aX = x2 - aPadX; aY = y2 - aPadY; break;
    case A::ag270: aX = x2 - aPadY; aY = y1 + aPadX; break;
  }
}

// ---- Size ----

float TPNDBasePara::GetHeight() const { return QZLab().GetVal(ClampToInt32(fBoundsRect.GetHeight()), false); }
// The 64-bit extent is limited to 32 bits before the unit conversion, so a huge box reports the
// limit and not a wrapped number.
float TPNDBasePara::GetWidth() const { return QZLab().GetVal(ClampToInt32(fBoundsRect.GetWidth()), false); }

// Asks for no layout itself: CalcBounds does so when it finds the box changed. SetWidth asks in
// either case.
void TPNDBasePara::SetHeight(float aValue) {
  SetPointY(2, GetPointY(1) + aValue);
  CalcBounds();
}

void TPNDBasePara::SetWidth(float aValue) {
  SetPointX(2, GetPointX(1) + aValue);
  CalcBounds();
  NotifyRecalc();
}

void TPNDBasePara::SetBaseHeight(int64_t aValue) {
  if (aValue == BaseHeight()) return;
  // Counted from point 1 with a saturating sum, so an extreme height stops at the end of the range
  // and does not overflow.
  SetBaseY(2, SatAdd(GetPoint(1).bY, aValue));
  NotifyRecalc();
  CalcBounds();
}

void TPNDBasePara::SetBaseWidth(int64_t aValue) {
  if (aValue == BaseWidth()) return;
  SetBaseX(2, SatAdd(GetPoint(1).bX, aValue));
  NotifyRecalc();
  CalcBounds();
}

void TPNDBasePara::CalcBounds() {
  // The lines are offsets from a corner of the box, so a mere move leaves them valid; the result
  // of PlaceTextBox decides whether a layout is needed.
  if (PlaceTextBox(*this, fBoundsRect)) NotifyRecalc();
}

// ---- Setters ----

// The paragraph's font: a new colour repaints; underline and strike-out are read at the next paint.
const TFontRules& TPNDBasePara::FontRules() const {
  // Static because the caller receives a reference, which must outlive the call.
  static constexpr TFontRules kRules{.fontColor = TFacetNotice::fnChanged};
  return kRules;
}

void TPNDBasePara::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  // At ag90 and ag270 the lines run along the box's height, so the old breaks no longer fit.
  // Turning does not change the box itself, so CalcBounds alone would not ask for the layout.
  NotifyRecalc();
  CalcBounds();
}

float TPNDBasePara::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBasePara::SetRadio(float aValue) { fRadio = QZLab().SetVal(aValue, false); }

void TPNDBasePara::SetInterline(float aValue) {
  if (std::isnan(aValue)) return;  // NaN keeps the spacing
  // Limited and cut to two decimals before the comparison: 1.004 counts as 1.00 and changes
  // nothing in a new item, while 9 becomes 4.
  const float v = TwoDecimalsInRange(aValue, 0.2f, 4.0f);
  if (v == fInterline) return;
  fInterline = v;
  NotifyRecalc();
}

void TPNDBasePara::SetText(const std::string& aValue) {
  // Made valid before the comparison, so input that differs from the current text only in its
  // broken bytes may count as no change.
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  fText = std::move(value);
  NotifyRecalc();
}

// ---- Data binding ----

void TPNDBasePara::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TakeBinding(aType, aName, aFormat);
  // Reads the fill type and field that TakeBinding has just stored, so it must follow that call.
  // Removing the binding keeps the text shown last.
  if (fFillType != TQZLFillType::ftNone) fText = fField;
  aIsData = Bound();
  NotifyOwner(13);
}

// The flag dates from the last SetData or read, while the validity is tested at each call; a
// binding that has become invalid counts as no data though the flag stays set.
bool TPNDBasePara::GetIsData() const { return aIsData && BindingValid(); }

void TPNDBasePara::FillData(bool aRecalc) {
  // The value goes straight into fText, past SetText and its layout request. With aRecalc false
  // the stored lines still describe the former text, and the caller has to see to the layout.
  if (!BoundValue(fText)) return;
  if (aRecalc) Recalc(2);
}

// ---- Geometry ----

float TPNDBasePara::RefX() const { return QZLab().GetRefX(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }
float TPNDBasePara::RefY() const { return QZLab().GetRefY(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }

TQZLBase TPNDBasePara::CenterPoint() const {
  return TQZLBase::Create(Midway(fBoundsRect.Left, fBoundsRect.Right), Midway(fBoundsRect.Top, fBoundsRect.Bottom));
}

void TPNDBasePara::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const { CheckMoveOpt(dx, dy, aOpt); }

// ---- JSON ----
//
// The reader takes the keys in its own order (the box keys before the font, the text after the
// spacing) and also reads "LineSize", which the writer leaves out; the back colour comes from the
// 2D item's "FillColor", so "BackColor" is written for readers of the file but never read back.

json TPNDBasePara::WriteJson() const {
  // An ordered JSON object keeps the order of insertion, so the order of these calls is the order
  // of the keys in the file.
  json j = TPND2DItem::WriteJson();
  WriteAlignJson(j);
  JsonPut(j, "Font", WriteFontObject());
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  WritePaddingJson(j);
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  JsonPut(j, "Text", fText);
  WriteBindingJson(j);
  JsonPut(j, "Interline", JsonTwoDecimals(fInterline));
  JsonPut(j, "IncreaseHeight", fIncHeight);
  JsonPut(j, "DecreaseHeight", fDecHeight);
  JsonPut(j, "TextPos", TxtLinesJson(aTxtPoints));
  return j;
}

void TPNDBasePara::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  ReadAlignJson(aJson);
  // JSON holds the radius in document units, as GetRadio gave it, so it is converted back here;
  // the binary record holds the base value unchanged.
  SetRadio(static_cast<float>(JsonDouble(aJson, "Radio")));
  ReadPaddingJson(aJson);
  ReadFontObject(aJson);
  fLineSize = JsonInt32(aJson, "LineSize");
  SetInterline(static_cast<float>(JsonDouble(aJson, "Interline")));
  fIncHeight = JsonBool(aJson, "IncreaseHeight");
  fDecHeight = JsonBool(aJson, "DecreaseHeight");
  // Assigned directly and not through SetText, which derived kinds may override; the layout is
  // requested once, below.
  fText = JsonString(aJson, "Text");
  ReadBindingJson(aJson);

  aTxtPoints = ReadTxtLinesJson(aJson, fID);
  aIsData = Bound();
  NotifyRecalc();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBasePara::WriteData(TBinaryWriter& bW) const {
  // The item's own kind: a kind built on the paragraph is re-created as itself.
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  // The fields carry no names or lengths, so ReadData must take them in the same order and width;
  // a field added on one side alone shifts everything after it.
  bW.WriteInt32(fFontHeight);
  bW.WriteInt32(fRadio);
  WritePaddings(bW);
  bW.WriteSingle(fInterline);
  WriteFontStyle(bW);
  bW.WriteString(fText);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteBoolean(fIncHeight);
  bW.WriteBoolean(fDecHeight);
  bW.WriteInt16(Ord(fFillType));
  WriteAligns(bW);
  WriteTxtLines(bW, aTxtPoints);
}

void TPNDBasePara::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  // The type code that WriteData puts first is not read here: the caller must already have taken
  // it from the stream.
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  ReadFontHeight(bR);
  fRadio = bR.ReadInt32();
  ReadPaddings(bR);
  // The spacing within the setter's range, as the JSON reader (through the setter) applies it.
  const float interline = bR.ReadSingle();
  // The number has left the stream either way, so a NaN keeps the current spacing without
  // disturbing the fields that follow.
  if (!std::isnan(interline)) fInterline = TwoDecimalsInRange(interline, 0.2f, 4.0f);
  ReadFontStyle(bR);
  fText = bR.ReadString();
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fIncHeight = bR.ReadBoolean();
  fDecHeight = bR.ReadBoolean();
  fFillType = EnumFromOrdinal<TQZLFillType>(bR.ReadInt16());
  ReadAligns(bR);
  aTxtPoints = ReadTxtLines(bR, fID);
  // A pasted item moves one step on both axes, so that it does not cover its source, and joins the
  // selection. Its lines need no shift, being offsets from the box.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  aIsData = Bound();
  NotifyRecalc();
  CalcBounds();
}

// ---- SVG ----

void TPNDBasePara::WriteSVGBox(std::vector<std::string>& svg, TQZLExportSVG ExportType, float Factor) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  // Pen width and corner radius always go out in millimetres under this fixed export type, while
  // positions and sizes follow the requested one.
  const auto M = [&](float v) { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, v, Factor); };
  // Base units per paper millimetre: at drawing scale 100 a width of 5,000,000 is divided by
  // 100,000 and gives 50 mm.
  const long double paper = 1000.0L * static_cast<long double>(QZLab().Measure().DrawScale());
  const float pen = GetPenWidth();
  if (pen <= 0 && !fFill) return;
  // SVG uses rx for both directions when ry is absent, so one attribute rounds the corners evenly.
  std::string attrs = fRadio != 0 ? " rx=\"" + M(GetRadioMM()) + "\" " : " ";
  attrs += fFill ? SVGFill(fBackColor, true) : " fill=\"none\" ";
  svg.push_back("<rect x=\"" + N(GetPointMMX(1)) + "\" y=\"" + N(GetPointMMY(1)) + "\" width=\"" +
                N(static_cast<float>(fBoundsRect.GetWidth() / paper)) + "\" height=\"" +
                N(static_cast<float>(fBoundsRect.GetHeight() / paper)) + "\" " + attrs + SVGStroke(GetColor()) +
                " stroke-width=\"" + M(pen) + "\"/>");
}

void TPNDBasePara::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  // SVG paints in document order, so the box has to precede the lines to lie behind them. An empty
  // paragraph still gets its box.
  WriteSVGBox(svg, ExportType, Factor);
  if (fText.empty()) return;
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const float x1 = GetPointMMX(1), y1 = GetPointMMY(1), x2 = GetPointMMX(2), y2 = GetPointMMY(2);

  // The stored offsets, the ascent and the paddings are paper lengths: micrometres of the paper,
  // whatever the drawing scale, so they are divided by 1000 only.
  const auto mm = [](int64_t v) { return static_cast<long double>(v) / 1000.0L; };
  float x = 0, y = 0;
  TextOrigin(fAngle, x1, y1, x2, y2, static_cast<float>(mm(fPaddingX)), static_cast<float>(mm(fPaddingY)), x, y);
  const long double a = mm(fAscent);
  // The item's id switches on keyword marking; the search is case-sensitive.
  const bool sourceCode = fID.find("pascal") != std::string::npos;
  const std::string style = SVGFontStyle(fBold, fItalic, fUnderline);
  const float size = static_cast<float>(GetFontHeight() * fRatio);
  const std::string fontSize = N(size);
  // Indexed by the ordinal of the angle, so the entries must keep the order of TQZLAngle. SVG
  // turns clockwise for positive degrees, hence the minus signs for text that reads upwards at
  // ag90.
  static constexpr const char* kRotate[] = {"", " transform=\"rotate(-90 ", " transform=\"rotate(-180 ",
                                            " transform=\"rotate(-270 "};

  // Every line is written at its paragraph's direction, without the blanks that end it.
  const TParagraphDirections paragraphs = SVGParagraphs(fFace, fText);
  TUtf16Cursor cursor;
  for (const TQZLTxtInf& line : aTxtPoints) {
    const long double bx = mm(line.bX), by = mm(line.bY);
    long double px = x, py = y;
    // SVG places text by its baseline, so the ascent is added to the offset across the lines. In a
    // box from (0, 0) to (100, 50) without paddings, an offset of (2, 5) mm with ascent 3 gives
    // (2, 8) at ag0, (8, 48) at ag90, (98, 42) at ag180 and (92, 2) at ag270.
    switch (fAngle) {
      case A::ag0: px += bx; py += by + a; break;
      case A::ag90: px += by + a; py -= bx; break;
      case A::ag180: px -= bx; py -= by + a; break;
      case A::ag270: px -= by + a; py += bx; break;
    }
    const std::string nx = N(static_cast<float>(px)), ny = N(static_cast<float>(py));
    // The position is already turned, so the line rotates about its own start point, which stays
    // in place.
    const std::string transform = fAngle == A::ag0 ? std::string() : kRotate[Ord(fAngle)] + nx + " " + ny + ")\"";

    const std::string stored(DrawnLineText(StoredLineText(fText, line.txF, line.txT, cursor)));
    // txF counts from 1 and AtUnit from 0: a line starting at 13 looks up unit 12. Zero or less
    // looks up unit 0, as the subtraction would otherwise wrap in the unsigned type.
    const TParaDirection direction = paragraphs.AtUnit(line.txF > 0 ? static_cast<size_t>(line.txF) - 1 : 0);
    std::string text;
    TAlphaColor color = fFontColor;
    if (sourceCode) {
      // Keywords are marked bold inside the escaped line, which the measurement never saw bold:
      // the line is left whole.
      text = XMLEscape(stored);
      if (IsCommentLine(text)) color = 0xFF008000;
      // Follows the escaping, which would otherwise turn the added tags into visible text, and the
      // comment test, which is to see the line without them.
      text = MarkupKeywords(std::move(text));
    } else {
      text = SVGWrappedLine(stored, px, SVGAnchorOf(fHorzAlign), size, fFace, N, direction);
    }
    // Each line names the fallback faces of its own characters.
    const std::string font = SVGFontFamily(fFontName, fFace, stored) + style;
    // The preserve attribute keeps leading and repeated blanks, which SVG would otherwise
    // collapse, moving the characters after them.
    svg.push_back("<text" + GetAttrID(attrID) + " x=\"" + nx + "\" y=\"" + ny + "\" font-family=\"" + font +
                  "\" font-size=\"" + fontSize + "\" " + SVGFill(color, true) + transform +
                  " xml:space=\"preserve\"" + SVGNoKerning() + ">" + text + "</text>");
  }
}

}  // namespace pnd
