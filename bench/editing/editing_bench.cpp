// The editor's per-frame work among 10,000 items: one drag step of a selected item with smart
// reference lines and grips, and a rubber band from press to release. Each should fit in one
// 60 Hz frame (16.7 ms). Deleting and copying every item of 1,000 and 10,000-item documents that
// carry ten published crossings per item: the deletion of 10,000 should take no more than 100 ms,
// and the copy no longer than the binary save of the same items, measured beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/editing/bench_document.h"
#include "editing/edit_action.h"

namespace pnd {
namespace {

std::unique_ptr<TPondariVCL> Items(int aCount) {
  auto doc = bench::SquareMetreDocument();
  doc->BeginUpdate(false);
  for (int i = 0; i < aCount; ++i) {
    const int64_t x = bench::GridX(i), y = bench::GridY(i);
    switch (i % 4) {
      case 0: doc->NewRectangle(x, y, 5000, 4000); break;
      case 1: doc->NewLine(x, y, x + 6000, y + 3000); break;
      case 2: doc->NewCircle(x + 3000, y + 3000, 2500); break;
      default: doc->NewPolyLine({x, y, x + 3000, y + 5000, x + 6000, y}); break;
    }
  }
  doc->EndUpdate();
  return doc;
}

std::unique_ptr<TPondariVCL> TenThousandItems() { return Items(10000); }

// Every item selected, and ten crossings of each item with its next ten published.
std::unique_ptr<TPondariVCL> SelectedWithCrossings(int aCount) {
  auto doc = Items(aCount);
  std::vector<TIntSecPoint> crossings;
  crossings.reserve(static_cast<size_t>(aCount) * 10);
  for (int i = 0; i < aCount; ++i)
    for (int k = 1; k <= 10; ++k)
      crossings.push_back({{i * 10, k}, doc->ItemAt(i).InID(), doc->ItemAt((i + k) % aCount).InID()});
  doc->PublishIntersections(std::move(crossings));
  for (int i = 0; i < aCount; ++i) doc->AddToSelection(&doc->ItemAt(i), false);
  return doc;
}

void BM_DeleteSelection(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = SelectedWithCrossings(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    doc->DeleteSelection();
    benchmark::DoNotOptimize(doc->ItemsCount());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteSelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopySelection(benchmark::State& state) {
  auto doc = SelectedWithCrossings(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    doc->CopySelection();
    benchmark::DoNotOptimize(doc->CopyBuffer().size());
  }
}
BENCHMARK(BM_CopySelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The binary save of the same items, the yardstick of the copy.
void BM_SaveSameItems(benchmark::State& state) {
  auto doc = SelectedWithCrossings(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(doc->SaveToStream());
}
BENCHMARK(BM_SaveSameItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DragStepWithReferenceLinesAndGrips(benchmark::State& state) {
  auto doc = TenThousandItems();
  doc->SetSelection(&doc->ItemAt(5050), TQZLItemState::isSelected);
  TAct::SetMove(TQZLMoveType::mtObjects, 0);
  int64_t d = 10;
  for (auto _ : state) {
    doc->MoveEditor(d, 0, 0, 0, true, false);
    d = -d;
    benchmark::DoNotOptimize(doc->NumRefLines());
  }
  doc->UpEditor(0, 0);
}
BENCHMARK(BM_DragStepWithReferenceLinesAndGrips)->Unit(benchmark::kMillisecond);

void BM_RubberBand(benchmark::State& state) {
  auto doc = TenThousandItems();
  for (auto _ : state) {
    doc->ClearSelection(false);
    TAct::Reset();
    doc->PickEditor(0, 0, 500, {}, false);
    doc->UpEditor(455000, 455000);  // a quarter of the items
    benchmark::DoNotOptimize(doc->SelectionCount());
  }
}
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pnd
