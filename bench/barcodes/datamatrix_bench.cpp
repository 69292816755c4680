// Encode time of a Data Matrix symbol for 100 bytes of mixed text: ours, and where installed the
// same work by zint and zxing-cpp in this binary. The report's "ratio" counters give our time over
// theirs (below 1 is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "barcodes/datamatrix.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif
#ifdef PONDARI_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace {

// ASCII only, so that every library encodes the same bytes (no character-set conversion).
const std::string kText =
    "Pondari label 2024: Box 40x30x20 cm, Lot A-1234/56, Best before 2025-12-31; Made in EU #0815!";

std::string Text100() {
  std::string s = kText;
  while (s.size() < 100) s += kText;
  s.resize(100);
  return s;
}

void BM_DataMatrix_Pondari(benchmark::State& state) {
  const std::string text = Text100();
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  for (auto _ : state) {
    pnd::ECC200_Encode(data, pnd::TECC200Size::ecc200_Autosize, pnd::TECC200Shape::ecc200_Square, modules,
                       cols, rows);
    benchmark::DoNotOptimize(modules.data());
  }
  state.counters["modules"] = cols * rows;
}
BENCHMARK(BM_DataMatrix_Pondari);

// Each yardstick also reports our time over its own, measured in the same run.
double PondariSecondsPerEncode() {
  const std::string text = Text100();
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  constexpr int kRounds = 20000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    pnd::ECC200_Encode(data, pnd::TECC200Size::ecc200_Autosize, pnd::TECC200Shape::ecc200_Square, modules,
                       cols, rows);
    benchmark::DoNotOptimize(modules.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRounds;
}

void ReportRatio(benchmark::State& state, double theirSecondsPerEncode) {
  state.counters["ours_over_theirs"] = PondariSecondsPerEncode() / theirSecondsPerEncode;
}

#ifdef PONDARI_HAVE_ZINT
void BM_DataMatrix_Zint(benchmark::State& state) {
  const std::string text = Text100();
  zint_symbol* symbol = ZBarcode_Create();
  const auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->option_3 = DM_SQUARE;
    const int err = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()));
    if (err >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
    benchmark::DoNotOptimize(symbol->encoded_data);
    ++n;
  }
  const double theirs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
  state.counters["modules"] = symbol->rows * symbol->width;
  ZBarcode_Delete(symbol);
  ReportRatio(state, theirs);
}
BENCHMARK(BM_DataMatrix_Zint);
#endif

#ifdef PONDARI_HAVE_ZXING
void BM_DataMatrix_ZXing(benchmark::State& state) {
  const std::string text = Text100();
  // No encoding set: setting one would add an ECI to the symbol.
  const ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
  const auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  int modules = 0;
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    modules = m.width() * m.height();
    benchmark::DoNotOptimize(m);
    ++n;
  }
  const double theirs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
  state.counters["modules"] = modules;
  ReportRatio(state, theirs);
}
BENCHMARK(BM_DataMatrix_ZXing);
#endif

}  // namespace
