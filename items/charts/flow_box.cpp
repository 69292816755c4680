/*
 * Implements the flow-chart box: its link anchors, property setters, JSON and binary forms, and
 * SVG output. AnchorOf turns a position number from 1 to 16 into a point for a given shape, and
 * CheckLink goes the other way, from a pointer position to a position number, so the two must
 * agree with each other and with the outlines that WriteSVG draws. Setters compare, store and
 * mostly ask for a recalculation. Both readers take the fields in, then the wrapped text lines,
 * and finish with CalcBounds and NotifyRecalc. WriteSVG draws the text from those stored lines and
 * does not wrap it again.
 */
#include "items/charts/flow_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/text_box.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/utf16_cursor.h"
#include "items/charts/chart_math.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using F = TQZLFlowType;
using charts::Sat;
using charts::Wide;


// The diagonal anchors of an ellipse, y pointing down.
float EllipseAngle(uint16_t aPos) {
  // With y pointing down, negative angles are the upper half: 2 is upper left, 4 upper right, 10
  // lower right and 12 lower left. Position 12 is served by the default branch, so callers must
  // pass nothing but these four numbers.
  constexpr double pi = std::numbers::pi;
  switch (aPos) {
    case 2: return static_cast<float>(-3 * pi / 4);
    case 4: return static_cast<float>(-pi / 4);
    case 10: return static_cast<float>(pi / 4);
    default: return static_cast<float>(3 * pi / 4);
  }
}

// The point of the ellipse inscribed in (x1, y1) .. of extent w, h at aAngle.
TQZLBase EllipsePoint(int64_t x1, int64_t y1, int64_t w, int64_t h, float aAngle) {
  // The centre is the corner plus the halved extent, and the offsets are taken from there. For w =
  // 1000, h = 500 and position 4 the offsets are about 354 and -177, giving (x1 + 854, y1 + 73).
  // The sums stay wide until Sat brings them back to 64 bits.
  const Wide hw = w / 2, hh = h / 2;
  const int64_t dx = Round(static_cast<long double>(hw) * std::cos(static_cast<long double>(aAngle)));
  const int64_t dy = Round(static_cast<long double>(hh) * std::sin(static_cast<long double>(aAngle)));
  return TQZLBase{Sat(Wide{x1} + hw + dx), Sat(Wide{y1} + hh + dy)};
}

bool IsOneOf(F t, std::initializer_list<F> aSet) { return std::find(aSet.begin(), aSet.end(), t) != aSet.end(); }

}  // namespace

TPNDBaseFlow::TPNDBaseFlow(TPNDBaseLabel& aOwner, bool aPreview)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itFlow), TPNDFontFacet(*this, 5000) {}

TPNDBaseFlow::TPNDBaseFlow(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itFlow, aLayer), TPNDFontFacet(*this, 5000) {}

// ---- Anchors ----

