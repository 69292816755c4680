/*
 * Hands line-like items over to painter functions. The Draw and Print overrides ask TPNDDraw::Of
 * for the drawing context, do nothing when it gives null, and otherwise pass on the item's points,
 * style and ends as values. The arrow line also has a text to place: Recalc measures it, lays it
 * out and stores the result in the item, and PaintRecord later copies that result for the painter.
 * A bound arrow line is laid out again while printing, into the copy alone, so the stored layout
 * still belongs to the design text.
 */
#include "render/line_components.h"

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/box_layout.h"
#include "foundation/rounding.h"
#include "render/line_painters.h"
#include "render/text/text_measure.h"

namespace pnd {

namespace {

// The values fill TLineEnds by position: types, colours, then sizes, each as from and to. Two
// swapped neighbours of the same type would still compile and exchange the markers of the two
// ends.
TLineEnds EndsOf(const TPNDLineEnds& aItem) {
  return TLineEnds{aItem.GetFromType(), aItem.GetToType(), aItem.GetFromColor(),
                   aItem.GetToColor(),  aItem.GetSizeFrom(), aItem.GetSizeTo()};
}

// Two sets of points share their numbers here: ArcPoint(1) and ArcPoint(3) are the ends of the
// curve, while GetPoint(1) and GetPoint(2) are the item's own corner points.
TArcGeometry ArcGeometryOf(const TPNDBaseArc& aArc) {
  TArcGeometry g;
  g.cx = aArc.CenterX();
  g.cy = aArc.CenterY();
  g.radius = aArc.Radius();
  g.startAngle = aArc.GetStartAngle();
  g.sweepAngle = aArc.SweepAngle();
  g.clockWise = aArc.ClockWise();
  g.start = aArc.ArcPoint(1);
  g.end = aArc.ArcPoint(3);
  g.corner1 = aArc.GetPoint(1);
  g.corner2 = aArc.GetPoint(2);
  return g;
}

}  // namespace

void TPNDLine::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawLineItem(*d, GetPoint(1), GetPoint(2), ShapeStyleOf(*this, fLineType));
}

void TPNDLine::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintLineItem(*d, GetPoint(1), GetPoint(2), ShapeStyleOf(*this, fLineType));
}

void TPNDRectangle::Draw(TPNDBaseDraw& drw) {
  // The painter takes both the result of GetRadio() and the stored fRadio, in this order; Print
  // must pass the same pair.
  if (TPNDDraw* d = TPNDDraw::Of(drw))
    DrawRectangle(*d, GetPoint(1), GetPoint(2), GetRadio(), fRadio, FilledShapeStyleOf(*this, fLineType));
}

void TPNDRectangle::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw))
    PrintRectangle(*d, GetPoint(1), GetPoint(2), GetRadio(), fRadio, FilledShapeStyleOf(*this, fLineType));
}

// The painter gets just what an ellipse item would give it, so nothing here keeps the shape round:
// points 1 and 2 must already span a square.
void TPNDCircle::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawEllipse(*d, GetPoint(1), GetPoint(2), FilledShapeStyleOf(*this, fLineType));
}

void TPNDCircle::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintEllipse(*d, GetPoint(1), GetPoint(2), FilledShapeStyleOf(*this, fLineType));
}

void TPNDEllipse::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawEllipse(*d, GetPoint(1), GetPoint(2), FilledShapeStyleOf(*this, fLineType));
}

void TPNDEllipse::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintEllipse(*d, GetPoint(1), GetPoint(2), FilledShapeStyleOf(*this, fLineType));
}

void TPNDSector::Draw(TPNDBaseDraw& drw) {
  // The start comes from CalcStart(), not from a plain getter as the sweep does. Print uses the
  // same pair, which keeps the slice on paper equal to the one on screen.
  if (TPNDDraw* d = TPNDDraw::Of(drw))
    DrawSector(*d, GetPoint(1), GetPoint(2), CalcStart(), GetSweepAngle(), FilledShapeStyleOf(*this, fLineType));
}

void TPNDSector::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw))
    PrintSector(*d, GetPoint(1), GetPoint(2), CalcStart(), GetSweepAngle(), FilledShapeStyleOf(*this, fLineType));
}

void TPNDPolyLine::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawPolyLine(*d, Points(), ShapeStyleOf(*this, fLineType), EndsOf(*this));
}

void TPNDPolyLine::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintPolyLine(*d, Points(), ShapeStyleOf(*this, fLineType), EndsOf(*this));
}

void TPNDArc::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawArc(*d, ArcGeometryOf(*this), ShapeStyleOf(*this, fLineType), EndsOf(*this));
}

void TPNDArc::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintArc(*d, ArcGeometryOf(*this), ShapeStyleOf(*this, fLineType), EndsOf(*this));
}

void TPNDPolygon::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawPolygon(*d, Points(), FilledShapeStyleOf(*this, fLineType));
}

void TPNDPolygon::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintPolygon(*d, Points(), FilledShapeStyleOf(*this, fLineType));
}

// Takes a filled style as well as line ends; the polyline and the arc have ends without a fill,
// the polygon a fill without ends.
void TPNDBezier::Draw(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawBezier(*d, Points(), FilledShapeStyleOf(*this, fLineType), EndsOf(*this));
}

void TPNDBezier::Print(TPNDBaseDraw& drw) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintBezier(*d, Points(), FilledShapeStyleOf(*this, fLineType), EndsOf(*this));
}

