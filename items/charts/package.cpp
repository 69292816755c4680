/*
 * Turns a short part text into sizes, holes and slots and draws them as SVG, either flat or as an
 * isometric box. The text arrives through the property setter, the data binding or one of the two
 * readers, goes through the parser into fPart, and WriteSVG draws from fPart. Both readers parse
 * through ParseStored, which swallows a notation error, while the setters and FillData let it
 * reach the caller. WriteSVG also needs the font ascents, descents and ratios stored by an earlier
 * Recalc, and the bounds from CalcBounds.
 */
#include "items/charts/package.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/draw2d.h"
#include "foundation/enum_set.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using PS = TQZLPackageStyle;

// A font height from millimetres: at least 1 mm.
int32_t FontHeightBase(float aValue) {
  // Base units are thousandths of a millimetre: 2.5 mm gives 2500, and 0.4 mm gives 400, which is
  // raised to 1000. The value stays 64 bits wide until the clamp, so a huge height ends at the
  // int32 limit.
  const int64_t v = MMToBase(aValue);
  return v < 1000 ? 1000 : ClampToInt32(v);
}

float ReadSize(TBinaryReader& bR, const std::string& aID) {
  // The number is taken from the stream before it is tested. Only NaN and infinity are refused;
  // zero and negative sizes pass and are dealt with when drawing.
  const float v = bR.ReadSingle();
  if (!std::isfinite(v)) throw EReadError("Invalid packaging size in the record of " + aID);
  return v;
}

float JsonSize(const json& aJson, const char* aKey, const std::string& aID) {
  const float v = static_cast<float>(JsonDouble(aJson, aKey));
  // Tested after narrowing to float, so a number that is finite as a double but beyond the float
  // range is refused too.
  if (!std::isfinite(v)) throw EReadError("Invalid packaging size in the JSON object of " + aID);
  return v;
}

}  // namespace

TPNDBasePackage::TPNDBasePackage(TPNDBaseLabel& aOwner, bool aPreview)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itPackage) {}

TPNDBasePackage::TPNDBasePackage(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itPackage, aLayer) {}

// ---- The notation ----

void TPNDBasePackage::ParseNotation() { ParsePartNotation(fData, IsDrillStyle(fStyle), fPart); }

void TPNDBasePackage::ParseStored(bool aKeepSizes) {
  // With no text the sizes read from the record are the only source, so they must stay as they
  // are.
  if (fData.empty()) return;
  // Copied first because ParseNotation writes into fPart; these are the values that the error path
  // and aKeepSizes put back.
  const float w = fPart.Width, l = fPart.Length, h = fPart.Height;
  const bool f1 = fPart.IsF1;
  try {
    ParseNotation();
  } catch (const EWoodNotationError&) {
    // The whole part is rebuilt, so nothing from a parse that stopped halfway remains next to the
    // stored sizes.
    fPart = TPackagePart{w, l, h, f1, {}, {}};
  }
  // If the text says 600 wide and the width was later set to 650, undo brings back 650 while holes
  // and slots still come from the text. After a failed parse this assigns the same values again.
  if (aKeepSizes) {
    fPart.Width = w;
    fPart.Length = l;
    fPart.Height = h;
  }
}

TDrillPoint TPNDBasePackage::GetDrillPoint(int32_t aIndex) const {
  // The test is done on the signed index, before the cast would turn -1 into a huge position.
  if (aIndex < 0 || aIndex >= NumDrills()) return {};
  return fPart.DrillPoints[static_cast<size_t>(aIndex)];
}

TSlot TPNDBasePackage::GetSlot(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= NumSlots()) return {};
  return fPart.Slots[static_cast<size_t>(aIndex)];
}

std::string TPNDBasePackage::SizeText(float aValue, const TFormatSettings& aSettings) const {
  // The substitute format is applied here and not stored, so an empty Format is still saved as
  // empty.
  return FormatFloat(fFormat.empty() ? std::string_view("0") : std::string_view(fFormat), aValue, aSettings);
}

// ---- Properties ----