bool TPNDBaseFlow::AnchorOf(TQZLFlowType aType, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t aPos,
                            TQZLBase& aResult, float& aAngle) {
  // The coordinates are widened before any subtraction, so that corners far apart cannot wrap the
  // extents. Fractions are added to X1 and Y1 or taken from X2 and Y2, which treats point 1 as the
  // top left corner.
  const Wide X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  const Wide W = X2 > X1 ? X2 - X1 : X1 - X2, H = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
  const Wide w2 = W / 2, w4 = W / 4, w8 = W / 8, w16 = W / 16, h2 = H / 2, h4 = H / 4;
  bool found = true;
  Wide x = 0, y = 0;
  auto at = [&](Wide ax, Wide ay) { x = ax; y = ay; };
  switch (aType) {
    case F::ftEllipse:
      switch (aPos) {
        case 3: at(X1 + w2, Y1); break;
        case 7: at(X2, Y1 + h2); break;
        case 11: at(X1 + w2, Y2); break;
        case 15: at(X1, Y1 + h2); break;
        // The diagonals return early because EllipsePoint already gives a finished point. This is
        // the one branch that writes aAngle; elsewhere the caller's value stays as it was.
        case 2: case 4: case 10: case 12:
          aAngle = EllipseAngle(aPos);
          aResult = EllipsePoint(x1, y1, Sat(W), Sat(H), aAngle);
          return true;
        default: found = false;
      }
      break;
    // The odd positions 1, 5, 9 and 13 are the middles of the sloping sides, not corners: halfway
    // between the top (W/2, 0) and the left tip (0, H/2) lies (W/4, H/4).
    case F::ftDecision:
      switch (aPos) {
        case 1: at(X1 + w4, Y1 + h4); break;
        case 3: at(X1 + w2, Y1); break;
        case 5: at(X2 - w4, Y1 + h4); break;
        case 7: at(X2, Y1 + h2); break;
        case 9: at(X2 - w4, Y2 - h4); break;
        case 11: at(X1 + w2, Y2); break;
        case 13: at(X1 + w4, Y2 - h4); break;
        case 15: at(X1, Y1 + h2); break;
        default: found = false;
      }
      break;
    // The parallelogram leans by W/8, so its edge middles are off centre. With W = 1600 the top
    // edge runs from 200 to 1600 and its middle is 900, or 9 * w16; the bottom edge runs from 0 to
    // 1400 and its middle is 700, or 7 * w16. The slanted sides are W/16 in at half height.
    case F::ftData:
      switch (aPos) {
        case 2: at(X1 + w8, Y1); break;
        case 3: at(X1 + 9 * w16, Y1); break;
        case 5: at(X2, Y1); break;
        case 7: at(X2 - w16, Y1 + h2); break;
        case 10: at(X2 - w8, Y2); break;
        case 11: at(X1 + 7 * w16, Y2); break;
        case 13: at(X1, Y2); break;
        case 15: at(X1 + w16, Y1 + h2); break;
        default: found = false;
      }
      break;
    // Positions 2, 4, 10 and 12 sit where the straight edges end, W/8 in from the side, and not at
    // the quarters: with W = 800 position 2 is X1 + 100, not X1 + 200.
    case F::ftStart:
      switch (aPos) {
        case 2: at(X1 + w8, Y1); break;
        case 3: at(X1 + w2, Y1); break;
        case 4: at(X2 - w8, Y1); break;
        case 7: at(X2, Y1 + h2); break;
        case 10: at(X2 - w8, Y2); break;
        case 11: at(X1 + w2, Y2); break;
        case 12: at(X1 + w8, Y2); break;
        case 15: at(X1, Y1 + h2); break;
        default: found = false;
      }
      break;
    // Position 15 is moved in by W/8 to the tip of the notch in the left side, and 4 and 10 sit
    // where the right-hand end begins. Both match the outlines in WriteSVG.
    case F::ftStep:
    case F::ftEnd:
      switch (aPos) {
        case 1: at(X1, Y1); break;
        case 3: at(X1 + w2, Y1); break;
        case 4: at(X2 - w8, Y1); break;
        case 7: at(X2, Y1 + h2); break;
        case 10: at(X2 - w8, Y2); break;
        case 11: at(X1 + w2, Y2); break;
        case 13: at(X1, Y2); break;
        case 15: at(X1 + w8, Y1 + h2); break;
        default: found = false;
      }
      break;
    // The numbers run clockwise from the top left: 1, 5, 9 and 13 are corners, 3, 7, 11 and 15
    // edge middles, the rest quarters. All sixteen resolve for each remaining shape, even those
    // CheckLink does not offer. A terminator with a stored position 1 still gets the corner of its
    // box, for example.
    default:
      switch (aPos) {
        case 1: at(X1, Y1); break;
        case 2: at(X1 + w4, Y1); break;
        case 3: at(X1 + w2, Y1); break;
        case 4: at(X2 - w4, Y1); break;
        case 5: at(X2, Y1); break;
        case 6: at(X2, Y1 + h4); break;
        case 7: at(X2, Y1 + h2); break;
        case 8: at(X2, Y2 - h4); break;
        case 9: at(X2, Y2); break;
        case 10: at(X2 - w4, Y2); break;
        case 11: at(X1 + w2, Y2); break;
        case 12: at(X1 + w4, Y2); break;
        case 13: at(X1, Y2); break;
        case 14: at(X1, Y2 - h4); break;
        case 15: at(X1, Y1 + h2); break;
        case 16: at(X1, Y1 + h4); break;
        default: found = false;
      }
      break;
  }
  // An unknown position leaves aResult untouched, so callers must look at the return value or
  // preset the point.
  if (found) aResult = TQZLBase{Sat(x), Sat(y)};
  return found;
}

// Though const, this can change fAngleLine: asking for a diagonal anchor of an ellipse stores its
// angle there.
bool TPNDBaseFlow::LinkPointInto(uint16_t aPos, TQZLBase& aResult) const {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  return AnchorOf(fFlowType, p1.bX, p1.bY, p2.bX, p2.bY, aPos, aResult, fAngleLine);
}

// Ignores the result of the look-up, so a position the shape does not have yields the point as
// constructed. Use LinkPointInto where that case must be told apart.
TQZLBase TPNDBaseFlow::LinkPoint(uint16_t aPos) const {
  TQZLBase result;
  LinkPointInto(aPos, result);
  return result;
}

