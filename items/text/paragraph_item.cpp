#include "items/text/paragraph_item.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/exceptions.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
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
    : TPND2DItem(aOwner, aPreview, aType) {
  fPenWidth = 0;
}

TPNDBasePara::TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, TQZLItemType aType)
    : TPND2DItem(aOwner, aPreview, aType, aLayer) {
  fPenWidth = 0;
}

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
float TPNDBasePara::GetWidth() const { return QZLab().GetVal(ClampToInt32(fBoundsRect.GetWidth()), false); }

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
  const TQZLRect previous = fBoundsRect;
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  fBoundsRect = r;
  if (QZLab().States().Contains(TPondariState::lsReading)) return;
  if (r.GetWidth() != previous.GetWidth() || r.GetHeight() != previous.GetHeight()) NotifyRecalc();
}

// ---- Setters ----

void TPNDBasePara::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  NotifyRecalc();
  CalcBounds();
}

float TPNDBasePara::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBasePara::SetRadio(float aValue) { fRadio = QZLab().SetVal(aValue, false); }

void TPNDBasePara::SetBaseRadio(int32_t aValue) {
  if (aValue == fRadio) return;
  fRadio = aValue;
  NotifyChanged();
}

void TPNDBasePara::SetPadding(int32_t& aField, float aValue) {
  const int32_t v = MMToBase32(aValue);
  if (v == aField) return;
  aField = v < 0 ? 0 : v;
  NotifyRecalc();
}

void TPNDBasePara::SetPaddingX(float aValue) { SetPadding(fPaddingX, aValue); }
void TPNDBasePara::SetPaddingY(float aValue) { SetPadding(fPaddingY, aValue); }

void TPNDBasePara::SetHorzAlign(TQZLHorzAlign aValue) {
  if (aValue == fHorzAlign) return;
  fHorzAlign = aValue;
  NotifyRecalc();
}

void TPNDBasePara::SetVertAlign(TQZLVertAlign aValue) {
  if (aValue == fVertAlign) return;
  fVertAlign = aValue;
  NotifyRecalc();
}

void TPNDBasePara::SetFontName(const std::string& aValue) {
  if (aValue == fFontName) return;
  TPNDTxtCmd::AddCommand(*this, 1);
  fFontName = aValue;
  NotifyRecalc();
}

void TPNDBasePara::SetFontColor(TAlphaColor aValue) {
  if (aValue == fFontColor) return;
  TPNDColorCmd::AddCommand(*this, 3);
  fFontColor = aValue;
  NotifyChanged();
}

void TPNDBasePara::SetFontHeight(float aValue) {
  const int32_t v = MMToBase32(aValue);
  if (v == fFontHeight) return;
  fFontHeight = v < 1000 ? 1000 : v;
  NotifyRecalc();
}

void TPNDBasePara::SetInterline(float aValue) {
  if (std::isnan(aValue)) return;  // NaN keeps the spacing
  const float v = TwoDecimalsInRange(aValue, 0.2f, 4.0f);
  if (v == fInterline) return;
  fInterline = v;
  NotifyRecalc();
}

void TPNDBasePara::SetBold(bool aValue) {
  if (aValue == fBold) return;
  TPNDBoolCmd::AddCommand(*this, 2);
  fBold = aValue;
  NotifyRecalc();
}

void TPNDBasePara::SetItalic(bool aValue) {
  if (aValue == fItalic) return;
  TPNDBoolCmd::AddCommand(*this, 3);
  fItalic = aValue;
  NotifyRecalc();
}

void TPNDBasePara::SetUnderline(bool aValue) {
  if (aValue == fUnderline) return;
  TPNDBoolCmd::AddCommand(*this, 4);
  fUnderline = aValue;
}

void TPNDBasePara::SetStrikeout(bool aValue) { fStrikeout = aValue; }

void TPNDBasePara::SetText(const std::string& aValue) {
  if (aValue == fText) return;
  fText = aValue;
  NotifyRecalc();
}

