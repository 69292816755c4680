// An inspector edit of 10,000 selected items (a font height on texts, an alpha on rectangles)
// beside the same setters called directly in one update bracket, undo records included in both.
// The edit should cost at most 1.5 times the direct run.
#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "bench/editing/bench_document.h"
#include "document/item_2d.h"
#include "foundation/interfaces.h"

namespace pnd {
namespace {

// Builds a new document of 10,000 texts or rectangles, each added to the selection as it is made.
// Callers do this before their timed loop, so neither creation nor selecting counts in the
// figures.
std::unique_ptr<TPondariVCL> TenThousand(bool aTexts) {
  auto doc = bench::SquareMetreDocument();
  doc->BeginUpdate(false);
  for (int i = 0; i < 10000; ++i) {
    const int64_t x = bench::GridX(i), y = bench::GridY(i);
    TPNDBaseItem* item = aTexts ? doc->NewText(x, y) : doc->NewRectangle(x, y, 5000, 4000);
    doc->AddToSelection(item, false);
  }
  doc->EndUpdate();
  return doc;
}

void BM_FontHeightUpdateProp(benchmark::State& state) {
  auto doc = TenThousand(true);
  double h = 3.0;
  for (auto _ : state) {
    // Alternates 3.5, 3.0, 3.5 and so on, so no pass asks for the height the pass before it set.
    // The exact comparison holds because h only takes these two literals, both exact in binary.
    h = h == 3.0 ? 3.5 : 3.0;
    benchmark::DoNotOptimize(doc->UpdateProp(TQZLInsProp::ipFloat, 1, static_cast<int32_t>(TQZLInsTypeBase::iyFont), 1,
                                             nlohmann::ordered_json{{"ext", h}}));
  }
}
// The fixed count gives this run and the direct one the same 10 edits per document; each
// repetition builds its own document.
BENCHMARK(BM_FontHeightUpdateProp)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

void BM_FontHeightDirect(benchmark::State& state) {
  auto doc = TenThousand(true);
  float h = 3.0f;
  for (auto _ : state) {
    h = h == 3.0f ? 3.5f : 3.0f;
    doc->BeginUpdate(true);
    // Selection indexes run from 1 to SelectionCount() inclusive. The cast to a reference throws
    // std::bad_cast on an item without IQZLFont, so the document must hold texts.
    for (int i = 1; i <= doc->SelectionCount(); ++i) dynamic_cast<IQZLFont&>(doc->GetSelection(i)).SetFontHeight(h);
    doc->EndUpdate();
  }
}
BENCHMARK(BM_FontHeightDirect)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

void BM_AlphaUpdateProp(benchmark::State& state) {
  auto doc = TenThousand(false);
  int alpha = 100;
  for (auto _ : state) {
    alpha = alpha == 100 ? 200 : 100;
    benchmark::DoNotOptimize(doc->UpdateProp(TQZLInsProp::ipAlpha, 1, static_cast<int32_t>(TQZLInsTypeBase::iyBack), 1,
                                             nlohmann::ordered_json{{"int", alpha}}));
  }
}
BENCHMARK(BM_AlphaUpdateProp)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

void BM_AlphaDirect(benchmark::State& state) {
  auto doc = TenThousand(false);
  uint32_t alpha = 100;
  for (auto _ : state) {
    alpha = alpha == 100 ? 200 : 100;
    doc->BeginUpdate(true);
    for (int i = 1; i <= doc->SelectionCount(); ++i) {
      auto& item = dynamic_cast<TPND2DItem&>(doc->GetSelection(i));
      // Replaces the top byte and keeps the lower 24 bits: alpha 200 (0xC8) over 0x64112233 gives
      // 0xC8112233. alpha is unsigned because 200 << 24 does not fit a signed 32-bit int.
      item.SetBackColor((item.GetBackColor() & 0x00FFFFFFu) | (alpha << 24));
    }
    doc->EndUpdate();
  }
}
BENCHMARK(BM_AlphaDirect)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

}  // namespace
}  // namespace pnd
