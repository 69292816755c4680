// The document's small questions and changes: its lists by position, the active layer and
// dimension style, the selection and the stacking order of the selected item, and the conversion
// of lengths between base points, millimetres, the document's units and device pixels.
#include <algorithm>
#include <utility>

#include "document/base_label.h"
#include "editing/edit_action.h"
#include "document/change_kinds.h"
#include "document/commands.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

// Answers questions about the document's lists and converts its lengths, and makes small changes
// to selection, active entries and stacking. Positions passed in mostly count from 1, while the
// active layer and active dimension style are stored from 0, so the offset must be checked at each
// call. A bad position gives nullptr, false or an empty value in some methods; those that return a
// reference to a list entry throw through this helper instead. Conversions calculate in long
// double and narrow only the result.
[[noreturn]] void OutOfRange(int aIndex) {
  throw EArgumentOutOfRangeException("Argument out of range: index " + std::to_string(aIndex));
}

// dm, m, ft and yd count as millimetres where a length must stay readable on a label.
TQZLUnits Restricted(TQZLUnits aUnit, bool aRestric) {
  // With aRestric true, unM becomes unMM but unINCH stays; with false the unit passes through
  // unchanged.
  if (!aRestric) return aUnit;
  switch (aUnit) {
    case TQZLUnits::unDM:
    case TQZLUnits::unM:
    case TQZLUnits::unFt:
    case TQZLUnits::unYd:
      return TQZLUnits::unMM;
    default:
      return aUnit;
  }
}

// Millimetres per unit for the conversions from millimetres; the yard is 914 mm.
long double MMPerUnit(TQZLUnits aUnit) {
  switch (aUnit) {
    case TQZLUnits::unINCH: return 25.4L;
    case TQZLUnits::unCM: return 10.0L;
    case TQZLUnits::unDM: return 100.0L;
    case TQZLUnits::unM: return 1000.0L;
    case TQZLUnits::unFt: return 304.8L;
    case TQZLUnits::unYd: return 914.0L;
    default: return 1.0L;
  }
}

// Millimetres per unit on screen and paper: inch and cm as they are, every other unit as mm.
long double PixelMMPerUnit(TQZLUnits aUnit) {
  if (aUnit == TQZLUnits::unINCH) return 25.4L;
  if (aUnit == TQZLUnits::unCM) return 10.0L;
  return 1.0L;
}

// x * dpi / 25.4 for millimetres, x * dpi / 2.54 for cm, x * dpi for inch.
long double ToPixels(long double aValue, int32_t dpi, long double aMMPerUnit) {
  // For 2 inches at 300 dpi: 2 * 300 * 25.4 / 25.4 = 600 pixels.
  return aValue * dpi * aMMPerUnit / 25.4L;
}

long double FromPixels(long double aValue, int32_t dpi, long double aMMPerUnit) {
  // The divisor below contains dpi, so a zero resolution is answered with 0 before the division.
  if (dpi == 0) return 0;
  return aValue * 25.4L / (aMMPerUnit * dpi);
}

// The sum is formed in 128 bits because two large int64_t values could overflow. Division
// truncates towards zero: 0 and 3 give 1, -3 and 0 give -1.
int64_t Centre(int64_t a, int64_t b) { return static_cast<int64_t>((static_cast<__int128>(a) + b) / 2); }

// The first, centre or last of three values by the position of an alignment; any other
// alignment gives 0.
int64_t ByAlign(int aPosition, int64_t aFirst, int64_t aLast) {
  switch (aPosition) {
    case 0: return aFirst;
    case 1: return Centre(aFirst, aLast);
    case 2: return aLast;
    default: return 0;
  }
}

}  // namespace

// ---- Items and symbol definitions ----

TPNDBaseItem* TPNDBaseLabel::GetItem(int aIndex) const {
  // Positions run from 1 to ItemsCount(); 0 and anything beyond give nullptr. The document keeps
  // ownership of the item.
  if (aIndex < 1 || aIndex > ItemsCount()) return nullptr;
  return fItems[aIndex - 1].get();
}

