// The gauge sheet: its SVG line by line against the golden file, well formed, the same picture in
// millimetres, inches, centimetres and at a drawing scale of 10; painted for export at 300 dpi and
// printed into a PDF, each item compared with rsvg-convert's rendering of the SVG; and the probes
// of what screen and paper must show.
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include <unistd.h>

#include "document/data.h"
#include "items/charts/gauge_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

const auto* const kGui = ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

constexpr int kDpi = 300;

std::string GaugeStem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-gauge-" + aName;
}

struct Sheet {
  std::unique_ptr<TPondariVCL> doc;
  std::string svgPath;
};

Sheet& SheetOf(const std::string& aForm) {
  static std::map<std::string, Sheet> cache;
  auto it = cache.find(aForm);
  if (it != cache.end()) return it->second;
  Sheet c;
  const int64_t scale = aForm == "scale10" ? 10 : 1;
  const TQZLUnits units = aForm == "inch" ? TQZLUnits::unINCH : aForm == "cm" ? TQZLUnits::unCM : TQZLUnits::unMM;
  c.doc = ChartDocument(200, 150, scale, units);
  BuildGaugeSheet(*c.doc);
  c.svgPath = GaugeStem(aForm + ".svg");
  c.doc->SaveSVG(c.svgPath, TQZLExportSVG::svCurrentUnit, 1, true);
  return cache.emplace(aForm, std::move(c)).first->second;
}

TEST(GaugeSheetSvg, GoldenFileWellFormedAndTheSamePictureInEveryForm) {
  const Sheet& mm = SheetOf("mm");
  const std::string bytes = ReadFileBytes(mm.svgPath);
  ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/gauge_sheet.svg", bytes);
  EXPECT_EQ(RunCommand("xmllint --noout '" + mm.svgPath + "' 2>&1"), "");
  EXPECT_EQ(bytes.find("alignment-baseline"), std::string::npos);
  EXPECT_EQ(bytes.find("nan"), std::string::npos);
  EXPECT_NE(bytes.find("Salt &amp; Pepper"), std::string::npos);
  EXPECT_NE(bytes.find(">Fat &amp; &lt;Salt&gt;</text>"), std::string::npos);
  const QImage a = RenderSvg(mm.svgPath, kDpi);
  ASSERT_FALSE(a.isNull());
  for (const char* form : {"inch", "cm", "scale10"}) {
    const QImage b = RenderSvg(SheetOf(form).svgPath, kDpi);
    EXPECT_LE(DifferentShare(a, b, a.rect(), GaugeStem(std::string("forms-") + form)), 0.001) << form;
  }
}

struct Pictures {
  QImage svg, painted, printed;
};

const Pictures& PicturesOf(const std::string& aForm) {
  static std::map<std::string, Pictures> cache;
  auto it = cache.find(aForm);
  if (it != cache.end()) return it->second;
  Sheet& c = SheetOf(aForm);
  Pictures p;
  p.svg = RenderSvg(c.svgPath, kDpi);
  p.painted = PaintDocument(*c.doc, TQZLDrawState::dsExport, kDpi);
  p.printed = RasterPdf(PrintDocumentPdf(*c.doc, GaugeStem(aForm + ".pdf"), kDpi), kDpi);
  return cache.emplace(aForm, std::move(p)).first->second;
}

QRect RegionOf(const TPNDBaseLabel& doc, const TPNDBaseItem& item) {
  const QRect ink = InkBounds(PaintDocument(doc, TQZLDrawState::dsExport, kDpi, &item));
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  return ink.adjusted(-mm, -mm, mm, mm);
}

// What screen or paper show differently from the SVG on purpose.
struct Differences {
  bool screen = false, paper = false;
};

