/*
 * Sets dash patterns and draws line-end markers, data marks and cell text through two parallel
 * sets of functions: the Sk ones work on the paint drw.kP, the GP ones on the pen drw.aP. Both
 * marker functions take their geometry from TermShape and differ only in how they stroke and fill
 * it, and both dash setters start from the millimetre table in LineTypeMM. The paint and pen are
 * shared state that each function changes and leaves changed, so the order of calls matters:
 * drawing a marker discards the dashes set for its line.
 */
#include "render/pen_styles.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include "foundation/draw2d.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

bool LabelView(TQZLDrawState s) { return s == TQZLDrawState::dsLabel || s == TQZLDrawState::dsEdit; }

// The shapes of a line-end marker, the same on screen and on paper.
struct TTermShape {
  enum class TKind : uint8_t { None, Oval, Rect, Lines, Polygon };
  TKind kind = TKind::None;
  // Set only together with Oval, Rect or Polygon, the kinds for which ShapePath builds an area to
  // fill.
  bool filled = false;
  QRectF box;                  // Oval, Rect
  std::vector<QPointF> points; // Lines: pairs of ends; Polygon: the corners
};

// Builds the marker around (x, y), with s as half its size: x = 10 and s = 3 give a box from 7 to
// 13. For the two arrows (x, y) is the tip, and the wings depend on the reference. With aByAngle,
// aRefX alone is handed on as the direction and aRefY is ignored; otherwise (aRefX, aRefY) is the
// point the arrow comes from.
TTermShape TermShape(TQZLTermType aType, double x, double y, double s, double aRefX, double aRefY, int32_t aArrow,
                     int16_t aDivisor, bool aByAngle) {
  using T = TQZLTermType;
  using K = TTermShape::TKind;
  TTermShape shape;
  const QRectF box(x - s, y - s, 2 * s, 2 * s);
  auto wings = [&](QPointF& w1, QPointF& w2) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The tip goes first in the angle form but second in the two-point form, after the reference
    // point; swapping them would turn the arrow round.
    if (aByAngle)
      TDraw2D::DrawArrow(fx, fy, static_cast<float>(aRefX), aArrow, x1, y1, x2, y2, static_cast<float>(aDivisor));
    else
      TDraw2D::DrawArrow(static_cast<float>(aRefX), static_cast<float>(aRefY), fx, fy, aArrow, x1, y1, x2, y2,
                         static_cast<float>(aDivisor));
    w1 = QPointF(x1, y1);
    w2 = QPointF(x2, y2);
  };
  const QPointF top(x, y - s), right(x + s, y), bottom(x, y + s), left(x - s, y);
  switch (aType) {
    case T::ttCircle:
    case T::ttFillCircle:
      shape.kind = K::Oval;
      shape.box = box;
      shape.filled = aType == T::ttFillCircle;
      break;
    case T::ttSquare:
    case T::ttFillSquare:
      shape.kind = K::Rect;
      shape.box = box;
      shape.filled = aType == T::ttFillSquare;
      break;
    case T::ttArrow: {
      QPointF w1, w2;
      wings(w1, w2);
      shape.kind = K::Lines;
      // Lines are read as pairs of ends, so the tip is repeated to start each wing.
      shape.points = {QPointF(x, y), w1, QPointF(x, y), w2};
      break;
    }
    case T::ttFillArrow: {
      QPointF w1, w2;
      wings(w1, w2);
      shape.kind = K::Polygon;
      shape.filled = true;
      shape.points = {QPointF(x, y), w1, w2};
      break;
    }
    case T::ttRhombus:
      shape.kind = K::Lines;
      // Four separate edges need eight points, each corner ending one edge and starting the next;
      // the filled form below gives each corner once and lets the path close itself.
      shape.points = {top, right, right, bottom, bottom, left, left, top};
      break;
    case T::ttFillRhombus:
      shape.kind = K::Polygon;
      shape.filled = true;
      shape.points = {top, right, bottom, left};
      break;
    case T::ttLeftDia:
      shape.kind = K::Lines;
      shape.points = {QPointF(x - s, y - s), QPointF(x + s, y + s)};
      break;
    case T::ttRightDia:
      shape.kind = K::Lines;
      shape.points = {QPointF(x + s, y - s), QPointF(x - s, y + s)};
      break;
    case T::ttCross:
      shape.kind = K::Lines;
      shape.points = {QPointF(x - s, y - s), QPointF(x + s, y + s), QPointF(x + s, y - s), QPointF(x - s, y + s)};
      break;
    // Other types keep the kind None, for which both marker functions draw nothing.
    default:
      break;
  }
  return shape;
}