TPNDBaseLibSymbol* TPNDBaseLabel::GetSymbol(int aIndex) const {
  if (aIndex < 1 || aIndex > SymbolCount()) return nullptr;
  return fSymbols[aIndex - 1].get();
}

// ---- Layers ----

void TPNDBaseLabel::GetLayersNames(std::vector<std::string>& aList) const {
  aList.clear();
  aList.reserve(fLayers.size());
  for (const auto& layer : fLayers) aList.push_back(layer->Name());
}

TPNDLayer& TPNDBaseLabel::AddLayer() {
  TPNDLayer& layer = TPNDLayer::Create(*this);
  layer.SetName(TPNDMsg::GetInfoValue("NewLayer"));
  return layer;
}

bool TPNDBaseLabel::ExchangeLayers(int aIdx1, int aIdx2) {
  // Layer 1 keeps its place: with three layers, 2 and 3 can be exchanged, but 1 and 2 are refused.
  const auto movable = [this](int i) { return i >= 2 && i <= LayersCount(); };
  if (!movable(aIdx1) || !movable(aIdx2)) return false;
  std::swap(fLayers[aIdx1 - 1], fLayers[aIdx2 - 1]);
  // Both calls follow the swap because they work from the new layer order; the back layer is
  // stored as a position and would otherwise be out of date.
  SortItemsZLayer();
  FindBackLayer();
  return true;
}

bool TPNDBaseLabel::SetActiveLayer(int16_t aIdx) {
  // Takes a position from 1 but stores it from 0. False means either out of range or already
  // active.
  if (aIdx < 1 || aIdx > LayersCount() || aIdx - 1 == fActiveLayer) return false;
  fActiveLayer = aIdx - 1;
  return true;
}

TPNDLayer& TPNDBaseLabel::ActiveLayer() const {
  if (fActiveLayer < 0 || fActiveLayer >= LayersCount()) OutOfRange(fActiveLayer);
  return *fLayers[fActiveLayer];
}

void TPNDBaseLabel::FindBackLayer() {
  // Searches from the last layer down, so the highest visible image or map layer wins. The result
  // counts from 1, and -1 means none; fNeedReadImg is raised only on a hit and is not cleared
  // here.
  fIdxBack = -1;
  for (int i = LayersCount() - 1; i >= 0; --i) {
    const TQZLayerOpts o = fLayers[i]->Options();
    if (o.Contains(TQZLayerOp::lopVisible) &&
        (o.Contains(TQZLayerOp::lopImage) || o.Contains(TQZLayerOp::lopMap))) {
      fIdxBack = i + 1;
      fNeedReadImg = true;
      return;
    }
  }
}

// ---- Dimension styles ----

TPNDDimStyle& TPNDBaseLabel::ActiveDimStyle() const {
  if (fActiveDimStyle < 0 || fActiveDimStyle >= DimStylesCount()) OutOfRange(fActiveDimStyle);
  return *fDimStyles[fActiveDimStyle];
}

// Compares addresses, not names or IDs. The result counts from 0, as SetActiveDimStyle expects;
// GetDimStyle needs one more.
int16_t TPNDBaseLabel::DimIdx(const TPNDDimStyle* aDimStyle) const {
  for (int i = 0; i < DimStylesCount(); ++i)
    if (fDimStyles[i].get() == aDimStyle) return static_cast<int16_t>(i);
  return -1;
}

bool TPNDBaseLabel::SetActiveDimStyle(int16_t aIdx) {
  if (aIdx < 0 || aIdx >= DimStylesCount() || aIdx == fActiveDimStyle) return false;
  fActiveDimStyle = aIdx;
  return true;
}

bool TPNDBaseLabel::SetActiveDimStyle(const std::string& aName) {
  for (int i = 0; i < DimStylesCount(); ++i) {
    // The active style is skipped, so naming it returns false just as an unknown name does, unless
    // another style also matches.
    if (i != fActiveDimStyle && SameTextAscii(fDimStyles[i]->Name(), aName)) {
      fActiveDimStyle = i;
      return true;
    }
  }
  return false;
}

// ---- Selection ----

TPNDBaseItem& TPNDBaseLabel::GetSelection(int aIndex) const {
  if (aIndex < 1 || aIndex > SelectionCount()) OutOfRange(aIndex);
  return *fSelection[aIndex - 1];
}