Differences DifferencesOf(const TPNDBaseItem& aItem) {
  Differences d;
  if (const auto* g = dynamic_cast<const TPNDLevel*>(&aItem)) {
    const bool fluid = g->LevelType() == TQZLLevelType::ltFluidHorz || g->LevelType() == TQZLLevelType::ltFluidVert;
    // An unfilled fluid gauge shows its liquid on both back ends, the SVG none.
    if (fluid && !g->GetFilled()) d.screen = d.paper = true;
    // A full radial gauge: the SVG writes no arc for a value at the maximum, the painters draw it.
    if (!fluid && g->Value() == g->Maximum()) d.screen = d.paper = true;
  }
  if (const auto* r = dynamic_cast<const TPNDRank*>(&aItem)) {
    // Full cells of an unfilled penless rating: filled in SVG, left out when painted.
    if (r->GetPenWidth() == 0 && !r->GetFilled()) d.screen = d.paper = true;
  }
  if (const auto* n = dynamic_cast<const TPNDNutriScore*>(&aItem)) {
    // The black-and-white frame keeps the item's colour on paper.
    if (n->BlackWhite()) d.paper = true;
  }
  return d;
}

class GaugePaint : public ::testing::TestWithParam<std::string> {};

// The title's baseline (SVG "hanging", painters the full ascent) and the screen's 1-pixel glyph
// outline move a few pixels of text; shapes agree within 2 %.
TEST_P(GaugePaint, EveryItemPaintedAndPrintedAsTheSvgShowsIt) {
  const Pictures& p = PicturesOf(GetParam());
  TPondariVCL& doc = *SheetOf(GetParam()).doc;
  ASSERT_FALSE(p.svg.isNull());
  const std::string tmp = GaugeStem(GetParam() + "-cmp");
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc.ItemAt(i);
    const QRect region = RegionOf(doc, item);
    ASSERT_FALSE(region.isEmpty()) << item.GetID();
    // Text moves a few pixels: the title's baseline (SVG "hanging", painters the full ascent) and
    // the screen's 1-pixel glyph outline, at full contrast in black-and-white panels.
    const auto* nutri = dynamic_cast<const TPNDNutriScore*>(&item);
    const double limit = item.ItemType() == TQZLItemType::itRank ? 0.02 : nutri && nutri->BlackWhite() ? 0.14 : 0.06;
    const Differences d = DifferencesOf(item);
    if (!d.screen) EXPECT_LE(DifferentShare(p.painted, p.svg, region, tmp), limit) << "painted " << item.GetID();
    if (!d.paper) EXPECT_LE(DifferentShare(p.printed, p.svg, region, tmp), limit) << "printed " << item.GetID();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, GaugePaint, ::testing::Values("mm", "scale10"));

// ---- Probes ----

QRgb At(const QImage& aImage, double xMM, double yMM) {
  const double k = kDpi / 25.4;
  return aImage.pixel(static_cast<int>(std::lround(xMM * k)), static_cast<int>(std::lround(yMM * k)));
}

bool Near(QRgb a, TAlphaColor b) {
  return std::abs(qRed(a) - static_cast<int>((b >> 16) & 0xFF)) < 40 &&
         std::abs(qGreen(a) - static_cast<int>((b >> 8) & 0xFF)) < 40 &&
         std::abs(qBlue(a) - static_cast<int>(b & 0xFF)) < 40;
}

