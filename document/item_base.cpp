/*
 * Builds items, registers them with their document and carries out the edits that all kinds share.
 * The setters for colour, angle, pen width and coordinates return early on an unchanged value,
 * then add their undo command while the item still holds the old one, and only then store the new
 * one. Points are kept in base points and converted to document units or paper millimetres on the
 * way in and out. Changes are reported to the owning document under a number that depends on
 * visibility. Drawing goes either to the item itself or to its preview copies, and operations
 * without a shared meaning throw here.
 */
#include "document/item_base.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_kinds.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/stored_id.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "foundation/view_transform.h"

namespace pnd {

namespace {

// Being noreturn, it lets CenterPoint below have a body without a return value.
[[noreturn]] void Abstract() { throw EAbstractError("Abstract Error"); }

// Blanks and control characters at either end go.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  // Text made up of blanks only leaves b equal to e, so the result is empty.
  return s.substr(b, e - b);
}

}  // namespace

TPNDBaseItem::TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType)
    : TPNDBaseItem(aOwner, aPreview, aType, aOwner.GetLayer(1)) {}

TPNDBaseItem::TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer)
    : fItemType(aType),
      fOptions{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint, TQZLayerOp::lopSelectable, TQZLayerOp::lopExport},
      fLayer(aLayer),
      fOwner(&aOwner),
      fFromPreview(aPreview) {
  // While a read runs the record supplies the id.
  const TPondariStateOptions states = aOwner.States();
  // During a read or a paste fInID stays 0 and no number is drawn from the document's counter;
  // AssignInID stores the real one later.
  if (!states.Contains(TPondariState::lsReading) && !states.Contains(TPondariState::lsPaste))
    fInID = aOwner.NextInID();
  // The default id is built directly: it never goes through the uniqueness test, so a
  // constructor cannot fail on it.
  fID = DefaultID(aType, fInID);
  // A kind whose count is zero or negative starts with an empty list; cast to size_t unchecked, a
  // negative count would ask for a huge one.
  const int16_t count = ItemPointCount(aType);
  fPoints.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void TPNDBaseItem::Register(TPNDBaseLabel& aOwner, std::unique_ptr<TPNDBaseItem> aItem) {
  // The reference is taken before the move: aItem is null afterwards, while the object stays where
  // it is.
  TPNDBaseItem& item = *aItem;
  TakeStoredIDMark(&item);
  aOwner.AdoptItem(std::move(aItem));
  // Preview copies record nothing (see TPNDCmd::Recording).
  TPNDCreateCmd::AddCommand(item);
}

std::string TPNDBaseItem::DefaultID(TQZLItemType aType, int32_t aInID) {
  // Every item a read builds starts with number 0 until its record gives its id: those ids are
  // made once per kind.
  constexpr int kKinds = EnumTraits<TQZLItemType>::count;
  // A kind outside the table falls through to the general path, so the array is never indexed out
  // of range.
  if (aInID == 0 && Ord(aType) >= 0 && Ord(aType) < kKinds) {
    static const std::array<std::string, kKinds> kUnnumbered = [] {
      std::array<std::string, kKinds> ids;
      for (int k = 0; k < kKinds; ++k) ids[static_cast<size_t>(k)] = std::string(ItemTypeNameView(k)) + "000";
      return ids;
    }();
    return kUnnumbered[static_cast<size_t>(Ord(aType))];
  }
  // "000": at least three digits, the sign before them.
  const std::string_view name = ItemTypeNameView(Ord(aType));
  // Sixteen characters are ample: an int32_t needs at most ten digits and a sign. The text is
  // built from the end backwards.
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = end;
  // The value is widened before it is negated, because -2147483648 has no positive counterpart in
  // 32 bits. For example, -5 gives 5, is padded to 005 and ends as -005.
  uint64_t v = aInID < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(aInID)) : static_cast<uint64_t>(aInID);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - p < 3) *--p = '0';
  if (aInID < 0) *--p = '-';
  std::string id;
  id.reserve(name.size() + static_cast<size_t>(end - p));
  id.append(name).append(p, end);
  return id;
}

void TPNDBaseItem::AssignInID(int32_t aInID) {
  const int32_t old = fInID;
  fInID = aInID;
  // Commands refer to an item by its internal id, so they must follow a changed one. An old id of
  // 0 means none had been given yet, and preview copies record no commands.
  if (!fFromPreview && old != 0 && old != aInID) TPNDCmd::RekeyItem(*fOwner, old, aInID);
}

// ---- Setters ----

void TPNDBaseItem::SetID(const std::string& aValue) {
  if (aValue == fID) return;
  const std::string value = Trimmed(ValidUtf8(aValue));
  // The test uses the trimmed text and leaves out the item itself. It comes before the report, so
  // a refused id leaves the document unmarked.
  if (fOwner->Options().Contains(TPondariOption::loUniqueID) && fOwner->IDInUse(value, this))
    throw EPondari(TPNDMsg::GetErrorValue("RepeatID"));
  NotifyModified();
  fID = value;
}

