// The record cursor over CSV and JSON sources: label counts, repetitions, jumps, field texts,
// detail rows and footer aggregates.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/data.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::TTestLabel;

// Holds the document and helpers that bind a source to it. The helpers stop short of PrepareData,
// so a test can still set repetitions before the labels are counted.
class DataCursor : public ::testing::Test {
 protected:
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDData& data = doc->Data();

  void UseCsv(const std::string& aName, const std::string& aBytes, bool aHeader = true,
              TQZLCsvSep aSep = TQZLCsvSep::scvSemicolon) {
    const std::string path = std::string(PONDARI_TEST_TMP) + "/" + aName;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the data reads them. Binary mode keeps the line ends exactly as given.
    std::ofstream(path, std::ios::binary) << aBytes;
    data.SetCsvData(path, aHeader, aSep, TQZLCsvQuote::scqDoubleQuotes);
    data.SetDataSel("CsvFile");
    data.SetLinkData(true);
  }
  void UseJson(const std::string& aText, const std::string& aSource) {
    data.SetJson(aText);
    data.SetDataSel(aSource);
    data.SetLinkData(true);
  }
  // The values of field aName for the next n labels.
  std::vector<std::string> Walk(const std::string& aName, int n) {
    // Each value is read before the cursor moves, so the walk starts at the current label. It may
    // run past the last label, where the cursor stays on the last record.
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i) {
      values.push_back(data.DataValue(aName, ""));
      data.NextRecord();
    }
    return values;
  }
};

TEST_F(DataCursor, CsvWithHeaderRepeatsEachLine) {
  doc->PrintInfo().SetRepetition(2);
  UseCsv("three.csv", "Name\nA\nB\nC\n");
  data.PrepareData();
  // Three records with two labels each give 6.
  EXPECT_EQ(data.Numlabels(), 6);
  EXPECT_TRUE(data.HasData());
  EXPECT_EQ(data.Pos(), 2);
  EXPECT_EQ(Walk("Name", 7), (std::vector<std::string>{"A", "A", "B", "B", "C", "C", "C"}));
}

TEST_F(DataCursor, CsvRepetitionColumnCountsLinesWithoutAWholeNumberOnce) {
  UseCsv("repeat.csv", "Name;N\nA;3\nB;x\nC;2\n");
  data.SetFieldRepeat("n");
  data.PrepareData();
  // A counts 3, B counts 1 because "x" is no number, and C counts 2, which makes 6. The column is
  // found although it was given in lower case.
  EXPECT_EQ(data.Numlabels(), 6);
  EXPECT_EQ(Walk("Name", 6), (std::vector<std::string>{"A", "A", "A", "B", "C", "C"}));
}

TEST_F(DataCursor, HugeAndNegativeRepetitionsAreHeldWithinInt32) {
  UseCsv("huge.csv", "Name;N\nA;2147483647\nB;2147483647\nC;-5\n");
  data.SetFieldRepeat("N");
  data.PrepareData();
  // The exact sum is 2 * 2147483647 - 5 = 4294967289, which is held at INT32_MAX instead of
  // wrapping.
  EXPECT_EQ(data.Numlabels(), INT32_MAX);
  UseCsv("negative.csv", "Name;N\nA;-2147483648\nB;-3\n");
  data.PrepareData();
  // The repetition column set above still applies to the new file. Its sum is below zero and is
  // held at 0.
  EXPECT_EQ(data.Numlabels(), 0);
  EXPECT_FALSE(data.HasData());
  // A record whose repetition is 0 or less fills one label.
  EXPECT_EQ(Walk("Name", 3), (std::vector<std::string>{"A", "B", "B"}));
  doc->PrintInfo().SetRepetition(INT32_MAX);
  // An empty column name makes the general repetition count again: 3 * INT32_MAX is also held at
  // the limit.
  data.SetFieldRepeat("");
  UseCsv("many.csv", "Name\nA\nB\nC\n");
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), INT32_MAX);
}

TEST_F(DataCursor, CsvValuesByColumnAndFormat) {
  test::TUserDecimal comma(",");
  UseCsv("values.csv", "Name;Price\nTea;2,5\nShort\n");
  data.PrepareData();
  EXPECT_EQ(data.DataValue("price", ""), "2,5");
  // A format makes the column text be read as a number with the user's comma, so "2,5" becomes
  // "2,50".
  EXPECT_EQ(data.DataValue("Price", "0.00"), "2,50");
  EXPECT_EQ(data.DataValue("Name", "0.00"), "Tea");  // no number: the column text
  // An unknown column yields its own name without a format and an empty text with one.
  EXPECT_EQ(data.DataValue("Missing", ""), "Missing");
  EXPECT_EQ(data.DataValue("Missing", "0"), "");
  data.NextRecord();
  EXPECT_EQ(data.DataValue("Name", ""), "Short");
  EXPECT_EQ(data.DataValue("Price", ""), "");  // a line shorter than the column asked
  data.SetLinkData(false);
  EXPECT_EQ(data.DataValue("Price", ""), "Price");
}

