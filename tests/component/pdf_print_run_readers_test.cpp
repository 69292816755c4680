// A print run of data-bound labels read by the four PDF readers of the reader matrix (poppler,
// MuPDF, pdf.js, PDFium): each label a name in one of twelve scripts, an address and a price in
// either direction, an emoji field (the emoji first or last) and a label number, each its own text item, so that items of
// both directions and emoji pictures share every page. What a reader gets of a page may be in
// another order than the items, but it holds no character that the page's items do not, and every
// emoji sequence it holds is one of theirs, whole; every emoji field (left to right, beside the
// right-to-left items above it) reads whole in every reader. The table counts, per reader, the
// fields that read whole (a field's text, its white space folded, found on its page as often as
// the page's labels hold it) and the labels all of whose fields do.
//
// ctest prints 63 labels (three sheets, every name, address, price and emoji text among them);
// PONDARI_PRINT_RUN_LABELS asks for another number (tests/support/pdf_readers/print_run.sh runs
// 320), PONDARI_PRINT_RUN_TEXT_MM another text height than 3 mm (1 to 6), and with PONDARI_READER_MATRIX_OUT set the table is appended to that file too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QFontDatabase>

#include "foundation/text_encoding.h"
#include "support/pdf_reader_tools.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

// The fields' texts; label n (from 0) takes kNames[n % 12], kAddresses[n % 7], kPrices[n % 6] and
// kEmoji[n % 11], so that every pairing meets within a few sheets.
const char* const kNames[] = {
    "Anna Müller",     "مُحَمَّد الأمين",  "דוד כהן",         "राहुल शर्मा", "王小明",       "佐藤 花子",
    "김민수",          "สมชาย ใจดี",      "Иван Петров",     "Γιώργος Παππάς", "𞤀𞤣𞤢𞤥𞤢", "فاطِمة الزهراء",
};
const char* const kAddresses[] = {
    "12 Main Street, Springfield", "شارع الملك فهد 45، الرياض", "רחוב הרצל 10, תל אביב", "Hauptstraße 5, 10115 Berlin",
    "東京都千代田区1-1",            "ул. Ленина, д. 7",          "خیابان آزادی ۲۳، تهران",
};
const char* const kPrices[] = {
    "€12.50", "מחיר ליחידה ₪24.90 (הנחה 15%)", "السعر 25 ر.س", "$9.99 each", "¥1,200", "מחיר 49.90 ₪",
};
const char* const kEmoji[] = {
    "👩🏽\u200D🌾 Chef", "🇯🇵 From Japan", "1\uFE0F\u20E3 Aisle 1",  "👍🏽 Approved", "👨\u200D👩\u200D👧 Family pack",
    "#\uFE0F\u20E3 Code", "📦 Boxed",       "🇸🇦 Import",               "🍳 Kitchen",
    "Grown by 👩🏽\u200D🌾", "Made in 🇯🇵",
};
// One label a page: an Arabic address and price (Arabic-Indic digits, the rial sign) whose letters
// outweigh the page's left-to-right ones for most names, so that poppler reads the page right to
// left; emoji fields with the emoji last too.
const char* const kOneLabelAddresses[] = {"شارع النيل ٢٥، القاهرة", "شارع الملك فهد ٤٥، الرياض"};
const char* const kOneLabelPrices[] = {"٤٥٫٠٠ ﷼", "١٢٫٥٠ ﷼", "٩٫٩٩ ﷼"};
const char* const kOneLabelEmoji[] = {
    "Chef 👩🏾\u200D🍳", "From 🇯🇵", "Aisle 1\uFE0F\u20E3", "Code #\uFE0F\u20E3", "Approved 👍🏽",
    "Team 👨\u200D👩\u200D👧 🇸🇦",  "🇯🇵 From Japan", "1\uFE0F\u20E3 Aisle 1",
};
constexpr int kFields = 5;
const char* const kFieldNames[kFields] = {"name", "address", "price", "emoji", "number"};

// Where a label's items stand: one under the other with the emoji field 9 mm under the price, or
// the emoji field beside the name on the first line (a sheet of 3 x 7); or one label a page,
// 90 x 55 mm, its items 9 mm apart in faces of their own.
enum class TLayout { Stacked, Beside, OneLabel };
void PrintTo(TLayout aLayout, std::ostream* aOut) {
  *aOut << (aLayout == TLayout::Stacked ? "stacked" : aLayout == TLayout::Beside ? "beside" : "one label a page");
}

std::array<std::string, kFields> LabelFields(int aLabel, TLayout aLayout) {
  char number[16];
  if (aLayout == TLayout::OneLabel) {
    std::snprintf(number, sizeof number, "Label %04d", aLabel + 1);
    return {kNames[aLabel % 12], kOneLabelAddresses[aLabel % 2], kOneLabelPrices[aLabel % 3], kOneLabelEmoji[aLabel % 8], number};
  }
  std::snprintf(number, sizeof number, "No. %04d", aLabel + 1);
  return {kNames[aLabel % 12], kAddresses[aLabel % 7], kPrices[aLabel % 6], kEmoji[aLabel % 11], number};
}

