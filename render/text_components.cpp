/*
 * Measures, draws and prints two kinds of text item: a single line that can be stretched sideways,
 * and a text wrapped inside a box. Recalc turns the font settings into metrics in base units and,
 * for the wrapped text, into stored line positions; Draw reads those results, so a Recalc has to
 * come before it. Print reuses the metrics and the ratio but measures or wraps again with the
 * painter's font, because a bound data value may replace the item's own text there. Both output
 * paths lay down the box first, then move and turn the painter so that the text is laid out as if
 * unrotated.
 */
#include "render/text_components.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/rounding.h"
#include "render/canvas_wrap.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/shape_painters.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace pnd {

namespace {

// The measurement answers ratio 0 for an empty font; the items keep 1 for a degenerate ratio.
double UsableRatio(double aRatio) { return aRatio > 0 ? aRatio : 1.0; }

}  // namespace

// ---- Text ----

TPNDText::TPNDText(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseText(aOwner, aPreview) {
  // Draw and Print divide this by 1000 and multiply by device units per millimetre, so 10000 is a
  // font height of 10 mm.
  fFontHeight = 10000;
  fScaleX = 1.0f;
}

TPNDText::TPNDText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer) : TPNDBaseText(aOwner, aPreview, aLayer) {
  // Neither constructor delegates to the other, so a changed default has to be changed in both.
  fFontHeight = 10000;
  fScaleX = 1.0f;
}

// The order matters: CurrentSVGFace and CalcTxtSize are given no font and work from the one
// FontSettings has just been given. The width must be final, scale included, before CalcBounds
// runs.
void TPNDText::Recalc(uint16_t aReason) {
  TPNDBaseText::Recalc(aReason);
  int32_t lineHeight = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, lineHeight, ratio);
  fHeight = lineHeight;
  fRatio = UsableRatio(ratio);
  fFace = TPNDCalc::CurrentSVGFace();
  fWidth = TPNDCalc::CalcTxtSize(dText);
  // fWidth holds the stretched width: a measured 2000 at a scale of 1.5 is stored as 3000. The
  // product is formed in long double and clamped, so an extreme scale cannot wrap round the 32-bit
  // field.
  if (fScaleX != 1.0f) fWidth = ClampToInt32(Round(static_cast<long double>(fScaleX) * fWidth));
  CalcBounds();
}

// ---- Painting ----

namespace {

// A justified single line is laid out, bounded and exported as a left-aligned one.
TQZLHorzAlign OriginAlign(TQZLHorzAlign h) { return h == TQZLHorzAlign::haJustify ? TQZLHorzAlign::haLeft : h; }


// A printed box: filled when asked, framed when the pen has a width. A frame is solid whatever
// the previous painter's dash.
void GPBoxAndFrame(TPNDDraw& drw, const QPainterPath& aPath, bool aFill, TAlphaColor aBack, float aPenMM,
                   TAlphaColor aColor) {
  // The fill goes first so that the inner half of the frame's stroke stays visible over it.
  if (aFill) {
    drw.aB.color = AlphaColorToGPColor(aBack);
    GPFillPath(drw, aPath);
  }
  if (aPenMM > 0) {
    drw.aP = TGPPen{};
    drw.aP.color = AlphaColorToGPColor(aColor);
    drw.aP.width = drw.DrawBasePtoX(aPenMM);
    GPDrawPath(drw, aPath);
  }
}

}  // namespace

// Rounded corners need both radii above zero; a zero, negative or NaN radius on either axis gives
// a plain rectangle.
QPainterPath BoxPath(const QRectF& aBox, double aRx, double aRy) {
  QPainterPath path;
  if (aRx > 0 && aRy > 0)
    path.addRoundedRect(aBox, aRx, aRy);
  else
    path.addRect(aBox);
  return path;
}

void PrintTextBox(TPNDDraw& drw, const TPNDBaseItem& aItem, const IQZLBack& aBack, const QRectF& aBox,
                  float aRadiusMM) {
  // On paper one factor serves both axes, so the corners are circular; a radius of zero or less
  // leaves them square.
  const double radius = aRadiusMM > 0 ? static_cast<double>(aRadiusMM) * drw.MMyToPto : 0;
  GPBoxAndFrame(drw, BoxPath(aBox, radius, radius), aBack.GetFilled(), aBack.GetBackColor(), aItem.GetPenWidth(),
                aItem.GetColor());
}

