// The packaging painter: every item of the golden drawing painted for export at 300 dpi and
// printed into a PDF, each compared with rsvg-convert's rendering of the SVG, with the differences
// the painter makes on purpose named; the texts in the PDF; a sheet bound to data whose records
// hold different notations; and the inputs that paint nothing.
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include <QImage>

#include "document/data.h"
#include "document/print_info.h"
#include "items/charts/package_fixture.h"
#include "render/draw_context.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

constexpr int kDpi = 300;

std::string Stem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-pkgpaint-" + aName;
}

struct Drawing {
  std::unique_ptr<TPondariVCL> doc;
  std::vector<TPNDPackage*> items;
  QImage svg, painted, printed;
  std::string pdf;
};

const Drawing& Golden() {
  static Drawing d = [] {
    Drawing g;
    g.doc = ChartDocument(200, 150);
    g.items = BuildPackages(*g.doc);
    const std::string svg = Stem("golden.svg");
    g.doc->SaveSVG(svg, TQZLExportSVG::svCurrentUnit, 1, false);
    g.svg = RenderSvg(svg, kDpi);
    g.painted = PaintDocument(*g.doc, TQZLDrawState::dsExport, kDpi);
    g.pdf = PrintDocumentPdf(*g.doc, Stem("golden.pdf"), kDpi);
    g.printed = RasterPdf(g.pdf, kDpi);
    return g;
  }();
  return d;
}

// The device rectangle of an item, or of its drawing area right of the legend.
QRect ItemRegion(const TPNDPackage& aItem, bool aDrawingOnly) {
  const double px = kDpi / 25.4;
  double x1 = aItem.GetPointMMX(1), x2 = aItem.GetPointMMX(2);
  if (aDrawingOnly) x1 += 0.35 * (x2 - x1);
  return QRect(QPoint(static_cast<int>(x1 * px) + 2, static_cast<int>(aItem.GetPointMMY(1) * px) + 2),
               QPoint(static_cast<int>(x2 * px) - 2, static_cast<int>(aItem.GetPointMMY(2) * px) - 2));
}

// How far painting and printing may differ from the SVG in an item's drawing (the legend area is
// left out: the screen spaces the table by 1.2 x the width of "Hg" and pushes long values right,
// paper places its texts by their top line). Glyphs are anchored differently and screen glyphs
// carry a 1-pixel outline, all within kBase.
constexpr double kBase = 0.012;
// The screen draws the three hidden edges of a wire-frame box too.
constexpr double kHiddenEdges = 0.03;
// Paper draws a flat part's outline 0.5 mm wide against the SVG's 0.1 mm, a wire-frame box dashed
// by the item's line type, and the value table's rows at its own spacing.
constexpr double kPaperOutline = 0.05;

