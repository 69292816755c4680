#include "items/text/text_item.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/box_layout.h"
#include "foundation/choice_lists.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {
using json = nlohmann::ordered_json;
using A = TQZLAngle;
using H = TQZLHorzAlign;

int64_t Half(int64_t v) { return v / 2; }  // truncates toward zero

// Sums and differences of coordinates and lengths stop at the ends of the Int64 range: a text
// anchored there by a damaged file must not overflow its box.
int64_t Plus(int64_t a, int64_t b, int64_t c) { return SatAdd(SatAdd(a, b), c); }
int64_t Minus(int64_t a, int64_t b, int64_t c) { return SatSub(SatSub(a, b), c); }

// 0 left, 1 centre (and justified), 2 right.
int HorzIndex(H h) { return h == H::haLeft ? 0 : (h == H::haRight ? 2 : 1); }

// The three move rules of one axis: a move towards an edge already touched becomes 0, a move past
// an edge stops at it.
// Integer coordinates are compared in 128 bits, so that a box near the end of the Int64 range
// cannot overflow the sums; a move that would not fit stops at the Int64 bound.
template <class T>
void ClampAxis(T& d, T lo, T hi, T extent) {
  using W = std::conditional_t<std::is_integral_v<T>, __int128, T>;
  const auto fit = [](W v) {
    if constexpr (std::is_integral_v<T>) v = std::clamp<W>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return static_cast<T>(v);
  };
  if (d > 0 && hi == extent)
    d = 0;
  else if (d > 0 && W{hi} + W{d} > W{extent})
    d = fit(W{extent} - W{hi});
  if (d < 0 && W{lo} + W{d} < 0) d = fit(-W{lo});
}
}  // namespace

TPNDBaseText::TPNDBaseText(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itText),
      TPNDBackFacet(*this, false),
      TPNDRadioFacet(this),
      TPNDDataFacet(this),
      TPNDTextFacet(*this, 10000) {
  InitDefaults();
}

TPNDBaseText::TPNDBaseText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itText, aLayer),
      TPNDBackFacet(*this, false),
      TPNDRadioFacet(this),
      TPNDDataFacet(this),
      TPNDTextFacet(*this, 10000) {
  InitDefaults();
}

void TPNDBaseText::InitDefaults() { fPenWidth = 0; }

int64_t TPNDBaseText::DrawScale() const { return QZLab().Measure().DrawScale(); }

float TPNDBaseText::Height() const { return QZLab().GetVal(ClampToInt32(fBoundsRect.GetHeight()), false); }
float TPNDBaseText::Width() const { return QZLab().GetVal(ClampToInt32(fBoundsRect.GetWidth()), false); }

// ---- Setters ----

// The text's font: colour and underline are read at the next paint; the strike-out flag is only
// stored (the writers leave it out).
const TFontRules& TPNDBaseText::FontRules() const {
  static constexpr TFontRules kRules{};
  return kRules;
}

void TPNDBaseText::SetScaleX(float aValue) {
  if (std::isnan(aValue)) return;
  const float v = TwoDecimalsInRange(aValue, 0.4f, 2.0f);
  if (v == fScaleX) return;
  fScaleX = v;
  NotifyRecalc();
}

void TPNDBaseText::SetRadio(float aValue) {
  int32_t v = MMToBase32(aValue);
  if (fHeight > 0 && v > fHeight / 2) v = fHeight / 2;
  if (v == fRadio) return;
  fRadio = v;
}

void TPNDBaseText::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  CalcBounds();
}

void TPNDBaseText::SetText(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  TPNDTxtCmd::AddCommand(*this, 2);
  fText = std::move(value);
  // Typing over a bound text (while the data is linked) makes it a plain text; the data flag is
  // left for the next binding or read.
  if (FillType() != TQZLFillType::ftNone && !fText.empty()) {
    fField.clear();
    fFillType = TQZLFillType::ftNone;
  }
  dText = fText;
  if (State() != TQZLItemState::isSelected) NotifyRecalc();
}

// ---- Data binding ----

void TPNDBaseText::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TakeBinding(aType, aName, aFormat);
  dText = fFillType != TQZLFillType::ftNone ? fField : fText;
  fText = dText;
  aIsData = Bound();
  NotifyRecalc();
  if (State() == TQZLItemState::isSelected) NotifyOwner(18);
}

bool TPNDBaseText::GetIsData() const { return aIsData && BindingValid(); }

void TPNDBaseText::FillData(bool aRecalc) {
  if (!BoundValue(dText)) return;
  if (aRecalc) Recalc(1);
}

void TPNDBaseText::AfterRead() {
  dText = fFillType != TQZLFillType::ftNone ? fField : fText;
  aIsData = Bound();
  NotifyRecalc();
}

// ---- Geometry ----

