// Every family the machine's font list offers draws its text in every output: ink in the PNG
// export, the text back from the PDF (pdftotext) and from the XPS (libgxps's xpstopdf, then
// pdftotext). And the faces a family shares with other files of the same name (the URW faces as
// OpenType and as Type 1) stay embedded text in a PDF whatever Qt's font database was given before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QFontDatabase>
#include <QImage>
#include <QString>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/text/font_match.h"
#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "render/text_components.h"
#include "render/text/text_shape.h"
#include "support/installed_families.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

// Scratch files by a name of their own (a parameterised test's name holds a slash).
std::string Tmp(const std::string& aName) { return std::string(PONDARI_TEST_TMP) + "/families-" + aName; }

constexpr double kPitch = 10;  // mm from one item to the next
constexpr size_t kPerPage = 16;
constexpr int kShards = 8;     // the families are spread over this many tests, which ctest runs side by side

int64_t MM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

struct TItem {
  std::string family;
  std::string text;
};

// A page with one text item per family, kPitch mm apart.
std::unique_ptr<TPondariVCL> FamilyPage(const std::vector<TItem>& aItems) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const double height = kPitch * static_cast<double>(aItems.size()) + 6;
  doc->Measure().SetPaperSizeMM(160, height);
  doc->Measure().SetLabelSizeMM(160, height);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  double y = 3;
  for (const TItem& item : aItems) {
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(y)));
    t->SetFontName(item.family);
    t->SetText(item.text);
    y += kPitch;
  }
  doc->RecalcQueued();
  return doc;
}

std::string Export(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile) {
  aDoc.ExportDoc(aType, aFile, 1, 1, 80, false, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

// The text of a PDF, each line as it lies on the page, with every run of blanks as one: a face
// with wide blanks (Noto Sans SignWriting) sets its words apart, which pdftotext's reading order
// would otherwise take for columns.
std::string PdfText(const std::string& aPdf) {
  const std::string raw = test::RunCommand("pdftotext -layout -enc UTF-8 '" + aPdf + "' - 2>/dev/null");
  std::string text;
  for (char c : raw)
    if (!((c == ' ' || c == '\t') && (text.empty() || text.back() == ' '))) text += c == '\t' ? ' ' : c;
  return text;
}

// The text an XPS reader finds: libgxps's PDF of the package, read by pdftotext.
std::string XpsText(const std::string& aXps) {
  test::RunCommand("xpstopdf '" + aXps + "' '" + aXps + ".pdf' 2>&1");
  return PdfText(aXps + ".pdf");
}

bool HaveTools() {
  return test::HaveTool("fc-list") && test::HaveTool("pdftotext") && test::HaveTool("xpstopdf") &&
         test::HaveTool("pdffonts");
}

// The items' page exported as PNG, PDF and XPS: each item's band of the picture carries ink, and
// each item's text comes back from both documents.
void ExpectEveryOutputDraws(const std::vector<TItem>& aItems, const std::string& aStem) {
  auto doc = FamilyPage(aItems);
  const std::string png = Tmp(aStem + ".png"), pdf = Tmp(aStem + ".pdf"), xps = Tmp(aStem + ".xps");
  ASSERT_EQ(Export(*doc, TQZLExport::exPNG, png), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exXPS, xps), "");
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  const double pxPerMM = image.height() / (kPitch * static_cast<double>(aItems.size()) + 6);
  const std::string fromPdf = PdfText(pdf), fromXps = XpsText(xps);
  for (size_t i = 0; i < aItems.size(); ++i) {
    SCOPED_TRACE(aItems[i].family);
    const QRect band(0, static_cast<int>((3 + kPitch * static_cast<double>(i)) * pxPerMM), image.width(),
                     static_cast<int>(kPitch * pxPerMM));
    EXPECT_FALSE(test::InkBounds(image.copy(band)).isEmpty()) << "no ink in " << png;
    EXPECT_NE(fromPdf.find(aItems[i].text), std::string::npos) << pdf << " gives:\n" << fromPdf;
    // The XPS writer gives colour glyphs' pictures no text (yet): a family whose own face draws
    // pictures (digits in the colour emoji face) is read back from its other runs only.
    const TShapeFace* face = FaceShape(PaintFace(aItems[i].family, false, false));
    const auto shaped = ShapeText(aItems[i].text, face);
    if (std::any_of(shaped->runs.begin(), shaped->runs.end(), [](const TShapedRun& r) { return r.face->color; })) {
      std::cout << aItems[i].family << " draws pictures; read back from the XPS:";
      for (const TShapedRun& run : shaped->runs)
        if (!run.face->color) {
          const std::string part = aItems[i].text.substr(run.begin, run.end - run.begin);
          std::cout << " [" << part << "]";
          EXPECT_NE(fromXps.find(part), std::string::npos) << part << " from " << xps << ":\n" << fromXps;
        }
      std::cout << "\n";
      continue;
    }
    EXPECT_NE(fromXps.find(aItems[i].text), std::string::npos) << xps << " gives:\n" << fromXps;
  }
}

class FamilyOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGuiApp();
    if (!HaveTools()) GTEST_SKIP() << "fc-list, poppler tools or libgxps missing";
  }
};

