// Planning a print run: label and page counts, the sources that take part, stepping records and
// counters, jumps to pages and the filling of the preview copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "document/counter.h"
#include "document/data.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/bound_item.h"
#include "support/document_fixture.h"
#include "support/run_counter.h"

namespace pnd {
namespace {

using test::TTestLabel;

using test::TBound;

// An item that reports a given symbol as the one it shows, which is what keeps a symbol from being
// purged. It holds a plain pointer and does not delete it.
class TSymbolItem : public test::TTestItem {
 public:
  TSymbolItem(TPNDBaseLabel& aOwner, bool aPreview, TPNDBaseLibSymbol* aShown)
      : TTestItem(aOwner, aPreview, TQZLItemType::itSymbol), shown(aShown) {}
  TPNDBaseLibSymbol* ShownLibSymbol() const override { return shown; }
  TPNDBaseLibSymbol* shown;
};

class Planning : public ::testing::Test {
 protected:
  // Declared before data and info because members are initialised in order and both refer into
  // this document. A test that puts another document here must fetch its own references, since
  // these two stay with the first one.
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDData& data = doc->Data();
  TPNDBasePrintInfo& info = doc->PrintInfo();

  // Goes through doc at the time of the call, so it also works on a document a test has put in its
  // place.
  void Sheet(int rows, int columns) {
    doc->Measure().SetRows(rows);
    doc->Measure().SetColumns(columns);
  }
  TBound& Bound(TQZLFillType aType, const std::string& aName) {
    return TPNDBaseItem::Create<TBound>(*doc, false, aType, aName);
  }
  // One preview copy per cell of the sheet.
  std::vector<TBound*> Copies(TQZLFillType aType, const std::string& aName) {
    // Filled row by row, so the copy for a cell has the index (row - 1) * columns + column - 1.
    // The tests rely on this order when they compare copies with labels.
    std::vector<TBound*> copies;
    for (int r = 1; r <= doc->Measure().Rows(); ++r)
      for (int c = 1; c <= doc->Measure().Columns(); ++c) {
        auto& copy = TPNDBaseItem::Create<TBound>(*doc, true, aType, aName);
        // The column comes first here, unlike the row-first order of Sheet.
        copy.PreviewPos(static_cast<int16_t>(c), static_cast<int16_t>(r));
        copies.push_back(&copy);
      }
    return copies;
  }
  void Csv(const std::string& aText, TPNDData* aData = nullptr) {
    // The test's name is part of the path, so tests of this fixture do not overwrite each other's
    // file.
    const std::string path = std::string(PONDARI_TEST_TMP) + "/plan_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed
    // and complete before SetCsvData gets its path.
    std::ofstream(path, std::ios::binary) << aText;
    // A test with its own document passes that document's data, because the fixture's reference
    // belongs to the first one.
    TPNDData& d = aData ? *aData : data;
    d.SetCsvData(path, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
    d.SetDataSel("CsvFile");
  }
};

TEST_F(Planning, WithoutBoundItemsTheAskedLabelsArePrinted) {
  info.SetNumLabs(5);
  info.SetRepetition(3);
  doc->CheckPrintData();
  EXPECT_EQ(info.FillType(), TQZLFillType::ftNone);
  // With nothing bound, the run is the labels asked for times the repetition: 5 * 3 = 15.
  EXPECT_EQ(info.LabelsToPrint(), 15);
  EXPECT_EQ(info.PagesToPrint(), 1);
  EXPECT_EQ(info.CurrentLabel(), 1);
  EXPECT_EQ(info.LastPageFill(), -1);
  info.SetNumLabs(INT32_MAX);
  doc->CheckPrintData();
  EXPECT_EQ(info.LabelsToPrint(), INT32_MAX);  // held, never wrapped
}

TEST_F(Planning, PagesFromTheFirstCell) {
  // Page 1 has the cells (2,2), (3,1) and (3,2) for three labels, page 2 takes six and page 3 the
  // last one, 10 in all.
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
  // The two names differ in case but mean the same counter. It must be stepped once a label, not
  // once an item, so one NextData leads from 1 to 2 and not to 3.
  Bound(TQZLFillType::ftCounter, "serial");
  Bound(TQZLFillType::ftCounter, "Serial");
  // Moves the counter off its start, to show that planning sets it back to 1.
  c.SetCounter(7);
  doc->CheckPrintData();
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Counter(), 1);
  EXPECT_EQ(info.FillType(), TQZLFillType::ftCounter);
  // The counter's 20 numbers decide the length of the run, not the 5 labels asked for.
  EXPECT_EQ(info.LabelsToPrint(), 20);
  doc->NextData();
  EXPECT_EQ(c.Value(), "2");
  // A bound item that is not printed does not activate its counter.
  TPNDCounter& hidden = TPNDCounter::Create(*doc);
  hidden.Name = "Hidden";
  TBound& h = Bound(TQZLFillType::ftCounter, "Hidden");
  // This is a copy of the options, so the change takes effect through SetOptions.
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
  // Names are matched without regard to case, for lists and for questions. Positions in both count
  // from 1, so the unused list is number 2.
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
  // The selected source exists but has no records. That outweighs the bound counter: the fill type
  // is ftNone and NextData leaves the counter at its first number.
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
  // Label 2 is still on page 1, but with the last argument false the jump is made all the same and
  // goes back to label 1.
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
  // Two pages of 6 cells come before page 3, so it starts at label 13. With two labels a record,
  // the 12 labels before it use up six records, which leaves record 7 at its first repeat.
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
  // The field N says how many labels each record gets: 3 + 2 + 4 = 9, on pages of 4. Records take
  // different numbers of labels, so a plain division cannot tell which record a page starts with.
  Csv("Name;N\nA;3\nB;2\nC;4\n");
  data.SetFieldRepeat("N");
  data.SetLinkData(true);
  Bound(TQZLFillType::ftJson, "Name");
  doc->CheckPrintData();
  EXPECT_EQ(info.LabelsToPrint(), 9);
  EXPECT_EQ(info.PagesToPrint(), 3);
  // Label 5 is the second B, so the jump has to land inside a record's repeats and not at its
  // start.
  doc->GoToPage(2, false, false);  // labels 1-4 passed: A A A B
  EXPECT_EQ(info.CurrentLabel(), 5);
  EXPECT_EQ(data.DataValue("Name", ""), "B");
  // Label 9 is the fourth and last C.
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
  // The first copy lies before the starting cell (1,2), so page 1 leaves it empty and the second
  // copy gets R1.
  const std::vector<TBound*> copies = Copies(TQZLFillType::ftJson, "Name");
  EXPECT_EQ(info.PagesToPrint(), 2);  // 5 labels on page 1, 2 on page 2
  // The second argument asks for the page's copies to be filled as part of the jump.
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
  // Page 2 starts in the first cell again. The four cells past the last label are not cleared and
  // keep what page 1 gave them.
  EXPECT_EQ(page2, (std::vector<std::string>{"R6", "R7", "R2", "R3", "R4", "R5"}));  // only two labels left
}

// Every page reached by GoToPage, in any order, gives the counters and the records the values
// that stepping label by label from the first label (as printing does) reaches, and FillPage gives
// each cell of the page its label's values.
TEST_F(Planning, PagesTakeTheValuesSteppingLabelByLabelReaches) {
  enum class TSource { none, csv, json, csvRepeatColumn };
  // The counter's own repeat (counterRepeat) is separate from the repetition of the whole run, so
  // a case can set them to different values. In the JSON case each record takes 2 labels while
  // each number takes 3, so the two change at different labels.
  struct TCase {
    const char* name;
    int rows, columns, firstRow, firstCol;
    int64_t from, to;
    int32_t step;
    int16_t counterRepeat;
    int32_t repetition, numLabs;
    TSource source;
  };
  const TCase cases[] = {
      {"counter 1..30", 7, 3, 1, 1, 1, 30, 1, 1, 1, 1, TSource::none},
      {"counter repeated 3 times", 7, 3, 1, 1, 1, 30, 1, 3, 1, 1, TSource::none},
      {"counter in steps of 5", 7, 3, 1, 1, 1, 150, 5, 1, 1, 1, TSource::none},
      {"numbers run out from cell 2,2", 3, 2, 2, 2, 10, 14, 1, 2, 1, 25, TSource::none},
      {"counter stepping down", 3, 3, 1, 2, 100, 100, -7, 2, 1, 40, TSource::none},
      {"CSV rows and a counter", 7, 3, 1, 1, 1001, 1050, 1, 1, 1, 1, TSource::csv},
      {"CSV rows 3 times and a counter", 7, 3, 1, 1, 1001, 1150, 1, 1, 3, 1, TSource::csv},
      {"JSON records twice, counter 3 times", 2, 3, 1, 3, 1, 9, 1, 3, 2, 1, TSource::json},
      {"CSV repetition column and a counter", 2, 2, 1, 1, 5, 50, 5, 1, 1, 1, TSource::csvRepeatColumn},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Destroys the document of the case before. From here on the fixture's data and info must not
    // be used, so the loop takes d and pi from the new document.
    doc = TPNDBaseLabel::Create<TTestLabel>();
    TPNDData& d = doc->Data();
    TPNDBasePrintInfo& pi = doc->PrintInfo();
    Sheet(k.rows, k.columns);
    pi.SetFirstRow(k.firstRow);
    pi.SetFirstCol(k.firstCol);
    pi.SetRepetition(k.repetition);
    pi.SetNumLabs(k.numLabs);
    TPNDCounter& counter = test::RunCounter(*doc, "Lot", "Lot", k.from, k.to, k.step, k.counterRepeat);
    std::string records = "Name;N\n";
    // N runs 2, 3, 1 and so on, which makes 101 labels of the 50 records. It matters just in the
    // case that names N as its repetition field.
    for (int i = 1; i <= 50; ++i) records += "R" + std::to_string(i) + ";" + std::to_string(i % 3 + 1) + "\n";
    switch (k.source) {
      case TSource::none: break;
      case TSource::csv: Csv(records, &d); break;
      case TSource::csvRepeatColumn:
        Csv(records, &d);
        d.SetFieldRepeat("N");
        break;
      case TSource::json:
        d.SetJson(R"({"R": [{"Name": "J1"}, {"Name": "J2"}, {"Name": "J3"}, {"Name": "J4"}]})");
        d.SetDataSel("R");
        break;
    }
    d.SetLinkData(true);
    Bound(TQZLFillType::ftCounter, "Lot");
    if (k.source != TSource::none) Bound(TQZLFillType::ftJson, "Name");
    doc->CheckPrintData();
    const std::vector<TBound*> lots = Copies(TQZLFillType::ftCounter, "Lot");
    const std::vector<TBound*> names = Copies(TQZLFillType::ftJson, "Name");
    const int64_t labels = pi.LabelsToPrint();
    const int pages = pi.PagesToPrint();
    // Page 2 is visited by number below, and a run of one page would test no jump.
    ASSERT_GE(pages, 2);

    // What printing shows on every label.
    std::vector<std::pair<std::string, std::string>> stepped(static_cast<size_t>(labels) + 1);
    for (int64_t label = 1; label <= labels; ++label) {
      // Read before stepping, because planning has already set up label 1. Entry 0 stays unused,
      // so a label's number is its index.
      stepped[static_cast<size_t>(label)] = {counter.Value(), d.DataValue("Name", "")};
      doc->NextData();
    }

    // Starts with the last page, straight from where the stepping ended, then goes back to 1,
    // forward through the pages and back to 2. For three pages that is 3, 1, 2, 3, 2. The braces
    // make a list with one entry, not a list of that length.
    std::vector<int> order{pages};
    for (int p = 1; p <= pages; ++p) order.push_back(p);
    order.push_back(2);
    const int columns = k.columns, perPage = k.rows * k.columns;
    for (int page : order) {
      SCOPED_TRACE("page " + std::to_string(page));
      doc->GoToPage(page, false, false);
      // Page 1 may be short, later pages take the whole grid. On 3 rows of 2 starting at cell
      // (2,2), page 1 takes 3 labels, page 2 starts at label 4 and page 3 at label 10.
      const int64_t first = page == 1 ? 1 : pi.FirstPageLabels() + int64_t{perPage} * (page - 2) + 1;
      ASSERT_EQ(pi.CurrentLabel(), first);
      EXPECT_EQ(counter.Value(), stepped[static_cast<size_t>(first)].first);
      EXPECT_EQ(d.DataValue("Name", ""), stepped[static_cast<size_t>(first)].second);
      doc->FillPage(page);
      // Slots count from 0, row by row. A start at row 1, column 3 gives slot 2, and just page 1
      // has such an offset.
      const int firstSlot = page == 1 ? (k.firstRow - 1) * columns + k.firstCol - 1 : 0;
      for (size_t i = 0; i < lots.size(); ++i) {
        const int slot = (lots[i]->PreviewRow() - 1) * columns + lots[i]->PreviewCol() - 1;
        // With the first label 1 in slot 2, slot 4 holds label 1 + 4 - 2 = 3.
        const int64_t label = first + slot - firstSlot;
        // Cells before the start or past the last label belong to no label of this page and may
        // still show an earlier page, so they are not compared.
        if (slot < firstSlot || label > labels) continue;
        // Has to stop the test, since taking the last entry of an empty list is undefined.
        ASSERT_FALSE(lots[i]->filled.empty());
        EXPECT_EQ(lots[i]->filled.back(), stepped[static_cast<size_t>(label)].first) << "label " << label;
        // Both lists were made in the same cell order, so one index means the same cell in each.
        if (k.source != TSource::none) {
          EXPECT_EQ(names[i]->filled.back(), stepped[static_cast<size_t>(label)].second);
        }
      }
    }
  }
}

// A grid past the cells a sheet can hold is refused before anything is made for it, and leaves
// no run behind; the largest legal grid plans and fills a page of a few labels at once.
TEST_F(Planning, GridsPastTheCellsASheetHoldsAreRefused) {
  struct TCase {
    int32_t rows, columns;
    bool refused;
  };
  // The limit is the product of rows and columns against INT32_MAX, 2147483647. 46340 squared is
  // 2147395600 and fits, 46341 squared is 2147488281 and does not. 65536 squared would wrap to 0
  // in 32 bits and look small. One row or one column of INT32_MAX cells is exactly at the limit.
  const TCase cases[] = {{65536, 65536, true},   {46341, 46341, true},         {INT32_MAX, 2, true},
                         {46340, 46340, false},  {1, INT32_MAX, false},        {INT32_MAX, 1, false}};
  data.SetLinkData(true);
  TPNDCounter& counter = TPNDCounter::Create(*doc);
  counter.Name = "Lot";
  counter.SetNumTo(5);
  Bound(TQZLFillType::ftCounter, "Lot");
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + " x " + std::to_string(k.columns));
    Sheet(1, 1);
    // Plans a legal sheet first, so that a refusal afterwards has a run and a preview copy to
    // clear away.
    doc->CheckPrintData();
    TBound& copy = TPNDBaseItem::Create<TBound>(*doc, true, TQZLFillType::ftCounter, "Lot");
    copy.PreviewPos(5, 1);
    // Set beforehand, to show that a refused plan does not reset the flag.
    doc->SetModified(true);
    Sheet(k.rows, k.columns);
    if (k.refused) {
      // Caught by hand because the message is checked as well as the type.
      try {
        doc->CheckPrintData();
        ADD_FAILURE() << "planned";
      } catch (const ERangeError& e) {
        EXPECT_NE(std::string(e.what()).find("more than a sheet can hold"), std::string::npos) << e.what();
      }
      // Nothing of the 1 x 1 plan may survive the refusal, or a caller could go on with counts
      // that do not fit the new grid.
      EXPECT_EQ(info.LabelsToPrint(), 0);
      EXPECT_EQ(info.PagesToPrint(), 0);
      EXPECT_EQ(doc->PreviewCount(), 0);
      EXPECT_TRUE(info.PlannedFrom().empty());
      EXPECT_TRUE(doc->Modified());
      continue;
    }
    doc->CheckPrintData();
    EXPECT_EQ(info.LabelsToPrint(), 5);
    EXPECT_EQ(info.PagesToPrint(), 1);
    EXPECT_FALSE(info.PlannedFrom().empty());
    TBound& fifth = TPNDBaseItem::Create<TBound>(*doc, true, TQZLFillType::ftCounter, "Lot");
    // The fifth label lies in column 5 of row 1, or in row 5 if the sheet has a single column.
    // Positions are 16 bits wide, so a copy could not be placed at the far end of these grids.
    fifth.PreviewPos(static_cast<int16_t>(k.columns >= 5 ? 5 : 1), static_cast<int16_t>(k.columns >= 5 ? 1 : 5));
    doc->GoToPage(1, true, false);
    ASSERT_EQ(fifth.filled.size(), 1u);
    EXPECT_EQ(fifth.filled.back(), "5");
    // One cell for each label of the run, however many the grid has.
    EXPECT_EQ(RunCells(*doc).size(), 5u);
    doc->GoToPage(2, false, false);  // past the labels: the last number stays
    EXPECT_EQ(counter.Value(), "5");
  }
}

