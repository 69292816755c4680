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
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/dimension_component.h"
#include "render/gauge_components.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/table_component.h"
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

int64_t MM(double v) { return static_cast<int64_t>(v * 1000); }

// One item of every kind, each in a cell of its own (40 x 30 mm, six rows of five) and with its
// texts holding kerning pairs, so that the viewers' renders can be told apart item by item.
void BuildAllKinds(TPondariVCL& doc, const fs::path& aFolder) {
  doc.Measure().SetPaperSizeMM(205, 215);
  doc.Measure().SetLabelSizeMM(205, 215);
  int cell = 0;
  double x = 0, y = 0;
  const auto next = [&] {
    x = 5 + 40 * (cell % 5);
    y = 5 + 30 * (cell / 5);
    ++cell;
  };
  next();
  TPNDPoint& point = *TPNDFactory::AddBasePoint(doc, MM(x + 15), MM(y + 14));
  next();
  TPNDFactory::AddBaseLine(doc, MM(x), MM(y), MM(x + 30), MM(y + 20));
  next();
  TPNDFactory::AddBaseArrowLine(doc, MM(x + 2), MM(y + 12), MM(x + 32), MM(y + 12))->SetText("AVAWAY");
  next();
  TPNDFactory::AddBasePolyLine(doc, {MM(x), MM(y), MM(x + 15), MM(y + 20), MM(x + 30), MM(y)});
  next();
  TPNDFactory::AddBaseArc(doc, MM(x + 2), MM(y + 18), MM(x + 15), MM(y + 4), MM(x + 30), MM(y + 18));
  next();
  TPNDFactory::AddBaseRectangle(doc, MM(x), MM(y), MM(30), MM(20));
  next();
  TPNDFactory::AddBasePolygon(doc, {MM(x), MM(y), MM(x + 30), MM(y + 5), MM(x + 10), MM(y + 20)});
  next();
  TPNDFactory::AddBaseCircle(doc, MM(x + 15), MM(y + 12), MM(8));
  next();
  TPNDFactory::AddBaseEllipse(doc, MM(x + 18), MM(y + 12), MM(12), MM(7));
  next();
  TPNDText& text = *TPNDFactory::AddBaseText(doc, MM(x + 2), MM(y + 4));
  text.SetFontHeight(5);
  text.SetText("AVAWAY To");
  next();
  TPNDParagraph& paragraph = *TPNDFactory::AddBaseParagraph(doc, MM(x), MM(y), MM(34), MM(20));
  paragraph.SetFontHeight(4);
  paragraph.SetText("A paragraph\nTo WAVY Ye");
  next();
  TPNDFactory::AddBasePDF417(doc, MM(x), MM(y), "pdf 417");
  next();
  TPNDFactory::AddBaseDataMatrix(doc, MM(x), MM(y), "matrix");
  next();
  TPNDFactory::AddBaseQRCode(doc, MM(x), MM(y), "qr code");
  next();
  const fs::path picture = aFolder / "quarters.png";
  {
    QImage quarters(64, 32, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 220), qRgb(240, 200, 0)};
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 32; ++j) quarters.setPixel(i, j, colours[(i / 32) + 2 * (j / 16)]);
    quarters.save(QString::fromStdString(picture.string()), "PNG");
  }
  TPNDImage& image = *TPNDFactory::AddBaseImage(doc, MM(x), MM(y), MM(34), MM(22), picture.string());
  image.SetEmbeded(true);
  image.SetAspectRatio(false);
  image.ReadPicture(true);
  next();
  TPNDFlow& flow = *TPNDFactory::AddBaseFlow(doc, MM(x), MM(y), MM(34), MM(20), TQZLFlowType::ftDecision);
  flow.SetFontHeight(4);
  flow.SetText("Try\nWAVY");
  TPNDFactory::AddBaseLink(doc, point.InID(), flow.InID(), 1, 2, TQZLinkType::ltDirLine);
  next();
  TPNDFactory::AddBaseTable(doc, MM(x), MM(y), MM(34), MM(22));
  next();
  TPNDFactory::AddBasePolyText(doc, MM(x), MM(y + 2));
  next();
  TPNDFactory::AddBaseRank(doc, MM(x), MM(y), MM(30), MM(8));
  next();
  TPNDFactory::AddBaseNutriScore(doc, MM(x), MM(y), MM(34), MM(18));
  next();
  TPNDFactory::AddBaseLevel(doc, MM(x + 15), MM(y + 12), MM(9));
  next();
  TPNDFactory::AddBaseBezier(doc, {MM(x), MM(y + 20), MM(x + 10), MM(y), MM(x + 20), MM(y + 25), MM(x + 32),
                                   MM(y + 5)});
  next();
  TPNDFactory::AddBaseDim(doc, MM(x + 2), MM(y + 18), MM(x + 32), MM(y + 18), MM(x + 17), MM(y + 24));
  next();
  TPNDFactory::AddBaseSector(doc, MM(x + 15), MM(y + 12), MM(9), 20, 110);
  next();
  TPNDFactory::AddBasePackage(doc, MM(x), MM(y), MM(36), MM(25));
  next();
  TPNDRichText& rich = *TPNDFactory::AddBaseRichText(doc, MM(x), MM(y), MM(36), MM(22));
  rich.SetFontHeight(4);
  rich.SetText("<b>WAVY</b> and <i>AVAWAY</i>");
  next();
  // Without its digits: the viewer check reads the digits of one code per file, and this file
  // holds four.
  TPNDFactory::AddBaseBarcode(doc, MM(x), MM(y), "PONDARI-7", TQZLBarType::btCODE128B)->SetShowNumber(false);
}

TEST(AllKindsSvg, EveryKindMatchesTheGoldenFileAndIsWellFormed) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  BuildAllKinds(*doc, Scratch());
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
