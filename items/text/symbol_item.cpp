// The symbol item: placement, corners, links, hit tests, move limits, JSON and binary records.
#include "items/text/symbol_item.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/move_clamp.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "items/text/symbol_steps.h"

namespace pnd {

namespace {

constexpr int64_t kLinkHalf = 1000;  // 1 mm

// Tests a square window with its edges included: centre 5000 and half 1000 accept 4000 to 6000 on
// each axis. The saturating sums keep a centre near the 64-bit limits from wrapping round and
// turning the comparison over.
bool Within(int64_t cx, int64_t cy, int64_t half, int64_t bx, int64_t by) {
  return SatSub(cx, half) <= bx && bx <= SatAdd(cx, half) && SatSub(cy, half) <= by && by <= SatAdd(cy, half);
}

}  // namespace

TQZLDrawConf SymbolStartConf(const TPNDLayer& aLayer) {
  TQZLDrawConf conf;
  conf.Ini(aLayer.Color(), aLayer.BackColor(), aLayer.Fill(), aLayer.LineType(), aLayer.PenWidth());
  conf.IniFont(aLayer.FontColor(), aLayer.Bold(), aLayer.Italic(), aLayer.Underline(), aLayer.FontName(),
               aLayer.FontHeight(), 1.0f);
  return conf;
}

// The step's SymType decides which class it is cast to, and static_cast checks nothing at run
// time, so a kind must match its class. A kind without a case returns false and leaves c as it
// was.
bool ApplySymStyle(const TPNDBaseSym& aStep, TQZLDrawConf& c) {
  using E = TQZLSymEle;
  auto flag = [&]() { return static_cast<const TPNDSymFlag&>(aStep).Value(); };
  auto color = [&]() { return static_cast<const TPNDSymColor&>(aStep).Color(); };
  switch (aStep.SymType()) {
    case E::syPenW: c.fPenWidth = static_cast<const TPNDSymPenWidth&>(aStep).PenWidth(); return true;
    case E::syFill: c.fFill = flag(); return true;
    case E::syRoundCap: c.fRound = flag(); return true;
    case E::syScalePen: c.fScalePen = flag(); return true;
    case E::syFColor: c.fFColor = color(); return true;
    case E::syBColor: c.fBColor = color(); return true;
    case E::syLineType: c.fLinType = static_cast<const TPNDSymLineType&>(aStep).LineType(); return true;
    case E::syFontColor: c.fFontColor = color(); return true;
    case E::syFontHeight: c.fFontHeight = static_cast<const TPNDSymFontHeight&>(aStep).FontHeight(); return true;
    case E::syFontName: c.fFontName = static_cast<const TPNDSymFontName&>(aStep).Name(); return true;
    case E::syFontBold: c.fBold = flag(); return true;
    case E::syFontItalic: c.fItalic = flag(); return true;
    case E::syFontUnderline: c.fUnderline = flag(); return true;
    case E::syFontScale: c.fFontScale = static_cast<const TPNDSymFontScale&>(aStep).Scale(); return true;
    default: return false;
  }
}

// Starts unbound, with angle 0 and scale 1 from the member initialisers. The corners stay at zero
// until CalcBounds runs.
TPNDBaseSymbol::TPNDBaseSymbol(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itSymbol) {}

TPNDBaseSymbol::TPNDBaseSymbol(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itSymbol, aLayer) {}

float TPNDBaseSymbol::Angle() const { return static_cast<float>(fAngleRad * 180.0 / std::numbers::pi); }

void TPNDBaseSymbol::SetAngle(float aDegrees) {
  // NaN needs its own test because it fails both comparisons. Nothing is folded into range: -90
  // becomes 0, not 270, while 360 stays 360.
  const float degrees = (aDegrees < 0 || aDegrees > 360 || std::isnan(aDegrees)) ? 0.0f : aDegrees;
  fAngleRad = static_cast<float>(degrees * std::numbers::pi / 180.0);
  CalcBounds();
}

void TPNDBaseSymbol::SetScale(float aValue) {
  // The raw value is compared before clamping, so asking for 200 at scale 100 gets past this line,
  // stores 100 again and still notifies.
  if (aValue == fScale) return;
  fScale = aValue < 0.1f || std::isnan(aValue) ? 0.1f : aValue > 100.0f ? 100.0f : aValue;
  CalcBounds();
  NotifyRecalc();
}

// Passing null unbinds but keeps fGuid, so the item can be bound again later by the same GUID.
// Passing the definition already held returns at once, without refreshing the corners.
void TPNDBaseSymbol::SetSymbol(TPNDBaseLibSymbol* aValue) {
  if (aValue == fSymbol) return;
  fSymbol = aValue;
  if (aValue) fGuid = aValue->Guid();
  CalcBounds();
}

void TPNDBaseSymbol::BindLibSymbol(TPNDBaseLibSymbol* aSymbol) {
  if (aSymbol) {
    SetSymbol(aSymbol);
  } else if (fSymbol) {
    // Clears only the pointer and leaves fGuid alone. CalcBounds must follow, since it is what
    // shrinks the stored corners to the item's point.
    fSymbol = nullptr;
    CalcBounds();
  }
}

// ReadJson and ReadData store angle and scale without the limits of SetAngle and SetScale, so
// values that are zero, negative or not finite can reach this test.
bool TPNDBaseSymbol::Shows() const {
  return fSymbol != nullptr && std::isfinite(fScale) && fScale > 0 && std::isfinite(fAngleRad);
}

// Scales and turns the point about the definition's insertion point, then shifts it by that
// insertion point plus the item's first point. With the item at (10000, 20000), insertion (1000,
// 0), scale 2 and 90 degrees, point (2000, 0) has offset (1000, 0), which scales to (2000, 0),
// turns to (0, 2000) and lands at (11000, 22000).
TQZLBase TPNDBaseSymbol::Place(int64_t aX, int64_t aY) const {
  const TQZLPto p = GetPoint(1);
  if (!fSymbol) return TQZLBase::Create(p.bX, p.bY);
  const int64_t ix = fSymbol->BInsertX(), iy = fSymbol->BInsertY();
  long double k = fScale;
  // The draw scale enters the stored corners through CalcBounds, so a change of it reaches hit
  // tests and move limits only after CalcBounds runs again.
  if (fSymbol->NotDrawScale()) k *= static_cast<long double>(QZLab().Measure().DrawScale());
  const long double dx = k * static_cast<long double>(SatSub(aX, ix));
  const long double dy = k * static_cast<long double>(SatSub(aY, iy));
  const long double c = std::cos(static_cast<long double>(fAngleRad)), s = std::sin(static_cast<long double>(fAngleRad));
  return TQZLBase::Create(SatAdd(SatAdd(p.bX, ix), Round(dx * c - dy * s)), SatAdd(SatAdd(p.bY, iy), Round(dx * s + dy * c)));
}

// Must run after any change of point, angle, scale or definition, because hit tests, fitting and
// move limits read the stored corners rather than calling Place.
void TPNDBaseSymbol::CalcBounds() {
  const TQZLPto p = GetPoint(1);
  if (!fSymbol) {
    fBounds.fill(p);
    fBoundsRect = TQZLRect::Create(p.bX, p.bY, p.bX, p.bY);
    return;
  }
  const int64_t l = fSymbol->BLeft(), t = fSymbol->BTop(), r = fSymbol->BRight(), b = fSymbol->BBottom();
  // The corners go round the outline in order, which PickTest relies on when it joins neighbours
  // into edges.
  const TQZLBase corners[4] = {Place(l, t), Place(r, t), Place(r, b), Place(l, b)};
  for (int i = 0; i < 4; ++i) fBounds[i] = TQZLPto{corners[i].X, corners[i].Y};
  // Starting from a corner instead of zero keeps the label's origin out of the enclosing
  // rectangle.
  TQZLRect rect = TQZLRect::Create(corners[0].X, corners[0].Y, corners[0].X, corners[0].Y);
  for (const TQZLBase& c : corners) {
    rect.Left = std::min(rect.Left, c.X);
    rect.Right = std::max(rect.Right, c.X);
    rect.Top = std::min(rect.Top, c.Y);
    rect.Bottom = std::max(rect.Bottom, c.Y);
  }
  fBoundsRect = rect;
}

int16_t TPNDBaseSymbol::NumLinks() const { return fSymbol ? fSymbol->NumLinks() : 0; }

TQZLBase TPNDBaseSymbol::LinkPoint(uint16_t aPos) const {
  if (!fSymbol) return CenterPoint();
  // Undoes the offset of 50 used for link positions: position 51 is link 1.
  const TQZLk link = fSymbol->GetLink(static_cast<int>(aPos) - 50);
  return Place(link.bX, link.bY);
}

// The first link point in range wins, not the nearest, and aLink is left untouched when none
// matches.
bool TPNDBaseSymbol::CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const {
  for (int i = 1; i <= NumLinks(); ++i) {
    const TQZLBase p = LinkPoint(static_cast<uint16_t>(50 + i));
    if (!Within(p.X, p.Y, kLinkHalf, bx, by)) continue;
    aLink.ID = InID();
    aLink.draw = true;
    // Capped so that the narrowing cannot turn negative: link 32750 would be position 32800 and is
    // stored as 32767.
    aLink.SetPos(static_cast<int16_t>(std::min(50 + i, 32767)));
    aLink.bX = static_cast<int32_t>(static_cast<uint32_t>(p.X));
    aLink.bY = static_cast<int32_t>(static_cast<uint32_t>(p.Y));
    return true;
  }
  return false;
}

// The gap is not used, so only the placed outline counts. An unbound item has four equal corners,
// no edge is crossed, and the result is false.
bool TPNDBaseSymbol::PickTest(int64_t bx, int64_t by, int32_t, bool) const {
  // Even-odd rule: a horizontal ray from the point crosses an odd number of edges.
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const long double xi = static_cast<long double>(fBounds[i].bX), yi = static_cast<long double>(fBounds[i].bY);
    const long double xj = static_cast<long double>(fBounds[j].bX), yj = static_cast<long double>(fBounds[j].bY);
    const long double y = static_cast<long double>(by);
    // The first condition holds only when the edge's ends lie on different sides of the ray, so yj
    // - yi is never zero in the division. Since a corner exactly at the ray's height counts as not
    // above it, a ray through a corner is not counted twice where the outline passes from one side
    // to the other.
    if ((yi > y) != (yj > y) && static_cast<long double>(bx) < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// A hit returns the exact link or insertion point in aRef, not the position asked for. Snap modes
// other than the two handled here find nothing.
bool TPNDBaseSymbol::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  if (aSnap == TQZLSnap::snPoint) {
    for (int i = 1; i <= NumLinks(); ++i) {
      const TQZLBase p = LinkPoint(static_cast<uint16_t>(50 + i));
      if (!Within(p.X, p.Y, gap, bx, by)) continue;
      aRef.bX = p.X;
      aRef.bY = p.Y;
      aRef.FindRef(TQZRefType::rtyRect);
      return true;
    }
    return false;
  }
  if (aSnap == TQZLSnap::snRefSymbol) {
    const TQZLPto p = GetPoint(1);
    if (!Within(p.bX, p.bY, gap, bx, by)) return false;
    aRef.bX = p.bX;
    aRef.bY = p.bY;
    aRef.FindRef(TQZRefType::rtyCircle);
    return true;
  }
  return false;
}

void TPNDBaseSymbol::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  for (const TQZLPto& c : fBounds) {
    // A limit of -1 counts as not yet set, so the first corner replaces it whatever its value.
    if (aMinX == -1 || c.bX < aMinX) aMinX = c.bX;
    if (aMaxX == -1 || c.bX > aMaxX) aMaxX = c.bX;
    if (aMinY == -1 || c.bY < aMinY) aMinY = c.bY;
    if (aMaxY == -1 || c.bY > aMaxY) aMaxY = c.bY;
  }
}

void TPNDBaseSymbol::RotateLeft() {
  TPNDBaseItem::RotateLeft();
  // Written straight to fAngleRad, because SetAngle would turn a negative angle into 0: a left
  // turn from 0 gives -90 degrees before normalising.
  fAngleRad = static_cast<float>(TDraw2D::NormalizeAngle(fAngleRad - std::numbers::pi / 2));
  CalcBounds();
}

void TPNDBaseSymbol::RotateRight() {
  TPNDBaseItem::RotateRight();
  fAngleRad = static_cast<float>(TDraw2D::NormalizeAngle(fAngleRad + std::numbers::pi / 2));
  CalcBounds();
}

void TPNDBaseSymbol::CheckMove(float& ax, float& ay) const {
  // Corners in 64 bits: a 32-bit cut would wrap past 2.1 km of model space.
  const TQZLUnits units = QZLab().Units();
  const float w = BaseToUnit(units, QZLab().LabelExtentWidth());
  const float h = BaseToUnit(units, QZLab().LabelExtentHeight());
  // The same ax and ay pass through all four corners, so each corner works on what the previous
  // ones left of the move.
  for (const TQZLPto& c : fBounds) {
    ClampMove(BaseToUnit(units, c.bX), w, ax);
    ClampMove(BaseToUnit(units, c.bY), h, ay);
  }
}

void TPNDBaseSymbol::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const {
  const int64_t w = QZLab().LabelExtentWidth(), h = QZLab().LabelExtentHeight();
  for (const TQZLPto& c : fBounds) {
    ClampMove(c.bX, w, dx);
    ClampMove(c.bY, h, dy);
  }
}

// This is the item's first point, not the middle of its bounds. LinkPoint falls back to it when no
// definition is bound.
TQZLBase TPNDBaseSymbol::CenterPoint() const {
  const TQZLPto p = GetPoint(1);
  return TQZLBase::Create(p.bX, p.bY);
}

void TPNDBaseSymbol::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  aPropsBase *= TQZLInpectorBaseTypes{TQZLInsTypeBase::iyID, TQZLInsTypeBase::iyLayer, TQZLInsTypeBase::iy1D};
  aProps *= TQZLInpectorTypes{TQZLInsType::iySymbol};
}

