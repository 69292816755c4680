/*
 * Measures and places a dimension's text, then paints its lines, arc, heads and text on screen or
 * paper. Recalc stores the text's origins, angle and points 9 and 10, which Draw and Print rely
 * on, so it has to run first. Both painters fill a TDimPass with their own callbacks and hand it
 * to Strokes, which alone decides which points are joined and in what order. The arc of an angle
 * is not stored: AngleArc derives it from points 5, 6 and 7 in Recalc and again in Strokes.
 */
#include "render/dimension_component.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include <QPointF>

#include "document/base_label.h"
#include "document/dim_style.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"
#include "render/line_painters.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

using L = long double;

bool IsLinear(TQZDimType t) {
  return t == TQZDimType::dmtHorz || t == TQZDimType::dmtVert || t == TQZDimType::dmtAligned;
}

// The circle through points 5, 7 and 6 of an angle dimension, as its painters draw the arc.
bool AngleArc(const TPNDBaseDim& aDim, TArcGeometry& aArc) {
  // The arc runs from point 5 through 7 to 6. When no circle fits, the result is false and aArc
  // must not be used. The end angle is dropped, since start and sweep already fix it; the corners
  // span the circle's bounding square.
  const TQZLPto p5 = aDim.GetPoint(5), p6 = aDim.GetPoint(6), p7 = aDim.GetPoint(7);
  double end = 0;
  if (!TDraw2D::ArcThreePoints(p5.bX, p5.bY, p7.bX, p7.bY, p6.bX, p6.bY, aArc.cx, aArc.cy, aArc.radius,
                               aArc.startAngle, end, aArc.sweepAngle, aArc.clockWise))
    return false;
  aArc.start = p5;
  aArc.end = p6;
  aArc.corner1 = TQZLPto{SatSub(aArc.cx, aArc.radius), SatSub(aArc.cy, aArc.radius)};
  aArc.corner2 = TQZLPto{SatAdd(aArc.cx, aArc.radius), SatAdd(aArc.cy, aArc.radius)};
  return true;
}

// Clears the recalculation's guard however the run ends.
class TBusyGuard {
 public:
  explicit TBusyGuard(bool& aFlag) : fFlag(aFlag) { fFlag = true; }
  ~TBusyGuard() { fFlag = false; }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  bool& fFlag;
};

}  // namespace

void TPNDDim::Recalc(uint16_t aReason) {
  // Tested before the guard exists: a nested call that built its own guard would clear the flag
  // while the outer run is still working.
  if (fCalcBusy) return;
  TBusyGuard busy(fCalcBusy);
  if (aReason != 3) TPNDBaseDim::Recalc(aReason);
  // Has to come before the reads of points 5 to 8 below, which it places.
  QZLab().AsignDimPosition(this, false);
  const TPNDDimStyle& s = DimStyle();
  // An empty text has no height: the layout gets ascent and descent 0.
  int32_t ascent = 0, descent = 0;
  if (!fDText.empty()) {
    TPNDCalc::FontSettings(fDText, s.FontName(), s.GetBaseFontHeight(), s.Bold(), s.Italic(), ascent, descent,
                           fTxtWidth, fRatio);
    fFace = TPNDCalc::CurrentSVGFace();
  }
  // Measured on paper; laid out in the drawing's own micrometres.
  const int64_t k = QZLab().Measure().DrawScale();
  if (fDimType == TQZDimType::dmtAngle) {
    const TQZLPto p7 = GetPoint(7);
    L cx = 0, cy = 0, r = 0;
    TArcGeometry arc;
    if (AngleArc(*this, arc)) {
      cx = arc.cx, cy = arc.cy, r = arc.radius;
    } else {
      // No circle through the three points: point 8 serves as the centre and its distance to point
      // 7 as the radius, so the text still gets a place.
      const TQZLPto p8 = GetPoint(8);
      cx = p8.bX, cy = p8.bY;
      r = TDraw2D::Distance(p8.bX, p8.bY, p7.bX, p7.bY);
    }
    const double a7 = TDraw2D::NormalizeAngle(
        std::atan2(static_cast<double>(static_cast<L>(p7.bY) - cy), static_cast<double>(static_cast<L>(p7.bX) - cx)));
    // The text sits on the ray from the centre through point 7, beyond the arc by 0.6 of its
    // height. Ascent and descent adding up to 3200 at scale 10 give 19200; with the centre at 0,
    // radius 50000 and angle 0, the text lands at x = 69200.
    const L gap = Round(static_cast<L>(ascent + descent) * static_cast<L>(k) * 0.6L);
    fTxtX = Round(cx + Round(std::cos(static_cast<L>(a7)) * (r + gap)));
    fTxtY = Round(cy + Round(std::sin(static_cast<L>(a7)) * (r + gap)));
    fAngleText = 0;
    fPTxtX = fTxtX;
    fPTxtY = fTxtY;
    SetBase(9, fTxtX, fTxtY);
    SetBase(10, fTxtX, fTxtY);
  } else {
    const TQZLPto p5 = GetPoint(5), p6 = GetPoint(6);
    // Points 9 and 10 are the inner ends of a split dimension line, where Strokes leaves the gap
    // for the text. The products saturate, so a huge scale can't wrap the sizes around.
    int64_t p9x = 0, p9y = 0, p10x = 0, p10y = 0;
    DimTextLayout(s.TextPos(), p9x, p9y, p5.bX, p5.bY, p6.bX, p6.bY, SatMul(s.GetBaseFontHeight(), k),
                  SatMul(fTxtWidth, k), SatMul(ascent, k), SatMul(descent, k), p10x, p10y, fTxtX, fTxtY, fPTxtX,
                  fPTxtY, fAngleText);
    SetBase(9, p9x, p9y);
    SetBase(10, p10x, p10y);
  }
  // Last, once the text origins and points 9 and 10 have their new values.
  CalcBounds();
}

