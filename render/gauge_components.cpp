/*
 * Paints three label items, a level gauge, a rating made of cells and a Nutri-Score, with a Draw
 * for the canvas kC and a Print for the printer graphics aG. The angles, cell outlines and layout
 * come from helpers that both passes share; the resulting paths go through SkFill and SkStroke on
 * screen and through GPFill and GPStroke on paper. These four set the context's paint, brush or
 * pen before they draw, so the painters need not care what was left in it. Texts take their own
 * route over PaintCentredText and PaintTurnedText. The gauge and the Nutri-Score centre them with
 * the descent in fFace, which the constructors and Recalc measure.
 */
#include "render/gauge_components.h"

#include <cmath>
#include <string>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "document/base_label.h"
#include "foundation/box_layout.h"
#include "foundation/draw2d.h"
#include "foundation/view_transform.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

using LT = TQZLLevelType;
constexpr TAlphaColor kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

bool Finite(double v) { return std::isfinite(v); }

// The face the SVG writers name and shift by, measured for aFont.
TSVGFace MeasuredFace(const std::string& aFont, int32_t aHeight, bool aBold, bool aItalic, int32_t& aAscent,
                      int32_t& aDescent) {
  // The width and the ratio are discarded; ascent and descent go back to the caller by reference.
  // CurrentSVGFace takes no font, so it has to be read straight after the FontSettings call that
  // measures this one.
  int32_t width = 0;
  double ratio = 1;
  TPNDCalc::FontSettings("?g", aFont, aHeight, aBold, aItalic, aAscent, aDescent, width, ratio);
  return TPNDCalc::CurrentSVGFace();
}

// Device pixels of a paper-millimetre point, measured from item point 1 so that the cell offset
// and the drawing scale of the point carry over.
struct TPaperToDevice {
  QPointF origin;   // point 1 in device pixels
  float mmX = 0, mmY = 0;  // point 1 in paper millimetres
  const TPNDDraw* drw = nullptr;
  // With point 1 at 10 mm and pixel 100, a paper x of 12 gives 100 + BasePtoX(2): only the
  // distance from point 1 is scaled, never the absolute position.
  QPointF operator()(float x, float y) const {
    return QPointF(origin.x() + drw->BasePtoX(x - mmX), origin.y() + drw->BasePtoY(y - mmY));
  }
  QRectF Rect(const TRectF& r) const { return QRectF((*this)(r.Left, r.Top), (*this)(r.Right, r.Bottom)).normalized(); }
};

// A text turned by aTurn quarter turns counter-clockwise about (x, y): moved by aAlongX along its
// reading direction, its baseline aDown below y. Glyphs filled with an outline of aOutline pixels.
void PaintTurnedText(QPainter& p, const TPaintFace& aFace, const std::string& aText, double aEm, TAlphaColor aColor,
                     double aOutline, double x, double y, int aTurn, double aAlongX, double aDown) {
  // Written as !(aEm > 0) so that a NaN size is refused as well as zero and negative ones.
  if (aText.empty() || !(aEm > 0) || !Finite(aEm) || !Finite(x) || !Finite(y)) return;
  p.save();
  p.translate(x, y);
  // QPainter turns clockwise for positive angles, as its y axis points down, hence the minus sign.
  if (aTurn != 0) p.rotate(-90.0 * aTurn);
  // This shift comes after the rotation and so runs along the turned axes. With one turn, aAlongX
  // moves the text up the page and aDown moves its baseline to the right.
  p.translate(aAlongX, aDown);
  PaintText(p, aFace, aText, aEm, aColor, aOutline, false);
  p.restore();
}

// A text centred on (cx, cy) and turned by aAngle, as the box placer puts it.
void PaintCentredText(QPainter& p, const TPaintFace& aFace, const std::string& aText, double aEm, TAlphaColor aColor,
                      double aOutline, double cx, double cy, TQZLAngle aAngle, double aDescentShare) {
  if (aText.empty() || !(aEm > 0) || !Finite(aEm)) return;
  // Ascent and descent are shares of the em. With shares 0.9 and 0.2 and an em of 50 pixels the
  // ascent is 45 and the box is 55 high.
  const double asc = FaceAscent(aFace) * aEm, h = asc + aDescentShare * aEm;
  const double w = PaintTextWidth(aFace, aText, aEm);
  float x = 0, y = 0;
  TextBoxOrigin(x, y, TQZLHorzAlign::haCenter, static_cast<float>(cx), static_cast<float>(cy), 0, 0,
                static_cast<float>(w), static_cast<float>(h), TQZLVertAlign::vaCenter, aAngle);
  // TextBoxOrigin has already placed the box for the angle, so nothing is shifted along the text;
  // the baseline lies one ascent below the top of the box.
  PaintTurnedText(p, aFace, aText, aEm, aColor, aOutline, x, y, static_cast<int>(Ord(aAngle)), 0, asc);
}