bool TPNDBaseFlow::CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const {
  // Pointer areas are centred with the bounds rectangle, while the reported anchors are mostly
  // built from points 1 and 2. The bounds must therefore be up to date before this is called.
  const TQZLRect& b = fBoundsRect;
  const Wide L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
  // A cheap rejection before any shape is looked at. It also limits the areas below: whatever part
  // of one reaches more than 1000 base units outside the bounds never answers.
  if (!(L - 1000 <= bx && bx < R + 1000 && T - 1000 <= by && by < B + 1000)) return false;
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  const Wide X1 = p1.bX, Y1 = p1.bY, X2 = p2.bX, Y2 = p2.bY;
  const Wide Wb = R - L, Hb = B - T;
  // The steps are kept wide: a box near the ends of the range must not wrap its areas.
  const Wide w = Wb / 8, h = Hb / 8;
  auto hit = [&](Wide cx, Wide cy, Wide rw, Wide rh) {
    return charts::InHalfOpen(bx, cx, rw) && charts::InHalfOpen(by, cy, rh);
  };
  // aLink is filled in here and nowhere else in this method, so a miss leaves it as the caller
  // passed it.
  auto report = [&](int16_t aPos, Wide px, Wide py) {
    aLink.ID = InID();
    aLink.draw = true;
    aLink.SetPos(aPos);
    aLink.bX = charts::Low32(Sat(px));
    aLink.bY = charts::Low32(Sat(py));
    return true;
  };
  struct Area { int16_t pos; Wide cx, cy, px, py; bool large; };
  // The first area that contains the pointer wins, so the order of a list decides between
  // overlapping areas. An area marked large reaches twice as far in both directions.
  auto test = [&](std::initializer_list<Area> aAreas) {
    for (const Area& a : aAreas) {
      const Wide k = a.large ? 2 : 1;
      if (hit(a.cx, a.cy, k * w, k * h)) return report(a.pos, a.px, a.py);
    }
    return false;
  };
  const F t = fFlowType;
  if (t == F::ftData) {
    const Wide q = Wb / 16;
    return test({{2, L + w, T, X1 + w, Y1, false},
                 {3, L + w + 7 * q, T, X1 + 9 * q, Y1, false},
                 {5, R, T, X2, Y1, false},
                 {15, L + q, T + Hb / 2, X1 + q, Y1 + Hb / 2, false},
                 {7, R - q, T + Hb / 2, X2 - q, Y1 + Hb / 2, false},
                 {13, L, B, X1, Y2, false},
                 {11, L + 7 * q, B, X1 + 7 * q, Y2, false},
                 {10, R - w, B, X2 - w, Y2, false}});
  }
  if (t == F::ftStep || t == F::ftEnd) {
    return test({{1, L, T, X1, Y1, false},
                 {3, L + 4 * w, T, X1 + Wb / 2, Y1, false},
                 {4, L + 7 * w, T, X2 - Wb / 8, Y1, false},
                 {7, L + 8 * w, T + 4 * h, X2, Y1 + Hb / 2, false},
                 {10, L + 7 * w, T + 8 * h, X2 - Wb / 8, Y2, false},
                 {11, L + 4 * w, T + 8 * h, X1 + Wb / 2, Y2, false},
                 {13, L, T + 8 * h, X1, Y2, false},
                 {15, L + w, T + 4 * h, X1 + Wb / 8, Y1 + Hb / 2, false}});
  }
  if (t == F::ftEllipse) {
    if (test({{3, L + 4 * w, T, X1 + Wb / 2, Y1, false},
              {7, L + 8 * w, T + 4 * h, X2, Y1 + Hb / 2, false},
              {11, L + 4 * w, T + 8 * h, X1 + Wb / 2, Y2, false},
              {15, L, T + 4 * h, X1, Y1 + Hb / 2, false}}))
      return true;
    // The diagonals come after the four axis anchors and so lose to them where areas overlap.
    // fAngleLine and fPointLine are overwritten for each diagonal tried, before the hit is known;
    // after a complete miss they describe position 12.
    for (uint16_t pos : {2, 4, 10, 12}) {
      fAngleLine = EllipseAngle(pos);
      const TQZLBase e = EllipsePoint(p1.bX, p1.bY, Sat(Wb), Sat(Hb), fAngleLine);
      fPointLine = TPoint{charts::Low32(e.X), charts::Low32(e.Y)};
      if (hit(e.X, e.Y, w, h)) return report(static_cast<int16_t>(pos), fPointLine.X, fPointLine.Y);
    }
    return false;
  }
  // The small areas on the sloping sides are listed before the doubled ones at the tips. In the
  // reverse order the large areas would take pointer positions that both cover.
  if (t == F::ftDecision) {
    return test({{1, L + 2 * w, T + 2 * h, L + 2 * w, T + 2 * h, false},
                 {5, L + 6 * w, T + 2 * h, L + 6 * w, T + 2 * h, false},
                 {13, L + 2 * w, T + 6 * h, L + 2 * w, T + 6 * h, false},
                 {9, L + 6 * w, T + 6 * h, L + 6 * w, T + 6 * h, false},
                 {3, L + 4 * w, T, X1 + Wb / 2, Y1, true},
                 {7, L + 8 * w, T + 4 * h, X2, Y1 + Hb / 2, true},
                 {11, L + 4 * w, T + 8 * h, X1 + Wb / 2, Y2, true},
                 {15, L, T + 4 * h, X1, Y1 + Hb / 2, true}});
  }
  // Every other shape walks the sixteen places clockwise; each anchor only for the shapes that
  // have it.
  const bool corners = IsOneOf(t, {F::ftProcess, F::ftDocument, F::ftMultiDocument, F::ftPredefined,
                                   F::ftManualInput, F::ftManualOperation});
  const bool a2 = IsOneOf(t, {F::ftTerminator, F::ftProcess, F::ftDocument, F::ftMultiDocument, F::ftDatabase,
                              F::ftPredefined, F::ftManualInput, F::ftManualOperation, F::ftPreparation});
  const bool a4 = a2 && t != F::ftDatabase;
  const bool quarters = IsOneOf(t, {F::ftProcess, F::ftDocument, F::ftMultiDocument, F::ftDatabase,
                                    F::ftPredefined, F::ftManualInput, F::ftManualOperation});
  // Document and multi-document are left out because their bottom edge is a wave: at a quarter of
  // the width the outline is not at Y2, so an anchor there would float off the line.
  const bool bottomQuarters = IsOneOf(t, {F::ftTerminator, F::ftProcess, F::ftPredefined, F::ftManualInput,
                                          F::ftManualOperation, F::ftPreparation});
  const bool a11 = t != F::ftStart;
  const Wide W4 = Wb / 4, W2 = Wb / 2, H4 = Hb / 4, H2 = Hb / 2;
  struct Place { int16_t pos; Wide cx, cy, px, py; bool on; };
  const Place places[] = {
      {1, L, T, X1, Y1, corners},
      {2, L + 2 * w, T, X1 + W4, Y1, a2},
      {3, L + 4 * w, T, X1 + W2, Y1, true},
      {4, L + 6 * w, T, X2 - W4, Y1, a4},
      {5, L + 8 * w, T, X2, Y1, corners},
      {6, L + 8 * w, T + 2 * h, X2, Y1 + H4, quarters},
      {7, L + 8 * w, T + 4 * h, X2, Y1 + H2, true},
      {8, L + 8 * w, T + 6 * h, X2, Y2 - H4, quarters},
      {9, L + 8 * w, T + 8 * h, X2, Y2, corners},
      {10, L + 6 * w, T + 8 * h, X2 - W4, Y2, bottomQuarters},
      {11, L + 4 * w, T + 8 * h, X1 + W2, Y2, a11},
      {12, L + 2 * w, T + 8 * h, X1 + W4, Y2, bottomQuarters},
      {13, L, T + 8 * h, X1, Y2, corners},
      {14, L, T + 6 * h, X1, Y2 - H4, quarters},
      {15, L, T + 4 * h, X1, Y1 + H2, true},
      {16, L, T + 2 * h, X1, Y1 + H4, quarters},
  };
  for (const Place& p : places)
    if (p.on && hit(p.cx, p.cy, w, h)) return report(p.pos, p.px, p.py);
  return false;
}

