#include "render/package_component.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include "document/base_label.h"
#include "foundation/draw2d.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

using PS = TQZLPackageStyle;
constexpr long double kCos30 = 0.86602540378443864676L;
constexpr long double kSin30 = 0.5L;
// Device coordinates beyond this are not painted (a hole written far outside the part).
constexpr double kFarAway = 1e6;

bool Near(double v) { return std::isfinite(v) && std::fabs(v) < kFarAway; }
bool Near(const QPointF& p) { return Near(p.x()) && Near(p.y()); }

bool SolidStyle(PS s) { return s == PS::poSolidNoDim || s == PS::poSolidDim; }

// Whether the part's sizes can be drawn at all: finite, and in the flat view both above 0.
bool Drawable(const TPackagePart& aPart) {
  if (!std::isfinite(aPart.Width) || !std::isfinite(aPart.Length) || !std::isfinite(aPart.Height)) return false;
  return aPart.Height != 0 || (aPart.Width > 0 && aPart.Length > 0);
}

// The texts of the drawing in one face and size, placed by their baseline start (screen) or by
// their top line (paper), turned by aDegrees around that point.
struct TTextPen {
  QPainter& painter;
  const TPaintFace& face;
  double em;
  TAlphaColor color;
  bool paper;  // placed by the top line, glyphs without the screen's 1-pixel outline

  bool Valid() const { return std::isfinite(em) && em > 0; }
  double Width(const std::string& s) const { return Valid() ? PaintTextWidth(face, s, em) : 0; }
  void At(double x, double y, const std::string& s, double aDegrees = 0) const {
    if (!Valid() || s.empty() || !Near(x) || !Near(y)) return;
    painter.save();
    painter.translate(x, y);
    if (aDegrees != 0) painter.rotate(aDegrees);
    if (paper) painter.translate(0, em * FaceAscent(face));
    PaintText(painter, face, s, em, color, paper ? 0.0 : 1.0, false);
    painter.restore();
  }
};

// The three size texts and the legend captions.
struct TSizeTexts {
  std::string w, l, h;
};

TSizeTexts SizeTextsOf(const TPNDBasePackage& aItem, const TPackagePart& aPart) {
  const TFormatSettings user = UserFormatSettings();
  return {aItem.SizeText(aPart.Width, user), aItem.SizeText(aPart.Length, user), aItem.SizeText(aPart.Height, user)};
}

// The flat part's texts: the size under the part and the one at its left (the longer drawn side
// carries the larger value).
void FlatTextChoice(const TPackagePart& aPart, const TSizeTexts& t, bool aWide, std::string& aUnder,
                    std::string& aLeft) {
  const bool widthLarger = aPart.Width > aPart.Length;
  const std::string& larger = widthLarger ? t.w : t.l;
  const std::string& smaller = widthLarger ? t.l : t.w;
  aUnder = aWide ? larger : smaller;
  aLeft = aWide ? smaller : larger;
}

// The size table: names from x0, values ending at xR (pushed right when a name, the gap and the
// widest value do not fit), rows of step H around y0.
void SizeTable(const TTextPen& pen, const TPNDBasePackage& aItem, const TSizeTexts& t, bool aHeight, double x0,
               double xR, double gap, double y0, double H) {
  const double nameW = std::max({pen.Width(aItem.NameWidth()), pen.Width(aItem.NameLength()),
                                 pen.Width(aItem.NameHeight())});
  double valW = std::max(pen.Width(t.w), pen.Width(t.l));
  if (aHeight) valW = std::max(valW, pen.Width(t.h));
  if (x0 + nameW + gap + valW > xR) xR = x0 + nameW + gap + valW;
  const auto value = [&](const std::string& s, double y) { pen.At(xR - pen.Width(s), y, s); };
  if (aHeight) {
    pen.At(x0, y0 - 3 * H, aItem.NameWidth());
    value(t.w, y0 - 2 * H);
    pen.At(x0, y0 - H, aItem.NameLength());
    value(t.l, y0);
    pen.At(x0, y0 + H, aItem.NameHeight());
    value(t.h, y0 + 2 * H);
  } else {
    pen.At(x0, y0 - 2 * H, aItem.NameWidth());
    value(t.w, y0 - H);
    pen.At(x0, y0, aItem.NameLength());
    value(t.l, y0 + H);
  }
}

