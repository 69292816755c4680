#include "items/lines/dimension.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/dim_style.h"
#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

using L = long double;

// Whether the pick lies within gap of the segment a-b: the nearest point of the segment, each
// coordinate rounded, and its distance. Products in long double, so that no coordinate overflows.
bool NearSegment(const TQZLPto& a, const TQZLPto& b, int64_t px, int64_t py, int32_t gap) {
  const L dx = static_cast<L>(b.bX) - a.bX, dy = static_cast<L>(b.bY) - a.bY;
  if (dx == 0 && dy == 0) return TDraw2D::Distance(a.bX, a.bY, px, py) <= gap;
  L t = ((static_cast<L>(px) - a.bX) * dx + (static_cast<L>(py) - a.bY) * dy) / (dx * dx + dy * dy);
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  const L nx = static_cast<L>(a.bX) + Round(dx * t), ny = static_cast<L>(a.bY) + Round(dy * t);
  return std::hypot(nx - px, ny - py) <= gap;
}

// Angular distance of two angles, folded to at most pi.
double AngleDistance(double a, double b) {
  double d = std::fabs(TDraw2D::NormalizeAngle(a) - TDraw2D::NormalizeAngle(b));
  if (d > std::numbers::pi) d = 2 * std::numbers::pi - d;
  return d;
}

}  // namespace

TPNDBaseDim::TPNDBaseDim(TPNDBaseLabel& aOwner, bool aPreview, TQZDimType aType)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itDim), fDimType(aType), fDimStyle(&aOwner.ActiveDimStyle()) {
  // The ID follows the style from the start, so that the end of a later paste, which binds every
  // dimension by its ID, leaves this one on its style.
  fIdDim = fDimStyle->ID();
}

TPNDBaseDim::TPNDBaseDim(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, TQZDimType aType)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itDim, aLayer),
      fDimType(aType),
      fDimStyle(&aOwner.ActiveDimStyle()) {
  fIdDim = fDimStyle->ID();
}

// ---- Properties ----

void TPNDBaseDim::SetDimStyle(TPNDDimStyle* aValue) {
  if (aValue == nullptr) throw EInvalidOpException("A dimension needs a dimension style");
  if (aValue == fDimStyle && fIdDim == aValue->ID()) return;
  fDimStyle = aValue;
  fIdDim = aValue->ID();
  NotifyRecalc();
}

void TPNDBaseDim::SetDimExt(bool aValue) { fDimExt = aValue; }

void TPNDBaseDim::SetText(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  fText = std::move(value);
  if (!fTextMeasure) NotifyRecalc();
}

void TPNDBaseDim::SetTextMeasure(bool aValue) {
  if (aValue == fTextMeasure) return;
  fTextMeasure = aValue;
  NotifyRecalc();
}

bool TPNDBaseDim::IsSplit() const {
  if (fDText.empty()) return false;
  if (fDimType != TQZDimType::dmtHorz && fDimType != TQZDimType::dmtVert && fDimType != TQZDimType::dmtAligned)
    return false;
  const TQZLTextPos pos = fDimStyle->TextPos();
  return pos == TQZLTextPos::tpMiddleRemove || pos == TQZLTextPos::tpHorz || pos == TQZLTextPos::tpVert;
}

void TPNDBaseDim::BindStoredStyle() {
  if (QZLab().States().Contains(TPondariState::lsReading)) return;
  fDimStyle = &DimStyleForID(QZLab(), fIdDim);
  fIdDim = fDimStyle->ID();
}

// ---- Shown text ----

