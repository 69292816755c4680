// Planning a print run: label and page counts, the sources that take part, stepping records and
// counters, jumps to pages and the filling of the preview copies.
#include <gtest/gtest.h>

#include <fstream>

#include "document/counter.h"
#include "document/data.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "support/bound_item.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::TTestLabel;

using test::TBound;

class TSymbolItem : public test::TTestItem {
 public:
  TSymbolItem(TPNDBaseLabel& aOwner, bool aPreview, TPNDBaseLibSymbol* aShown)
      : TTestItem(aOwner, aPreview, TQZLItemType::itSymbol), shown(aShown) {}
  TPNDBaseLibSymbol* ShownLibSymbol() const override { return shown; }
  TPNDBaseLibSymbol* shown;
};

class Planning : public ::testing::Test {
 protected:
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDData& data = doc->Data();
  TPNDBasePrintInfo& info = doc->PrintInfo();

  void Sheet(int rows, int columns) {
    doc->Measure().SetRows(rows);
    doc->Measure().SetColumns(columns);
  }
  TBound& Bound(TQZLFillType aType, const std::string& aName) {
    return TPNDBaseItem::Create<TBound>(*doc, false, aType, aName);
  }
  // One preview copy per cell of the sheet.
  std::vector<TBound*> Copies(TQZLFillType aType, const std::string& aName) {
    std::vector<TBound*> copies;
    for (int r = 1; r <= doc->Measure().Rows(); ++r)
      for (int c = 1; c <= doc->Measure().Columns(); ++c) {
        auto& copy = TPNDBaseItem::Create<TBound>(*doc, true, aType, aName);
        copy.PreviewPos(static_cast<int16_t>(c), static_cast<int16_t>(r));
        copies.push_back(&copy);
      }
    return copies;
  }
  void Csv(const std::string& aText) {
    const std::string path = std::string(PONDARI_TEST_TMP) + "/plan_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    std::ofstream(path, std::ios::binary) << aText;
    data.SetCsvData(path, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
    data.SetDataSel("CsvFile");
  }
};

TEST_F(Planning, WithoutBoundItemsTheAskedLabelsArePrinted) {
  info.SetNumLabs(5);
  info.SetRepetition(3);
  doc->CheckPrintData();
  EXPECT_EQ(info.FillType(), TQZLFillType::ftNone);
  EXPECT_EQ(info.LabelsToPrint(), 15);
  EXPECT_EQ(info.PagesToPrint(), 1);
  EXPECT_EQ(info.CurrentLabel(), 1);
  EXPECT_EQ(info.LastPageFill(), -1);
  info.SetNumLabs(INT32_MAX);
  doc->CheckPrintData();
  EXPECT_EQ(info.LabelsToPrint(), INT32_MAX);  // held, never wrapped
}

TEST_F(Planning, PagesFromTheFirstCell) {
  Sheet(3, 2);
  info.SetFirstRow(2);
  info.SetFirstCol(2);
  info.SetNumLabs(10);
  doc->CheckPrintData();
  EXPECT_EQ(info.FirstPageLabels(), 3);
  EXPECT_EQ(info.PagesToPrint(), 3);  // (10 - 3) div 6 + 1, plus 1 for the remainder
}

TEST_F(Planning, CountersTakePartOnceAndSizeTheRun) {
  data.SetLinkData(true);
  info.SetNumLabs(5);
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.Name = "Serial";
  c.SetNumTo(20);
  Bound(TQZLFillType::ftCounter, "serial");
  Bound(TQZLFillType::ftCounter, "Serial");
  c.SetCounter(7);
  doc->CheckPrintData();
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Counter(), 1);
  EXPECT_EQ(info.FillType(), TQZLFillType::ftCounter);
  EXPECT_EQ(info.LabelsToPrint(), 20);
  doc->NextData();
  EXPECT_EQ(c.Value(), "2");
  // A bound item that is not printed does not activate its counter.
  TPNDCounter& hidden = TPNDCounter::Create(*doc);
  hidden.Name = "Hidden";
  TBound& h = Bound(TQZLFillType::ftCounter, "Hidden");
  auto opts = h.Options();
  opts.Exclude(TQZLayerOp::lopPrint);
  h.SetOptions(opts);
  doc->CheckPrintData();
  EXPECT_FALSE(hidden.Active());
}

TEST_F(Planning, ListsAndQuestionsOfBoundItemsBecomeActive) {
  data.SetLinkData(true);
  data.AddListVal("Sizes");
  data.AddListVal("Unused");
  data.AddAskVal("Batch");
  Bound(TQZLFillType::ftList, "SIZES");
  Bound(TQZLFillType::ftAsk, "batch");
  doc->CheckPrintData();
  EXPECT_TRUE(data.HasList());
  EXPECT_TRUE(data.HasQuest());
  EXPECT_TRUE(data.GetListVal(1)->Active());
  EXPECT_FALSE(data.GetListVal(2)->Active());
  EXPECT_TRUE(data.GetAskField(1)->Active);
}

TEST_F(Planning, EmptySourceWithACounterStepsNothing) {
  data.SetJson(R"({"Rows": []})");
  data.SetDataSel("Rows");
  data.SetLinkData(true);
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.Name = "N";
  Bound(TQZLFillType::ftCounter, "N");
  doc->CheckPrintData();
  EXPECT_EQ(info.FillType(), TQZLFillType::ftNone);
  doc->NextData();
  EXPECT_EQ(c.Counter(), 1);
}

