/*
 * Holds what the two-dimensional code items share: sizing, alignment, the stored code, its
 * encoding state, SVG output and both storage formats. Storing a code does not encode it; Recalc,
 * FillData with aRecalc and the two readers do, through EncodeStored, which notes in fRefused
 * whether the code could be encoded. The module counts of the last symbol are kept, so a new
 * module size or padding only computes the box again. From that box CalcSize derives point 2, and
 * CalcBounds the aligned and turned rectangle that the SVG output starts from.
 */
#include "barcodes/code_2d_item.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/box_layout.h"
#include "foundation/draw2d.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// A ratio of 1.666 is written as 1.67; the module sizes stored beside it are read on their own and
// do not shift with it.
double TwoDecimals(float aValue) { return RoundTo(static_cast<double>(aValue), -2); }

}  // namespace

// NaN, infinity, zero and negative values all become 0, which the setters take as "no ratio":
// height and width then change independently.
float SaneRatio(float aValue) { return std::isfinite(aValue) && aValue > 0 ? aValue : 0.0f; }

// The limits given here are the lower ends that the size setters and both readers apply.
TPNDBase2DCode::TPNDBase2DCode(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer,
                               TCodeModuleLimits aLimits)
    : TPNDBaseCode(aOwner, aPreview, aType, aLayer), fLimits(aLimits) {}

// The base class recalculates first. Unlike the readers and FillData, this path passes a refused
// code on to RefuseCode.
void TPNDBase2DCode::Recalc(uint16_t aReason) {
  TPNDBaseCode::Recalc(aReason);
  EncodeOrRefuse();
}

// Encodes into a throwaway result, so a trial value changes neither the item's symbol nor
// fRefused.
bool TPNDBase2DCode::RefusesCode(const TCodeValue& aCode) const {
  TCodeBars bars;
  return !EncodeBars(aCode, bars);
}

// The callback tries values with this item's own settings, so the report rests on the same encoder
// as the symbol.
void TPNDBase2DCode::RefuseCode(const TCodeValue& aCode) const {
  // QR codes keep UTF-8 without the flag; the other kinds flag it.
  RefuseCodeValue(SymbologyName(), aCode, ItemType() == TQZLItemType::itQRCode,
                  [this](const TCodeValue& aStart) { return !RefusesCode(aStart); });
}

void TPNDBase2DCode::CheckOutput() const {
  if (CodeRefused()) ThrowCodeNotEncodable(SymbologyName(), CodeText());
}

// Every other item type gets the last name, so a new kind needs its own case here to be named
// correctly in messages.
const char* TPNDBase2DCode::SymbologyName() const {
  switch (ItemType()) {
    case TQZLItemType::itPDF417: return "PDF417";
    case TQZLItemType::itQRCode: return "QR Code";
    default: return "Data Matrix";
  }
}

// ---- Sizes ----

int64_t TPNDBase2DCode::SymbolWidth(int64_t aModules) const {
  // 21 modules of 500 micrometres with a padding of 1000 give 21 * 500 + 2 * 1000 = 12500.
  return SatAdd(SatMul(aModules, fBarWidth), SatMul(2, fPaddingX));
}

int64_t TPNDBase2DCode::SymbolHeight(int64_t aRows) const {
  return SatAdd(SatMul(aRows, fBarHeight), SatMul(2, fPaddingY));
}

// The counts must be stored before SizeAgain, which reads them now and after each later change of
// module size or padding.
void TPNDBase2DCode::SizeFromSymbol(int64_t aModulesX, int64_t aRows) {
  fModulesX = aModulesX;
  fModuleRows = aRows;
  SizeAgain();
}

void TPNDBase2DCode::SizeAgain() {
  fBarCodeWidth = SymbolWidth(fModulesX);
  fBarCodeHeight = SymbolHeight(fModuleRows);
  CalcSize();
}

// Only EPondari counts as a refusal; another exception passes through and leaves fRefused as it
// was.
bool TPNDBase2DCode::EncodeStored() {
  try {
    Encode();
    fRefused = false;
  } catch (const EPondari&) {
    // The code stays as stored; the user sees paddings and background until it is changed, and
    // every output refuses it.
    ClearSymbol();
    fRefused = true;
  }
  return !fRefused;
}

