// Merging CSV data into a label sheet: 10,000 rows into a 3-by-7 sheet with four bound items
// (two texts, a paragraph and a barcode), planned with CheckPrintData and then filled page by
// page with GoToPage, as the preview and export loops do, without painting. Beside it, a plain
// read of the same file split into columns, the floor any merge stands on.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/csv_reader.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "render/barcode_component.h"
#include "render/text_components.h"

namespace {

constexpr int kRows = 10000;

const std::string& CsvFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/pondari_merge_bench.csv";
    std::ofstream out(p, std::ios::binary);
    out << "Name;Code;Price;Note\r\n";
    for (int i = 1; i <= kRows; ++i)
      out << "Product " << i << ";P" << (100000 + i) << ";" << i % 97 << ",50;\"note; " << i << "\"\r\n";
    return p;
  }();
  return path;
}

void MergeIntoSheet(benchmark::State& state) {
  pnd::StartupComponent();
  auto doc = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  doc->Measure().SetRows(7);
  doc->Measure().SetColumns(3);
  pnd::TPNDData& data = doc->Data();
  data.SetCsvData(CsvFile(), true, pnd::TQZLCsvSep::scvSemicolon, pnd::TQZLCsvQuote::scqDoubleQuotes);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  pnd::TPNDFactory::AddBaseText(*doc, 1000, 1000)->SetData(pnd::TQZLFillType::ftNone, "{Name", "");
  pnd::TPNDFactory::AddBaseText(*doc, 1000, 8000)->SetData(pnd::TQZLFillType::ftNone, "{Price", "0.00");
  pnd::TPNDFactory::AddBaseParagraph(*doc, 1000, 15000, 40000, 10000)->SetData(pnd::TQZLFillType::ftNone, "{Note", "");
  pnd::TPNDFactory::AddBaseBarcode(*doc, 1000, 30000, "X", pnd::TQZLBarType::btCODE39)
      ->SetData(pnd::TQZLFillType::ftNone, "{Code", "");
  for (auto _ : state) {
    doc->CheckPrintData();
    const int pages = doc->PrintInfo().PagesToPrint();
    for (int page = 1; page <= pages; ++page) doc->GoToPage(page, true, false);
    benchmark::DoNotOptimize(doc->PreviewCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(MergeIntoSheet)->Unit(benchmark::kMillisecond);

void ReadAndSplit(benchmark::State& state) {
  std::vector<std::string> columns;
  for (auto _ : state) {
    const std::vector<std::string> lines = pnd::ReadCsvFile(CsvFile());
    size_t total = 0;
    for (const std::string& line : lines) {
      pnd::SplitCsvLine(line, ';', '"', columns);
      total += columns.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ReadAndSplit)->Unit(benchmark::kMillisecond);

}  // namespace
