/*
 * Builds box outlines and connector routes as painter paths in device pixels, then paints them on
 * the screen canvas kC with the paint kP, or on paper through aG with the pen aP and brush aB.
 * FlowShapePath and LinkGeometry serve both outputs, so screen and paper share their geometry. A
 * box's Recalc has to run before Draw or Print, which place the text from the lines and metrics it
 * stored. Paint, pen and brush belong to the drawing context and outlast a call, so their order of
 * setting and resetting matters.
 */
#include "render/chart_components.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace pnd {

namespace {

using F = TQZLFlowType;
using L = TQZLinkType;
constexpr double kDeg = 180.0 / std::numbers::pi;

}  // namespace

// The screen and paper forms differ where the two back ends always have: paper rounds a
// terminator's corners by h/4, waves a document's bottom with one cubic and bows a database's ends
// with doubled cubic controls.
QPainterPath FlowShapePath(F aType, double l, double t, double r, double b, bool aPaper) {
  const double w = r - l, h = b - t;
  QPainterPath p;
  auto poly = [&](std::initializer_list<QPointF> aPoints) {
    bool first = true;
    for (const QPointF& q : aPoints) {
      if (first) p.moveTo(q); else p.lineTo(q);
      first = false;
    }
    p.closeSubpath();
  };
  // The wave runs along b from left to right, then the path returns over the top. Its controls lie
  // beyond b, so it dips below the box: with h = 60 the screen's control at b + 10 gives a dip of
  // 5. aRight and aTop let the front sheet of ftMultiDocument stop short of r and t.
  auto document = [&](double aRight, double aTop) {
    p.moveTo(l, b);
    if (aPaper) {
      p.cubicTo(l + w / 4, b + h / 4, r - w / 4, b - h / 4, aRight, b);
    } else {
      p.quadTo(l + w / 4, b + h / 6, l + w / 2, b);
      p.quadTo(r - w / 4, b - h / 6, aRight, b);
    }
    p.lineTo(aRight, aTop);
    p.lineTo(l, aTop);
    p.closeSubpath();
  };
  switch (aType) {
    case F::ftTerminator: {
      const double rad = aPaper ? h / 4 : h / 2;
      p.addRoundedRect(QRectF(l, t, w, h), rad, rad);
      break;
    }
    case F::ftProcess:
    case F::ftPredefined: p.addRect(QRectF(l, t, w, h)); break;
    case F::ftDocument: document(r, t); break;
    case F::ftMultiDocument: {
      // Both steps come from the width, for vertical offsets too: w = 300 gives 10 and 20. The two
      // rear sheets are L-shaped strips m1 wide that touch the next sheet without overlapping it,
      // because an overlap would become a hole under the odd-even fill.
      const double m1 = w / 30, m2 = 2 * m1;
      poly({{l + m2, t}, {r, t}, {r, b - m2}, {r - m1, b - m2}, {r - m1, t + m1}, {l + m2, t + m1}});
      poly({{l + m1, t + m1}, {r - m1, t + m1}, {r - m1, b - m1}, {r - m2, b - m1}, {r - m2, t + m2}, {l + m1, t + m2}});
      document(r - m2, t + m2);
      break;
    }
    case F::ftDecision: poly({{l + w / 2, t}, {r, t + h / 2}, {l + w / 2, b}, {l, t + h / 2}}); break;
    case F::ftData: poly({{l + w / 8, t}, {r, t}, {r - w / 8, b}, {l, b}}); break;
    case F::ftDatabase: {
      // The sides end m inside the box and the controls lie m outside it. With h = 200, m is 10:
      // the single control brings the screen's bow exactly to t, the doubled one carries paper's
      // to t - 5.
      const double m = h / 20;
      p.moveTo(l, b - m);
      p.lineTo(l, t + m);
      if (aPaper) p.cubicTo(l + w / 2, t - m, l + w / 2, t - m, r, t + m); else p.quadTo(l + w / 2, t - m, r, t + m);
      p.lineTo(r, b - m);
      if (aPaper) p.cubicTo(l + w / 2, b + m, l + w / 2, b + m, l, b - m); else p.quadTo(l + w / 2, b + m, l, b - m);
      p.closeSubpath();
      break;
    }
    case F::ftManualInput: poly({{l, t + h / 8}, {r, t}, {r, b}, {l, b}}); break;
    case F::ftManualOperation: poly({{l, t}, {r, t}, {r - w / 8, b}, {l + w / 8, b}}); break;
    case F::ftPreparation:
      poly({{l + w / 4, t}, {r - w / 4, t}, {r, t + h / 2}, {r - w / 4, b}, {l + w / 4, b}, {l, t + h / 2}});
      break;
    case F::ftEllipse: p.addEllipse(QRectF(l, t, w, h)); break;
    case F::ftStart:
      // The left side's controls sit on l, but the cubic covers three quarters of the way to them,
      // so the bulge peaks at l + w / 32: 10 pixels inside l for w = 320.
      p.moveTo(l + w / 8, t);
      p.lineTo(r - w / 8, t);
      p.lineTo(r, t + h / 2);
      p.lineTo(r - w / 8, b);
      p.lineTo(l + w / 8, b);
      p.cubicTo(l, b - h / 4, l, t + h / 4, l + w / 8, t);
      p.closeSubpath();
      break;
    case F::ftStep:
      poly({{l, t}, {r - w / 8, t}, {r, t + h / 2}, {r - w / 8, b}, {l, b}, {l + w / 8, t + h / 2}});
      break;
    case F::ftEnd:
      p.moveTo(l, t);
      p.lineTo(r - w / 8, t);
      p.cubicTo(r, t + h / 4, r, b - h / 4, r - w / 8, b);
      p.lineTo(l, b);
      p.lineTo(l + w / 8, t + h / 2);
      p.closeSubpath();
      break;
  }
  return p;
}

