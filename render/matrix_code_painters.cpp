#include "render/matrix_code_painters.h"

#include <algorithm>
#include <vector>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "barcodes/code_2d_item.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"

namespace pnd {

namespace {

// Where the grid's module (0, 0) begins and how a module offset turns on the page: a module
// column c, row r covers origin + (c, r) x (mw, mh) in the symbol's own frame, which is then
// turned about the anchor.
struct TGridFrame {
  double ax = 0, ay = 0;  // the anchor
  double ox = 0, oy = 0;  // the unturned grid origin
  double mw = 0, mh = 0;  // module width and height in pixels
  TQZLAngle angle = TQZLAngle::ag0;
};

// A page offset (dx, dy) from the anchor turned counter-clockwise by the angle.
QPointF Turn(const TGridFrame& f, double x, double y) {
  const double dx = x - f.ax, dy = y - f.ay;
  switch (f.angle) {
    case TQZLAngle::ag90: return {f.ax + dy, f.ay - dx};
    case TQZLAngle::ag180: return {f.ax - dx, f.ay - dy};
    case TQZLAngle::ag270: return {f.ax - dy, f.ay + dx};
    default: return {x, y};
  }
}

TGridFrame Frame(const TPNDDraw& drw, const TCodeGridPlace& aPlace) {
  TGridFrame f;
  f.ax = aPlace.anchor.x();
  f.ay = aPlace.anchor.y();
  f.angle = aPlace.angle;
  f.mw = static_cast<double>(aPlace.moduleW) * drw.MMyToPto;
  f.mh = static_cast<double>(aPlace.moduleH) * drw.MMyToPto;
  const float padX = aPlace.horz == TQZLHorzAlign::haJustify ? 0.0f : aPlace.padX;
  float ox = 0, oy = 0;
  BoxOrigin(ox, oy, aPlace.horz, static_cast<float>(f.ax), static_cast<float>(f.ay),
            static_cast<float>(padX * drw.MMyToPto), static_cast<float>(aPlace.padY * drw.MMyToPto),
            static_cast<float>(aPlace.boxW), static_cast<float>(aPlace.boxH), aPlace.vert, TQZLAngle::ag0);
  f.ox = ox;
  f.oy = oy;
  return f;
}

TCodeGridPlace ItemPlace(const TPNDBase2DCode& aItem, QPointF aAnchor, double aBoxW, double aBoxH) {
  TCodeGridPlace g;
  g.anchor = aAnchor;
  g.moduleW = aItem.GetBarWidth();
  g.moduleH = aItem.GetBarHeight();
  g.padX = aItem.GetPaddingX();
  g.padY = aItem.GetPaddingY();
  g.boxW = aBoxW;
  g.boxH = aBoxH;
  g.horz = aItem.GetHorzAlign();
  g.vert = aItem.GetVertAlign();
  g.angle = aItem.GetAngle();
  return g;
}

// The painter's device in pixels, with a margin; rectangles are cut to it before they join the
// path, so that the fill never has to clip a path of thousands of modules.
QRectF DeviceLimit(const QPainter* p) {
  const QPaintDevice* dev = p != nullptr ? p->device() : nullptr;
  if (dev == nullptr) return {};
  return QRectF(-4, -4, dev->width() + 8.0, dev->height() + 8.0);
}

// The device rectangles of the bars, cut to aLimit. Neighbouring modules of a row join into one
// rectangle first: one rectangle per run of dark modules fills several times faster than one per
// module and looks the same. The rectangles never overlap.
std::vector<QRectF> BarRects(const TGridFrame& f, const TCodeBars& aBars, const QRectF& aLimit) {
  std::vector<QRectF> rects;
  rects.reserve(aBars.bars.size());
  auto add = [&](const TCodeBar& b) {
    const double x = f.ox + b.x * f.mw, y = f.oy + b.y * f.mh;
    const QPointF a = Turn(f, x, y), c = Turn(f, x + b.w * f.mw, y + b.h * f.mh);
    // The turned corners' box cut to the limit (what normalized() and intersected() give, without
    // their calls: a large symbol has thousands of runs).
    const double left = std::max(std::min(a.x(), c.x()), aLimit.left());
    const double right = std::min(std::max(a.x(), c.x()), aLimit.right());
    const double top = std::max(std::min(a.y(), c.y()), aLimit.top());
    const double bottom = std::min(std::max(a.y(), c.y()), aLimit.bottom());
    if (left < right && top < bottom) rects.emplace_back(QPointF(left, top), QPointF(right, bottom));
  };
  TCodeBar run{};
  bool open = false;
  for (const TCodeBar& b : aBars.bars) {
    if (open && b.y == run.y && b.h == run.h && b.x == run.x + run.w) {
      run.w += b.w;
      continue;
    }
    if (open) add(run);
    run = b;
    open = true;
  }
  if (open) add(run);
  return rects;
}

QRectF BoundsPixels(const TPNDDraw& drw, const TQZLRect& b) {
  return QRectF(QPointF(drw.GetDrawX(b.Left) + drw.DSX, drw.GetDrawY(b.Top) + drw.DSY),
                QPointF(drw.GetDrawX(b.Right) + drw.DSX, drw.GetDrawY(b.Bottom) + drw.DSY))
      .normalized();
}

QPainterPath RectPath(const QRectF& r, const QRectF& aLimit) {
  QPainterPath path;
  const QRectF cut = r.intersected(aLimit);
  if (!cut.isEmpty()) path.addRect(cut);
  return path;
}

}  // namespace

void DrawCode2D(TPNDDraw& drw, const TPNDBase2DCode& aItem) {
  if (drw.kC == nullptr) return;
  // An export must not leave a label without its code unsaid; the screen shows the empty symbol.
  if (drw.State == TQZLDrawState::dsExport) aItem.CheckOutput();
  const QRectF limit = DeviceLimit(drw.kC);
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Fill;
  const QRectF bounds = BoundsPixels(drw, aItem.BoundsRect());
  if (aItem.GetFilled()) {
    drw.kP.antiAlias = true;
    drw.kP.color = aItem.GetBackColor();
    SkDrawPath(drw, RectPath(bounds, limit));
  }
  const QPointF anchor = SkPoint(drw, aItem.GetPoint(1));
  if (aItem.IsDataBound() && drw.State == TQZLDrawState::dsLabel) {
    SkDrawDataMark(drw, static_cast<float>(anchor.x()), static_cast<float>(anchor.y()));
    drw.kP.style = TSkPaint::TStyle::Fill;
  }
  // The bounds are the turned box: its unturned width and height are exchanged at a quarter turn.
  const bool across = aItem.GetAngle() == TQZLAngle::ag90 || aItem.GetAngle() == TQZLAngle::ag270;
  const double w = across ? bounds.height() : bounds.width(), h = across ? bounds.width() : bounds.height();
  SkPaintCodeBars(drw, ItemPlace(aItem, anchor, w, h), aItem.StoredBars(), aItem.GetColor());
}

void SkPaintCodeBars(TPNDDraw& drw, const TCodeGridPlace& aPlace, const TCodeBars& aBars, TAlphaColor aColor) {
  if (drw.kC == nullptr) return;
  const QRectF limit = DeviceLimit(drw.kC);
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Fill;
  drw.kP.antiAlias = false;
  drw.kP.color = aColor;
  // Aliased rectangles meet without seams on pixels, and are filled there as the whole-pixel
  // rectangles a path fill of them would cover; other devices take one path.
  SkFillRects(drw, BarRects(Frame(drw, aPlace), aBars, limit));
}

void GPPaintCodeBars(TPNDDraw& drw, const TCodeGridPlace& aPlace, const TCodeBars& aBars, TAlphaColor aColor) {
  if (drw.aG == nullptr) return;
  drw.aB.color = AlphaColorToGPColor(aColor);
  GPFillPath(drw, RectsPath(BarRects(Frame(drw, aPlace), aBars, DeviceLimit(drw.aG))));
}

void PrintCode2D(TPNDDraw& drw, const TPNDBase2DCode& aItem) {
  if (drw.aG == nullptr) return;
  TCodeValue value = aItem.StoredCode();
  if (aItem.FillType() != TQZLFillType::ftNone)
    value = aItem.CodeOfValue(aItem.QZLab().DataValue(aItem.FillName(), aItem.GetFormat(), aItem.FillType()));
  TCodeBars bars;
  if (!aItem.EncodeBars(value, bars)) {
    if (value.bytes.empty()) return;  // an empty PDF417 code: nothing to print
    // Named as typed.
    ThrowCodeNotEncodable(aItem.SymbologyName(),
                          aItem.ItemType() == TQZLItemType::itQRCode ? value.bytes : CodeValueText(value));
  }
  // The box has the symbol's size on paper whatever the drawing scale, as on screen and in SVG.
  const int64_t scale = aItem.QZLab().Measure().DrawScale();
  const double boxW = BaseToPrintX(drw, SatMul(aItem.SymbolWidth(bars.modulesX), scale));
  const double boxH = BaseToPrintY(drw, SatMul(aItem.SymbolHeight(bars.rows), scale));
  const QRectF limit = DeviceLimit(drw.aG);
  const QPointF anchor = GPPointF(drw, aItem.GetPoint(1));
  if (aItem.GetFilled()) {
    TRectF back = TRectF::Create(static_cast<float>(anchor.x()), static_cast<float>(anchor.y()),
                                 static_cast<float>(anchor.x() + boxW), static_cast<float>(anchor.y() + boxH));
    AlignRectF(back, aItem.GetHorzAlign(), aItem.GetVertAlign(), aItem.GetAngle());
    drw.aB.color = AlphaColorToGPColor(aItem.GetBackColor());
    GPFillPath(drw, RectPath(QRectF(QPointF(back.Left, back.Top), QPointF(back.Right, back.Bottom)), limit));
  }
  GPPaintCodeBars(drw, ItemPlace(aItem, anchor, boxW, boxH), bars, aItem.GetColor());
}

}  // namespace pnd
