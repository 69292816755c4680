// The Gantt chart built into a document: bar geometry, texts and colours, the paper, the golden
// SVG file and its render, and a text that does not read leaving the document as it was.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "import/gantt_parser.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

TDateTime FixedToday() { return EncodeDateTime(2024, 6, 10); }

// Three tasks: A on day 0 for 2 days, B on day 1 for 3 days, C on day 5 for 1 day.
const char* const kThreeTasks =
    "Zumbar:Gantt:Plan\n"
    "-> Ax x [StartDate:01-01-2024] [EndDate:03-01-2024] #FFFF0000\n"
    "-> Bx x [StartDate:02-01-2024] [EndDate:05-01-2024] #FF0000FF\n"
    "-> Cx x [StartDate:06-01-2024] [EndDate:07-01-2024] #FF00A000\n";

class GanttLayout : public ::testing::Test {
 protected:
  void SetUp() override { SetGanttToday(&FixedToday); }
  void TearDown() override { SetGanttToday(nullptr); }
  const TPNDParagraph& Bar(int aIndex) const {
    // Item 0 is the title; the bars follow in task order.
    return dynamic_cast<const TPNDParagraph&>(doc->ItemAt(aIndex + 1));
  }
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(GanttLayout, ThreeTasks) {
  ASSERT_TRUE(TPNDFactory::LoadGantt(*doc, kThreeTasks));
  ASSERT_EQ(doc->ItemsCount(), 4);
  const auto& title = dynamic_cast<const TPNDText&>(doc->ItemAt(0));
  EXPECT_EQ(title.Text(), "Plan");
  EXPECT_EQ(title.GetPoint(1), (TQZLPto{4000, 4000}));
  EXPECT_EQ(title.BaseFontHeight(), 8000);
  const struct {
    int64_t left, top, width;
    const char* text;
    TAlphaColor back;
  } bars[] = {{4000, 12000, 20000, "Ax", 0xFFFF0000}, {14000, 17000, 30000, "Bx", 0xFF0000FF},
              {54000, 22000, 10000, "Cx", 0xFF00A000}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TPNDParagraph& bar = Bar(i);
    EXPECT_EQ(bar.GetPoint(1), (TQZLPto{bars[i].left, bars[i].top}));
    EXPECT_EQ(bar.GetPoint(2), (TQZLPto{bars[i].left + bars[i].width, bars[i].top + 5000}));
    EXPECT_EQ(bar.Text(), bars[i].text);
    EXPECT_EQ(bar.GetBackColor(), bars[i].back);
    EXPECT_EQ(bar.GetHorzAlign(), TQZLHorzAlign::haLeft);
    EXPECT_EQ(bar.GetVertAlign(), TQZLVertAlign::vaCenter);
    EXPECT_EQ(bar.BaseFontHeight(), 4000);
    EXPECT_EQ(bar.GetFontName(), "Verdana");
  }
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 120000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 32000);
  EXPECT_EQ(doc->ActiveLayer().Color(), 0xFF000000u);
  EXPECT_FLOAT_EQ(doc->ActiveLayer().PenWidth(), 0.1f);
}

TEST_F(GanttLayout, ProgressMilestonesColoursAndPaper) {
  // Progress in the text, a 4 mm milestone, the layer's back colour kept for a task without one.
  ASSERT_TRUE(TPNDFactory::LoadGantt(
      *doc, "@startgantt\nProject starts 2024-01-01\n[Build] lasts 3 days\n[Build] is 40% complete\n"
            "[Go] happens at [Build]'s end\n[Zero] lasts 1 day\n[Zero] is 0% complete\n@endgantt"));
  EXPECT_EQ(Bar(0).Text(), "Build (40%)");
  EXPECT_EQ(Bar(1).GetPoint(1), (TQZLPto{34000, 17000}));
  EXPECT_EQ(Bar(1).GetPoint(2), (TQZLPto{38000, 22000}));
  EXPECT_EQ(Bar(2).Text(), "Zero");

  const TAlphaColor layerBack = doc->ActiveLayer().BackColor();
  ASSERT_TRUE(TPNDFactory::LoadGantt(
      *doc, "-> A x [StartDate:01-01-2024] [EndDate:26-01-2024] #00FF00\n-> B"));
  EXPECT_EQ(Bar(0).GetBackColor(), 0x0000FF00u);  // six digits: alpha 0, still set
  // The task without dates starts on day 0, so the dated one starts some 45,000 days on.
  EXPECT_EQ(Bar(1).GetBackColor(), layerBack);
  EXPECT_EQ(Bar(1).GetPoint(1).bX, 4000);
  EXPECT_EQ(Bar(0).GetPoint(1).bX, 4000 + 10000LL * 45292);

  // A bar ending 254 mm from the page's left edge gives a paper 258 mm wide.
  ASSERT_TRUE(TPNDFactory::LoadGantt(*doc, "-> a A x [StartDate:01-01-2024] [EndDate:26-01-2024]"));
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 258000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 22000);
  // The rule behind it: the last bar's end plus 4 mm (a milestone on day 24 ends at 248 mm).
  ASSERT_TRUE(TPNDFactory::LoadGantt(
      *doc, "@startgantt\nProject starts 2024-01-01\n[S] lasts 1 day\n[M] happens 2024-01-25"));
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 252000);
}

