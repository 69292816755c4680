// Painters read back pixel by pixel: dash lengths of every line type on screen at 96 and 300 dpi
// and on paper, where outlines lie against their shapes, what the screen shows and paper does not,
// and the shape functions over geometry, style and state.
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/measure.h"
#include "support/test_support.h"
#include "document/print_info.h"
#include "document/counter.h"
#include "document/data.h"
#include "render/line_painters.h"
#include "render/pen_styles.h"
#include "render/point_component.h"
#include "render/shape_painters.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::TLinesLabel;

int Px(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }
// The pixel row through the middle of a horizontal line at aMM.
int Row(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4); }

// ---- Dashes measured on pixels ----

class DashPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.Measure().SetPaperSizeMM(120, 60);
    doc.BeginUpdate(true);
    for (int i = 0; i < 12; ++i) {
      auto& l = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(10), doc.MM(5 + 4 * i), doc.MM(110), doc.MM(5 + 4 * i)));
      l.SetLineType(static_cast<TQZLineType>(i));
      l.SetPenWidth(0.5f);
    }
    doc.EndUpdate();
  }
  // Dark and light runs of line i, without the first dash (which starts one phase pixel in)
  // and the last (cut by the end).
  void Check(const QImage& image, int dpi, const std::string& what) {
    for (int i = 1; i < 12; ++i) {
      const std::vector<float> mm = LineTypeMM(static_cast<TQZLineType>(i));
      const std::vector<int> runs = test::RunsAlongRow(image, Row(5 + 4 * i, dpi), Px(10, dpi), Px(110, dpi) - 2);
      ASSERT_GT(runs.size(), 4u) << what << " line " << i;
      for (size_t r = 1; r + 1 < runs.size(); ++r) {
        const double want = mm[r % mm.size()] * dpi / 25.4;
        EXPECT_NEAR(runs[r], std::max(want, 1.0), 1.01 + (dpi > 300 ? 1.0 : 0.0))
            << what << " line " << i << " run " << r;
      }
    }
    // The solid line has no gap.
    EXPECT_EQ(test::RunsAlongRow(image, Row(5, dpi), Px(10, dpi), Px(110, dpi) - 2).size(), 1u) << what;
  }
  TLinesLabel doc;
};

TEST_F(DashPixelsTest, ScreenAt96And300Dpi) {
  for (int dpi : {96, 300}) Check(test::PaintDocument(doc, TQZLDrawState::dsExport, dpi), dpi, "screen");
}

TEST_F(DashPixelsTest, PaperAt600Dpi) {
  const std::string pdf = std::string(PONDARI_TEST_TMP) + "/dashes.pdf";
  Check(test::RasterPdf(test::PrintDocumentPdf(doc, pdf, 300), 600), 600, "paper");
}

TEST_F(DashPixelsTest, HalfMillimetreDashSurvivesLowResolutions) {
  // At 20 dpi half a millimetre is 0.39 pixels; the dash unit is held at one pixel.
  const QImage image = test::PaintDocument(doc, TQZLDrawState::dsExport, 20);
  const std::vector<int> runs = test::RunsAlongRow(image, Row(9, 20), Px(10, 20), Px(110, 20) - 2);
  EXPECT_GT(runs.size(), 10u);
}

TEST_F(DashPixelsTest, SelectionDashOnlyInTheLabelView) {
  auto& solid = doc.ItemAt(0);
  doc.SetSelection(&solid, TQZLItemState::isSelected);
  ASSERT_EQ(solid.State(), TQZLItemState::isSelected);
  for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsEdit, TQZLDrawState::dsPreview,
                              TQZLDrawState::dsExport}) {
    const QImage image = test::PaintDocument(doc, state, 96, &solid);
    const std::vector<int> runs = test::RunsAlongRow(image, Row(5, 96), Px(10, 96), Px(110, 96) - 2);
    const bool label = state == TQZLDrawState::dsLabel || state == TQZLDrawState::dsEdit;
    if (label) {
      ASSERT_GT(runs.size(), 4u);
      EXPECT_NEAR(runs[2], 12, 1);
      EXPECT_NEAR(runs[3], 6, 1);
    } else {
      EXPECT_EQ(runs.size(), 1u) << static_cast<int>(state);
    }
  }
}