// A shard of the families, and whether the font database is filled before anything is drawn (as a
// program with a window does).
class InstalledFamilies : public FamilyOutputs, public ::testing::WithParamInterface<std::tuple<int, bool>> {};
class UrwFaces : public FamilyOutputs {};

// The families of one shard, sixteen to a page, each item's text tagged with its place.
TEST_P(InstalledFamilies, DrawTheirTextInEveryOutput) {
  const auto [shard, filled] = GetParam();
  if (filled) {
    const std::unique_lock<std::mutex> lock = LockFontconfig();
    ASSERT_FALSE(QFontDatabase::families().isEmpty());
  }
  const std::vector<std::string> families = test::InstalledFamilies();
  ASSERT_FALSE(families.empty());
  std::vector<TItem> page;
  int pages = 0;
  for (size_t i = static_cast<size_t>(shard); i < families.size(); i += kShards) {
    page.push_back({families[i], "Hello world 123 f" + std::to_string(i)});
    if (page.size() == kPerPage || i + kShards >= families.size()) {
      ExpectEveryOutputDraws(page, "shard" + std::to_string(shard) + (filled ? "-filled" : "") + "-page" +
                                       std::to_string(++pages));
      page.clear();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, InstalledFamilies, ::testing::Combine(::testing::Range(0, kShards), ::testing::Bool()));

// Whether fontconfig knows a face of aFamily.
bool Installed(const std::string& aFamily) {
  return test::RunCommand("fc-list ':family=" + aFamily + "' family").find(aFamily) != std::string::npos;
}

// Families that fontconfig answers with a Type 1 file or whose files Qt's database also lists as
// Type 1 (Times, Courier and Palatino are the URW faces here).
const std::vector<TItem>& UrwItems() {
  static const std::vector<TItem> items = {
      {"Times", "Times Hello 1"},          {"Courier", "Courier Hello 2"},
      {"Palatino", "Palatino Hello 3"},    {"Nimbus Sans Narrow", "Narrow Hello 4"},
      {"Helvetica Narrow", "Narrow Hello 5"}, {"Nimbus Roman", "Roman Hello 6"},
  };
  return items;
}

bool UrwInstalled() {
  for (const char* family : {"Nimbus Roman", "Nimbus Mono PS", "P052", "Nimbus Sans Narrow"})
    if (!Installed(family)) return false;
  return true;
}

// The URW items printed into a PDF file: each comes back, its face embedded.
void ExpectPrintedAsText(const std::string& aStem) {
  auto page = FamilyPage(UrwItems());
  const std::string printed = Tmp(aStem + ".pdf");
  ASSERT_EQ(test::PrintIntoPdf(*page, printed), "");
  const std::string text = PdfText(printed);
  for (const TItem& item : UrwItems())
    EXPECT_NE(text.find(item.text), std::string::npos) << item.family << ":\n" << text;
  const std::string fonts = test::RunCommand("pdffonts '" + printed + "' 2>&1");
  for (const char* face : {"NimbusRoman", "NimbusMonoPS", "P052", "NimbusSansNarrow"})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << " not embedded:\n" << fonts;
}

// The URW items and a lone mark that only those faces have, in a process whose font database was
// filled before anything was drawn: every item comes back from the exported and the printed PDF,
// and the faces are embedded.
TEST_F(UrwFaces, StayTextWithTheFontDatabaseFilledFirst) {
  {
    // What a program with a window does before it draws.
    const std::unique_lock<std::mutex> lock = LockFontconfig();
    ASSERT_FALSE(QFontDatabase::families().isEmpty());
  }
  if (!UrwInstalled()) GTEST_SKIP() << "the URW faces are not installed (fonts-urw-base35)";
  ExpectEveryOutputDraws(UrwItems(), "urw");
  // The lone enclosing circle, whose face is one of the URW faces.
  const std::vector<TItem> mark = {{"Liberation Sans", "\u20DD"}};
  auto doc = FamilyPage(mark);
  const std::string pdf = Tmp("mark.pdf");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  EXPECT_NE(PdfText(pdf).find("\u20DD"), std::string::npos) << PdfText(pdf);
  ExpectPrintedAsText("printed");
}

// Family names that fontconfig serves through its own aliases, and that the engine's map does not
// name, draw the face fontconfig names for them: measured as that face's family measures, and
// embedded in the exported PDF and XPS under the PostScript name fc-match gives (bold too). The
// names the engine maps itself keep their faces, and the page embeds nothing else.
TEST_F(FamilyOutputs, AliasesDrawTheFaceFontconfigNames) {
  if (!UrwInstalled() || !Installed("URW Bookman") || !Installed("Z003")) GTEST_SKIP() << "fonts-urw-base35 missing";
  struct TAlias {
    const char* family;
    bool bold;
    const char* face;  // the PostScript name of the face drawn; null: the one fc-match names
  };
  const TAlias kAliases[] = {
      {"Bookman", false, nullptr},          {"Bookman", true, nullptr},
      {"Avant Garde", false, nullptr},      {"Zapf Chancery", false, nullptr},
      {"New Century Schoolbook", false, nullptr}, {"Helvetica Narrow", false, nullptr},
      {"Times", false, nullptr},            {"palatino", true, nullptr},
      {"Arial", false, "LiberationSans"},   {"Helvetica", true, "LiberationSans-Bold"},
      {"Times New Roman", false, "LiberationSerif"}, {"Courier New", false, "LiberationMono"},
      {"Tahoma", false, "DejaVuSans"},
  };
  const auto fcMatch = [](const TAlias& a, const char* aField) {
    return test::RunCommand(std::string("fc-match -f '%{") + aField + "}' '" + a.family + (a.bold ? ":bold" : "") + "'");
  };
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const double height = kPitch * std::size(kAliases) + 6;
  doc->Measure().SetPaperSizeMM(160, height);
  doc->Measure().SetLabelSizeMM(160, height);
  doc->Measure().SetMarginLeft(0);  // the one label fills the paper
  doc->Measure().SetMarginTop(0);
  std::set<std::string> expected;
  double y = 3;
  for (const TAlias& a : kAliases) {
    const std::string face = a.face ? a.face : fcMatch(a, "postscriptname");
    SCOPED_TRACE(std::string(a.family) + " -> " + face);
    expected.insert(face);
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(y)));
    t->SetFontName(a.family);
    t->SetBold(a.bold);
    t->SetText(std::string("Hello ") + a.family);
    y += kPitch;
    if (a.face) continue;
    // Measured in that face: the widths of the family fontconfig names.
    const std::string family = fcMatch(a, "family[0]");
    int32_t asc = 0, des = 0, und = 0, lh = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(a.family, 4000, a.bold, false, asc, des, und, lh, ratio);
    const int32_t aliased = TPNDCalc::CalcTxtSize("Hello AVAWAY 0123");
    TPNDCalc::FontSettings(family, 4000, a.bold, false, asc, des, und, lh, ratio);
    EXPECT_EQ(aliased, TPNDCalc::CalcTxtSize("Hello AVAWAY 0123")) << family;
  }
  doc->RecalcQueued();
  const std::string pdf = Tmp("aliases.pdf"), xps = Tmp("aliases.xps");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exXPS, xps), "");
  test::RunCommand("xpstopdf '" + xps + "' '" + xps + ".pdf' 2>&1");
  for (const std::string& file : {pdf, xps + ".pdf"}) {
    // pdffonts lists each font by its PostScript name, a subset's after a tag ("ABCDEF+"), under
    // two lines of heading.
    std::set<std::string> embedded;
    std::istringstream lines(test::RunCommand("pdffonts '" + file + "' 2>&1"));
    std::string line;
    for (int heading = 0; heading < 2; ++heading) std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::string name = line.substr(0, line.find(' '));
      if (name.size() > 7 && name[6] == '+') name.erase(0, 7);
      embedded.insert(name);
    }
    EXPECT_EQ(embedded, expected) << file;
  }
}

}  // namespace
}  // namespace pnd