// fRefused is already set and the symbol cleared when RefuseCode runs, so the item is in a
// consistent state even if that call raises.
void TPNDBase2DCode::EncodeOrRefuse() {
  if (!EncodeStored()) RefuseCode(StoredCode());
}

// ---- Setters ----

void TPNDBase2DCode::SetAngle(TQZLAngle aValue) {
  // A turn or a new alignment leaves the symbol and its size alone, so nothing is encoded; only
  // point 2 and the bounds are derived again.
  if (aValue == fAngle) return;
  fAngle = aValue;
  CalcSize();
}

void TPNDBase2DCode::SetHorzAlign(TQZLHorzAlign aValue) {
  if (aValue == fHorzAlign) return;
  fHorzAlign = aValue;
  CalcSize();
}

void TPNDBase2DCode::SetVertAlign(TQZLVertAlign aValue) {
  if (aValue == fVertAlign) return;
  fVertAlign = aValue;
  CalcSize();
}

float TPNDBase2DCode::GetBarWidth() const { return BaseToMM(fBarWidth); }
float TPNDBase2DCode::GetBarHeight() const { return BaseToMM(fBarHeight); }
float TPNDBase2DCode::GetPaddingX() const { return BaseToMM(fPaddingX); }
float TPNDBase2DCode::GetPaddingY() const { return BaseToMM(fPaddingY); }

// The minimum is applied before the comparison, so that a value below it, given twice, records
// one command and not one per call.
void TPNDBase2DCode::SetBarWidth(float aValue) {
  const int32_t v = ClampedBase(aValue, fLimits.minWidth);
  if (v == fBarWidth) return;
  // Recorded while the item still holds the old width, so this must stay ahead of the assignment.
  TPNDFloatCmd::AddCommand(*this, 0);
  fBarWidth = v;
  // The ratio is height over width: 3 with a width of 250 gives a height of 750. The minimum comes
  // afterwards and wins over the ratio.
  if (fFactor > 0) fBarHeight = RoundToInt32(static_cast<long double>(fFactor) * fBarWidth);
  if (fBarHeight < fLimits.minHeight) fBarHeight = fLimits.minHeight;
  SizeAgain();
}

void TPNDBase2DCode::SetBarHeight(float aValue) {
  const int32_t v = ClampedBase(aValue, fLimits.minHeight);
  if (v == fBarHeight) return;
  TPNDFloatCmd::AddCommand(*this, 1);
  fBarHeight = v;
  // The inverse step: a height of 600 at ratio 3 asks for a width of 200. If the minimum were 250,
  // the width would become 250 and fFactor would stay 3.
  if (fFactor > 0) fBarWidth = RoundToInt32(static_cast<long double>(fBarHeight) / fFactor);
  if (fBarWidth < fLimits.minWidth) fBarWidth = fLimits.minWidth;
  SizeAgain();
}

void TPNDBase2DCode::SetBarWidthFactor(float aValue) {
  if (aValue == fFactor) return;
  fFactor = SaneRatio(aValue);
  // A ratio keeps the width and derives the height. With 0 both sizes stay as they are.
  if (fFactor > 0) {
    fBarHeight = RoundToInt32(static_cast<long double>(fFactor) * fBarWidth);
    // Only kinds whose limits ask for it raise the height here; for the others the ratio decides,
    // even below minHeight.
    if (fLimits.ratioRaisesHeight && fBarHeight < fLimits.minHeight) fBarHeight = fLimits.minHeight;
  }
  SizeAgain();
}

void TPNDBase2DCode::SetPaddingX(float aValue) {
  const int32_t v = ClampedBase(aValue, 0);
  if (v == fPaddingX) return;
  fPaddingX = v;
  SizeAgain();
}

void TPNDBase2DCode::SetPaddingY(float aValue) {
  const int32_t v = ClampedBase(aValue, 0);
  if (v == fPaddingY) return;
  fPaddingY = v;
  SizeAgain();
}

// ---- Data binding ----

void TPNDBase2DCode::FillData(bool aRecalc) {
  std::string value;
  // Without a bound value the stored code and its symbol stay untouched.
  if (!QZLab().BoundDataValue(FillType(), fField, fFormat, value)) return;
  StoreCode(CodeOfValue(value));
  // The new code is then stored while the symbol is still that of the old one, until the next
  // encoding.
  if (!aRecalc) return;
  // The qualified call skips this class's own Recalc, which would pass a refused code to
  // RefuseCode.
  TPNDBaseCode::Recalc(1);
  // A print copy never shows the symbol of another record's value: a refused one shows none and
  // its output names it.
  EncodeStored();
}

