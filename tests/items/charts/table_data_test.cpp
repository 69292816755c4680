// Tables bound to data: a SQLite file and the same data as JSON, one preview copy per sheet cell
// with its own rows, footer aggregates, printed and exported into PDF files that pdftotext reads
// back, and a label view that painting leaves as it was.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "document/data_catalogue.h"
#include "document/print_info.h"
#include "document/sqlite/sqlite_dataset.h"
#include "items/charts/chart_fixture.h"
#include "render/table_component.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "support/user_decimal.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;

// Detail rows per master record.
constexpr int kRows[] = {0, 3, 7, 20};

std::string TestFile(const std::string& aSuffix) {
  return std::string(PONDARI_TEST_TMP) + "/table_" + std::to_string(getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + aSuffix;
}

// Row k of master m: "m-k" and the value k.
std::string RowName(int m, int k) { return std::to_string(m) + "-" + std::to_string(k); }

std::string MakeDatabase() {
  const std::string path = TestFile(".db");
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE orders (id INTEGER); CREATE TABLE lines (order_id INTEGER, name TEXT, q INTEGER);";
  for (int m = 1; m <= 4; ++m) {
    sql += "INSERT INTO orders VALUES (" + std::to_string(m) + ");";
    for (int k = 1; k <= kRows[m - 1]; ++k)
      sql += "INSERT INTO lines VALUES (" + std::to_string(m) + ", '" + RowName(m, k) + "', " + std::to_string(k) + ");";
  }
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return path;
}

std::string JsonData() {
  json orders = json::array();
  for (int m = 1; m <= 4; ++m) {
    json lines = json::array();
    for (int k = 1; k <= kRows[m - 1]; ++k) lines.push_back({{"name", RowName(m, k)}, {"q", k}});
    orders.push_back({{"id", m}, {"Lines", lines}});
  }
  return json{{"Orders", orders}}.dump();
}

// A label of 100 x 80 mm on a 2 x 2 sheet with one table: a 5 mm title, an 8 mm header, rows of
// 6 mm and an 8 mm footer in 70 mm, so that 8 rows fit.
struct Sheet {
  std::unique_ptr<TPondariVCL> doc = ChartDocument(200, 160);
  TPNDTable* t = nullptr;
  Sheet() {
    doc->Measure().SetLabelSizeMM(100, 80);
    doc->Measure().SetRows(2);
    doc->Measure().SetColumns(2);
    t = TPNDFactory::AddBaseTable(*doc, 10000, 5000, 80000, 70000);
    t->Title().SetVisible(true);
    t->Title().SetText("Order lines");
    for (const char* f : {"name", "q"}) {
      TPNDColumn& c = t->AddColumn(f, f);
      c.ColumnHead().SetFontHeight(4);
      c.ColumnRow().SetHeight(6);
      c.ColumnRow().SetFontHeight(4);
      c.ColumnFoot().SetFontHeight(4);
    }
    t->GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foSum);
    t->GetColumn(1)->ColumnFoot().SetFooter(TQZLFooter::foCount);
    t->SetDetail("Lines");
  }
};

// The rows a filled table shows in column aCol.
std::vector<std::string> Shown(const TPNDBaseTable& t, int aCol) {
  std::vector<std::string> v;
  for (int j = 1; j <= t.PrintCount(); ++j) v.push_back(t.GetColumn(aCol)->LineRecord(j + 2).aTxt);
  return v;
}

void ExpectCellsShowTheirOwnRows(TPondariVCL& doc) {
  doc.CheckPrintData();
  ASSERT_EQ(doc.PreviewCount(), 4);
  doc.GoToPage(1, true, false);
  for (int i = 0; i < doc.PreviewCount(); ++i) {
    auto& copy = dynamic_cast<TPNDTable&>(doc.PreviewAt(i));
    const int m = (copy.PreviewRow() - 1) * 2 + copy.PreviewCol();
    const int rows = std::min(kRows[m - 1], 8);
    SCOPED_TRACE("master " + std::to_string(m));
    ASSERT_EQ(copy.PrintCount(), rows);
    std::vector<std::string> names;
    for (int k = 1; k <= rows; ++k) names.push_back(RowName(m, k));
    EXPECT_EQ(Shown(copy, 1), names);
    // The footer lies at the bottom, below the last row shown; the aggregates cover every row.
    EXPECT_EQ(copy.GetLinePos(copy.LineCount() - 2), 62000);
    EXPECT_LE(copy.GetLinePos(copy.RowLine(rows)), 62000);
    EXPECT_EQ(copy.GetLinePos(copy.LineCount() - 1), 70000);
    EXPECT_EQ(copy.GetColumn(1)->LineRecord(2).aTxt, m == 1 ? "" : std::to_string(kRows[m - 1]));
    if (m == 1) {
      // An empty detail: title, header and footer lines only.
      EXPECT_EQ(copy.LineCount(), 4);
    }
  }
}