// ---- Setters ----

// The box's font: colour and underline are read at the next paint; the strike-out flag is only
// stored.
const TFontRules& TPNDBaseFlow::FontRules() const {
  // The rules are returned by reference, so they must be static; one constant object serves every
  // box.
  static constexpr TFontRules kRules{};
  return kRules;
}

void TPNDBaseFlow::SetFlowType(TQZLFlowType aValue) {
  if (aValue == fFlowType) return;
  fFlowType = aValue;
  NotifyRecalc();
}

void TPNDBaseFlow::SetShadow(int32_t& aField, float aValue) {
  // Compares after conversion to base units, so a change in millimetres too small to alter the
  // stored integer causes no recalculation.
  const int32_t v = MMToBase32(aValue);
  if (v == aField) return;
  aField = v;
  NotifyRecalc();
}

void TPNDBaseFlow::SetShadowDX(float aValue) { SetShadow(fShadowDX, aValue); }
void TPNDBaseFlow::SetShadowDY(float aValue) { SetShadow(fShadowDY, aValue); }

void TPNDBaseFlow::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // The command is added while the item still holds the old line type; after the assignment the
  // old value would be gone. Setting the same type returns earlier and so adds no command.
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

void TPNDBaseFlow::SetInterline(float aValue) {
  // NaN has to be refused here: it fails both limit tests below and would be stored as it is by
  // the last branch. Infinities are caught by the limits, and 9 becomes 4.0 and 0 becomes 0.2.
  if (aValue == fInterline || std::isnan(aValue)) return;
  if (aValue >= 4.0f)
    fInterline = 4.0f;
  else if (aValue <= 0.2f)
    fInterline = 0.2f;
  else
    fInterline = aValue;
  fChanged = true;
  NotifyRecalc();
}

