// Characters that XML 1.0 cannot hold, in texts a user types, pastes or binds: U+FFFE and U+FFFF
// (valid UTF-8, but no XML character), C0 controls and a font name that carries them. Every XML
// file the engine writes from them stays readable: the SVG export and each part of the XPS
// package parse with xmllint, and the noncharacters are written as U+FFFD in their place, so that
// the rest of the text and the XPS cluster maps keep their positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/rich_text_component.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"

namespace pnd {
namespace {

// Millimetres on paper in base points (draw scale 1).
int64_t MM(double aMM) { return static_cast<int64_t>(aMM * 1000); }

namespace fs = std::filesystem;

const std::string kFFFE = "\xEF\xBF\xBE", kFFFF = "\xEF\xBF\xBF", kFFFD = "\xEF\xBF\xBD";

fs::path Scratch() {
  const fs::path root = fs::path(PONDARI_TEST_TMP) / ("xml-characters-" + std::to_string(getpid()));
  fs::create_directories(root);
  return root;
}

// A label with a text, a paragraph and a rich text holding both noncharacters, one text in a font
// whose name holds a noncharacter and which holds a C0 control.
std::unique_ptr<TPondariVCL> Document() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(100, 60);
  doc->Measure().SetLabelSizeMM(100, 60);
  doc->Measure().SetMarginLeft(0);  // the one label fills the paper
  doc->Measure().SetMarginTop(0);
  auto* text = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(5)));
  text->SetText("Price" + kFFFE + "12" + kFFFF + "EUR");
  auto* named = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(15)));
  named->SetFontName("Verdana" + kFFFF);
  named->SetText("Named" + kFFFE + "\x01");
  auto* para = dynamic_cast<TPNDParagraph*>(doc->NewParagraph(MM(5), MM(25), MM(60), MM(20)));
  para->SetText("Line" + kFFFF + "one\r\nLine" + kFFFE + "two and more words");
  auto* rich = dynamic_cast<TPNDRichText*>(doc->NewRichText(MM(5), MM(48), MM(80), MM(10)));
  if (rich) rich->SetText("<b>Rich" + kFFFE + "</b> text" + kFFFF);
  doc->RecalcQueued();
  return doc;
}

void ExpectWellFormed(const std::string& aXml, const std::string& aWhat) {
  const fs::path file = Scratch() / "part.xml";
  test::WriteFileBytes(file.string(), aXml);
  int rc = -1;
  const std::string out = test::RunCommand("xmllint --noout '" + file.string() + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << aWhat << ": " << out;
  EXPECT_EQ(aXml.find(kFFFE), std::string::npos) << aWhat;
  EXPECT_EQ(aXml.find(kFFFF), std::string::npos) << aWhat;
  EXPECT_EQ(aXml.find('\x01'), std::string::npos) << aWhat;
}

TEST(XmlCharacters, SvgExportParsesWithTheNoncharactersReplaced) {
  test::EnsureGuiApp();
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  auto doc = Document();
  const std::string path = (Scratch() / "label.svg").string();
  doc->SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string svg = test::ReadFileBytes(path);
  ExpectWellFormed(svg, "SVG");
  // The texts as a reader gets them back: each noncharacter became one U+FFFD, the control left.
  const std::string texts = test::RunCommand(
      "xmllint --xpath \"//*[local-name()='text']//text()\" '" + path + "' 2>/dev/null");
  for (const std::string& expected : {"Price" + kFFFD + "12" + kFFFD + "EUR", "Named" + kFFFD,
                                      "Line" + kFFFD + "one", "Line" + kFFFD + "two"})
    EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in\n" << texts;
  EXPECT_NE(svg.find("Verdana" + kFFFD), std::string::npos) << "the font name";
}

TEST(XmlCharacters, XpsPartsParseWithTheNoncharactersReplaced) {
  test::EnsureGuiApp();
  if (!test::HaveTool("xmllint") || !test::HaveTool("unzip")) GTEST_SKIP() << "xmllint or unzip is not installed";
  auto doc = Document();
  const std::string xps = (Scratch() / "label.xps").string();
  doc->CheckPrintData();
  doc->ExportDoc(TQZLExport::exXPS, xps, 1, 1, 80, false, false, false);
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  std::istringstream list(test::RunCommand("unzip -Z1 '" + xps + "'"));
  std::string page;
  int parts = 0;
  for (std::string part; std::getline(list, part);) {
    const std::string ext = part.substr(part.rfind('.') + 1);
    if (ext != "xml" && ext != "rels" && ext != "fdseq" && ext != "fdoc" && ext != "fpage") continue;
    // unzip reads a part's name as a pattern: "[" is escaped.
    std::string pattern;
    for (char c : part) pattern += c == '[' ? std::string("\\[") : std::string(1, c);
    const std::string xml = test::RunCommand("unzip -p '" + xps + "' '" + pattern + "'");
    ExpectWellFormed(xml, part);
    ++parts;
    if (ext == "fpage") page += xml;
  }
  EXPECT_GE(parts, 5);
  // Glyph runs keep their characters, searchable: each noncharacter stands as U+FFFD where it was,
  // one UTF-16 unit for one, so that the cluster maps still fit.
  for (const std::string& expected : {"UnicodeString=\"Price" + kFFFD + "12" + kFFFD + "EUR\"", "Line" + kFFFD + "one"})
    EXPECT_NE(page.find(expected), std::string::npos) << expected << " in\n" << page;
  if (test::HaveTool("xpstopdf") && test::HaveTool("pdftotext")) {
    // libgxps reads the page through, cluster maps included.
    test::RunCommand("xpstopdf '" + xps + "' '" + xps + ".pdf' 2>&1");
    const std::string text = test::RunCommand("pdftotext '" + xps + ".pdf' - 2>/dev/null");
    EXPECT_NE(text.find("12" + kFFFD + "EUR"), std::string::npos) << text;
    EXPECT_NE(text.find("Line" + kFFFD + "two"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace pnd
