// Number text is produced for every measured length, counter and data value on each repaint, so
// the exact-expansion formatter must stay cheap for everyday magnitudes.
#include <benchmark/benchmark.h>

#include <array>

#include "foundation/number_format.h"

namespace {

// Lengths in millimetres as the measure items produce them, a few large and small magnitudes.
constexpr std::array<double, 8> kValues = {1.115, 0.125, 12.5, 210.0, 1234567.891, -0.004, 3.14159265358979, 1e-7};

void BM_FormatFloatTwoDecimals(benchmark::State& state) {
  const pnd::TFormatSettings settings = pnd::TFormatSettings::Invariant();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pnd::FormatFloat("0.00", kValues[i++ % kValues.size()], settings));
}
BENCHMARK(BM_FormatFloatTwoDecimals);

void BM_FormatFloatSingle(benchmark::State& state) {
  const pnd::TFormatSettings settings = pnd::TFormatSettings::Invariant();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(pnd::FormatFloat("0.00", static_cast<float>(kValues[i++ % kValues.size()]), settings));
}
BENCHMARK(BM_FormatFloatSingle);

void BM_FormatFloatThousands(benchmark::State& state) {
  const pnd::TFormatSettings settings = pnd::TFormatSettings::Invariant();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(pnd::FormatFloat("#,##0.00;(#,##0.00);'-'", kValues[i++ % kValues.size()], settings));
}
BENCHMARK(BM_FormatFloatThousands);

void BM_FloatToStr(benchmark::State& state) {
  const pnd::TFormatSettings settings = pnd::TFormatSettings::Invariant();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pnd::FloatToStr(kValues[i++ % kValues.size()], settings));
}
BENCHMARK(BM_FloatToStr);

}  // namespace
