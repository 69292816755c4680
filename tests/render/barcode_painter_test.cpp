// Linear barcodes painted on screen and printed: every symbology at every turn and alignment, with
// and without digits, reads back to its code from the painted picture and from the printed page,
// and looks as the SVG export puts it (digit groups under the halves of EAN and UPC symbols); a
// printed code lies inside its printed background at every turn; an invalid code shows only a red
// cross and prints nothing; POSTNET's short bars cover the lower two fifths; printing keeps the
// item's own width; paddings and bar heights are millimetres in every unit.
#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

#include <QTransform>
#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "support/barcode_reader.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "tests/barcodes/barcode_item_fixture.h"

namespace pnd {
namespace {

using BT = TQZLBarType;

constexpr int kDpi = 300;
constexpr TAlphaColor kBack = 0xFFFFF0A0;

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/i20-bar-" + std::to_string(getpid()) + "-" + aName;
}

bool HaveTools() {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "pdftoppm", "compare"})
    if (!test::HaveTool(tool)) return false;
  return true;
}

class TCodeLabel : public test::TBarcodeLabel {
 public:
  explicit TCodeLabel(double aMM = 100) {
    Measure().SetPaperSizeMM(aMM, aMM);
    Measure().SetLabelSizeMM(aMM, aMM);
  }
  // A code whose bounds start at (x, y) millimetres.
  TPNDBarcode& Code(double x, double y, BT aType, const std::string& aCode, TQZLAngle aAngle, TQZLHorzAlign aAlign,
                    bool aDigits) {
    auto& b = static_cast<TPNDBarcode&>(*NewBarcode(MM(50), MM(50), aCode, aType));
    b.SetFontName("Liberation Sans");
    b.SetAngle(aAngle);
    b.SetHorzAlign(aAlign);
    b.SetShowNumber(aDigits);
    b.Recalc(2);
    const TQZLRect r = b.BoundsRect();
    b.SetBase(1, b.GetPoint(1).bX + MM(x) - r.Left, b.GetPoint(1).bY + MM(y) - r.Top);
    b.CalcSize();
    return b;
  }
  static int64_t MM(double v) { return std::llround(v * 1000); }
};

QRect PixelBounds(const TPNDBaseItem& aItem, int aMarginMM = 0) {
  const double k = kDpi / 25400.0;
  const TQZLRect& r = aItem.BoundsRect();
  const int m = static_cast<int>(std::lround(aMarginMM * kDpi / 25.4));
  return QRect(QPoint(static_cast<int>(std::floor(r.Left * k)), static_cast<int>(std::floor(r.Top * k))),
               QPoint(static_cast<int>(std::ceil(r.Right * k)) - 1, static_cast<int>(std::ceil(r.Bottom * k)) - 1))
      .adjusted(-m, -m, m, m);
}

// The region of a painted page around an item, turned back upright, as a file for the reader.
std::string Upright(const QImage& aPage, const QRect& aRegion, TQZLAngle aAngle, const std::string& aFile) {
  QImage crop = aPage.copy(aRegion);
  crop = crop.transformed(QTransform().rotate(90.0 * Ord(aAngle)));
  crop.save(QString::fromStdString(aFile));
  return aFile;
}

struct Symbology {
  const char* name;
  BT type;
  std::string code;
  std::string expected;  // what the reader prints
};

void PrintTo(const Symbology& s, std::ostream* os) { *os << s.name; }

const Symbology kSymbologies[] = {
    {"ean13", BT::btEAN13, "5901234123457", "5901234123457"},
    {"ean8", BT::btEAN8, "96385074", "96385074"},
    {"upca", BT::btUPCA, "036000291452", "036000291452"},
    {"upce", BT::btUPCE0, "01234505", "01234505"},
    {"code39", BT::btCODE39, "CA7893P", "CA7893P"},
    {"code93", BT::btCODE93, "TEST-93", "TEST-93"},
    {"code128", BT::btCODE128AUTO, "ab12345c", "ab12345c"},
    {"itf", BT::btINTER_25, "123456", "123456"},
    {"codabar", BT::btCODABAR, "1234-56", "1234-56"},
};

