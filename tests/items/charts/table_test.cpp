// The table: its columns, cells and title, the design and print line positions, the rows that fit,
// both file forms and the refusal of malformed records.
#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "document/layer.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "items/charts/chart_fixture.h"
#include "foundation/text_encoding.h"
#include "render/table_component.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;

// Coordinates and sizes are in thousandths of a millimetre, so 50000 is 50 mm. The table belongs
// to aDoc and the reference must not outlive it, which is why each test keeps its document in a
// local.
TPNDTable& NewTable(TPondariVCL& aDoc, int64_t x, int64_t y, int64_t w, int64_t h) {
  return *TPNDFactory::AddBaseTable(aDoc, x, y, w, h);
}

// JSON data of one master record whose detail "L" has aRows rows {"q": k, "t": text}.
// The text is written as the compact dump of that structure would print it, row by row: a DOM of
// 100,000 rows built only to be printed cost more than the table under test.
std::string RowsJson(int aRows, const std::string& aText) {
  // An empty aText gives each row its own text: RowsJson(2, "") yields
  // {"M":[{"Id":1,"L":[{"q":1,"t":"r1"},{"q":2,"t":"r2"}]}]}. Any other text is repeated unchanged
  // in every row. With aRows 0 the loop does not run and "L" is an empty array.
  const std::string text = aText.empty() ? std::string() : json(aText).dump();  // quoted and escaped once
  std::string rows;
  for (int k = 1; k <= aRows; ++k) {
    if (k > 1) rows += ',';
    rows += "{\"q\":" + std::to_string(k) + ",\"t\":";
    rows += aText.empty() ? "\"r" + std::to_string(k) + '"' : text;
    rows += '}';
  }
  return "{\"M\":[{\"Id\":1,\"L\":[" + rows + "]}]}";
}

// Makes "M" the master and leaves the document on its prepared data. It does not fill a table: the
// caller runs FillData(true) afterwards, as Fixture::Fill does.
void UseRows(TPondariVCL& aDoc, int aRows, const std::string& aText = "") {
  TPNDData& d = aDoc.Data();
  d.SetJson(RowsJson(aRows, aText));
  d.SetDataSel("M");
  d.SetLinkData(true);
  d.PrepareData();
}

// A table 100 mm high with two columns of 10 mm cells (fonts 4 mm), bound to detail "L".
struct Fixture {
  std::unique_ptr<TPondariVCL> doc = ChartDocument(200, 150);
  TPNDTable* t = nullptr;
  // The table starts at y 10000 on a label 150 mm high, so 140000 is the greatest aHeight that
  // still ends on the label. The title stays hidden here; a test that wants it shown sets its
  // height as well, because only the column cells are set to 10 mm.
  explicit Fixture(int64_t aHeight = 100000) {
    t = &NewTable(*doc, 10000, 10000, 100000, aHeight);
    for (const char* name : {"q", "t"}) {
      TPNDColumn& c = t->AddColumn(name, name);
      for (TPNDTableCell* cell : {static_cast<TPNDTableCell*>(&c.ColumnHead()), static_cast<TPNDTableCell*>(&c.ColumnRow()),
                                  static_cast<TPNDTableCell*>(&c.ColumnFoot())}) {
        cell->SetHeight(10);
        cell->SetFontHeight(4);
      }
    }
    t->SetDetail("L");
  }
  void Fill(int aRows) {
    UseRows(*doc, aRows);
    t->FillData(true);
  }
  // The line positions count from the table's own top edge, not from the label's: a fixed table of
  // 100 mm that starts at y 10000 closes at 100000.
  std::vector<int32_t> Lines() const {
    std::vector<int32_t> v;
    for (int i = 0; i < t->LineCount(); ++i) v.push_back(t->GetLinePos(i));
    return v;
  }
};