void TPNDBaseItem::SetColor(TAlphaColor aValue) {
  if (aValue == fColor) return;
  TPNDColorCmd::AddCommand(*this, 0);
  NotifyChanged();
  fColor = aValue;
}

float TPNDBaseItem::GetPenWidth() const { return BaseToMM(fPenWidth); }

void TPNDBaseItem::SetPenWidth(float aValue) {
  // The comparison is made in base points, so a width that converts to the stored number counts as
  // unchanged; 0.25 mm becomes 250.
  const int64_t base = MMToBase(aValue);
  if (base == fPenWidth) return;
  // The field has 32 bits. Refusing here, ahead of the command, leaves no undo step for a width
  // that was never stored.
  if (base < INT32_MIN || base > INT32_MAX) throw ERangeError("Pen width out of range");
  TPNDBaseValueCmd::AddCommand(*this, 0);
  fPenWidth = static_cast<int32_t>(base);
}

void TPNDBaseItem::SetLayer(TPNDLayer* aValue) {
  if (aValue == fLayer) return;
  // The new layer must be in place before the sort, which orders the items by it.
  fLayer = aValue;
  fOwner->SortItemsZLayer();
}

void TPNDBaseItem::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  TPNDEnumValueCmd::AddCommand(*this, 20);
  NotifyChanged();
  fAngle = aValue;
}

bool TPNDBaseItem::HasOption(TQZLayerOp aOption) const {
  return fOptions.Contains(aOption) && fLayer != nullptr && fLayer->Options().Contains(aOption);
}

// ---- Points ----

TQZLPto TPNDBaseItem::GetPoint(int aIndex) const {
  if (aIndex < 1 || aIndex > NumPoints()) return TQZLPto{};
  return fPoints[aIndex - 1];
}

void TPNDBaseItem::SetPoint(int aIndex, const TQZLPto& aValue) {
  if (aIndex >= 1 && aIndex <= NumPoints()) fPoints[aIndex - 1] = aValue;
}

void TPNDBaseItem::SetBase(int aIndex, int64_t aBaseX, int64_t aBaseY) {
  if (aIndex >= 1 && aIndex <= NumPoints()) fPoints[aIndex - 1].SetBase(aBaseX, aBaseY);
}

void TPNDBaseItem::SetBaseX(int aIndex, int64_t aBaseX) {
  if (aIndex >= 1 && aIndex <= NumPoints()) fPoints[aIndex - 1].bX = aBaseX;
}

void TPNDBaseItem::SetBaseY(int aIndex, int64_t aBaseY) {
  if (aIndex >= 1 && aIndex <= NumPoints()) fPoints[aIndex - 1].bY = aBaseY;
}

float TPNDBaseItem::GetPointX(int aIndex) const {
  if (aIndex < 1 || aIndex > NumPoints()) return 0;
  return fPoints[aIndex - 1].GetX(fOwner->Units());
}

float TPNDBaseItem::GetPointY(int aIndex) const {
  if (aIndex < 1 || aIndex > NumPoints()) return 0;
  return fPoints[aIndex - 1].GetY(fOwner->Units());
}

void TPNDBaseItem::SetPointX(int aIndex, float aValue) { SetPointCoordinate(aIndex, aValue, TQZLPosType::ptX); }

void TPNDBaseItem::SetPointY(int aIndex, float aValue) { SetPointCoordinate(aIndex, aValue, TQZLPosType::ptY); }

void TPNDBaseItem::SetPointCoordinate(int aIndex, double aValue, TQZLPosType aAxis) {
  if (aIndex < 1 || aIndex > NumPoints()) return;
  const TQZLUnits unit = fOwner->Units();
  if (!IsKnownUnit(unit)) return;  // no factor to convert with: the point stays
  const bool x = aAxis == TQZLPosType::ptX;
  TQZLPto& p = fPoints[aIndex - 1];
  // The product is formed in long double and rounded once to a whole base point; with a unit
  // factor of 1000, 12.5 becomes 12500.
  const int64_t v = Round(static_cast<long double>(aValue) * static_cast<long double>(UnitFactor(unit)));
  // Compared after rounding, so a difference smaller than a base point records nothing.
  if ((x ? p.bX : p.bY) == v) return;
  fOwner->IncludeState(TPondariState::lsUpdate);
  TPNDPosCmd::AddCommand(*this, static_cast<uint16_t>(aIndex), aAxis);
  if (x)
    p.SetBaseX(v);
  else
    p.SetBaseY(v);
  // In a read the coordinate is stored but size and bounds are left as they were, so they have to
  // be calculated once the points are complete.
  if (fOwner->States().Contains(TPondariState::lsReading)) return;
  if (item_kinds::SizedByContent(fItemType))
    CalcSize();
  else
    CalcBounds();
}