class LinearBarcodePainterTest : public ::testing::TestWithParam<Symbology> {};

// Three codes per turn (left, centred and right-aligned; digits on the outer two), each on a filled
// background: drawn in the export state and printed, every code reads back, the drawn one looks
// as the SVG puts it, and the printed bars and digits lie inside the printed background.
TEST_P(LinearBarcodePainterTest, DecodesAtEveryTurnAndAlignmentDrawnAndPrinted) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm or ImageMagick missing";
  const Symbology& s = GetParam();
  const TQZLHorzAlign aligns[] = {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight};
  std::vector<std::string> files, labels;
  for (int turn = 0; turn < 4; ++turn) {
    const auto angle = static_cast<TQZLAngle>(turn);
    TCodeLabel doc;
    doc.BeginUpdate(true);
    std::vector<TPNDBarcode*> codes;
    for (int j = 0; j < 3; ++j) {
      const double across = 5 + 32 * j;
      TPNDBarcode& b = turn % 2 == 0 ? doc.Code(5, across, s.type, s.code, angle, aligns[j], j != 1)
                                     : doc.Code(across, 5, s.type, s.code, angle, aligns[j], j != 1);
      b.SetFilled(true);
      b.SetBackColor(kBack);
      ASSERT_TRUE(b.IsValid()) << s.name;
      codes.push_back(&b);
    }
    doc.EndUpdate();
    const std::string stem = Tmp(std::string(s.name) + "-" + std::to_string(turn));
    doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
    const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
    const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
    const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
    ASSERT_FALSE(svg.isNull());
    ASSERT_FALSE(printed.isNull());
    for (int j = 0; j < 3; ++j) {
      const std::string tag = std::string(s.name) + " at " + std::to_string(90 * turn) + " align " + std::to_string(j);
      // The screen keeps a module between a leading digit and the bars, the SVG does not.
      EXPECT_LE(test::DifferentShare(painted, svg, PixelBounds(*codes[j], 1), stem), 0.03) << tag;
      files.push_back(Upright(painted, PixelBounds(*codes[j], 4), angle, stem + "-d" + std::to_string(j) + ".png"));
      labels.push_back("drawn " + tag);
      files.push_back(Upright(printed, PixelBounds(*codes[j], 4), angle, stem + "-p" + std::to_string(j) + ".png"));
      labels.push_back("printed " + tag);

      // The printed ink beyond the background's colour lies inside the background.
      const QRect cell = PixelBounds(*codes[j], 4);
      QRect back, dark;
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
          if (!printed.rect().contains(x, y)) continue;
          const QRgb px = printed.pixel(x, y);
          if (test::Dark(px))
            dark |= QRect(x, y, 1, 1);
          else if (qAbs(qBlue(px) - qBlue(kBack)) < 40 && qRed(px) > 200 && qGreen(px) > 200 && qBlue(px) < 220)
            back |= QRect(x, y, 1, 1);
        }
      }
      ASSERT_FALSE(dark.isEmpty()) << tag;
      EXPECT_TRUE(back.adjusted(-2, -2, 2, 2).contains(dark)) << tag << ": bars " << dark.x() << "," << dark.y()
                                                              << " " << dark.width() << "x" << dark.height()
                                                              << ", background " << back.x() << "," << back.y() << " "
                                                              << back.width() << "x" << back.height();
    }
  }
  const auto results = test::DecodeFiles(files, "-noscale");
  ASSERT_EQ(results.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(results[i].found) << labels[i] << " " << files[i];
    EXPECT_EQ(results[i].text, s.expected) << labels[i] << " " << files[i];
  }
}

INSTANTIATE_TEST_SUITE_P(EverySymbology, LinearBarcodePainterTest, ::testing::ValuesIn(kSymbologies),
                         [](const ::testing::TestParamInfo<Symbology>& info) { return std::string(info.param.name); });