// ---- Code text ----

std::string TPNDBase2DCode::CodeText() const { return CodeValueText(StoredCode()); }

// Bound values come through here, while typed or loaded text goes to CodeValueOfText directly in
// StoreCodeText.
TCodeValue TPNDBase2DCode::CodeOfValue(const std::string& aValue) const { return CodeValueOfText(aValue); }

// Bytes and flag are replaced together, since the flag decides how the bytes are read.
void TPNDBase2DCode::StoreCode(TCodeValue aValue) {
  fCode = std::move(aValue.bytes);
  fCodeUtf8 = aValue.utf8;
}

void TPNDBase2DCode::StoreCodeText(const std::string& aText) { StoreCode(CodeValueOfText(aText)); }

void TPNDBase2DCode::SetCodeText(const std::string& aText) {
  const TCodeValue before = StoredCode();
  StoreCodeText(aText);
  // Compared after conversion, so text that yields the stored value again causes no recalculation.
  if (StoredCode() != before) NotifyRecalc();
}

// ---- Geometry ----

void TPNDBase2DCode::CalcBounds() {
  // The two points span the unturned box; alignment and angle go into a copy, and the points keep
  // their places.
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  AlignRect(r, fHorzAlign, fVertAlign, fAngle);
  fBoundsRect = r;
}

void TPNDBase2DCode::CalcSize() {
  const int64_t scale = QZLab().Measure().DrawScale();
  const TQZLPto p1 = GetPoint(1);
  // Point 2 is always overwritten from the symbol: a width of 12500 at drawing scale 2 puts it
  // 25000 to the right of point 1.
  SetBase(2, SatAdd(p1.bX, SatMul(fBarCodeWidth, scale)), SatAdd(p1.bY, SatMul(fBarCodeHeight, scale)));
  CalcBounds();
}

// Read from the bounds, so it is current only after CalcBounds has run.
float TPNDBase2DCode::RefX() const { return QZLab().GetRefX(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }

float TPNDBase2DCode::RefY() const { return QZLab().GetRefY(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }

// ---- SVG ----

void TPNDBase2DCode::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                              float Factor, bool) const {
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  auto rect = [&](const TRectF& r) {
    return "<rect x=\"" + n(r.Left) + "\" y=\"" + n(r.Top) + "\" width=\"" + n(r.Width()) + "\" height=\"" +
           n(r.Height()) + "\" ";
  };
  // Comes before the first push_back, so a refused code adds no background without its symbol.
  CheckOutput();
  const TQZLRect& b = fBoundsRect;
  if (fFill) {
    const TRectF back = TRectF::Create(GetValMM(b.Left), GetValMM(b.Top), GetValMM(b.Right), GetValMM(b.Bottom));
    svg.push_back(rect(back) + SVGFill(fBackColor, true) + " stroke-width=\"0\"/>");
  }
  // The bounds are already turned. At a quarter turn their sides are swapped back, so bounds 20
  // wide and 10 high give an unturned symbol of 10 by 20.
  const bool across = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
  const float w = GetValMM(across ? b.GetHeight() : b.GetWidth());
  const float h = GetValMM(across ? b.GetWidth() : b.GetHeight());
  const float ax = GetPointMMX(1), ay = GetPointMMY(1);
  // A justified symbol keeps its left edge at the anchor and has no horizontal padding.
  const float padX = fHorzAlign == TQZLHorzAlign::haJustify ? 0.0f : GetPaddingX();
  float x0 = ax, y0 = ay;
  // Placed as if unturned (ag0), because each bar is turned around the anchor below; passing
  // fAngle here would apply the turn twice.
  BoxOrigin(x0, y0, fHorzAlign, ax, ay, padX, GetPaddingY(), w, h, fVertAlign, TQZLAngle::ag0);
  const float mw = GetBarWidth(), mh = GetBarHeight();
  const std::string fill = SVGFill(fColor, true) + "/>";
  const TCodeBars bars = StoredBars();
  for (const TCodeBar& bar : bars.bars) {
    // Bars are counted in modules: x = 3 with a module of 0.5 mm starts 1.5 mm right of x0.
    const float left = x0 + static_cast<float>(bar.x) * mw, top = y0 + static_cast<float>(bar.y) * mh;
    TRectF r = TRectF::Create(left, top, left + static_cast<float>(bar.w) * mw, top + static_cast<float>(bar.h) * mh);
    if (fAngle != TQZLAngle::ag0) TDraw2D::Rotate(r, TPointF{ax, ay}, fAngle);
    svg.push_back(rect(r) + fill);
  }
}

// ---- JSON ----

json TPNDBase2DCode::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  WriteJsonHead(j);
  // Module sizes keep the micrometre they are held in: two decimals turned a 0.254 mm module into
  // 0.25 mm after a save and load.
  JsonPut(j, "BarWidth", JsonMillimetres(fBarWidth));
  JsonPut(j, "BarHeight", JsonMillimetres(fBarHeight));
  JsonPut(j, "HorzAlign", Ord(fHorzAlign));
  JsonPut(j, "VertAlign", Ord(fVertAlign));
  JsonPut(j, "PaddingX", JsonMillimetres(fPaddingX));
  JsonPut(j, "PaddingY", JsonMillimetres(fPaddingY));
  JsonPut(j, "Factor", TwoDecimals(fFactor));
  WriteJsonTail(j);
  JsonPut(j, "Code", CodeText());
  WriteBindingJson(j);
  return j;
}