// ---- Flow box ----

TPNDFlow::TPNDFlow(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseFlow(aOwner, aPreview) {}

TPNDFlow::TPNDFlow(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseFlow(aOwner, aPreview, aLayer) {}

void TPNDFlow::Recalc(uint16_t aReason) {
  TPNDBaseFlow::Recalc(aReason);
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, fLineSize, ratio);
  // Draw and Print multiply the character height by fRatio, so a zero, negative or NaN ratio
  // becomes 1 instead of spoiling the text size.
  fRatio = ratio > 0 ? ratio : 1.0;
  fFace = TPNDCalc::CurrentSVGFace();
  // Widened to 64 bits before doubling, then clamped back. A scaled width of 40000 with a padding
  // of 2000 leaves 36000 for the text.
  const int64_t px = fPaddingX, py = fPaddingY;
  TPNDCalc::CalcFlowTxtPoints(fText, aTxtPoints, ClampToInt32(SatSub(BaseScaleWidth(), 2 * px)),
                              ClampToInt32(SatSub(BaseScaleHeight(), 2 * py)), ClampToInt32(px), ClampToInt32(py),
                              fFlowType, fInterline);
}

void TPNDFlow::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  const QPointF c1 = SkPoint(drw, GetPoint(1)), c2 = SkPoint(drw, GetPoint(2));
  // Points 1 and 2 may be any two opposite corners, while the outline needs left before right and
  // top before bottom. The text origin below still starts from point 1 itself.
  const QRectF box = QRectF(c1, c2).normalized();
  if (FiniteRect(box)) {
    SkSetLineType(drw, fLineType, State());
    drw.kP.antiAlias = true;
    const QPainterPath path = FlowShapePath(fFlowType, box.left(), box.top(), box.right(), box.bottom(), false);
    if (fFill && BackAlpha() != 0) {
      drw.kP.style = TSkPaint::TStyle::Fill;
      drw.kP.color = fBackColor;
      SkDrawPath(drw, path);
    }
    // Width 0 means no border. Without this test Qt would draw a one-pixel line, which is how it
    // treats a pen of width 0.
    if (GetPenWidth() > 0) {
      drw.kP.style = TSkPaint::TStyle::Stroke;
      drw.kP.color = GetColor();
      drw.kP.strokeWidth = MMToDrawY(drw, GetPenWidth());
      SkDrawPath(drw, path);
      if (fFlowType == F::ftPredefined) {
        const double w = box.width();
        for (double x : {box.left() + w / 15, box.right() - w / 15})
          SkDrawLine(drw, static_cast<float>(x), static_cast<float>(box.top()), static_cast<float>(x),
                     static_cast<float>(box.bottom()));
      }
    }
  }
  if (fText.empty()) return;
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // The height is in thousandths of a millimetre: 3500 at 96 dpi is 3.5 * 3.78, about 13.2 pixels
  // before the ratio.
  const double em = static_cast<double>(fFontHeight) / 1000.0 * drw.MMyToPto * fRatio;
  // Paddings are millimetres on paper whatever the document's unit.
  const double ox = c1.x() + drw.BasePtoX(GetPaddingX()), oy = c1.y() + drw.BasePtoY(GetPaddingY());
  // Tested before save(), so leaving early keeps the painter's save and restore calls paired.
  if (!std::isfinite(em) || !std::isfinite(ox) || !std::isfinite(oy)) return;
  QPainter& p = *drw.kC;
  p.save();
  p.translate(ox, oy);
  // The metrics are micrometres and are used by size whatever their sign: a leads from the line's
  // top to the baseline, u from there to the underline.
  const double a = std::abs(static_cast<double>(fAscent)) * drw.BDpiy;
  const double u = std::abs(static_cast<double>(fPosUnderline)) * drw.BDpiy;
  const TWrappedLines lines(fText);
  drw.kP.dash.clear();
  drw.kP.color = fFontColor;
  for (const TQZLTxtInf& line : aTxtPoints) {
    const TWrappedLine s = lines.Line(line);
    if (s.text.empty()) continue;
    const double x = static_cast<double>(line.bX) * drw.BDpix, y = static_cast<double>(line.bY) * drw.BDpiy;
    // The underline is stroked here, one pixel thick and as long as the text measured at the same
    // em; Print hands fUnderline to PaintText instead.
    if (fUnderline) {
      drw.kP.style = TSkPaint::TStyle::Stroke;
      drw.kP.cap = TSkPaint::TCap::Butt;
      drw.kP.strokeWidth = 1;
      SkDrawLine(drw, static_cast<float>(x), static_cast<float>(y + u + a),
                 static_cast<float>(x + PaintTextWidth(face, s.text, em, s.direction)), static_cast<float>(y + u + a));
    }
    p.save();
    p.translate(x, y + a);
    PaintText(p, face, s.text, em, fFontColor, 1.0, false, false, s.direction);
    p.restore();
  }
  drw.kP.style = TSkPaint::TStyle::StrokeAndFill;
  drw.kP.strokeWidth = 1;
  p.restore();
}