// An EAN-13's leading digit stands left of the bars, a module clear of them on screen; its two
// groups of six sit under the halves; the guard bars reach down between the groups.
TEST(LinearBarcodePainter, Ean13DigitsUnderTheirHalves) {
  TCodeLabel doc;
  TPNDBarcode& b = doc.Code(10, 10, BT::btEAN13, "5901234123457", TQZLAngle::ag0, TQZLHorzAlign::haLeft, true);
  b.SetFilled(false);
  b.SetPaddingX(5);
  b.Recalc(2);
  const QImage page = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  const double k = kDpi / 25.4;
  const double module = 0.3 * k;
  const double barsLeft = (b.BoundsRect().Left / 1000.0 + 5) * k;
  const int barBottom = static_cast<int>((b.BoundsRect().Top / 1000.0 + 10) * k);
  // The digit band below the normal bars, clear of the guards' ends.
  const int bandTop = barBottom + static_cast<int>(1.0 * k), bandBottom = static_cast<int>(b.BoundsRect().Bottom * k / 1000);
  std::vector<int> inkColumns;
  for (int x = 0; x < page.width(); ++x) {
    if (test::Dark(page.pixel(x, barBottom + 1))) continue;  // a guard bar running through the band
    for (int y = bandTop; y < bandBottom; ++y) {
      if (test::Dark(page.pixel(x, y))) {
        inkColumns.push_back(x);
        break;
      }
    }
  }
  ASSERT_FALSE(inkColumns.empty());
  // Clusters of digit ink separated by gaps wider than two modules.
  std::vector<std::pair<int, int>> groups{{inkColumns[0], inkColumns[0]}};
  for (int x : inkColumns) {
    if (x - groups.back().second > 2 * module)
      groups.push_back({x, x});
    else
      groups.back().second = x;
  }
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_LT(groups[0].second, barsLeft - 0.5 * module);
  // The left group centred on modules 3 .. 45, the right one on 50 .. 92.
  EXPECT_NEAR((groups[1].first + groups[1].second) / 2.0, barsLeft + 24 * module, 2 * module);
  EXPECT_NEAR((groups[2].first + groups[2].second) / 2.0, barsLeft + 71 * module, 2 * module);
}

// An invalid code shows two crossing red lines over its 60-module bounds and nothing else; on
// paper it is refused by name, so that no label leaves without its code unsaid.
TEST(LinearBarcodePainter, InvalidCodeShowsOnlyTheRedCross) {
  TCodeLabel doc;
  TPNDBarcode& b = doc.Code(10, 10, BT::btEAN13, "ABC", TQZLAngle::ag0, TQZLHorzAlign::haLeft, true);
  b.SetFilled(true);
  ASSERT_FALSE(b.IsValid());
  const QImage page = test::PaintDocument(doc, TQZLDrawState::dsLabel, kDpi);
  const QRect ink = test::InkBounds(page);
  const QRect bounds = PixelBounds(b);
  EXPECT_LE(std::abs(ink.left() - bounds.left()), 2);
  EXPECT_LE(std::abs(ink.right() - bounds.right()), 2);
  int red = 0, other = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QRgb px = page.pixel(x, y);
      if (!test::Inked(px)) continue;
      // Red over white, anti-aliased: full red, equal green and blue.
      (qRed(px) > 240 && qRed(px) > qGreen(px) && std::abs(qGreen(px) - qBlue(px)) <= 2 ? red : other) += 1;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0) << "only the red cross";
  // Both diagonals: ink near all four corners.
  for (QPoint c : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
    bool near = false;
    for (int dy = -4; dy <= 4 && !near; ++dy)
      for (int dx = -4; dx <= 4 && !near; ++dx)
        near = page.rect().contains(c + QPoint(dx, dy)) && test::Inked(page.pixel(c + QPoint(dx, dy)));
    EXPECT_TRUE(near) << c.x() << "," << c.y();
  }
  try {
    test::PrintDocumentPdf(doc, Tmp("invalid.pdf"), kDpi);
    ADD_FAILURE() << "printed without a word";
  } catch (const ECodeNotEncodable& e) {
    EXPECT_STREQ(e.what(), "EAN-13 cannot encode \"ABC\"");
  }
}

