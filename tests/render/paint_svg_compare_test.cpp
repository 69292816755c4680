// Lines, rectangles and arrow lines look on screen, in exports and on paper as in the SVG export of
// the same document. A drawing like the line golden files (every line type, rectangles, arrow lines
// with every end and every text position), in labelling mode and at a drawing scale of 10, is
// painted at 300 dpi in the export state and printed into a PDF, and both are compared item by
// item with rsvg-convert's rendering of the document's own SVG: each item's region plus 1 mm,
// blurred by one pixel, may differ in at most 2 % of its pixels. Marker sizes are whole
// millimetres, since the SVG rounds arrow heads to millimetres; unfilled frames have 0.1 mm pens,
// since the screen draws an unfilled outline inside the frame and the SVG centres it on the edge.
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/measure.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::TLinesLabel;

constexpr int kCompareDpi = 300;
constexpr double kCompareLimit = 0.02;

void BuildLineItems(TLinesLabel& doc) {
  doc.BeginUpdate(true);
  for (int i = 0; i < 12; ++i) {
    auto& l = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(5), doc.MM(5 + 4 * i), doc.MM(45), doc.MM(5 + 4 * i)));
    l.SetLineType(static_cast<TQZLineType>(i));
    l.SetPenWidth(0.3f);
    if (i == 1) l.SetColor(0x80FF0000);
  }
  auto& frame = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(5), doc.MM(55), doc.MM(110), doc.MM(80)));
  frame.SetFilled(false);
  frame.SetPenWidth(0.1f);
  auto& rounded = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(50), doc.MM(5), doc.MM(30), doc.MM(20)));
  rounded.SetBackColor(0xFFFFE0A0);
  rounded.SetRadio(static_cast<float>(3 * doc.Measure().DrawScale()));
  rounded.SetColor(0xFF0000C0);
  rounded.SetPenWidth(0.5f);
  auto& dashed = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(85), doc.MM(5), doc.MM(12.345), doc.MM(7.5)));
  dashed.SetFilled(false);
  dashed.SetLineType(TQZLineType::ii31);
  for (int i = 0; i < 12; ++i) {
    auto& a = static_cast<TPNDArrowLine&>(
        *doc.NewArrowLine(doc.MM(125), doc.MM(5 + 6 * i), doc.MM(175), doc.MM(7 + 6 * i)));
    a.SetFromType(static_cast<TQZLTermType>(i));
    a.SetToType(static_cast<TQZLTermType>(11 - i));
    a.SetSizeFrom(3);
    a.SetSizeTo(3);
    a.SetColor(0xFF808080);
  }
  struct TextLine {
    double x1, y1, x2, y2;
    TQZLTextPos pos;
    const char* text;
  };
  const TextLine texts[] = {
      {10, 145, 70, 145, TQZLTextPos::tpAbove, "10 cm"},
      {10, 160, 70, 160, TQZLTextPos::tpBelow, "25 cm"},
      {80, 110, 80, 150, TQZLTextPos::tpMiddle, "40 cm"},
      {90, 150, 130, 120, TQZLTextPos::tpMiddleRemove, "A & <B>"},
      {140, 150, 190, 110, TQZLTextPos::tpHorz, "horz"},
      {100, 95, 190, 95, TQZLTextPos::tpVert, "vert"},
  };
  for (const TextLine& t : texts) {
    auto& a = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(t.x1), doc.MM(t.y1), doc.MM(t.x2), doc.MM(t.y2)));
    a.SetFromType(TQZLTermType::ttArrow);
    a.SetToType(TQZLTermType::ttFillArrow);
    a.SetSizeFrom(3);
    a.SetSizeTo(3);
    a.SetColor(0xFF808080);
    a.SetFontHeight(4);
    a.SetTextPos(t.pos);
    a.SetText(t.text);
  }
  doc.EndUpdate();
}

// Test cases run as processes side by side: each keeps its own files.
std::string ScaleStem(int64_t aScale) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-scale" + std::to_string(aScale);
}

struct ScalePictures {
  QImage svg, painted, printed;
};

// One document per scale, painted, printed and exported once for every test of the scale.
const ScalePictures& ScalePicturesAt(int64_t aScale, TLinesLabel*& aDoc) {
  static std::map<int64_t, std::pair<std::unique_ptr<TLinesLabel>, ScalePictures>> cache;
  auto it = cache.find(aScale);
  if (it == cache.end()) {
    auto doc = std::make_unique<TLinesLabel>();
    if (aScale != 1) {
      doc->SetEditorMode(TQZLEditorMode::emDrawing);
      doc->Measure().SetDrawScale(aScale);
    }
    doc->Measure().SetPaperSizeMM(200, 170);
    doc->Measure().SetLabelSizeMM(200, 170);
    BuildLineItems(*doc);
    const std::string stem = ScaleStem(aScale);
    doc->SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
    ScalePictures p;
    p.svg = test::RenderSvg(stem + ".svg", kCompareDpi);
    p.painted = test::PaintDocument(*doc, TQZLDrawState::dsExport, kCompareDpi);
    p.painted.save(QString::fromStdString(stem + "-painted.png"));
    p.printed = test::RasterPdf(test::PrintDocumentPdf(*doc, stem + ".pdf", kCompareDpi), kCompareDpi);
    it = cache.emplace(aScale, std::make_pair(std::move(doc), std::move(p))).first;
  }
  aDoc = it->second.first.get();
  return it->second.second;
}

class PaintMatchesSvgTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(PaintMatchesSvgTest, EveryItemWithinTolerance) {
  TLinesLabel* doc = nullptr;
  const ScalePictures& p = ScalePicturesAt(GetParam(), doc);
  ASSERT_FALSE(p.svg.isNull());
  // rsvg-convert rounds the page up to whole pixels, the painted page to the nearest.
  ASSERT_LE(std::abs(p.svg.width() - p.painted.width()), 1);
  ASSERT_LE(std::abs(p.svg.height() - p.painted.height()), 1);
  const std::string tmp = ScaleStem(GetParam()) + "-cmp";
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc->ItemAt(i);
    const QRect region = test::ItemInkRegion(*doc, item, kCompareDpi);
    ASSERT_FALSE(region.isEmpty()) << "item " << i;
    // The screen strokes glyphs with a 1-pixel outline, which neither paper nor the SVG has: at
    // 300 dpi it thickens a 4 mm text noticeably, most of all in the narrow box of a vertical
    // line, so texts on screen get a wider tolerance. Paper has none and keeps the strict one.
    const auto* arrow = dynamic_cast<const TPNDArrowLine*>(&item);
    const double screenLimit = arrow != nullptr && !arrow->DText().empty() ? 2.5 * kCompareLimit : kCompareLimit;
    EXPECT_LE(test::DifferentShare(p.painted, p.svg, region, tmp), screenLimit) << "painted item " << i;
    EXPECT_LE(test::DifferentShare(p.printed, p.svg, region, tmp), kCompareLimit) << "printed item " << i;
  }
}

TEST_P(PaintMatchesSvgTest, AnItemMovedByAQuarterMillimetreFails) {
  TLinesLabel* doc = nullptr;
  const ScalePictures& p = ScalePicturesAt(GetParam(), doc);
  const std::string tmp = ScaleStem(GetParam()) + "-moved";
  const int quarter = static_cast<int>(std::lround(0.25 * kCompareDpi / 25.4));  // 3 pixels
  // A line, a rectangle and a text (the horizontal text of a slanted arrow line, its own box).
  for (int i : {0, 13, 31}) {
    QRect region = test::ItemInkRegion(*doc, doc->ItemAt(i), kCompareDpi);
    if (const auto* arrow = dynamic_cast<const TPNDArrowLine*>(&doc->ItemAt(i))) {
      const double px = kCompareDpi / 25.4 / 1000.0, scale = static_cast<double>(doc->Measure().DrawScale());
      const int mm = static_cast<int>(std::lround(kCompareDpi / 25.4));
      const QPoint origin(static_cast<int>(arrow->TextOrigin().bX / scale * px),
                          static_cast<int>(arrow->TextOrigin().bY / scale * px));
      region = QRect(origin.x(), origin.y() - static_cast<int>(arrow->Ascent() * px),
                     static_cast<int>(arrow->TxtWidth() * px), static_cast<int>((arrow->Ascent() + arrow->Descent()) * px))
                   .adjusted(-mm, -mm, mm, mm);
    }
    EXPECT_GT(test::DifferentShare(p.painted, p.svg, region, tmp, quarter, 0) +
                  test::DifferentShare(p.painted, p.svg, region, tmp, 0, quarter),
              2 * kCompareLimit)
        << "item " << i;
    EXPECT_GT(test::DifferentShare(p.printed, p.svg, region, tmp, 0, quarter), kCompareLimit) << "item " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintMatchesSvgTest, ::testing::Values(1, 10));

class PaintedPdfTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(PaintedPdfTest, KeepsTheTextsAsTextInTheMeasuredFaces) {
  TLinesLabel* doc = nullptr;
  ScalePicturesAt(GetParam(), doc);
  const std::string pdf = ScaleStem(GetParam()) + ".pdf";
  // Turned texts come out a word a line: compared without blanks.
  std::string text = test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  for (const char* t : {"10cm", "25cm", "40cm", "A&<B>", "horz", "vert"}) EXPECT_NE(text.find(t), std::string::npos) << t;
  const std::string fonts = test::RunCommand("pdffonts '" + pdf + "' 2>&1");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedPdfTest, ::testing::Values(1, 10));

}  // namespace
}  // namespace pnd
