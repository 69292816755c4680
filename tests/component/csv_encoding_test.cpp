// The bytes of a sheet's CSV file print as they mean, read back from the printed and the exported
// PDF: UTF-8 with or without a byte-order mark, Windows-1252 without one, and bytes that are no
// valid UTF-8 as Windows-1252; UTF-16 in either byte order, with its mark or without. Records as
// spreadsheets write them (a quoted cell of two lines, quoted separators and quotes, CR LF ends,
// an empty last line) print one label each, every field in place. A CSV file of random bytes is
// read and exported soundly; bytes that are no text, a quote never closed and broken UTF-16 are
// clear errors.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text_file.h"
#include "support/pdf_reader_tools.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/utf16_bytes.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

using test::Tmp;

// The empty sheet bound to a CSV file holding aBytes (semicolons, a header line, that quote).
std::unique_ptr<TPondariVCL> SheetBoundTo(const std::string& aCsv, const std::string& aBytes, TQZLCsvQuote aQuote) {
  test::WriteFileBytes(aCsv, aBytes);
  auto doc = test::EmptySheet();
  TPNDData& data = doc->Data();
  data.SetCsvData(aCsv, true, TQZLCsvSep::scvSemicolon, aQuote);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  return doc;
}

// The sheet with one text bound to the column "Text" of a CSV file holding aBytes.
std::unique_ptr<TPondariVCL> SheetOfCsv(const std::string& aCsv, const std::string& aBytes) {
  auto doc = SheetBoundTo(aCsv, aBytes, TQZLCsvQuote::scqNone);
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "{Text", "");
  return doc;
}

TEST(CsvEncoding, EachFilePrintsWhatItsBytesMean) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC 1,99 Stra\xC3\x9F" "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";
  const struct {
    const char* name;
    std::string bytes, printed;
  } cases[] = {
      {"utf8-mark", "\xEF\xBB\xBFText\r\n" + utf8 + "\r\n", utf8},
      {"utf8", "Text\r\n" + utf8 + "\r\n", utf8},
      {"windows-1252", "Text\r\ncaf\xE9 \x80 1,99 Stra\xDF" "e\r\n", "caf\xC3\xA9 \xE2\x82\xAC 1,99 Stra\xC3\x9F" "e"},
      // One byte that is no UTF-8 makes the file Windows-1252: the pair C3 A9 is then two letters.
      {"invalid", "Text\r\n\xC3\xA9 \xE9 \xFF\r\n", "\xC3\x83\xC2\xA9 \xC3\xA9 \xC3\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = SheetOfCsv(Tmp(std::string(c.name) + ".csv"), c.bytes);
    const std::string printed = Tmp(std::string(c.name) + "-printed.pdf"), exported = Tmp(std::string(c.name) + ".pdf");
    ASSERT_EQ(test::PrintIntoPdf(*doc, printed), "");
    doc->ExportDoc(TQZLExport::exPDF, exported, 1, 1, 80, false, false, false);
    doc->WaitIdle();
    ASSERT_EQ(doc->LastJobError(), "");
    for (const std::string& pdf : {printed, exported})
      EXPECT_EQ(test::RunCommand("pdftotext -q '" + pdf + "' - | head -n 1"), c.printed + "\n") << pdf;
  }
}

// 10 MB of random bytes but NUL after a header line: Windows-1252 text of many lines and columns,
// whose first page exports. (With NUL bytes they are no text: see BadFilesAreClearErrors.)
TEST(CsvEncoding, TenMegabytesOfRandomBytesExport) {
  std::mt19937 random(91);
  std::string bytes = "Text\r\n";
  bytes.reserve(10 << 20);
  while (bytes.size() < (10u << 20)) bytes.push_back(static_cast<char>(1 + random() % 255));
  auto doc = SheetOfCsv(Tmp("random.csv"), bytes);
  const std::string pdf = Tmp("random.pdf");
  doc->ExportDoc(TQZLExport::exPDF, pdf, 1, 1, 80, false, false, false);
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "");
  EXPECT_GT(test::ReadFileBytes(pdf).size(), 0u);
}


// Three records as a spreadsheet writes them: a quoted cell of two lines, a quoted separator,
// doubled quotes, CR LF ends and an empty last line.
const std::string kSheetRecords =
    "Name;Note;Code\r\n"
    "\"Tee; gr\xC3\xBCn\";\"Zeile eins\r\nZeile zwei\";A1\r\n"
    "\"Kaffee \"\"stark\"\"\";einfach;B2\r\n"
    "Wasser;\"5 \xE2\x82\xAC\";C3\r\n"
    "\r\n";