void TPNDBaseText::CalcBounds() {
  const int64_t s = DrawScale();
  const TQZLPto p1 = GetPoint(1);
  const int64_t x2 = Plus(p1.bX, SatMul(fWidth, s), SatMul(2, SatMul(fPaddingX, s)));
  const int64_t y2 = Plus(p1.bY, SatMul(fHeight, s), SatMul(2, SatMul(fPaddingY, s)));
  SetBase(2, x2, y2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, x2, y2);
  AlignRect(r, fHorzAlign, fVertAlign, fAngle);
  fBoundsRect = r;
  TPNDBaseItem::CalcBounds();
}

float TPNDBaseText::RefX() const { return QZLab().GetRefX(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }
float TPNDBaseText::RefY() const { return QZLab().GetRefY(fBoundsRect, fAngle, fHorzAlign, fVertAlign); }

TQZLBase TPNDBaseText::CenterPoint() const {
  return TQZLBase::Create(Midway(fBoundsRect.Left, fBoundsRect.Right), Midway(fBoundsRect.Top, fBoundsRect.Bottom));
}

void TPNDBaseText::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const TQZLRect& r = fBoundsRect;
  if (aMinX == -1 || r.Left < aMinX) aMinX = r.Left;
  if (aMinY == -1 || r.Top < aMinY) aMinY = r.Top;
  if (aMaxX == -1 || r.Right > aMaxX) aMaxX = r.Right;
  if (aMaxY == -1 || r.Bottom > aMaxY) aMaxY = r.Bottom;
}

void TPNDBaseText::CheckMove(float& ax, float& ay) const {
  const TPNDBaseLabel& doc = QZLab();
  const auto val = [&](int64_t v) { return doc.GetVal(ClampToInt32(v), false); };
  ClampAxis<float>(ax, val(fBoundsRect.Left), val(fBoundsRect.Right), doc.Measure().WidthUnits());
  ClampAxis<float>(ay, val(fBoundsRect.Top), val(fBoundsRect.Bottom), doc.Measure().HeightUnits());
}

void TPNDBaseText::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const {
  if (!(aIsData && HasDispWidth())) {
    CheckMoveBounds(dx, dy);
    return;
  }
  const TQZLRect r = GetDisplayBoundsRect();
  const TPNDMeasure& m = QZLab().Measure();
  ClampAxis<int64_t>(dx, r.Left, r.Right, m.GetSize(TQZLMeasureType::mtLabelWidth, true));
  ClampAxis<int64_t>(dy, r.Top, r.Bottom, m.GetSize(TQZLMeasureType::mtLabelHeight, true));
}

// ---- Display width ----
//
// Along the text the box holds the measured width and a padding of PaddingX on each side, also
// when the text is turned (the bounds swap their sides at ag90 and ag270, the paddings stay with
// the text), so every display-width rule below pads the text's length with PaddingX.

int32_t TPNDBaseText::GetEffectiveWidth() const { return HasDispWidth() ? fDispWidth : fWidth; }

void TPNDBaseText::SetDispWidth(int32_t aValue) {
  fDispWidth = aValue <= 0 || aValue >= fWidth ? 0 : aValue;
  NotifyRecalc();
}

TQZLRect TPNDBaseText::GetDisplayBoundsRect() const {
  TQZLRect r = fBoundsRect;
  if (!HasDispWidth()) return r;
  const int64_t s = DrawScale();
  const int64_t d = SatMul(fDispWidth, s);
  const int64_t P = SatMul(2, SatMul(fPaddingX, s));
  const int64_t cx = Midway(r.Left, r.Right);
  const int64_t cy = Midway(r.Top, r.Bottom);
  const int h = HorzIndex(fHorzAlign);
  switch (fAngle) {
    case A::ag0:
    case A::ag180: {
      // At ag180 the text starts at the right edge.
      const bool fromLeft = (h == 0) == (fAngle == A::ag0);
      if (h == 1) {
        r.Left = Minus(cx, Half(d), Half(P));
        r.Right = Plus(cx, Half(d), Half(P));
      } else if (fromLeft) {
        r.Right = Plus(r.Left, d, P);
      } else {
        r.Left = Minus(r.Right, d, P);
      }
      break;
    }
    case A::ag90:
    case A::ag270: {
      // At ag90 the text runs upwards from the bottom edge.
      const bool fromBottom = (h == 0) == (fAngle == A::ag90);
      if (h == 1) {
        r.Top = Minus(cy, Half(d), Half(P));
        r.Bottom = Plus(cy, Half(d), Half(P));
      } else if (fromBottom) {
        r.Top = Minus(r.Bottom, d, P);
      } else {
        r.Bottom = Plus(r.Top, d, P);
      }
      break;
    }
  }
  return r;
}

