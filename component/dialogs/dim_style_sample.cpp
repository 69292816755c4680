// The dimension-style sample and the head-type pictures.
#include "component/dialogs/dim_style_sample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "document/dim_style.h"
#include "foundation/draw2d.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"

namespace pnd {

namespace {

constexpr float s = kDimSampleScale;
// A pixel length of the sample shown as millimetres of the piece.
constexpr double kValuePerPixel = 0.27;
// The sample's font size: FontHeight x s x 0.65 points on a 96 dpi picture.
constexpr double kFontPoints = 0.65, kPixelsPerPoint = 96.0 / 72.0;
// A text's height as measured for placing it: the line height of the usual faces, in ems.
constexpr double kLineHeight = 1.2;

// The corners of the piece: P0 .. P5.
constexpr std::array<QPointF, 6> kPiece = {QPointF(140, 170), QPointF(400, 170), QPointF(400, 220),
                                           QPointF(580, 260), QPointF(580, 400), QPointF(140, 400)};

QColor Argb(TAlphaColor c) { return QColor::fromRgba(c); }

// What draws the sample: the painter, the context whose pen and brush draw the heads (outlines of
// closed heads inside their edges) and the style.
class TSampleDraw {
 public:
  TSampleDraw(QPainter& aPainter, const TPNDDimStyle& aStyle) : p(aPainter), st(aStyle) {
    drw.aG = &p;
    drw.aC = &p;
    drw.ResetMatrix(TQZLDrawState::dsLabel);
  }

  // The extension pen: solid.
  void ExtPen() { SetPen(st.ExtColor(), st.ExtPenWidth() * s, TQZLineType::iiSolid); }
  // The dimension pen: dashed by the style's line type.
  void DimPen() { SetPen(st.DimColor(), st.DimPenWidth() * s, st.DimLineType()); }

