// The golden flow chart: its SVG line by line, well formed, the same on paper in millimetres,
// inches and at a drawing scale of 10; painted for export at 300 dpi and printed into a PDF, each
// item compared with rsvg-convert's rendering of the SVG; and the probes of what screen, paper and
// SVG must agree on.
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "items/charts/chart_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "foundation/svg_writers.h"

namespace pnd::test {
namespace {

constexpr int kDpi = 300;
constexpr double kLimit = 0.02;

std::string Stem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-" + aName;
}

std::string GoldenPath() { return std::string(PONDARI_TEST_DATA) + "/flow_chart.svg"; }

struct Chart {
  std::unique_ptr<TPondariVCL> doc;
  std::string svgPath;
};

// One chart per form (millimetres, inches, scale 10), built and saved once.
Chart& ChartOf(const std::string& aForm) {
  static std::map<std::string, Chart> cache;
  auto it = cache.find(aForm);
  if (it != cache.end()) return it->second;
  Chart c;
  const int64_t scale = aForm == "scale10" ? 10 : 1;
  c.doc = ChartDocument(200, 150, scale, aForm == "inch" ? TQZLUnits::unINCH : TQZLUnits::unMM);
  BuildChart(*c.doc);
  c.svgPath = Stem(aForm + ".svg");
  c.doc->SaveSVG(c.svgPath, TQZLExportSVG::svCurrentUnit, 1, true);
  return cache.emplace(aForm, std::move(c)).first->second;
}

std::vector<std::string> Lines(const std::string& aText) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < aText.size()) {
    const size_t end = aText.find("\r\n", at);
    out.push_back(aText.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

TEST(FlowChartSvgTest, GoldenFileWellFormedAndTheSameOnPaperInEveryForm) {
  const Chart& mm = ChartOf("mm");
  const std::string bytes = ReadFileBytes(mm.svgPath);
  ExpectGoldenFile(GoldenPath(), bytes);
  EXPECT_EQ(RunCommand("xmllint --noout '" + mm.svgPath + "' 2>&1"), "");
  // Coordinates are paper millimetres: the inch chart writes the same file.
  EXPECT_EQ(ReadFileBytes(ChartOf("inch").svgPath), bytes);
  // At scale 10 the integer steps of the routes round on a finer grid: compared as pictures.
  const QImage a = RenderSvg(mm.svgPath, kDpi), b = RenderSvg(ChartOf("scale10").svgPath, kDpi);
  ASSERT_FALSE(a.isNull());
  EXPECT_LE(DifferentShare(a, b, a.rect(), Stem("forms")), 0.001);
}

TEST(FlowChartSvgTest, LinesFollowTheShapeAndConnectorTables) {
  const std::vector<std::string> svg = Lines(ReadFileBytes(ChartOf("mm").svgPath).substr(3));
  auto has = [&](const std::string& aLine) {
    for (const std::string& l : svg)
      if (l == aLine) return true;
    return false;
  };
  auto anyWith = [&](const std::string& aPiece) {
    for (const std::string& l : svg)
      if (l.find(aPiece) != std::string::npos) return l;
    return std::string();
  };
  // Terminator 32 x 18 mm at (5, 5): corner radius half the height.
  EXPECT_TRUE(has("<rect id=\"FlowDiagram001\"  x=\"5\" y=\"5\" width=\"32\" height=\"18\"  rx=\"9\"  "
                  "fill=\"#FFF0C0\"  stroke=\"#000000\" stroke-width=\"0.3\"/>"))
      << anyWith("FlowDiagram001");
  // The text of box 0 starts at the padded corner: x = 5 + 1.5 mm plus the stored offset; the CR
  // of its CR LF is gone.
  const auto& box0 = dynamic_cast<const TPNDFlow&>(ChartOf("mm").doc->ItemAt(0));
  ASSERT_EQ(box0.TxtPoints().size(), 2u);
  const std::string x0 = SVGNumber(TQZLExportSVG::svCurrentUnit,
                                   static_cast<float>(6.5L + box0.TxtPoints()[0].bX / 1000.0L), 1);
  EXPECT_NE(anyWith("<text x=\"" + x0 + "\""), "") << x0;
  EXPECT_NE(anyWith(">second line</text>"), "");
  // A font name with "&" is escaped, and the measured face follows it.
  EXPECT_NE(anyWith("font-family=\"Tom &amp; Jerry, 'DejaVu Sans', sans-serif\""), "");
  // Liberation Serif Bold kerns "re": the last letters are a piece placed as measured.
  EXPECT_NE(anyWith(">second line &amp; &lt;mor<tspan x=\""), "");
  // The multi-document writes its two back sheets without id, then the front sheet with it.
  EXPECT_NE(anyWith("<path id=\"FlowDiagram004\"  d=\"M122,23 Q130 26 138 23 Q146 20 151.87 23 L151.87 7.13"), "");
  // Pen 0 writes a zero stroke; dashed boxes keep a solid border in SVG.
  EXPECT_NE(anyWith("id=\"FlowDiagram003\""), "");
  // Each routing: the step route to a point carries its dash.
  EXPECT_NE(anyWith("<polyline id=\"Link"), "");
  EXPECT_NE(anyWith("stroke-dasharray"), "");
  EXPECT_NE(anyWith(" A "), "");
  EXPECT_NE(anyWith(" C "), "");
  EXPECT_NE(anyWith("stroke-linecap=\"round\""), "");
}

struct Pictures {
  QImage svg, painted, printed;
  std::string pdf;
};

const Pictures& PicturesOf(const std::string& aForm) {
  static std::map<std::string, Pictures> cache;
  auto it = cache.find(aForm);
  if (it != cache.end()) return it->second;
  Chart& c = ChartOf(aForm);
  Pictures p;
  p.svg = RenderSvg(c.svgPath, kDpi);
  p.painted = PaintDocument(*c.doc, TQZLDrawState::dsExport, kDpi);
  p.pdf = PrintDocumentPdf(*c.doc, Stem(aForm + ".pdf"), kDpi);
  p.printed = RasterPdf(p.pdf, kDpi);
  return cache.emplace(aForm, std::move(p)).first->second;
}

QRect Region(const TPNDBaseLabel& doc, const TPNDBaseItem& item) {
  const QRect ink = ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, item);
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  return ink.adjusted(-mm, -mm, mm, mm);
}

// Paper differs on purpose: a terminator's corners are rounded by a quarter of its height, the
// document and database edges are cubic, a box's border is dashed by its line type (the SVG keeps
// it solid), and markers are printed twice the screen size. Those items are compared on screen
// only.
bool PaperDiffers(const TPNDBaseItem& aItem) {
  if (const auto* box = dynamic_cast<const TPNDFlow*>(&aItem)) {
    const TQZLFlowType t = box->FlowType();
    return t == TQZLFlowType::ftTerminator || t == TQZLFlowType::ftDocument ||
           t == TQZLFlowType::ftMultiDocument || t == TQZLFlowType::ftDatabase ||
           box->GetLineType() != TQZLineType::iiSolid ||
           // Its text alone: paper sets it at a whole-pixel character height, a little narrower.
           (box->GetPenWidth() == 0 && !box->GetFilled());
  }
  if (const auto* link = dynamic_cast<const TPNDLink*>(&aItem))
    return link->GetFromType() != TQZLTermType::ttNone || link->GetToType() != TQZLTermType::ttNone;
  return false;
}

class ChartPaintTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ChartPaintTest, EveryItemPaintedAndPrintedAsTheSvgShowsIt) {
  const Pictures& p = PicturesOf(GetParam());
  TPondariVCL& doc = *ChartOf(GetParam()).doc;
  ASSERT_FALSE(p.svg.isNull());
  const std::string tmp = Stem(GetParam() + "-cmp");
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc.ItemAt(i);
    if (item.ItemType() == TQZLItemType::itPoint) continue;  // points are not drawn on paper
    const QRect region = Region(doc, item);
    ASSERT_FALSE(region.isEmpty()) << item.GetID();
    // Glyphs on screen carry a 1-pixel outline that neither paper nor the SVG has.
    const bool text = dynamic_cast<const TPNDFlow*>(&item) != nullptr;
    EXPECT_LE(DifferentShare(p.painted, p.svg, region, tmp), text ? 3 * kLimit : kLimit) << "painted " << item.GetID();
    if (!PaperDiffers(item)) {
      EXPECT_LE(DifferentShare(p.printed, p.svg, region, tmp), 2 * kLimit) << "printed " << item.GetID();
    }
  }
  // pdftotext finds every box's text.
  std::string text = RunCommand("pdftotext -raw '" + p.pdf + "' - 2>&1");
  for (int k = 0; k < 15; ++k) EXPECT_NE(text.find("Box " + std::to_string(k)), std::string::npos) << k;
  EXPECT_NE(text.find("second line"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, ChartPaintTest, ::testing::Values("mm", "scale10"));

// Probes on small documents of their own.

TEST(ChartProbeTest, BoxTextInkIsTheSameWithAThickBorderAndWithNone) {
  QImage ink[2];
  for (int k = 0; k < 2; ++k) {
    auto doc = ChartDocument(60, 40);
    {
      TPNDUpdateGuard bracket(*doc, true);
      TPNDFlow& box = Box(*doc, 5000, 5000, 50000, 30000, TQZLFlowType::ftProcess);
      box.SetFilled(false);
      box.SetPenWidth(k == 0 ? 0.5f : 0.0f);
      box.SetFontHeight(6);
      box.SetText("Ink");
    }
    const QImage page = PaintDocument(*doc, TQZLDrawState::dsExport, kDpi);
    // The text's own region, well inside the border.
    ink[k] = page.copy(QRect(150, 150, 400, 200));
  }
  EXPECT_EQ(ink[0], ink[1]) << "the glyph outline is one pixel, not the border's width";
}

TEST(ChartProbeTest, APickOnTheStraightRunOfARoundCorner) {
  auto doc = ChartDocument();
  TPNDPoint& a = *TPNDFactory::AddBasePoint(*doc, 10000, 10000);
  TPNDPoint& b = *TPNDFactory::AddBasePoint(*doc, 110000, 70000);
  TPNDLink& link = Link(*doc, a, 0, b, 0, TQZLinkType::ltRoundCorner);
  // The vertical middle between L7 and L8 is drawn; the pick finds it.
  EXPECT_TRUE(link.PickTest(60000, 40000, 200, false));
}

TEST(ChartProbeTest, ArcArrowHeadsPointOutwardOnScreenPaperAndInSvg) {
  for (bool leftToRight : {true, false}) {
    auto doc = ChartDocument(120, 60);
    doc->Settings().SetLinkGap(10);
    doc->Settings().SetTermSize(4);
    TPNDLink* arc = nullptr;
    {
      TPNDUpdateGuard bracket(*doc, true);
      TPNDFlow& a = Box(*doc, 10000, 40000, 20000, 10000);
      TPNDFlow& b = Box(*doc, 90000, 40000, 20000, 10000);
      a.SetPenWidth(0);
      b.SetPenWidth(0);
      a.SetFilled(false);
      b.SetFilled(false);
      arc = leftToRight ? &Link(*doc, a, 3, b, 3, TQZLinkType::ltArc) : &Link(*doc, b, 3, a, 3, TQZLinkType::ltArc);
      arc->SetFromType(TQZLTermType::ttFillArrow);
      arc->SetToType(TQZLTermType::ttFillArrow);
      arc->SetPenWidth(0.1f);
    }
    const std::string svgPath = Stem(std::string("arc-") + (leftToRight ? "lr" : "rl") + ".svg");
    doc->SaveSVG(svgPath, TQZLExportSVG::svCurrentUnit, 1, false);
    PaintDocument(*doc, TQZLDrawState::dsExport, kDpi).save(QString::fromStdString(svgPath + ".png"));
    const QImage pictures[] = {PaintDocument(*doc, TQZLDrawState::dsExport, kDpi),
                               RasterPdf(PrintDocumentPdf(*doc, svgPath + ".pdf", kDpi), kDpi),
                               RenderSvg(svgPath, kDpi)};
    // An outward head at the left end (20, 40) mm lies above and right of the tip, inside the
    // arc's curve; an inward one would cover the box below the tip.
    const double px = kDpi / 25.4;
    for (const QImage& img : pictures) {
      ASSERT_FALSE(img.isNull());
      const QRect below(static_cast<int>(18 * px), static_cast<int>(40.5 * px), static_cast<int>(4 * px),
                        static_cast<int>(3 * px));
      const QRect above(static_cast<int>(18 * px), static_cast<int>(35.5 * px), static_cast<int>(5 * px),
                        static_cast<int>(4 * px));
      EXPECT_TRUE(InkBounds(img.copy(below)).isEmpty()) << (leftToRight ? "left to right" : "right to left");
      EXPECT_FALSE(InkBounds(img.copy(above)).isEmpty()) << (leftToRight ? "left to right" : "right to left");
    }
  }
}

}  // namespace
}  // namespace pnd::test

namespace pnd::test {
namespace {

// The fuzz target's seeds are the golden chart's items: every record in a row, and the objects as
// one JSON array. They change with the chart and are written like golden files.
TEST(FlowChartSeedTest, FuzzSeedsAreTheGoldenChart) {
  TPondariVCL& doc = *ChartOf("mm").doc;
  std::string records(1, '\0');
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    records += RecordOf(doc.ItemAt(i));
    objects.push_back(doc.ItemAt(i).WriteJson());
  }
  const std::string corpus = std::string(PONDARI_TEST_DATA) + "/../../../fuzz/corpus/charts/";
  ExpectGoldenFile(corpus + "golden_chart_records", records);
  ExpectGoldenFile(corpus + "golden_chart_json", "\x01" + objects.dump());
}

}  // namespace
}  // namespace pnd::test