// POSTNET's short bars fill the lower two fifths of the bar height, its tall bars the whole of it.
TEST(LinearBarcodePainter, PostnetShortBarsCoverTwoFifths) {
  TCodeLabel doc;
  TPNDBarcode& b = doc.Code(10, 10, BT::btPOSTNET, "12345", TQZLAngle::ag0, TQZLHorzAlign::haLeft, false);
  b.SetBarWidth(0.5f);
  b.SetBarHeight(10);
  b.Recalc(2);
  ASSERT_TRUE(b.IsValid());
  const QImage page = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  const QRect ink = test::InkBounds(page);
  ASSERT_FALSE(ink.isEmpty());
  const double k = kDpi / 25.4;
  EXPECT_NEAR(ink.height(), 10 * k, 1.5);
  // Every dark column is either full height or the lower two fifths.
  int tall = 0, shorter = 0;
  for (int x = ink.left(); x <= ink.right(); ++x) {
    int top = -1;
    for (int y = ink.top(); y <= ink.bottom() && top < 0; ++y)
      if (test::Dark(page.pixel(x, y))) top = y;
    if (top < 0) continue;
    const double h = ink.bottom() + 1 - top;
    if (std::abs(h - 10 * k) <= 1.5)
      ++tall;
    else if (std::abs(h - 4 * k) <= 1.5)
      ++shorter;
    else
      ADD_FAILURE() << "column " << x << " is " << h << " pixels high";
  }
  EXPECT_GT(tall, 0);
  EXPECT_GT(shorter, 0);
}

// Printing prepares the printed value in its own strings: the item's width, code and pattern stay
// those of its stored code, and the bars are not moved by it (a code printed twice prints the
// same).
TEST(LinearBarcodePainter, PrintingWritesNothingIntoTheItem) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  TCodeLabel doc;
  TPNDBarcode& b = doc.Code(10, 10, BT::btCODE128AUTO, "ab12345c", TQZLAngle::ag0, TQZLHorzAlign::haLeft, true);
  const int32_t width = b.BarCodeWidth();
  const std::string code = b.GetCCode(), pattern = b.GetDrCode();
  const TQZLRect bounds = b.BoundsRect();
  const bool modified = doc.Modified();
  test::PrintDocumentPdf(doc, Tmp("keep.pdf"), kDpi);
  EXPECT_EQ(b.BarCodeWidth(), width);
  EXPECT_EQ(b.GetCCode(), code);
  EXPECT_EQ(b.GetDrCode(), pattern);
  EXPECT_EQ(b.BoundsRect(), bounds);
  EXPECT_EQ(doc.Modified(), modified);
}

// In inch and centimetre documents the paddings and the bar height are millimetres like in a
// millimetre one: the painted and printed symbols match the SVG's, which has always read them as
// millimetres.
class BarcodeUnitsTest : public ::testing::TestWithParam<TQZLUnits> {};

TEST_P(BarcodeUnitsTest, PaddingsAndBarHeightAreMillimetres) {
  if (!HaveTools()) GTEST_SKIP() << "tools missing";
  TCodeLabel doc;
  doc.SetUnits(GetParam());
  doc.BeginUpdate(true);
  TPNDBarcode& b = doc.Code(10, 10, BT::btCODE39, "CA7893P", TQZLAngle::ag0, TQZLHorzAlign::haLeft, true);
  b.SetPaddingX(4);
  b.SetPaddingY(2);
  b.SetBarHeight(8);
  b.SetFilled(true);
  b.SetBackColor(kBack);
  TPNDBarcode& t = doc.Code(10, 40, BT::btCODE39, "CA7893P", TQZLAngle::ag90, TQZLHorzAlign::haCenter, true);
  t.SetPaddingX(4);
  t.SetPaddingY(2);
  t.SetBarHeight(8);
  doc.EndUpdate();
  const std::string stem = Tmp("units" + std::to_string(Ord(GetParam())));
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
  for (const TPNDBarcode* item : {&b, &t}) {
    EXPECT_LE(test::DifferentShare(painted, svg, PixelBounds(*item, 1), stem), 0.03);
    EXPECT_LE(test::DifferentShare(printed, svg, PixelBounds(*item, 1), stem), 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(Units, BarcodeUnitsTest, ::testing::Values(TQZLUnits::unMM, TQZLUnits::unINCH,
                                                                     TQZLUnits::unCM));

}  // namespace
}  // namespace pnd
