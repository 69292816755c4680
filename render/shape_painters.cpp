/*
 * Turns item geometry in base points into QPainterPath outlines in device units and paints them,
 * once for the screen canvas and once for the printer. Each painter converts its points, builds
 * the path, fills it where the style asks for that, strokes it, and for open outlines adds the end
 * markers. The screen side works through the context's shared paint kP, the printer side through
 * its pen aP and brush aB. These keep their values between calls, so a painter has to set what it
 * needs before drawing, and a fill has to come before the set-up of the outline's paint.
 */
#include "render/shape_painters.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "document/item_2d.h"
#include "foundation/rounding.h"
#include "render/pen_styles.h"

namespace pnd {

// The line type comes from the caller, not from the item. The fill fields keep their defaults, so
// a style made here has filled == false and a Bezier painted with it stays open.
TShapeStyle ShapeStyleOf(const TPNDBaseItem& aItem, TQZLineType aLineType) {
  TShapeStyle s;
  s.color = aItem.GetColor();
  s.penWidth = aItem.GetPenWidth();
  s.lineType = aLineType;
  s.state = aItem.State();
  return s;
}

TShapeStyle FilledShapeStyleOf(const TPND2DItem& aItem, TQZLineType aLineType) {
  TShapeStyle s = ShapeStyleOf(aItem, aLineType);
  s.filled = aItem.GetFilled();
  s.backColor = aItem.GetBackColor();
  return s;
}

namespace {

// Passed to the marker routines by screen and printer painters alike, so both work from the same
// arrow proportion.
constexpr int16_t kArrowDivisor = 8;

TPointF ToPointF(QPointF p) { return TPointF{static_cast<float>(p.x()), static_cast<float>(p.y())}; }

// The top byte of the colour is its alpha: 0x00FFFFFF counts as no fill even when filled is set.
// Rectangles, ellipses and sectors use this test on screen; polygons, Bezier curves and the
// printer painters look at filled alone.
bool FillsOnScreen(const TShapeStyle& s) { return s.filled && (s.backColor >> 24) > 0; }

// Leaves kP with the fill colour, the Fill style and no dash. An outline's colour and dash must
// therefore be set after this call, or they are lost.
void SkFillWithColor(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor) {
  drw.kP.dash.clear();
  drw.kP.color = aColor;
  drw.kP.style = TSkPaint::TStyle::Fill;
  SkDrawPath(drw, aPath);
}

// Touches only the brush, so a pen prepared earlier would survive it.
void GPFillWithColor(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor) {
  drw.aB.color = AlphaColorToGPColor(aColor);
  GPFillPath(drw, aPath);
}

// The arc's path in device units from a box; angles in degrees, clockwise on the page (QPainterPath
// counts them the other way).
void AddArc(QPainterPath& aPath, const QRectF& aBox, double aStart, double aSweep, bool aMove) {
  // With aMove the path starts afresh at the arc's first point. Without it, arcTo joins the
  // current position to that point by a straight line, which PrintRectangle uses for its edges and
  // SectorPath for its first radius.
  if (aMove) aPath.arcMoveTo(aBox, -aStart);
  aPath.arcTo(aBox, -aStart, -aSweep);
}

// Accepts two opposite corners in either order; normalized() swaps sides so that width and height
// are not negative.
QRectF Box(QPointF a, QPointF b) { return QRectF(a, b).normalized(); }

// The rounded half size of a marker on paper.
int32_t PrintHalfSize(const TPNDDraw& drw, float aSizeMM) {
  // The size is the marker's full extent, hence the division: 3 mm at a factor of 12 gives 18.
  return RoundToInt32(static_cast<long double>(aSizeMM) * drw.MMyToPto / 2);
}

// Direction of the tangent at an arc's defining point, as the markers take it.
double TangentAngle(const TArcGeometry& aArc, const TQZLPto& p) {
  // With y growing down the page, a point straight right of the centre gives atan2(-r, 0), or -90
  // degrees, which is upwards: the direction against clockwise travel. The arc painters add or
  // subtract half a turn where they need the opposite one.
  return std::atan2(static_cast<double>(aArc.cx) - static_cast<double>(p.bX),
                    static_cast<double>(p.bY) - static_cast<double>(aArc.cy));
}

// Needs at least one point, since pts[0] is read unchecked; the callers return early below four.
// Each step takes two control points and an end point, which is then the start of the next
// segment.
QPainterPath BezierPath(const std::vector<QPointF>& pts, bool aClose) {
  QPainterPath path(pts[0]);
  for (size_t i = 1; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
  if (aClose) path.closeSubpath();
  return path;
}

// The points of complete groups only: the start and 3k more.
std::span<const TQZLPto> CompleteBezier(std::span<const TQZLPto> aPoints) {
  if (aPoints.empty()) return aPoints;
  // Integer division drops the incomplete tail: 7 points stay 7, 6 points give 1 + 5 / 3 * 3 = 4,
  // and 3 points give 1, which the callers reject as too short.
  return aPoints.first(1 + (aPoints.size() - 1) / 3 * 3);
}

// Reads pts[0] unchecked, so the list must not be empty; the callers return early below two
// points.
QPainterPath PolygonPath(const std::vector<QPointF>& pts, bool aClose) {
  QPainterPath path(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
  if (aClose) path.closeSubpath();
  return path;
}

// Keeps number and order of the points, so the painters can take the ends and their neighbours
// from the result by index.
template <class F>
std::vector<QPointF> Convert(std::span<const TQZLPto> aPoints, F&& f) {
  std::vector<QPointF> out;
  out.reserve(aPoints.size());
  for (const TQZLPto& p : aPoints) out.push_back(f(p));
  return out;
}

}  // namespace

// ---- Coordinates and set-ups ----

QPointF SkPoint(const TPNDDraw& drw, const TQZLPto& p) {
  return QPointF(static_cast<double>(p.DrawX(drw)) + drw.DSX, static_cast<double>(p.DrawY(drw)) + drw.DSY);
}

QPointF GPPointF(const TPNDDraw& drw, const TQZLPto& p) {
  return QPointF(static_cast<double>(p.DrawX(drw)) + drw.DX, static_cast<double>(p.DrawY(drw)) + drw.DY);
}

QPointF GPPointI(const TPNDDraw& drw, const TQZLPto& p) {
  // The sum is formed in 64 bits before it becomes a double. PrintArc places its markers with
  // these whole-pixel positions, while the arc itself uses the unrounded ones.
  return QPointF(static_cast<double>(int64_t{p.PrintX(drw)} + drw.DX), static_cast<double>(int64_t{p.PrintY(drw)} + drw.DY));
}

// The width is at least one pixel even for a pen of 0 mm. Painters that should show no outline for
// such a pen have to test penWidth themselves before calling this.
void SkStrokeSetup(TPNDDraw& drw, const TShapeStyle& aStyle) {
  drw.kP.color = aStyle.color;
  SkSetLineType(drw, aStyle.lineType, aStyle.state);
  drw.kP.strokeWidth = MMToDrawY(drw, aStyle.penWidth);
}

void GPPenSetup(TPNDDraw& drw, const TShapeStyle& aStyle) {
  drw.aP.color = AlphaColorToGPColor(aStyle.color);
  // Clears the dash left by the previous outline before the line type sets its own. The item state
  // is not used here, so a selection does not show on paper. Caps and joins are left to the
  // caller.
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
  GPSetLineType(drw, aStyle.lineType, aStyle.penWidth);
  drw.aP.width = drw.DrawBasePtoX(aStyle.penWidth);
  drw.aP.alignment = TGPPen::TAlignment::Center;
}

// The reference points are the neighbours of the ends along the line. The last argument is false
// because the reference is a point; the arc painters pass true and give an angle in radians in its
// place, with 0 for the second value.
void SkDrawEnds(TPNDDraw& drw, const TShapeStyle& aStyle, const TLineEnds& aEnds, QPointF aFrom, QPointF aFromRef,
                QPointF aTo, QPointF aToRef) {
  SkDrawTerm(drw, aEnds.fromType, aStyle.color, aEnds.fromColor, aEnds.sizeFrom * drw.MMyToPto / 2,
             static_cast<float>(aFrom.x()), static_cast<float>(aFrom.y()), static_cast<float>(aFromRef.x()),
             static_cast<float>(aFromRef.y()), kArrowDivisor, false);
  SkDrawTerm(drw, aEnds.toType, aStyle.color, aEnds.toColor, aEnds.sizeTo * drw.MMyToPto / 2,
             static_cast<float>(aTo.x()), static_cast<float>(aTo.y()), static_cast<float>(aToRef.x()),
             static_cast<float>(aToRef.y()), kArrowDivisor, false);
}

// The brush is set anew for each end, as the two markers can differ in colour.
void GPDrawEnds(TPNDDraw& drw, const TLineEnds& aEnds, QPointF aFrom, QPointF aFromRef, QPointF aTo, QPointF aToRef) {
  if (aEnds.fromType != TQZLTermType::ttNone) {
    drw.aB.color = AlphaColorToGPColor(aEnds.fromColor);
    GPDrawTerm(drw, aEnds.fromType, ToPointF(aFrom), ToPointF(aFromRef), PrintHalfSize(drw, aEnds.sizeFrom),
               kArrowDivisor, false);
  }
  if (aEnds.toType != TQZLTermType::ttNone) {
    drw.aB.color = AlphaColorToGPColor(aEnds.toColor);
    GPDrawTerm(drw, aEnds.toType, ToPointF(aTo), ToPointF(aToRef), PrintHalfSize(drw, aEnds.sizeTo), kArrowDivisor,
               false);
  }
  // Runs even when neither end has a marker, so the pen is left solid in every case.
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
}

// ---- Open outlines ----

void DrawPolyLine(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle, const TLineEnds& aEnds) {
  if (aPoints.size() < 2) return;
  drw.kP.antiAlias = true;
  drw.kP.cap = TSkPaint::TCap::Butt;
  SkStrokeSetup(drw, aStyle);
  // Converted once and used for both the path and the markers, so the markers sit exactly on the
  // painted ends.
  const std::vector<QPointF> pts = Convert(aPoints, [&](const TQZLPto& p) { return SkPoint(drw, p); });
  SkDrawPath(drw, PolygonPath(pts, false));
  const size_t n = pts.size();
  // Each end is oriented by the point next to it. With just two points, each serves as the other's
  // reference.
  SkDrawEnds(drw, aStyle, aEnds, pts[0], pts[1], pts[n - 1], pts[n - 2]);
}

void PrintPolyLine(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle,
                   const TLineEnds& aEnds) {
  if (aPoints.size() < 2) return;
  GPPenSetup(drw, aStyle);
  drw.aP.startCap = drw.aP.endCap = TGPPen::TCap::Flat;
  drw.aP.join = TGPPen::TJoin::Miter;
  const std::vector<QPointF> pts = Convert(aPoints, [&](const TQZLPto& p) { return GPPointF(drw, p); });
  GPDrawPath(drw, PolygonPath(pts, false));
  // Ends the line's dash before the markers are drawn, because GPDrawEnds resets it only after
  // them.
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
  const size_t n = pts.size();
  GPDrawEnds(drw, aEnds, pts[0], pts[1], pts[n - 1], pts[n - 2]);
}

void DrawArc(TPNDDraw& drw, const TArcGeometry& aArc, const TShapeStyle& aStyle, const TLineEnds& aEnds) {
  // A NaN or infinite angle paints nothing, markers included, and leaves the shared paint
  // unchanged.
  if (!std::isfinite(aArc.startAngle) || !std::isfinite(aArc.sweepAngle)) return;
  drw.kP.antiAlias = true;
  drw.kP.cap = TSkPaint::TCap::Butt;
  SkStrokeSetup(drw, aStyle);
  // The circle's box is derived from centre and radius here, whereas PrintArc takes the stored
  // corners.
  const QPointF a(static_cast<double>(drw.GetDrawX(SatSub(aArc.cx, aArc.radius))) + drw.DSX,
                  static_cast<double>(drw.GetDrawY(SatSub(aArc.cy, aArc.radius))) + drw.DSY);
  const QPointF b(static_cast<double>(drw.GetDrawX(SatAdd(aArc.cx, aArc.radius))) + drw.DSX,
                  static_cast<double>(drw.GetDrawY(SatAdd(aArc.cy, aArc.radius))) + drw.DSY);
  QPainterPath path;
  AddArc(path, Box(a, b), aArc.startAngle * kDegreesPerRadian, aArc.sweepAngle * kDegreesPerRadian, true);
  SkDrawPath(drw, path);
  const double t1 = TangentAngle(aArc, aArc.start), t3 = TangentAngle(aArc, aArc.end);
  // The start angle points against the direction of travel and the end angle along it, so both
  // point away from the arc. Reversing the turning sense turns both by half a turn.
  const double from = aArc.clockWise ? t1 : t1 + std::numbers::pi;
  const double to = aArc.clockWise ? t3 + std::numbers::pi : t3;
  const QPointF s = SkPoint(drw, aArc.start), e = SkPoint(drw, aArc.end);
  SkDrawTerm(drw, aEnds.fromType, aStyle.color, aEnds.fromColor, aEnds.sizeFrom * drw.MMyToPto / 2,
             static_cast<float>(s.x()), static_cast<float>(s.y()), static_cast<float>(from), 0, kArrowDivisor, true);
  SkDrawTerm(drw, aEnds.toType, aStyle.color, aEnds.toColor, aEnds.sizeTo * drw.MMyToPto / 2,
             static_cast<float>(e.x()), static_cast<float>(e.y()), static_cast<float>(to), 0, kArrowDivisor, true);
}

void PrintArc(TPNDDraw& drw, const TArcGeometry& aArc, const TShapeStyle& aStyle, const TLineEnds& aEnds) {
  if (!std::isfinite(aArc.startAngle) || !std::isfinite(aArc.sweepAngle)) return;
  GPPenSetup(drw, aStyle);
  drw.aP.startCap = drw.aP.endCap = TGPPen::TCap::Flat;
  QPainterPath path;
  // The angles are kept in radians and the path wants degrees: a sweep of pi / 2 becomes 90, which
  // AddArc negates for QPainterPath.
  AddArc(path, Box(GPPointF(drw, aArc.corner1), GPPointF(drw, aArc.corner2)), aArc.startAngle * kDegreesPerRadian,
         aArc.sweepAngle * kDegreesPerRadian, true);
  GPDrawPath(drw, path);
  const double t1 = TangentAngle(aArc, aArc.start), t3 = TangentAngle(aArc, aArc.end);
  // Subtracting pi gives the same direction as the addition in DrawArc, a full turn apart.
  const double from = aArc.clockWise ? t1 : t1 - std::numbers::pi;
  const double to = aArc.clockWise ? t3 + std::numbers::pi : t3;
  const QPointF s = GPPointI(drw, aArc.start), e = GPPointI(drw, aArc.end);
  if (aEnds.fromType != TQZLTermType::ttNone) {
    drw.aB.color = AlphaColorToGPColor(aEnds.fromColor);
    GPDrawTerm(drw, aEnds.fromType, ToPointF(s), TPointF{static_cast<float>(from), 0},
               PrintHalfSize(drw, aEnds.sizeFrom), kArrowDivisor, true);
  }
  if (aEnds.toType != TQZLTermType::ttNone) {
    drw.aB.color = AlphaColorToGPColor(aEnds.toColor);
    GPDrawTerm(drw, aEnds.toType, ToPointF(e), TPointF{static_cast<float>(to), 0}, PrintHalfSize(drw, aEnds.sizeTo),
               kArrowDivisor, true);
  }
}

void DrawBezier(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle, const TLineEnds& aEnds) {
  const std::span<const TQZLPto> whole = CompleteBezier(aPoints);
  if (whole.size() < 4) return;
  drw.kP.antiAlias = true;
  const std::vector<QPointF> pts = Convert(whole, [&](const TQZLPto& p) { return SkPoint(drw, p); });
  // A filled curve is closed and has no free ends, which is why the function returns before the
  // markers below.
  const QPainterPath path = BezierPath(pts, aStyle.filled);
  if (aStyle.filled) SkFillWithColor(drw, path, aStyle.backColor);
  // The marker outlines take this width too, also where the curve itself is not stroked.
  drw.kP.strokeWidth = MMToDrawY(drw, aStyle.penWidth);
  if (aStyle.penWidth > 0) {
    drw.kP.cap = TSkPaint::TCap::Round;
    drw.kP.color = aStyle.color;
    // A selected curve keeps its own dash.
    SkSetLineType(drw, aStyle.lineType, TQZLItemState::isNormal);
    SkDrawPath(drw, path);
  }
  if (aStyle.filled) return;
  const size_t n = pts.size();
  // The neighbours of the ends are control points here, so the markers follow the curve's tangent
  // at each end instead of the chord to the next curve point.
  SkDrawEnds(drw, aStyle, aEnds, pts[0], pts[1], pts[n - 1], pts[n - 2]);
}

void PrintBezier(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle,
                 const TLineEnds& aEnds) {
  const std::span<const TQZLPto> whole = CompleteBezier(aPoints);
  if (whole.size() < 4) return;
  const std::vector<QPointF> pts = Convert(whole, [&](const TQZLPto& p) { return GPPointF(drw, p); });
  const QPainterPath path = BezierPath(pts, aStyle.filled);
  if (aStyle.filled) GPFillWithColor(drw, path, aStyle.backColor);
  // Set up even for a pen of 0 mm, where the curve is not stroked, because the markers are still
  // printed after it.
  GPPenSetup(drw, aStyle);
  drw.aP.startCap = drw.aP.endCap = TGPPen::TCap::Flat;
  if (aStyle.penWidth > 0) GPDrawPath(drw, path);
  const size_t n = pts.size();
  GPDrawEnds(drw, aEnds, pts[0], pts[1], pts[n - 1], pts[n - 2]);
}

// ---- Closed shapes ----

void DrawRectangle(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aRadio, int32_t aBaseRadio,
                   const TShapeStyle& aStyle) {
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  const QRectF r = Box(SkPoint(drw, p1), SkPoint(drw, p2));
  // Any value but 0 rounds the corners, also a negative one. The radii come from aBaseRadio,
  // scaled separately for each axis.
  const double rx = aRadio != 0 ? drw.GetDrawX(aBaseRadio) : 0, ry = aRadio != 0 ? drw.GetDrawY(aBaseRadio) : 0;
  auto shape = [&](const QRectF& box) {
    QPainterPath path;
    if (rx > 0 && ry > 0) path.addRoundedRect(box, rx, ry);
    else path.addRect(box);
    return path;
  };
  if (FillsOnScreen(aStyle)) {
    SkFillWithColor(drw, shape(r), aStyle.backColor);
    if (aStyle.penWidth > 0) {
      SkStrokeSetup(drw, aStyle);
      SkDrawPath(drw, shape(r));
    }
  } else if (aStyle.penWidth > 0) {
    SkStrokeSetup(drw, aStyle);
    // The whole outline lies inside the item's rectangle.
    const double h = drw.kP.strokeWidth / 2.0;
    // Moving the path in by half the stroke keeps the outer edge on the rectangle: for a box from
    // 0 to 100 and a stroke of 4, the path runs from 2 to 98 and the ink from 0 to 100. In the
    // filled case above, the outline is centred on the edge instead.
    SkDrawPath(drw, shape(r.adjusted(h, h, -h, -h)));
  }
}

void PrintRectangle(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aRadio, int32_t aBaseRadio,
                    const TShapeStyle& aStyle) {
  const QPointF a = GPPointF(drw, p1), b = GPPointF(drw, p2);
  QPainterPath path;
  if (aRadio > 0) {
    // A scale of zero or less counts as 1, which keeps the division below defined.
    const long double scale = drw.DrawScale > 0 ? drw.DrawScale : 1;
    // The corner's diameter, as the side of each arc's box: aBaseRadio 5000 at scale 1 gives 10,
    // and with a factor of 12 that is 120 pixels.
    const double d = static_cast<double>(2.0L * aBaseRadio / (1000.0L * scale) * drw.MMyToPto);
    const double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    // The quarter arcs run clockwise from the left end of the top left corner. The arcs after it
    // are added without a move, so the straight edges appear as joining lines, and closeSubpath
    // adds the left edge. Changing their order would cross the outline.
    AddArc(path, QRectF(x1, y1, d, d), 180, 90, true);
    AddArc(path, QRectF(x2 - d, y1, d, d), 270, 90, false);
    AddArc(path, QRectF(x2 - d, y2 - d, d, d), 0, 90, false);
    AddArc(path, QRectF(x1, y2 - d, d, d), 90, 90, false);
    path.closeSubpath();
  } else {
    path.addRect(QRectF(a, b));
  }
  if (aStyle.filled) GPFillWithColor(drw, path, aStyle.backColor);
  if (aStyle.penWidth > 0) {
    GPPenSetup(drw, aStyle);
    GPDrawPath(drw, path);
  }
}

void DrawPolygon(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle) {
  if (aPoints.size() < 2) return;
  const std::vector<QPointF> pts = Convert(aPoints, [&](const TQZLPto& p) { return SkPoint(drw, p); });
  const QPainterPath path = PolygonPath(pts, true);
  if (aStyle.filled) SkFillWithColor(drw, path, aStyle.backColor);
  drw.kP.antiAlias = true;
  SkStrokeSetup(drw, aStyle);
  // Not guarded by penWidth, unlike the printed outline, so a pen of 0 mm still shows on screen.
  SkDrawPath(drw, path);
}

void PrintPolygon(TPNDDraw& drw, std::span<const TQZLPto> aPoints, const TShapeStyle& aStyle) {
  if (aPoints.size() < 2) return;
  const std::vector<QPointF> pts = Convert(aPoints, [&](const TQZLPto& p) { return GPPointF(drw, p); });
  const QPainterPath path = PolygonPath(pts, true);
  if (aStyle.filled) GPFillWithColor(drw, path, aStyle.backColor);
  if (aStyle.penWidth > 0) {
    GPPenSetup(drw, aStyle);
    GPDrawPath(drw, path);
  }
}

namespace {

// Screen: fill when the fill test passes, then the outline (centred) when there is a pen.
void SkFillThenStroke(TPNDDraw& drw, const QPainterPath& aPath, const TShapeStyle& aStyle) {
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  if (FillsOnScreen(aStyle)) SkFillWithColor(drw, aPath, aStyle.backColor);
  if (aStyle.penWidth > 0) {
    // Has to follow the fill, which overwrites the paint's colour and dash. Stroking last also
    // keeps the inner half of the centred outline from being covered.
    SkStrokeSetup(drw, aStyle);
    SkDrawPath(drw, aPath);
  }
}

void GPFillThenStroke(TPNDDraw& drw, const QPainterPath& aPath, const TShapeStyle& aStyle) {
  // Alpha is not examined here, unlike in the screen counterpart.
  if (aStyle.filled) GPFillWithColor(drw, aPath, aStyle.backColor);
  if (aStyle.penWidth > 0) {
    GPPenSetup(drw, aStyle);
    GPDrawPath(drw, aPath);
  }
}

QPainterPath SectorPath(QPointF c, double rx, double ry, float aStart, float aSweep, const QRectF& aOval) {
  QPainterPath path;
  // A full turn takes the oval of the whole box, with no radius line from the centre. It can be an
  // ellipse, while a partial sweep uses the radii passed in.
  if (aSweep == 360.0f) {
    path.addEllipse(aOval);
    return path;
  }
  // Bad angles give an empty path. A NaN sweep gets this far because it does not compare equal to
  // 360.
  if (!std::isfinite(aStart) || !std::isfinite(aSweep)) return path;
  path.moveTo(c);
  // Without a move, the arc is joined to the centre by the first radius, and closing the path
  // draws the second. Start 0 and sweep 90 go from the centre to the right, round to the bottom
  // and back.
  AddArc(path, QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), aStart, aSweep, false);
  path.closeSubpath();
  return path;
}

TQZLPto SectorCentre(const TQZLPto& p1, const TQZLPto& p2) { return TQZLPto{Midway(p1.bX, p2.bX), Midway(p1.bY, p2.bY)}; }
// Taken from the width alone; the height of the box plays no part. The division truncates, so a
// width of 7 gives 3.
int64_t SectorRadius(const TQZLPto& p1, const TQZLPto& p2) { return SatSub(p2.bX, p1.bX) / 2; }

}  // namespace

void DrawEllipse(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle) {
  QPainterPath path;
  path.addEllipse(Box(SkPoint(drw, p1), SkPoint(drw, p2)));
  SkFillThenStroke(drw, path, aStyle);
}

void PrintEllipse(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle) {
  QPainterPath path;
  path.addEllipse(Box(GPPointF(drw, p1), GPPointF(drw, p2)));
  GPFillThenStroke(drw, path, aStyle);
}

void DrawSector(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aStartAngle, float aSweepAngle,
                const TShapeStyle& aStyle) {
  const TQZLPto c = SectorCentre(p1, p2);
  const int64_t r = SectorRadius(p1, p2);
  const QPointF centre(static_cast<double>(drw.GetDrawX(c.bX)) + drw.DSX, static_cast<double>(drw.GetDrawY(c.bY)) + drw.DSY);
  // The radius is scaled for each axis separately, so the pie follows differing horizontal and
  // vertical scales.
  SkFillThenStroke(drw,
                   SectorPath(centre, drw.GetDrawX(r), drw.GetDrawY(r), aStartAngle, aSweepAngle,
                              Box(SkPoint(drw, p1), SkPoint(drw, p2))),
                   aStyle);
}

void PrintSector(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, float aStartAngle, float aSweepAngle,
                 const TShapeStyle& aStyle) {
  const TQZLPto c = SectorCentre(p1, p2);
  const int64_t r = SectorRadius(p1, p2);
  const QPointF centre(static_cast<double>(drw.GetDrawX(c.bX)) + drw.DX, static_cast<double>(drw.GetDrawY(c.bY)) + drw.DY);
  // One radius, scaled by the vertical factor, serves both axes on paper, so a partial pie is
  // printed as part of a true circle in device units.
  const double rr = drw.GetDrawY(r);
  GPFillThenStroke(drw,
                   SectorPath(centre, rr, rr, aStartAngle, aSweepAngle, Box(GPPointF(drw, p1), GPPointF(drw, p2))),
                   aStyle);
}

}  // namespace pnd
