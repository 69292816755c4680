// The word wrap of printed paragraphs: the rectangular wrap's walk measured in the printer's font,
// in device pixels, so that the printed lines break where the printed glyphs need it.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/enums.h"
#include "foundation/records.h"

namespace pnd {

struct TPaintFace;

// Lays aText out in a box of aWidth by aHeight pixels (no padding) in aFace at aEmPixels, lines
// aStep pixels apart; bX and bY of the lines are pixels from the box's top-left. The vertical
// alignment is applied unless aDecHeight, and only when everything fitted. Returns the bottom of
// the last line laid out (0 before any); a word wider than the box ends the layout there.
// aIncHeight is not used by the layout (the caller grows the box).
int32_t CalcCanvasTxtPts(std::string_view aText, const TPaintFace& aFace, double aEmPixels, TxtLines& aLines,
                         int32_t aHeight, int32_t aWidth, float aStep, TQZLHorzAlign aHAlign,
                         TQZLVertAlign aVAlign, bool aIncHeight, bool aDecHeight);

}  // namespace pnd