TArrowLinePaint TPNDDim::TextPaint() const {
  const TPNDDimStyle& s = DimStyle();
  TArrowLinePaint a;
  a.text = fDText;
  a.fontName = s.FontName();
  a.fontHeight = s.FontHeight();
  a.bold = s.Bold();
  a.italic = s.Italic();
  a.underline = s.Underline();
  a.fontColor = s.FontColor();
  a.ratio = fRatio;
  a.angleText = fAngleText;
  a.txtX = fTxtX;
  a.txtY = fTxtY;
  a.pTxtX = fPTxtX;
  a.pTxtY = fPTxtY;
  return a;
}

namespace {

// How one painting pass (screen or paper) draws a dimension's strokes: its pens (extension or
// dimension lines), a segment between two item points, the device position of an item point, the
// heads' pen and one head (tip, reference point), and the arc of an angle.
struct TDimPass {
  // Every callback has to be set before Strokes runs, because calling an empty std::function
  // throws; that is why Draw assigns a headPen that does nothing. The callbacks capture locals of
  // Draw or Print by reference, so a pass must not outlive that call.
  explicit TDimPass(TPNDDraw& aDrw) : drw(aDrw) {}
  TPNDDraw& drw;
  std::function<void(bool aExtension)> pen;
  std::function<void(int, int)> segment;
  std::function<QPointF(int)> point;
  std::function<void()> headPen;
  std::function<void(const QPointF&, const QPointF&)> head;
  std::function<void(const TArcGeometry&)> arc;
};

// The lines, arc and heads of the dimension's kind, in the order both passes draw them.
void Strokes(const TPNDDim& aDim, const TDimPass& k) {
  const TPNDDimStyle& s = aDim.DimStyle();
  const TQZDimType type = aDim.DimType();
  auto headAt = [&](int tip, int by) { k.head(k.point(tip), k.point(by)); };
  if (IsLinear(type)) {
    k.pen(true);
    k.segment(3, 7);
    k.segment(4, 8);
  }
  k.pen(false);
  switch (type) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtDiameter1:
      k.segment(1, 2);
      k.segment(3, 4);
      // Comes after the lines: on paper it turns the shared pen solid and gives it the head
      // colour. The diameter has heads at both ends, the radius just at point 2.
      k.headPen();
      if (type == TQZDimType::dmtDiameter1) headAt(1, 2);
      headAt(2, 1);
      break;
    case TQZDimType::dmtRadial2:
    case TQZDimType::dmtDiameter2:
      k.segment(3, 2);
      k.segment(3, 4);
      k.headPen();
      headAt(2, 3);
      break;
    case TQZDimType::dmtAngle: {
      // Collinear arc points: no arc and no heads, only the text.
      TArcGeometry arc;
      if (!AngleArc(aDim, arc)) break;
      k.arc(arc);
      k.headPen();
      // Each head's reference point lies one head length along the arc towards its middle.
      const double length = s.HeadSize() * k.drw.MMyToPto;
      // With a head length of 12 pixels and a direction of 0, a tip at (100, 50) gets its
      // reference at (112, 50).
      for (int i : {5, 6}) {
        const QPointF tip = k.point(i);
        const double dir = aDim.HeadDirection(aDim.GetPoint(i), arc.cx, arc.cy, arc.clockWise);
        k.head(tip, tip + QPointF(std::cos(dir) * length, std::sin(dir) * length));
      }
      break;
    }
    default:
      if (aDim.IsSplit()) {
        k.segment(5, 9);
        k.segment(10, 6);
      } else {
        k.segment(5, 6);
      }
      k.headPen();
      headAt(5, 6);
      headAt(6, 5);
      break;
  }
}

}  // namespace

