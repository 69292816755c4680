#include "barcodes/barcode_item.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "barcodes/barcode_svg.h"
#include "barcodes/linear_barcode.h"
#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/box_layout.h"
#include "foundation/choice_lists.h"
#include "foundation/enum_set.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using BT = TQZLBarType;

constexpr int32_t kMinBarWidth = 120;     // 0.12 mm
constexpr int32_t kMinBarHeight = 2000;   // 2 mm
constexpr int32_t kMinFontHeight = 1000;  // 1 mm

double Decimals(float aValue, int aDigits) { return RoundTo(static_cast<double>(aValue), -aDigits); }

}  // namespace

TPNDBaseBarcode::TPNDBaseBarcode(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseCode(aOwner, aPreview, TQZLItemType::itBarcode, nullptr) {
  Init();
}

TPNDBaseBarcode::TPNDBaseBarcode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseCode(aOwner, aPreview, TQZLItemType::itBarcode, aLayer) {
  Init();
}

// The size follows from the code, never from handles.
void TPNDBaseBarcode::Init() { fResize = false; }

// ---- Setters ----

void TPNDBaseBarcode::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  NotifyRecalc();
  CalcBounds();
}

void TPNDBaseBarcode::SetHorzAlign(TQZLHorzAlign aValue) {
  if (aValue == TQZLHorzAlign::haJustify) aValue = TQZLHorzAlign::haLeft;
  if (aValue == fHorzAlign) return;
  fHorzAlign = aValue;
  CalcSize();
}

float TPNDBaseBarcode::GetBarWidth() const { return BaseToMM(fBarWidth); }
float TPNDBaseBarcode::GetBarHeight() const { return BaseToMM(fBarHeight); }
float TPNDBaseBarcode::GetDistance() const { return BaseToMM(fDistance); }
float TPNDBaseBarcode::GetPaddingX() const { return BaseToMM(fPaddingX); }
float TPNDBaseBarcode::GetPaddingY() const { return BaseToMM(fPaddingY); }
float TPNDBaseBarcode::GetFontHeight() const { return BaseToMM(fFontHeight); }

// The minimum is applied before the comparison, so that a value below it, given twice, records
// one command and not one per call.
void TPNDBaseBarcode::SetBarWidth(float aValue) {
  const int32_t v = ClampedBase(aValue, kMinBarWidth);
  if (v == fBarWidth) return;
  // A width the code cannot be laid out with is refused before anything changes.
  TBarcode::BarCodeWidth(fDrCode, v, fFactor, fIsValid);
  TPNDFloatCmd::AddCommand(*this, 0);
  fBarWidth = v;
  CalcBarCodeWidth(fDrCode, false);
  CalcSize();
}

void TPNDBaseBarcode::SetBarHeight(float aValue) {
  const int32_t v = ClampedBase(aValue, kMinBarHeight);
  if (v == fBarHeight) return;
  TPNDFloatCmd::AddCommand(*this, 1);
  fBarHeight = v;
  CalcSize();
}

void TPNDBaseBarcode::SetBarWidthFactor(float aValue) {
  if (aValue == fFactor) return;
  fFactor = aValue;
  CheckFactor();
  CalcBarCodeWidth(fDrCode, false);
  CalcSize();
}

void TPNDBaseBarcode::SetDistance(float aValue) { fDistance = ClampToInt32(MMToBase(aValue)); }

void TPNDBaseBarcode::SetPaddingX(float aValue) {
  const int32_t v = ClampedBase(aValue, 0);
  if (v == fPaddingX) return;
  fPaddingX = v;
  CalcBarCodeWidth(fDrCode, false);
  CalcSize();
}

void TPNDBaseBarcode::SetPaddingY(float aValue) {
  const int32_t v = ClampedBase(aValue, 0);
  if (v == fPaddingY) return;
  fPaddingY = v;
  CalcSize();
}