// The labels bound to aLabels rows, their items aTextMM high in the default family (a sheet of
// 3 x 7); or one label a page.
std::unique_ptr<TPondariVCL> PrintRunSheet(const std::string& aCsv, int aLabels, TLayout aLayout, double aTextMM) {
  std::string csv = "Name;Address;Price;Emoji;Number\r\n";
  for (int i = 0; i < aLabels; ++i) {
    const auto fields = LabelFields(i, aLayout);
    for (int f = 0; f < kFields; ++f) csv += fields[f] + (f + 1 < kFields ? ";" : "\r\n");
  }
  test::WriteFileBytes(aCsv, csv);
  auto doc = test::EmptySheet();
  const bool one = aLayout == TLayout::OneLabel;
  if (one) {
    TPNDMeasure& m = doc->Measure();
    m.SetPaperSizeMM(90, 55);
    m.SetLabelSizeMM(90, 55);
    m.SetMarginTop(0);
    m.SetRows(1);
    m.SetColumns(1);
  }
  doc->Measure().SetLabelName("Print run");
  test::BindCsvFile(*doc, aCsv);
  doc->BeginUpdate(true);
  const char* const columns[kFields] = {"{Name", "{Address", "{Price", "{Emoji", "{Number"};
  const bool stacked = aLayout == TLayout::Stacked;
  const double lefts[kFields] = {4, 4, 4, stacked || one ? 4.0 : 40.0, 4};
  const double tops[kFields] = {3, stacked ? 10.0 : 12.0, stacked ? 17.0 : 21.0, stacked ? 26.0 : one ? 30.0 : 3.0, stacked ? 34.0 : one ? 39.0 : 30.0};
  // (One label a page: the name in Noto Sans 5 mm, the price in DejaVu Sans and the emoji field in
  // Liberation Sans, the others in the default family, 4 mm.)
  const char* const faces[kFields] = {"Noto Sans", "", "DejaVu Sans", "Liberation Sans", ""};
  for (int f = 0; f < kFields; ++f) {
    TPNDText& text = *TPNDFactory::AddBaseText(*doc, test::SheetMM(lefts[f]), test::SheetMM(tops[f]));
    text.SetFontHeight(one ? (f == 0 ? 5.0 : 4.0) : aTextMM);
    if (one && *faces[f]) text.SetFontName(faces[f]);
    text.SetData(TQZLFillType::ftNone, columns[f], "");
  }
  doc->EndUpdate();
  return doc;
}

// How often aPart stands in aText, none overlapping.
int Occurrences(const std::u32string& aText, const std::u32string& aPart) {
  int n = 0;
  for (size_t at = aText.find(aPart); !aPart.empty() && at != std::u32string::npos; at = aText.find(aPart, at + aPart.size())) ++n;
  return n;
}

// Whether pdftotext read a page right to left: it begins every line of such a page with U+202B
// (on a page it reads left to right, only lines that begin with right-to-left letters).
bool PopplerRightToLeft(const std::string& aPage) {
  bool any = false;
  for (size_t at = 0; at < aPage.size();) {
    size_t end = aPage.find('\n', at);
    if (end == std::string::npos) end = aPage.size();
    if (end > at) {
      if (aPage.compare(at, 3, "\u202B") != 0) return false;
      any = true;
    }
    at = end + 1;
  }
  return any;
}

class PdfPrintRunReaders : public ::testing::TestWithParam<TLayout> {};