TQZLRect TPNDBaseText::GetDispWidthHandleRect() const {
  const int64_t s = DrawScale();
  const TQZLRect& b = fBoundsRect;
  const int64_t w = SatMul(GetEffectiveWidth(), s);
  const int64_t p = SatMul(fPaddingX, s);
  const int64_t cx = Midway(b.Left, b.Right);
  const int64_t cy = Midway(b.Top, b.Bottom);
  const int h = HorzIndex(fHorzAlign);
  int64_t x = cx, y = cy;
  switch (fAngle) {
    case A::ag0: x = h == 0 ? Plus(b.Left, p, w) : (h == 2 ? Minus(b.Right, p, w) : SatAdd(cx, Half(w))); break;
    case A::ag90: y = h == 0 ? Minus(b.Bottom, p, w) : (h == 2 ? Plus(b.Top, p, w) : SatSub(cy, Half(w))); break;
    case A::ag180: x = h == 0 ? Minus(b.Right, p, w) : (h == 2 ? Plus(b.Left, p, w) : SatSub(cx, Half(w))); break;
    case A::ag270: y = h == 0 ? Plus(b.Top, p, w) : (h == 2 ? Minus(b.Bottom, p, w) : SatAdd(cy, Half(w))); break;
  }
  const bool along = fAngle == A::ag0 || fAngle == A::ag180;
  const int64_t hx = along ? 750 : 1500, hy = along ? 1500 : 750;
  return TQZLRect::Create(SatSub(x, hx), SatSub(y, hy), SatAdd(x, hx), SatAdd(y, hy));
}

bool TPNDBaseText::PickDispWidthHandle(int64_t bx, int64_t by, int32_t aGap) const {
  if (!aIsData) return false;
  const TQZLRect r = GetDispWidthHandleRect();
  return SatSub(r.Left, aGap) <= bx && bx <= SatAdd(r.Right, aGap) && SatSub(r.Top, aGap) <= by &&
         by <= SatAdd(r.Bottom, aGap);
}

void TPNDBaseText::SetDispWidthFromMouse(int64_t bx, int64_t by) {
  const int64_t s = DrawScale();
  const TQZLRect& b = fBoundsRect;
  const int64_t p = SatMul(fPaddingX, s);
  const int64_t cx = Midway(b.Left, b.Right);
  const int64_t cy = Midway(b.Top, b.Bottom);
  const int h = HorzIndex(fHorzAlign);
  int64_t d = 0;
  switch (fAngle) {
    case A::ag0: d = h == 0 ? Minus(bx, p, b.Left) : (h == 2 ? Minus(b.Right, bx, p) : SatMul(2, SatSub(bx, cx))); break;
    case A::ag90: d = h == 0 ? Minus(b.Bottom, by, p) : (h == 2 ? Minus(by, p, b.Top) : SatMul(2, SatSub(cy, by))); break;
    case A::ag180: d = h == 0 ? Minus(b.Right, bx, p) : (h == 2 ? Minus(bx, p, b.Left) : SatMul(2, SatSub(cx, bx))); break;
    case A::ag270: d = h == 0 ? Minus(by, p, b.Top) : (h == 2 ? Minus(b.Bottom, by, p) : SatMul(2, SatSub(by, cy))); break;
  }
  int64_t width = Round(static_cast<long double>(d) / static_cast<long double>(s));
  if (width < 1000) width = 1000;
  SetDispWidth(ClampToInt32(width));
}

// ---- JSON ----

json TPNDBaseText::WriteJson() const {
  json j = TPNDBaseItem::WriteJson();
  WriteAlignJson(j);
  JsonPut(j, "DispWidth", fDispWidth);
  JsonPut(j, "ScaleX", JsonTwoDecimals(fScaleX));
  JsonPut(j, "Font", WriteFontObject());
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  WritePaddingJson(j);
  JsonPut(j, "Filled", fFill);
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  JsonPut(j, "Text", fText);
  WriteBindingJson(j);
  return j;
}

void TPNDBaseText::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  ReadAlignJson(aJson);
  fDispWidth = JsonInt32(aJson, "DispWidth");
  SetScaleX(static_cast<float>(JsonDouble(aJson, "ScaleX")));
  ReadFontObject(aJson);
  // A stored radius is kept as it is, as the binary reader keeps it: the limit to half the height
  // belongs to an edit, and the height is only known after the next measurement.
  fRadio = MMToBase32(static_cast<float>(JsonDouble(aJson, "Radio")));
  ReadPaddingJson(aJson);
  fFill = JsonBool(aJson, "Filled");
  fBackColor = ItemJsonColor(aJson, "BackColor");
  fText = JsonString(aJson, "Text");
  ReadBindingJson(aJson);
  AfterRead();
}

// ---- Binary record ----

