// Barcodes written by the SVG barcode writer, rendered by rsvg-convert and read back by ZXingReader
// at all four quarter turns; every generated file must also be well-formed XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode_facet_fake.h"
#include "barcodes/barcode_svg.h"
#include "barcodes/linear_barcode.h"
#include "support/barcode_reader.h"
#include "support/svg_text_fragments.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using BT = TQZLBarType;

// Takes each table row through the whole chain at four angles: the code is validated, prepared,
// turned into a bar pattern and measured, and the SVG text goes into a square page. The test
// writes those pages to disk, checks them with one xmllint call, renders them with one shell
// script and decodes the images together. Results are matched to expectations by position alone,
// so the lists of files and expected texts must grow in step.
struct Case {
  // Becomes part of the file names, so it has to be unique or a later case overwrites an earlier
  // one; it also stands inside single quotes in the shell commands.
  std::string name;
  BT type;
  std::string code;  // Windows-1252
  bool check;
  float factor;
  // UTF-8, unlike the code: byte E9 in the code is C3 A9 here. It includes a check character where
  // the reader returns one, as in 590123412345 read as 5901234123457.
  std::string expected;  // what the reader prints
};

// The reader leaves full-ASCII Code 39 unexpanded, needs six digits of Interleaved 2 of 5 and two
// data characters of Codabar, and leaves out the Codabar start and stop characters.
const Case kCases[] = {
    {"ean13", BT::btEAN13, "590123412345", true, 3, "5901234123457"},
    {"ean8", BT::btEAN8, "9638507", true, 3, "96385074"},
    {"upca", BT::btUPCA, "03600029145", true, 3, "036000291452"},
    {"upce", BT::btUPCE0, "0123450", true, 3, "01234505"},
    {"upce1", BT::btUPCE0, "1123450", true, 3, "11234502"},
    {"code39", BT::btCODE39, "Code-39 $", true, 3, "CODE-39 $G"},
    {"code39factor2", BT::btCODE39, "ABC", false, 2, "ABC"},
    {"code39ex", BT::btCODE39EX, "abc", false, 3, "+A+B+C"},
    {"code39excheck", BT::btCODE39EX, "Z1", true, 3, "Z1-"},
    {"code93", BT::btCODE93, "TEST93", false, 3, "TEST93"},
    {"code93ex", BT::btCODE93EX, "Test!a", false, 3, "Test!a"},
    {"codabar", BT::btCODABAR, "12", false, 3, "12"},
    {"codabar2", BT::btCODABAR, "12:$+-./90", false, 2, "12:$+-./90"},
    {"code128a", BT::btCODE128A, "CODE 128", false, 3, "CODE 128"},
    {"code128b", BT::btCODE128B, "Code 128", false, 3, "Code 128"},
    {"code128c", BT::btCODE128C, "12345", false, 3, "012345"},
    {"code128auto", BT::btCODE128AUTO, "ab12345c", false, 3, "ab12345c"},
    {"code128autonac", BT::btCODE128AUTO, "12345", false, 3, "12345"},
    {"code128autocb", BT::btCODE128AUTO, "1234abc", false, 3, "1234abc"},
    {"code128markup", BT::btCODE128B, "a&<b>\"", false, 3, "a&<b>\""},
    {"code128latin", BT::btCODE128AUTO, "Caf\xE9 cr\xE8me", false, 3, "Caf\xC3\xA9 cr\xC3\xA8me"},
    {"ean128", BT::btEAN128C, "0112345678901231", false, 3, "0112345678901231"},
    {"itf", BT::btINTER_25, "123456", false, 3, "123456"},
    {"itfcheck", BT::btINTER_25, "12345", true, 2, "123457"},
};