// The sheet with the name and the code as texts and the note as a paragraph, bound to a CSV file
// (semicolons, double quotes, a header line) holding aBytes.
std::unique_ptr<TPondariVCL> SheetOfQuotedCsv(const std::string& aCsv, const std::string& aBytes) {
  auto doc = SheetBoundTo(aCsv, aBytes, TQZLCsvQuote::scqDoubleQuotes);
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "{Name", "");
  TPNDFactory::AddBaseParagraph(*doc, test::SheetMM(4), test::SheetMM(11), test::SheetMM(60), test::SheetMM(24))
      ->SetData(TQZLFillType::ftNone, "{Note", "");
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(36))->SetData(TQZLFillType::ftNone, "{Code", "");
  return doc;
}

// The words printed in one sheet cell of the first page, in reading order.
std::vector<test::TWord> CellWords(const test::TPages& aPages, int aRow, int aColumn) {
  std::vector<test::TWord> words;
  if (aPages.empty()) return words;
  for (const test::TWord& w : aPages.front())
    if (test::InCell(w, aRow, aColumn)) words.push_back(w);
  return words;
}

// The words, one blank between them, with the entities pdftotext writes read back.
std::string Texts(const std::vector<test::TWord>& aWords) {
  std::string out;
  for (const test::TWord& w : aWords) out += (out.empty() ? "" : " ") + w.text;
  for (const auto& [entity, c] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1))
      out.replace(at, std::strlen(entity), c);
  return out;
}

TEST(CsvEncoding, QuotedRecordsPrintOneLabelEachWithEveryFieldInPlace) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  auto doc = SheetOfQuotedCsv(Tmp("quoted.csv"), kSheetRecords);
  doc->CheckPrintData();
  EXPECT_EQ(doc->Data().Numlabels(), 3);
  const std::string pdf = Tmp("quoted.pdf");
  ASSERT_EQ(test::PrintIntoPdf(*doc, pdf), "");
  const test::TPages pages = test::Words(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(CellWords(pages, 1, 1)), "Tee; gr\xC3\xBCn Zeile eins Zeile zwei A1");
  EXPECT_EQ(Texts(CellWords(pages, 1, 2)), "Kaffee \"stark\" einfach B2");
  EXPECT_EQ(Texts(CellWords(pages, 1, 3)), "Wasser 5 \xE2\x82\xAC C3");
  EXPECT_EQ(Texts(CellWords(pages, 2, 1)), "") << "the empty last line printed a label";
  EXPECT_EQ(pages.front().size(), 15u);
  // The cell's two lines are two lines of the paragraph: the second starts below the first, at
  // its left edge.
  const std::vector<test::TWord> first = CellWords(pages, 1, 1);
  ASSERT_EQ(first.size(), 7u);
  const test::TWord &one = first[2], &two = first[4];
  EXPECT_GT(two.y0, one.y1 - 1);
  EXPECT_NEAR(two.x0, one.x0, 0.5);
}

// The same records in every encoding a spreadsheet or editor writes print the same labels.
TEST(CsvEncoding, EveryEncodingOfTheRecordsPrintsTheSameLabels) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"utf8", kSheetRecords},
      {"utf8-mark", "\xEF\xBB\xBF" + kSheetRecords},
      {"utf16le-mark", test::Utf16FileBytes(kSheetRecords, true, true)},
      {"utf16le", test::Utf16FileBytes(kSheetRecords, true, false)},
      {"utf16be-mark", test::Utf16FileBytes(kSheetRecords, false, true)},
      {"windows-1252", Utf8ToWin1252(kSheetRecords)},
  };
  std::string expected;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    auto doc = SheetOfQuotedCsv(Tmp(std::string("form-") + f.name + ".csv"), f.bytes);
    const std::string pdf = Tmp(std::string("form-") + f.name + ".pdf");
    ASSERT_EQ(test::PrintIntoPdf(*doc, pdf), "");
    const std::string text = test::RunCommand("pdftotext -q -layout '" + pdf + "' -");
    if (expected.empty()) {
      expected = text;
      EXPECT_NE(text.find("Zeile zwei"), std::string::npos) << text;
    }
    EXPECT_EQ(text, expected);
  }
}