// Lines and None give an empty path; the callers draw Lines segment by segment instead.
QPainterPath ShapePath(const TTermShape& aShape) {
  using K = TTermShape::TKind;
  QPainterPath path;
  switch (aShape.kind) {
    case K::Oval: path.addEllipse(aShape.box); break;
    case K::Rect: path.addRect(aShape.box); break;
    case K::Polygon:
      path.addPolygon(QPolygonF(QList<QPointF>(aShape.points.begin(), aShape.points.end())));
      // Without this the edge from the last corner back to the first would be missing when the
      // path is stroked.
      path.closeSubpath();
      break;
    default: break;
  }
  return path;
}

}  // namespace

// ---- Dashes ----

std::vector<float> LineTypeMM(TQZLineType aType) {
  using L = TQZLineType;
  // Lengths alternate between dash and gap, so ii411 is a dash of 4, a gap of 1, a dash of 1 and a
  // gap of 1. An empty result means the type has no pattern here, as for a solid line.
  switch (aType) {
    case L::ii0505: return {0.5f, 0.5f};
    case L::ii11: return {1, 1};
    case L::ii21: return {2, 1};
    case L::ii12: return {1, 2};
    case L::ii22: return {2, 2};
    case L::ii31: return {3, 1};
    case L::ii33: return {3, 3};
    case L::ii41: return {4, 1};
    case L::ii42: return {4, 2};
    case L::ii44: return {4, 4};
    case L::ii411: return {4, 1, 1, 1};
    default: return {};
  }
}

void SkSetLineType(TPNDDraw& drw, TQZLineType aType, TQZLItemState aState) {
  drw.kP.style = TSkPaint::TStyle::Stroke;
  auto dash = [&](std::vector<float> aIntervals) {
    drw.kP.dash = std::move(aIntervals);
    drw.kP.phase = 1.0f;
  };
  // In the label and edit states, selection and reference marking take precedence over the item's
  // own line type, even a solid one. Their intervals go to the paint as they are, without the
  // pass's units.
  if (LabelView(drw.State) && aState == TQZLItemState::isSelected) return dash({12, 6});
  if (LabelView(drw.State) && aState == TQZLItemState::isRef) return dash({4, 2});
  // The dash units of the pass, each at least one pixel: a dash never vanishes.
  auto unit = [&](float mm) {
    // Comparing floats exactly works because the values are the literals of LineTypeMM, all exact
    // in binary. A new length in that table needs its own case here, or it is drawn as 4.
    if (mm == 0.5f) return drw.w05;
    if (mm == 1) return drw.w1;
    if (mm == 2) return drw.w2;
    if (mm == 3) return drw.w3;
    return drw.w4;
  };
  if (aType == TQZLineType::iiSolid) {
    drw.kP.dash.clear();
    return;
  }
  const std::vector<float> mm = LineTypeMM(aType);
  if (mm.empty()) return;
  std::vector<float> px;
  for (float v : mm) px.push_back(unit(v));
  dash(std::move(px));
}

void GPSetLineType(TPNDDraw& drw, TQZLineType aType, float aPenWidth) {
  if (aType == TQZLineType::iiSolid) {
    drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
    return;
  }
  const std::vector<float> mm = LineTypeMM(aType);
  if (mm.empty()) return;
  // The width the pen prints with, back in millimetres: a pen of 0 mm or one below a pixel still
  // prints one pixel wide, and its dashes must keep their millimetres.
  const float printed = drw.Dpix > 0 ? static_cast<float>(drw.DrawBasePtoX(aPenWidth) * 25.4L / drw.Dpix)
                                     : (std::isfinite(aPenWidth) && aPenWidth > 0 ? aPenWidth : 1.0f);
  drw.aP.dashStyle = TGPPen::TDashStyle::Custom;
  drw.aP.pattern.clear();
  // The pattern counts in pen widths, hence the division. At 254 dpi a pen printing 5 pixels wide
  // is 5 * 25.4 / 254 = 0.5 mm, so a 4 mm dash becomes 8.
  for (float v : mm) drw.aP.pattern.push_back(v / printed);
}

// ---- Line-end markers ----

void SkDrawTerm(TPNDDraw& drw, TQZLTermType aType, TAlphaColor aColor, TAlphaColor aFillColor, float aHalfSize,
                float aX, float aY, float aRefX, float aRefY, int16_t aDivisor, bool aByAngle) {
  // The marker's outline is solid whatever the line's dashes. They are not put back, even when
  // nothing is drawn, so a caller must set the line type again before drawing more dashed lines.
  drw.kP.dash.clear();
  const TTermShape shape = TermShape(aType, aX, aY, aHalfSize, aRefX, aRefY,
                                     RoundToInt32(2.0L * aHalfSize), aDivisor, aByAngle);
  using K = TTermShape::TKind;
  if (shape.kind == K::None) return;
  // The fill goes first so that the outline lies on top of its edge.
  if (shape.filled) {
    drw.kP.color = aFillColor;
    drw.kP.style = TSkPaint::TStyle::Fill;
    SkDrawPath(drw, ShapePath(shape));
  }
  drw.kP.color = aColor;
  drw.kP.style = TSkPaint::TStyle::Stroke;
  if (shape.kind == K::Lines) {
    for (size_t i = 0; i + 1 < shape.points.size(); i += 2)
      SkDrawLine(drw, static_cast<float>(shape.points[i].x()), static_cast<float>(shape.points[i].y()),
                 static_cast<float>(shape.points[i + 1].x()), static_cast<float>(shape.points[i + 1].y()));
  } else {
    SkDrawPath(drw, ShapePath(shape));
  }
}

