// A sheet of many cells that prints only 5 labels (a frame and a text bound to a counter): the
// run planned and its first page filled, and that page exported as PNG, for grids of 21, 2,000 and
// 2,000,000 cells. The work follows the 5 labels, so the times and the copies made must not grow
// with the grid. Counter: preview copies made by the planning.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/export/component_bench.h"
#include "document/counter.h"
#include "document/print_info.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;

std::string Scratch(const std::string& aName) { return bench::Scratch("sparse_bench", aName); }

// An A4 sheet of 70 x 42 mm labels with aCells cells in rows of 3 (the 21-cell sheet is 7 x 3),
// 5 of them printed: the labels printed lie on the paper, however many rows the grid runs past it.
std::unique_ptr<TPondariVCL> SparseSheet(int64_t aCells) {
  bench::StartComponent();
  auto doc = test::EmptySheet();
  if (aCells != test::kSheetRows * test::kSheetColumns) {
    doc->Measure().SetColumns(test::kSheetColumns);
    doc->Measure().SetRows(static_cast<int32_t>(aCells / test::kSheetColumns));
  }
  TPNDCounter& counter = TPNDCounter::Create(*doc);
  counter.Name = "Lot";
  counter.SetNumTo(5);
  doc->Data().SetLinkData(true);
  TPNDFactory::AddBaseRectangle(*doc, test::SheetMM(1), test::SheetMM(1), test::SheetMM(68), test::SheetMM(40));
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "@Lot", "");
  return doc;
}

void BM_PlanAndFillFiveLabels(benchmark::State& state) {
  auto doc = SparseSheet(state.range(0));
  for (auto _ : state) {
    doc->CheckPrintData();
    doc->GoToPage(1, true, false);
  }
  state.counters["copies"] = doc->PreviewCount();
}
BENCHMARK(BM_PlanAndFillFiveLabels)->Arg(21)->Arg(2000)->Arg(2000000)->Unit(benchmark::kMillisecond);

void BM_ExportPageOfFiveLabels(benchmark::State& state) {
  auto doc = SparseSheet(state.range(0));
  doc->CheckPrintData();
  const std::string file = Scratch("page.png");
  for (auto _ : state) {
    doc->ExportDoc(TQZLExport::exPNG, file, 1, 1, 80, false, false, false);
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  state.counters["copies"] = doc->PreviewCount();
}
BENCHMARK(BM_ExportPageOfFiveLabels)->Arg(21)->Arg(2000)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