// Headers in Russian, Chinese and Arabic as a spreadsheet's or iconv's UTF-16 writes them, little-
// or big-endian without a mark: the labels print as those of the UTF-8 file.
TEST(CsvEncoding, UnmarkedUtf16WithNonLatinHeadersPrintsAsUtf8) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const struct {
    const char* script;
    const char* name;   // the column that a text is bound to
    std::string records;
  } sheets[] = {
      {"russian", "\xD0\x98\xD0\xBC\xD1\x8F",
       "\xD0\x98\xD0\xBC\xD1\x8F;\xD0\x9A\xD0\xBE\xD0\xB4;\xE5\x90\x8D\xE5\x89\x8D\r\n"
       "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2;7;x\r\n"},
      {"chinese", "\xE5\x90\x8D\xE7\xA7\xB0", "\xE5\x90\x8D\xE7\xA7\xB0;\xE4\xBB\xB7\xE6\xA0\xBC\r\n\xE7\xBB\xBF\xE8\x8C\xB6;12\r\n"},
      {"arabic", "\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85",
       "\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85;\xD8\xA7\xD9\x84\xD8\xB3\xD8\xB9\xD8\xB1\r\n\xD8\xB4\xD8\xA7\xD9\x8A \xD8\xA3\xD8\xAE\xD8\xB6\xD8\xB1;5\r\n"},
  };
  for (const auto& sheet : sheets) {
    std::string expected;
    for (const auto& [form, bytes] : {std::pair<std::string, std::string>{"utf8", sheet.records},
                                      {"utf16le", test::Utf16FileBytes(sheet.records, true, false)},
                                      {"utf16be", test::Utf16FileBytes(sheet.records, false, false)}}) {
      SCOPED_TRACE(std::string(sheet.script) + " " + form);
      const std::string base = Tmp(std::string(sheet.script) + "-" + form);
      auto doc = SheetBoundTo(base + ".csv", bytes, TQZLCsvQuote::scqNone);
      TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))
          ->SetData(TQZLFillType::ftNone, std::string("{") + sheet.name, "");
      ASSERT_EQ(test::PrintIntoPdf(*doc, base + ".pdf"), "");
      const std::string text = test::RunCommand("pdftotext -q '" + base + ".pdf' -");
      if (expected.empty()) {
        expected = text;
        // The first record's value, read back from the UTF-8 file's labels.
        const std::string value = sheet.records.substr(sheet.records.find("\r\n") + 2);
        EXPECT_NE(text.find(value.substr(0, value.find_first_of(" ;"))), std::string::npos) << text;
      }
      EXPECT_EQ(text, expected);
    }
  }
}

// Files the reader cannot take as records fail where the file is set, with the reason; none
// crashes, hangs or prints shifted fields.
TEST(CsvEncoding, BadFilesAreClearErrors) {
  std::mt19937 random(96);
  std::string randomBytes = "Text\r\n";
  while (randomBytes.size() < (10u << 20)) randomBytes.push_back(static_cast<char>(random() & 0xFF));
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"unclosed", "Name;Note\r\n\"open;x\r\nb;c\r\n", "The quote that opens in line 2 is never closed"},
      {"random", randomBytes, kNulBytesRefused},
      {"odd-utf16", test::Utf16FileBytes("Name;Note\r\nA;B\r\n", true, true) + "x",
       "The UTF-16 text ends inside a character"},
      {"odd-utf16-unmarked", test::Utf16FileBytes("Name;Note\r\nA;B\r\n", true, false) + "x", kNulBytesRefused},
      {"lone-surrogate-unmarked", test::Utf16FileBytes("Name;Note\r\n", true, false) + std::string("A\0\x00\xD8;\0B\0", 8),
       kNulBytesRefused},
      {"png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29), kNulBytesRefused},
      {"nul-after-mark", std::string("\xEF\xBB\xBFName;Note\r\nA\0;B\r\n", 20), kNulBytesRefused},
      {"stray-nul-even", std::string("Anna Schmidt\nBob Meier\nCarla Braun\n\0", 36), kNulBytesRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string csv = Tmp(std::string("bad-") + c.name + ".csv");
    test::WriteFileBytes(csv, c.bytes);
    auto doc = test::EmptySheet();
    EXPECT_EQ(test::MessageOf([&] {
                doc->Data().SetCsvData(csv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqDoubleQuotes);
              }),
              csv + ": " + c.error);
  }
  // 100,000 empty lines after the header hold no record; lone surrogates read as U+FFFD.
  auto empty = SheetOfQuotedCsv(Tmp("empty-lines.csv"), "Name;Note;Code\n" + std::string(100000, '\n'));
  empty->CheckPrintData();
  EXPECT_EQ(empty->Data().Numlabels(), 0);
  auto lone = SheetOfQuotedCsv(Tmp("lone.csv"), test::Utf16FileBytes("Name;Note;Code\r\n", true, true) +
                                                     std::string("A\0\x00\xD8;\0B\0\r\0", 10));
  lone->CheckPrintData();
  EXPECT_EQ(lone->Data().Numlabels(), 1);
  EXPECT_EQ(lone->Data().DataValue("Name", ""), "A\xEF\xBF\xBD");
  EXPECT_EQ(lone->Data().DataValue("Note", ""), "B");
}