// Takes no colours, unlike SkDrawTerm, so drw must already hold them. On return the pen is solid
// and centred, whatever it was before.
void GPDrawTerm(TPNDDraw& drw, TQZLTermType aType, TPointF aTip, TPointF aRef, int32_t aHalfSize, int16_t aDivisor,
                bool aByAngle) {
  drw.aP.alignment = TGPPen::TAlignment::Inset;
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
  // Doubled in 64 bits, because a half size above 1073741823 would overflow an int32_t before it
  // could be clamped.
  const int64_t arrow = 2 * int64_t{aHalfSize};
  const TTermShape shape =
      TermShape(aType, aTip.X, aTip.Y, aHalfSize, aRef.X, aRef.Y, ClampToInt32(arrow), aDivisor, aByAngle);
  using K = TTermShape::TKind;
  if (shape.filled) GPFillPath(drw, ShapePath(shape));
  const QRectF& b = shape.box;
  switch (shape.kind) {
    case K::Oval:
      GPDrawEllipse(drw, static_cast<float>(b.x()), static_cast<float>(b.y()), static_cast<float>(b.width()),
                    static_cast<float>(b.height()));
      break;
    case K::Rect:
      GPDrawRect(drw, static_cast<float>(b.x()), static_cast<float>(b.y()), static_cast<float>(b.width()),
                 static_cast<float>(b.height()));
      break;
    case K::Polygon: GPDrawPolygon(drw, shape.points); break;
    case K::Lines:
      for (size_t i = 0; i + 1 < shape.points.size(); i += 2)
        GPDrawLine(drw, static_cast<float>(shape.points[i].x()), static_cast<float>(shape.points[i].y()),
                   static_cast<float>(shape.points[i + 1].x()), static_cast<float>(shape.points[i + 1].y()));
      break;
    default: break;
  }
  // Only the markers are drawn inside their outlines.
  drw.aP.alignment = TGPPen::TAlignment::Center;
}

QPainterPath SkPathFromPoints(const std::vector<TPointF>& aPoints) {
  QPainterPath path;
  if (aPoints.empty()) return path;
  // The path has to be moved to the first point, since a lineTo on an empty path would start at
  // the origin.
  path.moveTo(aPoints[0].X, aPoints[0].Y);
  for (size_t i = 1; i < aPoints.size(); ++i) path.lineTo(aPoints[i].X, aPoints[i].Y);
  path.closeSubpath();
  return path;
}

void GPSetRoundCap(TPNDDraw& drw) {
  const TGPPen::TCap cap = drw.aConf.fRound ? TGPPen::TCap::Round : TGPPen::TCap::Flat;
  drw.aP.startCap = cap;
  drw.aP.endCap = cap;
}

TSkFontStyle SkFontStyleOf(bool aBold, bool aItalic) { return TSkFontStyle{aBold ? 700 : 400, 5, aItalic}; }

// Paints an 8 by 8 square centred on the point as three bands that meet without overlapping. For
// aY = 100 they are grey from 96 to 98, green from 98 to 102 and grey from 102 to 104. The paint
// is left in fill style with the last colour.
void SkDrawDataMark(TPNDDraw& drw, float aX, float aY) {
  drw.kP.style = TSkPaint::TStyle::Fill;
  auto block = [&](float top, float bottom, TAlphaColor c) {
    drw.kP.color = c;
    QPainterPath path;
    path.addRect(QRectF(QPointF(aX - 4, top), QPointF(aX + 4, bottom)));
    SkDrawPath(drw, path);
  };
  block(aY - 4, aY - 2, 0xFF808080);
  block(aY + 2, aY + 4, 0xFF808080);
  block(aY - 2, aY + 2, 0xFF90EE90);
}

void DrawCellText(QPainter& aCanvas, const std::string& aText, const QRect& aRect) {
  const QString text = QString::fromStdString(aText);
  // Measured with the font the painter has now, so the caller must set the font first. Shortening
  // keeps the text within the width; as clipping is off, text taller than the rectangle still
  // shows whole.
  const QString shown = aCanvas.fontMetrics().elidedText(text, Qt::ElideRight, aRect.width());
  aCanvas.drawText(aRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

}  // namespace pnd
