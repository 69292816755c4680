/*
 * Implements an axis-parallel box held as two opposite corners, with one radius for its four
 * corners: edits, hit tests, snapping, storage and SVG. The corners may come in either order;
 * CalcBounds derives a normalised box from them, and CenterPoint reads that box, so it is current
 * only after CalcBounds. The radius is kept as an integer in base points, and the float accessors
 * convert it through the document's units. The setters record an undo command before they change a
 * field, while the readers write the fields directly.
 */
#include "items/lines/rectangle.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

// |value - target| <= gap, both bounds included; the band stops at the ends of the Int64 range.
bool Near(int64_t aValue, int64_t aTarget, int32_t gap) {
  // A target of 100 with a gap of 5 accepts 95 to 105. Plain addition could overflow for a target
  // near the end of the range, which is undefined for signed integers.
  return SatSub(aTarget, gap) <= aValue && aValue <= SatAdd(aTarget, gap);
}

// Stores the snapped position before calling FindRef, which is told only the shape. The constant
// true lets SearchPoint return the call directly.
bool Found(int64_t x, int64_t y, TQZRefType aShape, TQZLRef& aRef) {
  aRef.bX = x;
  aRef.bY = y;
  aRef.FindRef(aShape);
  return true;
}

}  // namespace

TPNDBaseRectangle::TPNDBaseRectangle(TPNDBaseLabel& aOwner, bool aPreview)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itRectangle) {}

TPNDBaseRectangle::TPNDBaseRectangle(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itRectangle, aLayer) {}

void TPNDBaseRectangle::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

float TPNDBaseRectangle::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBaseRectangle::SetBaseRadio(int32_t aValue) {
  if (aValue == fRadio) return;
  // Recorded before the assignment: the command is given the item and an index, not the old
  // radius.
  TPNDBaseValueCmd::AddCommand(*this, 2);
  fRadio = aValue;
}

void TPNDBaseRectangle::SetRadio(float aValue) {
  const float half = GetHeight() / 2;
  // Written as a negated comparison so that a NaN radius also ends up at half the height. With a
  // height of 30, a request for 20 becomes 15 and one for 10 stays.
  if (!(half >= aValue)) aValue = half;
  SetBaseRadio(QZLab().SetVal(aValue, false));
}

float TPNDBaseRectangle::GetRadioMM() const { return FrameRadioMM(fRadio); }

bool TPNDBaseRectangle::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  return TPNDBaseItem::PickTest(bx, by, gap, aInt) && FrameHit(bx, by, gap);
}

// Compares the cursor with the candidate points of one snap kind and writes the first one within
// gap into aRef. Near is applied to each axis, so the catch area is a square, not a circle. On a
// miss the function returns false without calling Found.
bool TPNDBaseRectangle::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  const int64_t x1 = p1.bX, y1 = p1.bY, x2 = p2.bX, y2 = p2.bY;
  const int64_t midX = Midway(x1, x2), midY = Midway(y1, y2);
  switch (aSnap) {
    case TQZLSnap::snMiddle:
      // The middles of the sides y1 and y2 come first, then those of x1 and x2. In a box from (0,
      // 0) to (100, 40) with gap 3, a cursor at (51, 2) snaps to (50, 0).
      if (Near(bx, midX, gap)) {
        if (Near(by, y1, gap)) return Found(midX, y1, TQZRefType::rtyRect, aRef);
        if (Near(by, y2, gap)) return Found(midX, y2, TQZRefType::rtyRect, aRef);
      }
      if (Near(by, midY, gap)) {
        if (Near(bx, x1, gap)) return Found(x1, midY, TQZRefType::rtyRect, aRef);
        if (Near(bx, x2, gap)) return Found(x2, midY, TQZRefType::rtyRect, aRef);
      }
      return false;
    case TQZLSnap::snCenter:
      if (Near(bx, midX, gap) && Near(by, midY, gap)) return Found(midX, midY, TQZRefType::rtyCircle, aRef);
      return false;
    case TQZLSnap::snEnd: {
      // A rounded rectangle has no corner points to offer.
      if (fRadio != 0) return false;
      // The order matters for a box smaller than the gap, where several corners are near: the
      // first match wins, starting with point 1.
      const int64_t corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
      for (const auto& c : corners)
        if (Near(bx, c[0], gap) && Near(by, c[1], gap)) return Found(c[0], c[1], TQZRefType::rtyRect, aRef);
      return false;
    }
    case TQZLSnap::snPerpendicular: {
      // The pair (-1, -1) stands for no preceding point, and without one there is nothing to drop
      // a perpendicular from.
      if (aRef.lbX == -1 && aRef.lbY == -1) return false;
      const int64_t sides[4][4] = {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
      for (const auto& s : sides) {
        int32_t fx = 0, fy = 0;
        // A side without a foot is passed over. From (30, 100) the box (0, 0) to (100, 40) has the
        // feet (30, 0) and (30, 40) on its horizontal sides; the cursor decides between them.
        if (!TDraw2D::LinePerpenFromPoint(s[0], s[1], s[2], s[3], aRef.lbX, aRef.lbY, true, fx, fy)) continue;
        if (Near(bx, fx, gap) && Near(by, fy, gap)) return Found(fx, fy, TQZRefType::rtyRect, aRef);
      }
      return false;
    }
    default:
      return false;
  }
}

nlohmann::ordered_json TPNDBaseRectangle::WriteJson() const {
  nlohmann::ordered_json j = TPND2DItem::WriteJson();
  JsonPut(j, "LineType", Ord(fLineType));
  // JSON holds the radius in document units with three decimals, unlike the base points of the
  // binary form. ReadJson converts back, so the same units must be in force then.
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  return j;
}

void TPNDBaseRectangle::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(aJson, "LineType"));
  // A stored radius is kept as it is, also beyond half the height, as the binary reader keeps it;
  // only an edit is limited by the height.
  fRadio = QZLab().SetVal(static_cast<float>(JsonDouble(aJson, "Radio")), false);
  CalcBounds();
}

void TPNDBaseRectangle::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&,
                                 TQZLExportSVG ExportType, float Factor, bool attrID) const {
  svg.push_back(SVGFrame(fRadio, fLineType, ExportType, Factor, attrID));
}

void TPNDBaseRectangle::CalcBounds() {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  fBoundsRect = TQZLRect::Create(a.bX, a.bY, b.bX, b.bY);
  // Corners (100, 40) and (0, 0) give a box from 0 to 100 and from 0 to 40; the points themselves
  // keep their order.
  fBoundsRect.NormalizeRect();
}

void TPNDBaseRectangle::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  bW.WriteInt32(Ord(fLineType));
  bW.WriteInt32(fRadio);
}

void TPNDBaseRectangle::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  // Line type and radius follow the 2D part in the order WriteData uses; the item type written
  // ahead of them is not read here.
  fRadio = bR.ReadInt32();
  CalcBounds();
  // The bounds already describe the stored position when the pasted item is handed over for
  // placing.
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
}

TQZLBase TPNDBaseRectangle::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  return TQZLBase::Create(Midway(b.Left, b.Right), Midway(b.Top, b.Bottom));
}

void TPNDBaseRectangle::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,       B::iyLayer,  B::iy2D,    B::iyBack,
                                      B::iyTwoPoint, B::iyBorder, B::iyRadio, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

}  // namespace pnd