void TPNDBaseBarcode::SetShowNumber(bool aValue) {
  if (aValue == fShowNumber) return;
  fShowNumber = aValue;
  CalcSize();
}

void TPNDBaseBarcode::SetChecksum(bool aValue) {
  if (aValue == fCheckSum) return;
  fCheckSum = aValue;
  NotifyRecalc();
}

void TPNDBaseBarcode::SetFontName(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (value == fFontName) return;
  fFontName = std::move(value);
  CalcSize();
}

void TPNDBaseBarcode::SetFontHeight(float aValue) {
  const int32_t v = ClampedBase(aValue, kMinFontHeight);
  if (v == fFontHeight) return;
  fFontHeight = v;
  CalcSize();
  // The digits under the bars are measured again at the new height.
  NotifyRecalc();
}

void TPNDBaseBarcode::SetBarCode(const std::string& aValue) {
  if (aValue == fCode && !fCodeUtf8) return;
  fCode = aValue;
  fCodeUtf8 = false;
  NotifyRecalc();
}

std::string TPNDBaseBarcode::CodeText() const { return CodeValueText(StoredCode()); }

void TPNDBaseBarcode::StoreCode(TCodeValue aValue) {
  fCode = std::move(aValue.bytes);
  fCodeUtf8 = aValue.utf8;
}

void TPNDBaseBarcode::SetCodeText(const std::string& aText) {
  TCodeValue value = CodeValueOfText(aText);
  if (value == StoredCode()) return;
  StoreCode(std::move(value));
  NotifyRecalc();
}

void TPNDBaseBarcode::SetCodeType(TQZLBarType aValue) {
  if (aValue == fCodeType) return;
  fCodeType = aValue;
  CheckFactor();
  NotifyRecalc();
}

// Codabar, Code 11 and MSI are kept in 2 .. 3 like the other two-width symbologies: their wide
// elements are module x factor, readers expect a ratio between 2 and 3, and at a factor of 1 the
// wide and narrow elements could not be told apart at all.
void TPNDBaseBarcode::FactorRange(TQZLBarType aType, float& aMin, float& aMax) {
  switch (aType) {
    case BT::btEAN13:
    case BT::btEAN8:
    case BT::btUPCA:
    case BT::btCODE39:
    case BT::btCODE39EX:
    case BT::btINTER_25:
    case BT::btINDUS_25:
    case BT::btCODABAR:
    case BT::btCODE11:
    case BT::btMSI:
      aMin = 2;
      aMax = 3;
      break;
    case BT::btMATRIX_25:
      aMin = 2.25f;
      aMax = 3;
      break;
    default:
      aMin = 1;
      aMax = 6;
      break;
  }
}

void TPNDBaseBarcode::CheckFactor() {
  float lo = 0, hi = 0;
  FactorRange(fCodeType, lo, hi);
  // Written so that a NaN read from a damaged file becomes the lower end too.
  if (!(fFactor >= lo))
    fFactor = lo;
  else if (fFactor > hi)
    fFactor = hi;
}

// ---- Facets ----

float TPNDBaseBarcode::GetDrawValue(float aValue, int32_t dpi) const { return QZLab().GetDrawValue(aValue, dpi); }

int32_t TPNDBaseBarcode::GetPrintValue(float aValue, int32_t dpi) const {
  return QZLab().GetPrintValue(aValue, dpi);
}

void TPNDBaseBarcode::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TPNDBaseCode::SetData(aType, aName, aFormat);
  NotifyRecalc();
}

void TPNDBaseBarcode::FillData(bool aRecalc) {
  std::string value;
  if (!QZLab().BoundDataValue(FillType(), fField, fFormat, value)) return;
  StoreCode(CodeValueOfText(value));
  if (aRecalc) Recalc(2);
}

// ---- Code preparation and sizes ----

void TPNDBaseBarcode::CheckOutput() const {
  // The code may have changed since the last recalculation: an output never encodes a code the
  // symbology cannot hold.
  if (!CodeIsValid()) ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeText());
}