std::string TPNDBaseDim::MeasureText() const {
  const TPNDDimStyle& s = *fDimStyle;
  const std::string_view format = s.Format().empty() ? std::string_view("0.00") : std::string_view(s.Format());
  // Read by people: the user's decimal separator, unlike the numbers of the files.
  const TFormatSettings settings = UserFormatSettings();
  if (fDimType == TQZDimType::dmtAngle) {
    const TQZLPto p5 = GetPoint(5), p6 = GetPoint(6), p7 = GetPoint(7);
    L cx = 0, cy = 0;
    {
      int64_t icx = 0, icy = 0, r = 0;
      double start = 0, end = 0, sweep = 0;
      bool cw = false;
      if (TDraw2D::ArcThreePoints(p5.bX, p5.bY, p7.bX, p7.bY, p6.bX, p6.bY, icx, icy, r, start, end, sweep, cw)) {
        cx = icx, cy = icy;
      } else {
        const TQZLPto p8 = GetPoint(8);
        cx = p8.bX, cy = p8.bY;
      }
    }
    auto angleOf = [&](const TQZLPto& p) {
      return TDraw2D::NormalizeAngle(
          std::atan2(static_cast<double>(static_cast<L>(p.bY) - cy), static_cast<double>(static_cast<L>(p.bX) - cx)));
    };
    const double a5 = angleOf(p5), a6 = angleOf(p6), a7 = angleOf(p7);
    auto d = [&](double x) {
      double v = x - a5;
      if (v < 0) v += 2 * std::numbers::pi;
      return v;
    };
    double sweep = d(a7) <= d(a6) ? a6 - a5 : a5 - a6;
    if (sweep < 0) sweep += 2 * std::numbers::pi;
    const double degrees = sweep * 57.29577951308232;
    return s.Prefix() + FormatFloat(format, degrees, settings) + (s.Suffix().empty() ? "\u00B0" : s.Suffix());
  }
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  int64_t length = TDraw2D::Distance(p1.bX, p1.bY, p2.bX, p2.bY);
  if (fDimType == TQZDimType::dmtDiameter2) length = SatMul(length, 2);
  std::string lead;
  switch (fDimType) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtRadial2: lead = "R"; break;
    case TQZDimType::dmtDiameter1:
    case TQZDimType::dmtDiameter2: lead = "\u00D8"; break;
    default: break;
  }
  if (!s.Prefix().empty()) lead = s.Prefix();
  // The document's unit; neither the drawing scale nor the style's unit applies.
  return lead + FormatFloat(format, BaseToUnit(QZLab().Units(), length), settings) + s.Suffix();
}

void TPNDBaseDim::Recalc(uint16_t) {
  if (!fTextMeasure) {
    if (fDText != fText) fDText = fText;
    return;
  }
  fDText = MeasureText();
}

// ---- Geometry ----

double TPNDBaseDim::HeadDirection(const TQZLPto& aP, long double aCX, long double aCY, bool aClockWise) const {
  const TQZLPto p7 = GetPoint(7);
  const double t = std::atan2(static_cast<double>(static_cast<L>(aP.bY) - aCY),
                              static_cast<double>(static_cast<L>(aP.bX) - aCX));
  const double u = std::atan2(static_cast<double>(static_cast<L>(p7.bY) - aP.bY),
                              static_cast<double>(static_cast<L>(p7.bX) - aP.bX));
  const double plus = t + std::numbers::pi / 2, minus = t - std::numbers::pi / 2;
  const double dPlus = AngleDistance(plus, u), dMinus = AngleDistance(minus, u);
  if (dPlus < dMinus) return plus;
  if (dMinus < dPlus) return minus;
  return aClockWise ? minus : plus;
}

bool TPNDBaseDim::PickTest(int64_t bx, int64_t by, int32_t gap, bool) const {
  if (fDimType == TQZDimType::dmtAngle)
    return NearSegment(GetPoint(5), GetPoint(7), bx, by, gap) || NearSegment(GetPoint(7), GetPoint(6), bx, by, gap);
  return NearSegment(GetPoint(5), GetPoint(6), bx, by, gap);
}