TQZSelectionValue TPNDBaseLabel::GetSelPoint(int aIndex) const {
  // Unlike GetSelection, a bad position yields a default value and no exception.
  if (aIndex < 1 || aIndex > SelPointCount()) return TQZSelectionValue{};
  return fSelPoint[aIndex - 1];
}

void TPNDBaseLabel::SetSelection(TPNDBaseItem* aValue, TQZLItemState aState) {
  if (aValue == nullptr) return;
  // Clearing comes first, so it cannot undo the state given to an item that was already selected.
  ClearSelection(false);
  aValue->fState = aState;
  fSelection.push_back(aValue);
  if (OnSelectItem) OnSelectItem(this, aValue);
  FillSelPoints();
  // The count is read after the OnSelectItem handler has run, so a selection changed by the
  // handler is judged as it now stands.
  const bool oneText = fSelection.size() == 1 && (aValue->ItemType() == TQZLItemType::itText ||
                                                  aValue->ItemType() == TQZLItemType::itRichText);
  Notify(ChangeCode(oneText ? TQZChangeKind::ckTextSelected : TQZChangeKind::ckSelection));
}

bool TPNDBaseLabel::IsInSelection(int32_t aInID) const {
  return std::any_of(fSelection.begin(), fSelection.end(),
                     [aInID](const TPNDBaseItem* item) { return item->InID() == aInID; });
}

namespace {

// Walks aItems from aBegin to aEnd; after the first selected item the next item that is visible
// and selectable (its own options and its layer's) is selected.
template <class It>
TPNDBaseItem* NextSelectable(It aBegin, It aEnd, const TPNDBaseItem* aSelected) {
  // Nothing qualifies until the selected item has been passed, and the walk does not wrap round.
  // If that item is absent, the result is nullptr.
  bool met = false;
  for (It it = aBegin; it != aEnd; ++it) {
    TPNDBaseItem* item = it->get();
    if (item == aSelected) {
      met = true;
      continue;
    }
    if (met && item->HasOption(TQZLayerOp::lopVisible) && item->HasOption(TQZLayerOp::lopSelectable))
      return item;
  }
  return nullptr;
}

}  // namespace

// Starts from the first selected item. When nothing suitable follows, the selection stays as it
// is; otherwise it is replaced by the single new item.
bool TPNDBaseLabel::SelectNext() {
  if (fSelection.empty() || fItems.size() < 2) return false;
  TPNDBaseItem* next = NextSelectable(fItems.begin(), fItems.end(), fSelection.front());
  if (next == nullptr) return false;
  SetSelection(next, TQZLItemState::isSelected);
  return true;
}

bool TPNDBaseLabel::SelectPrior() {
  if (fSelection.empty() || fItems.size() < 2) return false;
  // Reverse iterators turn the same walk towards the back: with A, B, C stacked, C selected and B
  // hidden, A is chosen.
  TPNDBaseItem* prior = NextSelectable(fItems.rbegin(), fItems.rend(), fSelection.front());
  if (prior == nullptr) return false;
  SetSelection(prior, TQZLItemState::isSelected);
  return true;
}

IQZLText* TPNDBaseLabel::GetTextObject() const {
  TPNDBaseItem* first = Select();
  if (first == nullptr) return nullptr;
  if (first->ItemType() != TQZLItemType::itText && first->ItemType() != TQZLItemType::itRichText) return nullptr;
  return dynamic_cast<IQZLText*>(first);
}

// ---- Stacking order ----

size_t TPNDBaseLabel::StackPlace(const TPNDBaseItem* aItem) const {
  // The list size serves as "not found", which callers must rule out before moving anything.
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == aItem) return i;
  return fItems.size();
}

void TPNDBaseLabel::MoveInStack(size_t aFrom, size_t aTo) {
  // Both places must be below the list size. The rotation keeps the other items in order: in A B C
  // D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
  if (aFrom < aTo)
    std::rotate(fItems.begin() + aFrom, fItems.begin() + aFrom + 1, fItems.begin() + aTo + 1);
  else if (aTo < aFrom)
    std::rotate(fItems.begin() + aTo, fItems.begin() + aFrom, fItems.begin() + aFrom + 1);
}