TEST(TableData, SqliteDetailFillsEachCellWithItsRows) {
  TUserDecimal dot(".");
  // The datasets outlive the document that refers to them.
  const std::string file = MakeDatabase();
  TSQLiteDataset orders{file, "SELECT * FROM orders ORDER BY id", "Orders"};
  TSQLiteDataset lines{file, "SELECT name, q FROM lines WHERE order_id = :id ORDER BY rowid", "Lines", orders};
  Sheet s;
  TPNDData& data = s.doc->Data();
  TPNDDatasetItem& source = data.Datasets().Add();
  source.SetDataset(&orders);
  TPNDDetailItem& detail = source.DataDetails().Add();
  detail.SetCaption("Lines");
  detail.SetDataset(&lines);
  data.SetDataSel("Orders");
  data.SetLinkData(true);
  ExpectCellsShowTheirOwnRows(*s.doc);
}

TEST(TableData, JsonDetailFillsEachCellWithItsRows) {
  TUserDecimal dot(".");
  Sheet s;
  TPNDData& data = s.doc->Data();
  data.SetJson(JsonData());
  data.SetDataSel("Orders");
  data.SetLinkData(true);
  ExpectCellsShowTheirOwnRows(*s.doc);
}

TEST(TableData, FooterAggregates) {
  TUserDecimal dot(".");
  auto doc = ChartDocument();
  json lines = json::array();
  for (int q : {2, 4, 4, 4, 5, 5, 7, 9}) lines.push_back({{"q", q}});
  doc->Data().SetJson(json{{"M", json::array({{{"L", lines}}})}}.dump());
  doc->Data().SetDataSel("M");
  doc->Data().SetLinkData(true);
  doc->Data().PrepareData();
  TPNDTable& t = *TPNDFactory::AddBaseTable(*doc, 0, 0, 150000, 120000);
  t.SetDetail("L");
  struct Case { TQZLFooter foot; const char* format; const char* text; };
  const Case cases[] = {{TQZLFooter::foCount, "", "8"},     {TQZLFooter::foSum, "", "40"},
                        {TQZLFooter::foMean, "", "5"},      {TQZLFooter::foMedian, "", "4.5"},
                        {TQZLFooter::foVariance, "0.00", "4.57"}, {TQZLFooter::foNone, "", ""}};
  for (const Case& c : cases) {
    TPNDColumn& col = t.AddColumn("q", "q");
    col.ColumnFoot().SetFooter(c.foot);
    col.ColumnFoot().SetFormat(c.format);
  }
  t.FillData(true);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.GetColumn(i + 1)->LineRecord(2).aTxt, cases[i].text) << i;
  EXPECT_EQ(t.PrintCount(), 8);
}

// pdftotext's words with their boxes, in millimetres.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

std::vector<Word> Words(const std::string& aPdf) {
  const std::string html = RunCommand("pdftotext -bbox '" + aPdf + "' - 2>/dev/null");
  std::vector<Word> words;
  size_t at = 0;
  constexpr double kMM = 25.4 / 72;
  while ((at = html.find("<word ", at)) != std::string::npos) {
    Word w;
    auto attr = [&](const char* name) {
      const size_t p = html.find(std::string(name) + "=\"", at);
      return std::stod(html.substr(p + std::strlen(name) + 2)) * kMM;
    };
    w.xMin = attr("xMin");
    w.yMin = attr("yMin");
    w.xMax = attr("xMax");
    w.yMax = attr("yMax");
    const size_t open = html.find('>', at) + 1;
    w.text = html.substr(open, html.find("</word>", open) - open);
    words.push_back(w);
    at = open;
  }
  return words;
}

