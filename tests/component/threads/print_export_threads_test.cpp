// Print and export jobs under threads (also built and run under ThreadSanitizer by
// scripts/tsan.sh): jobs asked from two threads at once run one after the other, each right.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "document/print_info.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
         aName;
}

TEST(PrintExportThreads, ExportsAndAPrintAskedAtOnceAreEachRight) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  auto doc = test::NewSheet(Tmp("rows.csv"), 30);
  auto printers = std::make_shared<test::TPdfPrinters>(Tmp("printed.pdf"));
  doc->SetPrinterList(printers);
  doc->PrintInfo().SetPrinterIndex(0);
  doc->CheckPrintData();
  std::vector<std::thread> askers;
  askers.emplace_back([&] { doc->ExportDoc(TQZLExport::exPDF, Tmp("a.pdf"), 1, 1, 80, false, false, false); });
  askers.emplace_back([&] { doc->ExportDoc(TQZLExport::exPNG, Tmp("b.png"), 1, 1, 80, false, false, false); });
  for (std::thread& t : askers) t.join();
  // The print leaves the run past its last page; the next export plans it afresh once the print
  // has ended.
  doc->Print();
  doc->ExportDoc(TQZLExport::exPDF, Tmp("c.pdf"), 1, 1, 80, true, false, false);
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "");
  const std::string a = test::RunCommand("pdftotext '" + Tmp("a.pdf") + "' - 2>/dev/null");
  const std::string printed = test::RunCommand("pdftotext '" + printers->file + "' - 2>/dev/null");
  const std::string c = test::RunCommand("pdftotext '" + Tmp("c.pdf") + "' - 2>/dev/null");
  for (int row = 1; row <= 21; ++row) {
    EXPECT_NE(a.find(test::RowName(row)), std::string::npos) << row;
    EXPECT_NE(c.find(test::RowName(row)), std::string::npos) << row;
  }
  EXPECT_EQ(a.find(test::RowName(22)), std::string::npos);
  for (int row = 1; row <= 30; ++row) EXPECT_NE(printed.find(test::RowName(row)), std::string::npos) << row;
  EXPECT_EQ(QImage(QString::fromStdString(Tmp("b.png"))).size(), QSize(794, 1123));
}

}  // namespace
}  // namespace pnd
