#include "render/dimension_component.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
#include "render/text_measure.h"

namespace pnd {

namespace {

using L = long double;

bool IsLinear(TQZDimType t) {
  return t == TQZDimType::dmtHorz || t == TQZDimType::dmtVert || t == TQZDimType::dmtAligned;
}

// The circle through points 5, 7 and 6 of an angle dimension, as its painters draw the arc.
bool AngleArc(const TPNDBaseDim& aDim, TArcGeometry& aArc) {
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
  if (fCalcBusy) return;
  TBusyGuard busy(fCalcBusy);
  if (aReason != 3) TPNDBaseDim::Recalc(aReason);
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
      const TQZLPto p8 = GetPoint(8);
      cx = p8.bX, cy = p8.bY;
      r = TDraw2D::Distance(p8.bX, p8.bY, p7.bX, p7.bY);
    }
    const double a7 = TDraw2D::NormalizeAngle(
        std::atan2(static_cast<double>(static_cast<L>(p7.bY) - cy), static_cast<double>(static_cast<L>(p7.bX) - cx)));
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
    int64_t p9x = 0, p9y = 0, p10x = 0, p10y = 0;
    DimTextLayout(s.TextPos(), p9x, p9y, p5.bX, p5.bY, p6.bX, p6.bY, SatMul(s.GetBaseFontHeight(), k),
                  SatMul(fTxtWidth, k), SatMul(ascent, k), SatMul(descent, k), p10x, p10y, fTxtX, fTxtY, fPTxtX,
                  fPTxtY, fAngleText);
    SetBase(9, p9x, p9y);
    SetBase(10, p10x, p10y);
  }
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

void TPNDDim::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  const TPNDDimStyle& s = DimStyle();
  if (!fDText.empty()) DrawMeasureText(*d, TextPaint());
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  // Axis-parallel measurements stay crisp on screen; the preview smooths everything.
  const bool smooth = d->State == TQZLDrawState::dsPreview || (p1.bX != p2.bX && p1.bY != p2.bY);
  auto pen = [&](TQZLineType aType, TAlphaColor aColor, float aWidth) {
    SkSetLineType(*d, aType, State());
    d->kP.cap = TSkPaint::TCap::Butt;
    d->kP.antiAlias = smooth;
    d->kP.color = aColor;
    d->kP.strokeWidth = MMToDrawY(*d, aWidth);
  };
  auto segment = [&](int a, int b) {
    const QPointF s1 = SkPoint(*d, GetPoint(a)), s2 = SkPoint(*d, GetPoint(b));
    SkDrawLine(*d, static_cast<float>(s1.x()), static_cast<float>(s1.y()), static_cast<float>(s2.x()),
               static_cast<float>(s2.y()));
  };
  const float half = s.HeadSize() * d->MMyToPto / 2;
  auto head = [&](const QPointF& tip, const QPointF& ref) {
    SkDrawTerm(*d, s.HeadType(), s.HeadColor(), s.FillColor(), half, static_cast<float>(tip.x()),
               static_cast<float>(tip.y()), static_cast<float>(ref.x()), static_cast<float>(ref.y()), s.ArrowOpen(),
               false);
  };
  auto headAt = [&](int tip, int by) { head(SkPoint(*d, GetPoint(tip)), SkPoint(*d, GetPoint(by))); };
  if (IsLinear(fDimType)) {
    pen(s.ExtLineType(), s.ExtColor(), s.ExtPenWidth());
    segment(3, 7);
    segment(4, 8);
  }
  pen(s.DimLineType(), s.DimColor(), s.DimPenWidth());
  switch (fDimType) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtDiameter1:
      segment(1, 2);
      segment(3, 4);
      if (fDimType == TQZDimType::dmtDiameter1) headAt(1, 2);
      headAt(2, 1);
      break;
    case TQZDimType::dmtRadial2:
    case TQZDimType::dmtDiameter2:
      segment(3, 2);
      segment(3, 4);
      headAt(2, 3);
      break;
    case TQZDimType::dmtAngle: {
      TArcGeometry arc;
      if (!AngleArc(*this, arc)) break;
      DrawArc(*d, arc, TShapeStyle{s.DimColor(), s.DimPenWidth(), s.DimLineType(), State()}, TLineEnds{});
      const double length = s.HeadSize() * d->MMyToPto;
      for (int i : {5, 6}) {
        const QPointF tip = SkPoint(*d, GetPoint(i));
        const double dir = HeadDirection(GetPoint(i), arc.cx, arc.cy, arc.clockWise);
        head(tip, tip + QPointF(std::cos(dir) * length, std::sin(dir) * length));
      }
      break;
    }
    default:
      if (IsSplit()) {
        segment(5, 9);
        segment(10, 6);
      } else {
        segment(5, 6);
      }
      headAt(5, 6);
      headAt(6, 5);
      break;
  }
}

