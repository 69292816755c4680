// The image painter as functions over a decoded picture: the frame, inset and aspect-ratio fitting
// of the worked examples (and no picture where the padding leaves no room), on painted ink boxes
// as well; the screen's and the printer's grey weights; the clamped black-and-white filter; turned
// pictures; pictures read from bytes of any pixel size (past the reader's allocation limit, a
// 1 x 1 dot, a 30,000 x 100 strip) decoded at the size drawn; and pictures that cannot be decoded
// (truncated, garbled, claiming a size beyond the reader's limit, missing) paint nothing.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "document/measure.h"
#include "render/draw_context.h"
#include "render/image_painter.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd {
namespace {

QImage Solid(int w, int h, QRgb c) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(c);
  return image;
}

std::vector<uint8_t> Encoded(const QImage& aImage, const char* aFormat) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, aFormat);
  return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(ImagePainterTest, FrameInsetAndFittingOfTheWorkedExamples) {
  struct Case {
    const char* name;
    QRectF item;
    QSizeF picture;
    TQZLFrame frame;
    TQZLImgAlign align;
    bool aspect;
    double pad;
    QRectF expected;
  };
  const double half = 50 * std::sqrt(2.0) / 2;
  const Case cases[] = {
      {"centre", {0, 0, 100, 100}, {400, 200}, TQZLFrame::pfNone, TQZLImgAlign::iaCenter, true, 5, {0, 25, 100, 50}},
      {"left top", {0, 0, 100, 100}, {400, 200}, TQZLFrame::pfNone, TQZLImgAlign::iaLeftTop, true, 0, {0, 0, 100, 50}},
      {"right bottom", {0, 0, 100, 100}, {400, 200}, TQZLFrame::pfNone, TQZLImgAlign::iaRightBottom, true, 0,
       {0, 50, 100, 50}},
      {"turned", {0, 0, 100, 100}, {200, 400}, TQZLFrame::pfNone, TQZLImgAlign::iaCenter, true, 0, {25, 0, 50, 100}},
      {"stretched", {0, 0, 100, 100}, {400, 200}, TQZLFrame::pfNone, TQZLImgAlign::iaCenter, false, 0,
       {0, 0, 100, 100}},
      {"circle", {0, 0, 200, 100}, {100, 100}, TQZLFrame::pfCircle, TQZLImgAlign::iaCenter, false, 2,
       {100 - half + 3, 50 - half + 3, 2 * half - 6, 2 * half - 6}},
      {"rectangle", {0, 0, 100, 60}, {100, 60}, TQZLFrame::pfRectangle, TQZLImgAlign::iaCenter, false, 4,
       {5, 5, 90, 50}},
      // A padding that leaves no room inside the frame leaves no picture.
      {"rectangle padded past its middle", {0, 0, 100, 60}, {100, 60}, TQZLFrame::pfRectangle,
       TQZLImgAlign::iaCenter, true, 40, {}},
      {"rectangle padded to its middle", {0, 0, 100, 60}, {400, 200}, TQZLFrame::pfRectangle,
       TQZLImgAlign::iaLeftTop, false, 29, {}},
      {"crop circle padded past its middle", {0, 0, 200, 100}, {100, 100}, TQZLFrame::pfCropCircle,
       TQZLImgAlign::iaRightBottom, true, 160, {}},
  };
  for (const Case& c : cases) {
    TImageSettings s;
    s.frame = c.frame;
    s.align = c.align;
    s.aspectRatio = c.aspect;
    const TImageRects r = ImageRects(c.item, s, c.picture, 1, c.pad, c.pad);
    EXPECT_NEAR(r.picture.left(), c.expected.left(), 1e-6) << c.name;
    EXPECT_NEAR(r.picture.top(), c.expected.top(), 1e-6) << c.name;
    EXPECT_NEAR(r.picture.width(), c.expected.width(), 1e-6) << c.name;
    EXPECT_NEAR(r.picture.height(), c.expected.height(), 1e-6) << c.name;
  }
}

class ImagePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.Measure().SetPaperSizeMM(40, 40);
    doc.Measure().SetLabelSizeMM(40, 40);
  }
  // 10 pixels per millimetre.
  static constexpr int kDpi = 254;
  QImage Screen(const TPaintPicture& aPicture, const TImageSettings& s, TQZLDrawState aState = TQZLDrawState::dsExport) {
    QImage page = test::BlankPage(40, 40, kDpi);
    test::PaintInto(page, aState, doc, [&](TPNDDraw& drw) { DrawImage(drw, aPicture, s, P(10, 10), P(20, 20)); });
    return page;
  }
  QImage Paper(const std::string& aName, const TPaintPicture& aPicture, const TImageSettings& s) {
    const std::string pdf = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + aName + ".pdf";
    test::PrintInto(pdf, 40, 40, kDpi, doc, [&](TPNDDraw& drw) { PrintImage(drw, aPicture, s, P(10, 10), P(20, 20)); });
    return test::RasterPdf(pdf, kDpi);
  }
  static TQZLPto P(double x, double y) { return TQZLPto{std::llround(x * 1000), std::llround(y * 1000)}; }
  test::TTestLabel doc;
};

// A 400 x 200 picture centred in a 10 mm square: ink from 2.5 to 7.5 mm down, on screen and on
// paper; turned a quarter it stands 5 mm wide and 10 mm high.
TEST_F(ImagePaintTest, FittedPictureInkBoxes) {
  const TPaintPicture picture(Solid(400, 200, qRgb(200, 0, 0)));
  TImageSettings s;
  const QRect drawn = test::InkBounds(Screen(picture, s));
  EXPECT_NEAR(drawn.left(), 100, 1);
  EXPECT_NEAR(drawn.top(), 125, 1);
  EXPECT_NEAR(drawn.width(), 100, 1);
  EXPECT_NEAR(drawn.height(), 50, 1);
  if (test::HaveTool("pdftoppm")) { EXPECT_NEAR(test::InkBounds(Paper("fit", picture, s)).height(), 50, 2); }
  s.angle = TQZLAngle::ag90;
  const QRect turned = test::InkBounds(Screen(picture, s));
  EXPECT_NEAR(turned.width(), 50, 1);
  EXPECT_NEAR(turned.height(), 100, 1);
  // The grey outline of a frameless picture belongs to the label view.
  s.angle = TQZLAngle::ag0;
  const QRect label = test::InkBounds(Screen(picture, s, TQZLDrawState::dsLabel));
  EXPECT_NEAR(label.height(), 100, 1);
}

// Grey by 0.299 / 0.587 / 0.114 on screen and 0.3 / 0.59 / 0.11 on paper; black and white
// brightens 1.5 x (R + G + B), clamped at white. Filtered pictures are made once.
TEST_F(ImagePaintTest, FilterTables) {
  const TPaintPicture blue(Solid(4, 4, qRgb(0, 0, 255)));
  const QSizeF at(4, 4);
  EXPECT_EQ(qRed(blue.Pixels(at, TQZLImgFilter::ifGrayScale, false).pixel(1, 1)), 29);
  EXPECT_EQ(qRed(blue.Pixels(at, TQZLImgFilter::ifGrayScale, true).pixel(1, 1)), 28);
  EXPECT_EQ(blue.Pixels(at, TQZLImgFilter::ifGrayScale, false).cacheKey(),
            blue.Pixels(at, TQZLImgFilter::ifGrayScale, false).cacheKey());
  const TPaintPicture dark(Solid(4, 4, qRgb(40, 40, 40))), mid(Solid(4, 4, qRgb(100, 100, 100)));
  EXPECT_EQ(qRed(dark.Pixels(at, TQZLImgFilter::ifBlackWhite, false).pixel(0, 0)), 180);
  EXPECT_EQ(qRed(mid.Pixels(at, TQZLImgFilter::ifBlackWhite, true).pixel(0, 0)), 255);
  TImageSettings s;
  s.filter = TQZLImgFilter::ifGrayScale;
  s.aspectRatio = false;
  EXPECT_EQ(qRed(Screen(blue, s).pixel(150, 150)), 29);
}