bool TPNDBaseDim::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  const TQZLPto p5 = GetPoint(5), p6 = GetPoint(6);
  switch (aSnap) {
    case TQZLSnap::snEnd:
      if (lines::WithinSquare(p5.bX, p5.bY, bx, by, gap)) return lines::FoundRef(p5.bX, p5.bY, aRef);
      return lines::WithinSquare(p6.bX, p6.bY, bx, by, gap) && lines::FoundRef(p6.bX, p6.bY, aRef);
    case TQZLSnap::snMiddle: {
      const TQZLPto m{Midway(p5.bX, p6.bX), Midway(p5.bY, p6.bY)};
      return lines::WithinSquare(m.bX, m.bY, bx, by, gap) && lines::FoundRef(m.bX, m.bY, aRef);
    }
    default:
      return false;
  }
}

void TPNDBaseDim::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  auto widen = [&](int aIndex) {
    const TQZLPto p = GetPoint(aIndex);
    WidenFit(p.bX, p.bY, 0, aMinX, aMaxX, aMinY, aMaxY);
  };
  if (fDimType == TQZDimType::dmtAngle) {
    widen(5);
    widen(6);
    widen(7);
  }
  widen(7);
  widen(8);
}

void TPNDBaseDim::CalcBounds() {
  if (QZLab().States().Contains(TPondariState::lsReading)) return;
  TPNDBaseItem::CalcBounds();
  if (!fCalcBusy) NotifyRecalc();
}

TQZLBase TPNDBaseDim::CenterPoint() const {
  if (fDimType == TQZDimType::dmtAngle) {
    const TQZLPto p7 = GetPoint(7);
    return TQZLBase::Create(p7.bX, p7.bY);
  }
  const TQZLPto a = GetPoint(5), b = GetPoint(6);
  return TQZLBase::Create(SatDistance(b.bX, a.bX) / 2, SatDistance(b.bY, a.bY) / 2);
}

void TPNDBaseDim::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iyTwoPoint};
  aProps *= TQZLInpectorTypes{P::iyDim, P::iyDimStyle};
}

void TPNDBaseDim::Move(float ax, float ay, TQZLMoveOpt moveOP) {
  NotifyRecalc();
  TPNDBaseItem::Move(ax, ay, moveOP);
}

// ---- Binary record ----

void TPNDBaseDim::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  bW.WriteInt16(fDimStyle->ID());
  bW.WriteInt16(Ord(fDimType));
  bW.WriteBoolean(fDimExt);
  bW.WriteBoolean(fTextMeasure);
  bW.WriteString(fText);
  bW.WriteSingle(fAngleText);
}

void TPNDBaseDim::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fIdDim = bR.ReadInt16();
  fDimType = lines::StoredEnum<TQZDimType>(bR.ReadInt16());
  fDimExt = bR.ReadBoolean();
  fTextMeasure = bR.ReadBoolean();
  fText = bR.ReadString();
  // Stored as it stands, even when not finite: the recalculation after the read lays it out anew.
  fAngleText = bR.ReadSingle();
  fDText = fText;
  BindStoredStyle();
  CalcBounds();
}

// ---- JSON ----

nlohmann::ordered_json TPNDBaseDim::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  JsonPut(j, "IdDimStyle", fDimStyle->ID());
  JsonPut(j, "DimType", Ord(fDimType));
  JsonPut(j, "DimExt", fDimExt);
  JsonPut(j, "TextMeasure", fTextMeasure);
  JsonPut(j, "Text", fText);
  JsonPut(j, "TextAngle", JsonThreeDecimals(fAngleText));
  return j;
}

void TPNDBaseDim::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  fIdDim = JsonInt16(aJson, "IdDimStyle");
  // The whole number must name a kind: JSON has no byte width to cut it to.
  fDimType = EnumFromOrdinal<TQZDimType>(JsonInt64(aJson, "DimType"));
  fDimExt = JsonBool(aJson, "DimExt");
  fTextMeasure = JsonBool(aJson, "TextMeasure");
  fText = JsonString(aJson, "Text");
  fDText = fText;
  fAngleText = static_cast<float>(JsonDouble(aJson, "TextAngle"));
  BindStoredStyle();
  CalcBounds();
}

}  // namespace pnd
