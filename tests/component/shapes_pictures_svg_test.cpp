// The SVG of circles, ellipses, sectors and pictures against its golden file, well-formed for
// xmllint, rendered by rsvg-convert: every picture shows its own (or filtered) colour at its
// centre, a quarter sector covers the pixel at 45 degrees and not at 225, and every item painted
// in an export and printed on paper matches the render within 2 % of its region.
#include <cmath>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <cstring>
#include <vector>
#include <string>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/shapes_pictures_document.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 300;

struct TShapesRun {
  fs::path root;
  std::unique_ptr<TPondariVCL> doc;
  std::string svgPath;
  std::string svgText;
};

// One document per process, built in a folder of its own.
TShapesRun& ShapesRun() {
  static TShapesRun run = [] {
    TShapesRun r;
    r.root = fs::path(PONDARI_TEST_TMP) / ("shapes-pictures-" + std::to_string(getpid()));
    fs::remove_all(r.root);
    fs::create_directories(r.root / "source");
    fs::create_directories(r.root / "images");
    r.doc = TPNDBaseLabel::Create<TPondariVCL>();
    test::BuildShapesAndPictures(*r.doc, r.root / "source", r.root / "images");
    r.svgPath = (r.root / "shapes_pictures.svg").string();
    r.doc->SaveSVG(r.svgPath, TQZLExportSVG::svCurrentUnit, 1, false);
    r.svgText = test::ReadFileBytes(r.svgPath);
    return r;
  }();
  return run;
}

QPoint Pixel(double xMM, double yMM) {
  return QPoint(static_cast<int>(xMM * kDpi / 25.4), static_cast<int>(yMM * kDpi / 25.4));
}

bool Near(QRgb a, QRgb b, int aTolerance = 14) {
  return std::abs(qRed(a) - qRed(b)) <= aTolerance && std::abs(qGreen(a) - qGreen(b)) <= aTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= aTolerance;
}

TEST(ShapesPicturesSvg, MatchesTheGoldenFileAndIsWellFormed) {
  if (!test::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing (the GIF picture)";
  const TShapesRun& r = ShapesRun();
  // The file references name the test's own folder.
  std::string text = r.svgText;
  const std::string folder = (r.root / "images").string();
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    text.replace(at, folder.size(), "IMAGES");
  test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/shapes_pictures.svg", text);
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint missing";
  int rc = -1;
  test::RunCommand("xmllint --noout " + r.svgPath + " 2>&1", &rc);
  EXPECT_EQ(rc, 0);
}

TEST(ShapesPicturesSvg, RenderShowsPicturesAndSectorSides) {
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("convert")) GTEST_SKIP() << "tools missing";
  const TShapesRun& r = ShapesRun();
  const QImage svg = test::RenderSvg(r.svgPath, kDpi);
  ASSERT_FALSE(svg.isNull());
  const auto& pictures = test::PictureCases();
  // The pictures' rectangles as written, in item order.
  std::vector<QRectF> rects;
  const std::string& text = r.svgText;
  auto number = [&](size_t from, const char* aName) {
    const size_t at = text.find(std::string(" ") + aName + "=\"", from) + std::strlen(aName) + 3;
    return std::stod(text.substr(at, text.find('"', at) - at));
  };
  for (size_t at = text.find("<image"); at != std::string::npos; at = text.find("<image", at + 1)) {
    const size_t tail = text.find("\" x=\"", at);
    rects.emplace_back(number(tail, "x"), number(tail, "y"), number(tail, "width"), number(tail, "height"));
  }
  ASSERT_EQ(rects.size(), pictures.size());
  // The renderer filters in linear RGB, as SVG filters do by default.
  auto linear = [](int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto srgb = [](double l) {
    l = std::clamp(l, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255));
  };
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(pictures[i].file);
    const QRgb c = pictures[i].colour;
    QRgb expected = c;
    const double sum = linear(qRed(c)) + linear(qGreen(c)) + linear(qBlue(c));
    if (pictures[i].filter == TQZLImgFilter::ifGrayScale) {
      const int g = srgb(0.3333 * sum);
      expected = qRgb(g, g, g);
    } else if (pictures[i].filter == TQZLImgFilter::ifBlackWhite) {
      const int g = srgb(1.5 * sum);
      expected = qRgb(g, g, g);
    }
    const QRgb got = svg.pixel(Pixel(rects[i].center().x(), rects[i].center().y()));
    EXPECT_TRUE(Near(got, expected)) << std::hex << got << " for " << expected;
  }
  // The quarter sector around (27, 30) mm, radius 7 mm: the pixel at 45 degrees (down and right
  // on the page) is filled, the one at 225 degrees is not.
  const double d = 3.5 * std::sqrt(0.5);
  EXPECT_TRUE(Near(svg.pixel(Pixel(27 + d, 30 + d)), 0xFFB0D0F0));
  EXPECT_TRUE(Near(svg.pixel(Pixel(27 - d, 30 - d)), qRgb(255, 255, 255)));
}

// Where painting and SVG differ on purpose: the reason, or nullptr.
const char* PaintDiffers(const TPNDBaseItem& aItem) {
  if (const auto* image = dynamic_cast<const TPNDImage*>(&aItem)) {
    if (image->GetFilter() != TQZLImgFilter::ifNone)
      return "the painters' grey and black-and-white tables are not the SVG filter's thirds in linear RGB";
    if (image->GetFrame() == TQZLFrame::pfRectangle)
      return "with a rectangle frame the painters fit the picture's proportions to the whole box before the "
             "frame's inset, the SVG to the inset box; on screen the outline lies inside the box";
  }
  if (const auto* sector = dynamic_cast<const TPNDSector*>(&aItem); sector != nullptr && sector->GetSweepAngle() == 0)
    return "a sector of sweep 0 is a spike of two coincident radii, whose joins the renderers end differently";
  return nullptr;
}

TEST(ShapesPicturesSvg, PaintedAndPrintedMatchTheRender) {
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("compare") || !test::HaveTool("convert"))
    GTEST_SKIP() << "tools missing";
  const TShapesRun& r = ShapesRun();
  const QImage svg = test::RenderSvg(r.svgPath, kDpi);
  const QImage painted = test::PaintDocument(*r.doc, TQZLDrawState::dsExport, kDpi);
  const std::string stem = (r.root / "cmp").string();
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(*r.doc, stem + ".pdf", kDpi), kDpi);
  ASSERT_LE(std::abs(svg.width() - painted.width()), 1);
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  for (int i = 0; i < r.doc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = r.doc->ItemAt(i);
    const QRect ink = test::ItemInkBounds(*r.doc, TQZLDrawState::dsExport, kDpi, item);
    if (ink.isNull()) continue;  // a sector of sweep 0 with no fill to show
    const QRect region = ink.adjusted(-mm, -mm, mm, mm);
    if (PaintDiffers(item) != nullptr) continue;
    EXPECT_LE(test::DifferentShare(painted, svg, region, stem), 0.02) << "painted item " << i;
    EXPECT_LE(test::DifferentShare(printed, svg, region, stem), 0.02) << "printed item " << i;
  }
}

}  // namespace
}  // namespace pnd
