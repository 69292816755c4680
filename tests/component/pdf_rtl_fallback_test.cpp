// Right-to-left lines in a family that lacks their script (an Arabic or Hebrew label text in Arial
// or Noto Sans, Adlam and NKo), printed into a PDF file: every PDF reader gives the words back in
// reading order wherever it does so from cairo's PDF of the same text (pango-view), and pdf.js and
// MuPDF give back such lines of Arabic, Persian, Urdu, Syriac and Hebrew exactly. Read by poppler
// (pdftotext) and the npm builds of MuPDF, pdf.js and PDFium (tests/support/pdf_readers).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <nlohmann/json.hpp>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "foundation/text_encoding.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/pdf_reader_tools.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

struct TRtlCase {
  const char* text;
  const char* family;
  const char* exact;  // the readers that must read it exactly, whatever cairo's file gives
};

// The first Urdu line takes two fallback faces (DejaVu Sans, the fallback of both families for
// Arabic, lacks its heh goal), so it is three runs in ours as in cairo's; MuPDF moves a line's closing full stop to its start, and a line's
// last mark (NKo), in both; poppler, PDFium and pdf.js take Adlam (and poppler NKo) for left to
// right writing and read its glyphs from the left, in both.
const TRtlCase kCases[] = {
    {"يحفظ في مكان بارد", "Arial", "mupdf pdfjs"},
    {"صنع في المملكة العربية السعودية", "Noto Sans", "mupdf pdfjs"},
    {"احفظه بعيدا عن متناول الأطفال.", "Arial", "pdfjs"},
    {"در جای خشک نگهداری شود", "Noto Sans", "mupdf pdfjs"},
    {"ٹھنڈی اور خشک جگہ پر رکھیں", "Arial", ""},
    {"اردو زبان میں لکھیں", "Noto Sans", "mupdf pdfjs"},
    {"ܠܫܢܐ ܣܘܪܝܝܐ ܥܬܝܩܐ", "Noto Sans", "mupdf pdfjs"},
    {"לשמור במקום קר ויבש", "Arial", "mupdf pdfjs"},
    {"תאריך תפוגה מודפס על האריזה", "Noto Sans", "mupdf pdfjs"},
    {"𞤀𞤣𞤤𞤢𞤥 𞤆𞤵𞤤𞤢𞤪 𞤊𞤵𞤼𞤢", "Noto Sans", "mupdf"},
    {"ߒߞߏ ߞߊ߲ ߘߐ", "Noto Sans", "mupdf"},
};

const char* const kReaders[] = {"poppler", "mupdf", "pdfjs", "pdfium"};

// A reader's text with every run of white space one blank, the ends trimmed, and the directional
// embeddings poppler puts around right-to-left words left out.
std::u32string Folded(const std::string& aText) {
  std::u32string out;
  bool blank = false;
  for (char32_t c : Utf8ToUtf32(aText)) {
    if (c >= 0x202A && c <= 0x202E) continue;
    if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t' || c == U'\f') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += U' ';
    blank = false;
    out += c;
  }
  return out;
}

// What each reader reads from each file, folded: by file, in the order of kReaders ("" where the
// reader failed).
std::map<std::string, std::vector<std::u32string>> ReadAll(const std::vector<std::string>& aFiles) {
  std::string command = "node '" + std::string(PONDARI_TEST_DATA) + "/../../support/pdf_readers/read_text.mjs'";
  for (const std::string& file : aFiles) command += " '" + file + "'";
  int rc = 0;
  const std::string out = test::RunCommand(command + " 2>/dev/null", &rc);
  std::map<std::string, std::vector<std::u32string>> read;
  const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << "the readers gave no JSON (exit " << rc << ")";
  if (json.is_discarded()) return read;
  for (const std::string& file : aFiles)
    for (const char* reader : kReaders) {
      std::string all;
      if (json[file][reader].is_array())
        for (const auto& page : json[file][reader]) all += page.get<std::string>() + "\n";
      read[file].push_back(Folded(all));
    }
  return read;
}

TEST(PdfRightToLeftFallback, PrintedLinesReadInOrder) {
  test::EnsureGuiApp();
  QFontDatabase::families();
  if (const std::string missing = test::MissingPdfReaders({"pdftotext", "pango-view"}); !missing.empty())
    GTEST_SKIP() << missing;
  const std::string folder = test::Tmp("rtl-fallback");
  fs::remove_all(folder);
  fs::create_directories(folder);

  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const TRtlCase& c = kCases[i];
    SCOPED_TRACE(c.text);
    const std::string stem = folder + "/" + std::to_string(i);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->Measure().SetPaperSizeMM(150, 40);
    doc->Measure().SetLabelSizeMM(150, 40);
    doc->Measure().SetMarginLeft(0);  // the one label fills the paper
    doc->Measure().SetMarginTop(0);
    doc->BeginUpdate(true);
    auto* item = dynamic_cast<TPNDText*>(doc->NewText(5000, 5000));
    item->SetFontName(c.family);
    item->SetText(c.text);
    doc->EndUpdate();
    doc->RecalcQueued();
    ASSERT_EQ(test::PrintIntoPdf(*doc, stem + "-ours.pdf"), "");
    test::WriteFileBytes(stem + ".txt", c.text);
    int rc = 0;
    const std::string said = test::RunCommand("pango-view -q --output='" + stem + "-cairo.pdf' --font='" +
                                                  c.family + " 14' '" + stem + ".txt' 2>&1",
                                              &rc);
    ASSERT_EQ(rc, 0) << said;
    files.push_back(stem + "-ours.pdf");
    files.push_back(stem + "-cairo.pdf");
  }
  const auto read = ReadAll(files);
  ASSERT_EQ(read.size(), files.size());

  for (size_t i = 0; i < std::size(kCases); ++i) {
    const TRtlCase& c = kCases[i];
    const std::u32string expected = Folded(c.text);
    const auto& ours = read.at(files[2 * i]);
    const auto& cairo = read.at(files[2 * i + 1]);
    for (size_t r = 0; r < std::size(kReaders); ++r) {
      if (cairo[r] != expected && std::string(c.exact).find(kReaders[r]) == std::string::npos) continue;
      EXPECT_EQ(Utf32ToUtf8(ours[r]), c.text) << kReaders[r] << " reads " << c.text << " in " << c.family
                                              << " otherwise (cairo's file: «" << Utf32ToUtf8(cairo[r]) << "»)";
    }
  }
}

}  // namespace
}  // namespace pnd
