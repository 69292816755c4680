#include "render/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using ld = long double;

// Shortest dash or gap that is painted as such, in device pixels: a pattern of shorter pieces
// (only absurd resolutions give one) would cut a line into more pieces than it has pixels.
constexpr double kMinDashPixels = 0.25;

QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(c); }

// The device area in the painter's current coordinates, widened by aMargin on every side.
QRectF LimitRect(const QPainter& p, double aMargin) {
  const QPaintDevice* dev = p.device();
  QRectF r(0, 0, dev ? dev->width() : 0, dev ? dev->height() : 0);
  if (!p.worldTransform().isIdentity()) r = p.worldTransform().inverted().mapRect(r);
  return r.adjusted(-aMargin, -aMargin, aMargin, aMargin);
}

// The widest pen that still looks different from a wider one on this device.
double WidthCap(const QPainter& p) {
  const QRectF r = LimitRect(p, 0);
  return 2.0 * std::max(r.width(), r.height()) + 2.0;
}

// Liang-Barsky: the part of segment a-b inside r, or false when none.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF a0 = a;
  a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  return true;
}

// A path to be stroked, cut to the device area widened by the pen: far-off geometry (points at the
// ends of the coordinate range) would otherwise be flattened, dashed and stroked over its whole
// length. Inside the area the path is kept as it is, curves and all.
QPainterPath ClipForStroke(const QPainterPath& aPath, const QRectF& aLimit) {
  const QRectF bounds = aPath.controlPointRect();
  if (!FiniteRect(bounds)) return {};
  if (aLimit.contains(bounds)) return aPath;
  if (!aLimit.intersects(bounds.adjusted(-1, -1, 1, 1))) return {};
  QPainterPath out;
  for (const QPolygonF& poly : aPath.toSubpathPolygons()) {
    bool open = false;
    for (qsizetype i = 1; i < poly.size(); ++i) {
      QPointF a = poly[i - 1], b = poly[i];
      if (!ClipSegment(a, b, aLimit)) {
        open = false;
        continue;
      }
      if (!open || out.currentPosition() != a) out.moveTo(a);
      out.lineTo(b);
      open = b == poly[i];
    }
  }
  return out;
}

QPainterPath ClipForFill(const QPainterPath& aPath, const QRectF& aLimit) {
  const QRectF bounds = aPath.controlPointRect();
  if (!FiniteRect(bounds)) return {};
  if (aLimit.contains(bounds)) return aPath;
  QPainterPath box;
  box.addRect(aLimit);
  QPainterPath out = aPath.intersected(box);
  out.setFillRule(aPath.fillRule());
  return out;
}

// A pen of the given width whose dashes are aPixels long (device pixels), with the phase in pixels.
QPen DashedPen(const QColor& aColor, double aWidth, Qt::PenCapStyle aCap, Qt::PenJoinStyle aJoin,
               const std::vector<double>& aPixels, double aPhase) {
  QPen pen(aColor);
  pen.setWidthF(std::isfinite(aWidth) && aWidth > 0 ? aWidth : 0);
  pen.setCapStyle(aCap);
  pen.setJoinStyle(aJoin);
  pen.setMiterLimit(4);
  if (aPixels.size() >= 2 && aPixels.size() % 2 == 0) {
    const double unit = std::max(aWidth, 1.0);
    QList<qreal> pattern;
    for (double v : aPixels) pattern.append(std::max(v, kMinDashPixels) / unit);
    pen.setDashPattern(pattern);
    pen.setDashOffset(aPhase / unit);
  }
  return pen;
}

Qt::PenCapStyle SkCap(TSkPaint::TCap c) {
  switch (c) {
    case TSkPaint::TCap::Round: return Qt::RoundCap;
    case TSkPaint::TCap::Square: return Qt::SquareCap;
    default: return Qt::FlatCap;
  }
}

// A PDF page takes every pen and brush change as a new graphics state in its stream, and
// QPainter::strokePath and fillPath set theirs and put the old ones back around each path. On a
// PDF the path is drawn with the painter's own pen and brush instead, changed only where they
// differ, so that a run of primitives in one pen writes it once.
bool StatefulDevice(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  return engine != nullptr && engine->type() == QPaintEngine::Pdf;
}