// Both radii must be positive and finite for round corners. Otherwise the plain rectangle is
// taken, so a caller can pass 0 to ask for square corners.
QPainterPath RoundRectPath(const QRectF& r, double rx, double ry) {
  QPainterPath path;
  if (rx > 0 && ry > 0 && Finite(rx) && Finite(ry))
    path.addRoundedRect(r, rx, ry);
  else
    path.addRect(r);
  return path;
}

// The paint record outlives the call, so every field that a fill depends on is set here. Stroke
// width and cap keep their old values, which a fill does not use.
void SkFill(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor) {
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Fill;
  drw.kP.color = aColor;
  drw.kP.antiAlias = true;
  SkDrawPath(drw, aPath);
}

// Clearing the dash matters: a pattern left by an earlier painter would otherwise break up the
// outline. aPenMM is in millimetres and is converted with the vertical scale.
void SkStroke(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor, float aPenMM) {
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Stroke;
  drw.kP.cap = TSkPaint::TCap::Butt;
  drw.kP.color = aColor;
  drw.kP.strokeWidth = MMToDrawY(drw, aPenMM);
  drw.kP.antiAlias = true;
  SkDrawPath(drw, aPath);
}

void GPFill(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor) {
  drw.aB.color = AlphaColorToGPColor(aColor);
  GPFillPath(drw, aPath);
}

// Starting from a fresh pen drops any dash pattern, round cap or inset alignment set by an earlier
// painter. The outline is then solid and centred on the edge of the path.
void GPStroke(TPNDDraw& drw, const QPainterPath& aPath, TAlphaColor aColor, float aPenMM) {
  drw.aP = TGPPen{};
  drw.aP.color = AlphaColorToGPColor(aColor);
  drw.aP.width = drw.DrawBasePtoX(aPenMM);
  GPDrawPath(drw, aPath);
}

// ---- Level gauge ----

struct TGaugeAngles {
  float start = 0, sweep = 0;  // degrees, clockwise on the page
};

// For radial types the gap is centred at 3 o'clock, or at 6 o'clock for ltRadialHorz, whose start
// is 90 degrees further on. With a gap of 90, a maximum of 100 and v = 50, the arc starts at 45 or
// 135 and sweeps 270 x 50 / 100 = 135 degrees. A maximum of 0 would divide by zero, so it counts
// as a full gauge.
TGaugeAngles GaugeAngles(const TPNDBaseLevel& g, float v) {
  TGaugeAngles a;
  const float max = g.Maximum();
  switch (g.LevelType()) {
    case LT::ltFluidHorz:
    case LT::ltFluidVert:
      TDraw2D::AngleSegment(max != 0 ? v / max : 1.0f, false, g.LevelType() == LT::ltFluidVert, a.start, a.sweep);
      break;
    case LT::ltRadialHorz:
    case LT::ltRadialVert:
      a.start = g.AngleGap() / 2 + (g.LevelType() == LT::ltRadialHorz ? 90.0f : 0.0f);
      a.sweep = max != 0 ? (360 - g.AngleGap()) * v / max : 360 - g.AngleGap();
      break;
  }
  return a;
}

// Qt turns counter-clockwise: the page's clockwise angles are negated.
QPainterPath ArcPath(const QRectF& r, const TGaugeAngles& a, bool aClosed) {
  QPainterPath path;
  // Moving to the start of the arc first keeps arcTo from adding a line from the path's origin to
  // it.
  path.arcMoveTo(r, -a.start);
  path.arcTo(r, -a.start, -a.sweep);
  // Closing joins the two ends by a straight chord, not through the centre, which gives the
  // segment of a disc filled up to a level.
  if (aClosed) path.closeSubpath();
  return path;
}

bool IsFluid(LT t) { return t == LT::ltFluidHorz || t == LT::ltFluidVert; }