// Paints the box of a paragraph-like item on screen and hands its device rectangle back in aBox,
// which the caller then passes to ParaTextArea. The rectangle is normalized, so the item's two
// points may be given in any order.
void DrawParaBox(TPNDDraw& drw, const TPNDBasePara& aItem, bool aIsData, QRectF& aBox) {
  const QPointF c1 = SkPoint(drw, aItem.GetPoint(1)), c2 = SkPoint(drw, aItem.GetPoint(2));
  aBox = QRectF(c1, c2).normalized();
  const int32_t radio = aItem.GetBaseRadio();
  const double rx = radio != 0 ? drw.GetDrawX(radio) : 0, ry = radio != 0 ? drw.GetDrawY(radio) : 0;
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  // A fully transparent back colour counts as no fill, which also moves the frame to its inside
  // position below.
  const bool filled = aItem.GetFilled() && aItem.BackAlpha() != 0;
  if (filled) {
    drw.kP.style = TSkPaint::TStyle::Fill;
    drw.kP.color = aItem.GetBackColor();
    SkDrawPath(drw, BoxPath(aBox, rx, ry));
  }
  if (aItem.GetPenWidth() > 0) {
    drw.kP.style = TSkPaint::TStyle::Stroke;
    drw.kP.color = aItem.GetColor();
    drw.kP.strokeWidth = MMToDrawY(drw, aItem.GetPenWidth());
    // A frame over a filled box lies on its edge, a frame alone inside it.
    const double h = filled ? 0 : drw.kP.strokeWidth / 2.0;
    // With no fill and a 4-pixel pen the path is drawn 2 pixels in, so the stroke's outer edge
    // meets the box; with a fill the inset is 0 and the stroke straddles the edge.
    SkDrawPath(drw, BoxPath(aBox.adjusted(h, h, -h, -h), rx, ry));
  }
  if (aIsData && drw.State == TQZLDrawState::dsLabel)
    SkDrawDataMark(drw, static_cast<float>(aBox.left()), static_cast<float>(aBox.top()));
}

// Moves the painter's origin to the corner where the text starts and turns it, so that x then runs
// along the lines and y from line to line. It changes the painter without saving it: the caller
// must wrap the call in save and restore.
void ParaTextArea(TPNDDraw& drw, const TPNDBasePara& aItem, const QRectF& aBox) {
  QPainter& p = *drw.kC;
  const double X1 = aBox.left(), Y1 = aBox.top(), X2 = aBox.right(), Y2 = aBox.bottom();
  const double padX = drw.BasePtoX(aItem.GetPaddingX()), padY = drw.BasePtoY(aItem.GetPaddingY());
  // For the quarter turns the X padding still runs along the lines, which are now vertical on the
  // device, so it is converted with the vertical scale, and the Y padding with the horizontal one.
  const double padXv = drw.BasePtoY(aItem.GetPaddingX()), padYh = drw.BasePtoX(aItem.GetPaddingY());
  switch (aItem.GetAngle()) {
    case TQZLAngle::ag0: p.translate(X1 + padX, Y1 + padY); break;
    // The text starts at the bottom left and reads upwards. For a box from (0, 0) to (200, 100)
    // with paddings of 10 along the lines and 5 across them, the origin is (5, 90).
    case TQZLAngle::ag90: p.translate(X1 + padYh, Y2 - padXv); p.rotate(-90); break;
    case TQZLAngle::ag180: p.translate(X2 - padX, Y2 - padY); p.rotate(-180); break;
    case TQZLAngle::ag270: p.translate(X2 - padYh, Y1 + padXv); p.rotate(-270); break;
  }
}