void TPNDBasePackage::SetStyle(TQZLPackageStyle aValue) {
  if (aValue == fStyle) return;
  // Has to be stored before the parse below, since ParseNotation passes IsDrillStyle(fStyle) to
  // the parser.
  fStyle = aValue;
  // Cleared here as well because no parse follows when Data is empty, and old holes would
  // otherwise outlive the drill style.
  if (!IsDrillStyle(fStyle)) {
    fPart.DrillPoints.clear();
    fPart.Slots.clear();
  }
  if (!fData.empty()) ParseNotation();
}

void TPNDBasePackage::SetDataValue(const std::string& aValue) {
  // Compared and stored in the cleaned form, so setting the same text again does nothing even if
  // cleaning changes it.
  std::string value = ValidUtf8(aValue);
  if (value == fData) return;
  fData = std::move(value);
  if (!fData.empty()) {
    ParseNotation();
  } else {
    // The sizes are left alone: without a text they are plain properties.
    fPart.DrillPoints.clear();
    fPart.Slots.clear();
  }
  NotifyRecalc();
}

void TPNDBasePackage::SetFormat(const std::string& aValue) { fFormat = ValidUtf8(aValue); }
void TPNDBasePackage::SetNameWidth(const std::string& aValue) { fNameWidth = ValidUtf8(aValue); }
void TPNDBasePackage::SetNameLength(const std::string& aValue) { fNameLength = ValidUtf8(aValue); }
void TPNDBasePackage::SetNameHeight(const std::string& aValue) { fNameHeight = ValidUtf8(aValue); }

void TPNDBasePackage::SetBoxColor(TAlphaColor aValue) {
  if (aValue == fBoxColor) return;
  // A colour moves nothing, so a change notice is enough; the font heights below ask for
  // recalculation because the text metrics depend on them.
  fBoxColor = aValue;
  NotifyChanged();
}

void TPNDBasePackage::SetFontColor(TAlphaColor aValue) {
  if (aValue == fFontColor) return;
  fFontColor = aValue;
  NotifyChanged();
}

void TPNDBasePackage::SetFontHeightSize(float aValue) {
  if (ClampToInt32(MMToBase(aValue)) == fFontHSizes) return;
  fFontHSizes = FontHeightBase(aValue);
  NotifyRecalc();
}

void TPNDBasePackage::SetFontHeightBox(float aValue) {
  if (ClampToInt32(MMToBase(aValue)) == fFontHBox) return;
  fFontHBox = FontHeightBase(aValue);
  NotifyRecalc();
}

void TPNDBasePackage::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // Added while fLineType still holds the old value, and after the early return, so setting the
  // same type leaves no undo step.
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

float TPNDBasePackage::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBasePackage::SetBaseRadio(int32_t aValue) {
  if (aValue == fRadio) return;
  // Takes base units and is not limited by the height, unlike SetRadio.
  fRadio = aValue;
  NotifyChanged();
}

void TPNDBasePackage::SetRadio(float aValue) {
  const float half = GetHeight() / 2;
  // With a height of 20, a radius of 15 becomes 10. The negated comparison is also true for NaN,
  // which therefore becomes half the height as well.
  if (!(half >= aValue)) aValue = half;
  fRadio = QZLab().SetVal(aValue, false);
}

float TPNDBasePackage::GetRadioMM() const { return FrameRadioMM(fRadio); }

// ---- Data binding ----

TQZLFillType TPNDBasePackage::FillType() const {
  // The stored fFillType is not touched while the data is unlinked; the writers save the stored
  // one, so the binding survives a save in that state.
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

std::string TPNDBasePackage::SymFillName() const { return MakeSymFillName(fField, fFillType); }

void TPNDBasePackage::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TDataBinding binding = ParseDataName(aType, aName);
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  fFormat = ValidUtf8(aFormat);
  // Both parts are needed: a fill type with an empty field does not count as bound. The text
  // itself changes only when FillData next runs.
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  NotifyRecalc();
}

// The flag says that a binding was set; the second test asks whether the document's current data
// still knows that type and field.
bool TPNDBasePackage::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