void TPNDFlow::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  const QPointF c1 = GPPointF(drw, GetPoint(1)), c2 = GPPointF(drw, GetPoint(2));
  const QRectF box = QRectF(c1, c2).normalized();
  if (FiniteRect(box)) {
    const QPainterPath path = FlowShapePath(fFlowType, box.left(), box.top(), box.right(), box.bottom(), true);
    if (fFill) {
      drw.aB.color = AlphaColorToGPColor(fBackColor);
      GPFillPath(drw, path);
    }
    if (GetPenWidth() > 0) {
      // A fresh pen drops the cap, join and dash of an earlier item. GPSetLineType has to come
      // after it, or the reset would drop the new pattern too.
      drw.aP = TGPPen{};
      drw.aP.color = AlphaColorToGPColor(GetColor());
      drw.aP.width = drw.DrawBasePtoX(GetPenWidth());
      GPSetLineType(drw, fLineType, GetPenWidth());
      GPDrawPath(drw, path);
      if (fFlowType == F::ftPredefined) {
        const double w = box.width();
        for (double x : {box.left() + w / 15, box.right() - w / 15})
          GPDrawLine(drw, static_cast<float>(x), static_cast<float>(box.top()), static_cast<float>(x),
                     static_cast<float>(box.bottom()));
      }
      // The next item's pen starts solid.
      GPSetLineType(drw, TQZLineType::iiSolid, GetPenWidth());
    }
  }
  if (fText.empty() || drw.aC == nullptr) return;
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // Whole pixels: 3500 at 600 dpi is 82.7 and becomes 82. A height below one pixel truncates to 0
  // and prints no text.
  const long double emL = std::trunc(static_cast<long double>(fFontHeight) / 1000.0L * drw.MMyToPto * fRatio);
  if (!std::isfinite(static_cast<double>(emL)) || emL <= 0) return;
  const double em = static_cast<double>(emL);
  const double ox = c1.x() + drw.BasePtoX(GetPaddingX()), oy = c1.y() + drw.BasePtoY(GetPaddingY());
  if (!std::isfinite(ox) || !std::isfinite(oy)) return;
  drw.ResetMatrix(drw.State);
  QPainter& p = *drw.aC;
  const TWrappedLines lines(fText);
  for (const TQZLTxtInf& line : aTxtPoints) {
    const TWrappedLine s = lines.Line(line);
    if (s.text.empty()) continue;
    // The origin is rounded apart from the line offset, so the lines share one whole-pixel origin.
    // Halves go to the even neighbour by default: 12.5 becomes 12.
    const double x = TQZLPto::GetDraw(ClampToInt32(line.bX), drw.Dpix) + std::nearbyint(ox);
    const double y = TQZLPto::GetDraw(ClampToInt32(line.bY), drw.Dpiy) + std::nearbyint(oy);
    p.save();
    p.translate(x, y + em * FaceAscent(face));
    PaintText(p, face, s.text, em, fFontColor, 0, fUnderline, false, s.direction);
    p.restore();
  }
}

