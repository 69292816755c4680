// The bounds of the kinds that lay their text out in the box between their two corners (the
// paragraph, the rich text and the flow-chart box).
#pragma once

#include "foundation/points.h"

namespace pnd {

class TPNDBaseItem;

// aBounds := the normalised rectangle of aItem's points 1 and 2. True when, outside a read, its
// width or height differs from the rectangle it replaces: the kind then lays its text out again.
bool PlaceTextBox(const TPNDBaseItem& aItem, TQZLRect& aBounds);

}  // namespace pnd