TEST(PackagePaint, EveryItemPaintedAndPrintedAsTheSvgShowsIt) {
  const Drawing& g = Golden();
  ASSERT_FALSE(g.svg.isNull());
  ASSERT_FALSE(g.printed.isNull());
  for (size_t k = 0; k < g.items.size(); ++k) {
    const TPNDPackage& p = *g.items[k];
    SCOPED_TRACE("item " + std::to_string(k));
    const bool legend = TPNDBasePackage::HasLegend(p.Style());
    const bool box = p.SizeHeight() != 0;
    const bool wire = box && (p.Style() == TQZLPackageStyle::psWireFrameNoDim ||
                              p.Style() == TQZLPackageStyle::psWireFrameDim);
    const QRect r = ItemRegion(p, legend);
    const double painted = DifferentShare(g.painted, g.svg, r, Stem("painted"));
    const double printed = DifferentShare(g.printed, g.svg, r, Stem("printed"));
    EXPECT_LE(painted, wire || legend ? kHiddenEdges : kBase);
    EXPECT_LE(printed, kPaperOutline);
    // What differs on purpose does differ: the hidden edges add ink on screen.
    if (wire) { EXPECT_GT(painted, 0.005); }
  }
  // Drill lines: a hairline on screen, two pixels on paper, the SVG's 0.1 mm in between: the
  // ink of the first hole's ring.
  std::vector<std::string> svg, defs;
  g.items[5]->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_EQ(svg[2].rfind("<circle ", 0), 0u);
  const auto attr = [&](const char* aName) {
    const size_t at = svg[2].find(std::string(" ") + aName + "=\"") + std::strlen(aName) + 3;
    return std::stod(svg[2].substr(at));
  };
  const double px = kDpi / 25.4, cx = attr("cx") * px, cy = attr("cy") * px, r = attr("r") * px + 3;
  const QRect ring(QPoint(static_cast<int>(cx - r), static_cast<int>(cy - r)),
                   QPoint(static_cast<int>(cx + r), static_cast<int>(cy + r)));
  const auto ink = [&](const QImage& aImage) {
    int n = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
      for (int x = ring.left(); x <= ring.right(); ++x) n += Inked(aImage.pixel(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(ink(g.painted), 0);
  EXPECT_LT(ink(g.painted), ink(g.svg));
  EXPECT_LT(ink(g.svg), ink(g.printed));
}

TEST(PackagePaint, PdfTextListsNamesAndValues) {
  const std::string text = RunCommand("pdftotext -raw '" + Golden().pdf + "' - 2>&1");
  for (const char* s : {"width", "lenght", "height", "50 mm", "40 mm", "30 mm", "50.00", "W & Co", "<len>", "h\"t",
                        "120 mm", "41 mm", "80.00", "120.00"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
}

TEST(PackagePaint, NothingToDrawPaintsFrameOnly) {
  // Sizes beyond the drawable, metrics not yet measured, fonts of no height: nothing fails, and
  // only the frame (and the legend) is painted.
  auto doc = ChartDocument(80, 50);
  TPNDPackage& p = *TPNDFactory::AddBasePackage(*doc, 5000, 5000, 60000, 34000);
  p.SetStyle(TQZLPackageStyle::psWireFrameNoDim);
  p.SetFilled(false);
  const auto paints = [&](float w, float l, float h) {
    p.SetSizeWidth(w);
    p.SetSizeLength(l);
    p.SetSizeHeight(h);
    const QImage screen = PaintDocument(*doc, TQZLDrawState::dsExport, 100);
    const QImage paper = RasterPdf(PrintDocumentPdf(*doc, Stem("nothing.pdf"), 100), 100);
    const int lo = static_cast<int>(6 * 100 / 25.4) + 1, hi = static_cast<int>(64 * 100 / 25.4) - 1;
    const int top = static_cast<int>(6 * 100 / 25.4) + 1, bottom = static_cast<int>(38 * 100 / 25.4) - 1;
    const QRect inner(QPoint(lo, top), QPoint(hi, bottom));
    return InkBounds(screen.copy(inner)).isEmpty() && InkBounds(paper.copy(inner)).isEmpty();
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(paints(0, 40, 0));
  EXPECT_TRUE(paints(50, -1, 0));
  EXPECT_TRUE(paints(inf, 40, 0));
  EXPECT_TRUE(paints(50, 40, nan));
  EXPECT_TRUE(paints(0, 0, 10));   // the projected box has no width
  EXPECT_TRUE(paints(-50, -40, 0));
  EXPECT_FALSE(paints(50, 40, 0));
  // Drill numbers far outside the part, and a hundred thousand of them, stay bounded.
  std::string notation = "w: 100\nl: 50\nd: \"far\",-1e300,1e300,1e300,1\ns: \"far\",1e300,-1e300,5,5,1e300,1\n";
  for (int i = 0; i < 100000; ++i) notation += "d: \"\"," + std::to_string(i % 100) + ",25,2,1\n";
  p.SetStyle(TQZLPackageStyle::poPartDrill);
  p.SetDataValue(notation);
  EXPECT_EQ(p.NumDrills(), 100001);
  EXPECT_FALSE(paints(100, 50, 0));
}

// A 3 x 7 sheet bound to JSON records that hold different notations: each cell shows its own
// part in preview, export and print; the design item and the Modified flag stay as they were.
TEST(PackagePaint, SheetBoundToDataShowsEachRecordsPart) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(180, 210);
  doc->Measure().SetLabelSizeMM(60, 30);
  doc->Measure().SetRows(7);
  doc->Measure().SetColumns(3);
  std::string records;
  for (int i = 1; i <= 21; ++i) {
    // Odd records a wide part, even ones a tall part; the width's value names the record.
    const std::string w = std::to_string(i % 2 ? 100 + i : 10 + i), l = i % 2 ? "30" : "80";
    records += std::string(i > 1 ? "," : "") + R"({"part": "w: )" + w + R"(\nl: )" + l + R"("})";
  }
  TPNDData& data = doc->Data();
  data.SetJson(R"({"R": [)" + records + "]}");
  data.SetDataSel("R");
  data.SetLinkData(true);
  TPNDPackage& p = *TPNDFactory::AddBasePackage(*doc, 2000, 2000, 56000, 26000);
  p.SetStyle(TQZLPackageStyle::psWireFrameNoDim);
  p.SetDataValue("w: 50\nl: 40");
  p.SetData(TQZLFillType::ftNone, "{part", "0 mm");
  doc->SetModified(false);
  const std::string design = RecordOf(p);

  doc->CheckPrintData();
  ASSERT_EQ(doc->PreviewCount(), 21);
  doc->GoToPage(1, true, false);
  for (int i = 0; i < doc->PreviewCount(); ++i) {
    const auto& copy = dynamic_cast<const TPNDPackage&>(doc->PreviewAt(i));
    const int record = (copy.PreviewRow() - 1) * 3 + copy.PreviewCol();
    EXPECT_EQ(copy.SizeWidth(), record % 2 ? 100 + record : 10 + record) << record;
  }
  // Preview and export draw each cell's copy: cells of the same parity look alike, others not.
  for (const TQZLDrawState state : {TQZLDrawState::dsPreview, TQZLDrawState::dsExport}) {
    const auto cell = [&](int row, int col) {
      QImage image = BlankPage(60, 30, 150);
      PaintInto(image, state, *doc, [&](TPNDDraw& drw) {
        drw.aRow = static_cast<int16_t>(row);
        drw.aCol = static_cast<int16_t>(col);
        p.DrawElement(drw);
      });
      return image;
    };
    const QImage a = cell(1, 1), b = cell(1, 2), c = cell(1, 3);
    EXPECT_GT(DifferentShare(a, b, a.rect(), Stem("cells")), 0.01);
    EXPECT_LT(DifferentShare(a, c, a.rect(), Stem("cells")), 0.005);
  }
  // Printing: each label parses its record's notation for itself.
  const std::string pdf = Stem("sheet.pdf");
  PrintInto(pdf, 180, 210, 150, *doc, [&](TPNDDraw& drw) {
    data.RestartData();
    for (int label = 0; label < 21; ++label) {
      drw.DX = static_cast<int32_t>((label % 3) * 60 * 150 / 25.4);
      drw.DY = static_cast<int32_t>((label / 3) * 30 * 150 / 25.4);
      p.PrintElement(drw);
      data.NextRecord();
    }
  });
  const std::string text = RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  for (int i = 1; i <= 21; ++i) {
    const std::string w = std::to_string(i % 2 ? 100 + i : 10 + i) + " mm";
    EXPECT_NE(text.find(w), std::string::npos) << w;
  }
  EXPECT_EQ(text.find("50 mm"), std::string::npos);
  EXPECT_EQ(RecordOf(p), design);
  EXPECT_EQ(p.Data(), "w: 50\nl: 40");
  EXPECT_FALSE(doc->Modified());
  // A record whose notation fails ends the job with the notation's error.
  data.SetJson(R"({"R": [{"part": "w: 5\nl: oops"}]})");
  data.SetDataSel("R");
  doc->CheckPrintData();
  data.RestartData();
  EXPECT_THROW(PrintInto(Stem("bad.pdf"), 60, 30, 150, *doc, [&](TPNDDraw& drw) { p.PrintElement(drw); }),
               EWoodNotationError);
  EXPECT_EQ(p.Data(), "w: 50\nl: 40");
}

}  // namespace
}  // namespace pnd::test