QPainterPath Closed(std::initializer_list<QPointF> aPoints) {
  QPainterPath p;
  bool first = true;
  for (const QPointF& q : aPoints) {
    if (first) p.moveTo(q); else p.lineTo(q);
    first = false;
  }
  p.closeSubpath();
  return p;
}

// The twelve edges of the box, hidden ones included, as corner index pairs of (w, l, h) flags.
struct TCorner { bool w, l, h; };
constexpr TCorner kEdges[12][2] = {
    {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 1}},
    {{0, 1, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 1}}, {{1, 0, 0}, {1, 0, 1}},
    {{1, 1, 0}, {1, 1, 1}}, {{0, 1, 1}, {0, 0, 1}}, {{1, 0, 1}, {1, 1, 1}}, {{1, 1, 1}, {0, 1, 1}}};
constexpr TCorner kFaces[3][4] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                  {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}},
                                  {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}};

}  // namespace

void TPNDPackage::Recalc(uint16_t aReason) {
  TPNDBasePackage::Recalc(aReason);
  int32_t underline = 0, lineHeight = 0;
  double ratio = 0;
  if (HasLegend(fStyle) || fStyle == PS::poPartDrillDim) {
    TPNDCalc::FontSettings("Arial", fFontHSizes, false, false, fAscSizes, fDesSizes, underline, lineHeight, ratio);
    fRatioSizes = ratio > 0 ? ratio : 1.0;
  }
  TPNDCalc::FontSettings("Arial", fFontHBox, false, false, fAscBox, fDesBox, underline, lineHeight, ratio);
  fRatioBox = ratio > 0 ? ratio : 1.0;
  fFace = TPNDCalc::CurrentSVGFace();
}

