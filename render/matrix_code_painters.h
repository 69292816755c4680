// Painting of the two-dimensional codes (PDF417, Data Matrix, QR code) on the drawing context.
// One routine per pass serves all three: the kinds differ only in the dark rectangles their
// symbols consist of (TCodeBars).
//
// The symbol's grid starts at the anchor (point 1) moved by the alignments and the paddings and
// is turned about the anchor by the item's quarter turn. A justified symbol keeps its left edge at
// the anchor and drops the horizontal padding. Modules are painted without anti-aliasing, all of a
// symbol as one path filled once, so that neighbouring modules leave no seams between them.
#pragma once

#include <QPointF>

#include "render/draw_context.h"

namespace pnd {

class TPNDBase2DCode;
struct TCodeBars;

// Where a symbol's grid lies: the anchor in device pixels, the module sizes and paddings in
// millimetres on paper, the unturned box (paddings included) in pixels, the alignments and the
// quarter turn about the anchor.
struct TCodeGridPlace {
  QPointF anchor;
  float moduleW = 0, moduleH = 0, padX = 0, padY = 0;
  double boxW = 0, boxH = 0;
  TQZLHorzAlign horz = TQZLHorzAlign::haLeft;
  TQZLVertAlign vert = TQZLVertAlign::vaTop;
  TQZLAngle angle = TQZLAngle::ag0;
};

// The dark modules of aBars in aColor, without anti-aliasing, on the screen canvas or on paper.
void SkPaintCodeBars(TPNDDraw& drw, const TCodeGridPlace& aPlace, const TCodeBars& aBars, TAlphaColor aColor);
void GPPaintCodeBars(TPNDDraw& drw, const TCodeGridPlace& aPlace, const TCodeBars& aBars, TAlphaColor aColor);

// The stored symbol (as the last encoding left it): the bounds as background when filled, the
// data marker on the label view of a bound item, then the modules.
void DrawCode2D(TPNDDraw& drw, const TPNDBase2DCode& aItem);
// The printed value (the bound value of the current record, else the code) encoded afresh, its
// box sized from that encoding: the background when filled, then the modules. A PDF417 value the
// encoder refuses prints nothing; a matrix code it refuses prints the background only.
void PrintCode2D(TPNDDraw& drw, const TPNDBase2DCode& aItem);

}  // namespace pnd