// ---- Rating ----

QPainterPath RankCellPath(TQZLRankType aType, const QRectF& c) {
  QPainterPath path;
  const double L = c.left(), T = c.top(), w = c.width(), h = c.height();
  switch (aType) {
    case TQZLRankType::rtSquare: path.addRect(c); break;
    case TQZLRankType::rtCircle: path.addEllipse(c); break;
    case TQZLRankType::rtStar:
      for (size_t i = 0; i < kRankStar.size(); ++i) {
        // The star's corners are given in percent of the cell: 50 across in a cell 40 wide whose
        // left edge is 100 falls on 120.
        const QPointF q(L + w * kRankStar[i].first / 100, T + h * kRankStar[i].second / 100);
        if (i == 0) path.moveTo(q); else path.lineTo(q);
      }
      path.closeSubpath();
      break;
    case TQZLRankType::rtRhombus:
      path.moveTo(L + w / 2, T);
      path.lineTo(L + w, T + h / 2);
      path.lineTo(L + w / 2, T + h);
      path.lineTo(L, T + h / 2);
      path.closeSubpath();
      break;
  }
  return path;
}

// Shares the geometry of the rating between Draw and Print. aPaint gets whether the cell is full
// and its outline in device pixels, and chooses colours and back end itself.
template <class Paint>
void PaintRankCells(const TPNDBaseRank& r, const TPaperToDevice& dev, int64_t aPosition, Paint aPaint) {
  for (const TRankCell& c : r.Cells(aPosition)) {
    // The two corners are converted separately, so a device with different horizontal and vertical
    // resolutions still gets a cell of the right size on both axes.
    const QRectF cell(dev(c.left, c.top), dev(c.left + c.side, c.top + c.side));
    if (!FiniteRect(cell)) continue;
    aPaint(c.full, RankCellPath(r.RankType(), cell.normalized()));
  }
}

}  // namespace

// ---- Level gauge ----