void UsePenAndBrush(QPainter& p, const QPen& aPen, const QBrush& aBrush) {
  if (p.pen() != aPen) p.setPen(aPen);
  if (p.brush() != aBrush) p.setBrush(aBrush);
}

// Strokes aPath with aPen on the painter, cut to the device first.
void StrokeClipped(QPainter& p, const QPainterPath& aPath, const QPen& aPen) {
  const QPainterPath clipped = ClipForStroke(aPath, LimitRect(p, aPen.widthF() + 4));
  if (clipped.isEmpty()) return;
  if (!StatefulDevice(p)) {
    p.strokePath(clipped, aPen);
    return;
  }
  UsePenAndBrush(p, aPen, QBrush(Qt::NoBrush));
  p.drawPath(clipped);
}

void FillClipped(QPainter& p, const QPainterPath& aPath, const QColor& aColor) {
  const QPainterPath clipped = ClipForFill(aPath, LimitRect(p, 4));
  if (clipped.isEmpty()) return;
  if (!StatefulDevice(p)) {
    p.fillPath(clipped, aColor);
    return;
  }
  UsePenAndBrush(p, QPen(Qt::NoPen), QBrush(aColor));
  p.drawPath(clipped);
}

QPen SkPen(const TPNDDraw& drw, const QPainter& p) {
  const TSkPaint& k = drw.kP;
  const double width = std::min<double>(std::isfinite(k.strokeWidth) ? k.strokeWidth : 0, WidthCap(p));
  std::vector<double> pixels(k.dash.begin(), k.dash.end());
  return DashedPen(ToQColor(k.color), width, SkCap(k.cap), Qt::MiterJoin, pixels, k.phase);
}

QPen GPPen(const TPNDDraw& drw, const QPainter& p) {
  const TGPPen& g = drw.aP;
  const double real = std::isfinite(g.width) ? std::max<double>(g.width, 1.0) : 1.0;
  const double width = std::min(real, WidthCap(p));
  std::vector<double> pixels;
  // The pattern counts in pen widths; the pieces keep their length when a huge pen is capped.
  if (g.dashStyle == TGPPen::TDashStyle::Custom)
    for (float v : g.pattern) pixels.push_back(std::isfinite(v) ? v * real : kMinDashPixels);
  return DashedPen(ToQColor(g.color), width, g.startCap == TGPPen::TCap::Round ? Qt::RoundCap : Qt::FlatCap,
                   g.join == TGPPen::TJoin::Round ? Qt::RoundJoin : Qt::MiterJoin, pixels, 0);
}

// A convex polygon's edges moved inwards by d (its vertices where the moved edges meet); the
// polygon itself when it has no area or an edge has no length.
std::vector<QPointF> InsetPolygon(const std::vector<QPointF>& pts, double d) {
  const size_t n = pts.size();
  if (n < 3 || d <= 0) return pts;
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    const QPointF& a = pts[i];
    const QPointF& b = pts[(i + 1) % n];
    area += a.x() * b.y() - b.x() * a.y();
  }
  if (area == 0) return pts;
  const double side = area > 0 ? 1.0 : -1.0;
  struct Edge { QPointF p; QPointF dir; };
  std::vector<Edge> edges;
  for (size_t i = 0; i < n; ++i) {
    const QPointF a = pts[i], b = pts[(i + 1) % n];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
    if (len == 0) return pts;
    // Inward normal: left of the edge for a positive (y-down: clockwise on screen) area.
    const QPointF normal(-dy / len * side, dx / len * side);
    edges.push_back({a + normal * d, QPointF(dx, dy)});
  }
  std::vector<QPointF> out;
  for (size_t i = 0; i < n; ++i) {
    const Edge& e0 = edges[(i + n - 1) % n];
    const Edge& e1 = edges[i];
    const double den = e0.dir.x() * e1.dir.y() - e0.dir.y() * e1.dir.x();
    if (den == 0) return pts;
    const QPointF w = e1.p - e0.p;
    const double t = (w.x() * e1.dir.y() - w.y() * e1.dir.x()) / den;
    out.push_back(e0.p + e0.dir * t);
  }
  return out;
}

}  // namespace