// Works in device pixels from the stored metrics, but measures the width afresh with the painter's
// face. While the text is being typed this method also updates the item's own width and bounds, so
// drawing is not free of side effects there.
void TPNDText::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  QPainter& p = *drw.kC;
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // A height of 10000 at 4 pixels per millimetre and a ratio of 1 gives an em of 40.
  const double em = static_cast<double>(fFontHeight) / 1000.0 * drw.MMyToPto * fRatio;
  // Ascent and descent as the measurement keeps them, in device pixels.
  const double A = std::abs(static_cast<double>(fAscent)) * drw.BDpiy;
  const double D = std::abs(static_cast<double>(fDescent)) * drw.BDpiy;
  const double UP = std::abs(static_cast<double>(fPosUnderline)) * drw.BDpiy;
  // E already includes the sideways scale. Whatever uses it (box origin, underline, clip) must
  // therefore be drawn outside the p.scale call further down, or the scale would count twice.
  const double E = PaintTextWidth(face, dText, em) * fScaleX;
  const double H = A + D;
  // Nothing at all is drawn for a non-finite size, not even the box, and the item is left
  // unchanged.
  if (!std::isfinite(em) || !std::isfinite(E) || !std::isfinite(H)) return;

  // Typing in place: the width follows what is typed, and the caret shows where the next
  // character goes. Only the label view of an editable document edits.
  const TQZLEdAction action = QZLab().Action();
  const bool editing = drw.State == TQZLDrawState::dsLabel && State() == TQZLItemState::isSelected &&
                       QZLab().Editable() && (action == TQZLEdAction::eaText || action == TQZLEdAction::eaEdText);
  double caretX = 0;
  const double caretH = std::abs(std::nearbyint(A)) + std::abs(std::nearbyint(D));
  // The bounds must be brought up to date before the box below is read from fBoundsRect, or the
  // background would lag behind the typed text.
  if (editing) {
    fChanged = true;
    if (!drw.aTxt.empty() && drw.aPos >= 1) {
      // aPos counts UTF-16 units, as QString does. With "abc" and aPos 2 the caret stands after
      // the width of "ab"; at position 0 or with no text it stays at x = 0.
      const QString typed = QString::fromStdString(drw.aTxt).left(drw.aPos);
      caretX = std::nearbyint(PaintTextWidth(face, typed.toStdString(), em) * fScaleX);
    }
    fWidth = drw.BaseValueX(static_cast<float>(E));
    // A height of 0 would make the bounds flat, so the metrics are filled in first. This Recalc
    // also sets fWidth again, from dText.
    if (fHeight == 0) Recalc(1);
    CalcBounds();
    fChanged = false;
  }

  // Background and frame over the bounds. Paddings and radius are millimetres on paper whatever
  // the document's unit.
  const QPointF b1 = SkPoint(drw, TQZLPto{fBoundsRect.Left, fBoundsRect.Top});
  const QPointF b2 = SkPoint(drw, TQZLPto{fBoundsRect.Right, fBoundsRect.Bottom});
  const QRectF box = QRectF(b1, b2).normalized();
  const double rx = drw.BasePtoX(GetRadioMM()), ry = drw.BasePtoY(GetRadioMM());
  drw.kP.dash.clear();
  drw.kP.antiAlias = true;
  if (fFill) {
    drw.kP.style = TSkPaint::TStyle::Fill;
    drw.kP.color = fBackColor;
    SkDrawPath(drw, BoxPath(box, rx, ry));
  }
  if (GetPenWidth() > 0) {
    drw.kP.style = TSkPaint::TStyle::Stroke;
    drw.kP.color = GetColor();
    drw.kP.strokeWidth = MMToDrawY(drw, GetPenWidth());
    // The frame lies inside the bounds whether or not there is a fill, unlike the paragraph box in
    // DrawParaBox.
    const double h = drw.kP.strokeWidth / 2.0;
    SkDrawPath(drw, BoxPath(box.adjusted(h, h, -h, -h), rx, ry));
  }

  const QPointF anchor = SkPoint(drw, GetPoint(1));
  if (aIsData && drw.State == TQZLDrawState::dsLabel)
    SkDrawDataMark(drw, static_cast<float>(anchor.x()), static_cast<float>(anchor.y()));
  float ox = 0, oy = 0;
  // The origin is worked out from the anchor point and not from the bounds drawn above; E and H
  // are the unrotated size of the text, and the angle is taken into account inside the call.
  TextBoxOrigin(ox, oy, OriginAlign(fHorzAlign), static_cast<float>(anchor.x()), static_cast<float>(anchor.y()),
                drw.BasePtoX(GetPaddingX()), drw.BasePtoY(GetPaddingY()), static_cast<float>(E),
                static_cast<float>(H), fVertAlign, fAngle);
  if (!std::isfinite(ox) || !std::isfinite(oy)) return;

  drw.kP.color = fFontColor;
  p.save();
  p.translate(ox, oy);
  // One quarter turn is -90 degrees, which in Qt's downward y axis makes the text read upwards.
  p.rotate(-90.0 * QuarterTurns(fAngle));
  if (fUnderline) {
    drw.kP.style = TSkPaint::TStyle::Stroke;
    drw.kP.cap = TSkPaint::TCap::Butt;
    drw.kP.strokeWidth = 1;
    drw.kP.antiAlias = false;
    // Measured from the top of the text: with an ascent of 30, a descent of 10 and UP of 4, the
    // line lies at 36, 6 pixels below the baseline.
    const double y = H - UP;
    SkDrawLine(drw, 0, static_cast<float>(y), static_cast<float>(E), static_cast<float>(y));
  }
  drw.kP.style = TSkPaint::TStyle::StrokeAndFill;
  drw.kP.strokeWidth = 1;
  drw.kP.antiAlias = true;
  // A display width narrower than the text shows only part of it on the label. Editing turns this
  // off, so the caret and the typed text are never cut.
  const bool clipped =
      !editing && drw.State == TQZLDrawState::dsLabel && fDispWidth >= 1 && fDispWidth < fWidth;
  if (clipped) {
    const double DW = static_cast<double>(fDispWidth) * drw.Dpix / 25400.0;
    double x0 = 0;
    // Chooses which part stays visible. With E of 300 and DW of 100, right alignment shows 200 to
    // 300, centred and justified text 100 to 200, and left alignment the first 100.
    if (fHorzAlign == TQZLHorzAlign::haRight)
      x0 = E - DW;
    else if (fHorzAlign == TQZLHorzAlign::haCenter || fHorzAlign == TQZLHorzAlign::haJustify)
      x0 = (E - DW) / 2;
    // Only the width is meant to cut: the rectangle reaches from two ascents above the text's top
    // to 2A + D below it, leaving room for tall marks. The outer restore removes the clip.
    p.setClipRect(QRectF(x0, -2 * A, DW, 4 * A + D), Qt::IntersectClip);
  }
  p.save();
  p.translate(0, A);
  p.scale(fScaleX, 1);
  // The sixth argument undoes the sideways scale, 0.5 for a scale of 2; a scale of zero or less
  // falls back to 1 to avoid dividing by it.
  PaintText(p, face, dText, em, fFontColor, 1.0 / (fScaleX > 0 ? fScaleX : 1.0f), false);
  p.restore();
  // The caret over the glyphs.
  if (editing && drw.aFocused) {
    // Drawn after the inner restore because caretX already includes the sideways scale.
    drw.kP.color = 0xFFFF0000;
    drw.kP.style = TSkPaint::TStyle::Stroke;
    drw.kP.strokeWidth = 1;
    drw.kP.dash.clear();
    drw.kP.antiAlias = false;
    SkDrawLine(drw, static_cast<float>(caretX), 0, static_cast<float>(caretX), static_cast<float>(caretH));
  }
  p.restore();
}

