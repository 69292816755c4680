// The component's classes of lines, polylines, arcs, rectangles, polygons, Bezier curves and arrow
// lines: the classes the factory and the loaders create. They add no data; they paint (drawing and
// printing come with the painters) and the arrow line measures its text and lays it out.
#pragma once

#include <cstdint>
#include <string>

#include "items/lines/arc.h"
#include "items/lines/arrow_line.h"
#include "items/lines/bezier.h"
#include "items/lines/line.h"
#include "items/lines/polygon.h"
#include "items/lines/polyline.h"
#include "items/lines/rectangle.h"
#include "items/lines/round_shapes.h"
#include "render/component_creators.h"
#include "render/line_painters.h"

namespace pnd {

class TPNDLine : public TPNDBaseLine, public TComponentCreators<TPNDLine> {
 public:
  using TPNDBaseLine::TPNDBaseLine;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDRectangle : public TPNDBaseRectangle, public TComponentCreators<TPNDRectangle> {
 public:
  using TPNDBaseRectangle::TPNDBaseRectangle;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDPolyLine : public TPNDBasePolyLine, public TComponentCreators<TPNDPolyLine> {
 public:
  using TPNDBasePolyLine::TPNDBasePolyLine;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

// Painted from the start angle over the sweep, in the arc's direction.
class TPNDArc : public TPNDBaseArc, public TComponentCreators<TPNDArc> {
 public:
  using TPNDBaseArc::TPNDBaseArc;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDPolygon : public TPNDBasePolygon, public TComponentCreators<TPNDPolygon> {
 public:
  using TPNDBasePolygon::TPNDBasePolygon;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDBezier : public TPNDBaseBezier, public TComponentCreators<TPNDBezier> {
 public:
  using TPNDBaseBezier::TPNDBaseBezier;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDCircle : public TPNDBaseCircle, public TComponentCreators<TPNDCircle> {
 public:
  using TPNDBaseCircle::TPNDBaseCircle;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDEllipse : public TPNDBaseEllipse, public TComponentCreators<TPNDEllipse> {
 public:
  using TPNDBaseEllipse::TPNDBaseEllipse;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

// Painted from the effective start angle over the sweep.
class TPNDSector : public TPNDBaseSector, public TComponentCreators<TPNDSector> {
 public:
  using TPNDBaseSector::TPNDBaseSector;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDArrowLine : public TPNDBaseArrowLine, public TComponentCreators<TPNDArrowLine> {
 public:
  using TPNDBaseArrowLine::TPNDBaseArrowLine;
  // Points 1 and 2, and points 3 and 4 of a split line, each widened by half the pen width; the
  // text does not widen the extents.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
  // The model's shown text, then its measurement in the item's font and its placement along the
  // line: ascent, descent, width, ratio, text origins, angle, and points 3 and 4.
  void Recalc(uint16_t aReason) override;

 private:
  // What the painters need of the item, as it stands.
  TArrowLinePaint PaintRecord() const;
  // aText measured in the item's font and placed along the line, into aPaint: metrics, width,
  // ratio, text origins and angle, points 3 and 4.
  void LayOut(const std::string& aText, TArrowLinePaint& aPaint) const;
};

}  // namespace pnd