// ---- Outlines, fills and what reaches paper ----

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { doc.Measure().SetPaperSizeMM(60, 40); }
  QImage Screen(const TPNDBaseItem* only = nullptr, TQZLDrawState s = TQZLDrawState::dsExport) {
    return test::PaintDocument(doc, s, kDpi, only);
  }
  QImage Paper(const std::string& name, const TPNDBaseItem* only = nullptr) {
    const std::string pdf = std::string(PONDARI_TEST_TMP) + "/" + name + ".pdf";
    return test::RasterPdf(test::PrintDocumentPdf(doc, pdf, kDpi, only), kDpi);
  }
  TPNDRectangle& Rect(double x, double y, double w, double h, float pen, bool filled, TAlphaColor back) {
    auto& r = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(x), doc.MM(y), doc.MM(w), doc.MM(h)));
    r.SetPenWidth(pen);
    r.SetFilled(filled);
    r.SetBackColor(back);
    return r;
  }
  static constexpr int kDpi = 300;
  TLinesLabel doc;
};

TEST_F(ProbeTest, OutlinesInsideOrCentredOnTheEdge) {
  // 1 mm pens (12 pixels) on the edge x = 10 mm (118 pixels).
  auto& open = Rect(10, 5, 20, 10, 1, false, 0xFFFFFFFF);
  auto& filled = Rect(10, 20, 20, 10, 1, true, 0xFFFF0000);
  auto& clear = Rect(35, 5, 20, 10, 1, true, 0x00FF0000);
  const int edge = Px(10, kDpi), clearEdge = Px(35, kDpi);
  const QImage screen = Screen();
  auto darkAt = [](const QImage& im, int x, int y) { return test::Dark(im.pixel(x, y)); };
  const int y1 = Px(10, kDpi), y2 = Px(25, kDpi);
  // Unfilled: the whole outline inside the frame.
  EXPECT_FALSE(darkAt(screen, edge - 3, y1));
  EXPECT_TRUE(darkAt(screen, edge + 3, y1));
  EXPECT_TRUE(darkAt(screen, edge + 9, y1));
  // Filled: centred on the edge, the fill inside.
  EXPECT_TRUE(darkAt(screen, edge - 4, y2));
  EXPECT_TRUE(darkAt(screen, edge + 4, y2));
  EXPECT_EQ(screen.pixel(edge + 20, y2), 0xFFFF0000u);
  // A fully transparent fill counts as none: inset like the unfilled one.
  EXPECT_FALSE(darkAt(screen, clearEdge - 3, y1));
  EXPECT_TRUE(darkAt(screen, clearEdge + 9, y1));
  // On paper every outline is centred.
  const QImage paper = Paper("outlines");
  EXPECT_TRUE(darkAt(paper, edge - 4, y1));
  EXPECT_TRUE(darkAt(paper, edge + 4, y1));
  EXPECT_FALSE(darkAt(paper, edge + 9, y1));
  EXPECT_TRUE(darkAt(paper, edge - 4, y2));
  (void)open, (void)filled, (void)clear;
}

TEST_F(ProbeTest, RectanglePrintedAfterCircleEndsStaysCentred) {
  auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(5), doc.MM(35), doc.MM(50), doc.MM(35)));
  arrow.SetFromType(TQZLTermType::ttCircle);
  arrow.SetToType(TQZLTermType::ttFillCircle);
  arrow.SetSizeFrom(4);
  arrow.SetSizeTo(4);
  arrow.SetPenWidth(0.5f);
  Rect(10, 5, 20, 10, 1, false, 0xFFFFFFFF);
  const QImage paper = Paper("after-circles");
  const int edge = Px(10, kDpi), y = Px(10, kDpi);
  EXPECT_TRUE(test::Dark(paper.pixel(edge - 4, y)));
  EXPECT_FALSE(test::Dark(paper.pixel(edge + 9, y)));
  // The circle itself is drawn inside its 4 mm: nothing beyond 2 mm from its centre.
  const int cx = Px(5, kDpi), cy = Px(35, kDpi);
  EXPECT_FALSE(test::Inked(paper.pixel(cx - Px(2, kDpi) - 2, cy - 6)));
  EXPECT_TRUE(test::Dark(paper.pixel(cx - Px(2, kDpi) + 2, cy)));
}

