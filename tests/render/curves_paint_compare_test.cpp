// Polylines, arcs, polygons and Bezier curves look on screen, in exports and on paper as in the
// SVG export of the same document. The curves drawing of the SVG golden files, in labelling mode
// and at a drawing scale of 10, is painted at 300 dpi in the export state and printed into a PDF,
// and both are compared item by item with rsvg-convert's rendering of the document's own SVG:
// each item's region plus 1 mm, blurred by one pixel, may differ in at most 2 % of its pixels.
// Where screen and SVG differ on purpose the comparison leaves the item out and says why. In the
// SVG render every arc is stroked at its middle and not at the opposite point of its circle.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "document/measure.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "tests/items/lines/curves_document.h"

namespace pnd {
namespace {

using test::TLinesLabel;

constexpr int kDpi = 300;
constexpr double kLimit = 0.02;

std::string Stem(int64_t aScale) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-curves" + std::to_string(aScale);
}

struct Pictures {
  std::unique_ptr<TLinesLabel> doc;
  QImage svg, painted, printed;
};

const Pictures& PicturesAt(int64_t aScale) {
  static std::map<int64_t, Pictures> cache;
  auto it = cache.find(aScale);
  if (it != cache.end()) return it->second;
  Pictures p;
  p.doc = std::make_unique<TLinesLabel>();
  TLinesLabel& doc = *p.doc;
  if (aScale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(aScale);
  }
  doc.Measure().SetPaperSizeMM(200, 170);
  doc.Measure().SetLabelSizeMM(200, 170);
  test::BuildCurves(doc);
  const std::string stem = Stem(aScale);
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  p.svg = test::RenderSvg(stem + ".svg", kDpi);
  p.painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  p.printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
  return cache.emplace(aScale, std::move(p)).first->second;
}

// Items whose SVG and painting differ on purpose: the reason, or nullptr.
const char* ScreenDiffers(const TPNDBaseItem& aItem) {
  if (aItem.Points().size() < 2 && aItem.ItemType() != TQZLItemType::itArc)
    return "the SVG writes the markers of a lone point (turned towards the origin), the painters nothing";
  if (const auto* curve = dynamic_cast<const TPNDBezier*>(&aItem);
      curve != nullptr && curve->GetFilled() &&
      (curve->GetFromType() != TQZLTermType::ttNone || curve->GetToType() != TQZLTermType::ttNone))
    return "a filled curve shows no markers on screen";
  return nullptr;
}

// Items whose SVG and painting differ on paper too.
const char* PaperDiffers(const TPNDBaseItem& aItem) {
  if (aItem.ItemType() == TQZLItemType::itBezier && (aItem.Points().size() - 1) % 3 != 0)
    return "a trailing incomplete segment: the painters leave it out and close the curve after its last whole "
           "segment, while an SVG reader stops the path data there and strokes no closing chord";
  return nullptr;
}

class CurvesPaintTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(CurvesPaintTest, EveryItemWithinTolerance) {
  const Pictures& p = PicturesAt(GetParam());
  ASSERT_FALSE(p.svg.isNull());
  ASSERT_LE(std::abs(p.svg.width() - p.painted.width()), 1);
  const std::string tmp = Stem(GetParam()) + "-cmp";
  for (int i = 0; i < p.doc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = p.doc->ItemAt(i);
    // Nothing painted, nothing to place a region on; the SVG's lone markers are named above.
    if (item.Points().size() < 2 && item.ItemType() != TQZLItemType::itArc) continue;
    const QRect region = test::ItemInkRegion(*p.doc, item, kDpi);
    ASSERT_FALSE(region.isEmpty()) << "item " << i;
    if (PaperDiffers(item) != nullptr) continue;
    if (ScreenDiffers(item) == nullptr) {
      EXPECT_LE(test::DifferentShare(p.painted, p.svg, region, tmp), kLimit) << "painted item " << i;
    }
    EXPECT_LE(test::DifferentShare(p.printed, p.svg, region, tmp), kLimit) << "printed item " << i;
  }
}

// The arc is drawn on the side of its middle point: a wrong large-arc or sweep flag would stroke
// the other side of the circle.
TEST_P(CurvesPaintTest, ArcsAreStrokedAtTheirMiddle) {
  const Pictures& p = PicturesAt(GetParam());
  const double px = kDpi / 25.4 / 1000.0 / static_cast<double>(p.doc->Measure().DrawScale());
  for (int i = 0; i < p.doc->ItemsCount(); ++i) {
    const auto* arc = dynamic_cast<const TPNDArc*>(&p.doc->ItemAt(i));
    if (arc == nullptr) continue;
    const TQZLPto m = arc->ArcPoint(4);
    const int64_t ox = 2 * arc->CenterX() - m.bX, oy = 2 * arc->CenterY() - m.bY;
    auto inked = [&](const QImage& img, int64_t x, int64_t y) {
      const int cx = static_cast<int>(static_cast<double>(x) * px), cy = static_cast<int>(static_cast<double>(y) * px);
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          if (test::Inked(img.pixel(cx + dx, cy + dy))) return true;
      return false;
    };
    for (const QImage* img : {&p.svg, &p.painted, &p.printed}) {
      EXPECT_TRUE(inked(*img, m.bX, m.bY)) << "arc " << i << " at its middle";
      EXPECT_FALSE(inked(*img, ox, oy)) << "arc " << i << " opposite its middle";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, CurvesPaintTest, ::testing::Values(1, 10));

// The regions above come from one scratch page whitened after every item: each item, in either
// order and on screen or in an export, has the bounds it has on a page of its own.
TEST(ItemInkBounds, AsOnAFreshPage) {
  constexpr int kDpiHere = 72;
  TLinesLabel doc;
  doc.Measure().SetPaperSizeMM(200, 170);
  doc.Measure().SetLabelSizeMM(200, 170);
  test::BuildCurves(doc);
  ASSERT_GT(doc.ItemsCount(), 2);
  int inked = 0;
  for (const TQZLDrawState state : {TQZLDrawState::dsExport, TQZLDrawState::dsLabel}) {
    for (const bool backwards : {false, true}) {
      for (int n = 0; n < doc.ItemsCount(); ++n) {
        const TPNDBaseItem& item = doc.ItemAt(backwards ? doc.ItemsCount() - 1 - n : n);
        const QRect fresh = test::InkBounds(test::PaintDocument(doc, state, kDpiHere, &item));
        EXPECT_EQ(test::ItemInkBounds(doc, state, kDpiHere, item), fresh) << "item " << n << (backwards ? " from the end" : "");
        if (!fresh.isEmpty()) ++inked;
      }
    }
  }
  EXPECT_GT(inked, doc.ItemsCount());
}

}  // namespace
}  // namespace pnd