// Leaves ascent, descent and txtWidth at 0, because the painters take their metrics from the face
// and never read these three.
TArrowLinePaint TPNDArrowLine::PaintRecord() const {
  TArrowLinePaint a;
  a.style = ShapeStyleOf(*this, fLineType);
  a.ends = EndsOf(*this);
  // Item points count from 1 and the array from 0, so points[2] and points[3] are item points 3
  // and 4, the two sides of the gap in a split line.
  for (int i = 0; i < 4; ++i) a.points[i] = GetPoint(i + 1);
  a.text = fDText;
  a.split = IsSplit();
  a.fontName = fFontName;
  // In millimetres, since the painters multiply it by pixels per millimetre; LayOut measures with
  // the stored fFontHeight instead.
  a.fontHeight = GetFontHeight();
  a.bold = fBold;
  a.italic = fItalic;
  a.underline = fUnderline;
  a.fontColor = fFontColor;
  a.ratio = fRatio;
  a.angleText = fAngleText;
  a.txtX = fTxtX;
  a.txtY = fTxtY;
  a.pTxtX = fPTxtX;
  a.pTxtY = fPTxtY;
  return a;
}

// Shows the text held in fDText even for a bound line, whereas Print asks for the current value.
// Drawing can change the item: fTxtWidth takes over the painted width.
void TPNDArrowLine::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  // A bound line without a value to show is left out of the preview altogether.
  if (d->State == TQZLDrawState::dsPreview && FillType() != TQZLFillType::ftNone && fDText.empty()) return;
  const int32_t width = DrawArrowLineItem(*d, PaintRecord());
  // The width measured with the painted face; exports leave the design item as it is.
  if (!fDText.empty() && d->State != TQZLDrawState::dsExport && d->State != TQZLDrawState::dsPrint) fTxtWidth = width;
}

void TPNDArrowLine::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  // Style, ends, font and points 1 and 2 are used from this record for a bound line too; LayOut
  // replaces only what depends on the text.
  TArrowLinePaint a = PaintRecord();
  if (FillType() != TQZLFillType::ftNone) {
    // The printed value is laid out on a copy: the design item keeps its own text and points.
    const std::string value = PrintDataValue(*this);
    if (value.empty()) return;
    LayOut(value, a);
  }
  PrintArrowLineItem(*d, a);
}

void TPNDArrowLine::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  // Whole-number halving: a pen width of 25 widens by 12.
  const int64_t h = BasePenWidth() / 2;
  auto widen = [&](int aIndex) {
    const TQZLPto p = GetPoint(aIndex);
    WidenFit(p.bX, p.bY, h, aMinX, aMaxX, aMinY, aMaxY);
  };
  widen(1);
  widen(2);
  // Without a split, points 3 and 4 may be left over from an earlier text and would stretch the
  // extents to places where nothing is painted.
  if (IsSplit()) {
    widen(3);
    widen(4);
  }
}

// Measures first, then places, because the placement needs the width, ascent and descent. Points 1
// and 2 are read from the item, not from aPaint, so Recalc can pass an empty record; style, ends
// and font in aPaint stay untouched.
void TPNDArrowLine::LayOut(const std::string& aText, TArrowLinePaint& aPaint) const {
  int32_t width = 0;
  TPNDCalc::FontSettings(aText, fFontName, fFontHeight, fBold, fItalic, aPaint.ascent, aPaint.descent, width,
                         aPaint.ratio);
  aPaint.text = aText;
  aPaint.txtWidth = width;
  // Only these three text positions interrupt the line, and an empty text never does.
  aPaint.split = !aText.empty() && (fTextPos == TQZLTextPos::tpMiddleRemove || fTextPos == TQZLTextPos::tpHorz ||
                                    fTextPos == TQZLTextPos::tpVert);
  // Measured on paper; laid out in the drawing's own micrometres.
  const int64_t scale = QZLab().Measure().DrawScale();
  const TQZLPto a = GetPoint(1), b = GetPoint(2);
  int64_t p3x = 0, p3y = 0, p4x = 0, p4y = 0;
  // Starts from the item's last angle, as a fresh record would hold 0; Recalc stores the resulting
  // angle back.
  aPaint.angleText = fAngleText;
  DimTextLayout(fTextPos, p3x, p3y, a.bX, a.bY, b.bX, b.bY, SatMul(fFontHeight, scale), SatMul(width, scale),
                SatMul(aPaint.ascent, scale), SatMul(aPaint.descent, scale), p4x, p4y, aPaint.txtX, aPaint.txtY,
                aPaint.pTxtX, aPaint.pTxtY, aPaint.angleText);
  aPaint.points[2] = TQZLPto{p3x, p3y};
  aPaint.points[3] = TQZLPto{p4x, p4y};
}

void TPNDArrowLine::Recalc(uint16_t aReason) {
  // Must come first: it settles fDText, which everything below depends on.
  TPNDBaseArrowLine::Recalc(aReason);
  // Without a text points 3 and 4 and the layout keep their last values.
  if (fDText.empty()) return;
  TArrowLinePaint a;
  LayOut(fDText, a);
  // The call names no font, so its answer depends on TPNDCalc's current state; it is asked after
  // LayOut has measured this text.
  fFace = TPNDCalc::CurrentSVGFace();
  fAscent = a.ascent;
  fDescent = a.descent;
  fTxtWidth = a.txtWidth;
  fRatio = a.ratio;
  fTxtX = a.txtX;
  fTxtY = a.txtY;
  fPTxtX = a.pTxtX;
  fPTxtY = a.pTxtY;
  fAngleText = a.angleText;
  // Back from array positions 2 and 3 to item points 3 and 4. The split flag is not stored;
  // PaintRecord asks IsSplit() each time.
  SetBase(3, a.points[2].bX, a.points[2].bY);
  SetBase(4, a.points[3].bX, a.points[3].bY);
}

}  // namespace pnd