TEST(TableData, PrintedAndExportedPdfShowRowsAtTheirLines) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  TUserDecimal dot(".");
  Sheet s;
  s.doc->Measure().SetRows(1);
  s.doc->Measure().SetColumns(1);
  s.doc->Measure().SetPaperSizeMM(100, 80);
  TPNDData& data = s.doc->Data();
  data.SetJson(JsonData());
  data.SetDataSel("Orders");
  data.SetLinkData(true);
  data.PrepareData();
  data.SetPos(4);  // 20 rows, 8 shown
  // The layout the printed page must show.
  auto& layout = dynamic_cast<TPNDTable&>(*ReadRecord(*s.doc, RecordOf(*s.t)));
  layout.FillData(true);
  ASSERT_EQ(layout.PrintCount(), 8);

  const std::string printed = PrintDocumentPdf(*s.doc, TestFile(".pdf"), 300, s.t);
  const std::string text = RunCommand("pdftotext -layout '" + printed + "' - 2>/dev/null");
  std::vector<std::string> expected = {"Order lines", "name", "q"};
  for (int k = 1; k <= 8; ++k) expected.push_back(RowName(4, k));
  expected.push_back("8");
  expected.push_back("20");  // Count over every detail row
  expected.push_back("210");  // Sum of 1 .. 20
  size_t at = 0;
  for (const std::string& e : expected) {
    const size_t p = text.find(e, at);
    ASSERT_NE(p, std::string::npos) << e << " in\n" << text;
    at = p + e.size();
  }
  EXPECT_EQ(text.find(RowName(4, 9)), std::string::npos);

  // Each row's words lie in their row band: tops step with the line positions within 0.1 mm.
  const std::vector<Word> words = Words(printed);
  std::map<std::string, Word> byText;
  for (const Word& w : words) byText.emplace(w.text, w);
  const double top = 5.0;  // point 1's y in millimetres
  for (int k = 1; k <= 8; ++k) {
    ASSERT_TRUE(byText.count(RowName(4, k))) << k;
    const Word& w = byText[RowName(4, k)];
    const double bandTop = top + layout.GetLinePos(layout.RowLine(k) - 1) / 1000.0;
    const double bandBottom = top + layout.GetLinePos(layout.RowLine(k)) / 1000.0;
    EXPECT_GT(w.yMin, bandTop - 0.1) << k;
    EXPECT_LT(w.yMax, bandBottom + 0.1) << k;
    if (k > 1) {
      const Word& before = byText[RowName(4, k - 1)];
      EXPECT_NEAR(w.yMin - before.yMin, 6.0, 0.1) << k;
    }
  }
  // The footer's text lies as far below the first row's as their laid-out lines are apart.
  const double rowText = layout.GetLinePos(layout.RowLine(1) - 1) + layout.GetColumn(1)->LineRecord(3).aLines.at(0).bY;
  const double footText = layout.GetLinePos(layout.LineCount() - 2) + layout.GetColumn(1)->LineRecord(2).aLines.at(0).bY;
  EXPECT_NEAR(byText["20"].yMin - byText[RowName(4, 1)].yMin, (footText - rowText) / 1000.0, 0.1);
}

TEST(TableData, LabelViewIsTheSameBeforeAndAfterPreviewAndPrint) {
  TUserDecimal dot(".");
  Sheet s;
  s.t->GetColumn(1)->ColumnHead().SetUnderline(true);
  s.t->GetColumn(2)->ColumnRow().SetFillBackground(true);
  s.t->GetColumn(2)->ColumnRow().SetBackColor(0xFFE0FFE0);
  s.doc->Data().SetJson(JsonData());
  s.doc->Data().SetDataSel("Orders");
  s.doc->Data().SetLinkData(true);
  s.doc->Data().PrepareData();
  s.doc->Data().SetPos(3);
  s.doc->RecalcQueued();
  ASSERT_EQ(s.t->GetColumn(2)->LineRecord(2).aTxt, "Sum");
  const QImage before = PaintDocument(*s.doc, TQZLDrawState::dsLabel, 100);
  const std::string json = s.t->WriteJson().dump();
  const QImage preview = PaintDocument(*s.doc, TQZLDrawState::dsPreview, 100);
  PrintDocumentPdf(*s.doc, TestFile(".pdf"), 100);
  EXPECT_EQ(s.t->DrawState(), TQZLDrawState::dsLabel);
  EXPECT_FALSE(s.t->Filled());
  EXPECT_EQ(s.t->GetColumn(2)->LineRecord(2).aTxt, "Sum");
  const QImage after = PaintDocument(*s.doc, TQZLDrawState::dsLabel, 100);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(s.t->WriteJson().dump(), json);
  (void)preview;

  // A table whose detail the data lack is filled for an export as for a print: its lines reach
  // the bottom of its box, not a height of 0.
  s.t->SetDetail("Absent");
  const QImage exported = PaintDocument(*s.doc, TQZLDrawState::dsExport, 100);
  const QRect ink = InkBounds(exported);
  EXPECT_NEAR(ink.height(), 70 / 25.4 * 100, 3);
  EXPECT_TRUE(PaintDocument(*s.doc, TQZLDrawState::dsLabel, 100) == before);
}

}  // namespace
}  // namespace pnd::test
