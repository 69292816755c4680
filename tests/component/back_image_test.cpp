// The background picture under a label cell: the label's paper size less the layer's margins at
// the pass's resolution, at every turn the same box and turn on screen and on paper, a 2 x 2
// checker stretched with hard edges; an embedded layer read from its file keeps the picture as PNG
// bytes after a screen pass, not after an export; the states that show it; no layer, a missing
// file or garbled bytes show nothing.
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QBuffer>
#include <nlohmann/json.hpp>
#include <QImage>
#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

QImage Checker() {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  image.setPixel(0, 1, qRgb(0, 160, 0));
  image.setPixel(1, 1, qRgb(0, 0, 0));
  return image;
}

std::vector<uint8_t> Png(const QImage& aImage) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, "PNG");
  return std::vector<uint8_t>(data.begin(), data.end());
}

class BackImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc->Measure().SetPaperSizeMM(60, 35);
    doc->Measure().SetLabelSizeMM(60, 35);
    TPNDLayer& layer = doc->AddLayer();
    layer.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage, TQZLayerOp::lopPrintBack});
    for (auto set : {&TPNDLayer::SetImgMarLeft, &TPNDLayer::SetImgMarTop, &TPNDLayer::SetImgMarRight,
                     &TPNDLayer::SetImgMarBottom})
      (layer.*set)(5);
    layer.SetImageBytes(Png(Checker()));
    doc->FindBackLayer();
  }
  TPNDLayer& Layer() { return doc->LayerAt(doc->LayersCount() - 1); }
  // The document read back with another turn (the angle belongs to the document's file).
  void Turn(int aQuarter) {
    auto j = doc->GetJson();
    j["Angle"] = aQuarter;
    doc->ReadJson(j);
    doc->FindBackLayer();
  }
  QImage Screen(int aDpi, TQZLDrawState aState = TQZLDrawState::dsLabel, bool* aHeld = nullptr) {
    QImage page = test::BlankPage(60, 35, aDpi);
    test::PaintInto(page, aState, *doc, [&](TPNDDraw& drw) {
      const bool held = doc->DrawBackImage(drw);
      if (aHeld != nullptr) *aHeld = held;
    });
    return page;
  }
  QImage Paper(int aDpi, const std::string& aName) {
    const std::string pdf = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + aName + ".pdf";
    test::PrintInto(pdf, 60, 35, aDpi, *doc, [&](TPNDDraw& drw) { doc->PrintBackImage(drw); });
    return test::RasterPdf(pdf, aDpi);
  }
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

// Margins of 5 mm on a 60 x 35 mm label at 96 dpi leave 50 x 25 mm, about 189 x 94.5 pixels; the
// checker's four cells keep their colours without blends between them.
TEST_F(BackImageTest, BoxIsTheLabelLessItsMarginsWithHardEdges) {
  bool held = false;
  const QImage page = Screen(96, TQZLDrawState::dsLabel, &held);
  EXPECT_TRUE(held);
  const QRect ink = test::InkBounds(page);
  EXPECT_NEAR(ink.left(), 19, 1);
  EXPECT_NEAR(ink.top(), 19, 1);
  EXPECT_NEAR(ink.width(), 189, 1);
  EXPECT_NEAR(ink.height(), 94.5, 1);
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    for (int x = ink.left(); x <= ink.right(); ++x) {
      const QRgb px = page.pixel(x, y);
      const bool cell = px == qRgb(255, 0, 0) || px == qRgb(0, 0, 255) || px == qRgb(0, 160, 0) || px == qRgb(0, 0, 0);
      ASSERT_TRUE(cell) << x << "," << y << " " << std::hex << px;
    }
  }
  EXPECT_EQ(page.pixel(ink.left() + 2, ink.top() + 2), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(ink.right() - 2, ink.top() + 2), qRgb(0, 0, 255));
}

// At every turn the printed picture lies where the drawn one does, turned the same way: the cell
// colours at the four corners of the ink agree.
TEST_F(BackImageTest, PrintedMatchesDrawnAtEveryTurn) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  constexpr int kDpi = 100;
  for (int q = 0; q < 4; ++q) {
    Turn(q);
    const QImage drawn = Screen(kDpi), printed = Paper(kDpi, "turn" + std::to_string(q));
    const QRect a = test::InkBounds(drawn), b = test::InkBounds(printed);
    ASSERT_FALSE(a.isNull()) << q;
    EXPECT_LE((a.topLeft() - b.topLeft()).manhattanLength(), 2) << q;
    EXPECT_LE((a.bottomRight() - b.bottomRight()).manhattanLength(), 2) << q;
    for (QPoint c : {a.topLeft() + QPoint(3, 3), a.topRight() + QPoint(-3, 3), a.bottomLeft() + QPoint(3, -3),
                     a.bottomRight() + QPoint(-3, -3)}) {
      const QRgb d = drawn.pixel(c), p = printed.pixel(c);
      EXPECT_LE(std::abs(qRed(d) - qRed(p)) + std::abs(qGreen(d) - qGreen(p)) + std::abs(qBlue(d) - qBlue(p)), 60)
          << "turn " << q << " at " << c.x() << "," << c.y();
    }
  }
}

