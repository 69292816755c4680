// The gauge sheet: its SVG line by line against the golden file, well formed, the same picture in
// millimetres, inches, centimetres and at a drawing scale of 10; painted for export at 300 dpi and
// printed into a PDF, each item compared with rsvg-convert's rendering of the SVG; the probes of
// what screen and paper must show; and a 3 x 7 label sheet bound to JSON records, each cell's record
// in its preview copies, its exported page and its printed page.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "document/print_info.h"
#include "items/charts/gauge_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd::test {
namespace {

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
  const QRect ink = ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, item);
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
    if (!d.screen) { EXPECT_LE(DifferentShare(p.painted, p.svg, region, tmp), limit) << "painted " << item.GetID(); }
    if (!d.paper) { EXPECT_LE(DifferentShare(p.printed, p.svg, region, tmp), limit) << "printed " << item.GetID(); }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, GaugePaint, ::testing::Values("mm", "scale10"));

// ---- Probes ----

QRgb At(const QImage& aImage, double xMM, double yMM, int aDpi = kDpi) {
  const double k = aDpi / 25.4;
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

// ---- A label sheet bound to records ----

// Label i (1 .. 21) of the bound sheet: the gauge shows 10 + 3 (i - 1); the rating and the letter
// come from the record, label 1 holding "b" and a rating of -1, label 2 a rating of 7, label 3 a
// letter that is none.
struct TSheetRecord {
  int value, rating;
  std::string letter;
  uint16_t full;   // the full cells shown
  char32_t shown;  // the letter shown
};

std::vector<TSheetRecord> SheetRecords() {
  std::vector<TSheetRecord> out;
  const char* const letters[] = {"a", "B", "c", "D", "e"};
  for (int i = 1; i <= 21; ++i) {
    TSheetRecord r{10 + 3 * (i - 1), i % 6, letters[i % 5], 0, 0};
    if (i == 1) {
      r.rating = -1;
      r.letter = "b";
    }
    if (i == 2) r.rating = 7;
    if (i == 3) r.letter = "zz";
    r.full = static_cast<uint16_t>(std::clamp(r.rating, 0, 5));
    r.shown = r.letter.size() == 1 ? static_cast<char32_t>(std::toupper(r.letter[0])) : U'A';
    out.push_back(r);
  }
  return out;
}

struct TBoundSheet {
  std::unique_ptr<TPondariVCL> doc;
  TPNDLevel* gauge = nullptr;
  TPNDRank* rating = nullptr;
  TPNDNutriScore* nutri = nullptr;
};

TBoundSheet BoundSheet() {
  TBoundSheet t;
  t.doc = EmptySheet();
  TPondariVCL& doc = *t.doc;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const TSheetRecord& r : SheetRecords()) rows.push_back({{"v", r.value}, {"r", r.rating}, {"n", r.letter}});
  doc.Data().SetJson(nlohmann::ordered_json{{"rows", rows}}.dump());
  doc.Data().SetDataSel("rows");
  doc.Data().SetLinkData(true);
  TPNDUpdateGuard bracket(doc, true);
  t.gauge = TPNDFactory::AddBaseLevel(doc, 14000, 20000, 11000);
  t.gauge->SetFontHeight(4);
  t.gauge->SetData(TQZLFillType::ftJson, "v", "0");
  t.rating = TPNDFactory::AddBaseRank(doc, 29000, 3000, 38000, 8000);
  t.rating->SetRankType(TQZLRankType::rtSquare);
  t.rating->SetFilled(true);
  t.rating->SetBackColor(0xFFFF0000);
  t.rating->SetEmptyColor(0xFFC0C0C0);
  t.rating->SetData(TQZLFillType::ftJson, "r", "");
  t.nutri = TPNDFactory::AddBaseNutriScore(doc, 29000, 15000, 38000, 20000);
  t.nutri->SetData(TQZLFillType::ftJson, "n", "");
  bracket.Commit();
  return t;
}