// ---- Connector ----

TPNDLink::TPNDLink(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseLink(aOwner, aPreview) {}

TPNDLink::TPNDLink(TPNDBaseLabel& aOwner, bool aPreview, int32_t aNumPoints)
    : TPNDBaseLink(aOwner, aPreview, aNumPoints) {}

TPNDLink::TPNDLink(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseLink(aOwner, aPreview, aLayer) {}

namespace {

// The drawn route of a connector in device pixels, every point through the drawing scale.
struct TLinkGeometry {
  QPainterPath path;
  QPointF a, b;            // the anchors
  QPointF fromRef, toRef;  // where each marker is oriented from
  bool byAngle = false;
  double fromAngle = 0, toAngle = 0;
};

// aDev maps item points to device pixels, which lets screen and paper run the same route code.
// When Ends fails, the result is false and g stays untouched.
template <class ToDevice>
bool LinkGeometry(const TPNDBaseLink& aLink, ToDevice aDev, TLinkGeometry& g) {
  TQZLBase a, b;
  if (!aLink.Ends(a, b)) return false;
  const auto dev = [&](const TQZLBase& p) { return aDev(TQZLPto{p.X, p.Y}); };
  g.a = dev(a);
  g.b = dev(b);
  g.path.moveTo(g.a);
  g.fromRef = g.b;
  g.toRef = g.a;
  const std::vector<TQZLBase> pts = aLink.RoutePoints(a, b);
  switch (aLink.LinkType()) {
    case L::ltDirLine: g.path.lineTo(g.b); break;
    case L::ltArc: {
      // Without a radius there is no circle to follow: a straight line takes its place, and
      // byAngle stays false so that the anchors orient the markers.
      if (aLink.Radio() <= 0) {
        g.path.lineTo(g.b);
        break;
      }
      // The centre and a point one radius away on both axes go through the mapping, so each axis
      // gets its own pixel radius when the two resolutions differ.
      const QPointF c = dev(TQZLBase{aLink.Cx(), aLink.Cy()});
      const QPointF e = dev(TQZLBase{SatAdd(aLink.Cx(), aLink.Radio()), SatAdd(aLink.Cy(), aLink.Radio())});
      const double rx = e.x() - c.x(), ry = e.y() - c.y();
      // Qt counts angles counter-clockwise, the arc's are taken with y pointing down.
      QPainterPath arc;
      // A start of pi / 2, straight down, becomes -90, which Qt also puts at the bottom. The arc
      // gets its own path because g.path already holds a start at the anchor.
      arc.arcMoveTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), -aLink.StartAngle() * kDeg);
      arc.arcTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), -aLink.StartAngle() * kDeg, -aLink.Sweep() * kDeg);
      g.path = arc;
      g.byAngle = true;
      g.fromAngle = aLink.ArcMarkerAngle(a, b, true);
      g.toAngle = aLink.ArcMarkerAngle(a, b, false);
      break;
    }
    case L::ltCurve: {
      aLink.CurveControls(a, b);
      const TQZLBase ca = aLink.CurveA(), cb = aLink.CurveB();
      g.path.cubicTo(dev(ca), dev(cb), g.b);
      // A cubic leaves and enters along the line to its nearest control, so these references align
      // the markers with the curve.
      g.fromRef = dev(ca);
      g.toRef = dev(cb);
      break;
    }
    case L::ltRoundCorner: {
      size_t i = 1;
      // Points go in threes, two controls and an end; one or two left over become straight lines.
      // Nine points give cubics from 1 to 3 and 4 to 6, then lines to 7 and 8. Point 0 is skipped
      // because the path already starts at the anchor.
      for (; i + 2 < pts.size(); i += 3) g.path.cubicTo(dev(pts[i]), dev(pts[i + 1]), dev(pts[i + 2]));
      for (; i < pts.size(); ++i) g.path.lineTo(dev(pts[i]));
      g.fromRef = dev(aLink.MarkerNeighbour(a, b, true));
      g.toRef = dev(aLink.MarkerNeighbour(a, b, false));
      break;
    }
    default:
      for (size_t i = 1; i < pts.size(); ++i) g.path.lineTo(dev(pts[i]));
      g.fromRef = dev(aLink.MarkerNeighbour(a, b, true));
      g.toRef = dev(aLink.MarkerNeighbour(a, b, false));
      break;
  }
  return true;
}

}  // namespace

