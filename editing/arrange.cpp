// Arranging items: the stacking order by layer, spacing, centring, aligning, sizing alike and
// turning the label. Each arranging step but the turn is one undo step.
#include <algorithm>
#include <utility>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/enum_set.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

void TPNDBaseLabel::SortItemsZLayer() {
  if (!fLayerZOrder || fLayers.size() < 2) return;
  // Inside a bracket or an undo step the re-sort belongs to that step (a layer edit, its undo):
  // the order before it is recorded when it changes. A host's direct call records nothing.
  const bool record = fOptions.Contains(TPondariOption::loUndoRedo) &&
                      (fStates.Contains(TPondariState::lsUpdating) || fUndoing || fRedoing);
  std::vector<int32_t> before;
  if (record) before = TPNDOrderCmd::OrderOf(*this);
  // Each item's layer position is looked up once; an item on no layer of the list sorts first.
  // The sort is stable, so items of one layer keep their relative stacking order.
  std::vector<std::pair<int, std::unique_ptr<TPNDBaseItem>>> keyed;
  keyed.reserve(fItems.size());
  for (auto& item : fItems) {
    int pos = -1;
    for (size_t i = 0; i < fLayers.size(); ++i)
      if (fLayers[i].get() == item->Layer()) {
        pos = static_cast<int>(i);
        break;
      }
    keyed.emplace_back(pos, std::move(item));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) fItems[i] = std::move(keyed[i].second);
  if (record && before != TPNDOrderCmd::OrderOf(*this)) TPNDOrderCmd::RecordOrder(*this, std::move(before));
}

namespace {

// The side of an item's bounds where it starts and ends along aAxis (0 across, 1 down).
int64_t Low(const TPNDBaseItem& aItem, int aAxis) {
  return aAxis == 0 ? aItem.BoundsRect().Left : aItem.BoundsRect().Top;
}
int64_t High(const TPNDBaseItem& aItem, int aAxis) {
  return aAxis == 0 ? aItem.BoundsRect().Right : aItem.BoundsRect().Bottom;
}

std::pair<int64_t, int64_t> Extent(const TPNDBaseItem& aItem, int aAxis) {
  int64_t lo = Low(aItem, aAxis), hi = High(aItem, aAxis);
  aItem.SpaceExtent(aAxis, lo, hi);
  return {lo, hi};
}

// A whole-item move along aAxis; no move, no undo command.
void MoveAlong(TPNDBaseItem& aItem, int aAxis, int64_t aDelta) {
  if (aDelta == 0) return;
  aItem.MoveBase(TQZLMoveOpt::moAll, true, aAxis == 0 ? aDelta : 0, aAxis == 0 ? 0 : aDelta, 0, 0);
}

// The sizeable items; a Bezier curve's first two points are no frame.
IQZLSize* Sizeable(TPNDBaseItem& aItem) {
  if (aItem.ItemType() == TQZLItemType::itBezier) return nullptr;
  return dynamic_cast<IQZLSize*>(&aItem);
}

bool StaysRound(TQZLItemType aType) {
  return aType == TQZLItemType::itCircle || aType == TQZLItemType::itLevel || aType == TQZLItemType::itSector;
}

// Kinds whose layout depends on their frame.
bool LaysOut(TQZLItemType aType) {
  using K = TQZLItemType;
  return aType == K::itArrowLine || aType == K::itPara || aType == K::itFlow || aType == K::itDim ||
         aType == K::itRichText;
}

}  // namespace

void TPNDBaseLabel::ArrangeDone(bool aSelectionChanged) {
  fStates += TPondariStateOptions{TPondariState::lsModified, TPondariState::lsUpdate};
  for (TPNDBaseItem* link : fLinks) link->Recalc(2);
  fModified = true;
  FillSelPoints();
  EndUpdate();
  if (aSelectionChanged) Notify(ChangeCode(TQZChangeKind::ckSelection));
  CheckIntersetions();
}

void TPNDBaseLabel::Space(int aAxis, float aGap) {
  const uint8_t bit = aAxis == 0 ? 1 : 2;
  if (fSelection.size() == 1) {
    TPNDBaseItem& item = *fSelection.front();
    if ((item.SpaceAxes() & bit) == 0) return;
    // The label spans its size times the drawing scale, as the moves do.
    const int64_t span = aAxis == 0 ? LabelExtentWidth() : LabelExtentHeight();
    const int64_t d = (span - (High(item, aAxis) - Low(item, aAxis))) / 2 - Low(item, aAxis);
    if (d == 0) return;
    BeginUpdate(true);
    MoveAlong(item, aAxis, d);
    ArrangeDone(false);
    return;
  }
  if (fSelection.size() < 2) return;
  // Only the items that have the axis are ordered, by where their extent starts, each into one
  // of their own places; the others keep theirs. (A comparison that calls an item without the
  // axis equal to every other is no ordering a sort may rely on.)
  std::vector<size_t> places;
  std::vector<std::pair<int64_t, TPNDBaseItem*>> keyed;
  for (size_t i = 0; i < fSelection.size(); ++i)
    if ((fSelection[i]->SpaceAxes() & bit) != 0) {
      places.push_back(i);
      keyed.emplace_back(Extent(*fSelection[i], aAxis).first, fSelection[i]);
    }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TPNDBaseItem*> items;
  for (size_t k = 0; k < keyed.size(); ++k) {
    fSelection[places[k]] = keyed[k].second;
    items.push_back(keyed[k].second);
  }
  const size_t n = items.size();
  if (n < 3) return;
  if (aGap != -1.0f) {
    const int64_t gap = UnitToBase(fUnits, aGap);
    BeginUpdate(true);
    for (size_t i = 1; i < n; ++i)
      MoveAlong(*items[i], aAxis,
                SatSub(SatAdd(Extent(*items[i - 1], aAxis).second, gap), Extent(*items[i], aAxis).first));
  } else {
    // The room between the first and the last item that the inner ones leave free.
    int64_t free = SatSub(Low(*items[n - 1], aAxis), High(*items[0], aAxis));
    for (size_t i = 1; i + 1 < n; ++i) free = SatSub(free, High(*items[i], aAxis) - Low(*items[i], aAxis));
    if (free <= 0) return;
    const int64_t step = free / static_cast<int64_t>(n - 1);
    BeginUpdate(true);
    for (size_t i = 1; i + 1 < n; ++i)
      MoveAlong(*items[i], aAxis, SatSub(SatAdd(High(*items[i - 1], aAxis), step), Low(*items[i], aAxis)));
  }
  ArrangeDone(false);
}

