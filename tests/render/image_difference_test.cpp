// The count of pixels two pictures differ in after smoothing, on small pictures whose answer is
// known: computed in the test process, and, where convert is installed, by ImageMagick with the
// same command the painting tests once ran for every region.
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "support/image_difference.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd {
namespace {

constexpr int kSide = 24;

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-difference-" + aName;
}

QImage Field(QColor aColour = Qt::white) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(aColour);
  return image;
}

QImage With(QImage aImage, const QRect& aRect, QColor aColour) {
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x) aImage.setPixelColor(x, y, aColour);
  return aImage;
}

QImage Square(int aX, int aY) { return With(Field(), QRect(aX, aY, 6, 6), Qt::black); }

struct Case {
  const char* name;
  std::function<QImage()> a, b;
  std::int64_t differing;  // as ImageMagick counts it
};

TEST(BlurredDifference, CountsAsImageMagickDoes) {
  const Case cases[] = {
      {"identical", [] { return Square(9, 9); }, [] { return Square(9, 9); }, 0},
      {"moved one pixel", [] { return Square(9, 9); }, [] { return Square(10, 9); }, 14},
      {"moved one pixel diagonally", [] { return Square(9, 9); }, [] { return Square(10, 10); }, 30},
      // A flat field stays flat: 63 steps of 255 are below a quarter of the range, 64 above.
      {"grey just inside the fuzz", [] { return Field(QColor(100, 100, 100)); },
       [] { return Field(QColor(163, 100, 100)); }, 0},
      {"grey just outside the fuzz", [] { return Field(QColor(100, 100, 100)); },
       [] { return Field(QColor(100, 100, 164)); }, kSide * kSide},
      {"square in the corner", [] { return Square(0, 0); }, [] { return Field(); }, 46},
      {"square at the far edge, moved", [] { return Square(18, 18); }, [] { return Square(17, 18); }, 21},
      // Only the first picture is smoothed twice: a thin grey line fades below the fuzz there, and
      // stays above it in the second.
      {"thin line in the first", [] { return With(Field(), QRect(0, 12, kSide, 1), QColor(64, 64, 64)); },
       [] { return Field(); }, 0},
      {"thin line in the second", [] { return Field(); },
       [] { return With(Field(), QRect(0, 12, kSide, 1), QColor(64, 64, 64)); }, kSide},
      // A region that leaves the second picture reads transparent there.
      {"transparent strip", [] { return Square(9, 9); },
       [] { return Square(9, 9).copy(QRect(5, 0, kSide, kSide)); }, 224},
      {"half transparent ink", [] { return With(Field(), QRect(4, 4, 12, 12), QColor(0, 0, 200, 128)); },
       [] { return With(Field(), QRect(4, 4, 12, 12), QColor(0, 0, 200)); }, 100},
  };
  const bool haveConvert = test::HaveTool("convert");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage a = c.a(), b = c.b();
    const std::int64_t here = test::BlurredDifferingPixels(a, b);
    EXPECT_EQ(here, c.differing);
    if (haveConvert) {
      EXPECT_EQ(here, test::ImageMagickDifferingPixels(a, b, Tmp("case")));
    }
  }
}

TEST(BlurredDifference, PicturesOfDifferentSizesAreRefused) {
  EXPECT_THROW(test::BlurredDifferingPixels(Field(), Field().copy(0, 0, kSide, kSide - 1)), std::invalid_argument);
}

// The share is the count over the region's pixels; a shifted region that leaves the second picture
// compares with transparency there.
TEST(BlurredDifference, ShareOfARegion) {
  const QImage a = Square(9, 9), b = Square(10, 9);
  const QRect region(4, 4, 16, 16);
  EXPECT_DOUBLE_EQ(test::DifferentShare(a, b, region, Tmp("share")),
                   test::BlurredDifferingPixels(a.copy(region), b.copy(region)) / 256.0);
  EXPECT_EQ(test::DifferentShare(a, b, region, Tmp("share"), 1, 0), 0.0);
  EXPECT_DOUBLE_EQ(test::DifferentShare(a, a, QRect(12, 0, 12, kSide), Tmp("share"), 6, 0),
                   test::BlurredDifferingPixels(a.copy(12, 0, 12, kSide), a.copy(18, 0, 12, kSide)) / (12.0 * kSide));
}

// The SVG viewer check's steps, on coloured pictures: grey levels as `-colorspace Gray -depth 8`
// gives them, and pages blurred once each, written to 8-bit PPM files and compared as `compare
// -metric AE -fuzz 25%` counts them.
TEST(BlurredDifference, ViewerCheckStepsGiveImageMagicksNumbers) {
  if (!test::HaveTool("convert") || !test::HaveTool("compare")) GTEST_SKIP() << "ImageMagick is not installed";
  const QImage a = With(With(Field(QColor(250, 240, 230)), QRect(3, 3, 9, 7), QColor(20, 140, 60)),
                        QRect(10, 12, 8, 8), QColor(200, 30, 90));
  const QImage b = With(With(Field(QColor(250, 240, 230)), QRect(4, 3, 9, 7), QColor(60, 120, 200)),
                        QRect(10, 13, 8, 8), QColor(140, 40, 20));
  const std::string pa = Tmp("viewer-a.png"), pb = Tmp("viewer-b.png");
  ASSERT_TRUE(a.save(QString::fromStdString(pa)) && b.save(QString::fromStdString(pb)));

  std::istringstream grey(test::RunCommand("convert '" + pa + "' -colorspace Gray -depth 8 gray:- | od -An -v -tu1"));
  std::vector<int> theirs;
  for (int v; grey >> v;) theirs.push_back(v);
  const std::vector<std::uint8_t> ours = test::GreyLevels(QImage(QString::fromStdString(pa)));
  EXPECT_EQ(std::vector<int>(ours.begin(), ours.end()), theirs);

  const QRect page(2, 2, 20, 19);
  const std::string crop = "-crop 20x19+2+2 +repage -blur 0x1 ";
  test::RunCommand("convert '" + pa + "' " + crop + "'" + pa + ".ppm'; convert '" + pb + "' " + crop + "'" + pb + ".ppm'");
  const std::string counted = test::RunCommand("compare -metric AE -fuzz 25% '" + pa + ".ppm' '" + pb + ".ppm' null: 2>&1");
  auto blurred = [&](const QImage& aImage) {
    return test::EightBitOpaque(test::BlurOnePixel(test::QuantumPicture(aImage.copy(page))));
  };
  const std::int64_t here = test::DifferingPixels(blurred(a), blurred(b));
  EXPECT_GT(here, 0);
  EXPECT_EQ(here, std::stoll(counted));
}

}  // namespace
}  // namespace pnd