TEST(TableModel, NewTableColumnsAndWidths) {
  auto doc = ChartDocument();
  TPNDTable& t = NewTable(*doc, 0, 0, 50000, 40000);
  EXPECT_EQ(t.ColumnCount(), 0);
  EXPECT_FALSE(t.Title().Visible());
  EXPECT_EQ(t.GridType(), TPNDGrid::gtBoth);
  EXPECT_EQ(t.GridColor(), 0xFF000000u);
  EXPECT_FLOAT_EQ(t.GridWidth(), 0.1f);
  EXPECT_TRUE(t.FixedSize());
  EXPECT_TRUE(t.BottomFoot());
  EXPECT_EQ(t.UpdateColumn(), -1);
  EXPECT_EQ(t.GetColumn(0), nullptr);

  TPNDColumn& a = t.AddColumn("Name", "name");
  EXPECT_FLOAT_EQ(a.Percent(), 100);
  EXPECT_EQ(a.ColumnHead().Text(), "Name");
  EXPECT_EQ(a.ColumnRow().Text(), "Name");
  // Set before the second AddColumn, because a new column takes over the first one's style at the
  // moment it is added. Set later, it would leave the check on b without meaning.
  a.ColumnHead().SetBold(true);
  TPNDColumn& b = t.AddColumn("Qty", "q");
  EXPECT_TRUE(b.ColumnHead().Bold());  // the first column's style
  EXPECT_EQ(b.Field(), "q");
  TPNDColumn& c = t.AddColumn("Sum", "s");
  EXPECT_EQ(t.GetColumn(4), nullptr);

  a.SetFixedWidth(true);
  a.SetPercent(50);
  // The fixed column keeps its 50 and the two free ones share the remaining 50 equally, 25 each.
  // The later SetPercent(30) on b needs no call of its own to AdjustColWidth: c gets 100 - 50 - 30
  // = 20 at once.
  t.AdjustColWidth();
  EXPECT_FLOAT_EQ(a.Percent(), 50);
  EXPECT_FLOAT_EQ(b.Percent(), 25);
  EXPECT_FLOAT_EQ(c.Percent(), 25);
  // Another column set to 30 leaves the fixed one and gives the rest to the third.
  b.SetPercent(30);
  EXPECT_FLOAT_EQ(a.Percent(), 50);
  EXPECT_FLOAT_EQ(b.Percent(), 30);
  EXPECT_FLOAT_EQ(c.Percent(), 20);
  for (TPNDColumn* x : {&b, &c}) x->SetFixedWidth(true);
  // With every column fixed there is none left to take up a difference, so the percentages stay as
  // they are.
  t.AdjustColWidth();
  EXPECT_FLOAT_EQ(c.Percent(), 20);

  // Remove counts columns from 1 as GetColumn does, so this takes out b and c moves up to position
  // 2. Exchange counts from 0: with two columns left, Exchange(0, 2) is out of range and
  // Exchange(0, 1) swaps a and c.
  t.Remove(2);
  ASSERT_EQ(t.ColumnCount(), 2);
  EXPECT_EQ(t.GetColumn(2), &c);
  EXPECT_THROW(t.Remove(0), EArgumentOutOfRangeException);
  EXPECT_THROW(t.Remove(3), EArgumentOutOfRangeException);
  EXPECT_THROW(t.Exchange(0, 2), EArgumentOutOfRangeException);
  t.Exchange(0, 1);
  EXPECT_EQ(t.GetColumn(1), &c);

  TPNDTable& one = NewTable(*doc, 0, 0, 50000, 40000);
  // A single column fills the whole table, whatever percentage is asked for.
  one.AddColumn("x", "x").SetPercent(30);
  EXPECT_FLOAT_EQ(one.GetColumn(1)->Percent(), 100);
}

TEST(TableModel, FactoryBuildersTakeTheLayerStyle) {
  // AddTable takes x, y, width and height in the document's unit. In centimetres, x 1 becomes
  // 10000, and the lower corner's y is (2 + 4) cm = 60000. The layer's colours and pen have to be
  // set first, since the builder reads them when it makes the table.
  auto doc = ChartDocument(200, 150, 1, TQZLUnits::unCM);
  TPNDLayer& layer = doc->ActiveLayer();
  layer.SetColor(0xFF112233);
  layer.SetPenWidth(0.7f);
  layer.SetBackColor(0xFF445566);
  TPNDTable& t = *TPNDFactory::AddTable(*doc, 1, 2, 5, 4);
  EXPECT_EQ(t.GetPoint(1).bX, 10000);
  EXPECT_EQ(t.GetPoint(2).bY, 60000);
  EXPECT_EQ(t.GetColor(), 0xFF112233u);
  EXPECT_FLOAT_EQ(t.GetPenWidth(), 0.7f);
  EXPECT_EQ(t.GetBackColor(), 0xFF445566u);
  TPNDBaseItem* made = doc->NewTable(0, 0, 30000, 20000);
  ASSERT_NE(dynamic_cast<TPNDTable*>(made), nullptr);
  EXPECT_EQ(dynamic_cast<TPNDTable*>(made)->GetBackColor(), 0xFF445566u);
}

