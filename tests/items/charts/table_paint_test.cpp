// A page of tables painted for export at 300 dpi against its committed golden picture, and printed
// through QPrinter into a PDF whose page matches the export table by table (the printed header
// underline being the one difference on purpose).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "items/charts/chart_fixture.h"
#include "render/draw_context.h"
#include "render/table_component.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"
#include "support/user_decimal.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;

constexpr int kTableDpi = 300;

std::string TableStem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-table-" + aName;
}

std::string TableGoldenPath() { return std::string(PONDARI_TEST_DATA) + "/table_page.png"; }

TPNDTable& Table(TPondariVCL& doc, double x, double y, double w, double h, TPNDGrid grid) {
  TPNDTable& t = *TPNDFactory::AddBaseTable(doc, static_cast<int64_t>(x * 1000), static_cast<int64_t>(y * 1000),
                                            static_cast<int64_t>(w * 1000), static_cast<int64_t>(h * 1000));
  t.SetGridType(grid);
  t.SetGridColor(0xFF404040);
  t.SetDetail("L");
  for (const char* f : {"name", "q"}) {
    TPNDColumn& c = t.AddColumn(f == std::string("q") ? "Qty" : "Name", f);
    for (TPNDTableCell* cell : {static_cast<TPNDTableCell*>(&c.ColumnHead()), static_cast<TPNDTableCell*>(&c.ColumnRow()),
                                static_cast<TPNDTableCell*>(&c.ColumnFoot())}) {
      cell->SetHeight(6);
      cell->SetFontHeight(3.5f);
      cell->SetFontName("Arial");
    }
  }
  t.GetColumn(1)->SetPercent(65);
  t.GetColumn(2)->ColumnRow().SetHorzAlign(TQZLHorzAlign::haRight);
  return t;
}

// The page: a label-view table, and four filled ones (every grid type, hidden headers, a
// header-less table with a footer, fills, a title, an underlined header).
struct Page {
  std::unique_ptr<TPondariVCL> doc = ChartDocument(200, 150);
  std::vector<TPNDTable*> design, filled;
  Page() {
    json rows = json::array();
    const char* names[] = {"Apples", "Pears and quinces from the garden", "Plums", "Cherries", "Figs"};
    int q = 2;
    for (const char* n : names) rows.push_back({{"name", n}, {"q", q++}});
    doc->Data().SetJson(json{{"M", json::array({{{"L", rows}}})}}.dump());
    doc->Data().SetDataSel("M");
    doc->Data().SetLinkData(true);
    doc->Data().PrepareData();

    TPNDTable& label = Table(*doc, 5, 5, 90, 60, TPNDGrid::gtVert);
    label.Title().SetVisible(true);
    label.Title().SetText("Label view");
    label.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foSum);
    design.push_back(&label);

    TPNDTable& both = Table(*doc, 105, 5, 90, 60, TPNDGrid::gtBoth);
    both.Title().SetVisible(true);
    both.Title().SetText("Filled, title and fills");
    both.Title().SetFillBackground(true);
    both.Title().SetBackColor(0xFFFFE8C0);
    both.GetColumn(1)->ColumnRow().SetFillBackground(true);
    both.GetColumn(1)->ColumnRow().SetBackColor(0xFFE0F0FF);
    both.GetColumn(1)->ColumnHead().SetFillBackground(true);
    both.GetColumn(1)->ColumnHead().SetBackColor(0xFFD0D0D0);
    both.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foMean);
    both.GetColumn(2)->ColumnFoot().SetFillBackground(true);
    both.GetColumn(2)->ColumnFoot().SetBackColor(0xFFE0FFE0);
    filled.push_back(&both);

    TPNDTable& horz = Table(*doc, 5, 75, 60, 70, TPNDGrid::gtHorz);
    for (int i = 1; i <= 2; ++i) horz.GetColumn(i)->ColumnHead().SetVisible(false);
    horz.GetColumn(1)->ColumnFoot().SetFooter(TQZLFooter::foCount);
    horz.SetFixedSize(false);
    filled.push_back(&horz);

    TPNDTable& none = Table(*doc, 70, 75, 60, 70, TPNDGrid::gtNone);
    none.GetColumn(1)->ColumnHead().SetVisible(false);
    none.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foMax);
    none.SetPaddingX(1);
    none.SetFilled(true);
    none.SetBackColor(0xFFF4F4F4);
    filled.push_back(&none);

    TPNDTable& underline = Table(*doc, 135, 75, 60, 70, TPNDGrid::gtBoth);
    underline.GetColumn(1)->ColumnHead().SetUnderline(true);
    underline.GetColumn(2)->ColumnHead().SetUnderline(true);
    underline.GetColumn(2)->ColumnFoot().SetFooter(TQZLFooter::foSum);
    underline.SetPenWidth(0.5f);
    filled.push_back(&underline);
    doc->RecalcQueued();
  }

  // The label-view table in the label view, the others in the export pass, on one picture.
  QImage Export() {
    QImage image = BlankPage(200, 150, kTableDpi);
    PaintInto(image, TQZLDrawState::dsLabel, *doc, [&](TPNDDraw& drw) {
      for (TPNDTable* t : design) t->Draw(drw);
    });
    PaintInto(image, TQZLDrawState::dsExport, *doc, [&](TPNDDraw& drw) {
      for (TPNDTable* t : filled) t->Draw(drw);
    });
    return image;
  }
};

