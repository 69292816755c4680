// Symbol painting: the definition's steps replayed with a running pen and font state on QPainter.
// Screen and export keep pens at their nominal width and join lines, polylines, arcs and curves
// into open paths; paper scales pens with the symbol and joins only lines.
// On a PDF page shapes are given in the definition's base points under one scale to the device:
// the file then holds short, mostly whole numbers, where device pixels took nine digits each and
// made printed symbols half again as large and slow. Texts keep device pixels, as their faces are
// picked by pixel size.
#include "render/symbol_component.h"

#include <cmath>
#include <numbers>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "document/layer.h"
#include "foundation/rounding.h"
#include "foundation/view_transform.h"
#include "items/text/symbol_definition.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {


QColor Colour(TAlphaColor c) { return QColor::fromRgba(c); }

class TSymbolReplay {
 public:
  TSymbolReplay(TPNDDraw& aDraw, QPainter& aPainter, const TPNDLibSymbol& aDef, float aScale, bool aPrinting,
                const TQZLDrawConf& aConf)
      : fDraw(aDraw), fP(aPainter), fDef(aDef), fScale(aScale), fPrinting(aPrinting), fC(aConf), fU(aDraw) {
    // Base points for PDF pages with square pixels: the raster engine fills and strokes device
    // pixels fastest (under a scaled transform it took nearly three times as long), and an uneven
    // scale would stretch the pens.
    const QPaintEngine* engine = aPainter.paintEngine();
    if (engine != nullptr && engine->type() == QPaintEngine::Pdf && aDraw.Dpix > 0 && aDraw.Dpix == aDraw.Dpiy) {
      fToDevice = aDraw.Dpix / 25400.0;
      fU.Dpix = fU.Dpiy = 25400;
      fU.MMyToPto = 1000;
    }
  }

  // Paints the steps, and the link-point rings when aLinks, in the painter's current transform.
  void Run(bool aLinks = false) {
    const QTransform device = fP.transform();
    if (fToDevice != 1) fP.scale(fToDevice, fToDevice);
    for (int i = 1; i <= fDef.ItemsCount(); ++i) {
      const TPNDBaseSym& step = *fDef.GetItem(i);
      if (!ApplySymStyle(step, fC)) VisitSymShape(step, *this);
    }
    // A path left open at the end is dropped.
    if (aLinks) LinkRings();
    fP.setTransform(device);
  }

 private:
  template <class V>
  friend void pnd::VisitSymShape(const TPNDBaseSym&, V&);

  void LinkRings() {
    if (fDef.NumLinks() == 0) return;
    QPen pen(Colour(fDraw.aLinkPoint));
    pen.setWidthF(fLastWidth);
    fP.setPen(pen);
    fP.setBrush(Qt::NoBrush);
    for (int i = 1; i <= fDef.NumLinks(); ++i) {
      const TQZLk l = fDef.GetLink(i);
      fP.drawEllipse(QRectF(QPointF(fDef.DrawX(int64_t{l.bX} - 1000, fU), fDef.DrawY(int64_t{l.bY} - 1000, fU)),
                            QPointF(fDef.DrawX(int64_t{l.bX} + 1000, fU), fDef.DrawY(int64_t{l.bY} + 1000, fU))));
    }
  }

  QPointF Pt(const TPNDBaseSym& s, int aPos) const { return QPointF(s.DrawX(aPos, fU), s.DrawY(aPos, fU)); }
  bool HasPen() const { return fC.fPenWidth > 0; }