bool TPNDBaseBarcode::CodeIsValid() const {
  return !fCodeUtf8 && TBarcode::IsValidCode(fCode, fCodeType, fCheckSum, fIgnoreParentheses);
}

void TPNDBaseBarcode::PrepareCode(std::string& aCCode, std::string& aDrCode, TQZL128AutoType& aAuto128) const {
  std::string digits;
  aCCode = TBarcode::PrepareBarcode(fCode, fCodeType, fCheckSum, fIgnoreParentheses, false, digits, aAuto128);
  aDrCode = TBarcode::FillBarPattern(aCCode, fCodeType, aAuto128, fShowNumber, fCheckSum);
}

void TPNDBaseBarcode::CheckCodeWidth() {
  LayOutCode();
  LaidOutBars();
}

int32_t TPNDBaseBarcode::LaidOutBars() {
  TLayoutInputs& m = *fLaidOut;
  if (m.measured && m.barWidth == fBarWidth && m.factor == fFactor) return m.bars;
  m.measured = false;
  m.bars = TBarcode::BarCodeWidth(fIsValid ? fDrCode : std::string_view(), fBarWidth, fFactor, fIsValid);
  m.barWidth = fBarWidth;
  m.factor = fFactor;
  m.measured = true;
  return m.bars;
}

void TPNDBaseBarcode::LayOutCode() {
  if (fLaidOut && fLaidOut->code == fCode && fLaidOut->utf8 == fCodeUtf8 && fLaidOut->codeType == fCodeType && fLaidOut->checkSum == fCheckSum &&
      fLaidOut->ignoreParentheses == fIgnoreParentheses && fLaidOut->showNumber == fShowNumber &&
      fLaidOut->valid == fIsValid && fLaidOut->subsets == f128Auto)
    return;
  fIsValid = CodeIsValid();
  if (fIsValid) PrepareCode(fCCode, fDrCode, f128Auto);
  fLaidOut = TLayoutInputs{fCode, fCodeUtf8, fCodeType, fCheckSum, fIgnoreParentheses, fShowNumber, fIsValid, f128Auto};
}

int32_t TPNDBaseBarcode::CalcBarCodeWidth(const std::string& aPattern, bool aRecalc) {
  int32_t bars = 0;
  if (aRecalc && fIsValid) {
    PrepareCode(fCCode, fDrCode, f128Auto);
    fLaidOut.reset();  // laid out without its validity asked again: the next layout starts afresh
    bars = TBarcode::BarCodeWidth(fDrCode, fBarWidth, fFactor, fIsValid);
  } else if (&aPattern == &fDrCode && fLaidOut && fLaidOut->valid == fIsValid && fLaidOut->subsets == f128Auto) {
    // The pattern LayOutCode left: its width is measured once per module width and factor.
    bars = LaidOutBars();
  } else {
    bars = TBarcode::BarCodeWidth(aPattern, fBarWidth, fFactor, fIsValid);
  }
  fBarCodeWidth = ClampToInt32(static_cast<int64_t>(bars) + 2 * static_cast<int64_t>(fPaddingX));
  return fBarCodeWidth;
}

int32_t TPNDBaseBarcode::CalcBarCodeHeight() const {
  int64_t h = static_cast<int64_t>(fBarHeight) + 2 * static_cast<int64_t>(fPaddingY);
  if (fShowNumber) h += static_cast<int64_t>(fAscent) + fDescent;
  return ClampToInt32(h);
}

// ---- Geometry ----

void TPNDBaseBarcode::CalcBounds() {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  AlignRect(r, fHorzAlign, TQZLVertAlign::vaTop, fAngle);
  fBoundsRect = r;
}