void TPNDBaseLabel::SendToBack() {
  if (fSelection.empty() || fItems.size() < 2) return;
  const size_t from = StackPlace(fSelection.front());
  if (from == 0 || from == fItems.size()) return;
  BeginUpdate(true);
  // Recorded while the item is still at its old place; after the move that place could no longer
  // be read from the list.
  TPNDOrderCmd::Record(*fSelection.front());
  MoveInStack(from, 0);
  EndUpdate();
}

void TPNDBaseLabel::BringToFront() {
  if (fSelection.empty() || fItems.size() < 2) return;
  const size_t from = StackPlace(fSelection.front());
  const size_t last = fItems.size() - 1;
  // Covers both an item already in front and one not found, as the size is greater than last.
  // Returning before BeginUpdate keeps the update calls paired.
  if (from >= last) return;
  BeginUpdate(true);
  TPNDOrderCmd::Record(*fSelection.front());
  MoveInStack(from, last);
  EndUpdate();
}

// ---- Editor action state ----

TQZLEdAction TPNDBaseLabel::Action() const { return TAct::CurAction; }

TQZLEdState TPNDBaseLabel::EditorState() const { return TAct::State; }

void TPNDBaseLabel::ResetAction() {
  // fInfo is renewed before the notifications, so listeners that read it see the state after the
  // reset.
  fInfo = TAct::Reset();
  ClearSelection(false);
  Notify(ChangeCode(TQZChangeKind::ckActionReset));
  FireInfoEvent(true);
}

// ---- Reference lines ----

TQZLRefLine& TPNDBaseLabel::GetRefLine(int aIndex) {
  // The size is cast to int so that a negative position is compared as signed and rejected.
  if (aIndex < 1 || aIndex > static_cast<int>(fRefLines.size())) OutOfRange(aIndex);
  return fRefLines[aIndex - 1];
}

// ---- Conversions ----

float TPNDBaseLabel::GetVal(int32_t aValue, bool aRestric) const {
  return BaseToUnit(Restricted(fUnits, aRestric), aValue);
}

int32_t TPNDBaseLabel::SetVal(float aValue, bool aRestric) const {
  return ClampToInt32(UnitToBase(Restricted(fUnits, aRestric), aValue));
}

float TPNDBaseLabel::GetValMM(int64_t aValue) const {
  // A millimetre is 1000 base points, further divided by the drawing scale: 25400 points at scale
  // 2 give 12.7 mm.
  return static_cast<float>(static_cast<long double>(aValue) /
                            (1000.0L * static_cast<long double>(fMeasure->DrawScale())));
}

float TPNDBaseLabel::GetValFromMM(float aValue) const {
  return static_cast<float>(static_cast<long double>(aValue) / MMPerUnit(fUnits));
}

float TPNDBaseLabel::UnitValue(float aValue, bool aRestric) const {
  // Converts only when the restriction would change the unit, taking the value as millimetres: in
  // unM, 1500 becomes 1.5, while in unINCH it is returned untouched.
  if (!aRestric || Restricted(fUnits, true) == fUnits) return aValue;
  return static_cast<float>(static_cast<long double>(aValue) / MMPerUnit(fUnits));
}

int64_t TPNDBaseLabel::BaseAsMM(float aValue) const { return MMToBase(aValue); }

float TPNDBaseLabel::GetDrawValue(float aValue, int32_t dpi) const {
  // Outside labelling mode the value counts as millimetres whatever the document's unit. At 254
  // dpi, a value of 1 in inches gives 254 pixels when labelling and 10 otherwise.
  const long double mmPerUnit = fEditorMode == TQZLEditorMode::emLabelling ? PixelMMPerUnit(fUnits) : 1.0L;
  return static_cast<float>(ToPixels(aValue, dpi, mmPerUnit));
}

float TPNDBaseLabel::GetDrawValue(int64_t aBaseValue, int32_t dpi) const {
  if (aBaseValue == 0) return 0;
  // An inch is 25400 base points, so 12700 points at 300 dpi give 150 pixels. The product
  // saturates instead of overflowing.
  return static_cast<float>(static_cast<long double>(SatMul(aBaseValue, dpi)) / 25400.0L);
}