TEST_F(GanttLayout, FarTasksKeepTheirOffsets) {
  // 300,000 days (beyond the 214,748 days a 32-bit product holds): 64-bit offsets, and the widest
  // paper the measure takes.
  ASSERT_TRUE(TPNDFactory::LoadGantt(
      *doc, "-> a A x [StartDate:01-01-1200] [EndDate:02-01-1200]\n-> b B x [StartDate:01-01-2024] [EndDate:02-01-2024]"));
  const int64_t days = static_cast<int64_t>(EncodeDateTime(2024, 1, 1) - EncodeDateTime(1200, 1, 1));
  ASSERT_GT(days, 214748);
  EXPECT_EQ(Bar(1).GetPoint(1).bX, 4000 + 10000 * days);
  EXPECT_EQ(doc->Measure().BasePaperWidth(), INT32_MAX);
}

TEST_F(GanttLayout, AnUnreadableTextLeavesTheDocument) {
  doc->SetUnits(TQZLUnits::unINCH);
  TPNDFactory::AddBaseRectangle(*doc, 1000, 1000, 5000, 5000);
  TPNDFactory::AddBaseRectangle(*doc, 2000, 2000, 5000, 5000);
  ASSERT_FALSE(doc->IsUndoEmpty());
  const int layers = doc->LayersCount();
  const std::string before = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);

  EXPECT_THROW(TPNDFactory::LoadGantt(*doc, "-> a A x #GG"), EConvertError);
  EXPECT_EQ(doc->ItemsCount(), 2);
  EXPECT_EQ(doc->LayersCount(), layers);
  EXPECT_EQ(doc->Units(), TQZLUnits::unINCH);
  EXPECT_FALSE(doc->IsUndoEmpty());
  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false), before);
  // Only the chart defaults of the active layer changed.
  EXPECT_EQ(doc->ActiveLayer().FontName(), "Verdana");
  doc->Undo();
  EXPECT_EQ(doc->ItemsCount(), 1);

  // No task (the tag test is case-sensitive, and the plain syntax finds nothing): the document
  // is cleared, in millimetres.
  EXPECT_FALSE(TPNDFactory::LoadGantt(*doc, "@STARTGANTT\n[A] lasts 2 days"));
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
  EXPECT_TRUE(doc->IsUndoEmpty());
}

// The golden file was measured with DejaVu Sans for Verdana.
TEST_F(GanttLayout, GoldenSvgAndItsRender) {
  int32_t a = 0, d = 0, u = 0, lh = 0;
  double r = 0;
  TPNDCalc::FontSettings("Verdana", 4000, false, false, a, d, u, lh, r);
  ASSERT_EQ(fs::path(TPNDCalc::CurrentFaceFile()).filename().string(), "DejaVuSans.ttf");
  TPNDCalc::FontSettings("Verdana", 8000, false, false, a, d, u, lh, r);
  ASSERT_EQ(fs::path(TPNDCalc::CurrentFaceFile()).filename().string(), "DejaVuSans.ttf");

  ASSERT_TRUE(TPNDFactory::LoadGantt(*doc, kThreeTasks));
  const std::string file = std::string(PONDARI_TEST_TMP) + "/gantt_chart.svg";
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string written = test::ReadFileBytes(file);
  const std::string golden = std::string(PONDARI_TEST_DATA) + "/gantt_chart.svg";
  if (const char* update = std::getenv("PONDARI_UPDATE_GOLDEN"); update && std::string(update) == "1")
    test::WriteFileBytes(golden, written);
  EXPECT_EQ(written, test::ReadFileBytes(golden)) << "golden file gantt_chart.svg";

  for (const char* tool : {"xmllint", "rsvg-convert"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout '" + golden + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  // 10 pixels per millimetre on white.
  const std::string png = std::string(PONDARI_TEST_TMP) + "/gantt_chart.png";
  test::RunCommand("rsvg-convert -w 1200 -h 320 -b white -f png -o '" + png + "' '" + golden + "' 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  const QImage image(QString::fromStdString(png));
  ASSERT_EQ(image.width(), 1200);
  const struct {
    int left, right, middle;
    QRgb color;
  } bars[] = {{40, 240, 145, qRgb(255, 0, 0)}, {140, 440, 195, qRgb(0, 0, 255)}, {540, 640, 245, qRgb(0, 160, 0)}};
  for (const auto& b : bars) {
    // Inside the bar, 1.5 mm from its right end (the texts are two letters at the left).
    EXPECT_EQ(image.pixel(b.right - 15, b.middle) & 0xFFFFFF, b.color & 0xFFFFFF) << b.left;
    // The page, 2 px left of the bar.
    EXPECT_EQ(image.pixel(b.left - 2, b.middle) & 0xFFFFFF, 0xFFFFFFu) << b.left;
  }
}

}  // namespace
}  // namespace pnd