bool FiniteRect(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom());
}

// ---- The context ----

TPNDDraw::TPNDDraw() {
  Platform = this;
  ResetMatrix(TQZLDrawState::dsLabel);
}

TPNDDraw* TPNDDraw::Of(TPNDBaseDraw& drw) {
  return drw.Platform == &drw ? static_cast<TPNDDraw*>(&drw) : nullptr;
}

void TPNDDraw::ResetMatrix(TQZLDrawState aState) {
  xM = TXForm{};
  State = aState;
}

void TPNDDraw::ResetText() {
  aPos = -1;
  aTxt.clear();
  State = TQZLDrawState::dsLabel;
}

namespace {
int32_t BaseValue(float aPoints, int32_t dpi) {
  if (dpi == 0 || !std::isfinite(aPoints)) return 0;
  const int64_t v = Round(static_cast<ld>(aPoints) * 25400.0L / dpi);
  return ClampToInt32(v == INT64_MIN ? INT64_MAX : std::llabs(v));
}
}  // namespace

int32_t TPNDDraw::BaseValueX(float aPoints) const { return BaseValue(aPoints, Dpix); }
int32_t TPNDDraw::BaseValueY(float aPoints) const { return BaseValue(aPoints, Dpiy); }
float TPNDDraw::DrawValueX(int32_t aBaseValue) const {
  return static_cast<float>(static_cast<ld>(int64_t{aBaseValue} * Dpix) / 25400.0L);
}
float TPNDDraw::DrawValueY(int32_t aBaseValue) const {
  return static_cast<float>(static_cast<ld>(int64_t{aBaseValue} * Dpiy) / 25400.0L);
}

void FillDrawContext(TPNDDraw& drw, QPainter& aPainter, TQZLDrawState aState, const TPNDBaseLabel& aDoc,
                     float aScale) {
  const QPaintDevice* dev = aPainter.device();
  drw.ResetMatrix(aState);
  const bool printing = aState == TQZLDrawState::dsPrint;
  drw.kC = printing ? nullptr : &aPainter;
  drw.aG = printing ? &aPainter : nullptr;
  drw.aC = printing ? &aPainter : nullptr;
  drw.kP = TSkPaint{};
  drw.aP = TGPPen{};
  drw.aB = TGPBrush{};
  drw.Dpix = dev ? dev->logicalDpiX() : 0;
  drw.Dpiy = dev ? dev->logicalDpiY() : 0;
  drw.PageX = dev ? dev->width() : 0;
  drw.PageY = dev ? dev->height() : 0;
  drw.BDpix = drw.Dpix / 25400.0;
  drw.BDpiy = drw.Dpiy / 25400.0;
  drw.MMyToPto = static_cast<float>(drw.Dpiy / 25.4L);
  drw.SC = printing ? 1.0f : aScale;
  drw.DrawScale = aDoc.Measure().DrawScale();
  drw.FX = aDoc.GetDrawValue(1.0f, drw.Dpix);
  drw.FY = aDoc.GetDrawValue(1.0f, drw.Dpiy);
  drw.DX = drw.DY = 0;
  drw.DSX = drw.DSY = 0;
  SetDashUnits(drw);
  aPainter.resetTransform();
}

void SetDashUnits(TPNDDraw& drw) {
  drw.w05 = MMToDrawY(drw, 0.5f);
  drw.w1 = MMToDrawY(drw, 1.0f);
  drw.w2 = MMToDrawY(drw, 2.0f);
  drw.w3 = MMToDrawY(drw, 3.0f);
  drw.w4 = MMToDrawY(drw, 4.0f);
}

// ---- Primitives ----

void SkDrawPath(TPNDDraw& drw, const QPainterPath& aPath) {
  if (drw.kC == nullptr) return;
  QPainter& p = *drw.kC;
  p.setRenderHint(QPainter::Antialiasing, drw.kP.antiAlias);
  const TSkPaint::TStyle style = drw.kP.style;
  if (style == TSkPaint::TStyle::Fill || style == TSkPaint::TStyle::StrokeAndFill)
    FillClipped(p, aPath, ToQColor(drw.kP.color));
  if (style == TSkPaint::TStyle::Stroke || style == TSkPaint::TStyle::StrokeAndFill)
    StrokeClipped(p, aPath, SkPen(drw, p));
}