// Lays the text out in whole device units. The box needs only a print target, while the text also
// needs the painter aC, so a box can be printed without its text.
void TPNDText::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  std::string text = fText;
  // A bound item whose value cannot be had prints as empty text, not as its stored one; fText
  // itself is left alone.
  if (FillType() != TQZLFillType::ftNone && !QZLab().BoundDataValue(FillType(), fField, fFormat, text)) text.clear();
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  // The em is cut down to a whole number of device units, so 118.1 becomes 118, and the width
  // below is measured with that em.
  const long double emL = std::trunc(static_cast<long double>(fFontHeight) / 1000.0L * drw.MMyToPto * fRatio);
  if (!std::isfinite(static_cast<double>(emL))) return;
  const double em = static_cast<double>(emL);
  drw.ResetMatrix(drw.State);

  const int32_t width = RoundToInt32(static_cast<long double>(PaintTextWidth(face, text, em)) * fScaleX);
  // Widened to 64 bits before abs and the sum, since neither the absolute value of the lowest
  // 32-bit number nor every sum fits in 32 bits.
  const int32_t height = RoundToInt32(static_cast<long double>(std::abs(static_cast<int64_t>(fAscent)) +
                                                               std::abs(static_cast<int64_t>(fDescent))) *
                                      drw.BDpiy);
  const TQZLPto p1 = GetPoint(1);
  const int32_t left = p1.PrintX(drw), top = p1.PrintY(drw);
  const int32_t padX = drw.PrintBasePtoX(GetPaddingX()), padY = drw.PrintBasePtoY(GetPaddingY());
  if (GetPenWidth() > 0 || fFill) {
    // The box is first built as if its top left corner were the item's point: left 100, padding 10
    // and width 200 give a right edge of 320. AlignRect then shifts it for the alignment and
    // angle.
    TQZLRect r = TQZLRect::Create(left, top, int64_t{left} + 2 * int64_t{padX} + width,
                                  int64_t{top} + 2 * int64_t{padY} + height);
    AlignRect(r, fHorzAlign, fVertAlign, fAngle);
    const QRectF box(static_cast<double>(r.Left + drw.DX), static_cast<double>(r.Top + drw.DY),
                     static_cast<double>(r.Right - r.Left), static_cast<double>(r.Bottom - r.Top));
    PrintTextBox(drw, *this, *this, box, GetRadioMM());
  }
  if (text.empty() || em <= 0 || drw.aC == nullptr) return;
  int32_t x = 0, y = 0;
  TextBoxOriginInt(x, y, left, top, padX, padY, width, height, OriginAlign(fHorzAlign), fVertAlign, fAngle);
  QPainter& p = *drw.aC;
  p.save();
  // The offset DX, DY is added only at the moment of drawing, here and for the box; the layout
  // before it works without the offset.
  p.translate(static_cast<double>(int64_t{x} + drw.DX), static_cast<double>(int64_t{y} + drw.DY));
  p.rotate(-90.0 * QuarterTurns(fAngle));
  p.scale(fScaleX, 1);
  // Placed by its top: the baseline lies one ascent lower.
  p.translate(0, em * FaceAscent(face));
  // The underline is left to PaintText here, whereas Draw strokes its own line and passes false.
  PaintText(p, face, text, em, fFontColor, 0, fUnderline);
  p.restore();
  drw.ResetMatrix(drw.State);
}