TEST(TableModel, CellAndTitleSettersKeepTheirLimits) {
  auto doc = ChartDocument();
  TPNDTable& t = NewTable(*doc, 0, 0, 50000, 40000);
  TPNDColumn& c = t.AddColumn("A", "a");
  t.AddColumn("B", "b");
  TPNDTableCell& cell = c.ColumnRow();
  struct Case { float set, stored; };
  // The line spacing is held to 0.2 .. 3: 0.1 is raised to 0.2, 5 is cut to 3, and 1.5 passes
  // unchanged. Cell and title share these limits.
  for (const Case& k : {Case{0.1f, 0.2f}, Case{5, 3}, Case{1.5f, 1.5f}}) {
    cell.SetInterline(k.set);
    EXPECT_FLOAT_EQ(cell.Interline(), k.stored);
    t.Title().SetInterline(k.set);
    EXPECT_FLOAT_EQ(t.Title().Interline(), k.stored);
  }
  // An alpha of 0 is replaced by FF, so a colour given without alpha is stored opaque instead of
  // invisible. The grid colour follows the same rule.
  cell.SetFontColor(0x00FF0000);
  EXPECT_EQ(cell.FontColor(), 0xFFFF0000u);
  t.SetGridColor(0x00123456);
  EXPECT_EQ(t.GridColor(), 0xFF123456u);
  t.SetPaddingX(-2);
  EXPECT_EQ(t.GetBasePadX(), 0);
  // A layout change names its column; the footer's aggregate lays out every column.
  t.SetUpdateColumn(-1);
  t.GetColumn(2)->ColumnHead().SetText("Other");
  EXPECT_EQ(t.UpdateColumn(), 2);
  t.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foSum);
  EXPECT_EQ(t.UpdateColumn(), -1);

  for (TQZLUnits u : {TQZLUnits::unMM, TQZLUnits::unINCH}) {
    doc->SetUnits(u);
    t.Title().SetFontHeight(4.5f);
    EXPECT_EQ(t.Title().BaseFontHeight(), 4500);
    // Puts another height in place before the next unit is tried; otherwise the 4500 left from the
    // first pass would satisfy the check even if the second call did nothing. Font heights are
    // millimetres in either unit.
    t.Title().SetFontHeight(1);
  }
  EXPECT_EQ(c.DescFont(0), 0);
  // The four values are ascent, descent, underline and ratio. They are read back with index 0 from
  // AscFont and UndFont but with index 1 from DescFont and RatFont, so the indexes below are not
  // interchangeable.
  c.FontSettings(1, 11, 12, 13, 0.5);
  c.FontSettings(7, 99, 99, 99, 9);  // ignored
  EXPECT_EQ(c.AscFont(0), 11);
  EXPECT_EQ(c.DescFont(1), 12);
  EXPECT_EQ(c.UndFont(0), 13);
  EXPECT_DOUBLE_EQ(c.RatFont(1), 0.5);
  c.SetLineCount(20);
  EXPECT_EQ(c.LineRecordCount(), 20);
  // The records grow on demand but do not shrink: asking for 5 after 20 keeps all 20.
  c.SetLineCount(5);
  EXPECT_EQ(c.LineRecordCount(), 20);
}

TEST(TableLayout, DesignViewPlaceholdersAndFooterNames) {
  auto doc = ChartDocument();
  TPNDTable& t = NewTable(*doc, 10000, 10000, 60000, 40000);
  t.AddColumn("A", "a");
  t.AddColumn("B", "b");
  t.Title().SetVisible(true);
  t.Recalc(2);
  // (40 - 5 - 8) div 8 = 3 rows under a 5 mm title and an 8 mm header.
  ASSERT_EQ(t.LineCount(), 6);
  EXPECT_EQ(t.GetLinePos(0), 5000);
  EXPECT_EQ(t.GetLinePos(1), 13000);
  EXPECT_EQ(t.GetLinePos(4), 37000);
  EXPECT_EQ(t.GetLinePos(5), 40000);
  // Record 0 of a column is its header, record 1 the placeholder row of the design view and record
  // 2 the footer. The rows of a filled table follow from record 3 on, so row k is LineRecord(k +
  // 2).
  EXPECT_EQ(t.GetColumn(1)->LineRecord(1).aTxt, "Col-01");
  EXPECT_EQ(t.GetColumn(2)->LineRecord(1).aTxt, "Col-02");
  EXPECT_FALSE(t.GetColumn(1)->LineRecord(1).aLines.empty());

  t.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foSum);
  t.Recalc(2);
  // The first check ties the footer's name to the message catalogue, the second pins the text the
  // tests run with, so that a wrong catalogue entry cannot satisfy both.
  EXPECT_EQ(t.GetColumn(2)->LineRecord(2).aTxt, TPNDMsg::GetDialogsValue("Sum"));
  EXPECT_EQ(t.GetColumn(2)->LineRecord(2).aTxt, "Sum");
  EXPECT_EQ(t.GetColumn(1)->LineRecord(2).aTxt, "");
  // The footer takes a band at the bottom: 2 rows now.
  EXPECT_EQ(t.LineCount(), 6);
  // The lines are now 5000, 13000, 21000, 29000, 32000 and 40000. (40 - 5 - 8 - 8) div 8 leaves 2
  // rows, and the footer's top line takes the place of the third row's line, so the count is still
  // 6.
  EXPECT_EQ(t.GetLinePos(4), 32000);
  EXPECT_EQ(t.GetLinePos(5), 40000);

  // Tiny rows in a tall box: only as many rows as there are positions.
  for (int i = 1; i <= 2; ++i) {
    TPNDColumn& c = *t.GetColumn(i);
    c.ColumnRow().SetHeight(0.1f);
    c.ColumnRow().SetFontHeight(0.1f);
  }
  // Rows of 0.1 mm in the 19 mm between header and footer would need 190 lines. The limit drops
  // rows, not the closing line: the last position is still the bottom of the box.
  t.Recalc(2);
  EXPECT_EQ(t.LineCount(), TPNDBaseTable::kMaxLines);
  EXPECT_EQ(t.GetLinePos(TPNDBaseTable::kMaxLines - 1), 40000);
}

