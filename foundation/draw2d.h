// Plane geometry toolbox: measures, angles, circles and arcs through points, intersections and hit
// tests, extend / trim / join / offset for the editing tools, arrow heads, rotations and small
// construction routines.
//
// Conventions shared by every routine:
// - Document coordinates are int64_t micrometres; painter-side overloads take float (or double)
//   values. Intermediate arithmetic is long double; a result is narrowed to double or float where
//   it is stored in one. Every float-to-integer conversion is Round (half to even, saturating).
// - Angles are radians from ArcTan2(dy, dx) in the drawing's own axes, y growing downwards, so an
//   increasing angle turns clockwise on the screen. "ClockWise" always means clockwise on screen.
// - Outputs are reference parameters. A routine that does not assign an output leaves the caller's
//   value in place; each routine's comment says which outputs it writes on which path.
//
// Overloads that differ by precision (int64_t against float) are told apart by exact types that an
// integer literal cannot satisfy: either the output references (an int64_t& never binds a float
// variable) or, for the value-returning pairs, a call with mixed or non-matching argument types is
// ambiguous and fails to compile instead of silently picking the other precision.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "foundation/enums.h"
#include "foundation/platform_types.h"
#include "foundation/points.h"

namespace pnd {

// The corners of a slot outline in drawing order.
using TSlotPolygon = std::array<TPoint2D, 4>;

class TDraw2D {
 public:
  TDraw2D() = delete;

  // ---- Measures ---------------------------------------------------------------------------------

