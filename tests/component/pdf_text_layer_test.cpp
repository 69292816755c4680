// The text a PDF reader gets back from the engine's PDF files: every text item's characters exactly
// (no Unicode normalisation), in logical order, in every script and for colour emoji, from the
// page export, the fitted drawing and printing into a PDF file; checked with pdftotext, and the
// page still drawn as its PNG export through pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/text_encoding.h"
#include "render/text_components.h"
#include "support/pdf_reader_tools.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::Tmp;

int64_t MM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

struct TCase {
  const char* name;
  const char* text;
  const char* face;  // the family the item names; the face that draws its script
  // Whether poppler reads it exactly: marks drawn as glyphs of their own inside right-to-left
  // clusters (pointed Hebrew, vowelled Arabic) come back with their characters, but not all in
  // their places (readers that read only the maps read them as Qt's file gives them).
  bool exact = true;
};

// The shop's names in the scripts whose text Qt's own to-Unicode maps lose or alter, the earlier
// samples, and texts that stress the same paths: a lam-alef and a letter with its marks (right-to-
// left clusters of several characters), pointed Hebrew, a ZWJ family and a skin tone (emoji of
// several characters), a flag, and CJK characters that share a glyph with a Kangxi radical.
const std::vector<TCase> kCases = {
    {"Tamil", "தமிழ் பொருள்", "Noto Sans Tamil"},
    {"Bengali", "পণ্য বাংলা", "Noto Sans Bengali"},
    {"Gujarati", "ઉત્પાદન ગુજરાતી", "Noto Sans Gujarati"},
    {"Telugu", "ఉత్పత్తి తెలుగు", "Noto Sans Telugu"},
    {"Kannada", "ಉತ್ಪನ್ನ ಕನ್ನಡ", "Noto Sans Kannada"},
    {"Malayalam", "ഉൽപ്പന്നം മലയാളം", "Noto Sans Malayalam"},
    {"Sinhala", "නිෂ්පාදන සිංහල", "Noto Sans Sinhala"},
    {"Hindi", "उत्पाद हिन्दी", "Noto Sans Devanagari"},
    {"Urdu", "مصنوعات اردو", "Noto Nastaliq Urdu"},
    {"Persian", "می\u200Cخواهم کالای ایرانی", "Noto Sans Arabic"},
    {"Thai", "ส่ง สินค้าไทย", "Noto Sans Thai"},
    {"Chinese", "中文 文 用 高 一", "Noto Sans CJK SC"},
    {"Japanese", "日本語の製品", "Noto Sans CJK JP"},
    {"Korean", "한국어 제품", "Noto Sans CJK KR"},
    {"Arabic", "منتج عربي ١٢٣", "Noto Sans Arabic"},
    {"Hebrew", "מוצר עברי", "Noto Sans Hebrew"},
    {"Emoji", "Box 📦 ✓", "DejaVu Sans"},
    {"Combining", "e\u0301te\u0301", "DejaVu Sans"},
    {"Lam-alef", "لا سلام عليكم", "Noto Sans Arabic"},
    {"Vowelled Arabic", "كِتَابٌ", "Noto Sans Arabic", false},
    {"Pointed Hebrew", "שָׁלוֹם", "Noto Sans Hebrew", false},
    {"Emoji sequences", "👍🏽 👨‍👩‍👧 🇩🇪", "Noto Color Emoji"},
    {"Latin", "Café Straße 42", "DejaVu Sans"},
    // A vowel sign's glyph silent inside one cluster (the second half of a two-part vowel, or
    // inside a conjunct) and standing alone later in the run.
    {"Bengali, two-part vowel", "দোকানের", "Noto Sans Bengali"},
    {"Tamil, two-part vowel", "தொழிற்சாலை", "Noto Sans Tamil"},
    {"Telugu, vowel sign in a conjunct", "విద్యార్థులు", "Noto Sans Telugu"},
};