  void Line(double x1, double y1, double x2, double y2) {
    p.setPen(fPen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }

  // A head at the tip (tx, ty), drawn towards it from (fx, fy), with the head pen and brush.
  void Head(double fx, double fy, double tx, double ty) {
    const float w = st.DimPenWidth() * s;
    const float h = st.HeadSize() * s;
    drw.aP = TGPPen{};
    drw.aP.color = AlphaColorToGPColor(st.HeadColor());
    drw.aP.width = w;
    drw.aP.alignment = TGPPen::TAlignment::Inset;
    drw.aB.color = AlphaColorToGPColor(st.FillColor());
    const float x = static_cast<float>(tx), y = static_cast<float>(ty);
    auto fill = [&](const std::vector<QPointF>& aPoints) {
      QPainterPath path;
      path.addPolygon(QPolygonF(QList<QPointF>(aPoints.begin(), aPoints.end())));
      path.closeSubpath();
      GPFillPath(drw, path);
    };
    auto tick = [&](bool aLeft) {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      const int32_t size = static_cast<int32_t>(Round(h / 2));
      if (aLeft)
        TDraw2D::DrawLeft(static_cast<float>(fx), static_cast<float>(fy), x, y, size, x1, y1, x2, y2);
      else
        TDraw2D::DrawRight(static_cast<float>(fx), static_cast<float>(fy), x, y, size, x1, y1, x2, y2);
      GPDrawLine(drw, x1, y1, x2, y2);
    };
    const std::vector<QPointF> square = {{x - h / 2, y - h / 2}, {x + h / 2, y - h / 2}, {x + h / 2, y + h / 2},
                                         {x - h / 2, y + h / 2}};
    const std::vector<QPointF> rhombus = {{x, y - h / 2}, {x + h / 2, y}, {x, y + h / 2}, {x - h / 2, y}};
    switch (st.HeadType()) {
      case TQZLTermType::ttNone: break;
      case TQZLTermType::ttFillCircle: {
        QPainterPath path;
        path.addEllipse(QPointF(x, y), h / 2, h / 2);
        GPFillPath(drw, path);
        GPDrawEllipse(drw, x - h / 2, y - h / 2, h, h);
        break;
      }
      case TQZLTermType::ttCircle: GPDrawEllipse(drw, x - h / 2, y - h / 2, h, h); break;
      case TQZLTermType::ttArrow:
      case TQZLTermType::ttFillArrow: {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        TDraw2D::DrawArrow(static_cast<float>(fx), static_cast<float>(fy), x, y, static_cast<int32_t>(Round(h)), x1,
                           y1, x2, y2, st.ArrowOpen());
        if (st.HeadType() == TQZLTermType::ttArrow) {
          GPDrawLine(drw, x, y, x1, y1);
          GPDrawLine(drw, x, y, x2, y2);
        } else {
          const std::vector<QPointF> triangle = {{x, y}, {x1, y1}, {x2, y2}};
          fill(triangle);
          GPDrawPolygon(drw, triangle);
        }
        break;
      }
      case TQZLTermType::ttFillSquare: fill(square); [[fallthrough]];
      case TQZLTermType::ttSquare: GPDrawPolygon(drw, square); break;
      case TQZLTermType::ttRhombus: GPDrawPolygon(drw, rhombus); break;
      case TQZLTermType::ttFillRhombus: fill(rhombus); break;
      case TQZLTermType::ttLeftDia: tick(true); break;
      case TQZLTermType::ttRightDia: tick(false); break;
      case TQZLTermType::ttCross:
        tick(true);
        tick(false);
        break;
    }
  }

  // The text's size as it is placed.
  QSizeF Measure(const std::string& aText) const {
    return {PaintTextWidth(Face(), aText, Em()), Em() * kLineHeight};
  }
  // aText with its top-left corner at the origin of the painter's current coordinates.
  void Text(const std::string& aText) {
    p.save();
    p.translate(0, FaceAscent(Face()) * Em());
    PaintText(p, Face(), aText, Em(), st.FontColor(), 0, false);
    p.restore();
  }

 private:
  const TPaintFace& Face() const { return PaintFace(st.FontName(), st.Bold(), st.Italic()); }
  double Em() const { return st.FontHeight() * s * kFontPoints * kPixelsPerPoint; }

  void SetPen(TAlphaColor aColor, float aWidth, TQZLineType aType) {
    fPen = QPen(Argb(AlphaColorToGPColor(aColor)));
    fPen.setWidthF(aWidth);
    fPen.setCapStyle(Qt::SquareCap);
    const std::vector<float> pattern = LineTypeMM(aType);
    if (!pattern.empty() && aWidth > 0) {
      // The entries are pixels; the pen counts its dashes in pen widths.
      QList<qreal> dashes;
      for (float entry : pattern) dashes.append(entry / aWidth);
      fPen.setDashPattern(dashes);
    }
  }

  QPainter& p;
  const TPNDDimStyle& st;
  TPNDDraw drw;
  QPen fPen;
};

bool Middle(TQZLTextPos aPos) { return aPos == TQZLTextPos::tpMiddle || aPos == TQZLTextPos::tpMiddleRemove; }

// The offset of a text's top (or, turned, its left) from its dimension line.
double TextOffset(TQZLTextPos aPos, double aHeight) {
  if (aPos == TQZLTextPos::tpBelow) return 0;
  return Middle(aPos) ? -aHeight / 2 : -aHeight;
}

}  // namespace

std::string FormatDimText(const TPNDDimStyle& aStyle, double aValue) {
  std::string pattern = aStyle.Format();
  if (pattern.empty()) pattern = aValue != std::trunc(aValue) ? "0.0" : "0";
  return aStyle.Prefix() + FormatFloat(pattern, aValue, UserFormatSettings()) + aStyle.Suffix();
}

void PaintDimSample(QImage& aImage, const TPNDDimStyle& aStyle) {
  aImage.fill(Qt::white);
  QPainter p(&aImage);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  TSampleDraw d(p, aStyle);
  const std::array<QPointF, 6>& P = kPiece;

  // The piece: filled, and outlined black, one pixel, solid, whatever drew before.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor::fromRgba(0xFFC0C0C0));
  p.drawPolygon(P.data(), static_cast<int>(P.size()));
  p.setBrush(Qt::NoBrush);

  const double E = aStyle.ExtSize() * s, G = aStyle.ExtGap() * s, B = aStyle.DimBreak() * s, L = E - G;
  const TQZLTextPos pos = aStyle.TextPos();

  // Top: extension lines and heads.
  d.ExtPen();
  d.Line(P[0].x(), P[0].y() - B, P[0].x(), P[0].y() - E);
  d.Line(P[1].x(), P[1].y() - B, P[1].x(), P[1].y() - E);
  d.Head(P[1].x(), P[0].y() - L, P[0].x(), P[0].y() - L);
  d.Head(P[0].x(), P[1].y() - L, P[1].x(), P[1].y() - L);

  // Along the slanted edge P2-P3, its ends in whole pixels and the moves rounded.
  const int64_t ax1 = Round(P[2].x()), ay1 = Round(P[2].y()), ax2 = Round(P[3].x()), ay2 = Round(P[3].y());
  int64_t ox1 = ax1, oy1 = ay1, ox2 = ax2, oy2 = ay2;
  TDraw2D::DrawParallelLine(ax1, ay1, ax2, ay2, -Round(E), ox1, oy1, ox2, oy2);
  int64_t ix1 = ax1, iy1 = ay1, ix2 = ax2, iy2 = ay2;
  if (B != 0) TDraw2D::DrawParallelLine(ax1, ay1, ax2, ay2, -Round(B), ix1, iy1, ix2, iy2);
  d.Line(ix1, iy1, ox1, oy1);
  d.Line(ix2, iy2, ox2, oy2);
  int64_t dx1 = ax1, dy1 = ay1, dx2 = ax2, dy2 = ay2;
  TDraw2D::DrawParallelLine(ax1, ay1, ax2, ay2, -Round(L), dx1, dy1, dx2, dy2);
  d.DimPen();
  d.Line(dx1, dy1, dx2, dy2);
  d.Head(dx2, dy2, dx1, dy1);
  d.Head(dx1, dy1, dx2, dy2);

  // Bottom.
  d.ExtPen();
  d.Line(P[4].x(), P[4].y() + B, P[4].x(), P[4].y() + E);
  d.Line(P[5].x(), P[5].y() + B, P[5].x(), P[5].y() + E);
  d.Head(P[5].x(), P[4].y() + L, P[4].x(), P[4].y() + L);
  d.Head(P[4].x(), P[5].y() + L, P[5].x(), P[5].y() + L);

  // Left.
  d.Line(P[0].x() - B, P[5].y(), P[0].x() - E, P[5].y());
  d.Line(P[0].x() - B, P[0].y(), P[0].x() - E, P[0].y());

  // A horizontal dimension line from x1 to x2 at y with its text centred above, below or on it.
  auto horizontal = [&](double x1, double x2, double y, double aValue) {
    const std::string text = FormatDimText(aStyle, aValue);
    const QSizeF size = d.Measure(text);
    const double x = x1 + (x2 - x1) / 2 - size.width() / 2;
    d.DimPen();
    if (pos == TQZLTextPos::tpMiddleRemove) {
      d.Line(x1, y, x, y);
      d.Line(x + size.width(), y, x2, y);
    } else {
      d.Line(x1, y, x2, y);
    }
    p.save();
    p.translate(x, y + TextOffset(pos, size.height()));
    d.Text(text);
    p.restore();
  };
  horizontal(P[0].x(), P[1].x(), P[0].y() - L, (P[1].x() - P[0].x()) * kValuePerPixel);
  horizontal(P[5].x(), P[4].x(), P[4].y() + L, (P[4].x() - P[5].x()) * kValuePerPixel);

  // Left: the text turned a quarter to the left.
  {
    const std::string text = FormatDimText(aStyle, (P[5].y() - P[0].y()) * kValuePerPixel);
    const QSizeF size = d.Measure(text);
    const double xv = P[0].x() - L, mid = P[0].y() + (P[5].y() - P[0].y()) / 2;
    d.DimPen();
    if (pos == TQZLTextPos::tpMiddleRemove) {
      d.Line(xv, P[0].y(), xv, mid - size.width() / 2);
      d.Line(xv, mid + size.width() / 2, xv, P[5].y());
    } else {
      d.Line(xv, P[0].y(), xv, P[5].y());
    }
    p.save();
    p.translate(xv + TextOffset(pos, size.height()), mid + size.width() / 2);
    p.rotate(-90);
    d.Text(text);
    p.restore();
    d.Head(xv, P[5].y(), xv, P[0].y());
    d.Head(xv, P[0].y(), xv, P[5].y());
  }

  // Aligned: the text along the dimension line, never breaking it.
  {
    const double length = static_cast<double>(Round(std::hypot(static_cast<double>(ax2 - ax1),
                                                                static_cast<double>(ay2 - ay1))));
    const std::string text = FormatDimText(aStyle, length * kValuePerPixel);
    const QSizeF size = d.Measure(text);
    const double angle =
        dx2 != dx1 ? std::atan(static_cast<double>(dy2 - dy1) / static_cast<double>(dx2 - dx1)) * 180 / M_PI : 90;
    const double cx = (dx1 + dx2) / 2.0, cy = (dy1 + dy2) / 2.0;
    p.save();
    p.translate(cx - size.width() / 2, cy + TextOffset(pos, size.height()));
    p.rotate(angle);
    d.Text(text);
    p.restore();
  }
}

void PaintHeadTypeEntry(QPainter& aPainter, const QRect& aRect, TQZLTermType aType, bool aSelected,
                        TAlphaColor aHeadColor, TAlphaColor aFillColor) {
  QPainter& p = aPainter;
  p.save();
  // The selection colour: a dark blue.
  p.fillRect(aRect, aSelected ? QColor(0x00, 0x00, 0x80) : QColor(Qt::white));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Argb(aHeadColor), 1));
  p.setBrush(Argb(aFillColor));
  const double cx = aRect.left() + aRect.width() / 2.0, t = aRect.top(), b = aRect.bottom(),
               m = aRect.top() + aRect.height() / 2.0;
  const double size = aRect.height() - 2;
  const QRectF box(cx - size / 2, m - size / 2, size, size);
  const QPointF tip(cx, t + 1), left(cx - 8, b - 1), right(cx + 8, b - 1);
  const std::array<QPointF, 4> rhombus = {QPointF(cx, t), QPointF(cx - 8, m), QPointF(cx, b), QPointF(cx + 8, m)};
  switch (aType) {
    case TQZLTermType::ttNone: break;
    case TQZLTermType::ttCircle: p.setBrush(Qt::NoBrush); [[fallthrough]];
    case TQZLTermType::ttFillCircle: p.drawEllipse(box); break;
    case TQZLTermType::ttArrow:
      p.drawLine(tip, left);
      p.drawLine(tip, right);
      break;
    case TQZLTermType::ttFillArrow: {
      const std::array<QPointF, 3> triangle = {tip, left, right};
      p.drawPolygon(triangle.data(), 3);
      break;
    }
    case TQZLTermType::ttSquare: p.setBrush(Qt::NoBrush); [[fallthrough]];
    case TQZLTermType::ttFillSquare: p.drawRect(box); break;
    case TQZLTermType::ttRhombus: p.setBrush(Qt::NoBrush); [[fallthrough]];
    case TQZLTermType::ttFillRhombus: p.drawPolygon(rhombus.data(), 4); break;
    case TQZLTermType::ttLeftDia: p.drawLine(QPointF(cx - 8, t + 1), QPointF(cx + 8, b - 1)); break;
    case TQZLTermType::ttRightDia: p.drawLine(QPointF(cx + 8, t + 1), QPointF(cx - 8, b - 1)); break;
    case TQZLTermType::ttCross:
      p.drawLine(QPointF(cx - 8, t + 1), QPointF(cx + 8, b - 1));
      p.drawLine(QPointF(cx + 8, t + 1), QPointF(cx - 8, b - 1));
      break;
  }
  p.restore();
}

}  // namespace pnd