  // Trunc(Sqrt(aValue)); 0 for a value of 0 or below.
  static int64_t Int64Sqrt(int64_t aValue);
  // Exact on the axes; otherwise Round of the Euclidean distance.
  static int64_t Distance(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static double Magnitude(int64_t x, int64_t y);
  static int64_t DotProduct(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // (x2 - x1)(y3 - y1) - (y2 - y1)(x3 - x1): positive when P1, P2, P3 turn clockwise on screen.
  static double CrossProduct(double x1, double y1, double x2, double y2, double x3, double y3);
  // (Y1 - Y2, X2 - X1): for a segment running to the right it points downwards on the screen.
  static TQZLPto64 VectorPerpendicular(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2);
  static TPointF VectorPerpendicular(float X1, float Y1, float X2, float Y2);
  // Zero on the line, positive right of the direction P1 -> P2 as seen on the screen.
  static int64_t PointSide(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t PX, int64_t PY);
  // Distance of P from the infinite line A1 A2, truncated in the root and in the division; 0 for a
  // zero-length line.
  static int64_t DistancePointToLine(int64_t pX, int64_t pY, int64_t ax1, int64_t ay1, int64_t ax2,
                                     int64_t ay2);
  // Angle at A1 between A1 A2 and A1 P in degrees (0 to 180); 0 when either leg has zero length.
  static double AnglePointToLine(int64_t pX, int64_t pY, int64_t ax1, int64_t ay1, int64_t ax2,
                                 int64_t ay2);

  // ---- Angle arithmetic -------------------------------------------------------------------------

  // Brought into 0..2pi, both ends possible; a value already in that range is returned unchanged.
  static double NormalizeAngle(double angle);
  static double AngleDiff(double a, double b);
  static double SweepCCW(double aStart, double aEnd);
  static double ArcSweep(double aStartAng, double aEndAng, bool aClockWise);
  static double ArcParam(double startAng, double endAng, bool aClockWise, double ang);
  static bool ArcContainsAngle(double angStart, double angEnd, double angFind, bool ClockWise);
  static bool IsAngleWithinArc(double angle, double initialAngle, double finalAngle);

  // ---- Circles and arcs through points ----------------------------------------------------------

  // The two points are the ends of a diameter. Always true; all outputs written.
  static bool CircleTwoPoints(double x1, double y1, double x2, double y2, int64_t& cx, int64_t& cy,
                              int64_t& r);
  static bool CircleTwoPoints(double x1, double y1, double x2, double y2, float& cx, float& cy,
                              float& r);
  // Collinear points: false, outputs untouched. Otherwise all outputs written and the result says
  // whether the rounded radius is above 0.
  static bool CircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                int64_t& cx, int64_t& cy, int64_t& r);
  static bool CircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                float& cx, float& cy, float& r);
  // The arc from P1 through P2 to P3. Collinear points: false, outputs untouched. Otherwise all
  // outputs written, angles normalised, the sweep signed (positive when ClockWise).
  static bool ArcThreePoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             int64_t& cx, int64_t& cy, int64_t& r, double& angStart, double& angEnd,
                             double& angSweep, bool& ClockWise);
  static bool ArcThreePoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             float& cx, float& cy, float& r, double& angStart, double& angEnd,
                             double& angSweep, bool& ClockWise);

  // ---- Round level gauges -----------------------------------------------------------------------

  // Start angle and signed sweep of the segment filled to aUPercent (0..1; values outside are taken
  // as empty or full).
  static void AngleSegment(float aUPercent, bool aRadian, bool aVert, float& angFrom, float& angMove);
  // Angles of the chord's two ends, radians.
  static void ArcSegment(float aUPercent, bool aVert, float& angFrom, float& angTo);

  // ---- Intersections ----------------------------------------------------------------------------

  // Crossing of the lines P1 P2 and P3 P4. An exactly zero determinant: false, outputs untouched.
  // Otherwise the crossing is written; Cross restricts it to both segments, EndLine admits a
  // crossing at an end point.
  static bool IntersectLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             int64_t x4, int64_t y4, bool Cross, bool EndLine, int64_t& xi,
                             int64_t& yi);
  // 0, 1 or 2 crossings of the infinite line with the circle; a near-tangent line counts as
  // touching. Only the outputs of the reported points are written (both on a near tangent). The
  // line-curve and circle-circle routines report no crossing that lies beyond the Int64 range.
  static int16_t LineCrossCircle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t cx,
                                 int64_t cy, int64_t r, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                                 int64_t& p2y);
  static int16_t LineCrossEllipse(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t cx,
                                  int64_t cy, int32_t rx, int32_t ry, int64_t& p1x, int64_t& p1y,
                                  int64_t& p2x, int64_t& p2y);
  // Crossings of the segment P1 P2 with the sides of the rectangle spanned by P3 and P4, in the
  // order left, right, top, bottom side; a corner counts once.
  static int16_t LineCrossRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                               int64_t x4, int64_t y4, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                               int64_t& p2y);
  // Tolerance of 1 unit; when not 0 both outputs are written (the same point twice when only one
  // of two crossings lies within the Int64 range).
  static int16_t CircleCrossCircle(int64_t c1x, int64_t c1y, int64_t r1, int64_t c2x, int64_t c2y,
                                   int64_t r2, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                                   int64_t& p2y);
  // Tolerance of 5 units, no rounding; when not 0 both outputs are written.
  static int32_t CircleCircleIntersections(double c1x, double c1y, double r1, double c2x, double c2y,
                                           double r2, double& px1, double& py1, double& px2,
                                           double& py2);
  // Foot of the perpendicular from P onto the line P1 P2 (32-bit outputs, saturated).
  static bool LinePerpenFromPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px,
                                  int64_t py, bool Cross, int32_t& xi, int32_t& yi);
  // Whether (px, py) lies above the line on the screen.
  static bool PosPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py);

  // ---- Shapes against a rectangle ---------------------------------------------------------------

  static bool RectangleIntersectLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2,
                                     const TQZLRect& aRect);
  static bool ArcIntersectsRect(int64_t CenterX, int64_t CenterY, int64_t Radius, double StartAngle,
                                double EndAngle, const TQZLRect& Rect);
  static bool EllipseIntersectsRect(int64_t CenterX, int64_t CenterY, int64_t RadiusX,
                                    int64_t RadiusY, const TQZLRect& Rect);

  // ---- Hit tests --------------------------------------------------------------------------------

  static bool PointOnSegment(int64_t aX, int64_t aY, int64_t aSX, int64_t aSY, int64_t aEX,
                             int64_t aEY, double aTol);
  static bool PointInLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t posX, int64_t posY,
                          int32_t gap);
  static bool PointInCircle(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY,
                            int32_t gap);
  static bool PointOnCircle(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY,
                            int32_t gap);
  // A zero radius flattens the ellipse to a segment along the other axis (a point when both are 0).
  static bool PointInEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t posX,
                             int64_t posY);
  // Within half the gap of the outline. When the ellipse is no wider than half the gap, every point
  // of the widened ellipse counts.
  static bool PointOnEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t posX,
                             int64_t posY, int32_t gap);
  // On the arc from dgAngStart over the signed sweep dgAngSweep (radians) within aGap of radius r.
  static bool PointInArc(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY, int32_t aGap,
                         double dgAngStart, double dgAngSweep);
  static bool PointInBezier(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                            int64_t x4, int64_t y4, int64_t x, int64_t y, int32_t gap);
  static bool CursorOnPos(int32_t x1, int32_t y1, int32_t posX, int32_t posY, int32_t gap);
  static bool CursorOnPosS(int32_t x1, int32_t y1, int32_t gap, float posX, float posY);

  // ---- Extend, trim, join -----------------------------------------------------------------------
  // The a* outputs are always written: first with the segment's ends in their given order, then on
  // success with the near end replaced by the new point. A false result leaves the unchanged
  // segment in them unless the routine's comment says otherwise.

  // Segment P3 P4 extended to the line P1 P2; the pick point takes no part.
  static bool ExtendLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int64_t x4, int64_t y4, int64_t px, int64_t py, int64_t& ax1, int64_t& ay1,
                          int64_t& ax2, int64_t& ay2);
  // Segment P3 P4 extended to the circle (cx, cy, r).
  static bool ExtendLineToCircle(int64_t cx, int64_t cy, int64_t r, int64_t x3, int64_t y3,
                                 int64_t x4, int64_t y4, int64_t px, int64_t py, int64_t& ax1,
                                 int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Segment P1 P2 extended to the axis-parallel ellipse.
  static bool ExtendLineToEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t x1,
                                  int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py,
                                  int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Segment P3 P4 extended to the sides of the rectangle spanned by P1 and P2.
  static bool ExtendLineToRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                                    int64_t y3, int64_t x4, int64_t y4, int64_t px, int64_t py,
                                    int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Segment P1 P2 extended to the polyline. A new point with a coordinate of 0 or less gives false
  // with the outputs already changed.
  static bool ExtendLineToPolyline(std::span<const TQZLPto> aPoints, int64_t x1, int64_t y1,
                                   int64_t x2, int64_t y2, int64_t px, int64_t py, bool isClose,
                                   int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Segment P4 P5 extended to the arc from P1 through P2 to P3.
  static bool ExtendLineToArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                              int64_t x4, int64_t y4, int64_t x5, int64_t y5, int64_t px, int64_t py,
                              int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Segment P4 P5 cut at the arc from P1 through P2 to P3, dropping the part at the pick point.
  static bool TrimLineAtArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                            int64_t x4, int64_t y4, int64_t x5, int64_t y5, int64_t px, int64_t py,
                            int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2);
  // Both segments end at the crossing of their lines, each keeping its pick point's side.
  // Parallel: false with the outputs set to the four input points.
  static bool JoinLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                        int64_t x4, int64_t y4, int64_t px1, int64_t py1, int64_t px2, int64_t py2,
                        int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2, int64_t& ax3,
                        int64_t& ay3, int64_t& ax4, int64_t& ay4);

  // ---- Offsets ----------------------------------------------------------------------------------

  // The copy at distance along (y1 - y2, x2 - x1). A distance of 0 or a zero-length segment: false,
  // outputs untouched.
  static bool DrawParallelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t distance,
                               int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p);
  static bool DrawParallelLine(float x1, float y1, float x2, float y2, float distance, float& x1p,
                               float& y1p, float& x2p, float& y2p);
  // The copy at Distance on P's side. A zero-length segment has no side: the copy is the segment.
  static void DrawParalLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t PX, int64_t PY,
                            int64_t Distance, int64_t& X3, int64_t& Y3, int64_t& X4, int64_t& Y4);
  // Midpoint of the copy at Distance on the perpendicular's side (the midpoint itself for a
  // zero-length segment).
  static void PosMidParal(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t Distance,
                          int64_t& aPosX, int64_t& aPosY);
  static void PosMidParal(float X1, float Y1, float X2, float Y2, float Distance, float& aPosX,
                          float& aPosY);
  // Approximate offset arc about the centroid (radius + aDist, or - aDist with aIner). Collinear
  // or coincident points give the three input points.
  static void EquidistArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int32_t aDist, bool aIner, int64_t& x4, int64_t& y4, int64_t& x5,
                          int64_t& y5, int64_t& x6, int64_t& y6);
  // Offset arc through three points towards or away from the pick point. Collinear points give the
  // three input points.
  static void EquidistArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int64_t px, int64_t py, int32_t aDist, int64_t& x4, int64_t& y4,
                          int64_t& x5, int64_t& y5, int64_t& x6, int64_t& y6);
  // Offset arc in centre form: the centre and angles are copied, the radius grows or shrinks.
  static void EquidistArc(int64_t cx, int64_t cy, int64_t r, float angStart, float angEnd,
                          int32_t aDist, int64_t px, int64_t py, int64_t& cxo, int64_t& cyo,
                          int64_t& ro, float& angStartO, float& angEndO);
  // Each vertex moved by aDist along the normal of its outgoing edge (the opposite way with aIn).
  // A vertex whose outgoing edge has zero length uses the next vertex that differs from it.
  static TQZLPtoA PoligonParalel(std::span<const TQZLPto> aPoints, int64_t aDist, bool aIn);

  // ---- Arrow heads and ticks --------------------------------------------------------------------
  // All four outputs are always written; the result is arrowSize > 0. S is the arrow divisor: the
  // half opening angle is pi / S. A divisor that gives no finite angle puts both wings on the tip.

  static bool DrawArrow(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                        int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p, float S);
  static bool DrawArrow(int64_t x1, int64_t y1, int32_t arrowSize, TQZLAngle angle, int64_t& x1p,
                        int64_t& y1p, int64_t& x2p, int64_t& y2p, float S);
  static bool DrawArrow(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                        float& y1p, float& x2p, float& y2p, float S);
  static bool DrawArrow(float x1, float y1, float angle, int32_t arrowSize, float& x1p, float& y1p,
                        float& x2p, float& y2p, float S);
  // Arrow head at (px, py) on the arc about (cx, cy), pointing along the arc's direction. Always true.
  static bool DrawArrowArc(int64_t cx, int64_t cy, int64_t px, int64_t py, int32_t arrowSize,
                           int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p, bool clockWise,
                           float S);
  static bool DrawLeft(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                       int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p);
  static bool DrawLeft(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                       float& y1p, float& x2p, float& y2p);
  static bool DrawRight(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                        int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p);
  static bool DrawRight(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                        float& y1p, float& x2p, float& y2p);

  // ---- Rotations --------------------------------------------------------------------------------

  // Quarter turns; ag90 turns a point right of the centre to above it. The result is normalised.
  static void Rotate(TRectF& Re, TPointF Center, TQZLAngle Angle);
  // Results beyond the 32-bit range saturate.
  static void RotatePoint(TPoint& aPo, TPoint Center, TQZLAngle Angle);
  // Free rotation by aAngle degrees, clockwise on the screen for a positive angle.
  static TPoint RotatePoint(int32_t pX, int32_t pY, int32_t aCx, int32_t aCy, float aAngle);
  static TPointF RotatePoint(float pX, float pY, float aCx, float aCy, float aAngle);

  // ---- Construction routines --------------------------------------------------------------------

  static TSlotPolygon CalculateSlotPolygon(double X1, double Y1, double X2, double Y2,
                                           double Diameter);
  // A rectangle of the original's aspect ratio fitted and centred in the window. A zero original
  // size on both axes gives an empty rectangle at the window's centre.
  static TRectF CenteredRect(float OriginalWidth, float OriginalHeight, const TRectF& WindowRect);
  static TQZLRect CenteredRect(float OriginalWidth, float OriginalHeight, const TQZLRect& WindowRect);
  // Bend points of an orthogonal connector; outputs untouched when the codes give no bend.
  static void CurvePoints(const TQZLBase& p1, const TQZLBase& p2, uint16_t aPos1, uint16_t aPos2,
                          TQZLBase& pt1, TQZLBase& pt2);
  // Sorts the first three points by ascending X, using element 3 as the exchange space (it is
  // overwritten by every exchange). Shorter arrays are sorted in place without exchange space.
  static void OrderPoints(std::span<TPoint> aPoint);
};

}  // namespace pnd
