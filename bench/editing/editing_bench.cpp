// The editor's per-frame work among 10,000 items: one drag step of a selected item with smart
// reference lines and grips, and a rubber band from press to release. Each should fit in one
// 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "component/component_startup.h"

namespace pnd {
namespace {

std::unique_ptr<TPondariVCL> TenThousandItems() {
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(1000, 1000);
  doc->Measure().SetLabelSizeMM(1000, 1000);
  doc->BeginUpdate(false);
  for (int i = 0; i < 10000; ++i) {
    const int64_t x = (i % 100) * 9000 + 1000, y = (i / 100) * 9000 + 1000;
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
