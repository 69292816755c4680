// Placement of a box (a text, a code, a panel) at an anchor by horizontal and vertical alignment
// and a quarter-turn angle. Items, their SVG writers and the screen and print painters all place
// boxes through these routines so that every output agrees.
//
// Y grows downwards. W and H are the box's size before rotation. Halves of integer sizes are taken
// by integer division; halves of Single sizes are exact. Outputs are reference parameters; an
// output a routine does not set keeps the caller's value.
//
// A justified box (haJustify) is placed as a left-aligned one by the rectangle and origin placers
// at every quarter turn, so that they always set every output. The two padding shifts
// (PadTextAnchor, ShiftTextOrigin) leave the horizontal shift of a justified box out.
#pragma once

#include <cstdint>

#include "foundation/enums.h"
#include "foundation/platform_types.h"
#include "foundation/points.h"

namespace pnd {

// Normalises R and moves it so that its former top-left corner becomes the anchor at the
// alignment; at ag90 and ag270 the result is H wide and W high.
void AlignRect(TQZLRect& R, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a);
void AlignRectF(TRectF& R, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a);
// As AlignRectF, and moves the text origin (aX, aY) by the alignment and the positive paddings.
void AlignRectPad(TRectF& R, TQZLHorzAlign h, TQZLVertAlign v, float aPadX, float aPadY, TQZLAngle a,
                  float& aX, float& aY);
// Adds the paddings, whatever their sign, to an anchor (the SVG writers of texts).
void PadTextAnchor(TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a, float aPadX, float aPadY, float& aX,
                   float& aY);
// The drawing origin of a text box of aWidth x aHeight anchored at (aX, aY); centred cases carry
// no padding.
void TextBoxOrigin(float& aOutX, float& aOutY, TQZLHorzAlign h, float aX, float aY, float aPadX, float aPadY,
                   float aWidth, float aHeight, TQZLVertAlign v, TQZLAngle a);
// The same with integer halves; an origin beyond the Integer range saturates.
void TextBoxOriginInt(int32_t& aOutX, int32_t& aOutY, int32_t aX, int32_t aY, int32_t aPadX, int32_t aPadY,
                      int32_t aWidth, int32_t aHeight, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a);
// aSizeX and aSizeY are the box's extents along the page axes (already rotated by the caller);
// the offsets are always added.
void BoxOrigin(float& aOutX, float& aOutY, TQZLHorzAlign h, float aX, float aY, float aOffX, float aOffY,
               float aSizeX, float aSizeY, TQZLVertAlign v, TQZLAngle a);
// Moves (aX, aY) by the horizontal alignment only; paddings count when positive.
void ShiftTextOrigin(float& aX, float& aY, TQZLHorzAlign h, float aPadX, float aPadY, float aWidth,
                     TQZLAngle a);

// Places the measurement text of an arrow line or dimension drawn from (aX1, aY1) to (aX2, aY2):
// the break points aP3 (on the side of the first point) and aP4, the text origin aTxt, the text
// box corner aPTxt and the text angle. All lengths in base points.
void DimTextLayout(TQZLTextPos aTextPos, int64_t& aP3X, int64_t& aP3Y, int64_t aX1, int64_t aY1, int64_t aX2,
                   int64_t aY2, int64_t aGap, int64_t aTextWidth, int64_t aAscent, int64_t aDescent,
                   int64_t& aP4X, int64_t& aP4Y, int64_t& aTxtX, int64_t& aTxtY, int64_t& aPTxtX,
                   int64_t& aPTxtY, float& aAngle);

// Nutri-Score panel geometry.
void NutriOrigin(float& aOutX, float& aOutY, TQZLAngle a, float aX, float aY, float aDX, float aDY,
                 TQZLNutriType style);
// The same on Integer values; a corner beyond the Integer range saturates.
void NutriOriginInt(int32_t& aOutX, int32_t& aOutY, int32_t aX, int32_t aY, int32_t aDX, int32_t aDY,
                    TQZLAngle a, TQZLNutriType style);
// The first of the five letter cells; aSize is the wished cell size in and the size used out.
void NutriStripRect(const TRectF& aPanel, TRectF& aCell, float& aSize, TQZLAngle a, TQZLNutriType style);
// Moves a cell to the next (or, backward, the previous) letter.
void NutriStepRect(TRectF& aCell, TQZLAngle a, TQZLNutriType style, float aStep, bool aBackward);
// Cuts the title band (one third) off the panel.
void NutriTitleRect(TRectF& aPanel, TQZLAngle a, TQZLNutriType style);
// The length left for the letter cells.
float NutriStripLength(const TRectF& aPanel, TQZLAngle a, TQZLNutriType style, float aGap);

// Whether aAngle lies on the arc from aStart in the direction of growing angles to aEnd, both
// ends included (radians; arcs may cross angle 0).
bool AngleInArc(double aAngle, double aStart, double aEnd);

}  // namespace pnd
