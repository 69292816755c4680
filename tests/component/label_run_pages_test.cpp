// A label run page by page through the component's public operations: the texts of every cell as
// the print thread prints them, as page exports write them and as the preview control shows them
// agree with the labels' numbers; an export plans a run that is missing or out of date and
// refuses a page the run does not have; sheet grids too large for a run are refused clearly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QImage>

#include "component/dialogs/preview_control.h"
#include "document/counter.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/run_counter.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

using test::Tmp;

bool HaveTools() { return test::HaveTool("pdftotext") && test::HaveTool("compare"); }

std::string Bytes(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run on the 3 x 7 sheet: a counter, and optionally the rows of a CSV file.
struct TRun {
  const char* name;
  int64_t from, to;
  int32_t step;
  int16_t counterRepeat;
  int csvRows;  // 0: no data source
  int32_t repetition;
};

// The texts each label shows, by label number (1-based), as the run's definition gives them.
std::vector<std::set<std::string>> Expected(const TRun& aRun, int64_t aLabels) {
  std::vector<std::set<std::string>> texts(static_cast<size_t>(aLabels) + 1);
  const int64_t numbers = (aRun.to - aRun.from) / aRun.step + 1;
  for (int64_t label = 1; label <= aLabels; ++label) {
    const int64_t index = std::min((label - 1) / aRun.counterRepeat, numbers - 1);
    std::set<std::string>& t = texts[static_cast<size_t>(label)];
    t.insert("No." + std::to_string(aRun.from + index * aRun.step));
    if (aRun.csvRows > 0) {
      const int64_t row = std::min<int64_t>((label - 1) / aRun.repetition + 1, aRun.csvRows);
      t.insert(test::RowName(static_cast<int>(row)));
    }
  }
  return texts;
}

std::unique_ptr<TPondariVCL> RunSheet(const TRun& aRun, const std::string& aCsv) {
  auto doc = test::EmptySheet();
  doc->Measure().SetLabelName("Run");
  doc->PrintInfo().SetRepetition(aRun.repetition);
  test::RunCounter(*doc, "Lot", "No.", aRun.from, aRun.to, aRun.step, aRun.counterRepeat);
  TPNDData& data = doc->Data();
  if (aRun.csvRows > 0) {
    test::WriteRowsCsv(aCsv, aRun.csvRows);
    data.SetCsvData(aCsv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
    data.SetDataSel("CsvFile");
  }
  data.SetLinkData(true);
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*doc, test::SheetMM(1), test::SheetMM(1), test::SheetMM(68), test::SheetMM(40));
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "@Lot", "");
  if (aRun.csvRows > 0)
    TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(14))->SetData(TQZLFillType::ftNone, "{Name", "");
  doc->EndUpdate();
  return doc;
}

// The words of one PDF page by cell (row, column), every word but the frames' nothing.
std::map<std::pair<int, int>, std::set<std::string>> ByCell(const std::vector<test::TWord>& aWords) {
  std::map<std::pair<int, int>, std::set<std::string>> cells;
  for (const test::TWord& w : aWords) {
    bool placed = false;
    for (int r = 1; r <= test::kSheetRows && !placed; ++r)
      for (int c = 1; c <= test::kSheetColumns && !placed; ++c)
        if (test::InCell(w, r, c)) {
          cells[{r, c}].insert(w.text);
          placed = true;
        }
    if (!placed) cells[{0, 0}].insert(w.text);
  }
  return cells;
}

// What every cell of page aPage must show.
std::map<std::pair<int, int>, std::set<std::string>> PageCells(const std::vector<std::set<std::string>>& aTexts,
                                                               int aPage) {
  std::map<std::pair<int, int>, std::set<std::string>> cells;
  const int perPage = test::kSheetRows * test::kSheetColumns;
  for (int slot = 0; slot < perPage; ++slot) {
    const size_t label = static_cast<size_t>((aPage - 1) * perPage + slot + 1);
    if (label < aTexts.size()) cells[{slot / test::kSheetColumns + 1, slot % test::kSheetColumns + 1}] = aTexts[label];
  }
  return cells;
}

std::unique_ptr<TPNDPreview> Shown(TPondariVCL* aDoc) {
  auto p = std::make_unique<TPNDPreview>();
  p->SetBorderStyle(TBorderStyle::bsNone);
  p->SetDPI(96, 96);
  p->SetViewType(TQZLViewType::vtFitPage);
  p->resize(600, 820);
  p->show();
  p->SetPondari(aDoc);
  return p;
}

