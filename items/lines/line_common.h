// Pieces the line-like item kinds share: the SVG line element, the placement of a pasted item and
// the reading of stored enumeration ordinals.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_base.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"

namespace pnd::lines {

// One line element from point aFrom to point aTo of aItem in paper millimetres, stroked in the
// item's colour and pen width (millimetres, neither scaled nor multiplied by the factor).
std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TQZLineType aLineType,
                           TQZLExportSVG ExportType, float Factor, bool attrID);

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