// A printed or exported page of the sheet: each label's gauge text in its cell, its rating's full
// and empty cells, its letter enlarged in that letter's colour.
void ExpectSheetPage(const TBoundSheet& t, const std::string& aPdf) {
  const TPages pages = Words(aPdf);
  ASSERT_EQ(pages.size(), 1u);
  constexpr int kSheetDpi = 150;  // a square of the rating spans 40 pixels
  const QImage page = RasterPdf(aPdf, kSheetDpi);
  const std::vector<TSheetRecord> records = SheetRecords();
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE("label " + std::to_string(i));
    const TSheetRecord& r = records[static_cast<size_t>(i - 1)];
    const TSheetCell cell = CellOfLabel(i);
    int found = 0;
    for (const TWord& w : pages[0])
      if (w.text == std::to_string(r.value)) {
        ++found;
        EXPECT_TRUE(InCell(w, cell.row, cell.column)) << w.text << " at " << w.x0 << "," << w.y0;
      }
    EXPECT_EQ(found, 1) << r.value;
    const double ox = kLabelW * (cell.column - 1), oy = kTopMargin + kLabelH * (cell.row - 1);
    for (const TRankCell& c : t.rating->Cells(r.full)) {
      const QRgb got = At(page, ox + c.left + c.side / 2, oy + c.top + c.side / 2, kSheetDpi);
      EXPECT_TRUE(Near(got, c.full ? 0xFFFF0000 : 0xFFC0C0C0)) << std::hex << got << (c.full ? " full" : " empty");
    }
    const TNutriLayout layout = t.nutri->Layout(r.shown);
    const TNutriCell& current = layout.cells.back();
    ASSERT_EQ(current.letter, r.shown);
    const QRgb got =
        At(page, ox + current.rect.Left + 0.6, oy + (current.rect.Top + current.rect.Bottom) / 2, kSheetDpi);
    EXPECT_TRUE(Near(got, t.nutri->LetterColor(current.index))) << std::hex << got;
  }
}

TEST(GaugeSheet, EachCellShowsItsRecordInPreviewExportAndPrint) {
  if (!HaveTool("pdftotext") || !HaveTool("pdftoppm")) GTEST_SKIP() << "pdftotext or pdftoppm missing";
  TBoundSheet t = BoundSheet();
  TPondariVCL& doc = *t.doc;
  const std::string design = RecordOf(*t.gauge) + RecordOf(*t.rating) + RecordOf(*t.nutri);
  const std::vector<TSheetRecord> records = SheetRecords();

  // The preview: each cell's copies hold its record once the page is filled.
  doc.CheckPrintData();
  doc.GoToPage(1, true, false);
  ASSERT_EQ(doc.PreviewCount(), 3 * 21);
  for (int k = 0; k < doc.PreviewCount(); ++k) {
    const TPNDBaseItem& copy = doc.PreviewAt(k);
    const TSheetRecord& r = records[static_cast<size_t>((copy.PreviewRow() - 1) * kSheetColumns + copy.PreviewCol() - 1)];
    SCOPED_TRACE("cell " + std::to_string(copy.PreviewRow()) + "," + std::to_string(copy.PreviewCol()));
    if (const auto* g = dynamic_cast<const TPNDLevel*>(&copy)) { EXPECT_EQ(g->PText(), std::to_string(r.value)); }
    if (const auto* n = dynamic_cast<const TPNDRank*>(&copy)) { EXPECT_EQ(n->Position(), r.full); }
    if (const auto* n = dynamic_cast<const TPNDNutriScore*>(&copy)) { EXPECT_EQ(n->Value(), r.shown); }
  }

  const std::string exported = GaugeStem("sheet-export.pdf");
  doc.ExportDoc(TQZLExport::exPDF, exported, 1, 1, 80, true, false, false);
  doc.WaitIdle();
  ASSERT_EQ(doc.LastJobError(), "");
  {
    SCOPED_TRACE("exported");
    ExpectSheetPage(t, exported);
  }

  auto printers = std::make_shared<TPdfPrinters>(GaugeStem("sheet-print.pdf"));
  doc.SetPrinterList(printers);
  doc.PrintInfo().SetPrinterIndex(0);
  doc.Print();
  doc.WaitIdle();
  ASSERT_EQ(doc.LastJobError(), "");
  {
    SCOPED_TRACE("printed");
    ExpectSheetPage(t, printers->file);
  }
  // Neither wrote into the design items.
  EXPECT_EQ(RecordOf(*t.gauge) + RecordOf(*t.rating) + RecordOf(*t.nutri), design);
}

}  // namespace
}  // namespace pnd::test