TEST(TableLayout, PrintLineCountsAndCuts) {
  // LineCount of a filled table with 4 rows, title, footer and FixedSize; then without footer,
  // without FixedSize, and without header.
  struct Case { const char* what; bool footer, fixed, header; int count; };
  // The count is one line each for the title, the header and the 4 rows, then the closing lines. A
  // fixed table adds its bottom and, with a footer, the footer's top: 1 + 1 + 4 + 2 = 8. A table
  // that is not fixed ends at its last row, or one footer height below it, so the row's line
  // doubles as the footer's top.
  const Case cases[] = {
      {"title, header, footer, fixed", true, true, true, 8},
      {"no footer", false, true, true, 7},
      {"no footer, not fixed", false, false, true, 6},
      {"header-less with footer", true, true, false, 7},
      {"header-less, footer, not fixed", true, false, false, 6},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.t->Title().SetVisible(true);
    f.t->Title().SetHeight(10);
    f.t->SetFixedSize(c.fixed);
    for (int i = 1; i <= 2; ++i) {
      f.t->GetColumn(i)->ColumnFoot().SetFooter(c.footer ? TQZLFooter::foSum : TQZLFooter::foNone);
      f.t->GetColumn(i)->ColumnHead().SetVisible(c.header);
    }
    f.Fill(4);
    EXPECT_EQ(f.t->PrintCount(), 4) << c.what;
    ASSERT_EQ(f.t->LineCount(), c.count) << c.what;
    const std::vector<int32_t> lines = f.Lines();
    // The last line closes the table; no line reads a position never set.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i], lines[i - 1]) << c.what << " line " << i;
    // RowLine gives the index of the line below a row, which depends on the header. With title and
    // header, row 4 ends at 10000 + 10000 + 40000 = 60000; without the header it ends at 50000.
    const int32_t lastRow = f.t->GetLinePos(f.t->RowLine(4));
    EXPECT_EQ(lastRow, 10000 + (c.header ? 10000 : 0) + 40000) << c.what;
    if (c.fixed) {
      EXPECT_EQ(lines.back(), 100000) << c.what;
      if (c.footer) {
        EXPECT_EQ(lines[lines.size() - 2], 90000) << c.what;
      }
    } else {
      EXPECT_EQ(lines.back(), lastRow + (c.footer ? 10000 : 0)) << c.what;
    }
  }
}

TEST(TableLayout, RowsThatFitTheFixedTable) {
  // 100 mm: title, header and footer of 10 mm leave 7 rows of 10 mm; a 20 mm title leaves 6.
  for (const auto& [titleMM, rows] : {std::pair{10.0f, 7}, std::pair{20.0f, 6}}) {
    Fixture f;
    f.t->Title().SetVisible(true);
    f.t->Title().SetHeight(titleMM);
    f.t->GetColumn(1)->ColumnFoot().SetFooter(TQZLFooter::foCount);
    f.Fill(12);
    EXPECT_EQ(f.t->PrintCount(), rows) << titleMM;
    // Footer top at the bottom minus the footer, last line at the bottom.
    EXPECT_EQ(f.t->GetLinePos(f.t->LineCount() - 2), 90000);
    EXPECT_EQ(f.t->GetLinePos(f.t->LineCount() - 1), 100000);
    // Both titles make the rows end exactly at the footer's top: 10 + 10 + 7 x 10 and 20 + 10 + 6
    // x 10 are both 90 mm. A row that just touches the footer still counts as fitting.
    EXPECT_EQ(f.t->GetLinePos(f.t->RowLine(rows)), static_cast<int32_t>(titleMM * 1000) + 10000 + rows * 10000);
    // Every painted row has its record; the row after the cut has none.
    EXPECT_TRUE(f.t->GetColumn(2)->LineRecord(rows + 2).aPrint);
    EXPECT_FALSE(f.t->GetColumn(2)->LineRecord(rows + 3).aPrint);
    EXPECT_EQ(f.t->GetColumn(1)->LineRecord(2).aTxt, "12");  // Count over every detail row
  }
  // A cut without header: the rows laid out, not one more.
  Fixture f;
  for (int i = 1; i <= 2; ++i) f.t->GetColumn(i)->ColumnHead().SetVisible(false);
  f.Fill(30);
  EXPECT_EQ(f.t->PrintCount(), 10);
  EXPECT_EQ(f.t->LineCount(), 11);
  EXPECT_EQ(f.t->GetLinePos(9), 100000);
  EXPECT_EQ(f.t->GetLinePos(10), 100000);
}

TEST(TableLayout, SetLinePosEndsTheRowsAtThatLine) {
  for (bool header : {true, false}) {
    Fixture f;
    for (int i = 1; i <= 2; ++i) f.t->GetColumn(i)->ColumnHead().SetVisible(header);
    f.Fill(4);
    f.t->SetLinePos(3, -1);
    // Line 3 ends row 3 with a header (row 4 without): the rows above it stay.
    EXPECT_EQ(f.t->PrintCount(), header ? 2 : 3) << header;
    EXPECT_EQ(f.t->GetLinePos(3), 0);
  }
}

