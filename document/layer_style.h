// How a layer hands its style to one of its items. The layer decides which items and opens the
// update bracket; these steps reach into the item classes: the item's own colour setter (which
// records an undo command and reports the change), the back colour of two-dimensional items and
// the font of items that have one.
#pragma once

#include "foundation/colors.h"

namespace pnd {

class TPNDBaseItem;
class TPNDLayer;

// The item's colour setter.
void PushLayerColor(TPNDBaseItem& aItem, TAlphaColor aColor);
// The back colour setter, for two-dimensional items only.
void PushLayerBackColor(TPNDBaseItem& aItem, TAlphaColor aColor);
// The font colour setter, for items with a font only.
void PushLayerFontColor(TPNDBaseItem& aItem, TAlphaColor aColor);
// The whole style: colour through the setter; pen width and (two-dimensional items) back colour
// stored directly, unrecorded; font colour, name, height, bold, italic and underline through the
// font setters. Strikeout, fill and line type stay the item's own.
void PushLayerStyle(TPNDBaseItem& aItem, const TPNDLayer& aLayer);

}  // namespace pnd
