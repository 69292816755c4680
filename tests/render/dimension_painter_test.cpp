// Dimensions look on screen, in exports and on paper as in the SVG export of the same document:
// the drawing of every kind of dimension (the SVG golden files' drawing), in labelling mode and at
// a drawing scale of 10, painted at 300 dpi in the export state and printed into a PDF, compared
// item by item with rsvg-convert's rendering of its SVG: each item's region plus 1 mm, blurred by
// one pixel, may differ in at most 2 % of its pixels; with a text 5 % on screen (glyphs outlined
// one pixel wide) and 4 % on paper (text at whole pixels and a whole-pixel size).
//
// Where the file and the painters place a text differently by design, the items are compared
// without their texts (the same drawing with every text empty): the file stands the text of a
// radius or diameter inside the circle half its height beside the line and centres an angle's text
// on its point, while the painters place both by the text layout (the radius like a linear
// dimension, the angle's text starting at its point); and a font name that no font has is resolved
// by the viewer on its own. The printed texts stay text. The recalculation does not run again from
// inside itself.
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/measure.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "tests/items/lines/dimension_fixture.h"

namespace pnd {
namespace {

using test::TDimLabel;

constexpr int kDpi = 300;
constexpr double kLimit = 0.02;

std::string Stem(int64_t aScale, bool aTexts) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-dims-scale" + std::to_string(aScale) +
         (aTexts ? "" : "-bare");
}

struct Pictures {
  QImage svg, painted, printed;
};

// One document per scale and text choice, painted, printed and exported once.
const Pictures& PicturesAt(int64_t aScale, bool aTexts, TDimLabel*& aDoc) {
  static std::map<std::pair<int64_t, bool>, std::pair<std::unique_ptr<TDimLabel>, Pictures>> cache;
  auto it = cache.find({aScale, aTexts});
  if (it == cache.end()) {
    auto doc = std::make_unique<TDimLabel>();
    if (aScale != 1) {
      doc->SetEditorMode(TQZLEditorMode::emDrawing);
      doc->Measure().SetDrawScale(aScale);
    }
    test::BuildDimensionDrawing(*doc);
    if (!aTexts) {
      doc->BeginUpdate(true);
      for (int i = 0; i < doc->ItemsCount(); ++i) dynamic_cast<TPNDDim&>(doc->ItemAt(i)).SetTextMeasure(false);
      doc->EndUpdate();
    }
    const std::string stem = Stem(aScale, aTexts);
    doc->SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
    Pictures p;
    p.svg = test::RenderSvg(stem + ".svg", kDpi);
    p.painted = test::PaintDocument(*doc, TQZLDrawState::dsExport, kDpi);
    p.printed = test::RasterPdf(test::PrintDocumentPdf(*doc, stem + ".pdf", kDpi), kDpi);
    it = cache.emplace(std::make_pair(aScale, aTexts), std::make_pair(std::move(doc), std::move(p))).first;
  }
  aDoc = it->second.first.get();
  return it->second.second;
}

// The items whose text the file places otherwise than the painters (see above).
bool TextPlacedOtherwise(const TPNDDim& aDim) {
  const TQZDimType t = aDim.DimType();
  return t == TQZDimType::dmtRadial1 || t == TQZDimType::dmtDiameter1 || t == TQZDimType::dmtAngle ||
         aDim.DimStyle().FontName() != "Arial";
}

class DimensionPaintTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(DimensionPaintTest, EveryItemMatchesTheSvgWithinTolerance) {
  for (const bool texts : {true, false}) {
    SCOPED_TRACE(texts ? "with texts" : "without texts");
    TDimLabel* doc = nullptr;
    const Pictures& p = PicturesAt(GetParam(), texts, doc);
    ASSERT_FALSE(p.svg.isNull());
    ASSERT_LE(std::abs(p.svg.width() - p.painted.width()), 1);
    const std::string tmp = Stem(GetParam(), texts) + "-cmp";
    for (int i = 0; i < doc->ItemsCount(); ++i) {
      const auto& item = dynamic_cast<const TPNDDim&>(doc->ItemAt(i));
      if (texts && TextPlacedOtherwise(item)) continue;
      const QRect region = test::ItemInkRegion(*doc, item, kDpi);
      ASSERT_FALSE(region.isEmpty()) << "item " << i;
      const bool text = !item.DText().empty();
      EXPECT_LE(test::DifferentShare(p.painted, p.svg, region, tmp), text ? 2.5 * kLimit : kLimit)
          << "painted item " << i;
      EXPECT_LE(test::DifferentShare(p.printed, p.svg, region, tmp), text ? 2 * kLimit : kLimit)
          << "printed item " << i;
    }
  }
}

TEST_P(DimensionPaintTest, PrintedTextsStayText) {
  TDimLabel* doc = nullptr;
  PicturesAt(GetParam(), true, doc);
  std::string text = test::RunCommand("pdftotext -raw '" + Stem(GetParam(), true) + ".pdf' - 2>&1");
  std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  // The values are the drawing's lengths: ten times the paper's at 1:10.
  const bool one = GetParam() == 1;
  for (const char* t : {one ? "50.00" : "500.00", one ? "R12.50" : "R125.00", one ? "\u00D825.00" : "\u00D8250.00",
                        "90.00\u00B0"})
    EXPECT_NE(text.find(t), std::string::npos) << t << " in " << text;
}

INSTANTIATE_TEST_SUITE_P(Scales, DimensionPaintTest, ::testing::Values(1, 10));

// A recalculation reached from inside the recalculation returns at once, and the run leaves its
// guard however it ends; an empty text still gets its bounds.
TEST(DimensionRecalc, DoesNotReenterAndAlwaysPlacesTheBounds) {
  struct TReentering : TPNDDim {
    using TPNDDim::TPNDDim;
    int boundsInRun = 0;
    bool reenter = false;
    void CalcBounds() override {
      TPNDDim::CalcBounds();
      if (!CalcBusy()) return;
      ++boundsInRun;
      // Without the guard this would run the whole recalculation, and its bounds, once more.
      if (std::exchange(reenter, false)) Recalc(2);
    }
  };
  TDimLabel doc;
  TReentering& d = TPNDBaseItem::Create<TReentering>(doc, false, TQZDimType::dmtHorz);
  d.AssignPoints({{10000, 20000}, {60000, 20000}, {}, {}, {}, {}, {}, {30000, 30000}});
  d.SetTextMeasure(false);
  doc.RecalcQueued();
  d.boundsInRun = 0;
  d.reenter = true;
  d.Recalc(2);
  EXPECT_EQ(d.boundsInRun, 1);
  EXPECT_FALSE(d.CalcBusy());
  EXPECT_TRUE(d.DText().empty());
  EXPECT_EQ(d.BoundsRect().Left, 10000);
  EXPECT_EQ(d.BoundsRect().Top, 23500);
}

}  // namespace
}  // namespace pnd