// Whether fontconfig knows a face of aFamily.
bool Installed(const std::string& aFamily) {
  return test::RunCommand("fc-list ':family=" + aFamily + "' family").find(aFamily) != std::string::npos;
}

// The lines pdftotext reads from aPdf, less the directional embeddings it puts around right-to-left
// words (none of the texts has any), the blank lines between its blocks and the page's end.
std::string ReadBack(const std::string& aPdf) {
  const std::string raw = test::RunCommand("pdftotext -enc UTF-8 '" + aPdf + "' - 2>/dev/null");
  std::string text;
  for (char32_t c : Utf8ToUtf32(raw))
    if (!(c >= 0x202A && c <= 0x202E) && c != U'\f' && !(c == U'\n' && (text.empty() || text.back() == '\n')))
      AppendUtf8(text, c);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A page of aWidth x aHeight mm with one text item per text, 12 mm apart, in the given faces.
std::unique_ptr<TPondariVCL> TextPage(const std::vector<const TCase*>& aCases, double aWidth = 150) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const double height = 12.0 * static_cast<double>(aCases.size()) + 10;
  doc->Measure().SetPaperSizeMM(aWidth, height);
  doc->Measure().SetLabelSizeMM(aWidth, height);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  double y = 5;
  for (const TCase* c : aCases) {
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(y)));
    t->SetFontName(c->face);
    t->SetText(c->text);
    y += 12;
  }
  doc->RecalcQueued();
  return doc;
}

std::string Export(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile, bool aFit = false) {
  aDoc.ExportDoc(aType, aFile, aFit ? 0 : 1, 1, 80, true, false, aFit);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

class PdfTextLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGuiApp();
    if (!test::HaveTool("pdftotext") || !test::HaveTool("pdftoppm") || !test::HaveTool("fc-list"))
      GTEST_SKIP() << "poppler tools or fc-list missing";
    for (const TCase& c : kCases)
      if (!Installed(c.face)) ADD_FAILURE() << c.face << " is not installed (scripts/install-deps.sh)";
  }
};

// The characters of a text but its blanks, in code point order: none lost, none made up.
std::vector<char32_t> Letters(const std::string& aText) {
  std::vector<char32_t> out;
  for (char32_t c : Utf8ToUtf32(aText))
    if (c != U' ' && c != U'\n') out.push_back(c);
  std::sort(out.begin(), out.end());
  return out;
}

// Each text alone on an exported page: pdftotext gives it back exactly, Arabic and Hebrew in
// logical order, the conjuncts, vowel signs, ZWNJ, tone marks, ideographs and emoji included.
TEST_F(PdfTextLayer, EachTextComesBackExactly) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto doc = TextPage({&c});
    const std::string pdf = Tmp(std::string(c.name) + ".pdf");
    ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
    if (c.exact) {
      EXPECT_EQ(ReadBack(pdf), c.text);
    } else {
      EXPECT_EQ(Letters(ReadBack(pdf)), Letters(c.text)) << ReadBack(pdf);
    }
  }
}

// Whether a text has a letter of the right-to-left scripts.
bool RightToLeft(const std::string& aText) {
  for (char32_t c : Utf8ToUtf32(aText))
    if (c >= 0x0590 && c <= 0x08FF) return true;
  return false;
}

// The cases whose texts read right to left (or the others), and their texts a line each.
std::vector<const TCase*> CasesReading(bool aRightToLeft, std::string& aLines) {
  std::vector<const TCase*> cases;
  for (const TCase& c : kCases) {
    if (RightToLeft(c.text) != aRightToLeft || !c.exact) continue;
    cases.push_back(&c);
    aLines += std::string(aLines.empty() ? "" : "\n") + c.text;
  }
  return cases;
}