float TPNDBaseLabel::GetDataDrawValue(float aValue, int32_t dpi) const {
  const long double mmPerUnit = fEditorMode == TQZLEditorMode::emLabelling ? PixelMMPerUnit(fUnits) : 1.0L;
  return static_cast<float>(FromPixels(aValue, dpi, mmPerUnit));
}

int32_t TPNDBaseLabel::GetPrintValue(float aValue, int32_t dpi) const {
  // The editor mode plays no part in print values, unlike in GetDrawValue.
  return ClampToInt32(Round(ToPixels(aValue, dpi, PixelMMPerUnit(fUnits))));
}

int32_t TPNDBaseLabel::GetPrintFromBase(int64_t aValue, int32_t dpi) const {
  // Rounded to whole dots: 1000 points at 300 dpi are 11.81, hence 12.
  return ClampToInt32(Round(static_cast<long double>(SatMul(aValue, dpi)) / 25400.0L));
}

float TPNDBaseLabel::GetDataPrintValue(int32_t aValue, int32_t dpi) const {
  return static_cast<float>(FromPixels(aValue, dpi, PixelMMPerUnit(fUnits)));
}

float TPNDBaseLabel::GetRefX(const TQZLRect& aRect, TQZLAngle aAngle, TQZLHorzAlign aHorz,
                             TQZLVertAlign aVert) const {
  const int h = Ord(aHorz), v = Ord(aVert);
  int64_t x = 0;
  // At 90 and 270 degrees the vertical alignment decides x, and at 180 and 270 the ends are
  // swapped. At ag90 with both alignments at 0, x is Left and GetRefY takes Bottom.
  switch (aAngle) {
    case TQZLAngle::ag0: x = ByAlign(h, aRect.Left, aRect.Right); break;
    case TQZLAngle::ag90: x = ByAlign(v, aRect.Left, aRect.Right); break;
    case TQZLAngle::ag180: x = ByAlign(h, aRect.Right, aRect.Left); break;
    case TQZLAngle::ag270: x = ByAlign(v, aRect.Right, aRect.Left); break;
  }
  return GetVal(ClampToInt32(x), false);
}

float TPNDBaseLabel::GetRefY(const TQZLRect& aRect, TQZLAngle aAngle, TQZLHorzAlign aHorz,
                             TQZLVertAlign aVert) const {
  const int h = Ord(aHorz), v = Ord(aVert);
  int64_t y = 0;
  switch (aAngle) {
    case TQZLAngle::ag0: y = ByAlign(v, aRect.Top, aRect.Bottom); break;
    case TQZLAngle::ag90: y = ByAlign(h, aRect.Bottom, aRect.Top); break;
    case TQZLAngle::ag180: y = ByAlign(v, aRect.Bottom, aRect.Top); break;
    case TQZLAngle::ag270: y = ByAlign(h, aRect.Top, aRect.Bottom); break;
  }
  return GetVal(ClampToInt32(y), false);
}

TPNDDimStyle* TPNDBaseLabel::GetDimStyle(int aIndex) const {
  // A negative position throws, whereas 0 and positions past the end mean no style and give
  // nullptr.
  if (aIndex < 0) OutOfRange(aIndex);
  if (aIndex == 0 || aIndex > DimStylesCount()) return nullptr;
  return fDimStyles[aIndex - 1].get();
}

TPNDDimStyle* TPNDBaseLabel::DimStyleByID(int16_t aID) const {
  for (const auto& style : fDimStyles)
    if (style->ID() == aID) return style.get();
  return nullptr;
}

void TPNDBaseLabel::GetDimStylesNames(std::vector<std::string>& aList) const {
  aList.clear();
  for (const auto& style : fDimStyles) aList.push_back(style->Name());
}

void TPNDBaseLabel::ResetDimStyles() {
  // No style is removed or replaced by this loop; it only calls ClearChanged on each.
  for (const auto& style : fDimStyles) style->ClearChanged();
}

}  // namespace pnd