void TPNDBaseText::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(TQZLItemType::itText));
  TPNDBaseItem::WriteData(bW);
  bW.WriteInt32(fFontHeight);
  bW.WriteInt32(fRadio);
  bW.WriteInt32(fDispWidth);
  WritePaddings(bW);
  bW.WriteSingle(fScaleX);
  WriteFontStyle(bW);
  bW.WriteUInt32(fBackColor);
  bW.WriteBoolean(fFill);
  bW.WriteString(fText);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteInt16(Ord(fFillType));
  WriteAligns(bW);
}

void TPNDBaseText::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  // The setters' ranges, as the JSON reader (through the setters) applies them, so that a record
  // and its JSON object give the same text.
  ReadFontHeight(bR);
  fRadio = bR.ReadInt32();
  fDispWidth = bR.ReadInt32();
  ReadPaddings(bR);
  const float scaleX = bR.ReadSingle();
  if (!std::isnan(scaleX)) fScaleX = TwoDecimalsInRange(scaleX, 0.4f, 2.0f);
  ReadFontStyle(bR);
  fBackColor = bR.ReadUInt32();
  fFill = bR.ReadBoolean();
  fText = bR.ReadString();
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fFillType = EnumFromOrdinal<TQZLFillType>(bR.ReadInt16());
  ReadAligns(bR);
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  AfterRead();
}

// ---- SVG ----

void TPNDBaseText::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto M = [&](float v) { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, v, Factor); };
  const long double paper = 1000.0L * static_cast<long double>(DrawScale());
  const auto paperMM = [&](int64_t v) { return static_cast<float>(v / paper); };

  float x = GetPointMMX(1);
  float y = GetPointMMY(1);
  const float pen = GetPenWidth();
  if (pen > 0 || fFill) {
    std::string attrs = fRadio != 0 ? " rx=\"" + M(GetRadio()) + "\" " : " ";
    attrs += fFill ? SVGFill(fBackColor, true) : " fill=\"none\" ";
    svg.push_back("<rect x=\"" + N(paperMM(fBoundsRect.Left)) + "\" y=\"" + N(paperMM(fBoundsRect.Top)) +
                  "\" width=\"" + N(paperMM(fBoundsRect.GetWidth())) + "\" height=\"" +
                  N(paperMM(fBoundsRect.GetHeight())) + "\" " + attrs + SVGStroke(GetColor()) +
                  " stroke-width=\"" + M(pen) + "\"/>");
  }

  // The paddings are paper lengths, like the box they sit in (the box grows by padding times the
  // drawing scale in base points, so on paper by the padding itself).
  PadTextAnchor(fHorzAlign, fVertAlign, fAngle, GetPaddingX(), GetPaddingY(), x, y);

  static constexpr const char* kAnchor[] = {" text-anchor=\"start\" ", " text-anchor=\"middle\" ",
                                            " text-anchor=\"end\" ", " "};
  static constexpr TSVGBaseline kBaseline[] = {TSVGBaseline::sbTextBeforeEdge, TSVGBaseline::sbCentral,
                                               TSVGBaseline::sbTextAfterEdge};
  const std::string align = kAnchor[Ord(fHorzAlign)];

  const std::string k = SVGNumber(ExportType, fScaleX, 1.0f);
  std::string transform;
  if (fAngle == A::ag0) {
    transform = " transform=\"scale(" + k + ", 1)\"";
  } else {
    static constexpr const char* kRotate[] = {"", " transform=\"rotate(-90 ", " transform=\"rotate(-180 ",
                                              " transform=\"rotate(-270 "};
    transform = kRotate[Ord(fAngle)] + N(x) + " " + N(y) + ") scale(" + k + ", 1)\"";
  }

  // The scale transform brings x / scale back to x; a stored scale that cannot divide leaves x.
  const float divisor = std::isfinite(fScaleX) && fScaleX != 0 ? fScaleX : 1.0f;
  const float fontSize = static_cast<float>(GetFontHeight() * fRatio);
  // The rotation keeps its centre at the anchor; the baseline moves along the turned text.
  const float baseline = SVGBaselineY(y, kBaseline[Ord(fVertAlign)], fontSize, fFace);
  svg.push_back("<text" + GetAttrID(attrID) + " x=\"" + N(x / divisor) + "\" y=\"" + N(baseline) +
                "\" font-family=\"" + SVGFontFamily(fFontName, fFace, fText) + SVGFontStyle(fBold, fItalic, fUnderline) +
                "\" font-size=\"" + N(fontSize) + "\" " + SVGFill(fFontColor, true) + " xml:space=\"preserve\"" +
                align + transform + SVGNoKerning() + ">" +
                SVGTextRun(fText, x / divisor, SVGAnchorOf(fHorzAlign), fontSize, fFace, N) + "</text>");
}

}  // namespace pnd