namespace {

// The pixel edge that an aliased path fill puts at a device coordinate: the rasterizer takes
// coordinates to 1/64 pixel and fills the pixels whose centres lie inside, a centre on the edge
// counting to the right or below. That is floor(floor(v * 64 + 0.5) / 64 + 0.5), in integers once
// the first floor is taken (v lies within the device and its margin).
int PixelEdge(double v) {
  const double sixtyFourths = v * 64 + 0.5;
  int64_t q = static_cast<int64_t>(sixtyFourths);
  if (sixtyFourths < static_cast<double>(q)) --q;
  return static_cast<int>((q + 32) >> 6);
}

// A transform that keeps rectangles upright: scaling, moving and quarter turns.
bool Upright(const QTransform& t) {
  if (t.type() > QTransform::TxRotate) return false;
  return (t.m12() == 0 && t.m21() == 0) || (t.m11() == 0 && t.m22() == 0);
}

}  // namespace

QPainterPath RectsPath(const std::vector<QRectF>& aRects) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const QRectF& r : aRects) path.addRect(r);
  return path;
}

namespace {

// Opaque cells on a plain 32-bit image are written straight into its pixels: the raster engine
// would store the colour itself there, and its set-up per rectangle and per line costs more than
// the filling for the thousands of small cells of a two-dimensional code. Anything else (a clip,
// opacity, another composition mode, a translucent colour, another format, an image sharing its
// pixels with a copy) is left to the engine. Answers whether the cells were written.
bool WriteOpaqueCells(QPainter& p, const std::vector<QRect>& aCells, const QColor& aColor) {
  QPaintDevice* dev = p.device();
  if (dev == nullptr || dev->devType() != QInternal::Image || aColor.alpha() != 255 || p.hasClipping() ||
      p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
      !p.paintEngine()->systemClip().isEmpty())
    return false;
  auto* image = static_cast<QImage*>(dev);
  const QImage::Format format = image->format();
  if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
       format != QImage::Format_ARGB32_Premultiplied) ||
      !image->isDetached())
    return false;
  const QRgb pixel = aColor.rgba();
  const QRgb four[4] = {pixel, pixel, pixel, pixel};
  const int w = image->width(), h = image->height();
  const qsizetype stride = image->bytesPerLine();
  uchar* bits = image->bits();
  for (const QRect& c : aCells) {
    const int x1 = std::max(c.left(), 0), x2 = std::min(c.left() + c.width(), w);
    const int y1 = std::max(c.top(), 0), y2 = std::min(c.top() + c.height(), h);
    const int n = x2 - x1;
    if (n <= 0) continue;
    uchar* row = bits + y1 * stride + x1 * qsizetype{4};
    for (int y = y1; y < y2; ++y, row += stride) {
      // Most cells are a few pixels wide: four pixels a store, the last store overlapping the
      // one before it, fill a row without a loop's remainder.
      if (n < 4) {
        for (int i = 0; i < n; ++i) std::memcpy(row + 4 * i, &pixel, 4);
      } else {
        for (int i = 0; i + 4 < n; i += 4) std::memcpy(row + 4 * i, four, 16);
        std::memcpy(row + 4 * (n - 4), four, 16);
      }
    }
  }
  return true;
}

}  // namespace