// ---- Paragraph ----

TPNDParagraph::TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBasePara(aOwner, aPreview) {}

TPNDParagraph::TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePara(aOwner, aPreview, aLayer) {}

// Wraps the text and stores the lines in aTxtPoints. Draw combines those positions with fText, so
// a change of text, font, padding, angle or box needs a new Recalc, or the stored ranges no longer
// match.
void TPNDParagraph::Recalc(uint16_t aReason) {
  TPNDBasePara::Recalc(aReason);
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, fLineSize, ratio);
  fRatio = UsableRatio(ratio);
  fFace = TPNDCalc::CurrentSVGFace();
  const int64_t W = BaseScaleWidth(), H = BaseScaleHeight();
  const int64_t px = fPaddingX, py = fPaddingY;
  // The box handed to the wrap is already inside the paddings, and the wrap pads again inside it:
  // the stored lines start two paddings from the box's edges. Files carry these lines, so the
  // layout stays as it is; at ag90 and ag270 the lines run along the item's height.
  const bool turned = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
  // With W 50000, H 20000 and paddings 1000 and 500, an upright text gets 48000 along the lines
  // and 19000 across; turned by 90 degrees it gets 19000 along and 48000 across.
  const int64_t along = turned ? SatSub(H, 2 * py) : SatSub(W, 2 * px);
  const int64_t across = turned ? SatSub(W, 2 * px) : SatSub(H, 2 * py);
  TPNDCalc::CalcTxtPts(fText, aTxtPoints, ClampToInt32(along), ClampToInt32(across), ClampToInt32(px),
                       ClampToInt32(py), fHorzAlign, fVertAlign, fInterline);
}