// An embedded layer whose bytes are empty reads its file from the image folder: a screen pass
// keeps the picture as PNG bytes, an export pass shows it and writes nothing into the document.
TEST_F(BackImageTest, EmbeddedLayerKeepsItsFileAsPngOnlyOutsideExports) {
  const fs::path folder = fs::path(PONDARI_TEST_TMP) / ("back-" + std::to_string(getpid()));
  fs::create_directories(folder);
  Checker().save(QString::fromStdString((folder / "checker.png").string()));
  doc->ImageFolder = folder.string();
  TPNDLayer& layer = Layer();
  layer.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage, TQZLayerOp::lopExportBack});
  layer.SetImageBytes({});
  layer.SetEmbeded(true);
  layer.SetFileImg((folder / "checker.png").string());
  layer.SetImageBytes({});
  doc->FindBackLayer();
  bool held = false;
  EXPECT_FALSE(test::InkBounds(Screen(96, TQZLDrawState::dsExport, &held)).isNull());
  EXPECT_TRUE(held);
  EXPECT_TRUE(layer.ImageBytes().empty());
  doc->FindBackLayer();
  Screen(96, TQZLDrawState::dsLabel);
  ASSERT_FALSE(layer.ImageBytes().empty());
  EXPECT_EQ(QImage::fromData(layer.ImageBytes().data(), static_cast<int>(layer.ImageBytes().size())).size(),
            QSize(2, 2));
}

TEST_F(BackImageTest, WhatShowsWhere) {
  struct Case {
    const char* name;
    TQZLayerOpts options;
    TQZLDrawState state;
    bool shows;
  };
  using O = TQZLayerOp;
  const Case cases[] = {
      {"label view", {O::lopVisible, O::lopImage}, TQZLDrawState::dsLabel, true},
      {"preview without print", {O::lopVisible, O::lopImage}, TQZLDrawState::dsPreview, false},
      {"preview", {O::lopVisible, O::lopImage, O::lopPrintBack}, TQZLDrawState::dsPreview, true},
      {"export without export", {O::lopVisible, O::lopImage, O::lopPrintBack}, TQZLDrawState::dsExport, false},
      {"export", {O::lopVisible, O::lopImage, O::lopExportBack}, TQZLDrawState::dsExport, true},
  };
  for (const Case& c : cases) {
    Layer().SetOptions(c.options);
    doc->FindBackLayer();
    bool held = false;
    EXPECT_EQ(!test::InkBounds(Screen(96, c.state, &held)).isNull(), c.shows) << c.name;
    EXPECT_EQ(held, c.shows) << c.name;
  }
  // Garbled bytes, then no background layer at all: nothing.
  Layer().SetOptions({O::lopVisible, O::lopImage});
  std::vector<uint8_t> garbled = Layer().ImageBytes();
  for (size_t i = 8; i < garbled.size(); ++i) garbled[i] ^= 0xA5;
  Layer().SetImageBytes(garbled);
  doc->FindBackLayer();
  bool held = true;
  EXPECT_TRUE(test::InkBounds(Screen(96, TQZLDrawState::dsLabel, &held)).isNull());
  EXPECT_FALSE(held);
  Layer().SetOptions({O::lopVisible});
  doc->FindBackLayer();
  EXPECT_EQ(doc->IdxLayerBack(), -1);
  EXPECT_TRUE(test::InkBounds(Screen(96, TQZLDrawState::dsLabel, &held)).isNull());
  EXPECT_FALSE(held);
}

// At no turn the exported background lies where the SVG export puts its image: both stretch the
// picture over the box less the margins, whatever its own proportions (this one is taller than
// the box). rsvg-convert smooths the stretched picture, the painter does not: the cells' borders
// may differ.
TEST_F(BackImageTest, ExportedBackgroundMatchesTheSvg) {
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("compare")) GTEST_SKIP() << "tools missing";
  QImage wide(120, 100, QImage::Format_ARGB32);
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 100; ++y) wide.setPixel(x, y, (x / 50 + y / 50) % 2 ? qRgb(30, 60, 200) : qRgb(250, 220, 40));
  Layer().SetImageBytes(Png(wide));
  Layer().SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage, TQZLayerOp::lopExportBack});
  doc->FindBackLayer();
  constexpr int kDpi = 200;
  const std::string stem = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-back";
  doc->SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage painted = Screen(kDpi, TQZLDrawState::dsExport);
  const QRect ink = test::InkBounds(painted);
  ASSERT_FALSE(ink.isNull());
  EXPECT_LE((ink.topLeft() - test::InkBounds(svg).topLeft()).manhattanLength(), 2);
  EXPECT_LE((ink.bottomRight() - test::InkBounds(svg).bottomRight()).manhattanLength(), 2);
  EXPECT_LE(test::DifferentShare(painted, svg, ink, stem), 0.05);
}

}  // namespace
}  // namespace pnd