// A path of many rectangles costs the rasterizer a sorted cell list per scanline; on pixels the
// rectangles are cut to the device and filled as the whole-pixel rectangles that path fill would
// cover, which the raster engine fills as plain spans.
void SkFillRects(TPNDDraw& drw, const std::vector<QRectF>& aRects) {
  if (drw.kC == nullptr || aRects.empty()) return;
  QPainter& p = *drw.kC;
  const QPaintDevice* dev = p.device();
  const QTransform t = p.combinedTransform();
  const bool pixels = p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster &&
                      dev != nullptr && dev->devicePixelRatio() == 1 && Upright(t);
  if (!pixels) {
    drw.kP.style = TSkPaint::TStyle::Fill;
    drw.kP.antiAlias = false;
    SkDrawPath(drw, RectsPath(aRects));
    return;
  }
  const QRectF limit(-4, -4, dev->width() + 8.0, dev->height() + 8.0);
  std::vector<QRect> cells;
  cells.reserve(aRects.size());
  const bool moved = t.type() > QTransform::TxNone;
  for (const QRectF& r : aRects) {
    const QRectF d = moved ? t.mapRect(r) : r;
    // Upright and cut to the limit; a coordinate that is no number fails every comparison below
    // and the rectangle is dropped.
    const double left = std::max(std::min(d.left(), d.right()), limit.left());
    const double right = std::min(std::max(d.left(), d.right()), limit.right());
    const double top = std::max(std::min(d.top(), d.bottom()), limit.top());
    const double bottom = std::min(std::max(d.top(), d.bottom()), limit.bottom());
    if (!(left < right && top < bottom)) continue;
    const int x1 = PixelEdge(left), x2 = PixelEdge(right), y1 = PixelEdge(top), y2 = PixelEdge(bottom);
    if (x2 > x1 && y2 > y1) cells.emplace_back(x1, y1, x2 - x1, y2 - y1);
  }
  if (cells.empty()) return;
  const QColor color = ToQColor(drw.kP.color);
  if (WriteOpaqueCells(p, cells, color)) return;
  p.save();
  p.resetTransform();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRects(cells.data(), static_cast<int>(cells.size()));
  p.restore();
}

void SkDrawLine(TPNDDraw& drw, float x1, float y1, float x2, float y2) {
  if (drw.kC == nullptr) return;
  QPainterPath path(QPointF(x1, y1));
  path.lineTo(x2, y2);
  // A line has no inside: it is stroked whatever the paint's style.
  QPainter& p = *drw.kC;
  p.setRenderHint(QPainter::Antialiasing, drw.kP.antiAlias);
  StrokeClipped(p, path, SkPen(drw, p));
}

void GPDrawPath(TPNDDraw& drw, const QPainterPath& aPath) {
  if (drw.aG == nullptr) return;
  QPainter& p = *drw.aG;
  p.setRenderHint(QPainter::Antialiasing, true);
  StrokeClipped(p, aPath, GPPen(drw, p));
}

void GPDrawLine(TPNDDraw& drw, float x1, float y1, float x2, float y2) {
  QPainterPath path(QPointF(x1, y1));
  path.lineTo(x2, y2);
  GPDrawPath(drw, path);
}

namespace {
// The box of a rectangle or ellipse outline: shrunk by half the pen under an inset pen, so that
// the outline lies inside it (a box too small for that keeps its size).
QRectF OutlineBox(const TPNDDraw& drw, float x, float y, float w, float h) {
  QRectF r(x, y, w, h);
  if (drw.aP.alignment == TGPPen::TAlignment::Inset) {
    const double d = drw.aP.width / 2.0;
    r = r.normalized();
    if (r.width() > 2 * d && r.height() > 2 * d) r.adjust(d, d, -d, -d);
  }
  return r;
}
}  // namespace

void GPDrawRect(TPNDDraw& drw, float x, float y, float w, float h) {
  QPainterPath path;
  path.addRect(OutlineBox(drw, x, y, w, h));
  GPDrawPath(drw, path);
}

void GPDrawEllipse(TPNDDraw& drw, float x, float y, float w, float h) {
  QPainterPath path;
  path.addEllipse(OutlineBox(drw, x, y, w, h));
  GPDrawPath(drw, path);
}

void GPDrawPolygon(TPNDDraw& drw, const std::vector<QPointF>& aPoints) {
  if (aPoints.size() < 2) return;
  const std::vector<QPointF> pts =
      drw.aP.alignment == TGPPen::TAlignment::Inset ? InsetPolygon(aPoints, drw.aP.width / 2.0) : aPoints;
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
  path.closeSubpath();
  GPDrawPath(drw, path);
}

void GPFillPath(TPNDDraw& drw, const QPainterPath& aPath) {
  if (drw.aG == nullptr) return;
  QPainter& p = *drw.aG;
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path = aPath;
  path.setFillRule(Qt::OddEvenFill);
  FillClipped(p, path, ToQColor(drw.aB.color));
}

}  // namespace pnd