float TPNDBaseItem::GetPointMMX(int aIndex) const {
  if (aIndex < 1 || aIndex > NumPoints()) return 0;
  return GetValMM(fPoints[aIndex - 1].bX);
}

float TPNDBaseItem::GetPointMMY(int aIndex) const {
  if (aIndex < 1 || aIndex > NumPoints()) return 0;
  return GetValMM(fPoints[aIndex - 1].bY);
}

void TPNDBaseItem::AssignPoints(const std::vector<TQZLPto>& aPoints) {
  // Surplus points are ignored, and with too few the remaining ones keep their values. The inner
  // max stops a negative count from turning into a huge size_t.
  const size_t n = std::min(aPoints.size(), static_cast<size_t>(std::max<int16_t>(NumPoints(), 0)));
  for (size_t i = 0; i < n; ++i) fPoints[i] = aPoints[i];
  CalcBounds();
}

// ---- Conversions ----

float TPNDBaseItem::GetValMM(int64_t aValue) const {
  // A millimetre has 1000 base points, and the drawing scale shrinks the result to paper: 50000 at
  // scale 2 gives 25 mm.
  return static_cast<float>(static_cast<long double>(aValue) /
                            (1000.0L * static_cast<long double>(fOwner->Measure().DrawScale())));
}

float TPNDBaseItem::ArcPointMMX(float aAngle, int64_t aRadius, int64_t aCenterX) const {
  // The angle is in radians. The point is worked out in base points and scaled afterwards: radius
  // 10000 around 20000 at angle 0 and scale 1 gives 30 mm.
  const long double v = std::cos(static_cast<long double>(aAngle)) * aRadius + aCenterX;
  return static_cast<float>(v / (1000.0L * static_cast<long double>(fOwner->Measure().DrawScale())));
}

float TPNDBaseItem::ArcPointMMY(float aAngle, int64_t aRadius, int64_t aCenterY) const {
  // The sine is added to the centre, so angles from 0 to pi lead towards larger Y.
  const long double v = std::sin(static_cast<long double>(aAngle)) * aRadius + aCenterY;
  return static_cast<float>(v / (1000.0L * static_cast<long double>(fOwner->Measure().DrawScale())));
}

std::string TPNDBaseItem::GetAttrID(bool attrID) const {
  if (!attrID) return std::string();
  return " id=\"" + SVGIdFromName(fID) + "\" ";
}

// ---- Change reports ----

void TPNDBaseItem::NotifyModified() { fOwner->ItemChanged(0, this); }

// Visibility needs both the item's and its layer's option, so a visible item on a hidden layer
// reports 0.
void TPNDBaseItem::NotifyChanged() { fOwner->ItemChanged(HasOption(TQZLayerOp::lopVisible) ? 1 : 0, this); }

void TPNDBaseItem::NotifyRecalc() { fOwner->ItemChanged(HasOption(TQZLayerOp::lopVisible) ? 3 : 4, this); }

void TPNDBaseItem::NotifyOwner(uint8_t aKind) { fOwner->Notify(aKind); }

// ---- Drawing dispatch ----

void TPNDBaseItem::DrawElement(TPNDBaseDraw& drw) {
  // Both conditions must hold: items without data draw themselves even in preview and export.
  if ((drw.State == TQZLDrawState::dsPreview || drw.State == TQZLDrawState::dsExport) && GetIsData())
    DrawPreview(drw);
  else
    Draw(drw);
}

void TPNDBaseItem::DrawPreview(TPNDBaseDraw& drw) {
  // Copies are matched by internal id and cell, so a copy must carry the id of its listed item.
  // Without a match nothing is drawn. Calling Draw rather than DrawElement keeps a data-bound copy
  // from searching the list again.
  for (const auto& copy : fOwner->fPreview)
    if (copy->fInID == fInID && copy->aRow == drw.aRow && copy->aCol == drw.aCol) copy->Draw(drw);
}

// The column comes first here, unlike the row-first order of the fields.
void TPNDBaseItem::PreviewPos(int16_t fCol, int16_t fRow) {
  aCol = fCol;
  aRow = fRow;
}

// ---- Operations a kind must supply ----

void TPNDBaseItem::WriteSVG(std::vector<std::string>&, std::vector<std::string>&, TQZLExportSVG, float, bool) const {
  // Reached only when a kind does not override the operation; the call then throws instead of
  // silently producing no output.
  Abstract();
}
void TPNDBaseItem::Draw(TPNDBaseDraw&) { Abstract(); }
void TPNDBaseItem::Print(TPNDBaseDraw&) { Abstract(); }
TQZLBase TPNDBaseItem::CenterPoint() const { Abstract(); }
void TPNDBaseItem::CheckProp(TQZLInpectorBaseTypes&, TQZLInpectorTypes&) const { Abstract(); }

}  // namespace pnd
