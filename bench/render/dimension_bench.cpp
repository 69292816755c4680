// A drawing of 1000 dimensions (linear, radial, diameter and angle kinds on one style) recalculated
// after an edit of their style, as the style editor's closing does (CalcDimValues: text, placement,
// text measurement and layout of every dimension of a changed style). Beside it: the same call
// with no style changed (the walk over the items alone) and the model's text alone for every
// dimension (the share of the number formatting).
#include <benchmark/benchmark.h>

#include <numbers>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "document/update_guard.h"
#include "render/dimension_component.h"
#include "render/render_startup.h"

namespace {

using namespace pnd;

std::unique_ptr<TPondariVCL> Drawing() {
  static bool started = [] {
    StartupRender();
    return true;
  }();
  (void)started;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDUpdateGuard bracket(*doc, true);
  for (int i = 0; i < 1000; ++i) {
    const int64_t x = (i % 20) * 10000, y = (i / 20) * 6000;
    const float a = static_cast<float>(i % 7);
    switch (i % 4) {
      case 0: TPNDFactory::AddBaseDim(*doc, x, y, x + 8000 + i, y + (i % 3) * 1000, x + 4000, y + 3000); break;
      case 1: TPNDFactory::AddBaseDimRadial2(*doc, x, y, 2500 + i, a); break;
      case 2: TPNDFactory::AddBaseDimDiameter1(*doc, x, y, 2500 + i, a); break;
      default: TPNDFactory::AddBaseDimAngle(*doc, x, y, x + 5000, y, x, y, x + 1000, y + 4000, x + 3000, y + 2000); break;
    }
  }
  bracket.Commit();
  return doc;
}

void BM_CalcDimValuesAfterStyleEdit(benchmark::State& state) {
  auto doc = Drawing();
  TPNDDimStyle& style = doc->ActiveDimStyle();
  bool mm = false;
  for (auto _ : state) {
    style.SetSuffix((mm = !mm) ? " mm" : "");
    doc->CalcDimValues();
  }
  state.SetItemsProcessed(state.iterations() * doc->ItemsCount());
}
BENCHMARK(BM_CalcDimValuesAfterStyleEdit)->Unit(benchmark::kMillisecond);

void BM_CalcDimValuesNothingChanged(benchmark::State& state) {
  auto doc = Drawing();
  for (auto _ : state) doc->CalcDimValues();
}
BENCHMARK(BM_CalcDimValuesNothingChanged)->Unit(benchmark::kMillisecond);

void BM_MeasurementTextsOnly(benchmark::State& state) {
  auto doc = Drawing();
  for (auto _ : state)
    for (int i = 0; i < doc->ItemsCount(); ++i) static_cast<TPNDBaseDim&>(doc->ItemAt(i)).TPNDBaseDim::Recalc(0);
}
BENCHMARK(BM_MeasurementTextsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