nlohmann::ordered_json TPNDBaseSymbol::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  JsonPut(j, "Guid", fGuid);
  // JSON holds degrees, whereas the binary record holds radians. ReadJson converts back.
  JsonPut(j, "Angle", Angle());
  JsonPut(j, "Scale", fScale);
  return j;
}

void TPNDBaseSymbol::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  fGuid = JsonString(aJson, "Guid");
  // A null angle or scale (how JSON writes a value that is not finite) reads back as stored.
  fAngleRad = static_cast<float>(JsonSingle(aJson, "Angle") * std::numbers::pi / 180.0);
  fScale = JsonSingle(aJson, "Scale");
  fSymbol = nullptr;
  BindLibSymbol(QZLab().SymbolByGuid(fGuid));
  // Needed when the GUID names no definition: BindLibSymbol does nothing for null once fSymbol is
  // cleared, and the old corners would remain.
  CalcBounds();
}

void TPNDBaseSymbol::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  // GUID, angle and scale must keep this order, as ReadData takes them back by position. The GUID
  // is written even when unbound, so the reference survives saving.
  bW.WriteString(fGuid);
  bW.WriteSingle(fAngleRad);
  bW.WriteSingle(fScale);
}

void TPNDBaseSymbol::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fGuid = bR.ReadString();
  fAngleRad = bR.ReadSingle();
  fScale = bR.ReadSingle();
  // Bound at once, so that an item re-created by undo or redo shows its definition again.
  fSymbol = nullptr;
  BindLibSymbol(QZLab().SymbolByGuid(fGuid));
  CalcBounds();
  // Only a paste goes on: the copy is shifted by one move step on both axes, so it does not lie
  // exactly over its source, and is added to the selection. Other reads keep the stored position.
  if (aReadType != TQZLReadType::rdPaste) return;
  const int64_t step = QZLab().BaseMoveInc();
  MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
  QZLab().AddToSelection(this, false);
}

TSVGFace TPNDBaseSymbol::SymbolTextFace(const std::string&, bool, bool) const { return {}; }

}  // namespace pnd