void TPNDPackage::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  DrawRectangle(drw, p1, p2, GetRadio(), fRadio, FilledShapeStyleOf(*this, fLineType));
  QPainter& painter = *drw.kC;
  const TPackagePart& part = fPart;
  const TSizeTexts sizes = SizeTextsOf(*this, part);
  const TPaintFace& face = PaintFace("Arial", false, false);
  const QPointF c1 = SkPoint(drw, p1), c2 = SkPoint(drw, p2);
  const int64_t BW = fBoundsRect.GetWidth(), BH = fBoundsRect.GetHeight();
  const int64_t legendWidth = Round(static_cast<long double>(BW) * 0.35L);
  double left = std::min(c1.x(), c2.x()), top = std::min(c1.y(), c2.y());
  double right = std::max(c1.x(), c2.x()), bottom = std::max(c1.y(), c2.y());

  // The size table.
  if (HasLegend(fStyle)) {
    left = c1.x() + BaseToDrawX(drw, legendWidth);
    const TTextPen pen{painter, face, GetFontHeightSize() * drw.MMyToPto * fRatioSizes, fFontColor, false};
    // Rows, margins and gaps keep their size on paper at every drawing scale.
    const double H = std::max({static_cast<double>(PaperToDrawY(drw, int64_t{fAscSizes} + fDesSizes)),
                               1.2 * pen.Width("Hg"), 1.0});
    const double y0 = c1.y() + BaseToDrawY(drw, Round(static_cast<long double>(BH) * 0.5L)) +
                      PaperToDrawY(drw, fAscSizes);
    SizeTable(pen, *this, sizes, part.Height != 0, c1.x() + PaperToDrawX(drw, 2000),
              c1.x() + BaseToDrawX(drw, legendWidth), PaperToDrawX(drw, 1500), y0, H);
  }

  // The drawing area and the font of the drawing's texts.
  const bool dimPart = fStyle == PS::poPartDrillDim;
  const int32_t a = dimPart ? fAscSizes : fAscBox, dsc = dimPart ? fDesSizes : fDesBox;
  if (dimPart) {
    left += PaperToDrawX(drw, int64_t{a} + dsc + 2000);
    top += PaperToDrawY(drw, 2000);
    right -= PaperToDrawX(drw, 2000);
    bottom -= PaperToDrawY(drw, int64_t{a} + dsc + 2000);
  } else {
    const int64_t m = int64_t{a} + dsc + 2000;
    left += PaperToDrawX(drw, m);
    right -= PaperToDrawX(drw, m);
    top += PaperToDrawY(drw, m);
    bottom -= PaperToDrawY(drw, m);
  }
  const double em = (dimPart ? GetFontHeightSize() * fRatioSizes : GetFontHeightBox() * fRatioBox) * drw.MMyToPto;
  const TTextPen pen{painter, face, em, fFontColor, false};
  if (!Drawable(part)) return;
  const double W = part.Width, L = part.Length, Hh = part.Height;

  if (Hh != 0) {
    // The box in isometric view, fitted into the area and centred in it.
    const double aw = right - left, ah = bottom - top;
    if (!(aw > 0 && ah > 0)) return;
    double ox = left + aw / 2, oy = top + ah / 2, s = 1;
    const auto X = [&](double w, double l) { return ox + static_cast<double>(kCos30) * (w - l) * s; };
    const auto Y = [&](double w, double l, double h) { return oy - static_cast<double>(kSin30) * (w + l) * s + h * s; };
    const double bw = X(W, 0) - X(0, L), bh = Y(0, 0, Hh) - Y(W, L, 0);
    if (!(bw > 0 && bh > 0)) return;
    s = std::min(aw / bw, ah / bh);
    if (!std::isfinite(s) || !(s > 0)) return;
    const double bl = X(0, L), bt = Y(W, L, 0), br = X(W, 0), bb = Y(0, 0, Hh);
    ox += (left + aw / 2) - (bl + br) / 2;
    oy += (top + ah / 2) - (bt + bb) / 2;
    const auto corner = [&](const TCorner& c) { return QPointF(X(c.w ? W : 0, c.l ? L : 0), Y(c.w ? W : 0, c.l ? L : 0, c.h ? Hh : 0)); };
    drw.kP.antiAlias = true;
    drw.kP.cap = TSkPaint::TCap::Butt;
    if (SolidStyle(fStyle)) {
      for (const auto& f : kFaces) {
        const QPainterPath face4 = Closed({corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])});
        drw.kP.dash.clear();
        drw.kP.style = TSkPaint::TStyle::Fill;
        drw.kP.color = fBoxColor;
        SkDrawPath(drw, face4);
        drw.kP.color = GetColor();
        SkSetLineType(drw, TQZLineType::iiSolid, TQZLItemState::isNormal);
        drw.kP.strokeWidth = MMToDrawY(drw, 0.2f);
        drw.kP.style = TSkPaint::TStyle::Stroke;
        SkDrawPath(drw, face4);
      }
    } else {
      drw.kP.color = fBoxColor;
      SkSetLineType(drw, TQZLineType::iiSolid, TQZLItemState::isNormal);
      drw.kP.strokeWidth = MMToDrawY(drw, 0.2f);
      drw.kP.style = TSkPaint::TStyle::Stroke;
      for (const auto& e : kEdges) {
        const QPointF a1 = corner(e[0]), a2 = corner(e[1]);
        SkDrawLine(drw, static_cast<float>(a1.x()), static_cast<float>(a1.y()), static_cast<float>(a2.x()),
                   static_cast<float>(a2.y()));
      }
    }
    const double asc = PaperToDrawY(drw, a);
    const double mh = (Y(W, 0, Hh) + Y(W, 0, 0)) / 2;
    pen.At(X(W, 0) + PaperToDrawX(drw, a), mh + pen.Width(sizes.h) / 2, sizes.h, 270);
    const QPointF ml((X(0, 0) + X(0, L)) / 2, (Y(0, 0, Hh) + Y(0, L, Hh)) / 2);
    pen.At(ml.x() - pen.Width(sizes.l), ml.y() + asc, sizes.l);
    const QPointF mw((X(0, 0) + X(W, 0)) / 2, (Y(0, 0, Hh) + Y(W, 0, Hh)) / 2);
    pen.At(mw.x(), mw.y() + asc, sizes.w);
    return;
  }

  // The flat part.
  const TRectF P = TDraw2D::CenteredRect(static_cast<float>(W), static_cast<float>(L),
                                         TRectF{static_cast<float>(left), static_cast<float>(top),
                                                static_cast<float>(right), static_cast<float>(bottom)});
  const double pl = P.Left, pt = P.Top, pw = static_cast<double>(P.Right) - P.Left,
               ph = static_cast<double>(P.Bottom) - P.Top;
  if (!Near(pl) || !Near(pt) || !Near(pw) || !Near(ph)) return;
  QPainterPath outline;
  outline.addRect(QRectF(pl, pt, pw, ph));
  drw.kP.color = fBoxColor;
  drw.kP.antiAlias = true;
  if (SolidStyle(fStyle)) {
    drw.kP.dash.clear();
    drw.kP.style = TSkPaint::TStyle::Fill;
  } else {
    SkSetLineType(drw, TQZLineType::iiSolid, TQZLItemState::isNormal);
    drw.kP.strokeWidth = MMToDrawY(drw, 0.2f);
    drw.kP.style = TSkPaint::TStyle::Stroke;
  }
  SkDrawPath(drw, outline);
  if (fStyle != PS::poPartDrill) {
    std::string under, leftText;
    FlatTextChoice(part, sizes, ph < pw, under, leftText);
    pen.At(pl + pw / 2 - pen.Width(under) / 2, pt + ph + PaperToDrawY(drw, int64_t{a} + dsc), under);
    pen.At(pl - PaperToDrawX(drw, int64_t{dsc} + 1000), pt + ph / 2 + pen.Width(leftText) / 2, leftText, 270);
  }
  if (!IsDrillStyle(fStyle)) return;
  drw.kP.style = TSkPaint::TStyle::Stroke;
  drw.kP.strokeWidth = 0;
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  drw.kP.color = fBoxColor;
  const double kx = pw / W, ky = ph / L;
  // One path of every hole and slot: one stroke for all of them.
  QPainterPath shapes;
  for (const TDrillPoint& h : part.DrillPoints) {
    const QPointF c(pl + h.X * kx, pt + ph - h.Y * ky);
    const double r = h.Diameter * kx / 2;
    if (!Near(c) || !Near(r)) continue;
    shapes.addEllipse(c, r, r);
  }
  for (const TSlot& sl : part.Slots) {
    const TSlotPolygon q = TDraw2D::CalculateSlotPolygon(pl + sl.X1 * kx, pt + ph - sl.Y1 * ky, pl + sl.X2 * kx,
                                                         pt + ph - sl.Y2 * ky, sl.Diameter * kx);
    const QPointF q0(q[0].X, q[0].Y), q1(q[1].X, q[1].Y), q2(q[2].X, q[2].Y), q3(q[3].X, q[3].Y);
    if (!Near(q0) || !Near(q1) || !Near(q2) || !Near(q3)) continue;
    shapes.addPolygon(QPolygonF({q0, q1, q2, q3, q0}));
  }
  SkDrawPath(drw, shapes);
}