TEST_F(DataCursor, CsvWithoutHeaderNamesFieldsByNumber) {
  UseCsv("noheader.csv", "a,b,c\nd,e,f\n", false, TQZLCsvSep::scvComma);
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), 2);
  EXPECT_EQ(data.DataValue("Field3", ""), "c");
  data.SetPos(2);
  EXPECT_EQ(data.DataValue("Field1", ""), "d");
  data.SetPos(3);  // no such record: nothing changes
  EXPECT_EQ(data.Pos(), 2);
}

TEST_F(DataCursor, MissingCsvFileRaisesNoFileAndGivesNoData) {
  UseCsv("vanish.csv", "a\n1\n");
  // The file goes away after it was set as the source, so the error has to come from PrepareData.
  std::remove((std::string(PONDARI_TEST_TMP) + "/vanish.csv").c_str());
  EXPECT_THROW(data.PrepareData(), EFileNotFoundException);
  EXPECT_FALSE(data.HasData());
}

// The JSON example: an order source with a text, numbers, a Boolean and a detail of lines.
constexpr const char* kOrders = R"({"Orders": [
  {"Id": 1, "Customer": "Ann", "Total": 12.5, "Paid": true, "Big": 9000000000, "Copies": 2,
   "Lines": [{"q": 2}, {"q": 4}, {"q": 4}, {"q": 4}, {"q": 5}, {"q": 5}, {"q": 7}, {"q": 9}]},
  {"Id": 2, "Customer": "Bob", "Total": 3, "Paid": false, "Nothing": null, "Copies": 1,
   "Lines": [{"q": "text"}, {"q": 1.5}]},
  {"Id": 3, "Customer": "Cy", "Lines": []}
]})";

TEST_F(DataCursor, JsonValuesWithAndWithoutFormatUnderACommaLocale) {
  test::TUserDecimal comma(",");
  UseJson(kOrders, "Orders");
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), 3);
  struct Case {
    const char* name;
    const char* format;
    const char* text;
  };
  // Formats are written with a point for decimals and a comma for groups, whatever the user's
  // locale, and the result follows the locale: 12.5 with "#,##0.00" gives "12,50". A Boolean reads
  // "1" without a format and "true" with one.
  const Case first[] = {{"Customer", "", "Ann"},   {"Id", "", "1"},        {"Total", "", "12,5"},
                        {"Paid", "", "1"},         {"Big", "", "9000000000"}, {"Lines", "", ""},
                        {"Absent", "", ""},        {"Id", "000", "001"},     {"Total", "#,##0.00", "12,50"},
                        {"Big", "#,##0", "9.000.000.000"}, {"Customer", "000", "Ann"}, {"Paid", "0", "true"}};
  for (const Case& c : first) EXPECT_EQ(data.DataValue(c.name, c.format), c.text) << c.name << " " << c.format;
  data.NextRecord();
  EXPECT_EQ(data.DataValue("Paid", ""), "0");
  EXPECT_EQ(data.DataValue("Nothing", ""), "");
  EXPECT_EQ(data.DataValue("Total", ""), "3");
}

TEST_F(DataCursor, JsonRepetitionMemberAndJumps) {
  UseJson(kOrders, "Orders");
  data.SetFieldRepeat("Copies");
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), 3);  // 2 + 1 + 0 (a record without the member adds 0)
  // The third record adds no label to the count, yet a walk that goes on reaches it and shows it
  // once.
  EXPECT_EQ(Walk("Id", 4), (std::vector<std::string>{"1", "1", "2", "3"}));
  data.SetPos(2);
  EXPECT_EQ(data.DataValue("Id", ""), "2");
  // There are three records, so position 4 is refused and the cursor stays where it was.
  data.SetPos(4);
  EXPECT_EQ(data.Pos(), 2);
  data.SetFieldRepeat("Absent");
  data.PrepareData();  // a repetition member the source lacks is cleared
  EXPECT_EQ(data.FieldRepeat(), "");
  EXPECT_EQ(data.Numlabels(), 3);
}