void TPNDBase2DCode::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  ReadJsonHead(aJson);
  // The stored sizes are taken as they stand, with the setters' lower ends: through the setters a
  // ratio already on the item would derive each from the other.
  fBarWidth = ClampedBase(static_cast<float>(JsonDouble(aJson, "BarWidth")), fLimits.minWidth);
  fBarHeight = ClampedBase(static_cast<float>(JsonDouble(aJson, "BarHeight")), fLimits.minHeight);
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aJson, "VertAlign"));
  // Paddings have no tie to the ratio, so their setters can be used. They size the item from the
  // module counts it still holds, before the new code is encoded.
  SetPaddingX(static_cast<float>(JsonDouble(aJson, "PaddingX")));
  SetPaddingY(static_cast<float>(JsonDouble(aJson, "PaddingY")));
  // Read after the module sizes, so that the two are read without changing each other.
  fFactor = SaneRatio(static_cast<float>(JsonDouble(aJson, "Factor")));
  ReadJsonTail(aJson);
  StoreCodeText(JsonString(aJson, "Code"));
  ReadBindingJson(aJson);
  // Comes last because the code and the kind's own settings must be in place. A code that cannot
  // be encoded marks the item as refused and does not stop the load.
  EncodeStored();
}

// ---- Binary record ----

void TPNDBase2DCode::WriteData(TBinaryWriter& bW) const {
  // The kind goes ahead of the shared fields; this class's ReadData does not read it itself.
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  WriteDataHead(bW);
  // Height comes before width, and the alignments close the record; ReadData must take the fields
  // in this same order.
  bW.WriteInt32(fBarHeight);
  bW.WriteInt32(fBarWidth);
  bW.WriteInt32(fPaddingX);
  bW.WriteInt32(fPaddingY);
  bW.WriteSingle(fFactor);
  WriteDataTail(bW);
  bW.WriteString(CodeText());
  WriteBinding(bW);
  bW.WriteInt16(Ord(fHorzAlign));
  bW.WriteInt16(Ord(fVertAlign));
}

void TPNDBase2DCode::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  ReadDataHead(bR);
  // The sizes take the setters' lower ends, as the JSON reader does, and keep what a
  // Single-millimetre setter keeps of them, so that a record and its JSON
  // object give the same item.
  fBarHeight = std::max(SingleMMBase(bR.ReadInt32()), fLimits.minHeight);
  fBarWidth = std::max(SingleMMBase(bR.ReadInt32()), fLimits.minWidth);
  fPaddingX = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fPaddingY = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fFactor = SaneRatio(bR.ReadSingle());
  ReadDataTail(bR);
  StoreCodeText(bR.ReadString());
  ReadBinding(bR);
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
  EncodeStored();
  // A pasted item is encoded first, then shifted by one move step and added to the selection.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
}

}  // namespace pnd
