// The drawing context and the pen routines: a fresh context, the conversions between pixels and
// micrometres, the context filled for each device, the dash patterns of every line type on screen
// and on paper, the line-end markers and the small conversions, as worked examples.
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTransform>
#include <gtest/gtest.h>

#include "render/draw_context.h"
#include "render/pen_styles.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::TLinesLabel;

void AtDpi(TPNDDraw& drw, int dpi, TQZLDrawState state = TQZLDrawState::dsExport) {
  drw.Dpix = drw.Dpiy = dpi;
  drw.MMyToPto = static_cast<float>(dpi / 25.4);
  drw.DrawScale = 1;
  drw.w05 = MMToDrawY(drw, 0.5f);
  drw.w1 = MMToDrawY(drw, 1);
  drw.w2 = MMToDrawY(drw, 2);
  drw.w3 = MMToDrawY(drw, 3);
  drw.w4 = MMToDrawY(drw, 4);
  drw.ResetMatrix(state);
}

TEST(DrawContextTest, FreshContextAndResets) {
  TPNDDraw drw;
  EXPECT_EQ(drw.State, TQZLDrawState::dsLabel);
  EXPECT_EQ(drw.xM.eM11, 1);
  EXPECT_EQ(drw.xM.eM22, 1);
  EXPECT_EQ(drw.xM.eM12, 0);
  EXPECT_EQ(drw.xM.eDx, 0);
  EXPECT_FALSE(drw.aDrawLinkPto);
  EXPECT_EQ(drw.aPos, 0);
  EXPECT_EQ(TPNDDraw::Of(drw), &drw);
  // A bare view transform has nothing to paint on.
  TPNDBaseDraw bare;
  EXPECT_EQ(TPNDDraw::Of(bare), nullptr);

  drw.xM.eM12 = 0.5f;
  drw.ResetMatrix(TQZLDrawState::dsPrint);
  EXPECT_EQ(drw.State, TQZLDrawState::dsPrint);
  EXPECT_EQ(drw.xM.eM12, 0);
  drw.ResetMatrix(drw.State);
  EXPECT_EQ(drw.State, TQZLDrawState::dsPrint);

  drw.aTxt = "typed";
  drw.ResetText();
  EXPECT_EQ(drw.aPos, -1);
  EXPECT_TRUE(drw.aTxt.empty());
  EXPECT_EQ(drw.State, TQZLDrawState::dsLabel);
}

TEST(DrawContextTest, PixelsAndMicrometres) {
  struct Case {
    int dpi;
    float pixels;
    int32_t base;
  };
  // |Round(-2645.83)| at 96 dpi; halves to even.
  for (const Case& c : {Case{96, -10, 2646}, Case{96, 10, 2646}, Case{300, 300, 25400}, Case{0, 5, 0}}) {
    TPNDDraw drw;
    AtDpi(drw, c.dpi);
    EXPECT_EQ(drw.BaseValueX(c.pixels), c.base) << c.dpi << " " << c.pixels;
    EXPECT_EQ(drw.BaseValueY(c.pixels), c.base) << c.dpi << " " << c.pixels;
  }
  TPNDDraw at300;
  AtDpi(at300, 300);
  EXPECT_EQ(at300.DrawValueX(25400), 300.0f);
  EXPECT_EQ(at300.DrawValueY(25400), 300.0f);
  // 7.2 m at 300 dpi: a 32-bit product would wrap to a negative length.
  EXPECT_NEAR(at300.DrawValueX(7'200'000), 85039.37f, 0.01f);
  EXPECT_NEAR(at300.DrawValueY(INT32_MAX), 25363980.0f, 4.0f);
  EXPECT_NEAR(at300.DrawValueX(INT32_MIN), -25363980.0f, 4.0f);
}