TEST(TableLayout, RowIsAsHighAsItsHighestCell) {
  // Row 1 wraps in column 1, row 2 in column 2: neither row may overlap the other's text.
  Fixture f(140000);
  // Turns the link to the data on with an empty detail. The lines below replace only the JSON and
  // do not call SetLinkData again, so they depend on this call.
  UseRows(*f.doc, 0);
  json rows = json::array({{{"q", "long text that wraps over several lines of the narrow column"}, {"t", "x"}},
                           {{"q", "y"}, {"t", "another long text that wraps over several lines of its column, four of them at least"}}});
  json data = {{"M", json::array({{{"L", rows}}})}};
  f.doc->Data().SetJson(data.dump());
  f.doc->Data().SetDataSel("M");
  f.doc->Data().PrepareData();
  f.t->FillData(true);
  ASSERT_EQ(f.t->PrintCount(), 2);
  EXPECT_EQ(f.t->GetColumn(2)->LineRecord(4).aTxt, "another long text that wraps over several lines of its column, four of them at least");
  const int32_t top = f.t->GetLinePos(0), l1 = f.t->GetLinePos(1), l2 = f.t->GetLinePos(2);
  const int32_t h11 = f.t->GetColumn(1)->LineRecord(3).aHeight, h22 = f.t->GetColumn(2)->LineRecord(4).aHeight;
  // 10000 is the height set for the cells. Only a greater value proves that the text wrapped and
  // made its row grow; without that the comparisons below would hold for plain rows too.
  EXPECT_GT(h11, 10000);
  EXPECT_GT(h22, 10000);
  EXPECT_EQ(l1 - top, h11);
  EXPECT_EQ(l2 - l1, h22);
  // Both cells of a row share its height.
  EXPECT_EQ(f.t->GetColumn(2)->LineRecord(3).aHeight, h11);
}

// A Chinese product name in a narrow wrapped cell breaks between its characters: every line keeps
// inside the cell's paddings and no character is lost.
TEST(TableLayout, ChineseCellWrapsInsideItsColumn) {
  const TShapeFace* cjk = ShapeFaceFor("Noto Sans CJK SC", false, false);
  // The lookup can give no face or one of another family, and a substitute would measure the
  // characters differently. Both cases skip the test.
  if (!cjk || cjk->family.find("CJK") == std::string::npos) GTEST_SKIP() << "no Chinese face installed";
  Fixture f(140000);
  f.t->SetPaddingX(1);
  const std::string name = "中文产品名称在标签上必须完整地显示，每一行都不能超出段落的宽度。";
  TPNDColumnRow& cell = f.t->GetColumn(2)->ColumnRow();
  cell.SetFontName("Noto Sans CJK SC");
  json rows = json::array({{{"q", "1"}, {"t", name}}});
  f.doc->Data().SetJson(json{{"M", json::array({{{"L", rows}}})}}.dump());
  f.doc->Data().SetDataSel("M");
  f.doc->Data().SetLinkData(true);
  f.doc->Data().PrepareData();
  f.t->FillData(true);
  ASSERT_EQ(f.t->PrintCount(), 1);
  const TQZLRowCol& row = f.t->GetColumn(2)->LineRecord(3);
  ASSERT_EQ(row.aTxt, name);
  ASSERT_GE(row.aLines.size(), 2u);
  const int64_t colW = std::llround(f.t->BaseScaleWidth() * f.t->GetColumn(2)->Percent() / 100.0);
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  // CalcTxtSize takes nothing but the text, so the cell's font has to be selected here before the
  // lines are measured. The values handed back are not used.
  TPNDCalc::FontSettings(cell.FontName(), cell.BaseFontHeight(), cell.Bold(), cell.Italic(), asc, des, und, lh, ratio);
  std::string joined;
  for (const TQZLTxtInf& line : row.aLines) {
    // The offsets in a line count UTF-16 units, not bytes of the UTF-8 string. Each character of
    // this name is three bytes but one unit, so a plain substr would cut characters apart.
    const std::string text = Utf16Copy(name, static_cast<size_t>(line.txF), static_cast<size_t>(line.txT));
    // bX already holds the left padding, so only the right one is taken off the column width.
    EXPECT_LE(line.bX + TPNDCalc::CalcTxtSize(text), colW - f.t->GetBasePadX()) << text;
    joined += text;
  }
  EXPECT_EQ(joined, name);
  EXPECT_GE(row.aHeight, static_cast<int32_t>(row.aLines.size()) * cell.BaseFontHeight());
}

