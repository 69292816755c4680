// The painters of one-dimensional barcodes: bars, guard and short bars from an element pattern,
// and the human-readable digits, laid out per symbology (EAN-13, EAN-8, UPC-A and UPC-E groups
// under their halves; the whole code centred under the bars otherwise). The barcode item and the
// composite text's barcode kind paint through them; they decide what is valid and paint the
// background themselves.
//
// Every length the facet gives in millimetres (module, bar height, paddings, digit height) is
// converted as millimetres on paper, whatever the document's unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/colors.h"
#include "foundation/points.h"

namespace pnd {

class IQZLBarcode;
class TPNDDraw;

// On the canvas of a screen, preview or export pass: the facet's prepared code and pattern, placed
// from aPoint (the item's point 1) by its alignment and turn. aWidth and aHeight are the item's
// bounds in micrometres (the symbol's length is aWidth upright, aHeight turned); aRatio is the
// digits' font ratio. Bars are filled without anti-aliasing, digits with it and a 1-pixel outline.
void SkDrawBarcode(TPNDDraw& drw, const IQZLBarcode& aBarcode, const TQZLPto& aPoint, TAlphaColor aColor,
                   int32_t aWidth, int32_t aHeight, double aRatio);

// On paper: aCode and aPattern prepared by the caller; aWidth is the symbol's width in micrometres,
// along which the code is aligned at every turn (aHeight is not used for placement). Digits are
// set at a whole-pixel height on whole pixels; a leading digit ends where the bars start.
void GPDrawBarcode(TPNDDraw& drw, const IQZLBarcode& aBarcode, const TQZLPto& aPoint, TAlphaColor aColor,
                   int32_t aWidth, int32_t aHeight, double aRatio, std::string_view aCode,
                   std::string_view aPattern);

}  // namespace pnd