TEST(DrawContextTest, FilledForEachDevice) {
  TLinesLabel doc;
  doc.Measure().SetPaperSizeMM(100, 50);
  const std::string tmp = PONDARI_TEST_TMP;
  auto check = [&](QPaintDevice& dev, TQZLDrawState state, int dpi) {
    QPainter painter(&dev);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, doc, 2.0f);
    EXPECT_EQ(drw.State, state);
    EXPECT_EQ(drw.Dpix, dpi);
    EXPECT_EQ(drw.Dpiy, dpi);
    EXPECT_NEAR(drw.MMyToPto, dpi / 25.4, 1e-4);
    EXPECT_EQ(drw.DrawScale, 1);
    EXPECT_NEAR(drw.w05, std::max(0.5 * dpi / 25.4, 1.0), 1e-4);
    EXPECT_NEAR(drw.w4, 4 * dpi / 25.4, 1e-4);
    const bool printing = state == TQZLDrawState::dsPrint;
    EXPECT_EQ(drw.kC, printing ? nullptr : &painter);
    EXPECT_EQ(drw.aG, printing ? &painter : nullptr);
    EXPECT_EQ(drw.SC, printing ? 1.0f : 2.0f);
    EXPECT_EQ(drw.PageX, dev.width());
  };
  QImage image = test::BlankPage(100, 50, 96);
  check(image, TQZLDrawState::dsPreview, 96);
  QPdfWriter writer(QString::fromStdString(tmp + "/context.pdf"));
  writer.setResolution(300);
  check(writer, TQZLDrawState::dsExport, 300);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(tmp + "/context-print.pdf"));
  printer.setResolution(600);
  check(printer, TQZLDrawState::dsPrint, 600);
}

// Rectangles filled as whole pixels cover exactly the pixels their path covers, whatever the
// fractions of their edges (centres on an edge, 1/128-pixel ties, widths below a pixel), under
// every quarter turn, and cut where they leave the device. Opaque colours on 32-bit images are
// written into the pixels directly, translucent ones and clipped painters go through the engine:
// each way gives the path's pixels.
TEST(DrawContextTest, FilledRectanglesCoverThePixelsOfTheirPath) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> at(-30, 90), size(0, 7), unit(0, 1);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int turns = round % 4, grid = (round / 4) % 4;
    // Coordinates on the 1/2, 1/128 and 1/64 grids that meet the rasterizer's ties, or anywhere.
    auto snap = [&](double v) {
      const double steps[] = {2, 128, 64, 0};
      return steps[grid] > 0 ? std::round(v * steps[grid]) / steps[grid] : v;
    };
    std::vector<QRectF> rects;
    double x = snap(at(rng) / 4);
    for (int i = 0; i < 1 + round % 9; ++i) {
      const double w = snap(size(rng)), h = snap(size(rng) * 8);
      if (unit(rng) < 0.7) rects.emplace_back(x, snap(unit(rng)), w, h);
      x += w + snap(size(rng) / 3);
    }
    QTransform t;
    t.translate(snap(at(rng)), snap(at(rng)));
    t.rotate(-90.0 * turns);
    const QImage::Format format = round % 3 == 0 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    QImage viaPath(64, 48, format), viaRects = viaPath;
    for (QImage* image : {&viaPath, &viaRects}) {
      image->fill(Qt::white);
      QPainter p(image);
      if (round % 5 == 4) p.setClipRect(QRect(5, 3, 40, 30));
      p.setTransform(t);
      TPNDDraw drw;
      drw.kC = &p;
      drw.kP.color = round % 2 == 0 ? 0xC0102030 : 0xFF102030;
      drw.kP.style = TSkPaint::TStyle::Fill;
      drw.kP.antiAlias = false;
      if (image == &viaPath)
        SkDrawPath(drw, RectsPath(rects));
      else
        SkFillRects(drw, rects);
    }
    ASSERT_EQ(viaRects, viaPath);
  }
}