void TPNDPackage::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  // The record's notation for this label only.
  TPackagePart bound;
  const TPackagePart* shown = &fPart;
  if (FillType() != TQZLFillType::ftNone) {
    std::string value;
    if (QZLab().BoundDataValue(FillType(), fField, fFormat, value) && value != fData) {
      bound = fPart;
      ParsePartNotation(value, IsDrillStyle(fStyle), bound);
      shown = &bound;
    }
  }
  const TPackagePart& part = *shown;
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  PrintRectangle(drw, p1, p2, GetRadio(), fRadio, FilledShapeStyleOf(*this, fLineType));
  if (drw.aC == nullptr) return;
  QPainter& painter = *drw.aC;
  const TSizeTexts sizes = SizeTextsOf(*this, part);
  const TPaintFace& face = PaintFace("Arial", false, false);
  const int64_t BW = fBoundsRect.GetWidth(), BH = fBoundsRect.GetHeight();
  const int64_t legendWidth = Round(static_cast<long double>(BW) * 0.35L);
  TQZLRect R = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  const auto px = [&](int64_t v) { return static_cast<double>(BaseToPrintX(drw, v)) + drw.DX; };
  const auto py = [&](int64_t v) { return static_cast<double>(BaseToPrintY(drw, v)) + drw.DY; };
  const auto pixels = [&](double aHeightMM, double aRatio) {
    return std::trunc(aHeightMM * drw.MMyToPto * aRatio);
  };

  if (HasLegend(fStyle)) {
    R.Left = SatAdd(p1.bX, legendWidth);
    const TTextPen pen{painter, face, pixels(GetFontHeightSize(), fRatioSizes), fFontColor, true};
    // The text height of a line is the font's ascent plus descent.
    const double H = std::max<double>(PaperToPrintY(drw, int64_t{fAscSizes} + fDesSizes), 1);
    SizeTable(pen, *this, sizes, part.Height != 0, px(p1.bX) + PaperToPrintX(drw, 2000),
              px(p1.bX) + BaseToPrintX(drw, legendWidth), PaperToPrintX(drw, 1500),
              py(p1.bY) + BaseToPrintY(drw, Round(static_cast<long double>(BH) * 0.5L)), H);
  }

  const bool dimPart = fStyle == PS::poPartDrillDim;
  const int32_t a = dimPart ? fAscSizes : fAscBox, dsc = dimPart ? fDesSizes : fDesBox;
  // The margins keep their size on paper: in the drawing's coordinates they are scaled.
  const int64_t scale = drw.DrawScale > 0 ? drw.DrawScale : 1;
  if (dimPart) {
    R.Left = SatAdd(R.Left, SatMul(int64_t{a} + dsc + 2000, scale));
    R.Top = SatAdd(R.Top, SatMul(2000, scale));
    R.Right = SatSub(R.Right, SatMul(2000, scale));
    R.Bottom = SatSub(R.Bottom, SatMul(int64_t{a} + dsc + 2000, scale));
  } else {
    const int64_t m = SatMul(int64_t{a} + dsc + 2000, scale);
    R = TQZLRect::Create(SatAdd(R.Left, m), SatAdd(R.Top, m), SatSub(R.Right, m), SatSub(R.Bottom, m));
  }
  const TTextPen pen{painter, face,
                     dimPart ? pixels(GetFontHeightSize(), fRatioSizes) : pixels(GetFontHeightBox(), fRatioBox),
                     fFontColor, true};
  if (!Drawable(part)) return;
  const long double W = part.Width, L = part.Length, Hh = part.Height;

  if (Hh != 0) {
    // The box: micrometres with each product rounded, then whole pixels.
    const int64_t rw = SatSub(R.Right, R.Left), rh = SatSub(R.Bottom, R.Top);
    if (rw <= 0 || rh <= 0) return;
    int64_t ox = SatAdd(R.Left, rw / 2), oy = SatAdd(R.Top, rh / 2);
    long double s = 1;
    const auto X = [&](long double w, long double l) { return SatAdd(ox, Round(kCos30 * (w - l) * s)); };
    const auto Y = [&](long double w, long double l, long double h) {
      return SatSub(oy, Round(kSin30 * (w + l) * s - s * h));
    };
    const long double bw = static_cast<long double>(X(W, 0)) - X(0, L);
    const long double bh = static_cast<long double>(Y(0, 0, Hh)) - Y(W, L, 0);
    if (!(bw > 0 && bh > 0)) return;
    s = std::min(static_cast<long double>(rw) / bw, static_cast<long double>(rh) / bh);
    const int64_t bl = X(0, L), bt = Y(W, L, 0), br = X(W, 0), bb = Y(0, 0, Hh);
    ox = SatAdd(ox, SatSub(SatAdd(R.Left, rw / 2), SatAdd(bl, SatSub(br, bl) / 2)));
    oy = SatAdd(oy, SatSub(SatAdd(R.Top, rh / 2), SatAdd(bt, SatSub(bb, bt) / 2)));
    const auto corner = [&](const TCorner& c) {
      const long double w = c.w ? W : 0, l = c.l ? L : 0, h = c.h ? Hh : 0;
      return QPointF(px(X(w, l)), py(Y(w, l, h)));
    };
    drw.aP = TGPPen{};
    drw.aP.color = AlphaColorToGPColor(SolidStyle(fStyle) ? GetColor() : fBoxColor);
    drw.aP.width = drw.DrawBasePtoX(0.2f);
    GPSetLineType(drw, fLineType, 0.2f);
    if (SolidStyle(fStyle)) {
      drw.aB.color = AlphaColorToGPColor(fBoxColor);
      for (const auto& f : kFaces) {
        const QPainterPath face4 = Closed({corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])});
        GPFillPath(drw, face4);
        GPDrawPath(drw, face4);
      }
    } else {
      for (const auto& e : kEdges) {
        const QPointF a1 = corner(e[0]), a2 = corner(e[1]);
        GPDrawLine(drw, static_cast<float>(a1.x()), static_cast<float>(a1.y()), static_cast<float>(a2.x()),
                   static_cast<float>(a2.y()));
      }
    }
    GPSetLineType(drw, TQZLineType::iiSolid, 0.2f);
    const int64_t mh = Midway(Y(W, 0, Hh), Y(W, 0, 0));
    pen.At(px(X(W, 0)), py(mh) + std::trunc(pen.Width(sizes.h) / 2), sizes.h, 270);
    const int64_t lx = Midway(X(0, 0), X(0, L)), ly = Midway(Y(0, 0, Hh), Y(0, L, Hh));
    pen.At(px(lx) - pen.Width(sizes.l), py(ly), sizes.l);
    const int64_t wx = Midway(X(0, 0), X(W, 0)), wy = Midway(Y(0, 0, Hh), Y(W, 0, Hh));
    pen.At(px(wx), py(wy), sizes.w);
    return;
  }

  const TQZLRect P = TDraw2D::CenteredRect(static_cast<float>(W), static_cast<float>(L), R);
  const int64_t PW = SatSub(P.Right, P.Left), PH = SatSub(P.Bottom, P.Top);
  const double dl = BaseToDrawX(drw, P.Left) + drw.DX, dt = BaseToDrawY(drw, P.Top) + drw.DY;
  const double dw = BaseToDrawX(drw, PW), dh = BaseToDrawY(drw, PH);
  if (!Near(dl) || !Near(dt) || !Near(dw) || !Near(dh)) return;
  QPainterPath outline;
  outline.addRect(QRectF(dl, dt, dw, dh));
  drw.aP = TGPPen{};
  drw.aP.color = AlphaColorToGPColor(fBoxColor);
  if (SolidStyle(fStyle)) {
    drw.aB.color = AlphaColorToGPColor(fBoxColor);
    GPFillPath(drw, outline);
  } else {
    drw.aP.width = drw.DrawBasePtoX(0.5f);
    GPDrawPath(drw, outline);
  }
  if (fStyle != PS::poPartDrill) {
    std::string under, leftText;
    FlatTextChoice(part, sizes, PH < PW, under, leftText);
    pen.At(px(SatAdd(P.Left, PW / 2)) - std::trunc(pen.Width(under) / 2), py(P.Bottom) + PaperToPrintY(drw, dsc),
            under);
    pen.At(px(SatSub(P.Left, SatMul(int64_t{a} + dsc, scale))), py(SatAdd(P.Top, PH / 2)) + std::trunc(pen.Width(leftText) / 2),
            leftText, 270);
  }
  if (!IsDrillStyle(fStyle)) return;
  drw.aP.width = 2.0f;
  drw.aP.color = AlphaColorToGPColor(fBoxColor);
  const long double pw = PW, ph = PH;
  const auto ox = [&](double v) { return Round(pw * v / W); };
  const auto oy = [&](double v) { return Round(ph * v / L); };
  const double bl = BaseToDrawX(drw, P.Left) + drw.DX, bb = BaseToDrawY(drw, P.Bottom) + drw.DY;
  QPainterPath shapes;
  for (const TDrillPoint& h : part.DrillPoints) {
    const double D = BaseToDrawX(drw, ox(h.Diameter));
    const double x = bl + BaseToDrawX(drw, ox(h.X)) - D / 2, y = bb - BaseToDrawY(drw, oy(h.Y)) - D / 2;
    if (!Near(x) || !Near(y) || !Near(D)) continue;
    shapes.addEllipse(QRectF(x, y, D, D));
  }
  for (const TSlot& sl : part.Slots) {
    const TSlotPolygon q = TDraw2D::CalculateSlotPolygon(
        bl + BaseToDrawX(drw, ox(sl.X1)), bb - BaseToDrawY(drw, oy(sl.Y1)), bl + BaseToDrawX(drw, ox(sl.X2)),
        bb - BaseToDrawY(drw, oy(sl.Y2)), BaseToDrawX(drw, ox(sl.Diameter)));
    const QPointF q0(q[0].X, q[0].Y), q1(q[1].X, q[1].Y), q2(q[2].X, q[2].Y), q3(q[3].X, q[3].Y);
    if (!Near(q0) || !Near(q1) || !Near(q2) || !Near(q3)) continue;
    // The five points: the outline closed by its first corner again.
    shapes.addPolygon(QPolygonF({q0, q1, q2, q3, q0}));
  }
  GPDrawPath(drw, shapes);
}

}  // namespace pnd