void TPNDDim::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  const TPNDDimStyle& s = DimStyle();
  if (!fDText.empty()) DrawMeasureText(*d, TextPaint());
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  // Axis-parallel measurements stay crisp on screen; the preview smooths everything.
  const bool smooth = d->State == TQZLDrawState::dsPreview || (p1.bX != p2.bX && p1.bY != p2.bY);
  const float half = s.HeadSize() * d->MMyToPto / 2;
  TDimPass k{*d};
  k.pen = [&](bool aExt) {
    SkSetLineType(*d, aExt ? s.ExtLineType() : s.DimLineType(), State());
    d->kP.cap = TSkPaint::TCap::Butt;
    d->kP.antiAlias = smooth;
    d->kP.color = aExt ? s.ExtColor() : s.DimColor();
    d->kP.strokeWidth = MMToDrawY(*d, aExt ? s.ExtPenWidth() : s.DimPenWidth());
  };
  k.point = [&](int i) { return SkPoint(*d, GetPoint(i)); };
  k.segment = [&](int a, int b) {
    const QPointF s1 = k.point(a), s2 = k.point(b);
    SkDrawLine(*d, static_cast<float>(s1.x()), static_cast<float>(s1.y()), static_cast<float>(s2.x()),
               static_cast<float>(s2.y()));
  };
  k.headPen = [] {};  // each head sets its own colours
  k.head = [&](const QPointF& tip, const QPointF& ref) {
    SkDrawTerm(*d, s.HeadType(), s.HeadColor(), s.FillColor(), half, static_cast<float>(tip.x()),
               static_cast<float>(tip.y()), static_cast<float>(ref.x()), static_cast<float>(ref.y()), s.ArrowOpen(),
               false);
  };
  k.arc = [&](const TArcGeometry& aArc) {
    DrawArc(*d, aArc, TShapeStyle{s.DimColor(), s.DimPenWidth(), s.DimLineType(), State()}, TLineEnds{});
  };
  Strokes(*this, k);
}

void TPNDDim::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  const TPNDDimStyle& s = DimStyle();
  // Clamped before the cast, so the value fits 32 bits. A head of 3 mm at 600 dpi is 70.9 pixels,
  // and its half rounds to 35.
  const int32_t half = static_cast<int32_t>(std::clamp<int64_t>(Round(s.HeadSize() * d->MMyToPto / 2), 0, INT32_MAX));
  TDimPass k{*d};
  k.pen = [&](bool aExt) {
    // Paper always shows the style's dash, selected or not.
    GPPenSetup(*d, aExt ? TShapeStyle{s.ExtColor(), s.ExtPenWidth(), s.ExtLineType(), TQZLItemState::isNormal}
                        : TShapeStyle{s.DimColor(), s.DimPenWidth(), s.DimLineType(), TQZLItemState::isNormal});
    d->aP.startCap = d->aP.endCap = TGPPen::TCap::Flat;
  };
  k.point = [&](int i) { return GPPointI(*d, GetPoint(i)); };
  k.segment = [&](int a, int b) {
    const QPointF s1 = k.point(a), s2 = k.point(b);
    GPDrawLine(*d, static_cast<float>(s1.x()), static_cast<float>(s1.y()), static_cast<float>(s2.x()),
               static_cast<float>(s2.y()));
  };
  // Changes dash and colours but leaves the pen's width alone, so the heads keep that of the
  // strokes before them.
  k.headPen = [&] {
    d->aP.dashStyle = TGPPen::TDashStyle::Solid;
    d->aP.color = AlphaColorToGPColor(s.HeadColor());
    d->aB.color = AlphaColorToGPColor(s.FillColor());
  };
  k.head = [&](const QPointF& tip, const QPointF& ref) {
    if (s.HeadType() == TQZLTermType::ttNone) return;
    GPDrawTerm(*d, s.HeadType(), TPointF{static_cast<float>(tip.x()), static_cast<float>(tip.y())},
               TPointF{static_cast<float>(ref.x()), static_cast<float>(ref.y())}, half, s.ArrowOpen(), false);
  };
  k.arc = [&](const TArcGeometry& aArc) {
    PrintArc(*d, aArc, TShapeStyle{s.DimColor(), s.DimPenWidth(), s.DimLineType(), TQZLItemState::isNormal},
             TLineEnds{});
  };
  Strokes(*this, k);
  // An angle without an arc leaves Strokes before headPen, with the dimension line's dash still in
  // the shared pen; this clears it for whatever prints next.
  d->aP.dashStyle = TGPPen::TDashStyle::Solid;
  if (!fDText.empty()) PrintMeasureText(*d, TextPaint());
}

}  // namespace pnd