void TPNDBasePackage::FillData(bool) {
  std::string value;
  // When no value is delivered, the previous text and the part parsed from it stay as they are.
  if (!QZLab().BoundDataValue(FillType(), fField, fFormat, value)) return;
  // Assigned directly and not through SetDataValue, so the text is parsed even when it equals the
  // last one, and Recalc runs at once in place of a request. The method's flag argument is not
  // used.
  fData = std::move(value);
  if (!fData.empty()) {
    ParseNotation();
  } else {
    fPart.DrillPoints.clear();
    fPart.Slots.clear();
  }
  Recalc(0);
}

// ---- Geometry ----

bool TPNDBasePackage::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  return TPNDBaseItem::PickTest(bx, by, gap, aInt) && FrameHit(bx, by, gap);
}

void TPNDBasePackage::CalcBounds() {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  // The two points may be opposite corners in any order: (30, 40) and (10, 5) give left 10, top 5,
  // right 30, bottom 40. CenterPoint and the legend's proportions in WriteSVG read this rectangle,
  // so it must be renewed after the points change.
  fBoundsRect = TQZLRect::Create(a.bX, a.bY, b.bX, b.bY);
  fBoundsRect.NormalizeRect();
}

TQZLBase TPNDBasePackage::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  return TQZLBase::Create(Midway(b.Left, b.Right), Midway(b.Top, b.Bottom));
}

void TPNDBasePackage::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,       B::iyLayer,  B::iy2D,   B::iyBack,  B::iyTwoPoint,
                                      B::iyBorder,   B::iyData,   B::iyRadio, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine, TQZLInsType::iyPackage};
}

// ---- JSON ----

json TPNDBasePackage::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "LineType", Ord(fLineType));
  // Written in the label's unit through GetRadio, whereas the binary record holds base units.
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  JsonPut(j, "Style", Ord(fStyle));
  // The sizes are saved even when Data is present, because ParseStored falls back on them if the
  // text does not parse. Holes, slots and the IsF1 flag are not saved; they are derived from Data
  // on reading.
  JsonPut(j, "Width", JsonThreeDecimals(fPart.Width));
  JsonPut(j, "Length", JsonThreeDecimals(fPart.Length));
  JsonPut(j, "Height", JsonThreeDecimals(fPart.Height));
  JsonPut(j, "Format", fFormat);
  JsonPut(j, "NameWidth", fNameWidth);
  JsonPut(j, "NameLength", fNameLength);
  JsonPut(j, "NameHeight", fNameHeight);
  JsonPut(j, "BoxColor", AlphaColorToJson(fBoxColor));
  json font = json::object();
  JsonPut(font, "FontHeightSize", JsonThreeDecimals(GetFontHeightSize()));
  JsonPut(font, "FontHeightBox", JsonThreeDecimals(GetFontHeightBox()));
  JsonPut(font, "FontColor", AlphaColorToJson(fFontColor));
  JsonPut(j, "Font", std::move(font));
  json data = json::object();
  JsonPut(data, "Field", fField);
  JsonPut(data, "Data", fData);
  JsonPut(data, "FillType", Ord(fFillType));
  JsonPut(j, "Data", std::move(data));
  return j;
}

