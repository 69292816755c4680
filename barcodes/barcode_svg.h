// SVG of a whole linear barcode: one filled rectangle per bar of the element pattern and, when the
// barcode shows its digits, the human-readable text under the bars (in the digit groups of EAN and
// UPC, else one centred text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/interfaces.h"
#include "foundation/number_format.h"
#include "foundation/svg_text.h"

namespace pnd {

// aBarcode supplies module, bar height, wide factor, alignment, angle, font height, digits flag,
// symbology and font name. aExtent is the item box along the bars in base units (width at ag0 and
// ag180, height at ag90 and ag270, paddings included), aDrawScale the document's drawing scale.
// aCode is the prepared Windows-1252 code and aPattern its element pattern. (aX, aY) is the
// item's reference point and aPadX, aPadY its paddings, all in millimetres; the digits' font size
// is the font height x aRatio, and aFace the face that measured them: the digits hang below the
// bars by their ascent and name its family as a fallback. Numbers go through SVGNumber with aMode
// and aFactor. The digits are converted to UTF-8 and escaped like the font name, so any code gives
// well-formed XML.
std::string SVGText(const IQZLBarcode& aBarcode, TAlphaColor aColor, int32_t aExtent, int32_t aDrawScale,
                    std::string_view aCode, std::string_view aPattern, float aFactor, float aX, float aY,
                    float aPadX, float aPadY, double aRatio, const TSVGFace& aFace, TQZLExportSVG aMode,
                    const TFormatSettings& aSettings = TFormatSettings::Invariant());

}  // namespace pnd