std::string ExportNow(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile, int32_t aPage, float aScale = 1) {
  aDoc.ExportDoc(aType, aFile, aPage, aScale, 80, false, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

// Printing, exporting page by page (PDF and PNG) and the preview control give every cell of every
// page the texts of its label: counters follow the page with repetitions and steps, also beside
// the rows of a CSV file.
TEST(LabelRun, PrintedExportedAndPreviewedPagesShowEveryLabelInItsCell) {
  if (!HaveTools()) GTEST_SKIP() << "pdftotext or ImageMagick missing";
  const TRun runs[] = {
      {"counter 1..30", 1, 30, 1, 1, 0, 1},
      {"counter 1..10, each number 3 times", 1, 10, 1, 3, 0, 1},
      {"counter 1..146 in steps of 5", 1, 150, 5, 1, 0, 1},
      {"50 CSV rows and a counter 1001..1050", 1001, 1050, 1, 1, 50, 1},
      {"20 CSV rows 3 times each and a counter 1001..1060", 1001, 1060, 1, 1, 20, 3},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(run.name);
    auto doc = RunSheet(run, Tmp("rows.csv"));
    auto printers = std::make_shared<test::TPdfPrinters>(Tmp("printed.pdf"));
    doc->SetPrinterList(printers);
    doc->PrintInfo().SetPrinterIndex(0);
    doc->Print();
    doc->WaitIdle();
    ASSERT_EQ(doc->LastJobError(), "");
    const test::TPages printed = test::Words(printers->file);

    doc->CheckPrintData();
    const int pages = doc->PrintInfo().PagesToPrint();
    const std::vector<std::set<std::string>> texts = Expected(run, doc->PrintInfo().LabelsToPrint());
    ASSERT_GE(pages, 2);
    ASSERT_EQ(printed.size(), static_cast<size_t>(pages));
    auto preview = Shown(doc.get());
    // Pages in an order that jumps back and forth, as a user pages through the preview.
    std::vector<int> order{pages};
    for (int page = 1; page < pages; ++page) order.push_back(page);
    for (int page : order) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto expected = PageCells(texts, page);
      EXPECT_EQ(ByCell(printed[static_cast<size_t>(page - 1)]), expected) << "printed";

      doc->GoToPage(page, true, true);
      std::map<std::pair<int, int>, std::set<std::string>> copies;
      for (int i = 0; i < doc->PreviewCount(); ++i) {
        const auto* copy = dynamic_cast<const TPNDText*>(&doc->PreviewAt(i));
        const std::pair<int, int> cell{copy->PreviewRow(), copy->PreviewCol()};
        if (expected.count(cell)) copies[cell].insert(copy->DisplayText());
      }
      EXPECT_EQ(copies, expected) << "preview copies";

      const std::string pdf = Tmp("page.pdf");
      ASSERT_EQ(ExportNow(*doc, TQZLExport::exPDF, pdf, page), "");
      const test::TPages exported = test::Words(pdf);
      ASSERT_EQ(exported.size(), 1u);
      EXPECT_EQ(ByCell(exported[0]), expected) << "exported";
      EXPECT_EQ(doc->PrintInfo().CurrentPage(), page);

      preview->Draw();
      const QImage shown =
          preview->BackImage().copy(QRect(preview->PageLeft(), preview->PageTop(), preview->PageWidth(), preview->PageHeight()));
      const std::string png = Tmp("page.png");
      ASSERT_EQ(ExportNow(*doc, TQZLExport::exPNG, png, page, static_cast<float>(preview->ZScale())), "");
      const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      const QRect common(0, 0, std::min(image.width(), shown.width()), std::min(image.height(), shown.height()));
      EXPECT_LT(test::DifferentShare(shown, image, common, Tmp("cmp")), 0.01) << "PNG export beside the preview";
    }
  }
}

// An export of a run that was never planned, or whose plan an edit made out of date, plans it
// first: each export of a page equals the export of the planned page. A page the run does not
// have fails the job with a clear error and keeps the earlier file.
TEST(LabelRun, ExportsPlanFirstAndRefuseAPagePastTheLast) {
  if (!HaveTools()) GTEST_SKIP() << "pdftotext or ImageMagick missing";
  const TRun run{"counter 1..30", 1, 30, 1, 1, 0, 1};
  auto planned = RunSheet(run, "");
  planned->CheckPrintData();
  planned->GoToPage(2, true, true);
  for (TQZLExport type : {TQZLExport::exPDF, TQZLExport::exPNG}) {
    const bool pdf = type == TQZLExport::exPDF;
    SCOPED_TRACE(pdf ? "PDF" : "PNG");
    const std::string ext = pdf ? ".pdf" : ".png";
    auto same = [&](const std::string& aA, const std::string& aB) {
      if (pdf) return ByCell(test::Words(aA)[0]) == ByCell(test::Words(aB)[0]);
      return QImage(QString::fromStdString(aA)) == QImage(QString::fromStdString(aB));
    };
    ASSERT_EQ(ExportNow(*planned, type, Tmp("planned" + ext), 2), "");
    if (pdf) {
      EXPECT_EQ(ByCell(test::Words(Tmp("planned.pdf"))[0]).size(), 9u);  // labels 22 to 30
    }

    auto fresh = RunSheet(run, "");
    for (const char* name : {"first", "second"}) {
      ASSERT_EQ(ExportNow(*fresh, type, Tmp(name + ext), 2), "");
      EXPECT_TRUE(same(Tmp(name + ext), Tmp("planned" + ext))) << name;
    }
    // An edit after planning: the next export plans again.
    fresh->GetCounter(1)->SetNumFrom(101);
    fresh->GetCounter(1)->SetNumTo(130);
    ASSERT_EQ(ExportNow(*fresh, type, Tmp("edited" + ext), 1), "");
    if (pdf) {
      EXPECT_EQ(ByCell(test::Words(Tmp("edited.pdf"))[0])[std::make_pair(1, 1)], std::set<std::string>{"No.101"});
    }

    const std::string earlier = Bytes(Tmp("first" + ext));
    for (auto* doc : {fresh.get(), planned.get()}) {
      const std::string error = ExportNow(*doc, type, Tmp("first" + ext), 3);
      EXPECT_EQ(error, "Page 3 does not exist: the run has 2 pages");
      EXPECT_EQ(Bytes(Tmp("first" + ext)), earlier);
    }
    // A never planned run and a page past its end: planned, then refused.
    auto unplanned = RunSheet(run, "");
    EXPECT_NE(ExportNow(*unplanned, type, Tmp("first" + ext), 7), "");
    EXPECT_EQ(Bytes(Tmp("first" + ext)), earlier);
    EXPECT_EQ(unplanned->PrintInfo().PagesToPrint(), 2);
  }
}

// Grids read from a file as stored: one past the cells a sheet holds loads but every run over it
// is refused clearly; the largest legal grid with 5 labels plans and previews a page with copies
// for its 5 labels only, and is refused for printing and export, being larger than its paper.
TEST(LabelRun, HugeGridsAreRefusedOrRunWithTheirLabelsOnly) {
  if (!HaveTools()) GTEST_SKIP() << "pdftotext or ImageMagick missing";
  struct TCase {
    int32_t rows, columns;
    int32_t firstRow;
    std::string refusal;  // empty: the run goes
  };
  const TCase cases[] = {
      {65536, 65536, 1, "more than a sheet can hold"},
      {46340, 46340, 1, ""},
      {40000, 1, 39999, "past row or column 32767"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + " x " + std::to_string(k.columns));
    const TRun run{"counter 1..5", 1, 5, 1, 1, 0, 1};
    auto source = RunSheet(run, "");
    source->Measure().SetRows(k.rows);
    source->Measure().SetColumns(k.columns);
    const std::string file = Tmp("grid.eti");
    source->SaveToFile(file);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromFile(file);
    ASSERT_EQ(doc->Measure().Rows(), k.rows);
    ASSERT_EQ(doc->Measure().Columns(), k.columns);
    doc->PrintInfo().SetFirstRow(k.firstRow);
    auto printers = std::make_shared<test::TPdfPrinters>(Tmp("printed.pdf"));
    doc->SetPrinterList(printers);
    doc->PrintInfo().SetPrinterIndex(0);
    auto preview = Shown(doc.get());
    if (!k.refusal.empty()) {
      for (const auto& step : std::vector<std::function<void()>>{
               [&] { doc->CheckPrintData(); }, [&] { doc->Print(); },
               [&] { doc->ExportDoc(TQZLExport::exPNG, Tmp("page.png"), 1, 1, 80, false, false, false); }}) {
        try {
          step();
          ADD_FAILURE() << "not refused";
        } catch (const ERangeError& e) {
          EXPECT_NE(std::string(e.what()).find(k.refusal), std::string::npos) << e.what();
        }
        EXPECT_EQ(doc->PreviewCount(), 0);
        EXPECT_EQ(doc->PrintInfo().PagesToPrint(), 0);
      }
      doc->WaitIdle();
      preview->Draw();  // nothing to show but the paper
      EXPECT_FALSE(fs::exists(Tmp("page.png")));
      fs::remove(Tmp("page.png"));
      continue;
    }
    doc->CheckPrintData();
    EXPECT_EQ(doc->PrintInfo().PagesToPrint(), 1);
    EXPECT_EQ(doc->PreviewCount(), 5);
    doc->GoToPage(1, true, true);
    preview->Draw();
    EXPECT_FALSE(test::InkBounds(preview->BackImage()).isNull());
    // Only the first three columns of 70 mm would fit on the paper: printing and export say so.
    for (const auto& output : std::vector<std::function<void()>>{
             [&] { doc->ExportDoc(TQZLExport::exPDF, Tmp("page.pdf"), 1, 1, 80, false, false, false); },
             [&] { doc->Print(); }}) {
      const std::string error = test::JobOutcome(*doc, output);
      EXPECT_NE(error.find("is larger than the paper (210 x 297 mm)"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(Tmp("page.pdf")));
    EXPECT_FALSE(fs::exists(printers->file));
  }
}

}  // namespace
}  // namespace pnd
