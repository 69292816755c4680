// The bytes of a sheet's CSV file print as they mean, read back from the printed and the exported
// PDF: UTF-8 with or without a byte-order mark, Windows-1252 without one, and bytes that are no
// valid UTF-8 as Windows-1252. A CSV file of random bytes is read and exported soundly.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

using test::Tmp;

// The sheet with one text bound to the column "Text" of a CSV file holding aBytes.
std::unique_ptr<TPondariVCL> SheetOfCsv(const std::string& aCsv, const std::string& aBytes) {
  test::WriteFileBytes(aCsv, aBytes);
  auto doc = test::EmptySheet();
  TPNDData& data = doc->Data();
  data.SetCsvData(aCsv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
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

// 10 MB of random bytes after a header line: Windows-1252 text of many lines and columns, whose
// first page exports.
TEST(CsvEncoding, TenMegabytesOfRandomBytesExport) {
  std::mt19937 random(91);
  std::string bytes = "Text\r\n";
  bytes.reserve(10 << 20);
  while (bytes.size() < (10u << 20)) bytes.push_back(static_cast<char>(random() & 0xFF));
  auto doc = SheetOfCsv(Tmp("random.csv"), bytes);
  const std::string pdf = Tmp("random.pdf");
  doc->ExportDoc(TQZLExport::exPDF, pdf, 1, 1, 80, false, false, false);
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "");
  EXPECT_GT(test::ReadFileBytes(pdf).size(), 0u);
}

}  // namespace
}  // namespace pnd