TQZLSPoint TPNDBasePara::Position(const TPNDBaseDraw& drw) const {
  const TQZLPto p = GetPoint(1);
  return TQZLSPoint{p.DrawX(drw), p.DrawY(drw)};
}

// ---- Data binding ----

TQZLFillType TPNDBasePara::FillType() const {
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

std::string TPNDBasePara::SymFillName() const { return MakeSymFillName(fField, fFillType); }

void TPNDBasePara::UpdateDataFlag() { aIsData = fFillType != TQZLFillType::ftNone && !fField.empty(); }

void TPNDBasePara::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TDataBinding binding = ParseDataName(aType, aName);
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  fFormat = aFormat;
  if (fFillType != TQZLFillType::ftNone) fText = fField;
  UpdateDataFlag();
  NotifyOwner(13);
}

bool TPNDBasePara::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

void TPNDBasePara::FillData(bool aRecalc) {
  if (!QZLab().BoundDataValue(FillType(), fField, fFormat, fText)) return;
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
  json j = TPND2DItem::WriteJson();
  j["HorzAlign"] = Ord(fHorzAlign);
  j["VertAlign"] = Ord(fVertAlign);
  j["Font"] = WriteFontJson(TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, GetFontHeight(), fFontColor});
  j["Radio"] = JsonThreeDecimals(GetRadio());
  j["PaddingX"] = JsonThreeDecimals(GetPaddingX());
  j["PaddingY"] = JsonThreeDecimals(GetPaddingY());
  j["BackColor"] = AlphaColorToJson(fBackColor);
  j["Text"] = fText;
  j["Data"] = WriteDataJson(fField, fFormat, fFillType);
  j["Interline"] = JsonTwoDecimals(fInterline);
  j["IncreaseHeight"] = fIncHeight;
  j["DecreaseHeight"] = fDecHeight;
  j["TextPos"] = TxtLinesJson(aTxtPoints);
  return j;
}

void TPNDBasePara::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aJson, "VertAlign"));
  SetRadio(static_cast<float>(JsonDouble(aJson, "Radio")));
  SetPaddingX(static_cast<float>(JsonDouble(aJson, "PaddingX")));
  SetPaddingY(static_cast<float>(JsonDouble(aJson, "PaddingY")));
  const TTextFontJson font = ReadFontJson(aJson);
  fFontName = font.name;
  fBold = font.bold;
  fItalic = font.italic;
  fUnderline = font.underline;
  fStrikeout = font.strikeout;
  SetFontHeight(font.heightMM);
  fFontColor = font.color;
  fLineSize = JsonInt32(aJson, "LineSize");
  SetInterline(static_cast<float>(JsonDouble(aJson, "Interline")));
  fIncHeight = JsonBool(aJson, "IncreaseHeight");
  fDecHeight = JsonBool(aJson, "DecreaseHeight");
  fText = JsonString(aJson, "Text");
  ReadDataJson(aJson, fField, fFormat, fFillType);

  aTxtPoints = ReadTxtLinesJson(aJson, fID);
  UpdateDataFlag();
  NotifyRecalc();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBasePara::WriteData(TBinaryWriter& bW) const {
  // The item's own kind: a kind built on the paragraph is re-created as itself.
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  bW.WriteInt32(fFontHeight);
  bW.WriteInt32(fRadio);
  bW.WriteInt32(fPaddingX);
  bW.WriteInt32(fPaddingY);
  bW.WriteSingle(fInterline);
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteUInt32(fFontColor);
  bW.WriteString(fText);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteBoolean(fIncHeight);
  bW.WriteBoolean(fDecHeight);
  bW.WriteInt16(Ord(fFillType));
  bW.WriteInt16(Ord(fHorzAlign));
  bW.WriteInt16(Ord(fVertAlign));
  WriteTxtLines(bW, aTxtPoints);
}