// A cell written with a line break (Alt+Enter: CR LF, LF or CR) bound to a text and to a barcode's
// digits, both drawn on one line: each line end draws as one blank, so every reader reads the two
// words apart, each placed as in the label whose cell holds a blank, in print and the PDF export.
TEST(CsvEncoding, ALineBreakInACellDrawnOnOneLineKeepsTheWordsApart) {
  if (const std::string missing = test::MissingPdfReaders({"pdftotext"}); !missing.empty()) GTEST_SKIP() << missing;
  const std::string records = "Text\r\n\"Omega\r\nlast\"\r\n\"Omega\nlast\"\r\n\"Omega\rlast\"\r\nOmega last\r\n";
  auto doc = SheetBoundTo(Tmp("breaks.csv"), records, TQZLCsvQuote::scqDoubleQuotes);
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "{Text", "");
  TPNDBarcode& bars = *TPNDFactory::AddBaseBarcode(*doc, test::SheetMM(4), test::SheetMM(14), "X", TQZLBarType::btCODE39EX);
  bars.SetShowNumber(true);
  bars.SetData(TQZLFillType::ftNone, "{Text", "");
  doc->EndUpdate();
  const std::string printed = Tmp("breaks-printed.pdf"), exported = Tmp("breaks.pdf");
  ASSERT_EQ(test::PrintIntoPdf(*doc, printed), "");
  doc->ExportDoc(TQZLExport::exPDF, exported, 1, 1, 80, false, false, false);
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  for (const std::string& pdf : {printed, exported}) {
    SCOPED_TRACE(pdf);
    const test::TPages pages = test::Words(pdf);
    ASSERT_FALSE(pages.empty());
    // Label 4 holds a blank; labels 1 to 3 the line ends.
    const std::vector<test::TWord> blank = CellWords(pages, 2, 1);
    ASSERT_EQ(Texts(blank), "Omega last Omega last");
    for (int column = 1; column <= 3; ++column) {
      const std::vector<test::TWord> words = CellWords(pages, 1, column);
      ASSERT_EQ(Texts(words), Texts(blank)) << "label " << column;
      // The text where label 4 has it; the digits, centred under bars of another width, with
      // the same gap and widths.
      const double shift = (column - 1) * test::kLabelW * 72.0 / 25.4;
      for (size_t w = 0; w < 2; ++w) {
        EXPECT_NEAR(words[w].x0 - shift, blank[w].x0, 0.2) << "label " << column << ", word " << w;
        EXPECT_NEAR(words[w].x1 - shift, blank[w].x1, 0.2) << "label " << column << ", word " << w;
      }
      for (size_t w = 0; w < 4; w += 2) {
        EXPECT_NEAR(words[w + 1].x0 - words[w].x1, blank[w + 1].x0 - blank[w].x1, 0.2) << "label " << column;
        EXPECT_NEAR(words[w + 1].x1 - words[w].x0, blank[w + 1].x1 - blank[w].x0, 0.2) << "label " << column;
      }
    }
  }
  std::string error;
  const test::TPdfTexts texts = test::ReadPdfTexts({printed, exported}, &error);
  ASSERT_EQ(error, "");
  for (const auto& [file, readers] : texts)
    for (int r = 0; r < test::kPdfReaderCount; ++r) {
      SCOPED_TRACE(file + ", " + test::kPdfReaders[r]);
      ASSERT_FALSE(readers[r].pages.empty()) << readers[r].error;
      const std::string& page = readers[r].pages.front();
      EXPECT_EQ(page.find("Omegalast"), std::string::npos) << page;
      // PDFium reads the maps' text as it is: the values' line ends as typed.
      if (std::string(test::kPdfReaders[r]) == "pdfium")
        for (const char* value : {"Omega\r\nlast\r\nOmega\r\nlast", "Omega\nlast\r\nOmega\nlast", "Omega\rlast\r\nOmega\rlast"})
          EXPECT_NE(page.find(value), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace pnd