void TPNDBasePackage::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "LineType"));
  // A stored radius is kept as it is, also beyond half the height, as the binary reader keeps it;
  // only an edit is limited by the height.
  fRadio = QZLab().SetVal(static_cast<float>(JsonDouble(aJson, "Radio")), false);
  // Must be set before ParseStored runs, as it decides whether the text is read as a drill
  // notation.
  fStyle = EnumFromOrdinal<TQZLPackageStyle>(JsonInt64(aJson, "Style"));
  fPart.Width = JsonSize(aJson, "Width", fID);
  fPart.Length = JsonSize(aJson, "Length", fID);
  fPart.Height = JsonSize(aJson, "Height", fID);
  fFormat = JsonString(aJson, "Format");
  fNameWidth = JsonString(aJson, "NameWidth");
  fNameLength = JsonString(aJson, "NameLength");
  fNameHeight = JsonString(aJson, "NameHeight");
  fBoxColor = ItemJsonColor(aJson, "BoxColor");
  const json& font = JsonObject(aJson, "Font");
  // Through the setters: an absent height is raised to 1 mm.
  fFontHSizes = FontHeightBase(static_cast<float>(JsonDouble(font, "FontHeightSize")));
  // Assigning the fields directly avoids one recalculation request per height; a single request
  // follows at the end.
  fFontHBox = FontHeightBase(static_cast<float>(JsonDouble(font, "FontHeightBox")));
  fFontColor = ItemJsonColor(font, "FontColor");
  // Older objects carry no binding that is read here. On a newly built item the text is then
  // empty, and ParseStored keeps the sizes read above.
  if (aVersion < 3100) {
    aIsData = false;
  } else {
    const json& data = JsonObject(aJson, "Data");
    fField = JsonString(data, "Field");
    fData = JsonString(data, "Data");
    fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(data, "FillType"));
    aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  }
  // ParseStored returns at once on an empty text, so holes and slots left from the item's earlier
  // state must go first.
  fPart.DrillPoints.clear();
  fPart.Slots.clear();
  ParseStored(false);
  NotifyRecalc();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBasePackage::WriteData(TBinaryWriter& bW) const {
  // The type tag stands before the base part. ReadData does not read it itself but starts with the
  // base class.
  bW.WriteInt32(Ord(TQZLItemType::itPackage));
  TPND2DItem::WriteData(bW);
  // The record has no names or lengths between the fields, so ReadData must take them in this
  // order and with these widths; a change on one side needs the same change on the other.
  bW.WriteInt32(Ord(fLineType));
  bW.WriteInt32(fRadio);
  bW.WriteInt32(Ord(fStyle));
  bW.WriteSingle(fPart.Width);
  bW.WriteSingle(fPart.Length);
  bW.WriteSingle(fPart.Height);
  bW.WriteString(fFormat);
  bW.WriteString(fNameWidth);
  bW.WriteString(fNameLength);
  bW.WriteString(fNameHeight);
  bW.WriteUInt32(fBoxColor);
  bW.WriteInt32(fFontHSizes);
  bW.WriteInt32(fFontHBox);
  bW.WriteUInt32(fFontColor);
  bW.WriteString(fField);
  bW.WriteString(fData);
  // Sixteen bits, unlike the other enumerations; reading it as 32 would swallow two bytes of
  // whatever follows.
  bW.WriteInt16(static_cast<int16_t>(Ord(fFillType)));
}

void TPNDBasePackage::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fLineType = EnumFromOrdinal<TQZLineType>(bR.ReadInt32());
  fRadio = bR.ReadInt32();
  fStyle = EnumFromOrdinal<TQZLPackageStyle>(bR.ReadInt32());
  fPart.Width = ReadSize(bR, fID);
  fPart.Length = ReadSize(bR, fID);
  fPart.Height = ReadSize(bR, fID);
  fFormat = bR.ReadString();
  fNameWidth = bR.ReadString();
  fNameLength = bR.ReadString();
  fNameHeight = bR.ReadString();
  fBoxColor = bR.ReadUInt32();
  // The setters' range, as the JSON reader applies it through the setters: a record's height
  // below 1 mm reads as 1 mm, so that both forms of one item agree.
  fFontHSizes = std::max(bR.ReadInt32(), 1000);
  fFontHBox = std::max(bR.ReadInt32(), 1000);
  fFontColor = bR.ReadUInt32();
  // Records below this version end after the font colour as far as this class goes; reading
  // further would eat bytes belonging to the next data.
  if (aVersion >= 3100) {
    fField = bR.ReadString();
    fData = bR.ReadString();
    fFillType = EnumFromOrdinal<TQZLFillType>(bR.ReadInt16());
    aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  } else {
    aIsData = false;
  }
  fPart.DrillPoints.clear();
  fPart.Slots.clear();
  // A record read back for undo or redo keeps a size set after the last parse; a load, a paste
  // and a print copy take the sizes from the notation again.
  ParseStored(aReadType == TQZLReadType::rdUndo);
  NotifyRecalc();
  CalcBounds();
  // The pasted item is shifted by the same step on both axes so that it does not lie exactly on
  // its source, and is then selected.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
}