// How far a run's labels reach on the sheet (checked against the paper before printing) is
// where the walk over the cells of its pages goes: page 1 from the first row and column, later
// pages from the first cell; a huge grid or run is reckoned without a walk.
TEST(RunReach, IsTheFarthestRowAndColumnThePagesWalk) {
  struct TCase {
    int32_t rows, columns, firstRow, firstCol;
    int64_t labels;
  };
  // From row 3, column 2 of a 7 x 3 sheet, three labels take (3,2), (3,3) and (4,1), so the reach
  // is row 4, column 3. Starting in the last cell, the second label goes to (1,1) of page 2 and
  // the reach stays at 7 and 3. One case starts in column 4 of 3, where the two ways must agree as
  // well.
  const TCase cases[] = {
      {7, 3, 1, 1, 0},  {7, 3, 1, 1, 1},  {7, 3, 1, 1, 2},  {7, 3, 1, 1, 3},  {7, 3, 1, 1, 4},
      {7, 3, 1, 1, 21}, {7, 3, 1, 1, 22}, {7, 3, 1, 1, 500}, {7, 3, 3, 2, 1}, {7, 3, 3, 2, 2},
      {7, 3, 3, 2, 3},  {7, 3, 7, 3, 1},  {7, 3, 7, 3, 2},  {7, 3, 7, 3, 5},  {7, 3, 5, 4, 2},
      {9, 3, 3, 1, 21}, {1, 1, 1, 1, 9},  {1, 5, 1, 3, 2},  {1, 5, 1, 3, 4},  {4, 1, 2, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + " from " + std::to_string(c.firstRow) +
                 "," + std::to_string(c.firstCol) + ", " + std::to_string(c.labels) + " labels");
    // Stays 0 when there are no labels, which is the reach expected of an empty run.
    int64_t row = 0, column = 0;
    auto reach = [&](int32_t aRow, int32_t aColumn, int64_t) {
      row = std::max<int64_t>(row, aRow);
      column = std::max<int64_t>(column, aColumn);
    };
    // Returns the label that page 2 has to start with.
    const int64_t next = ForEachPageCell(c.rows, c.columns, c.firstRow, c.firstCol, 1, 1, c.labels, reach);
    // Two pages are enough: page 2 starts in the first cell, and later pages have no more labels
    // than it does, so they reach no farther.
    ForEachPageCell(c.rows, c.columns, c.firstRow, c.firstCol, 2, next, c.labels, reach);
    EXPECT_EQ(RunReach(c.rows, c.columns, c.firstRow, c.firstCol, c.labels), std::make_pair(row, column));
  }
  EXPECT_EQ(RunReach(46340, 46340, 1, 1, 5), std::make_pair(int64_t{1}, int64_t{5}));
  // Page 1 fills the whole last row, which alone reaches both limits.
  EXPECT_EQ(RunReach(46340, 46340, 46340, 1, INT32_MAX), std::make_pair(int64_t{46340}, int64_t{46340}));
}

TEST_F(Planning, PurgeSymbolsKeepsTheFirstAndTheShownOnes) {
  std::vector<TPNDBaseLibSymbol*> defs;
  for (const char* guid : {"{A}", "{B}", "{C}"}) {
    auto def = std::make_unique<TPNDBaseLibSymbol>(guid);
    // The plain pointer is noted while def still holds the symbol, because the item below needs it
    // after the symbol has been given to the document.
    defs.push_back(def.get());
    doc->AddSymbol(def, false);
  }
  TPNDBaseItem::Create<TSymbolItem>(*doc, false, defs[2]);
  // {A} stays because it is the first, though no item shows it, and {C} because an item does. {B}
  // goes, and {C} moves up from place 3 to 2.
  doc->PurgeSymbols();
  ASSERT_EQ(doc->SymbolCount(), 2);
  EXPECT_EQ(doc->GetSymbol(1)->Guid(), "{A}");
  EXPECT_EQ(doc->GetSymbol(2)->Guid(), "{C}");
}

}  // namespace
}  // namespace pnd