TEST(TableLayout, FooterAndHeaderLayout) {
  Fixture f;
  f.t->SetPaddingX(1);
  f.t->SetPaddingY(1);
  TPNDColumn& c = *f.t->GetColumn(1);
  c.ColumnFoot().SetFooter(TQZLFooter::foSum);
  c.ColumnFoot().SetInterline(3);
  // The cell's own text is empty, yet the footer still gets one line, because the design view
  // writes the aggregate's name there.
  c.ColumnFoot().SetText("");
  f.t->GetColumn(2)->ColumnHead().SetVisible(false);
  f.t->Recalc(2);
  const TQZLRowCol& foot = c.LineRecord(2);
  ASSERT_EQ(foot.aLines.size(), 1u);
  EXPECT_GE(foot.aLines[0].bX, 1000);  // padded
  const TQZLRowCol& head = c.LineRecord(0);
  ASSERT_EQ(head.aLines.size(), 1u);
  EXPECT_EQ(head.aLines[0].bX, 0);  // headers take no padding
  EXPECT_EQ(head.aType, TQZLRowType::rwHead);
  EXPECT_TRUE(f.t->GetColumn(2)->LineRecord(0).aLines.empty());  // hidden: no header record
}

TEST(TableLayout, HugeInputsStayBounded) {
  struct Case { const char* what; float height, font; int rows; size_t text; };
  const Case cases[] = {
      {"zero heights", 0, 0, 200, 1},
      {"negative heights", -5, -3, 200, 1},
      {"huge heights", 2.0e6f, 2.0e6f, 20, 1},
      {"tiny rows, many of them", 0.01f, 0.01f, 100000, 1},
      {"megabyte texts", 10, 4, 3, 1 << 20},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.t->SetFixedSize(false);
    f.t->Title().SetVisible(true);
    for (int i = 1; i <= 2; ++i) {
      TPNDColumn& col = *f.t->GetColumn(i);
      // Column "t" holds only letters, so the mean is also asked of values that are not numbers.
      col.ColumnFoot().SetFooter(TQZLFooter::foMean);
      for (TPNDTableCell* cell : {static_cast<TPNDTableCell*>(&col.ColumnHead()), static_cast<TPNDTableCell*>(&col.ColumnRow())}) {
        cell->SetHeight(c.height);
        cell->SetFontHeight(c.font);
      }
    }
    // With FixedSize off the table may grow beyond its 100 mm box. 100,000 rows of 0.01 mm come to
    // 1000 mm, which a label of 10 m has room for, so the page does not hide a missing limit on
    // the lines.
    f.doc->Measure().SetLabelSizeMM(200, 10000);
    UseRows(*f.doc, c.rows, std::string(c.text, 'w'));
    f.t->FillData(true);
    EXPECT_LE(f.t->LineCount(), TPNDBaseTable::kMaxLines) << c.what;
    EXPECT_LE(f.t->PrintCount(), TPNDBaseTable::kMaxLines) << c.what;
    // The same extreme heights go through the design view as well, which works out its number of
    // rows from the box instead of the data and has to respect the same limit.
    f.t->SetDrawState(TQZLDrawState::dsLabel);
    f.t->Recalc(2);
    EXPECT_LE(f.t->LineCount(), TPNDBaseTable::kMaxLines) << c.what;
  }
}

// ---- Files ----

TPNDTable& RichTable(TPondariVCL& aDoc) {
  // Several settings differ from those of a new table, such as the grid type, the fixed size and
  // the visible title, so that a field lost in a file shows up as a difference. The title holds
  // characters that markup would have to escape.
  TPNDTable& t = NewTable(aDoc, 5000, 6000, 80000, 50000);
  t.Title().SetVisible(true);
  t.Title().SetText("Orders & <lines>");
  t.Title().SetFillBackground(true);
  t.Title().SetBackColor(0xFFE0E0FF);
  t.SetDetail("Lines");
  t.SetGridType(TPNDGrid::gtHorz);
  t.SetPaddingX(0.5f);
  t.SetFixedSize(false);
  TPNDColumn& a = t.AddColumn("Name", "name");
  TPNDColumn& b = t.AddColumn("Qty", "q");
  b.SetFormat("0.00");
  b.ColumnFoot().SetFooter(TQZLFooter::foVariance);
  b.ColumnFoot().SetFormat("0.00");
  b.ColumnRow().SetHorzAlign(TQZLHorzAlign::haRight);
  // Set after b was added, so b does not take the fill over and the two headers are stored with
  // different values.
  a.ColumnHead().SetFillBackground(true);
  a.ColumnRow().SetInterline(1.25f);
  // Leaves 70 for the first column, since two columns share 100.
  b.SetPercent(30);
  return t;
}

TEST(TableFiles, BinaryAndJsonRoundTripsGiveTheSameBytes) {
  auto doc = ChartDocument();
  TPNDTable& t = RichTable(*doc);
  const std::string once = RecordOf(t);
  // Read into documents of their own, where the copies get the same internal id.
  auto other = ChartDocument(), third = ChartDocument();
  TPNDBaseItem* copy = ReadRecord(*other, once);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RecordOf(*copy), once);
  const json j = t.WriteJson();
  EXPECT_EQ(j["Columns"].size(), 2u);
  // "Width" holds the column's percentage, not a length, and "Operation" the number of the
  // footer's aggregate, 7 for foVariance. Changing the order of that enumeration would change the
  // meaning of stored files.
  EXPECT_EQ(j["Columns"][1]["Width"], 30.0);
  EXPECT_EQ(j["Columns"][1]["ColumnFoot"]["Operation"], 7);
  TPNDBaseItem* fromJson = CreateItemFromJson(*third, TPNDBaseLabel::kFileVersion, j);
  ASSERT_NE(fromJson, nullptr);
  EXPECT_EQ(fromJson->WriteJson().dump(), j.dump());
  EXPECT_EQ(RecordOf(*fromJson), once);
}