// ---- SVG ----

void TPNDBasePackage::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                               float Factor, bool attrID) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto mm = [&](int64_t b) { return GetValMM(b); };
  // Margins, gaps and the metrics of the texts keep their size on paper at every drawing scale:
  // written as paper millimetres, and scaled where they move the drawing's own coordinates.
  const auto paper = [](int64_t v) { return static_cast<float>(static_cast<long double>(v) / 1000.0L); };
  const int64_t scale = QZLab().Measure().DrawScale();
  // At a drawing scale of 10 the 2000 unit margin becomes 20000 before it is taken off the drawing
  // area. The multiplication saturates and does not wrap.
  const auto scaled = [&](int64_t v) { return SatMul(v, scale); };
  // The user's separators are for the visible sizes only; coordinates go through N, which writes
  // numbers as SVG needs them.
  const TFormatSettings user = UserFormatSettings();
  const auto V = [&](float v) { return SizeText(v, user); };
  const std::string stroke = SVGStroke(fBoxColor);
  const std::string thin = " stroke-width=\"0.1\"/>";

  // 1. The frame, as the rectangle writes it.
  svg.push_back(SVGFrame(fRadio, fLineType, ExportType, Factor, attrID));

  // Texts: the writer's y names an edge of the text; the file carries the baseline.
  const std::string fill = SVGFill(fFontColor, true);
  // aTail ends the start tag; the anchor it names places the text's pieces.
  const auto text = [&](float x, float y, float z, const std::string& s, TSVGBaseline aEdge,
                        const std::string& aTail) {
    // The anchor is read back from the tail, so the attribute and the piece positions cannot
    // disagree. A new tail must spell the anchor in double quotes as here; a tail without one
    // counts as start.
    const TSVGAnchor anchor = aTail.find("\"end\"") != std::string::npos      ? TSVGAnchor::saEnd
                              : aTail.find("\"middle\"") != std::string::npos ? TSVGAnchor::saMiddle
                                                                              : TSVGAnchor::saStart;
    svg.push_back("<text x=\"" + N(x) + "\" y=\"" + N(SVGBaselineY(y, aEdge, z, fFace)) + "\" font-family=\"" +
                  SVGFontFamily("Arial", fFace, s) + "\" font-size=\"" + N(z) + "\" " + fill + aTail + SVGNoKerning() + ">" +
                  SVGTextRun(s, x, anchor, z, fFace, N) + "</text>");
  };
  const std::string tA = " xml:space=\"preserve\"";
  const std::string tEnd = " text-anchor=\"end\" xml:space=\"preserve\"";
  const std::string tMid = " text-anchor=\"middle\" xml:space=\"preserve\"";
  const auto turned = [&](float x, float y) {
    // The text turns about the point given here, so callers pass the same x and y as to text; it
    // then stays at that point and reads upwards.
    return " transform=\"rotate(-90 " + N(x) + " " + N(y) + ")\" text-anchor=\"middle\" xml:space=\"preserve\"";
  };
  constexpr TSVGBaseline kTop = TSVGBaseline::sbTextBeforeEdge;
  constexpr TSVGBaseline kBottom = TSVGBaseline::sbTextAfterEdge;

  // 2. The drawing area, and 3. the legend.
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  const int64_t BW = fBoundsRect.GetWidth(), BH = fBoundsRect.GetHeight();
  const int64_t legendWidth = Round(static_cast<long double>(BW) * 0.35L);
  TQZLRect R = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  const float W = fPart.Width, L = fPart.Length, H = fPart.Height;
  if (HasLegend(fStyle)) {
    // The legend takes the left 35 percent: in an item 100 mm wide the drawing area starts 35 mm
    // from the left.
    R.Left = SatAdd(p1.bX, legendWidth);
    // Names start 2 mm from the left edge, values end at the legend's right edge.
    const float xn = GetPointMMX(1) + paper(2000), xv = GetPointMMX(1) + mm(legendWidth);
    const float y0 = GetPointMMY(1) + mm(Round(static_cast<long double>(BH) * 0.5L));
    const float lh = paper(int64_t{fAscSizes} + fDesSizes);
    const float z = static_cast<float>(GetFontHeightSize() * fRatioSizes);
    // Four rows, each name above its value, with tops at y0 minus 2, minus 1, 0 and plus 1 line
    // heights. The block is centred on y0: with y0 at 50 and rows of 4 it runs from 42 to 58.
    if (H == 0) {
      text(xn, y0, z, fNameLength, kTop, tA);
      text(xv, y0 + lh, z, V(L), kTop, tEnd);
      text(xn, y0 - 2 * lh, z, fNameWidth, kTop, tA);
      text(xv, y0 - lh, z, V(W), kTop, tEnd);
    } else {
      // Six rows with tops from minus 3 to plus 2 line heights, again centred on y0.
      text(xv, y0, z, V(L), kTop, tEnd);
      text(xn, y0 - lh, z, fNameLength, kTop, tA);
      text(xv, y0 - 2 * lh, z, V(W), kTop, tEnd);
      text(xn, y0 - 3 * lh, z, fNameWidth, kTop, tA);
      text(xn, y0 + lh, z, fNameHeight, kTop, tA);
      text(xv, y0 + 2 * lh, z, V(H), kTop, tEnd);
    }
  }

  // 4. The text margins.
  float ts = 0;
  int64_t g = 0;
  if (fStyle == PS::poPartDrillDim) {
    // This style has size texts only on the left and below, so just those sides get room for a
    // text line. An ascent of 3000 and a descent of 1000 give 6000 units at scale 1, against 2000
    // at the top and right.
    const int64_t m = scaled(2000 + int64_t{fAscSizes} + fDesSizes);
    R.Left = SatAdd(R.Left, m);
    R.Top = SatAdd(R.Top, scaled(2000));
    R.Right = SatSub(R.Right, scaled(2000));
    R.Bottom = SatSub(R.Bottom, m);
    ts = static_cast<float>(GetFontHeightSize() * fRatioSizes);
    g = scaled(fDesSizes);
  } else {
    const int64_t m = scaled(2000 + int64_t{fAscBox} + fDesBox);
    // The same margin on all sides leaves the centre of the area where it was.
    R = TQZLRect::Create(SatAdd(R.Left, m), SatAdd(R.Top, m), SatSub(R.Right, m), SatSub(R.Bottom, m));
    ts = static_cast<float>(GetFontHeightBox() * fRatioBox);
    g = scaled(fDesBox);
  }
  // The size setters accept any float, so NaN or infinity can get here even though the readers
  // refuse them. The frame and legend are already written and stay.
  if (!std::isfinite(W) || !std::isfinite(L) || !std::isfinite(H)) return;

  if (H == 0) {
    // 5. The flat view; a part without a width or a length has no proportions to draw.
    if (!(W > 0 && L > 0)) return;
    const TQZLRect Q = TDraw2D::CenteredRect(W, L, R);
    const int64_t QW = SatSub(Q.Right, Q.Left), QH = SatSub(Q.Bottom, Q.Top);
    const bool solid = fStyle == PS::poSolidNoDim || fStyle == PS::poSolidDim;
    svg.push_back("<rect x=\"" + N(mm(Q.Left)) + "\" y=\"" + N(mm(Q.Top)) + "\" width=\"" + N(mm(QW)) +
                  "\" height=\"" + N(mm(QH)) + "\" " +
                  (solid ? SVGFill(fBoxColor, true) + " " : std::string(" fill=\"none\" ")) + stroke + thin);
    if (fStyle != PS::poPartDrill) {
      const float larger = W > L ? W : L, smaller = W > L ? L : W;
      // The larger size goes to the side that is drawn longer. For 60 by 40 with Q wider than
      // tall, 60 stands below and 40 at the left; with Q taller than wide the two change places.
      const bool wide = QH < QW;
      text(mm(SatAdd(Q.Left, QW / 2)), mm(SatAdd(Q.Bottom, g)), ts, V(wide ? larger : smaller), kTop, tMid);
      // One paper millimetre left of the part. After the turn the bottom edge of the text faces
      // the part.
      const float xs = mm(SatSub(Q.Left, scaled(1000))), ys = mm(SatAdd(Q.Top, QH / 2));
      text(xs, ys, ts, V(wide ? smaller : larger), kBottom, turned(xs, ys));
    }
    if (!IsDrillStyle(fStyle)) return;
    const long double qw = QW, qh = QH, w = W, l = L;
    // Part coordinates start at the lower left corner with Y upwards, while SVG's y grows
    // downwards, hence the subtraction in py. With W = 600 drawn 30000 units wide, X = 100 lands
    // 5000 units from the left. W and L are above zero here, so both divisions are defined.
    const auto px = [&](double v) { return SatAdd(Q.Left, Round(qw * v / w)); };
    const auto py = [&](double v) { return SatSub(Q.Bottom, Round(qh * v / l)); };
    for (const TDrillPoint& d : fPart.DrillPoints) {
      // The width's scale serves both directions, which keeps the hole round: diameter 20 on that
      // part gives a radius of 500 units.
      const int64_t r = Round(qw * d.Diameter / w / 2);
      svg.push_back("<circle cx=\"" + N(mm(px(d.X))) + "\" cy=\"" + N(mm(py(d.Y))) + "\" r=\"" + N(mm(r)) +
                    "\" fill=\"none\" " + stroke + thin);
    }
    for (const TSlot& s : fPart.Slots) {
      // The full diameter is passed on here, not the half as for the circle.
      const int64_t d = Round(qw * s.Diameter / w);
      const TSlotPolygon c = TDraw2D::CalculateSlotPolygon(static_cast<double>(px(s.X1)), static_cast<double>(py(s.Y1)),
                                                           static_cast<double>(px(s.X2)), static_cast<double>(py(s.Y2)),
                                                           static_cast<double>(d));
      std::string points;
      for (const TPoint2D& corner : c) {
        if (!points.empty()) points += " ";
        points += N(mm(Round(corner.X))) + "," + N(mm(Round(corner.Y)));
      }
      svg.push_back("<polygon points=\"" + points + "\" fill=\"none\" " + stroke + thin);
    }
    return;
  }

  // 6. The box view.
  const int64_t RW = SatSub(R.Right, R.Left), RH = SatSub(R.Bottom, R.Top);
  // The margins can use up a small area: 10 mm less 6 mm on both sides leaves -2000 units, and no
  // scale can be derived from that.
  if (RW <= 0 || RH <= 0) return;
  const float c30 = std::cos(std::numbers::pi_v<float> / 6), s30 = std::sin(std::numbers::pi_v<float> / 6);
  int64_t X0 = SatAdd(R.Left, RW / 2), Y0 = SatAdd(R.Top, RH / 2);
  float S = 1;
  // Width runs up to the right and length up to the left, both at 30 degrees, while height is
  // added to y and so runs down the page. Hence h = 0 is the top face and h = H the bottom. These
  // lambdas capture X0, Y0 and S by reference, so later changes to them move every point projected
  // afterwards.
  const auto isoX = [&](float w, float l) { return static_cast<float>(X0) + c30 * (w - l) * S; };
  const auto isoY = [&](float w, float l, float h) { return static_cast<float>(Y0) - s30 * (w + l) * S + h * S; };
  struct TBox { float Left, Top, Right, Bottom; };
  // The four corners that reach furthest left, up, right and down.
  const auto projected = [&]() { return TBox{isoX(0, L), isoY(W, L, 0), isoX(W, 0), isoY(0, 0, H)}; };
  // First pass at S = 1 to get the bare extent: W = 60, L = 40, H = 30 give about 86.6 by 80.
  TBox F = projected();
  const float FW = F.Right - F.Left, FH = F.Bottom - F.Top;
  if (!(FW > 0 && FH > 0)) return;
  const float sw = static_cast<float>(RW) / FW, sh = static_cast<float>(RH) / FH;
  // The smaller ratio fits both ways: an area of 43300 by 32000 gives about 500 and 400 for that
  // box, so S becomes 400.
  S = sw < sh ? sw : sh;
  // An extent that overflowed to infinity gives a scale of 0 and ends here.
  if (!std::isfinite(S) || !(S > 0)) return;
  // Projected again at the real scale, still around the old origin, because the shift below needs
  // the centre's distance from that origin.
  F = projected();
  // The projected box's centre onto the area's centre.
  X0 = SatSub(X0, Round((F.Right - F.Left) / 2 + F.Left) - X0);
  // In the same example the box reaches 20000 above and 12000 below Y0, so its centre is 4000 too
  // high and Y0 moves down by 4000.
  Y0 = SatSub(Y0, Round((F.Bottom - F.Top) / 2 + F.Top) - Y0);
  const auto x = [&](float w, float l) { return mm(Round(isoX(w, l))); };
  const auto y = [&](float w, float l, float h) { return mm(Round(isoY(w, l, h))); };
  const auto pt = [&](float w, float l, float h) { return N(x(w, l)) + "," + N(y(w, l, h)); };
  // Solid styles fill the top, left and right faces and outline them in the item's own colour, so
  // the edges show against the fill. The remaining styles, drill styles included, draw lines.
  if (fStyle == PS::poSolidNoDim || fStyle == PS::poSolidDim) {
    const std::string tail = "\" " + SVGFill(fBoxColor, true) + " " + SVGStroke(GetColor()) + thin;
    svg.push_back("<polygon points=\"" + pt(0, 0, 0) + " " + pt(W, 0, 0) + " " + pt(W, L, 0) + " " + pt(0, L, 0) + tail);
    svg.push_back("<polygon points=\"" + pt(0, L, 0) + " " + pt(0, 0, 0) + " " + pt(0, 0, H) + " " + pt(0, L, H) + tail);
    svg.push_back("<polygon points=\"" + pt(0, 0, 0) + " " + pt(0, 0, H) + " " + pt(W, 0, H) + " " + pt(W, 0, 0) + tail);
  } else {
    // Nine edges are drawn; the three that meet at the hidden corner (W, L, H) are left out.
    const auto edge = [&](float w1, float l1, float h1, float w2, float l2, float h2) {
      svg.push_back("<line x1=\"" + N(x(w1, l1)) + "\" y1=\"" + N(y(w1, l1, h1)) + "\" x2=\"" + N(x(w2, l2)) +
                    "\" y2=\"" + N(y(w2, l2, h2)) + "\" " + stroke + thin);
    };
    edge(0, 0, 0, W, 0, 0);
    edge(W, 0, 0, W, L, 0);
    edge(W, L, 0, 0, L, 0);
    edge(0, L, 0, 0, L, H);
    edge(0, L, 0, 0, 0, 0);
    edge(0, 0, 0, 0, 0, H);
    edge(0, 0, H, W, 0, H);
    edge(W, 0, 0, W, 0, H);
    edge(0, L, H, 0, 0, H);
  }
  // Halfway down the right-hand vertical edge; after the turn the top of the text faces the edge,
  // so it lies outside the box.
  const float xh = x(W, 0), yh = (y(W, 0, H) + y(W, 0, 0)) / 2;
  text(xh, yh, ts, V(H), kTop, turned(xh, yh));
  // The text ends at the middle of the lower left edge and runs to the left, where that edge rises
  // away from it.
  text(mm(Round((isoX(0, 0) + isoX(0, L)) / 2)), mm(Round((isoY(0, L, H) + isoY(0, 0, H)) / 2)), ts, V(L), kTop,
       tEnd);
  // The mirror case: the text starts at the middle of the lower right edge and runs to the right.
  text(mm(Round((isoX(W, 0) + isoX(0, 0)) / 2)), mm(Round((isoY(W, 0, H) + isoY(0, 0, H)) / 2)), ts, V(W), kTop, tA);
}

}  // namespace pnd