TEST_F(DataCursor, JsonRecordPastTheArrayIsAClearError) {
  UseJson(R"({"Empty": [], "Other": [{"a": 1}]})", "Empty");
  data.PrepareData();
  EXPECT_FALSE(data.HasData());
  EXPECT_EQ(data.Numlabels(), 0);
  EXPECT_THROW(data.DataValue("a", ""), ERangeError);
  // A selected member that is not there counts as an empty array.
  UseJson(R"({"Other": [{"a": 1}]})", "Other");
  data.SetDataSel("Other");
  data.PrepareData();
  EXPECT_EQ(data.DataValue("a", ""), "1");
}

TEST_F(DataCursor, JsonDetailRowsAndAggregates) {
  test::TUserDecimal comma(",");
  UseJson(kOrders, "Orders");
  data.PrepareData();
  ASSERT_NE(data.GetDetail("LINES"), nullptr);
  EXPECT_EQ(data.FirstDetail("Lines"), 8);
  EXPECT_EQ(data.DataDetailValue("Lines", "q", ""), "2");
  // Rows are numbered from 0, so the eight rows end at 7. Nine steps would reach 9, but the cursor
  // stops at 8.
  for (int i = 0; i < 9; ++i) data.NextDetail("Lines");
  EXPECT_EQ(data.GetDetail("Lines")->Pos(), 8);  // one past the last row, not further
  EXPECT_EQ(data.DataDetailValue("Lines", "q", ""), "");  // past the rows: empty, no read

  struct Case {
    TQZLFooter foot;
    const char* text;
  };
  // The values 2, 4, 4, 4, 5, 5, 7, 9 add up to 40, with mean 5 and median (4 + 5) / 2. Their
  // squared deviations add up to 32, and the variance divides by n - 1: 32 / 7 = 4.5714. The row
  // cursor stands past the end here, so the aggregates do not depend on it.
  const Case cases[] = {{TQZLFooter::foNone, "0"},   {TQZLFooter::foCount, "8"},     {TQZLFooter::foMin, "2"},
                        {TQZLFooter::foMax, "9"},    {TQZLFooter::foSum, "40"},      {TQZLFooter::foMean, "5"},
                        {TQZLFooter::foMedian, "4,5"}, {TQZLFooter::foVariance, "4,57142857142857"},
                        {TQZLFooter::foStdDev, "2,1380899352994"}};
  for (const Case& c : cases) EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", c.foot), c.text) << Ord(c.foot);
  EXPECT_EQ(data.GetDetailCalc("Lines", "q", "0.000", TQZLFooter::foVariance), "4,571");

  data.NextRecord();  // texts count 0
  EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", TQZLFooter::foSum), "1,5");
  EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", TQZLFooter::foCount), "2");
  data.NextRecord();  // no rows: every aggregate 0, none from the previous call
  for (TQZLFooter f : {TQZLFooter::foCount, TQZLFooter::foMin, TQZLFooter::foMax, TQZLFooter::foMean,
                       TQZLFooter::foMedian, TQZLFooter::foVariance, TQZLFooter::foStdDev}) {
    EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", f), "0") << Ord(f);
    // The collected values must be empty too, or those of the previous record would leak into this
    // one.
    EXPECT_TRUE(data.CalcFoot().empty());
  }
  EXPECT_EQ(data.FirstDetail("Lines"), 0);
  // An unknown detail gives an empty text, unlike a known one without rows, which gives "0".
  EXPECT_EQ(data.GetDetailCalc("Nope", "q", "", TQZLFooter::foSum), "");
  data.SetLinkData(false);
  EXPECT_EQ(data.DataDetailValue("Lines", "q", ""), "q");
}

// With a single row the divisor n - 1 is 0, so variance and deviation are given as 0 instead of
// dividing.
TEST_F(DataCursor, OneRowGivesNoVariance) {
  UseJson(R"({"S": [{"d": [{"q": 7}]}]})", "S");
  data.PrepareData();
  EXPECT_EQ(data.GetDetailCalc("d", "q", "", TQZLFooter::foVariance), "0");
  EXPECT_EQ(data.GetDetailCalc("d", "q", "", TQZLFooter::foStdDev), "0");
  EXPECT_EQ(data.GetDetailCalc("d", "q", "", TQZLFooter::foMedian), "7");
}

// Without a linked source the number of labels comes from the print settings, and a field's value
// is its own name.
TEST_F(DataCursor, WithoutBindingTheDataGivesTheAskedLabels) {
  doc->PrintInfo().SetNumLabs(7);
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), 7);
  EXPECT_TRUE(data.HasData());
  EXPECT_EQ(data.DataValue("Name", ""), "Name");
}

}  // namespace
}  // namespace pnd