// All the left-to-right texts on one page, exported, as the fitted drawing and printed into a PDF
// file: each comes back on its own line, and the exported page draws as its PNG export. (A page
// reader orders a line by the direction most of the page's letters take: the right-to-left texts
// have a page of their own.)
TEST_F(PdfTextLayer, EveryPdfTheEngineWritesCarriesTheText) {
  std::string expected;
  auto doc = TextPage(CasesReading(false, expected));
  const std::string pdf = Tmp("page.pdf"), fit = Tmp("fit.pdf"), png = Tmp("page.png"), printed = Tmp("printed.pdf");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, fit, true), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exPNG, png), "");
  ASSERT_EQ(test::PrintIntoPdf(*doc, printed), "");
  for (const std::string& file : {pdf, fit, printed}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ReadBack(file), expected);
  }
  const QImage image(QString::fromStdString(png));
  const QImage drawn = test::RasterPdf(pdf, 96);
  ASSERT_FALSE(image.isNull());
  // pdftoppm rounds the page to whole points.
  EXPECT_LE(std::abs(drawn.width() - image.width()), 1);
  EXPECT_LE(std::abs(drawn.height() - image.height()), 1);
  EXPECT_LT(test::DifferentShare(image, drawn, image.rect() & drawn.rect(), Tmp("cmp96")), 0.01);
}

// Right-to-left texts together on a page: each line comes back in logical order.
TEST_F(PdfTextLayer, RightToLeftPageComesBackInLogicalOrder) {
  std::string expected;
  auto doc = TextPage(CasesReading(true, expected));
  const std::string pdf = Tmp("rtl.pdf");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  EXPECT_EQ(ReadBack(pdf), expected);
}


// The cases of kCases named.
std::vector<const TCase*> Named(const std::vector<std::string>& aNames) {
  std::vector<const TCase*> out;
  for (const TCase& c : kCases)
    if (std::find(aNames.begin(), aNames.end(), c.name) != aNames.end()) out.push_back(&c);
  return out;
}

// Pages whose layer draws cluster glyphs as shapes, takes further codes and lays text over emoji
// pictures, exported: at 300 dpi every page draws as Qt's own file (the page painted into a plain
// QPdfWriter, as the reader matrix writes it) does, binarised at half grey, the two differing only
// along edges (their difference eroded by a 3 x 3 square keeps at most 25 pixels); poppler
// reports no syntax error.
TEST_F(PdfTextLayer, LayerDrawsThePageAsQtDid) {
  const std::vector<std::vector<std::string>> pages = {
      {"Hindi", "Tamil", "Bengali", "Malayalam", "Emoji sequences", "Combining"},
      {"Urdu", "Vowelled Arabic", "Pointed Hebrew", "Thai", "Emoji", "Sinhala"}};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(pages[p].front());
    auto doc = TextPage(Named(pages[p]));
    const std::string pdf = Tmp("raster-" + std::to_string(p) + ".pdf"), qt = Tmp("raster-qt-" + std::to_string(p) + ".pdf");
    ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
    test::WriteDocumentPdf(*doc, qt, 300);
    ASSERT_NE(test::ReadFileBytes(pdf).find("/PndPictureText"), std::string::npos) << "the page has a text layer";
    const std::string errors = test::RunCommand("pdftoppm -r 20 -gray '" + pdf + "' 2>&1 >/dev/null");
    EXPECT_EQ(errors.find("Syntax Error"), std::string::npos) << errors;
    const QImage layered = test::RasterPdf(pdf, 300).convertToFormat(QImage::Format_Grayscale8);
    const QImage alone = test::RasterPdf(qt, 300).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(layered.size(), alone.size());
    const int w = layered.width(), h = layered.height();
    std::vector<uint8_t> differ(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differ[static_cast<size_t>(y) * w + x] = (layered.constScanLine(y)[x] < 128) != (alone.constScanLine(y)[x] < 128);
    int kept = 0;
    for (int y = 1; y + 1 < h; ++y)
      for (int x = 1; x + 1 < w; ++x) {
        bool all = true;
        for (int dy = -1; dy <= 1 && all; ++dy)
          for (int dx = -1; dx <= 1 && all; ++dx) all = differ[static_cast<size_t>(y + dy) * w + x + dx] != 0;
        kept += all;
      }
    EXPECT_LE(kept, 25);
  }
}