TEST_F(ProbeTest, PointRingOnScreenNeverOnPaper) {
  auto& point = TPNDBaseItem::Create<TPNDPoint>(doc, false);
  point.SetBase(1, doc.MM(20), doc.MM(20));
  point.SetPenWidth(0.05f);
  point.CalcBounds();
  const QImage screen = Screen(&point);
  const QRect ink = test::InkBounds(screen);
  EXPECT_NEAR(ink.width(), Px(1, kDpi) + 1, 2);
  EXPECT_NEAR(ink.center().x(), Px(20, kDpi), 1);
  EXPECT_FALSE(test::Inked(screen.pixel(Px(20, kDpi), Px(20, kDpi))));  // a ring, not a disc
  EXPECT_TRUE(test::InkBounds(Paper("point", &point)).isNull());
}

TEST_F(ProbeTest, NoEditingMarksInExportOrPrint) {
  auto& line = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(5), doc.MM(20), doc.MM(55), doc.MM(20)));
  line.SetPenWidth(0.5f);
  doc.SetSelection(&line, TQZLItemState::isSelected);
  for (TQZLDrawState s : {TQZLDrawState::dsExport, TQZLDrawState::dsPreview})
    EXPECT_EQ(test::RunsAlongRow(Screen(&line, s), Row(20, kDpi), Px(6, kDpi), Px(54, kDpi)).size(), 1u);
  EXPECT_EQ(test::RunsAlongRow(Paper("selected", &line), Row(20, kDpi), Px(6, kDpi), Px(54, kDpi)).size(), 1u);
}

TEST_F(ProbeTest, ArrowTextHasAOnePixelOutlineWhateverCameBefore) {
  // A 0.5 mm line (6 pixels at 300 dpi) painted just before the text must not thicken its glyphs.
  auto& wide = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(5), doc.MM(35), doc.MM(55), doc.MM(35)));
  wide.SetPenWidth(0.5f);
  auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(5), doc.MM(20), doc.MM(55), doc.MM(20)));
  arrow.SetFontHeight(5);
  arrow.SetText("Hello");
  doc.BeginUpdate(true);
  doc.EndUpdate();
  const QImage alone = Screen(&arrow);
  const QImage both = Screen();
  const QRect text = test::InkBounds(alone).intersected(QRect(0, 0, alone.width(), Px(19, kDpi)));
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(alone.copy(text), both.copy(text));
}

TEST_F(ProbeTest, PaintingAndPrintingWriteNothingIntoTheItems) {
  auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(5), doc.MM(20), doc.MM(55), doc.MM(25)));
  arrow.SetFromType(TQZLTermType::ttFillArrow);
  arrow.SetTextPos(TQZLTextPos::tpMiddleRemove);
  arrow.SetText("Width 12,5");
  Rect(10, 5, 20, 10, 0.3f, true, 0xFF00FF00);
  doc.BeginUpdate(true);
  doc.EndUpdate();
  doc.SetModified(false);
  std::vector<std::string> before;
  for (int i = 0; i < doc.ItemsCount(); ++i) before.push_back(test::Record(doc.ItemAt(i)));
  const int32_t width = arrow.TxtWidth();
  Screen(nullptr, TQZLDrawState::dsExport);
  Paper("untouched");
  for (int i = 0; i < doc.ItemsCount(); ++i) EXPECT_EQ(test::Record(doc.ItemAt(i)), before[i]) << i;
  EXPECT_EQ(arrow.TxtWidth(), width);
  EXPECT_FALSE(doc.Modified());
}

// A bound arrow line prints the value its source gives for the current label, laid out on a copy
// of its text fields: the design item keeps its own text and points, and a binding with nothing to
// show leaves the line off the paper.
TEST_F(ProbeTest, BoundArrowLinePrintsItsSourcesValueOnACopy) {
  doc.Data().SetLinkData(true);
  TPNDCounter& serial = TPNDCounter::Create(doc);
  serial.Name = "Serial";
  serial.SetNumFrom(4711);
  serial.Reset();  // the first label shows NumFrom
  auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(5), doc.MM(20), doc.MM(55), doc.MM(20)));
  arrow.SetTextPos(TQZLTextPos::tpMiddleRemove);
  arrow.SetText("design");
  arrow.SetData(TQZLFillType::ftField, "@Serial", "");
  doc.BeginUpdate(true);
  doc.EndUpdate();
  const std::string before = test::Record(arrow);
  const std::string pdf = std::string(PONDARI_TEST_TMP) + "/bound_arrow.pdf";

  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);  // a counter run: the counter has a value
  test::PrintDocumentPdf(doc, pdf, kDpi);
  const std::string printed = test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  EXPECT_NE(printed.find("4711"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("design"), std::string::npos) << printed;
  EXPECT_EQ(test::Record(arrow), before);

  doc.PrintInfo().SetFillType(TQZLFillType::ftNone);  // no run: the binding has nothing to show
  EXPECT_TRUE(test::InkBounds(Paper("bound_arrow_empty", &arrow)).isNull());
}