TEST(PenStylesTest, ScreenDashesOfEveryLineTypeFollowTheResolution) {
  using L = TQZLineType;
  struct Case {
    L type;
    std::vector<float> mm;
  };
  const Case cases[] = {{L::ii0505, {0.5f, 0.5f}}, {L::ii11, {1, 1}}, {L::ii21, {2, 1}}, {L::ii12, {1, 2}},
                        {L::ii22, {2, 2}},         {L::ii31, {3, 1}}, {L::ii33, {3, 3}}, {L::ii41, {4, 1}},
                        {L::ii42, {4, 2}},         {L::ii44, {4, 4}}, {L::ii411, {4, 1, 1, 1}}};
  for (int dpi : {96, 300}) {
    TPNDDraw drw;
    AtDpi(drw, dpi);
    for (const Case& c : cases) {
      drw.kP.style = TSkPaint::TStyle::Fill;
      SkSetLineType(drw, c.type, TQZLItemState::isNormal);
      EXPECT_EQ(drw.kP.style, TSkPaint::TStyle::Stroke);
      ASSERT_EQ(drw.kP.dash.size(), c.mm.size());
      for (size_t i = 0; i < c.mm.size(); ++i) EXPECT_NEAR(drw.kP.dash[i], c.mm[i] * dpi / 25.4, 1e-3);
      EXPECT_EQ(drw.kP.phase, 1.0f);
    }
    SkSetLineType(drw, L::iiSolid, TQZLItemState::isNormal);
    EXPECT_TRUE(drw.kP.dash.empty());
  }
  // The worked example: ii21 gives about 7.56 and 3.78 pixels at 96 dpi, 23.6 and 11.8 at 300.
  TPNDDraw at96, at300;
  AtDpi(at96, 96);
  AtDpi(at300, 300);
  SkSetLineType(at96, L::ii21, TQZLItemState::isNormal);
  SkSetLineType(at300, L::ii21, TQZLItemState::isNormal);
  EXPECT_NEAR(at96.kP.dash[0], 7.56, 0.01);
  EXPECT_NEAR(at96.kP.dash[1], 3.78, 0.01);
  EXPECT_NEAR(at300.kP.dash[0], 23.62, 0.01);
  EXPECT_NEAR(at300.kP.dash[1], 11.81, 0.01);
  // At 20 dpi half a millimetre is 0.39 pixels: the unit is raised to one pixel, the dash stays.
  TPNDDraw at20;
  AtDpi(at20, 20);
  SkSetLineType(at20, L::ii0505, TQZLItemState::isNormal);
  EXPECT_EQ(at20.kP.dash, (std::vector<float>{1, 1}));
  // A value outside the enumeration only sets the stroke style.
  at20.kP.style = TSkPaint::TStyle::Fill;
  SkSetLineType(at20, static_cast<L>(40), TQZLItemState::isNormal);
  EXPECT_EQ(at20.kP.style, TSkPaint::TStyle::Stroke);
  EXPECT_EQ(at20.kP.dash, (std::vector<float>{1, 1}));
}

TEST(PenStylesTest, SelectionDashesOnlyInTheLabelAndEditViews) {
  using S = TQZLDrawState;
  struct Case {
    S state;
    TQZLItemState item;
    std::vector<float> dash;
  };
  const Case cases[] = {
      {S::dsLabel, TQZLItemState::isSelected, {12, 6}}, {S::dsEdit, TQZLItemState::isSelected, {12, 6}},
      {S::dsLabel, TQZLItemState::isRef, {4, 2}},       {S::dsEdit, TQZLItemState::isRef, {4, 2}},
      {S::dsPreview, TQZLItemState::isSelected, {}},    {S::dsExport, TQZLItemState::isSelected, {}},
      {S::dsPrint, TQZLItemState::isSelected, {}},      {S::dsExport, TQZLItemState::isRef, {}},
      {S::dsLabel, TQZLItemState::isNormal, {}},
  };
  for (const Case& c : cases) {
    TPNDDraw drw;
    AtDpi(drw, 300, c.state);
    SkSetLineType(drw, TQZLineType::iiSolid, c.item);
    EXPECT_EQ(drw.kP.dash, c.dash) << static_cast<int>(c.state) << " " << static_cast<int>(c.item);
  }
}