// Does no wrapping of its own: the lines stored by Recalc are converted to pixels one by one,
// inside the coordinate system set by ParaTextArea.
void TPNDParagraph::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  QPainter& p = *drw.kC;
  QRectF box;
  DrawParaBox(drw, *this, aIsData, box);
  if (fText.empty()) return;
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  const double em = static_cast<double>(fFontHeight) / 1000.0 * drw.MMyToPto * fRatio;
  if (!std::isfinite(em) || !std::isfinite(box.left()) || !std::isfinite(box.bottom())) return;
  drw.kP.color = fFontColor;
  p.save();
  ParaTextArea(drw, *this, box);
  const double a = std::abs(static_cast<double>(fAscent)) * drw.BDpiy;
  const double u = std::abs(static_cast<double>(fPosUnderline)) * drw.BDpiy;
  const TWrappedLines lines(fText);
  for (const TQZLTxtInf& line : aTxtPoints) {
    // A stored line is only a range and a position; its text and writing direction are taken from
    // the whole text here. The direction goes to both the measuring and the painting, so the
    // underline matches the glyphs.
    const TWrappedLine drawn = lines.Line(line);
    if (drawn.text.empty()) continue;
    // Base units are 25400 to the inch: a bX of 25400 at 96 dots per inch is 96 pixels.
    const double x = static_cast<double>(line.bX) * drw.Dpix / 25400.0;
    const double y = static_cast<double>(line.bY) * drw.Dpiy / 25400.0;
    if (fUnderline) {
      drw.kP.style = TSkPaint::TStyle::Stroke;
      drw.kP.cap = TSkPaint::TCap::Butt;
      drw.kP.strokeWidth = 1;
      const double w = PaintTextWidth(face, drawn.text, em, drawn.direction);
      SkDrawLine(drw, static_cast<float>(x), static_cast<float>(y + u + a), static_cast<float>(x + w),
                 static_cast<float>(y + u + a));
    }
    p.save();
    p.translate(x, y + a);
    PaintText(p, face, drawn.text, em, fFontColor, 1.0, false, false, drawn.direction);
    p.restore();
  }
  p.restore();
}