// ---- Shape functions alone ----

class ShapeFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override { doc.Measure().SetPaperSizeMM(60, 60); }
  QImage Screen(const std::function<void(TPNDDraw&)>& f) {
    QImage image = test::BlankPage(60, 60, kDpi);
    test::PaintInto(image, TQZLDrawState::dsExport, doc, f);
    return image;
  }
  QImage Paper(const std::string& name, const std::function<void(TPNDDraw&)>& f) {
    const std::string pdf = std::string(PONDARI_TEST_TMP) + "/" + name + ".pdf";
    test::PrintInto(pdf, 60, 60, kDpi, doc, f);
    return test::RasterPdf(pdf, kDpi);
  }
  TQZLPto P(double x, double y) const { return TQZLPto{doc.MM(x), doc.MM(y)}; }
  static constexpr int kDpi = 300;
  TLinesLabel doc;
};

TEST_F(ShapeFunctionTest, PolygonWithoutPenShowsAPixelOnScreenNoneOnPaper) {
  TShapeStyle style;
  style.penWidth = 0;
  const std::vector<TQZLPto> pts = {P(10, 10), P(50, 10), P(30, 50)};
  EXPECT_FALSE(test::InkBounds(Screen([&](TPNDDraw& d) { DrawPolygon(d, pts, style); })).isNull());
  EXPECT_TRUE(test::InkBounds(Paper("polygon0", [&](TPNDDraw& d) { PrintPolygon(d, pts, style); })).isNull());
  style.filled = true;
  style.backColor = 0xFF00FF00;
  const QImage filled = Paper("polygonfill", [&](TPNDDraw& d) { PrintPolygon(d, pts, style); });
  EXPECT_EQ(filled.pixel(Px(30, kDpi), Px(20, kDpi)), 0xFF00FF00u);
  // Fewer than two points paint nothing.
  EXPECT_TRUE(test::InkBounds(Screen([&](TPNDDraw& d) { DrawPolygon(d, std::span(pts).first(1), style); })).isNull());
}

TEST_F(ShapeFunctionTest, SectorOf360IsTheFullOvalAndOf359_9APie) {
  TShapeStyle style;
  style.penWidth = 0.5f;
  const TQZLPto a = P(10, 10), b = P(50, 50);
  // The radius from the centre to the start angle 0 is drawn only for the pie.
  const QPoint onRadius(Px(40, kDpi), Px(30, kDpi));
  for (bool print : {false, true}) {
    auto paint = [&](float sweep) {
      auto f = [&](TPNDDraw& d) {
        if (print) PrintSector(d, a, b, 0, sweep, style);
        else DrawSector(d, a, b, 0, sweep, style);
      };
      return print ? Paper("sector" + std::to_string(sweep), f) : Screen(f);
    };
    const QImage full = paint(360.0f), pie = paint(359.9f);
    EXPECT_FALSE(test::Dark(full.pixel(onRadius))) << print;
    EXPECT_TRUE(test::Dark(pie.pixel(onRadius))) << print;
    // Both have the circle through the top.
    EXPECT_TRUE(test::Dark(full.pixel(Px(30, kDpi), Px(10, kDpi) + 2))) << print;
    EXPECT_TRUE(test::Dark(pie.pixel(Px(30, kDpi), Px(10, kDpi) + 2))) << print;
  }
  // A quarter from 0 over 90 degrees turns clockwise on the page: into the lower right quarter.
  style.filled = true;
  style.backColor = 0xFF0000FF;
  const QImage quarter = Screen([&](TPNDDraw& d) { DrawSector(d, a, b, 0, 90, style); });
  EXPECT_EQ(quarter.pixel(Px(38, kDpi), Px(38, kDpi)), 0xFF0000FFu);
  EXPECT_FALSE(test::Inked(quarter.pixel(Px(38, kDpi), Px(22, kDpi))));
}