void TPNDBaseBarcode::CalcSize() {
  fBarCodeHeight = CalcBarCodeHeight();
  const int64_t scale = QZLab().Measure().DrawScale();
  const TQZLPto p1 = GetPoint(1);
  // A code anchored near the end of the Int64 range (a damaged file) ends at the bound.
  SetBase(2, SatAdd(p1.bX, SatMul(fBarCodeWidth, scale)), SatAdd(p1.bY, SatMul(fBarCodeHeight, scale)));
  CalcBounds();
}

float TPNDBaseBarcode::RefX() const {
  return QZLab().GetRefX(fBoundsRect, fAngle, fHorzAlign, TQZLVertAlign::vaTop);
}

float TPNDBaseBarcode::RefY() const {
  return QZLab().GetRefY(fBoundsRect, fAngle, fHorzAlign, TQZLVertAlign::vaTop);
}

// ---- SVG ----

void TPNDBaseBarcode::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                               float Factor, bool) const {
  CheckOutput();
  if (!fIsValid) return;  // not laid out yet
  const TQZLRect& b = fBoundsRect;
  if (fFill) {
    auto n = [&](int64_t v) { return SVGNumber(ExportType, GetValMM(v), Factor); };
    svg.push_back("<rect x=\"" + n(b.Left) + "\" y=\"" + n(b.Top) + "\" width=\"" + n(b.GetWidth()) +
                  "\" height=\"" + n(b.GetHeight()) + "\" " + SVGFill(fBackColor, true) + " stroke-width=\"0\"/>");
  }
  std::string code, pattern;
  PrepareCode(code, pattern, f128Auto);
  // The symbol's length along its bars: the bounds' width when the bars stand upright, their height
  // when they lie across.
  const bool across = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
  const int64_t length = across ? b.GetHeight() : b.GetWidth();
  svg.push_back(SVGText(*this, fColor, ClampToInt32(length), ClampToInt32(QZLab().Measure().DrawScale()), code,
                        pattern, Factor, GetPointMMX(1), GetPointMMY(1), GetPaddingX(), GetPaddingY(), fRatio,
                        fFace, ExportType));
}

// ---- JSON ----

json TPNDBaseBarcode::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "CodeType", Ord(fCodeType));
  JsonPut(j, "CheckType", Ord(fCheckType));
  JsonPut(j, "HorzAlign", Ord(fHorzAlign));
  JsonPut(j, "AutoType128", Ord(f128Auto));
  // Sizes keep the micrometre they are held in: two decimals turned a 0.254 mm bar into 0.25 mm
  // after a save and load.
  JsonPut(j, "BarWidth", JsonMillimetres(fBarWidth));
  JsonPut(j, "BarHeight", JsonMillimetres(fBarHeight));
  JsonPut(j, "Distance", JsonMillimetres(fDistance));
  JsonPut(j, "PaddingX", Decimals(GetPaddingX(), 3));
  JsonPut(j, "PaddingY", Decimals(GetPaddingY(), 3));
  JsonPut(j, "Factor", JsonShortestSingle(fFactor));
  JsonPut(j, "Code", CodeText());
  JsonPut(j, "IgnoreParentheses", fIgnoreParentheses);
  JsonPut(j, "CheckSum", fCheckSum);
  JsonPut(j, "ShowNumber", fShowNumber);
  json font = json::object();
  JsonPut(font, "Name", fFontName);
  JsonPut(font, "FontHeight", Decimals(GetFontHeight(), 3));
  JsonPut(j, "Font", std::move(font));
  WriteBindingJson(j);
  return j;
}

