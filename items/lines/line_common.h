// Pieces the line-like item kinds share: the SVG line element, the placement of a pasted item and
// the reading of stored enumeration ordinals.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_base.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"
#include "foundation/svg_text.h"

namespace pnd::lines {

// One line element from point aFrom to point aTo of aItem in paper millimetres, stroked in the
// item's colour and pen width (millimetres, neither scaled nor multiplied by the factor).
std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TQZLineType aLineType,
                           TQZLExportSVG ExportType, float Factor, bool attrID);

// The same in a given colour and pen width (millimetres), with the id attribute aIdAttr (empty
// for none).
std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TAlphaColor aColor, float aPenWidth,
                           TQZLineType aLineType, TQZLExportSVG ExportType, float Factor, const std::string& aIdAttr);

// The edge a measurement text's y names for its text position: the bottom of the text above the
// line, its top below the line, its middle on the line.
TSVGBaseline TextPosBaseline(TQZLTextPos aPos);

// Snapping: (bx, by) lies within gap of (cx, cy) on both axes; a found point goes into aRef with
// the square marker, and the answer is true.
bool WithinSquare(int64_t cx, int64_t cy, int64_t bx, int64_t by, int32_t gap);
bool FoundRef(int64_t x, int64_t y, TQZLRef& aRef);

// Widens the extents (-1 = unset) by the circle's points (centre added before rounding) at 0, 90,
// 180 and 270 degrees that lie on the arc from aStart to aEnd (radians, in the sense of
// TDraw2D::ArcContainsAngle), or at all four with aAll: where an arc or a sector passes a quarter
// angle its outline bulges beyond its end points.
void WidenByQuarterPoints(int64_t cx, int64_t cy, int64_t r, double aStart, double aEnd, bool aClockWise, bool aAll,
                          int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY);

// A pasted item lands one keyboard step right of and below its copy and joins the selection
// without a change report.
void PlacePasted(TPNDBaseItem& aItem);

// An enumeration stored as a wider integer: its low byte is the ordinal, which must name a value
// (ERangeError otherwise), so that a damaged file cannot leave an undefined value in the item.
template <class E>
E StoredEnum(int64_t aStored) {
  return EnumFromOrdinal<E>(static_cast<int>(static_cast<uint8_t>(aStored)));
}

}  // namespace pnd::lines