QRect Box(const TPNDTable& t) {
  const double k = kTableDpi / 25.4 / 1000.0;
  const TQZLRect& b = t.BoundsRect();
  return QRect(static_cast<int>(b.Left * k) - 8, static_cast<int>(b.Top * k) - 8,
               static_cast<int>((b.Right - b.Left) * k) + 16, static_cast<int>((b.Bottom - b.Top) * k) + 16);
}

TEST(TablePaint, PageOfTablesMatchesItsGoldenPicture) {
  TUserDecimal dot(".");
  Page page;
  const QImage image = page.Export();
  const std::string path = TableStem("page.png");
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  if (const char* update = std::getenv("PONDARI_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    ASSERT_TRUE(image.save(QString::fromStdString(TableGoldenPath())));
    return;
  }
  const QImage golden(QString::fromStdString(TableGoldenPath()));
  ASSERT_FALSE(golden.isNull()) << TableGoldenPath();
  ASSERT_EQ(golden.size(), image.size());
  EXPECT_LE(DifferentShare(image, golden, image.rect(), TableStem("golden")), 0.0005);
  // The label view shows its placeholders and footer name; the filled tables their rows.
  EXPECT_EQ(page.design[0]->GetColumn(1)->LineRecord(1).aTxt, "Col-01");
  EXPECT_EQ(page.design[0]->DrawState(), TQZLDrawState::dsLabel);
  for (const TPNDTable* t : page.filled) EXPECT_FALSE(t->Filled());
}

TEST(TablePaint, PrintedPageMatchesTheExportTableByTable) {
  if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  TUserDecimal dot(".");
  Page page;
  // Everything filled on both: the label-view table is printed with its rows as well.
  QImage exported = BlankPage(200, 150, kTableDpi);
  PaintInto(exported, TQZLDrawState::dsExport, *page.doc, [&](TPNDDraw& drw) {
    for (TPNDTable* t : page.design) t->Draw(drw);
    for (TPNDTable* t : page.filled) t->Draw(drw);
  });
  const QImage printed = RasterPdf(PrintDocumentPdf(*page.doc, TableStem("page.pdf"), kTableDpi), kTableDpi);
  // The PDF page may round to one pixel more or less: the tables lie well inside both.
  ASSERT_LE(std::abs(printed.width() - exported.width()), 1);
  ASSERT_LE(std::abs(printed.height() - exported.height()), 1);
  std::vector<TPNDTable*> all = page.design;
  all.insert(all.end(), page.filled.begin(), page.filled.end());
  for (TPNDTable* t : all) {
    const QRect region = Box(*t);
    EXPECT_LE(DifferentShare(printed, exported, region, TableStem("item")), 0.04) << t->GetID();
  }
  // The printed header text is underlined, the exported one not: more ink under the header text.
  const TPNDTable& u = *page.filled.back();
  const double k = kTableDpi / 25.4 / 1000.0;
  const TQZLRect& b = u.BoundsRect();
  const QRect header(static_cast<int>(b.Left * k) + 10, static_cast<int>(b.Top * k) + 10,
                     static_cast<int>((b.Right - b.Left) * k) - 20, static_cast<int>(6000 * k) - 16);
  // The longest dark run along a row of the header band, between its grid lines.
  auto longestRun = [&](const QImage& img) {
    int best = 0;
    for (int y = header.top(); y <= header.bottom(); ++y) {
      const std::vector<int> runs = RunsAlongRow(img, y, header.left(), header.right());
      for (size_t i = 0; i < runs.size(); i += 2) best = std::max(best, runs[i]);
    }
    return best;
  };
  // "Name" is some 8 mm wide: its underline is a run of about 90 pixels; letters make short runs.
  EXPECT_GE(longestRun(printed), 60) << "printed underline";
  EXPECT_LT(longestRun(exported), 40) << "no underline on screen";
}

}  // namespace
}  // namespace pnd::test