TPNDLevel::TPNDLevel(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseLevel(aOwner, aPreview) {
  fFace = MeasuredFace(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent);
}

TPNDLevel::TPNDLevel(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseLevel(aOwner, aPreview, aLayer) {
  fFace = MeasuredFace(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent);
}

// Draw and Print read the descent from fFace but fetch the painting face afresh, so after a change
// of font this must run before the text is centred correctly again. The argument plays no part.
void TPNDLevel::Recalc(uint16_t) { fFace = MeasuredFace(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent); }

void TPNDLevel::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  // Preview and export paint the filled copies: the record's value and text.
  const bool record = FillType() != TQZLFillType::ftNone &&
                      (drw.State == TQZLDrawState::dsPreview || drw.State == TQZLDrawState::dsExport);
  const float v = record ? aValData : fValue;
  const std::string& text = record ? fPText : fDText;
  const TGaugeAngles a = GaugeAngles(*this, v);
  // Only the label view stores the angles. A preview or export pass may work with a record's
  // value, and its angles must not replace those of the item.
  if (drw.State == TQZLDrawState::dsLabel) {
    fAngleF = a.start;
    fAngleS = a.sweep;
  }
  const QRectF R = QRectF(SkPoint(drw, GetPoint(1)), SkPoint(drw, GetPoint(2))).normalized();
  if (FiniteRect(R)) {
    const bool fluid = IsFluid(fLevelType);
    // At exactly the maximum the whole disc takes the value colour and no segment is drawn. With a
    // maximum of 100, a value of 40 gives a background disc with a segment over it, 100 one disc
    // in the value colour, and 0 the background alone.
    const bool full = fluid && v == fMaximum;
    const bool segment = fluid && v > 0 && v < fMaximum;
    const float pen = GetPenWidth();
    QPainterPath disc;
    disc.addEllipse(R);
    // A radial gauge without a pen gets no background here, while a fluid one does. The order is
    // disc, segment, outline, so that the outline stays visible on top.
    if (fFill && BackAlpha() > 0 && (pen > 0 || fluid)) SkFill(drw, disc, full ? fValueColor : fBackColor);
    if (segment) SkFill(drw, ArcPath(R, a, true), fValueColor);
    if (pen > 0) {
      if (fluid)
        SkStroke(drw, disc, GetColor(), pen);
      else if (v > 0)
        SkStroke(drw, ArcPath(R, a, false), GetColor(), pen);
    }
  }
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // The font height times the vertical pixels per millimetre, then corrected by fRatio: a height
  // of 5 at 12 pixels per millimetre gives 60 before the ratio.
  const double em = GetFontHeight() * static_cast<double>(drw.MMyToPto) * fRatio;
  const QPointF c = R.center();
  PaintCentredText(*drw.kC, face, text, em, fFontColor, 1.0, c.x(), c.y(), fAngle, fFace.descent);
  if (aIsData && drw.State == TQZLDrawState::dsLabel) {
    const QPointF p1 = SkPoint(drw, GetPoint(1));
    SkDrawDataMark(drw, static_cast<float>(p1.x()), static_cast<float>(p1.y()));
  }
}

void TPNDLevel::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  // The record's value and text stay in this pass; the item keeps its own.
  float v = fValue;
  std::string text = fPText;
  // BoundValue works on the two locals by reference. Without a fill type they keep the item's own
  // value and fPText.
  if (FillType() != TQZLFillType::ftNone) BoundValue(v, text);
  const TGaugeAngles a = GaugeAngles(*this, v);
  const QRectF R = QRectF(GPPointF(drw, GetPoint(1)), GPPointF(drw, GetPoint(2))).normalized();
  if (FiniteRect(R)) {
    const bool fluid = IsFluid(fLevelType);
    QPainterPath disc;
    disc.addEllipse(R);
    // Here fFill alone decides on the background; the screen pass also looks at its alpha, the pen
    // and the gauge type.
    if (fFill) GPFill(drw, disc, fluid && v == fMaximum ? fValueColor : fBackColor);
    if (fluid) {
      if (v > 0 && v < fMaximum) GPFill(drw, ArcPath(R, a, true), fValueColor);
      if (GetPenWidth() > 0) GPStroke(drw, disc, GetColor(), GetPenWidth());
    } else if (v > 0) {
      // At least one pixel, even without a pen.
      GPStroke(drw, ArcPath(R, a, false), GetColor(), GetPenWidth());
    }
  }
  if (text.empty() || drw.aC == nullptr) return;
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // On paper the em is cut to whole pixels, 47.8 becoming 47, and the centre below is rounded to
  // whole pixels too.
  const double em = std::trunc(GetFontHeight() * static_cast<double>(drw.MMyToPto) * fRatio);
  // Text must start from the identity world transform; passing the current state back in leaves
  // the state unchanged.
  drw.ResetMatrix(drw.State);
  const QPointF c = R.center();
  PaintCentredText(*drw.aC, face, text, em, fFontColor, 0, std::nearbyint(c.x()), std::nearbyint(c.y()), fAngle,
                   fFace.descent);
}

// ---- Rating ----

TPNDRank::TPNDRank(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseRank(aOwner, aPreview) {}

TPNDRank::TPNDRank(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseRank(aOwner, aPreview, aLayer) {}

void TPNDRank::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  const TPaperToDevice dev{SkPoint(drw, GetPoint(1)), GetPointMMX(1), GetPointMMY(1), &drw};
  const float pen = GetPenWidth();
  PaintRankCells(*this, dev, fPosition, [&](bool aFull, const QPainterPath& aPath) {
    // Full cells depend on fFill and empty ones on fDrawEmpty. With fFill off and a pen set, a
    // full cell is still outlined; with fDrawEmpty off, an empty cell leaves no trace.
    if (aFull ? fFill : fDrawEmpty) SkFill(drw, aPath, aFull ? fBackColor : fEmptyColor);
    if (pen > 0 && (aFull || fDrawEmpty)) SkStroke(drw, aPath, GetColor(), pen);
  });
}

void TPNDRank::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  uint16_t position = fPosition;
  // Works on the local copy, so the record's position decides how many cells print as full while
  // fPosition stays as it is.
  BoundPosition(position);
  const TPaperToDevice dev{GPPointF(drw, GetPoint(1)), GetPointMMX(1), GetPointMMY(1), &drw};
  const float pen = GetPenWidth();
  PaintRankCells(*this, dev, position, [&](bool aFull, const QPainterPath& aPath) {
    if (aFull ? fFill : fDrawEmpty) GPFill(drw, aPath, aFull ? fBackColor : fEmptyColor);
    if (pen > 0 && (aFull || fDrawEmpty)) GPStroke(drw, aPath, GetColor(), pen);
  });
}