void TPNDDim::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  const TPNDDimStyle& s = DimStyle();
  auto pen = [&](TQZLineType aType, TAlphaColor aColor, float aWidth) {
    // Paper always shows the style's dash, selected or not.
    GPPenSetup(*d, TShapeStyle{aColor, aWidth, aType, TQZLItemState::isNormal});
    d->aP.startCap = d->aP.endCap = TGPPen::TCap::Flat;
  };
  auto segment = [&](int a, int b) {
    const QPointF s1 = GPPointI(*d, GetPoint(a)), s2 = GPPointI(*d, GetPoint(b));
    GPDrawLine(*d, static_cast<float>(s1.x()), static_cast<float>(s1.y()), static_cast<float>(s2.x()),
               static_cast<float>(s2.y()));
  };
  const int32_t half = static_cast<int32_t>(std::clamp<int64_t>(Round(s.HeadSize() * d->MMyToPto / 2), 0, INT32_MAX));
  auto head = [&](const QPointF& tip, const QPointF& ref) {
    if (s.HeadType() == TQZLTermType::ttNone) return;
    GPDrawTerm(*d, s.HeadType(), TPointF{static_cast<float>(tip.x()), static_cast<float>(tip.y())},
               TPointF{static_cast<float>(ref.x()), static_cast<float>(ref.y())}, half, s.ArrowOpen(), false);
  };
  auto headPen = [&] {
    d->aP.dashStyle = TGPPen::TDashStyle::Solid;
    d->aP.color = AlphaColorToGPColor(s.HeadColor());
    d->aB.color = AlphaColorToGPColor(s.FillColor());
  };
  auto headAt = [&](int tip, int by) { head(GPPointI(*d, GetPoint(tip)), GPPointI(*d, GetPoint(by))); };
  if (IsLinear(fDimType)) {
    pen(s.ExtLineType(), s.ExtColor(), s.ExtPenWidth());
    segment(3, 7);
    segment(4, 8);
  }
  pen(s.DimLineType(), s.DimColor(), s.DimPenWidth());
  switch (fDimType) {
    case TQZDimType::dmtRadial1:
    case TQZDimType::dmtDiameter1:
      segment(1, 2);
      segment(3, 4);
      headPen();
      if (fDimType == TQZDimType::dmtDiameter1) headAt(1, 2);
      headAt(2, 1);
      break;
    case TQZDimType::dmtRadial2:
    case TQZDimType::dmtDiameter2:
      segment(3, 2);
      segment(3, 4);
      headPen();
      headAt(2, 3);
      break;
    case TQZDimType::dmtAngle: {
      TArcGeometry arc;
      if (!AngleArc(*this, arc)) break;
      PrintArc(*d, arc, TShapeStyle{s.DimColor(), s.DimPenWidth(), s.DimLineType(), TQZLItemState::isNormal},
               TLineEnds{});
      d->aP.color = AlphaColorToGPColor(s.HeadColor());
      d->aB.color = AlphaColorToGPColor(s.FillColor());
      const double length = s.HeadSize() * d->MMyToPto;
      for (int i : {5, 6}) {
        const QPointF tip = GPPointI(*d, GetPoint(i));
        const double dir = HeadDirection(GetPoint(i), arc.cx, arc.cy, arc.clockWise);
        head(tip, tip + QPointF(std::cos(dir) * length, std::sin(dir) * length));
      }
      break;
    }
    default:
      if (IsSplit()) {
        segment(5, 9);
        segment(10, 6);
      } else {
        segment(5, 6);
      }
      headPen();
      headAt(5, 6);
      headAt(6, 5);
      break;
  }
  d->aP.dashStyle = TGPPen::TDashStyle::Solid;
  if (!fDText.empty()) PrintMeasureText(*d, TextPaint());
}

}  // namespace pnd