TEST(PenStylesTest, PrinterDashesCountInThePrintedPenWidth) {
  struct Case {
    int dpi;
    TQZLineType type;
    float pen;
    std::vector<float> pattern;
  };
  const float onePixel300 = 25.4f / 300;  // a pen below one pixel prints one pixel wide
  const Case cases[] = {
      {300, TQZLineType::ii411, 0.5f, {8, 2, 2, 2}},
      {300, TQZLineType::ii21, 1.0f, {2, 1}},
      {300, TQZLineType::ii21, 0.0f, {2 / onePixel300, 1 / onePixel300}},
      {300, TQZLineType::ii0505, 0.05f, {0.5f / onePixel300, 0.5f / onePixel300}},
      {96, TQZLineType::ii44, 2.0f, {2, 2}},
  };
  for (const Case& c : cases) {
    TPNDDraw drw;
    AtDpi(drw, c.dpi, TQZLDrawState::dsPrint);
    GPSetLineType(drw, c.type, c.pen);
    EXPECT_EQ(drw.aP.dashStyle, TGPPen::TDashStyle::Custom);
    ASSERT_EQ(drw.aP.pattern.size(), c.pattern.size());
    for (size_t i = 0; i < c.pattern.size(); ++i) {
      EXPECT_TRUE(std::isfinite(drw.aP.pattern[i]));
      EXPECT_NEAR(drw.aP.pattern[i], c.pattern[i], c.pattern[i] * 1e-4) << c.pen;
    }
    GPSetLineType(drw, TQZLineType::iiSolid, c.pen);
    EXPECT_EQ(drw.aP.dashStyle, TGPPen::TDashStyle::Solid);
  }
}

TEST(PenStylesTest, SmallConversions) {
  EXPECT_EQ(SkFontStyleOf(false, true), (TSkFontStyle{400, 5, true}));
  EXPECT_EQ(SkFontStyleOf(true, false), (TSkFontStyle{700, 5, false}));
  EXPECT_EQ(SkFontStyleOf(true, true), (TSkFontStyle{700, 5, true}));
  EXPECT_EQ(SkFontStyleOf(false, false), (TSkFontStyle{400, 5, false}));
  // Platform colour: red in the low byte, blue in the third.
  EXPECT_EQ(ColorToAlpha(0x00C08010), 0xFF1080C0u);
  EXPECT_EQ(AlphaColorToGPColor(0x80123456), 0x80123456u);
  TPNDDraw drw;
  drw.aConf.fRound = true;
  GPSetRoundCap(drw);
  EXPECT_EQ(drw.aP.startCap, TGPPen::TCap::Round);
  EXPECT_EQ(drw.aP.endCap, TGPPen::TCap::Round);
  drw.aConf.fRound = false;
  GPSetRoundCap(drw);
  EXPECT_EQ(drw.aP.endCap, TGPPen::TCap::Flat);
}

// Markers painted into a small image, read back pixel by pixel.
class MarkerTest : public ::testing::Test {
 protected:
  QImage Paint(const std::function<void(TPNDDraw&)>& f, TQZLDrawState state = TQZLDrawState::dsExport) {
    QImage image = test::BlankPage(200 * 25.4 / 300, 200 * 25.4 / 300, 300);
    test::PaintInto(image, state, doc, f);
    return image;
  }
  TLinesLabel doc;
};

TEST_F(MarkerTest, FilledSquareIsFilledThenOutlined) {
  const QImage image = Paint([](TPNDDraw& drw) {
    drw.kP.strokeWidth = 1;
    drw.kP.dash = {3, 3};
    SkDrawTerm(drw, TQZLTermType::ttFillSquare, 0xFF0000FF, 0xFFFF0000, 5, 100, 100, 0, 100, 8, false);
    // Markers are solid, and the paint keeps the outline's colour and style.
    EXPECT_TRUE(drw.kP.dash.empty());
    EXPECT_EQ(drw.kP.color, 0xFF0000FFu);
    EXPECT_EQ(drw.kP.style, TSkPaint::TStyle::Stroke);
  });
  EXPECT_EQ(image.pixel(100, 100), 0xFFFF0000u);  // fill inside (95, 95)-(105, 105)
  EXPECT_EQ(image.pixel(97, 103), 0xFFFF0000u);
  EXPECT_EQ(qBlue(image.pixel(100, 95)), 255);     // outline on the edge
  EXPECT_EQ(qRed(image.pixel(100, 95)) < 200, true);
  EXPECT_EQ(image.pixel(100, 108), 0xFFFFFFFFu);  // nothing beyond it
  // The outline straddles the edge by half a pixel.
  const QRect ink = test::InkBounds(image);
  EXPECT_TRUE(QRect(QPoint(94, 94), QPoint(105, 105)).contains(ink)) << ink.x() << " " << ink.right();
  EXPECT_TRUE(ink.contains(QRect(QPoint(95, 95), QPoint(104, 104))));
}

