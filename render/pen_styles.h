// Pen styles and line-end markers shared by the painters: dash patterns per line type, the
// markers at line ends, the data marker of bound items, font styles, colour conversions and the
// text of owner-drawn grid cells. Each screen routine (Sk...) sets the paint kP of the context,
// each printer routine (GP...) its pen aP or brush aB, as stated below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/platform_types.h"
#include "render/draw_context.h"

class QPainter;
class QPainterPath;
class QRect;

namespace pnd {

// Paint style stroke, then the dash of the line type as intervals of the context's dash units
// (w05 .. w4, device pixels) with phase 1. In the label and edit views a selected item is dashed
// [12, 6] pixels and a reference item [4, 2], whatever its line type. iiSolid removes the dash.
void SkSetLineType(TPNDDraw& drw, TQZLineType aType, TQZLItemState aState);

// The pen's dash for the line type: solid, or the pattern in millimetres divided by the width the
// pen actually prints with (aPenWidth millimetres, raised to one device pixel), since the pattern
// counts in pen widths. A 0.5 mm pen gives [8, 2, 2, 2] for ii411.
void GPSetLineType(TPNDDraw& drw, TQZLineType aType, float aPenWidth);

// The dash pattern in millimetres of a line type; empty for iiSolid and for a value outside it.
std::vector<float> LineTypeMM(TQZLineType aType);

// One line-end marker on the screen canvas at (aX, aY), aHalfSize pixels half across, its arrow
// oriented by the line from (aRefX, aRefY) or, with aByAngle, by the direction aRefX in radians,
// with the half opening angle pi / aDivisor. Always solid; outlines in aColor, fills in aFillColor.
// The paint keeps the last colour and style; the stroke width is the caller's.
void SkDrawTerm(TPNDDraw& drw, TQZLTermType aType, TAlphaColor aColor, TAlphaColor aFillColor, float aHalfSize,
                float aX, float aY, float aRefX, float aRefY, int16_t aDivisor, bool aByAngle);

// The same marker on the printer: outlines with the pen as the caller left it (solid, drawn inside
// closed outlines), fills with the brush, whose colour the caller sets. The half size is whole
// pixels. The pen's dash stays solid afterwards; its alignment is centred again, so later outlines
// are not drawn inside their edges.
void GPDrawTerm(TPNDDraw& drw, TQZLTermType aType, TPointF aTip, TPointF aRef, int32_t aHalfSize, int16_t aDivisor,
                bool aByAngle);

// A closed polygon through aPoints (all of them, and nothing past them).
QPainterPath SkPathFromPoints(const std::vector<TPointF>& aPoints);

// Round start and end caps of the pen when the symbol state asks for them, else flat.
void GPSetRoundCap(TPNDDraw& drw);

struct TSkFontStyle {
  int weight = 400;
  int width = 5;
  bool italic = false;
  bool operator==(const TSkFontStyle&) const = default;
};
TSkFontStyle SkFontStyleOf(bool aBold, bool aItalic);

// The printer takes the ARGB value as it is.
constexpr uint32_t AlphaColorToGPColor(TAlphaColor aColor) { return aColor; }

// The data marker: an 8 by 8 pixel block centred on (aX, aY), grey above and below, light green
// between. Paint style fill afterwards.
void SkDrawDataMark(TPNDDraw& drw, float aX, float aY);

// One line of text centred both ways in aRect, ending in an ellipsis when it is too long, not
// clipped.
void DrawCellText(QPainter& aCanvas, const std::string& aText, const QRect& aRect);

}  // namespace pnd