void TPNDBaseFlow::SetText(const std::string& aValue) {
  // The comparison uses the converted string, not the argument, because fText holds the converted
  // form; otherwise input that ValidUtf8 alters would count as a change on each call.
  std::string value = ValidUtf8(aValue);
  if (value == fText) return;
  fText = std::move(value);
  NotifyRecalc();
}

// ---- Geometry ----

void TPNDBaseFlow::CalcBounds() {
  // PlaceTextBox updates the bounds in place, and its result decides whether a recalculation is
  // requested.
  if (PlaceTextBox(*this, fBoundsRect)) NotifyRecalc();
}

TQZLBase TPNDBaseFlow::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  // Half the extent is added to the near edge in wide arithmetic, so edges far apart cannot
  // overflow. An odd extent rounds towards that edge: 10 and 21 give 15.
  return TQZLBase{Sat(Wide{b.Left} + (Wide{b.Right} - b.Left) / 2), Sat(Wide{b.Top} + (Wide{b.Bottom} - b.Top) / 2)};
}

void TPNDBaseFlow::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  // The sets are combined with *= and not assigned, so the result also depends on what the caller
  // passes in.
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,       B::iyLayer, B::iyFont,   B::iy2D,      B::iyBack,
                                      B::iyTwoPoint, B::iyBorder, B::iyMemo, B::iyPadding, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

// ---- JSON ----

json TPNDBaseFlow::WriteJson() const {
  // The base part comes first, and ordered_json keeps the keys in the order of insertion. Shadow
  // offsets go out through their getters with three decimals, unlike the raw integers of the
  // binary record. TextPos holds the wrapped lines, so a reader gets the layout along with the
  // text.
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "FlowType", Ord(fFlowType));
  JsonPut(j, "LineType", Ord(fLineType));
  JsonPut(j, "HorzAlign", Ord(fHorzAlign));
  JsonPut(j, "VertAlign", Ord(fVertAlign));
  WritePaddingJson(j);
  JsonPut(j, "ShadowColor", AlphaColorToJson(fShadowColor));
  JsonPut(j, "ShadowDX", JsonThreeDecimals(ShadowDX()));
  JsonPut(j, "ShadowDY", JsonThreeDecimals(ShadowDY()));
  JsonPut(j, "Gradient", Ord(fGradient));
  JsonPut(j, "GradColor", AlphaColorToJson(fGradColor));
  JsonPut(j, "Font", WriteFontObject());
  JsonPut(j, "Interline", JsonThreeDecimals(fInterline));
  JsonPut(j, "Text", fText);
  JsonPut(j, "TextPos", TxtLinesJson(aTxtPoints));
  return j;
}

void TPNDBaseFlow::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fFlowType = EnumFromOrdinal<TQZLFlowType>(JsonInt64(aJson, "FlowType"));
  fLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "LineType"));
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aJson, "VertAlign"));
  ReadPaddingJson(aJson);
  fShadowColor = ItemJsonColor(aJson, "ShadowColor");
  // The setters are used because they convert from millimetres to the stored base units; they may
  // already call NotifyRecalc here, before the font and text are read.
  SetShadowDX(static_cast<float>(JsonDouble(aJson, "ShadowDX")));
  SetShadowDY(static_cast<float>(JsonDouble(aJson, "ShadowDY")));
  fGradient = EnumFromOrdinal<TQZLGradient>(JsonInt64(aJson, "Gradient"));
  fGradColor = ItemJsonColor(aJson, "GradColor");
  ReadFontObject(aJson);
  SetInterline(static_cast<float>(JsonDouble(aJson, "Interline")));
  fText = JsonString(aJson, "Text");

  // Bounds are computed last, once the paddings, font, line spacing, text and lines of this box
  // are in place.
  aTxtPoints = ReadTxtLinesJson(aJson, fID);
  CalcBounds();
  NotifyRecalc();
}