TEST_F(MarkerTest, EveryKindPaintsWithinItsSizeAndNoneNothing) {
  for (int k = 0; k < 12; ++k) {
    const auto kind = static_cast<TQZLTermType>(k);
    const QImage image = Paint([&](TPNDDraw& drw) {
      drw.kP.strokeWidth = 1;
      drw.kP.dash = {3, 3};
      SkDrawTerm(drw, kind, 0xFF000000, 0xFF00FF00, 10, 100, 100, 20, 100, 8, false);
      EXPECT_TRUE(drw.kP.dash.empty()) << k;
    });
    const QRect ink = test::InkBounds(image);
    if (kind == TQZLTermType::ttNone) {
      EXPECT_TRUE(ink.isNull()) << k;
      continue;
    }
    EXPECT_FALSE(ink.isNull()) << k;
    // An arrow is 2 x 10 pixels long, back from its tip along the line.
    EXPECT_TRUE(QRect(QPoint(78, 88), QPoint(112, 112)).contains(ink)) << k;
    const bool filled = kind == TQZLTermType::ttFillCircle || kind == TQZLTermType::ttFillArrow ||
                        kind == TQZLTermType::ttFillSquare || kind == TQZLTermType::ttFillRhombus;
    const QPoint inside = kind == TQZLTermType::ttFillArrow ? QPoint(92, 100) : QPoint(100, 100);
    if (filled) {
      EXPECT_EQ(image.pixel(inside), 0xFF00FF00u) << k;
    }
  }
}

TEST_F(MarkerTest, PrintedMarkersAreDrawnInsideTheirOutlineAndLeaveThePenCentred) {
  const std::string pdf = std::string(PONDARI_TEST_TMP) + "/markers.pdf";
  test::PrintInto(pdf, 200 * 25.4 / 300, 200 * 25.4 / 300, 300, doc, [](TPNDDraw& drw) {
    drw.aP.width = 6;
    drw.aP.color = 0xFF000000;
    drw.aP.dashStyle = TGPPen::TDashStyle::Custom;
    drw.aP.pattern = {1, 1};
    drw.aB.color = 0xFFFF0000;
    GPDrawTerm(drw, TQZLTermType::ttFillSquare, TPointF{100, 100}, TPointF{0, 100}, 20, 8, false);
    EXPECT_EQ(drw.aP.dashStyle, TGPPen::TDashStyle::Solid);
    EXPECT_EQ(drw.aP.alignment, TGPPen::TAlignment::Center);
  });
  const QImage image = test::RasterPdf(pdf, 300);
  // The square (80, 80)-(120, 120) with its 6-pixel outline inside its edge.
  const QRect ink = test::InkBounds(image);
  EXPECT_NEAR(ink.left(), 80, 1);
  EXPECT_NEAR(ink.right(), 119, 1);
  EXPECT_TRUE(test::Dark(image.pixel(83, 100)));
  EXPECT_EQ(qRed(image.pixel(100, 100)), 255);
  EXPECT_LT(qGreen(image.pixel(100, 100)), 40);
}

TEST_F(MarkerTest, DataMarkIsAGreyAndGreenBlock) {
  const QImage image = Paint([](TPNDDraw& drw) {
    SkDrawDataMark(drw, 50, 50);
    EXPECT_EQ(drw.kP.style, TSkPaint::TStyle::Fill);
  });
  EXPECT_EQ(image.pixel(50, 47), 0xFF808080u);
  EXPECT_EQ(image.pixel(50, 52), 0xFF808080u);
  EXPECT_EQ(image.pixel(50, 50), 0xFF90EE90u);
  EXPECT_EQ(test::InkBounds(image), QRect(QPoint(46, 46), QPoint(53, 53)));
}

TEST(PenStylesTest, PathFromPointsUsesEveryPointAndNoMore) {
  const std::vector<TPointF> pts = {{0, 0}, {10, 0}, {10, 10}};
  const QPainterPath path = SkPathFromPoints(pts);
  EXPECT_EQ(path.elementCount(), 4);  // move, two lines, the closing line
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 10, 10));
  EXPECT_TRUE(SkPathFromPoints({}).isEmpty());
}

}  // namespace
}  // namespace pnd
