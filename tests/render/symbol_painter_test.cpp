// Symbols look on screen, in exports and on paper as in the SVG export of the same document. The
// symbol drawing of the SVG golden files is painted at 300 dpi in the export state and printed
// into a PDF at drawing scales 1 and 10, and each placement's region plus 1 mm, blurred by one
// pixel, may differ from rsvg-convert's rendering of the document's SVG in at most 3 % of its
// pixels (the texts' antialiasing differs a little between the renderers). Differences on purpose:
// the SVG turns placements by whole degrees (none of these is turned by a fraction), and on paper
// pens grow with the symbol's scale, rectangles are outlined solid and only lines join open paths,
// so the printed comparison leaves out the placements scaled away from 1 and the definition with
// dashed lines and joined paths.
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "render/draw_context.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "tests/items/text/symbol_document.h"

namespace pnd {
namespace {

using test::TSymbolLabel;

constexpr int kSymbolDpi = 300;
constexpr double kSymbolLimit = 0.03;

std::string SymbolStem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-symbols-" + aName;
}

QRect SymbolRegion(const TSymbolLabel& doc, const TPNDBaseItem& item) {
  const QRect ink = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kSymbolDpi, item);
  const int mm = kSymbolDpi * 10 / 254;
  return ink.adjusted(-mm, -mm, mm, mm);
}

class SymbolPaint : public ::testing::TestWithParam<int64_t> {};

TEST_P(SymbolPaint, PlacementsMatchTheirSvg) {
  const int64_t scale = GetParam();
  TSymbolLabel doc;
  test::BuildSymbols(doc, scale);
  const std::string stem = SymbolStem(std::to_string(scale));
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kSymbolDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kSymbolDpi);
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kSymbolDpi), kSymbolDpi);
  ASSERT_FALSE(svg.isNull());
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const auto& item = static_cast<const TPNDSymbol&>(doc.ItemAt(i));
    const QRect region = SymbolRegion(doc, item);
    ASSERT_FALSE(region.isEmpty()) << "placement " << i;
    EXPECT_LE(test::DifferentShare(painted, svg, region, stem + "-cmp"), kSymbolLimit) << "painted placement " << i;
    const bool paperDiffers = item.Scale() != 1 || item.Symbol()->Name().rfind("Every", 0) == 0;
    if (!paperDiffers) {
      EXPECT_LE(test::DifferentShare(printed, svg, region, stem + "-cmp"), kSymbolLimit) << "printed placement " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, SymbolPaint, ::testing::Values(1, 10));

// Items that lost their definition (cleared table, purged current definition) paint and export
// nothing and touch no freed memory.
TEST(SymbolPaintEdges, ClearedAndPurgedDefinitionsPaintNothing) {
  for (int purge = 0; purge < 2; ++purge) {
    TSymbolLabel doc;
    test::BuildSymbols(doc, 1);
    if (purge) {
      // The current definition is the last one; only "Inch" uses it.
      for (int i = 0; i < doc.ItemsCount(); ++i) {
        auto& item = static_cast<TPNDSymbol&>(doc.ItemAt(i));
        if (item.Symbol() == doc.CurrentLibSym()) item.SetSymbol(doc.GetSymbol(1));
      }
      doc.PurgeSymbols();
      EXPECT_EQ(doc.CurrentLibSym(), nullptr);
    } else {
      doc.Clear({TQZLClear::cleSymbols}, false);
    }
    const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, 100);
    if (!purge) { EXPECT_TRUE(test::InkBounds(painted).isEmpty()); }
    const std::string stem = SymbolStem("edge" + std::to_string(purge));
    doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
    test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", 100), 100);
  }
}

// A definition of style steps only draws nothing; link-point rings appear only when asked for.
TEST(SymbolPaintEdges, StyleStepsAloneAndLinkRings) {
  TSymbolLabel doc;
  doc.Measure().SetPaperSizeMM(40, 40);
  doc.Measure().SetLabelSizeMM(40, 40);
  auto styles = TPNDLibSymbol::AddSymbol("Styles", "", "", TQZLUnits::unMM, 0, 0);
  styles->LineWidth(1).Filled(true).ForeColor(0xFFFF0000).LinkPoint(5, 5);
  TPNDSymbol& item = doc.Place(&doc.Define(std::move(styles)), 10, 10);
  EXPECT_TRUE(test::InkBounds(test::PaintDocument(doc, TQZLDrawState::dsExport, 100)).isEmpty());
  QImage rings = test::BlankPage(40, 40, 100);
  test::PaintInto(rings, TQZLDrawState::dsLabel, doc, [&](TPNDDraw& drw) {
    drw.aDrawLinkPto = true;
    drw.aLinkPoint = 0xFF0000FF;
    item.Draw(drw);
  });
  const QRect ink = test::InkBounds(rings);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.center().x(), 15 * 100 / 25.4, 2);
  EXPECT_NEAR(ink.width(), 2 * 100 / 25.4, 3);
}

}  // namespace
}  // namespace pnd