// Wraps the printed text anew, in device units, and does not use aTxtPoints, which belong to fText
// and not to a bound value. The box is painted after the wrap because its size may depend on the
// height the lines take.
void TPNDParagraph::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  const bool bound = FillType() != TQZLFillType::ftNone;
  std::string text = fText;
  if (bound && !QZLab().BoundDataValue(FillType(), fField, fFormat, text)) text.clear();
  const TPaintFace& face = PaintFace(fFontName, fBold, fItalic);
  const long double emL = std::trunc(static_cast<long double>(fFontHeight) / 1000.0L * drw.MMyToPto * fRatio);
  if (!std::isfinite(static_cast<double>(emL))) return;
  const double em = static_cast<double>(emL);
  drw.ResetMatrix(drw.State);

  const int64_t x1 = GetPoint(1).PrintX(drw), y1 = GetPoint(1).PrintY(drw);
  const int64_t x2 = GetPoint(2).PrintX(drw), y2 = GetPoint(2).PrintY(drw);
  const int64_t padX = drw.PrintBasePtoX(GetPaddingX()), padY = drw.PrintBasePtoY(GetPaddingY());
  // The label's own size on paper: a growing paragraph may use the space down to its edge.
  const int64_t labelW = RoundToInt32(static_cast<long double>(QZLab().Measure().BaseWidth()) * drw.Dpix / 25400.0L);
  const int64_t labelH = RoundToInt32(static_cast<long double>(QZLab().Measure().BaseHeight()) * drw.Dpiy / 25400.0L);
  int64_t width = 0, height = 0;
  // Here width is the room along a line and height the room across the lines, whatever the angle.
  // A growing text extends away from its first line: down, right, up or left. At ag180 with y2 at
  // 500, y1 at 300 and a padding of 10, the height is 480 when it may grow and 180 when not.
  switch (fAngle) {
    case TQZLAngle::ag0:
      width = x2 - x1 - 2 * padX;
      height = fIncHeight ? labelH - y1 - 2 * padY : y2 - y1 - 2 * padY;
      break;
    case TQZLAngle::ag90:
      height = fIncHeight ? labelW - x1 - 2 * padX : x2 - x1 - 2 * padX;
      width = y2 - y1 - 2 * padY;
      break;
    case TQZLAngle::ag180:
      height = fIncHeight ? y2 - 2 * padY : y2 - y1 - 2 * padY;
      width = x2 - x1 - 2 * padX;
      break;
    case TQZLAngle::ag270:
      height = fIncHeight ? x2 - 2 * padX : x2 - x1 - 2 * padX;
      width = y2 - y1 - 2 * padY;
      break;
  }
  // The line step is a paper length, as on screen, whatever the drawing scale.
  const float step = static_cast<float>(static_cast<double>(fInterline) * fLineSize * drw.BDpiy);
  TxtLines lines;
  // The height is passed before the width. The result is the extent the lines take, without the
  // item's own paddings, which are added below on the axis where the lines stack.
  int64_t h = CalcCanvasTxtPts(text, face, em, lines, ClampToInt32(height), ClampToInt32(width), step, fHorzAlign,
                               fVertAlign, fIncHeight, fDecHeight);
  const bool turned = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
  h += 2 * (turned ? padX : padY);

  if (GetPenWidth() > 0 || GetFilled()) {
    int64_t left = x1, top = y1, right = x2, bottom = y2;
    // An item that is not bound keeps its drawn size, even if its text takes more or less room.
    if (bound) {
      // The box follows the printed lines: grown to them, or shrunk to them.
      const int64_t extent = turned ? right - left : bottom - top;
      // Shrinking applies only when growing is off: with both flags set, a box larger than its
      // lines stays as it is.
      if ((fIncHeight && extent < h) || (!fIncHeight && fDecHeight && extent > h)) {
        // The edge where the first line starts stays put and the opposite one moves. At ag0 with a
        // top of 100 and h of 140 the bottom becomes 240; at ag180 the bottom stays and the top
        // moves.
        switch (fAngle) {
          case TQZLAngle::ag0: bottom = top + h; break;
          case TQZLAngle::ag90: right = left + h; break;
          case TQZLAngle::ag180: top = bottom - h; break;
          case TQZLAngle::ag270: left = right - h; break;
        }
      }
    }
    const QRectF box(static_cast<double>(left + drw.DX), static_cast<double>(top + drw.DY),
                     static_cast<double>(right - left), static_cast<double>(bottom - top));
    const double radius = GetRadioMM() > 0 ? static_cast<double>(GetRadioMM()) * drw.MMyToPto : 0;
    GPBoxAndFrame(drw, BoxPath(box, radius, radius), GetFilled(), GetBackColor(), GetPenWidth(), GetColor());
  }
  if (lines.empty() || em <= 0 || drw.aC == nullptr) return;
  QPainter& p = *drw.aC;
  const TWrappedLines wrapped(text);
  const double ascent = em * FaceAscent(face);
  for (const TQZLTxtInf& line : lines) {
    const TWrappedLine drawn = wrapped.Line(line);
    if (drawn.text.empty()) continue;
    int64_t x = 0, y = 0;
    // bX runs along the line and bY across the lines, so the turned cases swap them. At ag90 with
    // x1 100, y2 500, paddings of 10, bX 20 and bY 30, the line starts at (140, 470).
    switch (fAngle) {
      case TQZLAngle::ag0: x = x1 + padX + line.bX, y = y1 + padY + line.bY; break;
      case TQZLAngle::ag90: x = x1 + padX + line.bY, y = y2 - padY - line.bX; break;
      case TQZLAngle::ag180: x = x2 - padX - line.bX, y = y2 - padY - line.bY; break;
      case TQZLAngle::ag270: x = x2 - padX - line.bY, y = y1 + padY + line.bX; break;
    }
    // Each line starts again from the unrotated matrix; without the save and restore the turns and
    // offsets would add up from line to line.
    p.save();
    p.translate(static_cast<double>(x + drw.DX), static_cast<double>(y + drw.DY));
    p.rotate(-90.0 * QuarterTurns(fAngle));
    // Placed by its top: the baseline lies one ascent lower.
    p.translate(0, ascent);
    PaintText(p, face, drawn.text, em, fFontColor, 0, fUnderline, false, drawn.direction);
    p.restore();
  }
  drw.ResetMatrix(drw.State);
}

}  // namespace pnd