// Undecodable pictures give an empty picture and paint nothing; the data marker still shows.
TEST_F(ImagePaintTest, BadPicturesPaintNothing) {
  const std::vector<uint8_t> png = Encoded(Solid(8, 8, qRgb(0, 0, 0)), "PNG");
  ASSERT_FALSE(DecodePicture(png).isNull());
  std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<uint8_t> garbled = png;
  for (size_t i = 16; i < garbled.size(); i += 3) garbled[i] ^= 0x5A;
  // A BMP header claiming 100000 x 100000 pixels of 32 bits.
  std::vector<uint8_t> huge = Encoded(Solid(2, 2, qRgb(0, 0, 0)), "BMP");
  ASSERT_GE(huge.size(), 26u);
  for (int i = 0; i < 4; ++i) {
    huge[18 + i] = static_cast<uint8_t>((100000 >> (8 * i)) & 0xFF);
    huge[22 + i] = static_cast<uint8_t>((100000 >> (8 * i)) & 0xFF);
  }
  for (const auto* bytes : {&truncated, &garbled, &huge}) {
    const TPaintPicture picture(DecodePicture(*bytes));
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(test::InkBounds(Screen(picture, TImageSettings{})).isNull());
  }
  EXPECT_TRUE(DecodePictureFile("/nonexistent/picture.png").isNull());
  EXPECT_TRUE(DecodePicture({}).isNull());
  TImageSettings bound;
  bound.isData = true;
  bound.anchor = P(10, 10);
  EXPECT_FALSE(test::InkBounds(Screen(TPaintPicture{}, bound, TQZLDrawState::dsLabel)).isNull());
  EXPECT_TRUE(test::InkBounds(Screen(TPaintPicture{}, bound, TQZLDrawState::dsExport)).isNull());
}

// A picture read from bytes draws at any pixel size: decoded at the size it is drawn at (10 mm at
// 10 pixels a millimetre here), so that one past the reader's allocation limit draws as a small
// one does; the painters say when a picture whose header was read cannot be decoded.
TEST_F(ImagePaintTest, PicturesFromBytesDrawAtAnyPixelSize) {
  // An 8000 x 8000 PNG: 256 MB to decode whole.
  const std::string bigText = test::SolidRgbPng(8000, 8000, qRgb(20, 90, 200));
  const std::vector<uint8_t> bigPng(bigText.begin(), bigText.end());
  ASSERT_TRUE(DecodePicture(bigPng).isNull());  // whole, it is past the limit
  const std::vector<uint8_t> strip = Encoded(Solid(30000, 100, qRgb(20, 90, 200)), "PNG");
  const std::vector<uint8_t> dot = Encoded(Solid(1, 1, qRgb(20, 90, 200)), "PNG");
  TImageSettings s;
  s.aspectRatio = false;
  for (const auto& [name, bytes, w, h] : {std::tuple{"8000 x 8000", &bigPng, 8000, 8000},
                                          std::tuple{"30000 x 100", &strip, 30000, 100},
                                          std::tuple{"1 x 1", &dot, 1, 1}}) {
    SCOPED_TRACE(name);
    const TPaintPicture picture = TPaintPicture::FromBytes(*bytes);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
    QImage page = test::BlankPage(40, 40, kDpi);
    bool drawn = false;
    test::PaintInto(page, TQZLDrawState::dsExport, doc,
                    [&](TPNDDraw& drw) { drawn = DrawImage(drw, picture, s, P(10, 10), P(20, 20)); });
    EXPECT_TRUE(drawn);
    const QRect ink = test::InkBounds(page);
    EXPECT_NEAR(ink.width(), 100, 2);
    EXPECT_NEAR(ink.height(), 100, 2);
    EXPECT_EQ(page.pixel(150, 150), qRgb(20, 90, 200));
    // Memory follows what is drawn: the pixels kept are those of the 100 x 100 drawn.
    const QImage kept = picture.Pixels(QSizeF(100, 100), TQZLImgFilter::ifNone, false);
    EXPECT_LE(int64_t{kept.width()} * kept.height(), TPaintPicture::kWholePixels);
    if (int64_t{w} * h > TPaintPicture::kWholePixels) {
      EXPECT_NEAR(kept.width(), 100, 1);
      EXPECT_NEAR(kept.height(), 100, 1);
    }
  }
  // A PNG cut in half keeps its header, not its pixels: nothing is drawn, and the painters say so.
  const std::vector<uint8_t> png = Encoded(Solid(64, 64, qRgb(0, 0, 0)), "PNG");
  const TPaintPicture cut = TPaintPicture::FromBytes({png.begin(), png.begin() + static_cast<long>(png.size() / 2)});
  ASSERT_FALSE(cut.Empty());
  QImage page = test::BlankPage(40, 40, kDpi);
  bool drawn = true;
  test::PaintInto(page, TQZLDrawState::dsExport, doc, [&](TPNDDraw& drw) { drawn = DrawImage(drw, cut, s, P(10, 10), P(20, 20)); });
  EXPECT_FALSE(drawn);
  EXPECT_TRUE(test::InkBounds(page).isNull());
  EXPECT_TRUE(TPaintPicture::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}).Empty());
}

}  // namespace
}  // namespace pnd