  // The pen of the running state: on screen it keeps its nominal width under the canvas scale
  // unless the definition scales pens; on paper it always grows with the symbol. Never thinner
  // than a device pixel.
  QPen Pen(bool aDash = true) {
    const float nominal = fPrinting || fC.fScalePen ? fC.fPenWidth : fC.fPenWidth / fScale;
    const float width = std::max(fU.BasePtoX(nominal), static_cast<float>(1 / fToDevice));
    fLastWidth = width;
    QPen pen(Colour(fC.fFColor));
    pen.setWidthF(width);
    pen.setCapStyle(fC.fRound ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::vector<float> mm = aDash ? LineTypeMM(fC.fLinType) : std::vector<float>{};
    if (!mm.empty() && width > 0) {
      QList<qreal> pattern;
      const double perMM = fU.MMyToPto / (fPrinting ? 1.0 : fScale);
      for (float v : mm) pattern.push_back(std::max(0.01, v * perMM / width));
      pen.setDashPattern(pattern);
    }
    return pen;
  }

  // The back colour's brush, kept while the colour stays: QPainter tells brushes apart by their
  // data, so a new brush of the same colour would write the colour into a PDF again.
  const QBrush& Back() {
    if (fBack.style() != Qt::SolidPattern || fBack.color().rgba() != fC.fBColor) fBack = QBrush(Colour(fC.fBColor));
    return fBack;
  }

  void Fill(const QPainterPath& aPath) {
    fP.setPen(Qt::NoPen);
    fP.setBrush(Back());
    fP.drawPath(aPath);
  }
  void Outline(const QPainterPath& aPath, bool aDash = true) {
    fP.setPen(Pen(aDash));
    fP.setBrush(Qt::NoBrush);
    fP.drawPath(aPath);
  }
  // Sets the pen and brush of a shape filled with the back colour when fill is on and outlined
  // when the pen is above 0, and draws it with aDraw; nothing when neither applies. Both in one
  // call when both apply: QPainter fills, then strokes, as two calls would, but a PDF gets one
  // native fill-and-stroke under the placement's transform instead of a fill mapped to the page and
  // a stroke in a graphics state of its own, which made printed symbols several times larger and
  // slower.
  template <class F>
  void Paint(F&& aDraw, bool aDash = true) {
    if (!fC.fFill && !HasPen()) return;
    if (HasPen())
      fP.setPen(Pen(aDash));
    else
      fP.setPen(Qt::NoPen);
    if (fC.fFill)
      fP.setBrush(Back());
    else
      fP.setBrush(Qt::NoBrush);
    aDraw();
  }
  // A closed path the same way, holes by the even-odd rule.
  void FillThenOutline(QPainterPath aPath, bool aDash = true) {
    aPath.setFillRule(Qt::OddEvenFill);
    Paint([&] { fP.drawPath(aPath); }, aDash);
  }

  // Joins the figure of an open path: the first member moves to its start.
  void JoinStart(QPointF aStart) {
    if (fC.fIniPath) {
      fPath.moveTo(aStart);
      fC.fIniPath = false;
    } else {
      fPath.lineTo(aStart);
    }
  }

  // The shape kinds, as VisitSymShape calls them.
  void Circle(const TPNDSymCircle& s) { Oval(Pt(s, 1), s.DrawX(3, fU), s.DrawX(3, fU)); }
  void Ellipse(const TPNDSymEllipse& s) { Oval(Pt(s, 1), s.DrawX(3, fU), s.DrawY(3, fU)); }

  void Line(const TPNDSymLine& s) {
    if (fC.fPath) {
      if (fC.fIniPath) {
        fPath.moveTo(Pt(s, 1));
        fC.fIniPath = false;
      }
      fPath.lineTo(Pt(s, 2));
      return;
    }
    QPainterPath line(Pt(s, 1));
    line.lineTo(Pt(s, 2));
    Outline(line);
  }

  void Oval(QPointF c, double rx, double ry) {
    QPainterPath oval;
    oval.addEllipse(c, rx, ry);
    FillThenOutline(oval);
  }

  void Rect(const TPNDSymRect& s) {
    const QRectF box = QRectF(Pt(s, 1), Pt(s, 2)).normalized();
    // On paper rectangles are always outlined solid.
    const bool dash = !fPrinting;
    if (s.fRadio > 0 || (!fPrinting && s.fRadio != 0)) {
      const double r = std::fabs(s.DrawX(3, fU));
      QPainterPath rect;
      rect.addRoundedRect(box, r, r);
      FillThenOutline(std::move(rect), dash);
      return;
    }
    // A plain rectangle as a rectangle: a PDF writes it as one operator.
    Paint([&] { fP.drawRect(box); }, dash);
  }

  QPainterPath PointsPath(const TPNDSymPoints& s) const {
    QPainterPath path(Pt(s, 1));
    for (int i = 2; i <= s.NumPoints(); ++i) path.lineTo(Pt(s, i));
    return path;
  }

  void Poly(const TPNDSymPolyline& s) {
    if (s.NumPoints() < 2) return;
    if (fC.fPath && !fPrinting) {
      JoinStart(Pt(s, 1));
      for (int i = 2; i <= s.NumPoints(); ++i) fPath.lineTo(Pt(s, i));
      return;
    }
    QPainterPath path = PointsPath(s);
    if (s.IsPolygon()) {
      path.closeSubpath();
      FillThenOutline(path);
    } else if (HasPen() || fPrinting) {
      Outline(path);
    }
  }

  // The oval of the arc through the definition's conversion, as on paper.
  QRectF ArcBox(const TPNDSymArc& s) const { return QRectF(Pt(s, 4), Pt(s, 5)).normalized(); }

  // A tangent arc of radius r from the current point towards aCorner and then aEnd: a line to
  // the first tangent point, then the arc to the second.
  void TangentArc(QPointF aCorner, QPointF aEnd, double r) {
    const QPointF p0 = fPath.currentPosition();
    const QPointF a = p0 - aCorner, b = aEnd - aCorner;
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    const double cross = a.x() * b.y() - a.y() * b.x();
    if (la == 0 || lb == 0 || r <= 0 || std::fabs(cross) < 1e-9 * la * lb) {
      fPath.lineTo(aCorner);
      return;
    }
    const QPointF u = a / la, v = b / lb;
    const double theta = std::acos(std::clamp(u.x() * v.x() + u.y() * v.y(), -1.0, 1.0));
    const double d = r / std::tan(theta / 2);
    const QPointF t1 = aCorner + u * d, t2 = aCorner + v * d;
    QPointF bis = u + v;
    bis /= std::hypot(bis.x(), bis.y());
    const QPointF c = aCorner + bis * (r / std::sin(theta / 2));
    fPath.lineTo(t1);
    const double start = std::atan2(-(t1.y() - c.y()), t1.x() - c.x()) * kDegreesPerRadian;
    double sweep = std::atan2(-(t2.y() - c.y()), t2.x() - c.x()) * kDegreesPerRadian - start;
    while (sweep > 180) sweep -= 360;
    while (sweep <= -180) sweep += 360;
    fPath.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, sweep);
  }