void TPNDBaseLabel::SpaceHorizontal(float aGap) { Space(0, aGap); }
void TPNDBaseLabel::SpaceVertical(float aGap) { Space(1, aGap); }

void TPNDBaseLabel::Center(int aAxis) {
  if (fSelection.empty()) return;
  const TPNDBaseItem& first = *fSelection.front();
  const int64_t centre = fSelection.size() == 1
                             ? (aAxis == 0 ? LabelExtentWidth() : LabelExtentHeight()) / 2
                             : Low(first, aAxis) + (High(first, aAxis) - Low(first, aAxis)) / 2;
  BeginUpdate(true);
  for (size_t i = fSelection.size() == 1 ? 0 : 1; i < fSelection.size(); ++i) {
    TPNDBaseItem& item = *fSelection[i];
    MoveAlong(item, aAxis, SatSub(centre, Low(item, aAxis) + (High(item, aAxis) - Low(item, aAxis)) / 2));
  }
  ArrangeDone(false);
}

void TPNDBaseLabel::CenterHorizontal() { Center(0); }
void TPNDBaseLabel::CenterVertical() { Center(1); }

void TPNDBaseLabel::AlignObjects(TQZLObjectAlign aType) {
  EnumFromOrdinal<TQZLObjectAlign>(Ord(aType));  // raises for a value outside the enumeration
  if (fSelection.size() < 2) return;
  using A = TQZLObjectAlign;
  const int axis = aType == A::oaLeft || aType == A::oaRight ? 0 : 1;
  const bool low = aType == A::oaLeft || aType == A::oaTop;
  auto side = [axis, low](const TPNDBaseItem& item) { return low ? Low(item, axis) : High(item, axis); };
  const int64_t target = side(*fSelection.front());
  BeginUpdate(true);
  for (size_t i = 1; i < fSelection.size(); ++i) MoveAlong(*fSelection[i], axis, SatSub(target, side(*fSelection[i])));
  ArrangeDone(true);
}

void TPNDBaseLabel::SameSize(bool aWidth) {
  const IQZLSize* reference = nullptr;
  TPNDBaseItem* referenceItem = nullptr;
  for (TPNDBaseItem* item : fSelection)
    if ((reference = Sizeable(*item)) != nullptr) {
      referenceItem = item;
      break;
    }
  if (reference == nullptr) return;
  const int64_t size = aWidth ? reference->BaseWidth() : reference->BaseHeight();
  if (size == 0) return;
  BeginUpdate(true);
  for (TPNDBaseItem* item : fSelection) {
    IQZLSize* sized = item == referenceItem ? nullptr : Sizeable(*item);
    if (sized == nullptr) continue;
    const bool round = StaysRound(item->ItemType());
    if (aWidth) {
      sized->SetBaseWidth(size);
      item->NotifyRecalc();
      if (round) sized->SetBaseHeight(size);
    } else {
      sized->SetBaseHeight(size);
      if (round) sized->SetBaseWidth(size);
    }
  }
  for (TPNDBaseItem* item : fSelection)
    if (LaysOut(item->ItemType())) item->Recalc(2);
  ArrangeDone(true);
}

void TPNDBaseLabel::SameHeight() { SameSize(false); }
void TPNDBaseLabel::SameWidth() { SameSize(true); }

void TPNDBaseLabel::RotateLabel(bool aLeft) {
  if (fEditorMode != TQZLEditorMode::emLabelling) return;
  fAngle = static_cast<TQZLAngle>((Ord(fAngle) + (aLeft ? 1 : 3)) % 4);
  BeginUpdate(true);
  std::swap(fMeasure->fPaperWidth, fMeasure->fPaperHeight);
  std::swap(fMeasure->fWidth, fMeasure->fHeight);
  for (auto& item : fItems) {
    if (aLeft)
      item->RotateLeft();
    else
      item->RotateRight();
  }
  if (!fSelection.empty()) FillSelPoints();
  fModified = true;
  fStates.Include(TPondariState::lsUpdateMeasure);
  EndUpdate();
  // The recorded commands hold points of the unturned label: applied now they would put items
  // in wrong places.
  ClearUndoRedo();
  if (OnLabelRotate) OnLabelRotate(this);
}

void TPNDBaseLabel::RotateLeft() { RotateLabel(true); }
void TPNDBaseLabel::RotateRight() { RotateLabel(false); }

}  // namespace pnd
