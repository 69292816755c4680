// The SVG of a label with one item of every kind, and of texts whose face kerns their letters,
// against committed golden files and well-formed for xmllint; the viewer check renders both in
// Chromium, Firefox, Inkscape and rsvg-convert (tests/component/CMakeLists.txt). Viewers kern by
// default and the measurement does not, so the kerned texts, centred and right-aligned, must end
// where the painter, which draws what was measured, ends them: rsvg-convert, which kerns whatever
// the style asks, is held to the painter here, and the viewer check holds the other three to it.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/all_kinds_document.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/text_components.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
  const fs::path root = fs::path(PONDARI_TEST_TMP) / ("all-kinds-" + std::to_string(getpid()));
  fs::create_directories(root);
  return root;
}

// Saves the document's SVG, checks it against the golden file of that name and with xmllint;
// returns the saved file's path.
std::string SaveAndCheck(const TPondariVCL& aDoc, const std::string& aName) {
  const std::string path = (Scratch() / aName).string();
  aDoc.SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
  test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/" + aName, test::ReadFileBytes(path));
  if (test::HaveTool("xmllint")) {
    int rc = -1;
    const std::string out = test::RunCommand("xmllint --noout " + path + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
  }
  return path;
}

TEST(AllKindsSvg, EveryKindMatchesTheGoldenFileAndIsWellFormed) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(205, 215);
  doc->Measure().SetLabelSizeMM(205, 215);
  test::BuildAllKinds(*doc, Scratch());
  SaveAndCheck(*doc, "all_kinds.svg");
}

// "AVAWAY" kerns at every pair in Liberation Sans (the face that measures Arial): about 4 % of
// its width. Three rows: centred, right-aligned and left-aligned texts of 12 mm on the middle of
// the page, each row's ink compared between the painter and the rsvg-convert render.
TEST(AllKindsSvg, KernedTextsEndWhereTheyWereMeasured) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(120, 66);
  doc->Measure().SetLabelSizeMM(120, 66);
  const TQZLHorzAlign aligns[] = {TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight, TQZLHorzAlign::haLeft};
  for (int row = 0; row < 3; ++row) {
    TPNDText& text = *TPNDFactory::AddBaseText(*doc, 60000, 4000 + 20000 * row);
    text.SetFontName("Arial");
    text.SetFontHeight(12);
    text.SetHorzAlign(aligns[row]);
    text.SetPenWidth(0);
    text.SetText("AVAWAY");
  }
  const std::string path = SaveAndCheck(*doc, "kerned_texts.svg");
  if (!test::HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert missing";
  constexpr int kDpi = 300;
  const QImage painted = test::PaintDocument(*doc, TQZLDrawState::dsExport, kDpi);
  const QImage svg = test::RenderSvg(path, kDpi);
  // The two round the page's 1417.3 pixels each their own way.
  ASSERT_NEAR(painted.width(), svg.width(), 1);
  ASSERT_NEAR(painted.height(), svg.height(), 1);
  const int band = std::min(painted.height(), svg.height()) / 3;
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QImage a = painted.copy(0, row * band, painted.width(), band);
    const QImage b = svg.copy(0, row * band, svg.width(), band);
    const QRect inkA = test::InkBounds(a), inkB = test::InkBounds(b);
    ASSERT_FALSE(inkA.isNull());
    ASSERT_FALSE(inkB.isNull());
    // Kerned, the text would be some 2 mm (25 pixels) narrower.
    EXPECT_NEAR(inkB.left(), inkA.left(), 2);
    EXPECT_NEAR(inkB.right(), inkA.right(), 2);
  }
}

}  // namespace
}  // namespace pnd