TEST_P(PdfPrintRunReaders, EveryReaderGetsTheItemsCharactersAndEveryEmojiFieldWhole) {
  test::EnsureGuiApp();
  QFontDatabase::families();
  if (const std::string missing = test::MissingPdfReaders({"pdftotext", "qpdf"}); !missing.empty()) GTEST_SKIP() << missing;
  const bool one = GetParam() == TLayout::OneLabel;
  // (One label a page: 24 pages, every emoji field three times, in ctest.)
  int labels = one ? 24 : 63;
  if (const char* n = std::getenv("PONDARI_PRINT_RUN_LABELS")) labels = std::max(1, std::atoi(n));
  double textMM = 3;
  if (const char* mm = std::getenv("PONDARI_PRINT_RUN_TEXT_MM")) textMM = std::clamp(std::atof(mm), 1.0, 6.0);
  const std::string folder = test::Tmp("files");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string pdf = folder + "/labels.pdf";
  auto doc = PrintRunSheet(folder + "/labels.csv", labels, GetParam(), textMM);
  ASSERT_EQ(test::PrintIntoPdf(*doc, pdf), "");

  std::string error;
  const test::TPdfTexts texts = test::ReadPdfTexts({pdf}, &error);
  ASSERT_TRUE(error.empty()) << error;
  const int perPage = one ? 1 : test::kSheetRows * test::kSheetColumns;
  const int pages = (labels + perPage - 1) / perPage;

  // Per reader: the fields that read whole (per field kind) and the labels all of whose fields do.
  char height[32];
  std::snprintf(height, sizeof height, "%g mm", textMM);
  std::string table = "Print run of " + std::to_string(labels) + " labels, " +
                      (one ? std::string("one label a page (90 x 55 mm, 4 and 5 mm text)")
                           : std::string(height) + " text, the emoji field " +
                                 (GetParam() == TLayout::Stacked ? "under the price" : "beside the name")) +
                      ": fields read whole per reader\n";
  std::vector<std::string> foreign, broken;
  for (int r = 0; r < test::kPdfReaderCount; ++r) {
    const char* reader = test::kPdfReaders[r];
    const test::TReaderPages& read = texts.at(pdf)[r];
    if (!read.error.empty()) {
      ADD_FAILURE() << reader << ": " << read.error;
      continue;
    }
    EXPECT_EQ(static_cast<int>(read.pages.size()), pages) << reader;
    std::array<int, kFields> whole{};
    int wholeLabels = 0;
    for (int p = 0; p < pages && p < static_cast<int>(read.pages.size()); ++p) {
      const std::u32string page = test::Folded(read.pages[p], r == 0);
      const bool popplerRightToLeft = r == 0 && PopplerRightToLeft(read.pages[p]);
      const int first = p * perPage, end = std::min(labels, first + perPage);
      // Each distinct text of the page, how often its labels hold it and how often it reads.
      std::map<std::u32string, std::pair<int, int>> found;
      std::u32string all;
      for (int l = first; l < end; ++l)
        for (const std::string& field : LabelFields(l, GetParam())) {
          const std::u32string text = test::Folded(field, false);
          ++found[text].first;
          all += text + U' ';
          // (PDFium and MuPDF give the rial sign, a presentation form, as the letters it stands for.)
          if (text.find(U'\uFDFC') != std::u32string::npos) all += U"\u0631\u06CC\u0627\u0644 ";
        }
      for (auto& [text, counts] : found) counts.second = Occurrences(page, text);
      for (int l = first; l < end; ++l) {
        const auto fields = LabelFields(l, GetParam());
        bool labelWhole = true;
        for (int f = 0; f < kFields; ++f) {
          auto& counts = found[test::Folded(fields[f], false)];
          // (The labels that hold a text take its readings in turn.)
          const bool read = counts.second > 0;
          if (read) --counts.second;
          whole[f] += read;
          labelWhole = labelWhole && read;
          // (poppler on a page it reads right to left: the emoji that ends a field comes first,
          // or, a keycap, reads as its base alone (`Aisle 1`); every sequence it reads is whole,
          // checked below.)
          const bool popplerTurns = one && r == 0 && popplerRightToLeft;
          if (f == 3 && !read && !popplerTurns)
            broken.push_back(std::string(reader) + ", label " + std::to_string(l + 1) + ": «" + fields[f] + "» is not whole on page " +
                             std::to_string(p + 1));
          if (f == 3 && !read && popplerTurns && fields[f].ends_with("\u20E3")) {
            std::u32string base = test::Folded(fields[f], false);
            std::erase_if(base, [](char32_t c) { return c == U'\uFE0F' || c == U'\u20E3'; });
            if (Occurrences(page, base) == 0)
              broken.push_back(std::string(reader) + ", label " + std::to_string(l + 1) + ": «" + fields[f] +
                               "» does not read even as its keycap's base on page " + std::to_string(p + 1));
          }
        }
        wholeLabels += labelWhole;
      }
      std::u32string missing, besides;
      test::Differences(page, all, missing, besides);
      if (!besides.empty())
        foreign.push_back(std::string(reader) + ", page " + std::to_string(p + 1) + ": " + test::CodePoints(besides));
      else if (!test::EmojiWhole(page, all))
        foreign.push_back(std::string(reader) + ", page " + std::to_string(p + 1) + ": an emoji sequence the items do not hold");
    }
    // poppler reads every name whole, the right-to-left ones with marks on their letters too (on
    // a sheet; on a page it reads right to left it turns a name's neutral end round with the
    // stretch at the end of its line: a Thai vowel after the last letter, an Adlam name).
    if (r == 0 && !one) EXPECT_EQ(whole[0], labels) << "names poppler did not read whole";
    char line[160];
    std::snprintf(line, sizeof line, "  %-8s labels %d of %d;", reader, wholeLabels, labels);
    table += line;
    for (int f = 0; f < kFields; ++f) table += std::string(" ") + kFieldNames[f] + " " + std::to_string(whole[f]);
    table += "\n";
  }
  std::fputs(table.c_str(), stdout);
  std::fflush(stdout);
  if (const char* out = std::getenv("PONDARI_READER_MATRIX_OUT")) std::ofstream(out, std::ios::app) << table << "\n";
  for (const std::string& f : foreign) ADD_FAILURE() << "not the items' characters: " << f;
  for (const std::string& b : broken) ADD_FAILURE() << b;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PdfPrintRunReaders, ::testing::Values(TLayout::Stacked, TLayout::Beside, TLayout::OneLabel),
                         [](const ::testing::TestParamInfo<TLayout>& aInfo) {
                           return aInfo.param == TLayout::Stacked  ? "EmojiUnderThePrice"
                                  : aInfo.param == TLayout::Beside ? "EmojiBesideTheName"
                                                                   : "OneLabelAPage";
                         });

}  // namespace
}  // namespace pnd