TEST(GaugeProbe, LiquidHalvesQuartersAndTheGappedArc) {
  auto doc = ChartDocument(100, 40);
  TPNDLevel& half = *TPNDFactory::AddBaseLevel(*doc, 20000, 20000, 15000);
  half.SetLevelType(TQZLLevelType::ltFluidHorz);
  half.SetText(" ");
  TPNDLevel& quarter = *TPNDFactory::AddBaseLevel(*doc, 50000, 20000, 15000);
  quarter.SetLevelType(TQZLLevelType::ltFluidVert);
  quarter.SetValue(25);
  quarter.SetText(" ");
  TPNDLevel& arc = *TPNDFactory::AddBaseLevel(*doc, 80000, 20000, 15000);
  arc.SetLevelType(TQZLLevelType::ltRadialHorz);
  arc.SetAngleGap(90);
  arc.SetPenWidth(1);
  arc.SetFilled(false);
  arc.SetText(" ");
  constexpr TAlphaColor kLiquid = 0xFFFFD700, kBack = 0xFFFFFFFF;
  const QImage painted = PaintDocument(*doc, TQZLDrawState::dsExport, kDpi);
  const QImage printed = RasterPdf(PrintDocumentPdf(*doc, GaugeStem("probe.pdf"), kDpi), kDpi);
  for (const QImage* img : {&painted, &printed}) {
    SCOPED_TRACE(img == &painted ? "painted" : "printed");
    EXPECT_TRUE(Near(At(*img, 20, 28), kLiquid));   // lower half
    EXPECT_TRUE(Near(At(*img, 20, 12), kBack));     // upper half
    EXPECT_TRUE(Near(At(*img, 61, 20), kLiquid));   // the right quarter of the vertical kind
    EXPECT_TRUE(Near(At(*img, 54, 20), kBack));
    // The arc from 45 degrees past the bottom (clockwise) over 135 degrees: from the lower left
    // to the top; the lower right and the right stay empty.
    const auto rim = [&](double deg) {
      const double a = deg * std::numbers::pi / 180;
      return At(*img, 80 + 15 * std::cos(a), 20 + 15 * std::sin(a));
    };
    for (double deg : {140.0, 180.0, 225.0, 265.0}) EXPECT_TRUE(Inked(rim(deg))) << deg;
    for (double deg : {100.0, 0.0, 300.0, 45.0}) EXPECT_FALSE(Inked(rim(deg))) << deg;
  }
}

TEST(GaugeProbe, PrintShowsTheRecordAndKeepsTheDesignItems) {
  auto doc = ChartDocument(100, 40);
  doc->Data().SetJson(R"({"rows": [{"v": 80, "r": 7, "n": "b"}]})");
  doc->Data().SetDataSel("rows");
  doc->Data().SetLinkData(true);
  TPNDLevel& g = *TPNDFactory::AddBaseLevel(*doc, 20000, 20000, 15000);
  g.SetData(TQZLFillType::ftJson, "v", "");
  TPNDRank& r = *TPNDFactory::AddBaseRank(*doc, 40000, 5000, 50000, 10000);
  r.SetData(TQZLFillType::ftJson, "r", "");
  r.SetBackColor(0xFFFF0000);
  TPNDNutriScore& n = *TPNDFactory::AddBaseNutriScore(*doc, 40000, 18000, 44000, 20000);
  n.SetData(TQZLFillType::ftJson, "n", "");
  doc->Data().PrepareData();
  const std::string before = RecordOf(g) + RecordOf(r) + RecordOf(n);
  const std::string pdf = PrintDocumentPdf(*doc, GaugeStem("bound.pdf"), kDpi);
  EXPECT_EQ(RecordOf(g) + RecordOf(r) + RecordOf(n), before);
  const std::string text = RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find("80"), std::string::npos) << text;
  const QImage printed = RasterPdf(pdf, kDpi);
  // 7 of 5: every cell full, the fifth (8 mm from 79 mm) in the back colour.
  EXPECT_TRUE(Near(At(printed, 83, 10), 0xFFFF0000)) << std::hex << At(printed, 83, 10);
  // The printed current letter is B, enlarged in its selected colours: the B cell's green.
  const TNutriLayout lay = n.Layout(U'B');
  const TRectF& cur = lay.cells.back().rect;
  EXPECT_EQ(lay.cells.back().letter, U'B');
  EXPECT_TRUE(Near(At(printed, cur.Left + 0.3, cur.Top + 0.3), 0xFF5BBF00)) << std::hex << At(printed, cur.Left + 0.3, cur.Top + 0.3);
}

}  // namespace
}  // namespace pnd::test