  void Arc(const TPNDSymArc& s) {
    const QRectF box = ArcBox(s);
    if (fC.fPath && !fPrinting) {
      if (fC.fIniPath) {
        fC.fIniPath = false;
        fPath.arcMoveTo(box, -s.StartAngle());
        fPath.arcTo(box, -s.StartAngle(), -s.SweepAngle());
      } else {
        TangentArc(Pt(s, 2), Pt(s, 3), box.width() / 2);
      }
      return;
    }
    QPainterPath arc;
    arc.arcMoveTo(box, -s.StartAngle());
    arc.arcTo(box, -s.StartAngle(), -s.SweepAngle());
    if (HasPen() || fPrinting) Outline(arc);
  }

  void Bezier(const TPNDSymBezier& s) {
    if (s.NumPoints() < 2) return;
    if (fC.fPath && !fPrinting) {
      if (fC.fIniPath) {
        fPath.moveTo(Pt(s, 1));
        fC.fIniPath = false;
      }
      for (int i = 2; i + 2 <= s.NumPoints(); i += 3) fPath.cubicTo(Pt(s, i), Pt(s, i + 1), Pt(s, i + 2));
      return;
    }
    QPainterPath path(Pt(s, 1));
    for (int i = 2; i + 2 <= s.NumPoints(); i += 3) path.cubicTo(Pt(s, i), Pt(s, i + 1), Pt(s, i + 2));
    if (s.Close()) {
      path.closeSubpath();
      if (fC.fFill && (HasPen() || fPrinting)) {
        fP.setPen(Pen());
        fP.setBrush(Back());
        fP.drawPath(path);
        return;
      }
      if (fC.fFill) Fill(path);
    }
    if (HasPen() || fPrinting) Outline(path);
  }

  void Path(const TPNDSymPath& s) {
    if (s.Open()) {
      fPath = QPainterPath();
      fPath.setFillRule(Qt::OddEvenFill);
      fC.fPath = true;
      fC.fIniPath = true;
      return;
    }
    // A closing step without an open path is ignored.
    if (!fC.fPath) return;
    fC.fPath = false;
    fPath.closeSubpath();
    FillThenOutline(fPath);
    fPath = QPainterPath();
  }

