/*
 * Paints points, lines, arrow lines and their texts through two sets of tools in TPNDDraw: the
 * Draw functions use the pen kP and the canvas kC, the Print functions the pen aP and the canvas
 * aC. Both pens are shared and keep what the last painter left in them, so the order of pen setup,
 * line, markers and text matters. Line points become pixels through SkPoint or GPPointI, text
 * origins through TextPixels. On screen the text is also measured, and its width goes back to the
 * item.
 */
#include "render/line_painters.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include "document/base_label.h"
#include "foundation/rounding.h"
#include "items/lines/arrow_line.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"

namespace pnd {

namespace {

// Paper micrometres of a drawing at scale s to device pixels, with the vertical pixels per
// millimetre on both axes.
long double TextPixels(const TPNDDraw& drw, int64_t aValue) {
  // A scale of 0 or less counts as 1, which keeps the division valid. With 10 pixels per
  // millimetre and a scale of 2, a value of 4000 gives 4000 x 10 / 2000 = 20 pixels.
  const long double scale = drw.DrawScale > 0 ? drw.DrawScale : 1;
  return static_cast<long double>(aValue) * drw.MMyToPto / (1000.0L * scale);
}

}  // namespace

void DrawPointItem(TPNDDraw& drw, const TQZLPto& p, const TShapeStyle& aStyle) {
  drw.kP.color = aStyle.color;
  drw.kP.cap = TSkPaint::TCap::Butt;
  drw.kP.strokeWidth = MMToDrawY(drw, aStyle.penWidth);
  SkSetLineType(drw, TQZLineType::iiSolid, aStyle.state);
  drw.kP.antiAlias = true;
  // Shifting the point by 500 micrometres each way gives two opposite corners of the ring's box.
  const QPointF a(static_cast<double>(p.DrawGapX(-500, drw)) + drw.DSX, static_cast<double>(p.DrawGapY(-500, drw)) + drw.DSY);
  const QPointF b(static_cast<double>(p.DrawGapX(500, drw)) + drw.DSX, static_cast<double>(p.DrawGapY(500, drw)) + drw.DSY);
  QPainterPath ring;
  // Normalized, so that the box keeps a positive width and height even if an axis runs the other
  // way in pixels.
  ring.addEllipse(QRectF(a, b).normalized());
  SkDrawPath(drw, ring);
}

void DrawLineItem(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle) {
  drw.kP.cap = TSkPaint::TCap::Butt;
  drw.kP.antiAlias = true;
  SkStrokeSetup(drw, aStyle);
  const QPointF a = SkPoint(drw, p1), b = SkPoint(drw, p2);
  SkDrawLine(drw, static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(b.x()),
             static_cast<float>(b.y()));
}

void PrintLineItem(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle) {
  GPPenSetup(drw, aStyle);
  // Set after GPPenSetup, so that the flat ends hold whatever caps the setup chose.
  drw.aP.startCap = drw.aP.endCap = TGPPen::TCap::Flat;
  const QPointF a = GPPointI(drw, p1), b = GPPointI(drw, p2);
  GPDrawLine(drw, static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(b.x()),
             static_cast<float>(b.y()));
  // The pen is shared: a dash left here would carry over to a painter that does not set its own.
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
}

int32_t DrawMeasureText(TPNDDraw& drw, const TArrowLinePaint& a) {
  const TPaintFace& face = PaintFace(a.fontName, a.bold, a.italic);
  // The ratio turns the font height into the em size: 3 mm at 10 pixels per millimetre and a ratio
  // of 1.2 give 36 pixels.
  const double em = static_cast<double>(a.fontHeight) * drw.MMyToPto * a.ratio;
  // Measured at the size it is painted at, then converted from pixels back to the item's units.
  const int32_t width = drw.BaseValueY(static_cast<float>(PaintTextWidth(face, a.text, em)));
  // Glyphs are filled and outlined one pixel wide, whatever width the previous painter left.
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::StrokeAndFill;
  drw.kP.strokeWidth = 1;
  drw.kP.antiAlias = true;
  drw.kP.color = a.fontColor;
  // Measuring needs no canvas, so the caller gets the width even when nothing can be painted; the
  // same holds for a position that is not finite.
  if (drw.kC == nullptr) return width;
  QPainter& p = *drw.kC;
  const double x = static_cast<double>(TextPixels(drw, a.txtX)) + drw.DSX;
  const double y = static_cast<double>(TextPixels(drw, a.txtY)) + drw.DSY;
  if (!std::isfinite(x) || !std::isfinite(y)) return width;
  p.save();
  // Moved before it is turned, so that the text rotates about its baseline start and not about the
  // canvas origin.
  p.translate(x, y);
  if (a.angleText != 0) p.rotate(a.angleText * kDegreesPerRadian);
  PaintText(p, face, a.text, em, drw.kP.color, drw.kP.strokeWidth, false);
  p.restore();
  return width;
}

void PrintMeasureText(TPNDDraw& drw, const TArrowLinePaint& a) {
  if (drw.aC == nullptr) return;
  const TPaintFace& face = PaintFace(a.fontName, a.bold, a.italic);
  // Cut down to whole pixels, not rounded: 41.9 becomes 41.
  const long double em = std::trunc(static_cast<long double>(a.fontHeight) * drw.MMyToPto * a.ratio);
  const long double x = Round(TextPixels(drw, a.pTxtX)) + static_cast<long double>(drw.DX);
  const long double y = Round(TextPixels(drw, a.pTxtY)) + static_cast<long double>(drw.DY);
  // A height below one pixel was cut to 0 above, and such a text is left out.
  if (!std::isfinite(static_cast<double>(em)) || em <= 0) return;
  QPainter& p = *drw.aC;
  // Only the placement changes here (the text puts its own pen and font back): keeping the
  // transform alone spares a printer a whole graphics state saved and restored per text.
  const QTransform placement = p.worldTransform();
  p.translate(static_cast<double>(x), static_cast<double>(y));
  if (a.angleText != 0) {
    // The angle is held in tenths of a degree with its sign reversed, and rotate reverses it
    // again: 0.5 radians is 28.648 degrees, stored as -286 and turned by 28.6.
    const int64_t escapement = Round(static_cast<long double>(a.angleText) * kDegreesPerRadian * -10);
    p.rotate(static_cast<double>(-escapement) / 10.0);
  }
  // Placed by its top: the baseline lies one ascent lower.
  p.translate(0, static_cast<double>(em) * FaceAscent(face));
  PaintText(p, face, a.text, static_cast<double>(em), a.fontColor, 0, a.underline);
  p.setWorldTransform(placement);
  drw.ResetMatrix(drw.State);
}

int32_t DrawArrowLineItem(TPNDDraw& drw, const TArrowLinePaint& a) {
  int32_t width = 0;
  // The text goes before the pen setup because DrawMeasureText leaves kP in the font colour, one
  // pixel wide and without dashes; painted later, it would spoil the line's pen.
  if (!a.text.empty()) width = DrawMeasureText(drw, a);
  drw.kP.color = a.style.color;
  drw.kP.cap = TSkPaint::TCap::Butt;
  drw.kP.strokeWidth = MMToDrawY(drw, a.style.penWidth);
  SkSetLineType(drw, a.style.lineType, a.style.state);
  drw.kP.antiAlias = true;
  const QPointF p1 = SkPoint(drw, a.points[0]), p2 = SkPoint(drw, a.points[1]);
  auto segment = [&](QPointF s, QPointF e) {
    SkDrawLine(drw, static_cast<float>(s.x()), static_cast<float>(s.y()), static_cast<float>(e.x()),
               static_cast<float>(e.y()));
  };
  // The gap for the text lies between points[2] and points[3]; without a split these two are not
  // read.
  if (a.split) {
    segment(p1, SkPoint(drw, a.points[2]));
    segment(SkPoint(drw, a.points[3]), p2);
  } else {
    segment(p1, p2);
  }
  // Each end is paired with the opposite end of the whole line, not with the edge of the gap, also
  // when the line is split.
  SkDrawEnds(drw, a.style, a.ends, p1, p2, p2, p1);
  return width;
}

void PrintArrowLineItem(TPNDDraw& drw, const TArrowLinePaint& a) {
  GPPenSetup(drw, a.style);
  drw.aP.startCap = drw.aP.endCap = TGPPen::TCap::Flat;
  const QPointF p1 = GPPointI(drw, a.points[0]), p2 = GPPointI(drw, a.points[1]);
  auto segment = [&](QPointF s, QPointF e) {
    GPDrawLine(drw, static_cast<float>(s.x()), static_cast<float>(s.y()), static_cast<float>(e.x()),
               static_cast<float>(e.y()));
  };
  if (a.split) {
    segment(p1, GPPointI(drw, a.points[2]));
    segment(GPPointI(drw, a.points[3]), p2);
  } else {
    segment(p1, p2);
  }
  // Reset before the markers, so that the dashes of the line do not carry over to them.
  drw.aP.dashStyle = TGPPen::TDashStyle::Solid;
  GPDrawEnds(drw, a.ends, p1, p2, p2, p1);
  if (!a.text.empty()) PrintMeasureText(drw, a);
}

std::string PrintDataValue(const TPNDBaseArrowLine& aItem) {
  // A binding with nothing to show for the current label prints as an empty value: the line is
  // left out.
  std::string value;
  // A successful lookup that yields an empty string looks the same to TPNDArrowLine::Print as a
  // failed one: it prints nothing in both cases.
  if (!aItem.QZLab().BoundDataValue(aItem.FillType(), aItem.FillName(), aItem.GetFormat(), value)) return {};
  return value;
}

}  // namespace pnd