// ---- Binary record ----

void TPNDBaseFlow::WriteData(TBinaryWriter& bW) const {
  // The type tag precedes the base record and has no matching read in ReadData below. The order
  // and width of the writes are the format: LineType takes 32 bits while the other enumerations
  // take 16, so any change here needs the same change in ReadData.
  bW.WriteInt32(Ord(TQZLItemType::itFlow));
  TPND2DItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFlowType)));
  bW.WriteInt32(Ord(fLineType));
  bW.WriteInt16(static_cast<int16_t>(Ord(fHorzAlign)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fVertAlign)));
  WritePaddings(bW);
  bW.WriteUInt32(fShadowColor);
  bW.WriteInt32(fShadowDX);
  bW.WriteInt32(fShadowDY);
  bW.WriteInt16(static_cast<int16_t>(Ord(fGradient)));
  bW.WriteUInt32(fGradColor);
  bW.WriteInt32(fFontHeight);
  WriteFontStyle(bW);
  bW.WriteSingle(fInterline);
  bW.WriteString(fText);
  WriteTxtLines(bW, aTxtPoints);
}

void TPNDBaseFlow::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fFlowType = EnumFromOrdinal<TQZLFlowType>(bR.ReadInt16());
  fLineType = EnumFromOrdinal<TQZLineType>(bR.ReadInt32());
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
  ReadPaddings(bR);
  fShadowColor = bR.ReadUInt32();
  // The record stores base units, so the offsets go straight into the fields without the
  // conversion of SetShadowDX and SetShadowDY.
  fShadowDX = bR.ReadInt32();
  fShadowDY = bR.ReadInt32();
  fGradient = EnumFromOrdinal<TQZLGradient>(bR.ReadInt16());
  fGradColor = bR.ReadUInt32();
  ReadFontHeight(bR);
  ReadFontStyle(bR);
  const float interline = bR.ReadSingle();
  // std::clamp would let NaN through, since its comparisons with NaN are false. Infinities are
  // refused as well, although SetInterline would limit them; finite values are brought into the
  // range, so 7 becomes 4.0.
  if (!std::isfinite(interline)) throw EReadError("Invalid line spacing in the record of " + fID);
  fInterline = std::clamp(interline, 0.2f, 4.0f);
  fText = bR.ReadString();
  aTxtPoints = ReadTxtLines(bR, fID);
  // A pasted box is shifted by the same step in both directions and then selected. The move comes
  // before CalcBounds so that the bounds are those of the new position.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  CalcBounds();
  NotifyRecalc();
}

// ---- SVG ----
//
// Coordinates are paper millimetres and the pen width millimetres, as the line kinds write them,
// so that charts in every unit and at every drawing scale agree on paper.

