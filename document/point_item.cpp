#include "document/point_item.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/stored_id.h"
#include "foundation/binary_stream.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

constexpr int64_t kBoundsHalf = 500;  // 0.5 mm
constexpr int64_t kLinkHalf = 1000;   // 1 mm

bool WithinSquare(int64_t cx, int64_t cy, int64_t half, int64_t bx, int64_t by) {
  return SatSub(cx, half) <= bx && bx <= SatAdd(cx, half) && SatSub(cy, half) <= by && by <= SatAdd(cy, half);
}

}  // namespace

TPNDBasePoint::TPNDBasePoint(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itPoint) {}

TPNDBasePoint::TPNDBasePoint(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itPoint, aLayer) {}

void TPNDBasePoint::AfterCreate() {
  TPNDBaseItem::AfterCreate();
  if (ReadsStoredID(this)) return;
  // The item is registered already, so taking the fixed ID must not fail: it is taken only when
  // the uniqueness test would let it through.
  static const std::string kFixedID = "Point";
  if (!QZLab().Options().Contains(TPondariOption::loUniqueID) || !QZLab().IDInUse(kFixedID, this))
    SetID(kFixedID);
}

bool TPNDBasePoint::PickTest(int64_t bx, int64_t by, int32_t gap, bool) const {
  const TQZLPto p = GetPoint(1);
  return SatSub(p.bX, gap) < bx && bx < SatAdd(p.bX, gap) && SatSub(p.bY, gap) < by && by < SatAdd(p.bY, gap);
}

bool TPNDBasePoint::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  if (aSnap != TQZLSnap::snPoint) return false;
  const TQZLPto p = GetPoint(1);
  if (!WithinSquare(p.bX, p.bY, gap, bx, by)) return false;
  aRef.bX = p.bX;
  aRef.bY = p.bY;
  aRef.FindRef(TQZRefType::rtyCircle);
  return true;
}

void TPNDBasePoint::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  CalcBounds();
}

void TPNDBasePoint::CalcBounds() {
  const TQZLPto p = GetPoint(1);
  fBoundsRect = TQZLRect::Create(SatSub(p.bX, kBoundsHalf), SatSub(p.bY, kBoundsHalf), SatAdd(p.bX, kBoundsHalf),
                                 SatAdd(p.bY, kBoundsHalf));
}

void TPNDBasePoint::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
}

void TPNDBasePoint::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  CalcBounds();
  if (aReadType != TQZLReadType::rdPaste) return;
  const int64_t step = QZLab().BaseMoveInc();
  MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
  QZLab().AddToSelection(this, false);
}

TQZLBase TPNDBasePoint::CenterPoint() const {
  const TQZLPto p = GetPoint(1);
  return TQZLBase::Create(p.bX, p.bY);
}

void TPNDBasePoint::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes&) const {
  aPropsBase *= TQZLInpectorBaseTypes{TQZLInsTypeBase::iyID, TQZLInsTypeBase::iyLayer, TQZLInsTypeBase::iy1D};
}

bool TPNDBasePoint::CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const {
  const TQZLPto p = GetPoint(1);
  if (!WithinSquare(p.bX, p.bY, kLinkHalf, bx, by)) return false;
  aLink.ID = InID();
  aLink.draw = true;
  aLink.SetPos(0);
  // The link record keeps 32-bit positions: the low 32 bits of the coordinates.
  aLink.bX = static_cast<int32_t>(static_cast<uint32_t>(p.bX));
  aLink.bY = static_cast<int32_t>(static_cast<uint32_t>(p.bY));
  return true;
}

}  // namespace pnd