// %g keeps six significant digits and drops trailing zeros, so 120.5 stays 120.5 and 90 has no
// decimal point.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// A whole SVG file around the barcode: white page, symbol centred with a wide quiet zone.
std::string Document(const Case& c, TQZLAngle angle, bool& valid) {
  test::FakeBarcode bc;
  bc.type = c.type;
  bc.barWidth = 0.5f;
  bc.factor = c.factor;
  bc.barHeight = 15;
  bc.paddingX = 0;
  bc.paddingY = 1;
  bc.fontHeight = 3;
  bc.showNumber = true;
  bc.align = TQZLHorzAlign::haCenter;
  bc.angle = angle;
  bc.fontName = "DejaVu Sans";
  // Handed back rather than asserted here, so that the test can stop with the name of the case.
  valid = TBarcode::IsValidCode(c.code, c.type, c.check, false);
  std::string digits;
  TQZL128AutoType auto128;
  // Has to run before the pattern is built, which needs both the prepared text and the auto128
  // value set here.
  const std::string prepared = TBarcode::PrepareBarcode(c.code, c.type, c.check, false, false, digits, auto128);
  const std::string pattern = TBarcode::FillBarPattern(prepared, c.type, auto128, true, c.check);
  // 500 is the 0.5 mm bar width in micrometres; it and the factor must agree with the fields of
  // bc, or the length would not fit the bars drawn.
  const int32_t extent = TBarcode::BarCodeWidth(pattern, 500, c.factor, true);
  const float length = static_cast<float>(extent) / 1000;
  // Leaves room for any turn: with 15 mm bars and 3 mm text the page is 56 mm longer than the
  // symbol, so a 50 mm symbol gets a 106 mm page.
  const float page = length + 2 * (bc.barHeight + bc.fontHeight) + 20;
  const std::string size = Number(page);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "mm\" height=\"" + size +
                    "mm\" viewBox=\"0 0 " + size + " " + size + "\">\r\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + size + "\" height=\"" + size + "\" fill=\"#FFFFFF\"/>\r\n";
  // The anchor is the page centre, which works together with the centred alignment; the 0 and 1
  // after it repeat the paddings of bc.
  svg += SVGText(bc, 0xFF000000, extent, 1, prepared, pattern, 1, page / 2, page / 2, 0, 1, 1.0,
                 test::DejaVuSansFace(),
                 TQZLExportSVG::svCurrentUnit);
  svg += "\r\n</svg>\r\n";
  // The UTF-8 byte order mark must be the very first bytes of the file.
  return "\xEF\xBB\xBF" + svg;
}

TEST(BarcodeSvgDecode, RenderedBarcodesReadBackAtEveryQuarterTurn) {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "xmllint"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
  const std::string dir = PONDARI_TEST_TMP;
  std::vector<std::string> svgs, pngs;
  std::vector<std::string> expected;
  // Stops the script at the first failed conversion; otherwise its exit status would be that of
  // the last command only.
  std::string render = "set -e\n";
  for (const auto& c : kCases) {
    // The index serves as the enum value and, times 90, as the file name suffix, so 3 gives _270.
    for (int a = 0; a < 4; ++a) {
      bool valid = false;
      const std::string doc = Document(c, static_cast<TQZLAngle>(a), valid);
      ASSERT_TRUE(valid) << c.name;
      const std::string base = dir + "/" + c.name + "_" + std::to_string(a * 90);
      test::WriteFileBytes(base + ".svg", doc);
      svgs.push_back(base + ".svg");
      pngs.push_back(base + ".png");
      expected.push_back(c.expected);
      // 6 pixels per millimetre: a module of 0.5 mm spans 3 pixels.
      render += "rsvg-convert -d 152.4 -p 152.4 -b white -f png -o '" + base + ".png' '" + base + ".svg'\n";
    }
  }
  std::string lint = "xmllint --noout";
  for (const auto& s : svgs) lint += " '" + s + "'";
  int rc = -1;
  const std::string lintOut = test::RunCommand(lint + " 2>&1", &rc);
  // Does not end the test, so a malformed file is reported with the xmllint messages and rendering
  // is still tried.
  EXPECT_EQ(rc, 0) << lintOut;

  test::WriteFileBytes(dir + "/render.sh", render);
  test::RunCommand("sh '" + dir + "/render.sh' 2>&1", &rc);
  ASSERT_EQ(rc, 0) << "rsvg-convert failed";

  const auto results = test::DecodeFiles(pngs, "-noscale");
  // Guards the loop below, which indexes the results by the position of the image.
  ASSERT_EQ(results.size(), pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    EXPECT_TRUE(results[i].found) << pngs[i];
    EXPECT_EQ(results[i].text, expected[i]) << pngs[i] << " " << results[i].format;
  }
}

}  // namespace
}  // namespace pnd
