// 1000 labels (a frame and three texts bound to CSV columns) on a 3-by-7 sheet: printed into one
// QPrinter PDF, and exported page by page as PDF, each from the call to the joined end; one page
// exported as PDF beside the same page as XPS. Beside them the floor: plain QPdfWriter painting
// the same rectangles and texts at the same resolution.
// Counters: labels per second and bytes per page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "bench/render/bench_app.h"
#include "component/component_startup.h"
#include "document/print_info.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;

constexpr int kLabels = 1000;

std::string Scratch(const std::string& aName) { return QDir::tempPath().toStdString() + "/export_bench_" + aName; }

std::unique_ptr<TPondariVCL> Sheet() {
  bench::App();
  static const bool started = [] {
    StartupComponent();
    return true;
  }();
  static_cast<void>(started);
  return test::NewSheet(Scratch("rows.csv"), kLabels, false);
}

void Report(benchmark::State& state, uint64_t aBytes, int aPages) {
  state.counters["labels_per_second"] =
      benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_page"] = static_cast<double>(aBytes) / aPages;
}

void BM_PrintIntoOnePdf(benchmark::State& state) {
  auto doc = Sheet();
  auto printers = std::make_shared<test::TPdfPrinters>(Scratch("printed.pdf"));
  doc->SetPrinterList(printers);
  doc->PrintInfo().SetPrinterIndex(0);
  for (auto _ : state) {
    doc->Print();
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  Report(state, std::filesystem::file_size(printers->file), doc->PrintInfo().PagesToPrint());
}
BENCHMARK(BM_PrintIntoOnePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPageByPage(benchmark::State& state) {
  auto doc = Sheet();
  doc->CheckPrintData();
  const int pages = doc->PrintInfo().PagesToPrint();
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int p = 1; p <= pages; ++p) {
      doc->GoToPage(p, false, false);
      const std::string file = Scratch("page.pdf");
      doc->ExportDoc(TQZLExport::exPDF, file, p, 1, 80, false, false, false);
      doc->WaitIdle();
      bytes += std::filesystem::file_size(file);
    }
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  Report(state, bytes, pages);
}
BENCHMARK(BM_ExportPageByPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first page of the sheet (21 labels, each a frame and three texts) exported as a PDF
// and as an XPS package, each from the call to the joined end, the same page in both.
void BM_ExportOnePage(benchmark::State& state) {
  const bool xps = state.range(0) == 1;
  state.SetLabel(xps ? "XPS" : "PDF");
  auto doc = Sheet();
  doc->CheckPrintData();
  const std::string file = Scratch(xps ? "one.xps" : "one.pdf");
  for (auto _ : state) {
    doc->ExportDoc(xps ? TQZLExport::exXPS : TQZLExport::exPDF, file, 1, 1, 80, false, false, false);
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_ExportOnePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One label's frame and texts straight on a QPainter.
void PaintPlainLabel(QPainter& p, int aLabel, double px) {
  const int slot = aLabel % (test::kSheetRows * test::kSheetColumns);
  const double x = test::kLabelW * (slot % test::kSheetColumns) * px;
  const double y = (test::kTopMargin + test::kLabelH * (slot / test::kSheetColumns)) * px;
  p.drawRect(QRectF(x + px, y + px, 68 * px, 40 * px));
  p.drawText(QPointF(x + 4 * px, y + 8 * px), QString::fromStdString(test::RowName(aLabel + 1)));
  p.drawText(QPointF(x + 4 * px, y + 15 * px), QString::fromStdString(test::RowCode(aLabel + 1)));
  p.drawText(QPointF(x + 4 * px, y + 24 * px), QStringLiteral("Note-%1").arg(aLabel + 1));
}

// A plain writer's page setup and font at dpi.
void SetUpPlain(QPdfWriter& writer, QPainter& p, int dpi) {
  writer.setResolution(dpi);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  p.begin(&writer);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(static_cast<int>(3.5 * dpi / 25.4));
  p.setFont(font);
}

// The floor: the same frames and texts straight on a QPdfWriter at the jobs' resolution (1200 dpi
// as QPrinter's high resolution prints, 300 as the PDF export), all pages in one file.
void BM_PlainPdfWriter(benchmark::State& state) {
  bench::App();
  const int dpi = static_cast<int>(state.range(0));
  const int perPage = test::kSheetRows * test::kSheetColumns;
  const int pages = (kLabels + perPage - 1) / perPage;
  const std::string file = Scratch("plain.pdf");
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(file));
    QPainter p;
    SetUpPlain(writer, p, dpi);
    for (int label = 0; label < kLabels; ++label) {
      if (label > 0 && label % perPage == 0) writer.newPage();
      PaintPlainLabel(p, label, dpi / 25.4);
    }
  }
  Report(state, std::filesystem::file_size(file), pages);
}
BENCHMARK(BM_PlainPdfWriter)->Arg(1200)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the page-by-page export: the same, one file per page at 300 dpi, as the export
// writes them (each file carries its own font subset).
void BM_PlainPdfWriterPageByPage(benchmark::State& state) {
  bench::App();
  const int perPage = test::kSheetRows * test::kSheetColumns;
  const int pages = (kLabels + perPage - 1) / perPage;
  const std::string file = Scratch("plain_page.pdf");
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int page = 0; page < pages; ++page) {
      {
        QPdfWriter writer(QString::fromStdString(file));
        QPainter p;
        SetUpPlain(writer, p, 300);
        for (int label = page * perPage; label < std::min(kLabels, (page + 1) * perPage); ++label)
          PaintPlainLabel(p, label, 300 / 25.4);
      }
      bytes += std::filesystem::file_size(file);
    }
  }
  Report(state, bytes, pages);
}
BENCHMARK(BM_PlainPdfWriterPageByPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