  void Sector(const TPNDSymSector& s) {
    const QPointF c = Pt(s, 1);
    const double r = s.DrawX(3, fU);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath path(c);
    path.arcTo(box, -s.Start(), -s.Sweep());
    path.closeSubpath();
    FillThenOutline(path);
  }

  void Text(const TPNDSymText& s) {
    const TPaintFace& face = PaintFace(fC.fFontName, fC.fBold, fC.fItalic);
    if (!FaceValid(face) || s.Text().empty()) return;
    TPNDCalc::FontSettings(fC.fFontName, 1000, fC.fBold, fC.fItalic, fAsc, fDes, fUnd, fLh, fRatio);
    const TSVGFace metrics = TPNDCalc::CurrentSVGFace();
    const double em = static_cast<double>(fC.fFontHeight) * fDraw.MMyToPto;
    const double ascent = metrics.ascent * em, descent = metrics.descent * em;
    const double scaleX = std::isfinite(fC.fFontScale) && fC.fFontScale > 0 ? fC.fFontScale : 1.0;
    const double width = PaintTextWidth(face, s.Text(), em) * scaleX;
    double dy = 0;
    switch (s.VertAlign()) {
      case TQZLVertAlign::vaTop: dy = ascent; break;
      case TQZLVertAlign::vaCenter: dy = (ascent - descent) / 2; break;
      default: dy = -descent; break;
    }
    double dx = 0;
    if (s.HorzAlign() == TQZLHorzAlign::haCenter) dx = -width / 2;
    if (s.HorzAlign() == TQZLHorzAlign::haRight) dx = -width;
    fP.save();
    fP.translate(Pt(s, 1));
    if (fToDevice != 1) fP.scale(1 / fToDevice, 1 / fToDevice);
    if (s.Angle() != 0 && std::isfinite(s.Angle())) fP.rotate(-s.Angle());
    fP.translate(dx, dy);
    fP.scale(scaleX, 1);
    PaintText(fP, face, s.Text(), em, fC.fFontColor, 0, fC.fUnderline);
    fP.restore();
  }

  TPNDDraw& fDraw;
  QPainter& fP;
  const TPNDLibSymbol& fDef;
  float fScale;
  bool fPrinting;
  TQZLDrawConf fC;
  // The transform of the shapes' coordinates and the device pixels per unit of it.
  TPNDBaseDraw fU;
  double fToDevice = 1;
  QBrush fBack;
  QPainterPath fPath;
  float fLastWidth = 1;
  int32_t fAsc = 0, fDes = 0, fUnd = 0, fLh = 0;
  double fRatio = 0;
};

void Replay(TPNDDraw& drw, QPainter& aPainter, const TPNDBaseSymbol& aItem, bool aPrinting, QPointF aOrigin) {
  const auto* def = dynamic_cast<const TPNDLibSymbol*>(aItem.Symbol());
  if (!aItem.Shows() || def == nullptr) return;
  aPainter.save();
  aPainter.setRenderHint(QPainter::Antialiasing, true);
  aPainter.translate(aOrigin);
  aPainter.scale(aItem.Scale(), aItem.Scale());
  aPainter.rotate(aItem.Angle());
  TSymbolReplay(drw, aPainter, *def, aItem.Scale(), aPrinting, SymbolStartConf(*aItem.Layer()))
      .Run(!aPrinting && drw.aDrawLinkPto);
  aPainter.restore();
}

}  // namespace

void TPNDSymbol::DrawSymbol(TPNDDraw& dr, const TPNDLibSymbol* aSymbol, float aScale) {
  if (aSymbol == nullptr || dr.kC == nullptr) return;
  TSymbolReplay(dr, *dr.kC, *aSymbol, aScale, false, dr.aConf).Run();
}

void TPNDSymbol::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr || d->kC == nullptr) return;
  Replay(*d, *d->kC, *this, false, SkPoint(*d, GetPoint(1)));
}

void TPNDSymbol::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr || d->aG == nullptr) return;
  Replay(*d, *d->aG, *this, true, GPPointF(*d, GetPoint(1)));
}

TSVGFace TPNDSymbol::SymbolTextFace(const std::string& aFont, bool aBold, bool aItalic) const {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aFont, 1000, aBold, aItalic, asc, des, und, lh, ratio);
  return TPNDCalc::CurrentSVGFace();
}

}  // namespace pnd
