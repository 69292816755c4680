/*
 * Adds a dash pattern to the base item and treats points 1 and 2 as a segment for picking,
 * crossing selection and SVG output. Reading and writing let TPNDBaseItem handle its share before
 * the line type, so a writer and its reader must change together. Both readers end with
 * CalcBounds, once the stored state is in place.
 */
#include "items/lines/line.h"

#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "items/lines/line_common.h"

namespace pnd {

TPNDBaseLine::TPNDBaseLine(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itLine) {}

TPNDBaseLine::TPNDBaseLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itLine, aLayer) {}

void TPNDBaseLine::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // Added before the assignment, while the item still holds the value an undo has to bring back.
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

bool TPNDBaseLine::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  // The bounds of a slanted line cover much empty area: for (0, 0) to (1000, 1000) a click at
  // (1000, 0) passes this test, and only the segment test below rejects it.
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  return TDraw2D::PointInLine(a.bX, a.bY, b.bX, b.bY, bx, by, gap);
}

bool TPNDBaseLine::InRect(const TQZLRect& aRect, bool aCross) const {
  if (!aCross) return TPNDBaseItem::InRect(aRect, aCross);
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  return TDraw2D::RectangleIntersectLine(a.bX, a.bY, b.bX, b.bY, aRect);
}

nlohmann::ordered_json TPNDBaseLine::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  JsonPut(j, "LineType", Ord(fLineType));
  return j;
}

void TPNDBaseLine::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  // An ordinal outside the enumeration raises ERangeError here, when the base part is already
  // loaded, so the item is then only half read.
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(aJson, "LineType"));
  CalcBounds();
}

void TPNDBaseLine::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  svg.push_back(lines::SVGLineElement(*this, 1, 2, fLineType, ExportType, Factor, attrID));
}

void TPNDBaseLine::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  bW.WriteInt32(Ord(fLineType));
}

void TPNDBaseLine::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  // The shift comes before CalcBounds, so the bounds are computed for the final position.
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  CalcBounds();
}

TQZLBase TPNDBaseLine::CenterPoint() const {
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  // Points (100, 200) and (500, 300) give (200, 50), not the midpoint (300, 250).
  return TQZLBase::Create(SatDistance(b.bX, a.bX) / 2, SatDistance(b.bY, a.bY) / 2);
}

void TPNDBaseLine::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iyTwoPoint, B::iyBorder};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

}  // namespace pnd