void TPNDBaseFlow::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  // W and H keep their sign so that fractions of them run from point 1 towards point 2. Attributes
  // such as width and rx take the absolute value, because SVG does not allow them to be negative.
  const float X1 = GetPointMMX(1), Y1 = GetPointMMY(1), X2 = GetPointMMX(2), Y2 = GetPointMMY(2);
  const float W = X2 - X1, H = Y2 - Y1;
  const std::string id = GetAttrID(attrID);
  // The "none" must be written out, because an SVG shape without a fill attribute is painted
  // black.
  const std::string fill = fFill ? SVGFill(fBackColor, true) : " fill=\"none\" ";
  const std::string stroke = SVGStroke(GetColor());
  const std::string pw = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor);
  // Starts with the quote that closes an attribute, so whatever precedes it must leave its last
  // value open. pathEnd does the same for path data, after closing the outline with Z.
  const std::string end = "\" " + fill + " " + stroke + " stroke-width=\"" + pw + "\"/>";
  const std::string pathEnd = " Z\" " + std::string(" ") + fill + " " + stroke + " stroke-width=\"" + pw + "\"/>";
  const auto P = [&](float x, float y) { return N(x) + "," + N(y); };
  const auto S = [&](float x, float y) { return N(x) + " " + N(y); };
  // The id is a parameter because a multi-document consists of several elements, and an id may
  // occur once in an SVG document.
  const auto poly = [&](const std::string& aId, std::initializer_list<std::pair<float, float>> aPoints) {
    std::string s = "<polygon" + aId + " points=\"";
    bool first = true;
    for (const auto& [x, y] : aPoints) {
      if (!first) s += " ";
      s += P(x, y);
      first = false;
    }
    return s + end;
  };
  const std::string rect = "<rect" + id + " x=\"" + N(X1) + "\" y=\"" + N(Y1) + "\" width=\"" + N(std::fabs(W)) +
                           "\" height=\"" + N(std::fabs(H));
  // The bottom edge is two quadratic curves with controls H/6 below and above Y2. For a box from
  // (0, 0) to (40, 60) it goes from (0, 60) by (10, 70) to (20, 60) and by (30, 50) to (40, 60),
  // so the line itself strays 5 either way. aRight and aTop let the front page of a multi-document
  // stop short of the box.
  const auto document = [&](float aRight, float aTop) {
    return "<path" + id + " d=\"M" + P(X1, Y2) + " Q" + S(X1 + W / 4, Y2 + H / 6) + " " + S(X1 + W / 2, Y2) + " Q" +
           S(X2 - W / 4, Y2 - H / 6) + " " + S(aRight, Y2) + " L" + S(aRight, aTop) + " L" + S(X1, aTop) + " L" +
           S(X1, Y2) + pathEnd;
  };
  switch (fFlowType) {
    case F::ftTerminator:
      // A radius of half the height makes the ends half circles, and SVG uses rx for the missing
      // ry. The shared ending cannot be used, as rx follows the height.
      svg.push_back(rect + "\" " + " rx=\"" + N(std::fabs(H) / 2) + "\" " + fill + " " + stroke + " stroke-width=\"" +
                    pw + "\"/>");
      break;
    case F::ftProcess: svg.push_back(rect + end); break;
    case F::ftPredefined:
      svg.push_back(rect + end);
      for (float x : {X1 + W / 15, X2 - W / 15})
        svg.push_back("<line x1=\"" + N(x) + "\" y1=\"" + N(Y1) + "\" x2=\"" + N(x) + "\" y2=\"" + N(Y2) + "\" " +
                      stroke + " stroke-width=\"" + pw + "\"/>");
      break;
    case F::ftDocument: svg.push_back(document(X2, Y1)); break;
    case F::ftMultiDocument: {
      // The pages are staggered by W/30, that is 2 for W = 60. The two rear pages are drawn as
      // just the L-shaped strips that show, so nothing shines through an unfilled front page. That
      // page carries the id.
      const float q = W / 30;
      svg.push_back(poly("", {{X1 + 2 * q, Y1}, {X2, Y1}, {X2, Y2 - 2 * q}, {X2 - q, Y2 - 2 * q}, {X2 - q, Y1 + q},
                              {X1 + 2 * q, Y1 + q}, {X1 + 2 * q, Y1}}));
      svg.push_back(poly("", {{X1 + q, Y1 + q}, {X2 - q, Y1 + q}, {X2 - q, Y2 - q}, {X2 - 2 * q, Y2 - q},
                              {X2 - 2 * q, Y1 + 2 * q}, {X1 + q, Y1 + 2 * q}, {X1 + q, Y1 + q}}));
      svg.push_back(document(X2 - 2 * q, Y1 + 2 * q));
      break;
    }
    case F::ftDecision:
      svg.push_back(poly(id, {{X1 + W / 2, Y1}, {X2, Y1 + H / 2}, {X1 + W / 2, Y2}, {X1, Y1 + H / 2}}));
      break;
    case F::ftData: svg.push_back(poly(id, {{X1 + W / 8, Y1}, {X2, Y1}, {X2 - W / 8, Y2}, {X1, Y2}})); break;
    case F::ftDatabase: {
      // The curves start r inside the box with their controls r outside, so their middles touch
      // the edges: with H = 40, r is 2, the ends lie at 2, the control at -2 and the middle at 0.
      // Anchors 3 and 11 thus lie on the outline.
      const float r = H / 20;
      svg.push_back("<path" + id + " d=\"M" + P(X1, Y2 - r) + " L" + S(X1, Y1 + r) + " Q" + S(X1 + W / 2, Y1 - r) +
                    " " + S(X2, Y1 + r) + " L" + S(X2, Y2 - r) + " Q" + S(X1 + W / 2, Y2 + r) + " " + S(X1, Y2 - r) +
                    pathEnd);
      break;
    }
    case F::ftManualInput: svg.push_back(poly(id, {{X1, Y1 + H / 8}, {X2, Y1}, {X2, Y2}, {X1, Y2}})); break;
    case F::ftManualOperation:
      svg.push_back(poly(id, {{X1, Y1}, {X2, Y1}, {X2 - W / 8, Y2}, {X1 + W / 8, Y2}}));
      break;
    case F::ftPreparation:
      svg.push_back(poly(id, {{X1 + W / 4, Y1}, {X2 - W / 4, Y1}, {X2, Y1 + H / 2}, {X2 - W / 4, Y2},
                              {X1 + W / 4, Y2}, {X1, Y1 + H / 2}}));
      break;
    case F::ftEllipse:
      svg.push_back("<ellipse" + id + " cx=\"" + N(X1 + W / 2) + "\" cy=\"" + N(Y1 + H / 2) + "\" rx=\"" +
                    N(std::fabs(W) / 2) + "\" ry=\"" + N(std::fabs(H) / 2) + end);
      break;
    case F::ftStart: {
      const float a = W / 8, b = H / 4;
      svg.push_back("<path" + id + " d=\"M" + P(X1 + a, Y1) + " L" + S(X2 - a, Y1) + " L" + S(X2, Y1 + 2 * b) + " L" +
                    S(X2 - a, Y2) + " L" + S(X1 + a, Y2) + " C" + S(X1, Y2 - b) + " " + S(X1, Y1 + b) + " " +
                    S(X1 + a, Y1) + pathEnd);
      break;
    }
    case F::ftStep:
      svg.push_back(poly(id, {{X1, Y1}, {X2 - W / 8, Y1}, {X2, Y1 + H / 2}, {X2 - W / 8, Y2}, {X1, Y2},
                              {X1 + W / 8, Y1 + H / 2}, {X1, Y1}}));
      break;
    case F::ftEnd: {
      const float a = W / 8, b = H / 4;
      svg.push_back("<path" + id + " d=\"M" + P(X1, Y1) + " L" + S(X2 - a, Y1) + " C" + S(X2, Y1 + b) + " " +
                    S(X2, Y2 - b) + " " + S(X2 - a, Y2) + " L" + S(X1, Y2) + " L" + S(X1 + a, Y1 + 2 * b) + pathEnd);
      break;
    }
  }
  // An empty text ends the output after the shape, so everything below may count on text being
  // there.
  if (fText.empty()) return;

  // The stored offsets, the ascent and the paddings are paper lengths: micrometres of the paper,
  // whatever the drawing scale. The lines start at the padded corner, as painted.
  const auto mm = [](int64_t v) { return static_cast<long double>(v) / 1000.0L; };
  // SVG places text by its baseline, hence the added ascent. With Y1 = 20, a padding of 1000, an
  // ascent of 3500 and a line offset of 4000, the line is written at y = 28.5.
  const long double ox = X1 + mm(fPaddingX), oy = Y1 + mm(fPaddingY) + mm(fAscent);
  const std::string style = SVGFontStyle(fBold, fItalic, fUnderline);
  const float size = static_cast<float>(GetFontHeight() * fRatio);
  const std::string fontSize = N(size);
  const std::string color = SVGFill(fFontColor, true);
  // Every line is written at its paragraph's direction, without the blanks that end it.
  const TParagraphDirections paragraphs = SVGParagraphs(fFace, fText);
  // Declared outside the loop so that its state carries over from one line to the next.
  TUtf16Cursor cursor;
  for (const TQZLTxtInf& line : aTxtPoints) {
    const float x = static_cast<float>(ox + mm(line.bX));
    const std::string stored(DrawnLineText(StoredLineText(fText, line.txF, line.txT, cursor)));
    // txF counts from 1 and AtUnit from 0. The test keeps a stored 0 from wrapping to a huge
    // size_t.
    const TParaDirection direction = paragraphs.AtUnit(line.txF > 0 ? static_cast<size_t>(line.txF) - 1 : 0);
    // The lines of a flow-chart box are centred in it.
    const std::string s = SVGWrappedLine(stored, x, TSVGAnchor::saMiddle, size, fFace, N, direction);
    // The font family is worked out for each line from its own text, so it may differ between the
    // lines of one box.
    const std::string font = SVGFontFamily(fFontName, fFace, stored) + style;
    // Without xml:space="preserve" a viewer would collapse runs of blanks inside the line.
    svg.push_back("<text x=\"" + N(x) + "\" y=\"" +
                  N(static_cast<float>(oy + mm(line.bY))) + "\" font-family=\"" + font + "\" font-size=\"" + fontSize +
                  "\" " + color + " xml:space=\"preserve\"" + SVGNoKerning() + ">" + s + "</text>");
  }
}

}  // namespace pnd
