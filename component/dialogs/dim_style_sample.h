// The sample of the dimension-style window: a piece with four dimensions (top, bottom, left and
// one along a slanted edge) drawn in a style, and the pictures of the head-type list. Sizes of the
// style are millimetres, drawn at 8 pixels per millimetre.
#pragma once

#include <string>

#include "foundation/colors.h"
#include "foundation/enums.h"

class QImage;
class QPainter;
class QRect;

namespace pnd {

class TPNDDimStyle;

// The sample's pixels per millimetre of the style.
inline constexpr float kDimSampleScale = 8.0f;
// The sample's size in pixels.
inline constexpr int kDimSampleWidth = 640, kDimSampleHeight = 575;

// The style's prefix, the value formatted with the style's format (or "0.0" with a fraction and
// "0" without one when the format is empty) in the user's number settings, and the suffix.
std::string FormatDimText(const TPNDDimStyle& aStyle, double aValue);

// Paints the sample into aImage (white first; the piece's outline black, one pixel, solid).
void PaintDimSample(QImage& aImage, const TPNDDimStyle& aStyle);

// One entry of the head-type list: filled with the selection colour and drawn in white when
// aSelected, else the window colour and black; then the head picture in the style's head colour
// (outlines) and fill colour (fills).
void PaintHeadTypeEntry(QPainter& aPainter, const QRect& aRect, TQZLTermType aType, bool aSelected,
                        TAlphaColor aHeadColor, TAlphaColor aFillColor);

}  // namespace pnd