// ---- Nutri-Score ----

TPNDNutriScore::TPNDNutriScore(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseNutri(aOwner, aPreview) {
  // The texts are painted in Arial whatever the item's settings. The descent is used as a share of
  // the em, so one measurement serves the letters at any cell size.
  fFace = MeasuredFace("Arial", 5000, false, false, fAscent, fDescent);
}

TPNDNutriScore::TPNDNutriScore(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseNutri(aOwner, aPreview, aLayer) {
  fFace = MeasuredFace("Arial", 5000, false, false, fAscent, fDescent);
}

void TPNDNutriScore::Recalc(uint16_t) { fFace = MeasuredFace("Arial", 5000, false, false, fAscent, fDescent); }

namespace {

// What the two back ends share of a Nutri-Score: the layout in device pixels and the texts.
struct TNutriPaint {
  TNutriLayout lay;
  TPaperToDevice dev;
  // Corner radii in device pixels: rx and ry for the panel, irx and iry for the letter cells.
  double rx = 0, ry = 0, irx = 0, iry = 0;
};

TNutriPaint NutriPaint(const TPNDBaseNutri& n, const TPNDDraw& drw, QPointF aOrigin, char32_t aLetter) {
  TNutriPaint p{n.Layout(aLetter), TPaperToDevice{aOrigin, n.GetPointMMX(1), n.GetPointMMY(1), &drw}, 0, 0, 0, 0};
  // The radii lose their sign here. They are converted once per axis, so that corners stay
  // circular on paper when the two resolutions differ.
  const float radius = std::fabs(n.GetSizeMM(n.GetBaseRadio()));
  const float inner = std::fabs(n.GetSizeMM(n.BaseInnerRadio()));
  p.rx = drw.BasePtoX(radius);
  p.ry = drw.BasePtoY(radius);
  p.irx = drw.BasePtoX(inner);
  p.iry = drw.BasePtoY(inner);
  return p;
}

// How far along its reading direction a title of width w starts from its anchor.
double TitleShift(TQZLHorzAlign a, double w) {
  // The result is passed on as aAlongX, so it also holds for turned titles. A title 80 pixels wide
  // starts at -40 when centred or justified, at -80 when right-aligned and at 0 otherwise.
  switch (a) {
    case TQZLHorzAlign::haCenter:
    case TQZLHorzAlign::haJustify: return -w / 2;
    case TQZLHorzAlign::haRight: return -w;
    default: return 0;
  }
}

std::string LetterText(char32_t c) { return Utf8OfChar(c); }

}  // namespace

void TPNDNutriScore::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  const TNutriPaint np = NutriPaint(*this, drw, SkPoint(drw, GetPoint(1)), fValue);
  const QRectF frame = np.dev.Rect(np.lay.panel);
  if (!FiniteRect(frame)) return;
  const float pen = GetPenWidth();
  // In black and white the panel is never filled on screen; it falls through to the outline below.
  if (fFill && BackAlpha() > 0 && !fBlackWhite) {
    SkFill(drw, RoundRectPath(frame, np.rx, np.ry), fBackColor);
    if (pen > 0) SkStroke(drw, RoundRectPath(frame, np.rx, np.ry), GetColor(), pen);
  } else if (pen > 0) {
    // Without a filled panel the frame is drawn in by half the pen, so that the stroke stays
    // inside the panel: a pen of 4 pixels moves each edge in by 2.
    const double h = MMToDrawY(drw, pen) / 2;
    SkStroke(drw, RoundRectPath(frame.adjusted(h, h, -h, -h), np.rx, np.ry), fBlackWhite ? kBlack : GetColor(), pen);
  }
  QPainter& p = *drw.kC;
  const TPaintFace& face = PaintFace("Arial", false, false);
  if (np.lay.title) {
    const double em = np.lay.titleSize * static_cast<double>(drw.MMyToPto);
    const QPointF at = np.dev(np.lay.titleAt.X, np.lay.titleAt.Y);
    // The layout gives the anchor and the turn. The baseline is set one ascent below the anchor,
    // which makes the anchor the top of the text.
    PaintTurnedText(p, face, fTitle, em, fBlackWhite ? kBlack : fTitleColor, 1.0, at.x(), at.y(), np.lay.turn,
                    TitleShift(fTitleAlign, PaintTextWidth(face, fTitle, em)), FaceAscent(face) * em);
  }
  for (const TNutriCell& c : np.lay.cells) {
    const QRectF r = np.dev.Rect(c.rect);
    if (!FiniteRect(r)) continue;
    const QPainterPath cell = RoundRectPath(r, np.irx, np.iry);
    if (fBlackWhite) {
      if (c.current) SkFill(drw, cell, kBlack); else SkStroke(drw, cell, kBlack, pen);
    } else {
      SkFill(drw, cell, LetterColor(c.index));
    }
    // In black and white the current letter is white because its cell is filled black, and the
    // others are black on cells that are only outlined.
    const TAlphaColor color = fBlackWhite ? (c.current ? kWhite : kBlack) : (c.current ? fValueColor : fCharColor);
    // The letter's em is the cell height less one gap above and one below: a cell of 10 with a gap
    // of 1 leaves 8, or 96 pixels at 12 pixels per millimetre.
    const double em = (c.rect.Height() - 2 * GapValue()) * static_cast<double>(drw.MMyToPto);
    PaintCentredText(p, face, LetterText(c.letter), em, color, 1.0, r.center().x(), r.center().y(), fAngle,
                     fFace.descent);
  }
}

void TPNDNutriScore::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  // The printed letter follows the same rule as a filled copy's.
  char32_t letter = fValue;
  BoundLetter(letter);
  // The layout is made for the bound letter, not for fValue, so the cell marked as current is the
  // one that belongs to the printed record.
  const TNutriPaint np = NutriPaint(*this, drw, GPPointF(drw, GetPoint(1)), letter);
  const QRectF frame = np.dev.Rect(np.lay.panel);
  if (!FiniteRect(frame)) return;
  const float pen = GetPenWidth();
  // Only a positive fRadio rounds the panel on paper. NutriPaint has dropped the sign, so it is
  // tested again here, and below for the cells with fInnerRadio.
  const QPainterPath panel = RoundRectPath(frame, fRadio > 0 ? np.rx : 0, fRadio > 0 ? np.ry : 0);
  if (fFill) GPFill(drw, panel, fBackColor);
  if (pen > 0) GPStroke(drw, panel, GetColor(), pen);
  const TPaintFace& face = PaintFace("Arial", false, false);
  QPainter* text = drw.aC;
  // One reset covers the title and all letters, since PaintTurnedText restores the painter after
  // each text.
  if (text != nullptr) drw.ResetMatrix(drw.State);
  if (np.lay.title && text != nullptr) {
    const double em = std::trunc(np.lay.titleSize * static_cast<double>(drw.MMyToPto));
    const QPointF at = np.dev(np.lay.titleAt.X, np.lay.titleAt.Y);
    PaintTurnedText(*text, face, fTitle, em, fBlackWhite ? kBlack : fTitleColor, 0, std::nearbyint(at.x()),
                    std::nearbyint(at.y()), np.lay.turn, TitleShift(fTitleAlign, PaintTextWidth(face, fTitle, em)),
                    FaceAscent(face) * em);
  }
  // Each letter right after its cell, so that the grown current cell covers its neighbours.
  for (const TNutriCell& c : np.lay.cells) {
    const QRectF r = np.dev.Rect(c.rect);
    if (!FiniteRect(r)) continue;
    const QPainterPath cell = RoundRectPath(r, fInnerRadio > 0 ? np.irx : 0, fInnerRadio > 0 ? np.iry : 0);
    if (fBlackWhite) {
      if (c.current) GPFill(drw, cell, kBlack); else if (pen > 0) GPStroke(drw, cell, GetColor(), pen);
    } else {
      GPFill(drw, cell, LetterColor(c.index));
    }
    // Without a text canvas the cells are still painted, just without their letters.
    if (text == nullptr) continue;
    const TAlphaColor color = fBlackWhite ? (c.current ? kWhite : kBlack) : (c.current ? fValueColor : fCharColor);
    const double em = std::trunc((c.rect.Height() - 2 * GapValue()) * static_cast<double>(drw.MMyToPto));
    PaintCentredText(*text, face, LetterText(c.letter), em, color, 0, std::nearbyint(r.center().x()),
                     std::nearbyint(r.center().y()), fAngle, fFace.descent);
  }
}

}  // namespace pnd