// A stored line spacing outside the setters' range is brought into it by the record reader as by
// the JSON reader, so that both forms give the same cell and title.
TEST(TableFiles, LineSpacingOutsideTheRangeReadsAlikeInBothForms) {
  auto doc = ChartDocument();
  TPNDTable& t = RichTable(*doc);
  // The test finds these fields in the record by their bytes. 1.25 and 1.75 are exact as Single
  // and differ from each other, and the assertion below makes sure that each occurs once, so that
  // the patch cannot hit another field.
  t.GetColumn(1)->ColumnRow().SetInterline(1.25f);
  t.Title().SetInterline(1.75f);
  const std::string record = RecordOf(t);
  auto single = [](float v) {
    TBinaryWriter w;
    w.WriteSingle(v);
    return w.Bytes();
  };
  struct Case { float stored, kept; };
  for (const Case& c : {Case{0.0f, 0.2f}, Case{9.0f, 3.0f}, Case{-1.0f, 0.2f}}) {
    SCOPED_TRACE(c.stored);
    std::string patched = record;
    for (float old : {1.25f, 1.75f}) {
      const size_t at = patched.find(single(old));
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(patched.find(single(old), at + 1), std::string::npos);
      patched.replace(at, 4, single(c.stored));
    }
    auto& fromRecord = static_cast<TPNDTable&>(*ReadRecord(*doc, patched));
    EXPECT_FLOAT_EQ(fromRecord.GetColumn(1)->ColumnRow().Interline(), c.kept);
    EXPECT_FLOAT_EQ(fromRecord.Title().Interline(), c.kept);
    auto* fromJson = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, fromRecord.WriteJson());
    ASSERT_NE(fromJson, nullptr);
    // Both items live in the same document and cannot share an id as the copies in the round-trip
    // test do, so the first 8 bytes are left out of the comparison.
    EXPECT_EQ(RecordOf(*fromJson).substr(8), RecordOf(fromRecord).substr(8));
  }
}

// Stored paddings below 0 or beyond what a Single millimetre holds read from the record as from
// the JSON, which takes them through the setters.
TEST(TableFiles, PaddingsReadAlikeInBothForms) {
  auto doc = ChartDocument();
  TPNDTable& t = RichTable(*doc);
  t.SetPaddingX(1.234f);
  t.SetPaddingY(2.345f);
  std::string record = RecordOf(t);
  auto int32 = [](int32_t v) {
    TBinaryWriter w;
    w.WriteInt32(v);
    return w.Bytes();
  };
  const size_t at = record.find(int32(1234) + int32(2345));
  ASSERT_NE(at, std::string::npos);
  // The two paddings lie side by side as 4-byte integers, so one replacement of 8 bytes sets both.
  // Near 2,000,000 mm a Single moves in steps of 0.125, so 2000000.001 cannot be held; a record
  // reader that kept the raw integer would differ from the copy made through JSON.
  record.replace(at, 8, int32(-1) + int32(2'000'000'001));
  auto& fromRecord = static_cast<TPNDTable&>(*ReadRecord(*doc, record));
  EXPECT_EQ(fromRecord.GetPaddingX(), 0.0f);
  auto* fromJson = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, fromRecord.WriteJson());
  ASSERT_NE(fromJson, nullptr);
  EXPECT_EQ(RecordOf(*fromJson).substr(8), RecordOf(fromRecord).substr(8));
}

TEST(TableFiles, MissingKeysReadAsDefaultsOfTheReaders) {
  auto doc = ChartDocument();
  json j = RichTable(*doc).WriteJson();
  // A missing spacing reads as the lower limit 0.2, not as the 1.25 the table was given. A missing
  // grid type likewise reads as gtNone, although a new table starts with gtBoth.
  j["Columns"][0]["ColumnRow"].erase("Interline");
  j["Title"].erase("Interline");
  j["Columns"][0]["ColumnRow"]["Font"]["FontColor"] = {{"R", 255}, {"G", 0}, {"B", 0}, {"A", 0}};
  j.erase("GridType");
  auto& t = static_cast<TPNDTable&>(*CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j));
  EXPECT_FLOAT_EQ(t.GetColumn(1)->ColumnRow().Interline(), 0.2f);
  EXPECT_FLOAT_EQ(t.Title().Interline(), 0.2f);
  EXPECT_EQ(t.GetColumn(1)->ColumnRow().FontColor(), 0xFFFF0000u);
  EXPECT_EQ(t.GridType(), TPNDGrid::gtNone);
  // A missing "Columns" gives a table without columns and no error, while a "Columns" of the wrong
  // kind is refused in the next test.
  j.erase("Columns");
  auto& bare = static_cast<TPNDTable&>(*CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j));
  EXPECT_EQ(bare.ColumnCount(), 0);
}