// The tools people run on label PDFs: after pdftocairo, qpdf --linearize and pdfunite (and
// mutool clean where it is installed) poppler reads each emoji's text as before and the rest of
// the page as well (pdftocairo may part a conjunct from its word by a blank); after Ghostscript's
// pdfwrite, which drops the maps of such glyphs (and mangles map values of several units, Qt's
// and cairo's files too), no emoji is read as another character: a page of emoji gives nothing
// it does not hold.
TEST_F(PdfTextLayer, WorkflowToolsKeepTheEmojisText) {
  if (!test::HaveTool("qpdf") || !test::HaveTool("pdftocairo") || !test::HaveTool("pdfunite"))
    GTEST_SKIP() << "qpdf or poppler's tools missing";
  struct TTool {
    const char* name;
    std::string command;  // %s: the file read, %o: the file written
  };
  std::vector<TTool> tools = {{"pdftocairo", "pdftocairo -pdf %s %o"},
                              {"qpdf", "qpdf --linearize %s %o"},
                              {"pdfunite", "pdfunite %s %s %o"}};
  if (test::HaveTool("mutool")) tools.push_back({"mutool", "mutool clean %s %o"});
  if (test::HaveTool("gs")) tools.push_back({"gs", "gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o %o %s"});
  const std::vector<const TCase*> emoji = Named({"Emoji", "Emoji sequences"});
  const std::vector<const TCase*> page = Named({"Emoji", "Emoji sequences", "Hindi", "Latin"});
  std::string expected;
  for (const TCase* c : page) expected += std::string(expected.empty() ? "" : "\n") + c->text;
  const std::string pdf = Tmp("workflow.pdf"), emojiPdf = Tmp("workflow-emoji.pdf");
  ASSERT_EQ(Export(*TextPage(page), TQZLExport::exPDF, pdf), "");
  ASSERT_EQ(Export(*TextPage(emoji), TQZLExport::exPDF, emojiPdf), "");
  ASSERT_EQ(ReadBack(pdf), expected);
  for (const TTool& tool : tools) {
    SCOPED_TRACE(tool.name);
    const bool gs = std::string(tool.name) == "gs";
    const std::string in = gs ? emojiPdf : pdf, out = Tmp(std::string("workflow-") + tool.name + ".pdf");
    std::string command = tool.command;
    for (size_t at; (at = command.find("%s")) != std::string::npos;) command.replace(at, 2, "'" + in + "'");
    command.replace(command.find("%o"), 2, "'" + out + "'");
    int rc = 0;
    const std::string said = test::RunCommand(command + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << said;
    const std::string read = ReadBack(out);
    if (!gs) {
      for (const TCase* c : emoji) EXPECT_NE(read.find(c->text), std::string::npos) << read;
      // (pdfunite joins the page twice.)
      EXPECT_EQ(Letters(read), Letters(std::string(tool.name) == "pdfunite" ? expected + "\n" + expected : expected)) << read;
      continue;
    }
    std::u32string held;
    for (const TCase* c : emoji) held += Utf8ToUtf32(c->text);
    for (char32_t ch : Utf8ToUtf32(read))
      EXPECT_TRUE(ch == U' ' || ch == U'\n' || held.find(ch) != std::u32string::npos)
          << "U+" << std::hex << static_cast<uint32_t>(ch) << " is not on the page: " << read;
  }
}

// A page of 150 x 22 mm with one text item (aItem) of aText in aFace.
std::unique_ptr<TPondariVCL> OneTextPage(const std::string& aFace, const std::string& aText, TPNDText*& aItem) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(150, 22);
  doc->Measure().SetLabelSizeMM(150, 22);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  aItem = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(5)));
  aItem->SetFontName(aFace);
  aItem->SetText(aText);
  doc->RecalcQueued();
  return doc;
}

