/*
 * Checks the settings of a print run: how many labels the first page takes, how setters limit
 * their values and what the stored block carries. Each test makes a fresh document and works on
 * its print info. The grid comes from the document's Measure object, so a change there alters the
 * counts too. The last test writes with one document and reads into another, to show which
 * settings travel.
 */
#include "document/print_info.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;

// Counts the requests to switch the system printer.
class TPrinterLabel : public test::TTestLabel {
 public:
  void SelectPrinter() override { ++selects; }
  int selects = 0;
};

TEST(PrintInfo, FirstPageLabelsCountsFromTheStartingCell) {
  auto doc = TPNDBaseLabel::Create<TPrinterLabel>();  // 7 rows of 3
  TPNDBasePrintInfo& p = doc->PrintInfo();
  EXPECT_EQ(p.LabelsPerPage(), 21);
  EXPECT_EQ(p.FirstPageLabels(), 21);
  p.SetFirstRow(3);
  p.SetFirstCol(2);
  // Two full rows of 3 and one cell of row 3 are skipped: 21 - 7 = 14.
  EXPECT_EQ(p.FirstPageLabels(), 14);
  doc->Measure().SetContinousPaper(true);  // one cell
  EXPECT_EQ(p.FirstPageLabels(), 1);
}

// Rows and columns are Integers of their own; their product must not overflow.
TEST(PrintInfo, LabelCountsOfAHugeGridStayInRange) {
  auto doc = TPNDBaseLabel::Create<TPrinterLabel>();
  TPNDBasePrintInfo& p = doc->PrintInfo();
  doc->Measure().SetRows(100000);
  doc->Measure().SetColumns(100000);
  EXPECT_EQ(p.LabelsPerPage(), INT32_MAX);
  EXPECT_EQ(p.FirstPageLabels(), INT32_MAX);
  p.SetFirstRow(2);
  p.SetFirstCol(2);
  // The skipped cells must come off before the limit is applied: 10000000000 - 100001 is still
  // above INT32_MAX.
  EXPECT_EQ(p.FirstPageLabels(), INT32_MAX);
  doc->Measure().SetRows(3);
  doc->Measure().SetColumns(2);
  EXPECT_EQ(p.FirstPageLabels(), 2 * (3 - 2 + 1) - 2 + 1);
}

TEST(PrintInfo, SettersClamp) {
  auto doc = TPNDBaseLabel::Create<TPrinterLabel>();
  TPNDBasePrintInfo& p = doc->PrintInfo();
  p.SetFirstRow(10);
  EXPECT_EQ(p.FirstRow(), 7);
  p.SetFirstRow(0);
  EXPECT_EQ(p.FirstRow(), 1);
  p.SetFirstCol(5);
  EXPECT_EQ(p.FirstCol(), 3);

  p.SetFirstLab(5);
  EXPECT_EQ(p.LastLab(), 5);  // pulled along
  p.SetLastLab(2);
  EXPECT_EQ(p.FirstLab(), 2);
  EXPECT_EQ(p.LastLab(), 2);
  p.SetLastLab(-4);
  EXPECT_EQ(p.LastLab(), 1);
  EXPECT_EQ(p.FirstLab(), 1);

  p.SetNumLabs(0);
  EXPECT_EQ(p.NumLabs(), 1);
  // Cleared first, so that the flag seen below comes from SetRepetition, which sets it even for a
  // clamped value.
  doc->SetModified(false);
  p.SetRepetition(-1);
  EXPECT_EQ(p.Repetition(), 1);
  EXPECT_TRUE(doc->Modified());

  // Lengths in document units, clamped to the 60 x 35 mm label.
  p.SetMarginLeft(12);
  EXPECT_EQ(p.BaseMarginLeft(), 12000);
  p.SetMarginLeft(500);
  EXPECT_EQ(p.BaseMarginLeft(), 60000);
  p.SetMarginBottom(-1);
  EXPECT_EQ(p.BaseMarginBottom(), 0);
  p.SetHeight(40);
  EXPECT_EQ(p.BaseHeight(), 35000);
  // The base values stay in thousandths of a millimetre whatever the unit: 1.5 cm gives 15000.
  doc->SetUnits(TQZLUnits::unCM);
  p.SetMarginTop(1.5f);
  EXPECT_EQ(p.BaseMarginTop(), 15000);
  EXPECT_FLOAT_EQ(p.MarginTop(), 1.5f);

  // Setting the index it already has must not ask for the printer a second time.
  p.SetPrinterIndex(2);
  p.SetPrinterIndex(2);
  EXPECT_EQ(p.PrinterIndex(), 2);
  EXPECT_EQ(doc->selects, 1);

  EXPECT_EQ(p.GetPage(), 0);
  p.SetCurrentPage(4);
  // The page is kept but reported as 0 until a fill type is set.
  EXPECT_EQ(p.GetPage(), 0);
  p.SetFillType(TQZLFillType::ftCounter);
  EXPECT_EQ(p.GetPage(), 4);
}

TEST(PrintInfo, BlocksCarryThreeSettings) {
  auto doc = TPNDBaseLabel::Create<TPrinterLabel>();
  TPNDBasePrintInfo& p = doc->PrintInfo();
  p.SetRepetition(4);
  p.SetOrientation(TPrinterOrientation::poLandscape);
  p.SetCopies(2);
  p.SetNumLabs(9);
  TBinaryWriter w;
  p.WriteData(w);
  const std::string bytes = w.TakeBytes();
  // Repetition in four bytes, lowest first, then one byte of orientation and four of copies. The
  // length is given because the text holds zero bytes.
  EXPECT_EQ(bytes, std::string("\x04\0\0\0\x01\x02\0\0\0", 9));

  auto other = TPNDBaseLabel::Create<TPrinterLabel>();
  other->PrintInfo().SetNumLabs(5);
  TBinaryReader r(bytes);
  other->PrintInfo().ReadData(3200, r);
  EXPECT_EQ(other->PrintInfo().Repetition(), 4);
  EXPECT_EQ(other->PrintInfo().Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(other->PrintInfo().Copies(), 2);
  EXPECT_EQ(other->PrintInfo().NumLabs(), 5);

  json j = json::object();
  p.WriteJson(j);
  EXPECT_EQ(j.dump(), R"({"PrintInfo":{"NumLabels":9,"Repetition":4,"PrinterOrientation":1}})");

  // An orientation out of range, and a block cut short, change nothing.
  const std::string badOrientation("\x07\0\0\0\x02\x01\0\0\0", 9);
  // The first block holds a valid repetition of 7 before its bad orientation, so nothing may be
  // assigned until the values are checked. The second ends inside the copies.
  for (const std::string& bad : {badOrientation, bytes.substr(0, 7)}) {
    TBinaryReader br(bad);
    EXPECT_THROW(other->PrintInfo().ReadData(3200, br), EPondari);
    EXPECT_EQ(other->PrintInfo().Repetition(), 4);
    EXPECT_EQ(other->PrintInfo().Orientation(), TPrinterOrientation::poLandscape);
  }
}

}  // namespace
}  // namespace pnd
