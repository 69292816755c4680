// The dimension-style sample: the default style against its committed picture, the texts, the
// gaps of the middle-removed text position and the heads, by pixel probes.
#include <gtest/gtest.h>

#include <QImage>

#include "component/dialogs/dim_style_sample.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::Tmp;

class DimStyleSample : public ::testing::Test {
 protected:
  void SetUp() override { doc->SetEditorMode(TQZLEditorMode::emDrawing); }
  TPNDDimStyle& Style() { return doc->DimStyleAt(0); }
  QImage Paint() {
    QImage image(kDimSampleWidth, kDimSampleHeight, QImage::Format_ARGB32_Premultiplied);
    PaintDimSample(image, Style());
    return image;
  }
  // Pixels of aA and aB that differ inside aRegion.
  static int Differences(const QImage& aA, const QImage& aB, const QRect& aRegion) {
    int n = 0;
    for (int y = aRegion.top(); y <= aRegion.bottom(); ++y)
      for (int x = aRegion.left(); x <= aRegion.right(); ++x) n += aA.pixel(x, y) != aB.pixel(x, y);
    return n;
  }
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(DimStyleSample, DefaultStyleMatchesItsPicture) {
  if (!test::HaveTool("compare")) GTEST_SKIP() << "ImageMagick missing";
  test::TUserDecimal decimal(".");
  const QImage sample = Paint();
  const std::string golden = std::string(PONDARI_TEST_DATA) + "/dim_style_default.png";
  if (const char* update = std::getenv("PONDARI_UPDATE_GOLDEN"); update && std::string(update) == "1")
    sample.save(QString::fromStdString(golden));
  const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(expected.size(), sample.size()) << golden;
  EXPECT_LT(test::DifferentShare(sample, expected, sample.rect(), Tmp("cmp")), 0.002);
}

TEST_F(DimStyleSample, TextsFollowTheFormatPrefixAndSuffix) {
  struct TCase {
    const char* separator;
    const char* prefix;
    const char* format;
    const char* suffix;
    double value;
    const char* expected;
  };
  const TCase cases[] = {
      {".", "", "", "", 260 * 0.27, "70.2"},  {",", "", "", "", 440 * 0.27, "118,8"},
      {".", "", "", "", 230 * 0.27, "62.1"},  {".", "", "", "", 184 * 0.27, "49.7"},
      {".", "", "", "", 100, "100"},          {".", "", "0.00", " mm", 260 * 0.27, "70.20 mm"},
      {",", "R ", "0.0", "", 12.25, "R 12,3"},
  };
  for (const TCase& c : cases) {
    test::TUserDecimal decimal(c.separator);
    Style().SetPrefix(c.prefix);
    Style().SetFormat(c.format);
    Style().SetSuffix(c.suffix);
    EXPECT_EQ(FormatDimText(Style(), c.value), c.expected) << c.value;
  }
}

// Middle-removed texts open a gap in the top, bottom and left lines but not in the aligned one:
// beside the plain middle position only the text boxes of those three differ.
TEST_F(DimStyleSample, MiddleRemovedTextsBreakAllButTheAlignedLine) {
  Style().SetDimColor(0xFFFF0000);
  Style().SetTextPos(TQZLTextPos::tpMiddle);
  const QImage middle = Paint();
  Style().SetTextPos(TQZLTextPos::tpMiddleRemove);
  const QImage removed = Paint();
  const int L = static_cast<int>((Style().ExtSize() - Style().ExtGap()) * kDimSampleScale);
  EXPECT_GT(Differences(middle, removed, QRect(200, 170 - L - 3, 140, 7)), 10);  // top
  EXPECT_GT(Differences(middle, removed, QRect(300, 400 + L - 3, 140, 7)), 10);  // bottom
  EXPECT_GT(Differences(middle, removed, QRect(140 - L - 3, 240, 7, 90)), 10);   // left
  // Away from the texts nothing changes, the aligned dimension included.
  EXPECT_EQ(Differences(middle, removed, QRect(400, 150, 240, 140)), 0);
  // In the gap the dimension colour is gone at the text's edges.
  const int top = 170 - L;
  int red = 0;
  for (int x = 255; x <= 285; ++x) red += qRed(removed.pixel(x, top)) > 200 && qGreen(removed.pixel(x, top)) < 60;
  EXPECT_EQ(red, 0);
}

TEST_F(DimStyleSample, HeadsFollowTheHeadType) {
  Style().SetHeadColor(0xFFFF0000);
  Style().SetFillColor(0xFF0000FF);
  Style().SetDimColor(0xFF00FF00);
  Style().SetHeadSize(3);
  const int L = static_cast<int>((Style().ExtSize() - Style().ExtGap()) * kDimSampleScale);
  const QRect topLeftHead(140, 170 - L - 14, 28, 28);
  // Pixels mostly of the colour's one channel (outlines are thin and anti-aliased).
  auto count = [&](const QImage& aImage, QRgb aColor) {
    int n = 0;
    for (int y = topLeftHead.top(); y <= topLeftHead.bottom(); ++y)
      for (int x = topLeftHead.left(); x <= topLeftHead.right(); ++x) {
        const QRgb p = aImage.pixel(x, y);
        const bool red = qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
        const bool blue = qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90;
        n += aColor == 0xFFFF0000 ? red : blue;
      }
    return n;
  };
  struct TCase {
    TQZLTermType type;
    bool outline, fill;
  };
  const TCase cases[] = {{TQZLTermType::ttNone, false, false},        {TQZLTermType::ttFillArrow, true, true},
                         {TQZLTermType::ttArrow, true, false},        {TQZLTermType::ttFillRhombus, false, true},
                         {TQZLTermType::ttRhombus, true, false},      {TQZLTermType::ttFillCircle, true, true},
                         {TQZLTermType::ttCross, true, false}};
  for (const TCase& c : cases) {
    Style().SetHeadType(c.type);
    const QImage image = Paint();
    EXPECT_EQ(count(image, 0xFFFF0000) > 0, c.outline) << int(c.type);
    EXPECT_EQ(count(image, 0xFF0000FF) > 0, c.fill) << int(c.type);
  }
}

}  // namespace
}  // namespace pnd