void TPNDBaseBarcode::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fCodeType = EnumFromOrdinal<TQZLBarType>(JsonInt64(aJson, "CodeType"));
  fCheckType = EnumFromOrdinal<TQZLCheckType>(JsonInt64(aJson, "CheckType"));
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  f128Auto = EnumFromOrdinal<TQZL128AutoType>(JsonInt64(aJson, "AutoType128"));
  // Sizes are taken as stored (with the setters' lower ends) and the width checked below with the
  // stored code and factor, as the record reader does: the setters laid the code out with the
  // code and factor the item had before the read, and so refused widths the record accepted.
  fBarWidth = ClampedBase(static_cast<float>(JsonDouble(aJson, "BarWidth")), kMinBarWidth);
  fBarHeight = ClampedBase(static_cast<float>(JsonDouble(aJson, "BarHeight")), kMinBarHeight);
  SetDistance(static_cast<float>(JsonDouble(aJson, "Distance")));
  fPaddingX = ClampedBase(static_cast<float>(JsonDouble(aJson, "PaddingX")), 0);
  fPaddingY = ClampedBase(static_cast<float>(JsonDouble(aJson, "PaddingY")), 0);
  fFactor = static_cast<float>(JsonDouble(aJson, "Factor"));
  CheckFactor();
  StoreCode(CodeValueOfText(JsonString(aJson, "Code")));
  fIgnoreParentheses = JsonBool(aJson, "IgnoreParentheses");
  fCheckSum = JsonBool(aJson, "CheckSum");
  fShowNumber = JsonBool(aJson, "ShowNumber");
  const json& font = JsonObject(aJson, "Font");
  fFontName = JsonString(font, "Name");
  fFontHeight = ClampedBase(static_cast<float>(JsonDouble(font, "FontHeight")), kMinFontHeight);
  ReadBindingJson(aJson);
  CheckFactor();
  CheckCodeWidth();
  NotifyRecalc();
}

// ---- Binary record ----

void TPNDBaseBarcode::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  bW.WriteInt32(Ord(fCodeType));
  bW.WriteInt32(Ord(fCheckType));
  bW.WriteInt32(Ord(f128Auto));
  bW.WriteInt16(Ord(fHorzAlign));
  bW.WriteInt32(fBarWidth);
  bW.WriteInt32(fBarHeight);
  bW.WriteInt32(fDistance);
  bW.WriteInt32(fPaddingX);
  bW.WriteInt32(fPaddingY);
  bW.WriteString(fFontName);
  bW.WriteInt32(fFontHeight);
  bW.WriteSingle(fFactor);
  bW.WriteBoolean(fShowNumber);
  bW.WriteBoolean(fCheckSum);
  bW.WriteBoolean(fIgnoreParentheses);
  bW.WriteString(CodeText());
  WriteBinding(bW);
}

// The enumerations are checked before they are stored: a symbology or alignment outside its range
// would otherwise reach the encoder and the layout routines as an undefined value.
void TPNDBaseBarcode::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fCodeType = EnumFromOrdinal<TQZLBarType>(bR.ReadInt32());
  fCheckType = EnumFromOrdinal<TQZLCheckType>(bR.ReadInt32());
  f128Auto = EnumFromOrdinal<TQZL128AutoType>(bR.ReadInt32());
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  // The sizes take the setters' lower ends and what their Single millimetres hold, as the JSON
  // reader (which goes through the setters) does, so that a record and its JSON object give the
  // same item.
  fBarWidth = std::max(SingleMMBase(bR.ReadInt32()), kMinBarWidth);
  fBarHeight = std::max(SingleMMBase(bR.ReadInt32()), kMinBarHeight);
  fDistance = SingleMMBase(bR.ReadInt32());
  fPaddingX = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fPaddingY = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fFontName = bR.ReadString();
  fFontHeight = std::max(SingleMMBase(bR.ReadInt32()), kMinFontHeight);
  fFactor = bR.ReadSingle();
  fShowNumber = bR.ReadBoolean();
  fCheckSum = bR.ReadBoolean();
  fIgnoreParentheses = bR.ReadBoolean();
  StoreCode(CodeValueOfText(bR.ReadString()));
  ReadBinding(bR);
  CheckFactor();
  CheckCodeWidth();
  // The stored corners place the box until the first recalculation sizes it.
  CalcBounds();
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  NotifyRecalc();
}

}  // namespace pnd