// Texts no reader expects: noncharacters, controls and a tab, malformed UTF-8 (U+FFFD from where
// it enters), and 70 and 10,000 marks on one base (longer than a map can give some readers, or
// any). Each file passes qpdf's
// check, and what poppler reads holds nothing the text does not: every character read is one of
// the text's, a blank or U+FFFD; the words around them come back whole.
TEST_F(PdfTextLayer, UnusualTextsGiveSoundFilesAndNoWrongText) {
  if (!test::HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  std::string marks = "Mark e";
  for (int i = 0; i < 10000; ++i) marks += "\u0301";
  marks += " end";
  // Longer than poppler takes from one code's map (64 UTF-16 units): it reads the whole letter.
  std::string seventy = "Marks o";
  for (int i = 0; i < 70; ++i) seventy += i % 2 ? "\u0323" : "\u0301";
  seventy += " end";
  const std::vector<TCase> cases = {
      {"Noncharacters", "Item \uFFFE\uFFFF\U0010FFFF end", "DejaVu Sans"},
      {"Controls", "Item\x01\x1E\x1D code\tend", "DejaVu Sans"},
      {"Malformed UTF-8", "Item \xC3\x28 \xED\xA0\x80 end", "DejaVu Sans"},
      {"Marks", marks.c_str(), "DejaVu Sans"},
      {"Seventy marks", seventy.c_str(), "DejaVu Sans"},
      {"Marks in Arabic", "\u0645\u064E\u064E\u064E\u064E\u064E\u064E\u064E\u064E \u0646\u0635", "Noto Sans Arabic"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPNDText* item = nullptr;
    auto doc = OneTextPage(c.face, c.text, item);
    const std::string pdf = Tmp(std::string(c.name) + "-unusual.pdf");
    ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
    int rc = 0;
    const std::string check = test::RunCommand("qpdf --check '" + pdf + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << check;
    // What the item holds (valid UTF-8 from where it entered).
    const std::u32string held = Utf8ToUtf32(item->GetText());
    const std::u32string read = Utf8ToUtf32(ReadBack(pdf));
    // (A control or a noncharacter is never read, even where the text holds one: a box drawn for
    // it reads as U+FFFD.)
    for (char32_t ch : read) {
      const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
      const bool noncharacter = (ch >= 0xFDD0 && ch <= 0xFDEF) || (ch & 0xFFFE) == 0xFFFE;
      EXPECT_TRUE(ch == U' ' || ch == U'\n' || ch == U'\t' || ch == 0xFFFD ||
                  (held.find(ch) != std::u32string::npos && !control && !noncharacter))
          << "U+" << std::hex << static_cast<uint32_t>(ch) << " is not in the text, or no reader's to give";
    }
    if (std::string(c.name) == "Seventy marks") {
      EXPECT_EQ(ReadBack(pdf), c.text);
    }
    if (std::string(c.name) != "Marks in Arabic") {
      const std::string back = ReadBack(pdf);
      EXPECT_EQ(back.substr(0, 4), std::string(c.text).substr(0, 4)) << back.substr(0, 200);
      EXPECT_NE(back.find("end"), std::string::npos) << back.substr(0, 200);
    }
  }
}

// The flags of a text: its regional indicators paired from the start of each run of them.
std::vector<std::u32string> Flags(const std::u32string& aText) {
  std::vector<std::u32string> flags;
  for (size_t i = 0; i < aText.size(); ++i) {
    size_t e = i;
    while (e < aText.size() && aText[e] >= 0x1F1E6 && aText[e] <= 0x1F1FF) ++e;
    for (size_t j = i; j + 1 < e; j += 2) flags.push_back(aText.substr(j, 2));
    i = e;
  }
  return flags;
}

// Emoji no reader expects: a long right-to-left paragraph of emoji (faces, skin tones, flags, ZWJ
// sequences, keycaps), a ZWJ sequence of 50 members, and regional indicators without a pair (alone,
// after a flag, inside right-to-left text). Each file passes qpdf's check, and no reader of the
// four reads a character the text does not hold, nor an emoji sequence that is not one of the
// text's (a lone indicator read beside another as a flag, a sequence turned round). The paragraph
// holds 2,000 emoji, as the layer treats each emoji of a right-to-left run alike; PONDARI_RTL_EMOJI
// asks for another number (100,000 double the test's time, the shaping of the whole line).
TEST_F(PdfTextLayer, UnusualEmojiGiveSoundFilesAndNoOtherCharacters) {
  if (const std::string missing = test::MissingPdfReaders({"qpdf"}); !missing.empty()) GTEST_SKIP() << missing;
  int count = 2000;
  if (const char* n = std::getenv("PONDARI_RTL_EMOJI")) count = std::max(1, std::atoi(n));
  const char* const kinds[] = {"\U0001F600", "\U0001F44D\U0001F3FD", "\U0001F1EF\U0001F1F5", "\U0001F469\U0001F3FD\u200D\U0001F33E",
                               "1\uFE0F\u20E3"};
  std::string rtl = "\u05E9\u05DC\u05D5\u05DD ";
  for (int i = 0; i < count; ++i) rtl += kinds[i % 5];
  rtl += " \u05E2\u05D5\u05DC\u05DD";
  std::string joined = "Team ";
  for (int i = 0; i < 50; ++i) joined += std::string(i ? "\u200D" : "") + (i % 2 ? "\U0001F469" : "\U0001F468");
  joined += " end";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rtl-emoji", rtl},
      {"fifty-joined", joined},
      {"lone-indicator", "Flag \U0001F1EF end"},
      {"flag-and-lone-indicator", "Flags \U0001F1EF\U0001F1F5\U0001F1F8 end"},
      {"lone-indicators-rtl", "\u05D3\u05D2\u05DC \U0001F1EF \u05DB\u05D0\u05DF \U0001F1EF\U0001F1F5\U0001F1F8 \u05E1\u05D5\u05E3"},
  };
  std::vector<std::string> files;
  std::vector<std::u32string> held;
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TPNDText* item = nullptr;
    auto doc = OneTextPage("DejaVu Sans", text, item);
    const std::string pdf = Tmp(name + "-emoji.pdf");
    ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
    int rc = 0;
    const std::string check = test::RunCommand("qpdf --check '" + pdf + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << check;
    files.push_back(pdf);
    held.push_back(Utf8ToUtf32(item->GetText()));
  }
  std::string error;
  const test::TPdfTexts texts = test::ReadPdfTexts(files, &error);
  ASSERT_TRUE(error.empty()) << error;
  for (size_t f = 0; f < files.size(); ++f)
    for (int r = 0; r < test::kPdfReaderCount; ++r) {
      SCOPED_TRACE(cases[f].first + ", " + test::kPdfReaders[r]);
      const test::TReaderPages& read = texts.at(files[f])[r];
      EXPECT_TRUE(read.error.empty()) << read.error;
      for (const std::string& page : read.pages) {
        const std::u32string text = test::Folded(page, r == 0);
        std::u32string foreign;
        for (char32_t c : text)
          if (c != U' ' && held[f].find(c) == std::u32string::npos) foreign += c;
        EXPECT_TRUE(foreign.empty()) << test::CodePoints(foreign);
        const std::vector<std::u32string> flags = Flags(held[f]);
        for (const std::u32string& run : test::EmojiRuns(text)) {
          EXPECT_NE(held[f].find(run), std::u32string::npos) << "an emoji sequence the text does not hold: " << test::CodePoints(run);
          for (const std::u32string& flag : Flags(run))
            EXPECT_NE(std::find(flags.begin(), flags.end(), flag), flags.end()) << "a flag the text does not hold: " << test::CodePoints(flag);
        }
      }
    }
}

}  // namespace
}  // namespace pnd
