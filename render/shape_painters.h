// The painters of lines and shapes as functions over geometry, style and state, so that every
// item kind that has such an outline (lines, polylines, arcs, Bezier curves, rectangles,
// polygons, circles, ellipses, sectors, and the kinds built from them) paints it the same way.
// Draw... paints on the screen canvas of the context, Print... on the printer. Points are item
// points in base points; pen widths and marker sizes are millimetres on paper.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/points.h"
#include "render/draw_context.h"

class QPointF;

namespace pnd {

class TPNDBaseItem;
class TPND2DItem;

struct TShapeStyle {
  TAlphaColor color = 0xFF000000;
  float penWidth = 0.1f;  // millimetres
  TQZLineType lineType = TQZLineType::iiSolid;
  TQZLItemState state = TQZLItemState::isNormal;
  bool filled = false;
  TAlphaColor backColor = 0xFFFFFFFF;
};

struct TLineEnds {
  TQZLTermType fromType = TQZLTermType::ttNone;
  TQZLTermType toType = TQZLTermType::ttNone;
  TAlphaColor fromColor = 0xFFFFFFFF;
  TAlphaColor toColor = 0xFFFFFFFF;
  float sizeFrom = 0;  // millimetres
  float sizeTo = 0;
};

// An arc as its item keeps it: centre and radius (base points), start and sweep (radians,
// clockwise on the page), the turning sense, the start and end points, and the corners of the
// square around its circle.
struct TArcGeometry {
  int64_t cx = 0, cy = 0, radius = 0;
  double startAngle = 0, sweepAngle = 0;
  bool clockWise = true;
  TQZLPto start, end;
  TQZLPto corner1, corner2;
};

// An item's outline style: its colour, pen, state and aLineType; with its fill for a 2D item.
TShapeStyle ShapeStyleOf(const TPNDBaseItem& aItem, TQZLineType aLineType);
TShapeStyle FilledShapeStyleOf(const TPND2DItem& aItem, TQZLineType aLineType);

// ---- Device coordinates of item points ----
QPointF SkPoint(const TPNDDraw& drw, const TQZLPto& p);        // Single, plus the Single cell offset
QPointF GPPointF(const TPNDDraw& drw, const TQZLPto& p);       // Single, plus the whole-pixel offset
QPointF GPPointI(const TPNDDraw& drw, const TQZLPto& p);       // whole pixels

// ---- Pen set-ups shared by the painters ----
// Screen: colour, dash of the line type (or the selection dash), stroke width (at least 1 px).
void SkStrokeSetup(TPNDDraw& drw, const TShapeStyle& aStyle);
// Printer: colour, dash, width (at least 1 px), outline centred on its edge.
void GPPenSetup(TPNDDraw& drw, const TShapeStyle& aStyle);

// Markers at both ends of a line, the first oriented by aFromRef and the second by aToRef.
void SkDrawEnds(TPNDDraw& drw, const TShapeStyle& aStyle, const TLineEnds& aEnds, QPointF aFrom, QPointF aFromRef,
                QPointF aTo, QPointF aToRef);
// The same on paper; ends of kind ttNone print nothing, half sizes are rounded to whole pixels.
void GPDrawEnds(TPNDDraw& drw, const TLineEnds& aEnds, QPointF aFrom, QPointF aFromRef, QPointF aTo, QPointF aToRef);

// ---- Open outlines ----
// Fewer than two points paint nothing.
void DrawPolyLine(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle, const TLineEnds& aEnds);
void PrintPolyLine(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle,
                   const TLineEnds& aEnds);
void DrawArc(TPNDDraw& drw, const TArcGeometry& aArc, const TShapeStyle& aStyle, const TLineEnds& aEnds);
void PrintArc(TPNDDraw& drw, const TArcGeometry& aArc, const TShapeStyle& aStyle, const TLineEnds& aEnds);
// A start point followed by groups of three (two control points, an end point); only complete
// groups are painted. Filled curves are closed; on screen they show no markers.
void DrawBezier(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle, const TLineEnds& aEnds);
void PrintBezier(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle,
                 const TLineEnds& aEnds);

// ---- Closed shapes ----
// aRadio is the corner radius in document units (only its sign is used: 0 square, above 0 round
// on both back ends, below 0 round on screen only), aBaseRadio the same in base points.
void DrawRectangle(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aRadio, int32_t aBaseRadio,
                   const TShapeStyle& aStyle);
void PrintRectangle(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aRadio, int32_t aBaseRadio,
                    const TShapeStyle& aStyle);
// Fewer than two points paint nothing; on screen the outline is at least one pixel even for a pen
// of 0 mm, on paper a pen of 0 mm prints no outline.
void DrawPolygon(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle);
void PrintPolygon(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle);
// Circles and ellipses: the oval inscribed in the box of p1 and p2.
void DrawEllipse(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle);
void PrintEllipse(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle);
// A pie from the effective start angle over the sweep (degrees, clockwise on the page) around
// the middle of p1 and p2 with radius (X2 - X1) div 2; a sweep of exactly 360 is the full oval.
void DrawSector(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aStartAngle, float aSweepAngle,
                const TShapeStyle& aStyle);
void PrintSector(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aStartAngle, float aSweepAngle,
                 const TShapeStyle& aStyle);

}  // namespace pnd