TEST_F(Planning, RecordsWithCountersAdvanceBoth) {
  Csv("Name\nA\nB\nC\n");
  data.SetLinkData(true);
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.Name = "N";
  Bound(TQZLFillType::ftCounter, "N");
  Bound(TQZLFillType::ftJson, "Name");
  doc->CheckPrintData();
  EXPECT_EQ(info.FillType(), TQZLFillType::ftCsvCount);
  EXPECT_EQ(info.LabelsToPrint(), 100);  // the larger of the counter's 100 and the data's 3
  doc->NextData();
  EXPECT_EQ(data.DataValue("Name", ""), "B");
  EXPECT_EQ(c.Value(), "2");
  doc->GoToPage(1, false, false);  // restarts the records and the active counters
  EXPECT_EQ(data.DataValue("Name", ""), "A");
  EXPECT_EQ(c.Value(), "1");
}

TEST_F(Planning, GoToPageComputesTheRecordWithoutARepetitionField) {
  Sheet(3, 2);
  info.SetRepetition(2);
  info.SetNumLabs(40);
  data.SetJson(R"({"R": [{"i": 1}, {"i": 2}, {"i": 3}, {"i": 4}, {"i": 5}, {"i": 6}, {"i": 7}, {"i": 8}]})");
  data.SetDataSel("R");
  data.SetLinkData(true);
  Bound(TQZLFillType::ftJson, "i");
  doc->CheckPrintData();
  doc->GoToPage(3, false, false);
  EXPECT_EQ(info.CurrentLabel(), 13);
  EXPECT_EQ(info.CurrentPage(), 3);
  EXPECT_EQ(data.Pos(), 7);
  EXPECT_EQ(data.PosRepeat(), 1);
  doc->GoToPage(3, false, true);  // already there: nothing moves
  EXPECT_EQ(data.Pos(), 7);
}

TEST_F(Planning, GoToPageStepsLabelsWithARepetitionField) {
  Sheet(2, 2);
  Csv("Name;N\nA;3\nB;2\nC;4\n");
  data.SetFieldRepeat("N");
  data.SetLinkData(true);
  Bound(TQZLFillType::ftJson, "Name");
  doc->CheckPrintData();
  EXPECT_EQ(info.LabelsToPrint(), 9);
  EXPECT_EQ(info.PagesToPrint(), 3);
  doc->GoToPage(2, false, false);  // labels 1-4 passed: A A A B
  EXPECT_EQ(info.CurrentLabel(), 5);
  EXPECT_EQ(data.DataValue("Name", ""), "B");
  doc->GoToPage(3, false, false);  // labels 1-8: A A A B B C C C
  EXPECT_EQ(info.CurrentLabel(), 9);
  EXPECT_EQ(data.DataValue("Name", ""), "C");
}

TEST_F(Planning, FillPageGivesEachCellItsLabelOnce) {
  Sheet(2, 3);
  info.SetFirstRow(1);
  info.SetFirstCol(2);
  Csv("Name\nR1\nR2\nR3\nR4\nR5\nR6\nR7\n");
  data.SetLinkData(true);
  Bound(TQZLFillType::ftJson, "Name");
  doc->CheckPrintData();
  const std::vector<TBound*> copies = Copies(TQZLFillType::ftJson, "Name");
  EXPECT_EQ(info.PagesToPrint(), 2);  // 5 labels on page 1, 2 on page 2
  doc->GoToPage(1, true, false);
  std::vector<std::string> page1;
  for (TBound* copy : copies) page1.push_back(copy->filled.empty() ? "-" : copy->filled.back());
  EXPECT_EQ(page1, (std::vector<std::string>{"-", "R1", "R2", "R3", "R4", "R5"}));
  EXPECT_EQ(copies[1]->recalcs, (std::vector<uint16_t>{1}));
  doc->FillPage(1);  // the same page again: nothing is filled
  EXPECT_EQ(copies[1]->filled.size(), 1u);
  doc->GoToPage(2, true, false);
  std::vector<std::string> page2;
  for (TBound* copy : copies) page2.push_back(copy->filled.back());
  EXPECT_EQ(page2, (std::vector<std::string>{"R6", "R7", "R2", "R3", "R4", "R5"}));  // only two labels left
}

TEST_F(Planning, PurgeSymbolsKeepsTheFirstAndTheShownOnes) {
  std::vector<TPNDBaseLibSymbol*> defs;
  for (const char* guid : {"{A}", "{B}", "{C}"}) {
    auto def = std::make_unique<TPNDBaseLibSymbol>(guid);
    defs.push_back(def.get());
    doc->AddSymbol(def, false);
  }
  TPNDBaseItem::Create<TSymbolItem>(*doc, false, defs[2]);
  doc->PurgeSymbols();
  ASSERT_EQ(doc->SymbolCount(), 2);
  EXPECT_EQ(doc->GetSymbol(1)->Guid(), "{A}");
  EXPECT_EQ(doc->GetSymbol(2)->Guid(), "{C}");
}

}  // namespace
}  // namespace pnd
