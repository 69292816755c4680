// Barcode items in the document's SVG export: Taldor's product code against a golden file, and every
// symbology the reference reader knows rendered by rsvg-convert and read back by ZXingReader at the
// four quarter turns, with and without digits, at the default factor and the limits of its range.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "barcode_item_fixture.h"
#include "render/text/text_measure.h"
#include "support/barcode_reader.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using BT = TQZLBarType;

bool HaveTools() {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "xmllint"})
    if (!test::HaveTool(tool)) return false;
  return true;
}

// The item as Taldor's button builds it: labelling on a continuous paper of 120 x 90 mm in
// millimetres, the code added by the factory at (10, 50) with the default layer's colour and font.
TEST(BarcodeExport, TaldorProductCodeMatchesTheGoldenFile) {
  // The golden's digit size and box height come from the face measured for Arial.
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Arial", 10000, false, false, asc, des, und, lh, ratio);
  const std::string face = TPNDCalc::CurrentFaceFile();
  ASSERT_NE(face.find("LiberationSans-Regular.ttf"), std::string::npos) << face;

  test::TBarcodeLabel doc;
  doc.BeginUpdate(true);
  doc.SetEditorMode(TQZLEditorMode::emLabelling);
  doc.SetUnits(TQZLUnits::unMM);
  doc.Measure().SetContinousPaper(true);
  doc.Measure().SetPaperSizeMM(120, 90);
  TPNDBarcode& code = doc.AddBarcode(10, 50, "CA7893P", BT::btCODE39);
  doc.EndUpdate();
  ASSERT_EQ(code.GetColor(), 0xFF000000u);
  ASSERT_EQ(code.GetFontName(), "Arial");
  ASSERT_FLOAT_EQ(code.GetFontHeight(), 10);
  ASSERT_TRUE(code.IsValid());

  const std::string file = std::string(PONDARI_TEST_TMP) + "/taldor_code39.svg";
  doc.SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(test::ReadFileBytes(file), test::ReadFileBytes(std::string(PONDARI_TEST_DATA) + "/taldor_code39.svg"));
  if (test::HaveTool("xmllint")) {
    int rc = -1;
    const std::string out = test::RunCommand("xmllint --noout " + test::Quoted(file) + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
  }
}

struct Symbology {
  const char* name;
  BT type;
  std::string code;      // Windows-1252, as entered
  std::string expected;  // what ZXingReader prints
};

void PrintTo(const Symbology& s, std::ostream* os) { *os << s.name; }

// What the reader prints differs from the code where the symbology frames or expands it: Codabar
// without the start and stop characters A and B that frame it, EAN-128 as the bare GS1 element
// string (the identifier ]C1 marks it as GS1, checked apart), full-ASCII Code 39 in its
// two-character form, while full-ASCII Code 93 comes back expanded.
const Symbology kSymbologies[] = {
    {"ean13", BT::btEAN13, "5901234123457", "5901234123457"},
    {"ean8", BT::btEAN8, "96385074", "96385074"},
    {"upca", BT::btUPCA, "036000291452", "036000291452"},
    {"upce", BT::btUPCE0, "01234505", "01234505"},
    {"code39", BT::btCODE39, "CA7893P", "CA7893P"},
    {"code39ex", BT::btCODE39EX, "Ab-1", "A+B/M1"},
    {"code93", BT::btCODE93, "TEST-93", "TEST-93"},
    {"code93ex", BT::btCODE93EX, "Code 93!", "Code 93!"},
    {"codabar", BT::btCODABAR, "1234-56", "1234-56"},
    {"ean128a", BT::btEAN128A, "10ABC123", "10ABC123"},
    {"ean128b", BT::btEAN128B, "10abc123", "10abc123"},
    {"ean128c", BT::btEAN128C, "0112345678901231", "0112345678901231"},
    {"ean128auto", BT::btEAN128AUTO, "011234567890123110AB12", "011234567890123110AB12"},
    {"code128a", BT::btCODE128A, "CODE 128", "CODE 128"},
    {"code128b", BT::btCODE128B, "Code 128", "Code 128"},
    {"code128c", BT::btCODE128C, "123456", "123456"},
    {"code128auto", BT::btCODE128AUTO, "ab12345c", "ab12345c"},
    {"itf", BT::btINTER_25, "123456", "123456"},
};

// One barcode centred on a page, written by the document's SVG export.
std::string OneItemSvg(const Symbology& s, float aFactor, TQZLAngle aAngle, bool aDigits, float& aStored) {
  test::TBarcodeLabel doc;
  doc.BeginUpdate(false);
  doc.Measure().SetContinousPaper(true);
  doc.Measure().SetPaperSizeMM(130, 130);
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(doc, false);
  b.AssignPoints({TQZLPto{65000, 65000}});
  b.SetCodeType(s.type);
  b.SetBarCode(s.code);
  b.SetBarWidth(0.4f);
  b.SetBarWidthFactor(aFactor);
  b.SetHorzAlign(TQZLHorzAlign::haCenter);
  b.SetShowNumber(aDigits);
  b.SetAngle(aAngle);
  doc.EndUpdate();
  aStored = b.GetBarWidthFactor();
  if (!b.IsValid()) return {};
  return doc.SVG(TQZLExportSVG::svCurrentUnit, 1, false);
}

// One test per symbology, so that ctest spreads the renders over the cores and no single test runs
// long.
class BarcodeExportDecode : public ::testing::TestWithParam<Symbology> {};

TEST_P(BarcodeExportDecode, DecodesAtEveryTurnWithAndWithoutDigits) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader or xmllint not installed";
  const std::string dir = PONDARI_TEST_TMP;
  std::vector<std::string> svgs, pngs, expected;
  std::string render = "set -e\n";
  const Symbology& s = GetParam();
  {
    float lo = 0, hi = 0;
    TPNDBaseBarcode::FactorRange(s.type, lo, hi);
    // The default factor as a new item of the symbology keeps it, and both ends of its range.
    std::set<float> factors{lo, hi};
    for (float f : {3.0f, lo, hi}) {
      float stored = 0;
      OneItemSvg(s, f, TQZLAngle::ag0, false, stored);
      factors.insert(stored);
    }
    for (float f : factors) {
      for (int a = 0; a < 4; ++a) {
        for (bool digits : {true, false}) {
          float stored = 0;
          const std::string svg = OneItemSvg(s, f, static_cast<TQZLAngle>(a), digits, stored);
          ASSERT_FALSE(svg.empty()) << s.name << " is not valid";
          ASSERT_FLOAT_EQ(stored, f) << s.name;
          char name[160];
          std::snprintf(name, sizeof name, "%s/%s_f%.2f_%d_%s", dir.c_str(), s.name, static_cast<double>(f), a * 90,
                        digits ? "digits" : "bars");
          const std::string base = name;
          test::WriteFileBytes(base + ".svg", svg);
          svgs.push_back(base + ".svg");
          pngs.push_back(base + ".png");
          expected.push_back(s.expected);
          // 10 pixels per millimetre: a module of 0.4 mm spans 4 pixels.
          render += "rsvg-convert -d 254 -p 254 -b white -f png -o " + test::Quoted(base + ".png") + " " +
                    test::Quoted(base + ".svg") + "\n";
        }
      }
    }
  }
  int rc = -1;
  std::string lint = "xmllint --noout";
  for (const std::string& svg : svgs) lint += " " + test::Quoted(svg);
  const std::string lintOut = test::RunCommand(lint + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lintOut;

  const std::string script = dir + "/render_" + s.name + ".sh";
  test::WriteFileBytes(script, render);
  const std::string renderOut = test::RunCommand("sh " + test::Quoted(script) + " 2>&1", &rc);
  ASSERT_EQ(rc, 0) << renderOut;

  const auto results = test::DecodeFiles(pngs, "-noscale");
  ASSERT_EQ(results.size(), pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    EXPECT_TRUE(results[i].found) << pngs[i];
    EXPECT_EQ(results[i].text, expected[i]) << pngs[i] << " " << results[i].format;
  }
}

INSTANTIATE_TEST_SUITE_P(EverySymbology, BarcodeExportDecode, ::testing::ValuesIn(kSymbologies),
                         [](const ::testing::TestParamInfo<Symbology>& info) { return std::string(info.param.name); });


// EAN-128 starts with FNC1, which the reader reports as the GS1 identifier; plain Code 128 does not.
TEST(BarcodeExport, Ean128IsReadAsGs1) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader or xmllint not installed";
  const std::string dir = PONDARI_TEST_TMP;
  for (const Symbology& s : kSymbologies) {
    const std::string name(s.name);
    const bool gs1 = name.rfind("ean128", 0) == 0;
    if (!gs1 && name.rfind("code128", 0) != 0) continue;
    float stored = 0;
    const std::string base = dir + "/gs1_" + name;
    test::WriteFileBytes(base + ".svg", OneItemSvg(s, 3, TQZLAngle::ag0, true, stored));
    int rc = -1;
    test::RunCommand("rsvg-convert -d 254 -p 254 -b white -f png -o " + test::Quoted(base + ".png") + " " +
                         test::Quoted(base + ".svg") + " 2>&1",
                     &rc);
    ASSERT_EQ(rc, 0) << name;
    const std::string out = test::RunCommand("ZXingReader -noscale " + test::Quoted(base + ".png") + " 2>&1");
    EXPECT_NE(out.find(gs1 ? "Identifier: ]C1" : "Identifier: ]C0"), std::string::npos) << name << "\n" << out;
  }
}


}  // namespace
}  // namespace pnd