void TPNDBasePara::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  // The setters' lower ends, as the JSON reader (through the setters) applies them.
  // Lengths as a Single-millimetre setter keeps them, as the JSON reader gives them back (the
  // text's record reader does the same).
  fFontHeight = std::max(SingleMMBase(bR.ReadInt32()), 1000);
  fRadio = bR.ReadInt32();
  fPaddingX = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fPaddingY = std::max(SingleMMBase(bR.ReadInt32()), 0);
  const float interline = bR.ReadSingle();
  if (!std::isnan(interline)) fInterline = TwoDecimalsInRange(interline, 0.2f, 4.0f);
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  fFontColor = bR.ReadUInt32();
  fText = bR.ReadString();
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fIncHeight = bR.ReadBoolean();
  fDecHeight = bR.ReadBoolean();
  fFillType = EnumFromOrdinal<TQZLFillType>(bR.ReadInt16());
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
  aTxtPoints = ReadTxtLines(bR, fID);
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  UpdateDataFlag();
  NotifyRecalc();
  CalcBounds();
}

// ---- SVG ----

void TPNDBasePara::WriteSVGBox(std::vector<std::string>& svg, TQZLExportSVG ExportType, float Factor) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto M = [&](float v) { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, v, Factor); };
  const long double paper = 1000.0L * static_cast<long double>(QZLab().Measure().DrawScale());
  const float pen = GetPenWidth();
  if (pen <= 0 && !fFill) return;
  std::string attrs = fRadio != 0 ? " rx=\"" + M(GetRadioMM()) + "\" " : " ";
  attrs += fFill ? SVGFill(fBackColor, true) : " fill=\"none\" ";
  svg.push_back("<rect x=\"" + N(GetPointMMX(1)) + "\" y=\"" + N(GetPointMMY(1)) + "\" width=\"" +
                N(static_cast<float>(fBoundsRect.GetWidth() / paper)) + "\" height=\"" +
                N(static_cast<float>(fBoundsRect.GetHeight() / paper)) + "\" " + attrs + SVGStroke(GetColor()) +
                " stroke-width=\"" + M(pen) + "\"/>");
}

void TPNDBasePara::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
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
  const bool sourceCode = fID.find("pascal") != std::string::npos;
  const std::string font = SVGFontFamily(fFontName, fFace) + SVGFontStyle(fBold, fItalic, fUnderline);
  const float size = static_cast<float>(GetFontHeight() * fRatio);
  const std::string fontSize = N(size);
  static constexpr const char* kRotate[] = {"", " transform=\"rotate(-90 ", " transform=\"rotate(-180 ",
                                            " transform=\"rotate(-270 "};

  for (const TQZLTxtInf& line : aTxtPoints) {
    const long double bx = mm(line.bX), by = mm(line.bY);
    long double px = x, py = y;
    switch (fAngle) {
      case A::ag0: px += bx; py += by + a; break;
      case A::ag90: px += by + a; py -= bx; break;
      case A::ag180: px -= bx; py -= by + a; break;
      case A::ag270: px -= by + a; py += bx; break;
    }
    const std::string nx = N(static_cast<float>(px)), ny = N(static_cast<float>(py));
    const std::string transform = fAngle == A::ag0 ? std::string() : kRotate[Ord(fAngle)] + nx + " " + ny + ")\"";

    const std::string stored = StoredLineText(fText, line.txF, line.txT);
    std::string text;
    TAlphaColor color = fFontColor;
    if (sourceCode) {
      // Keywords are marked bold inside the escaped line, which the measurement never saw bold:
      // the line is left whole.
      text = XMLEscape(stored);
      if (IsCommentLine(text)) color = 0xFF008000;
      text = MarkupKeywords(std::move(text));
    } else {
      text = SVGTextRun(stored, px, TSVGAnchor::saStart, size, fFace, N);
    }
    svg.push_back("<text" + GetAttrID(attrID) + " x=\"" + nx + "\" y=\"" + ny + "\" font-family=\"" + font +
                  "\" font-size=\"" + fontSize + "\" " + SVGFill(color, true) + transform +
                  " xml:space=\"preserve\"" + SVGNoKerning() + ">" + text + "</text>");
  }
}

}  // namespace pnd