TEST(TableFiles, MalformedRecordsAreRefused) {
  auto doc = ChartDocument();
  TPNDTable& t = RichTable(*doc);
  const std::string record = RecordOf(t);
  const size_t countAt = [&] {
    // The column count sits right before the first column record (percent 70 as a Single).
    TBinaryWriter w;
    t.GetColumn(1)->WriteData(w);
    TBinaryWriter rest;
    t.GetColumn(2)->WriteData(rest);
    // Counted back from the end: the two column records close the table's record, and the 4 bytes
    // before them are the count. A field written after the columns would shift this offset.
    return record.size() - w.Bytes().size() - rest.Bytes().size() - 4;
  }();
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string r = record;
    r.replace(at, bytes.size(), bytes);
    return r;
  };
  auto int32 = [](int32_t v) {
    TBinaryWriter w;
    w.WriteInt32(v);
    return w.Bytes();
  };
  const int before = doc->ItemsCount();
  EXPECT_THROW(ReadRecord(*doc, patched(countAt, int32(-1))), EReadError);
  // The record holds two columns, so a count of 3 makes the reader run past the end. The count of
  // 1 << 30 below must fail in the same way.
  EXPECT_THROW(ReadRecord(*doc, patched(countAt, int32(3))), EReadError);
  EXPECT_THROW(ReadRecord(*doc, patched(countAt, int32(1 << 30))), EReadError);
  // Percent of the first column not a number.
  TBinaryWriter nan;
  nan.WriteSingle(std::numeric_limits<float>::quiet_NaN());
  EXPECT_THROW(ReadRecord(*doc, patched(countAt + 4, nan.Bytes())), EReadError);
  EXPECT_THROW(ReadRecord(*doc, record.substr(0, record.size() - 3)), EReadError);
  // A refused record must not leave a half-read item behind in the document.
  EXPECT_EQ(doc->ItemsCount(), before);

  const json good = t.WriteJson();
  // range picks the exception expected: a number outside an enumeration gives ERangeError, while
  // 1e300, beyond the 3.4e38 a Single can hold, gives EReadError.
  struct Case { const char* what; std::function<void(json&)> edit; bool range; };
  const std::vector<Case> cases = {
      {"grid type", [](json& j) { j["GridType"] = 4; }, true},
      {"alignment", [](json& j) { j["Columns"][0]["ColumnHead"]["HorzAlign"] = 9; }, true},
      {"title alignment", [](json& j) { j["Title"]["VertAlign"] = -1; }, true},
      {"gradient", [](json& j) { j["Columns"][1]["ColumnRow"]["Gradient"] = 3; }, true},
      {"footer", [](json& j) { j["Columns"][1]["ColumnFoot"]["Operation"] = 9; }, true},
      {"huge percent", [](json& j) { j["Columns"][0]["Width"] = 1e300; }, false},
      {"huge interline", [](json& j) { j["Columns"][0]["ColumnRow"]["Interline"] = -1e300; }, false},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh copy of the good form, so a refusal can only come from its own
    // change.
    json j = good;
    c.edit(j);
    if (c.range)
      EXPECT_THROW(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j), ERangeError) << c.what;
    else
      EXPECT_THROW(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j), EReadError) << c.what;
  }
  // Members of the wrong kind are refused as every JSON reader refuses them.
  for (const auto& edit : std::vector<std::function<void(json&)>>{[](json& j) { j["Columns"] = 3; },
                                                                   [](json& j) { j["Columns"][1] = "x"; },
                                                                   [](json& j) { j["Title"] = json::array(); }}) {
    json j = good;
    edit(j);
    EXPECT_THROW(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j), EConvertError) << j.dump();
  }
  EXPECT_EQ(doc->ItemsCount(), before);
}

TEST(TableFiles, SvgHasNothingOfTheTable) {
  auto doc = ChartDocument();
  // The line gives both files some content. The first file is saved before the table is added to
  // the same document, so the table is the only difference between them.
  TPNDFactory::AddBaseLine(*doc, 0, 0, 50000, 50000);
  const std::string without = std::string(PONDARI_TEST_TMP) + "/table_svg_without.svg";
  const std::string with = std::string(PONDARI_TEST_TMP) + "/table_svg_with.svg";
  doc->SaveSVG(without, TQZLExportSVG::svCurrentUnit, 1, true);
  RichTable(*doc);
  doc->SaveSVG(with, TQZLExportSVG::svCurrentUnit, 1, true);
  EXPECT_EQ(ReadFileBytes(with), ReadFileBytes(without));
  // xmllint prints nothing for well-formed XML. 2>&1 brings its error messages into the compared
  // text, so a failure shows them.
  EXPECT_EQ(RunCommand("xmllint --noout '" + with + "' 2>&1"), "");
}

}  // namespace
}  // namespace pnd::test