TEST_F(ShapeFunctionTest, BezierPaintsCompleteGroupsAndPolylineNeedsTwoPoints) {
  TShapeStyle style;
  style.penWidth = 0.5f;
  TLineEnds ends;
  const std::vector<TQZLPto> curve = {P(10, 30), P(20, 10), P(40, 10), P(50, 30), P(55, 55)};
  const QImage screen = Screen([&](TPNDDraw& d) { DrawBezier(d, curve, style, ends); });
  const QImage paper = Paper("bezier", [&](TPNDDraw& d) { PrintBezier(d, curve, style, ends); });
  for (const QImage* im : {&screen, &paper}) {
    const QRect ink = test::InkBounds(*im);
    // The dangling fifth point is left out.
    EXPECT_LT(ink.bottom(), Px(32, kDpi));
    EXPECT_NEAR(ink.left(), Px(10, kDpi), 4);
    EXPECT_NEAR(ink.right(), Px(50, kDpi), 4);
  }
  const std::vector<TQZLPto> one = {P(10, 10)};
  EXPECT_TRUE(test::InkBounds(Screen([&](TPNDDraw& d) { DrawPolyLine(d, one, style, ends); })).isNull());
  EXPECT_TRUE(test::InkBounds(Paper("poly1", [&](TPNDDraw& d) { PrintPolyLine(d, one, style, ends); })).isNull());
  // A filled curve shows no markers on screen but prints them.
  style.filled = true;
  style.backColor = 0xFFFFFF00;
  ends.toType = TQZLTermType::ttFillSquare;
  ends.sizeTo = 4;
  ends.toColor = 0xFF000000;
  const std::vector<TQZLPto> closed = {P(10, 30), P(20, 10), P(40, 10), P(50, 30)};
  const QPoint marker(Px(51.5, kDpi), Px(31.5, kDpi));
  EXPECT_FALSE(test::Dark(Screen([&](TPNDDraw& d) { DrawBezier(d, closed, style, ends); }).pixel(marker)));
  EXPECT_TRUE(test::Dark(Paper("bezierfill", [&](TPNDDraw& d) { PrintBezier(d, closed, style, ends); }).pixel(marker)));
}

TEST_F(ShapeFunctionTest, ArcsShowTheirArrowHeadsAlongTheArc) {
  TShapeStyle style;
  style.penWidth = 0.3f;
  TLineEnds ends;
  ends.fromType = ends.toType = TQZLTermType::ttFillArrow;
  ends.fromColor = ends.toColor = 0xFF000000;
  ends.sizeFrom = ends.sizeTo = 4;
  // A quarter circle about (30, 30) of radius 20 from the right (0) clockwise to the bottom.
  TArcGeometry arc;
  arc.cx = doc.MM(30);
  arc.cy = doc.MM(30);
  arc.radius = doc.MM(20);
  arc.startAngle = 0;
  arc.sweepAngle = std::numbers::pi / 2;
  arc.clockWise = true;
  arc.start = P(50, 30);
  arc.end = P(30, 50);
  arc.corner1 = P(10, 10);
  arc.corner2 = P(50, 50);
  const QImage screen = Screen([&](TPNDDraw& d) { DrawArc(d, arc, style, ends); });
  const QImage paper = Paper("arc", [&](TPNDDraw& d) { PrintArc(d, arc, style, ends); });
  for (const QImage* im : {&screen, &paper}) {
    // The heads lie on the arc's side of its ends: below the start, right of the end.
    EXPECT_TRUE(test::Dark(im->pixel(Px(50, kDpi), Px(32, kDpi)))) << (im == &paper);
    EXPECT_TRUE(test::Dark(im->pixel(Px(32, kDpi), Px(50, kDpi)))) << (im == &paper);
    EXPECT_FALSE(test::Inked(im->pixel(Px(50, kDpi), Px(27, kDpi)))) << (im == &paper);
    EXPECT_FALSE(test::Inked(im->pixel(Px(27, kDpi), Px(50, kDpi)))) << (im == &paper);
  }
}

}  // namespace
}  // namespace pnd