QPainterPath LinkScreenPath(const TPNDBaseLink& aLink, const TPNDDraw& drw) {
  TLinkGeometry g;
  // Same mapping as in Draw, so the path matches the painted route.
  if (!LinkGeometry(aLink, [&](const TQZLPto& p) { return SkPoint(drw, p); }, g)) return QPainterPath();
  return g.path;
}

void TPNDLink::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  TLinkGeometry g;
  if (!LinkGeometry(*this, [&](const TQZLPto& p) { return SkPoint(drw, p); }, g)) return;
  drw.kP.color = GetColor();
  drw.kP.strokeWidth = MMToDrawY(drw, GetPenWidth());
  drw.kP.cap = TSkPaint::TCap::Butt;
  SkSetLineType(drw, fLineType, State());
  drw.kP.antiAlias = true;
  drw.kP.style = TSkPaint::TStyle::Stroke;
  SkDrawPath(drw, g.path);
  // Without this the markers' outlines would inherit the route's dashes.
  drw.kP.dash.clear();
  const float half = QZLab().Settings().TermSize() * drw.MMyToPto / 2;
  constexpr int16_t kDivisor = 8;
  auto marker = [&](TQZLTermType aType, TAlphaColor aFill, QPointF aTip, QPointF aRef, double aAngle) {
    if (aType == TQZLTermType::ttNone) return;
    // For an arc the angle travels in place of the reference point's x, and the last argument
    // tells the two forms apart.
    if (g.byAngle)
      SkDrawTerm(drw, aType, GetColor(), aFill, half, static_cast<float>(aTip.x()), static_cast<float>(aTip.y()),
                 static_cast<float>(aAngle), 0, kDivisor, true);
    else
      SkDrawTerm(drw, aType, GetColor(), aFill, half, static_cast<float>(aTip.x()), static_cast<float>(aTip.y()),
                 static_cast<float>(aRef.x()), static_cast<float>(aRef.y()), kDivisor, false);
  };
  marker(fFromType, fFromColor, g.a, g.fromRef, g.fromAngle);
  marker(fToType, fToColor, g.b, g.toRef, g.toAngle);
}

void TPNDLink::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  TLinkGeometry g;
  if (!LinkGeometry(*this, [&](const TQZLPto& p) { return GPPointF(drw, p); }, g)) return;
  drw.aP = TGPPen{};
  drw.aP.color = AlphaColorToGPColor(GetColor());
  drw.aP.width = drw.DrawBasePtoX(GetPenWidth());
  GPSetLineType(drw, fLineType, GetPenWidth());
  drw.aP.join = TGPPen::TJoin::Miter;
  GPDrawPath(drw, g.path);
  // Paper draws every marker the screen draws, in the settings' marker colour, TermSize across
  // its half (the screen's half size is half of it).
  GPSetLineType(drw, TQZLineType::iiSolid, GetPenWidth());
  drw.aP.color = AlphaColorToGPColor(QZLab().Settings().TermColor());
  const int32_t s = RoundToInt32(static_cast<long double>(QZLab().Settings().TermSize()) * drw.MMyToPto);
  constexpr int16_t kDivisor = 8;
  auto marker = [&](TQZLTermType aType, TAlphaColor aFill, QPointF aTip, QPointF aRef, double aAngle) {
    if (aType == TQZLTermType::ttNone) return;
    // The two ends can have different fills, so the brush is set per marker while the pen colour
    // is shared.
    drw.aB.color = AlphaColorToGPColor(aFill);
    const TPointF tip{static_cast<float>(aTip.x()), static_cast<float>(aTip.y())};
    if (g.byAngle)
      GPDrawTerm(drw, aType, tip, TPointF{static_cast<float>(aAngle), 0}, s, kDivisor, true);
    else
      GPDrawTerm(drw, aType, tip, TPointF{static_cast<float>(aRef.x()), static_cast<float>(aRef.y())}, s, kDivisor,
                 false);
  };
  marker(fFromType, fFromColor, g.a, g.fromRef, g.fromAngle);
  marker(fToType, fToColor, g.b, g.toRef, g.toAngle);
}

}  // namespace pnd
