// Text measurement: the widths and word wraps of label texts (Latin, the common case, whose speed
// must not suffer from shaping) and of texts in other scripts, which are shaped and cached.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/text/text_measure.h"

namespace {

using namespace pnd;

const char* const kLatin[] = {"Product 123", "Fresh apples, 1 kg", "Best before 2027-01-31",
                              "Müller & Söhne GmbH", "Lot 4711 / Batch A", "Net weight 500 g",
                              "Store in a cool, dry place", "EAN 4006381333931"};

const char* const kScripts[] = {"منتج عربي ١٢٣", "מוצר עברי", "उत्पाद हिन्दी", "สินค้าไทย",
                                "中文产品名称", "日本語の製品", "한국어 제품", "Box 📦 ✓"};

void Select() {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Verdana", 4000, false, false, asc, des, und, lh, ratio);
}

template <size_t N>
void MeasureAll(benchmark::State& state, const char* const (&texts)[N]) {
  Select();
  for (auto _ : state)
    for (const char* t : texts) benchmark::DoNotOptimize(TPNDCalc::CalcTxtSize(t));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * N));
}

void BM_MeasureLatinLabels(benchmark::State& state) { MeasureAll(state, kLatin); }
BENCHMARK(BM_MeasureLatinLabels);

void BM_MeasureOtherScripts(benchmark::State& state) { MeasureAll(state, kScripts); }
BENCHMARK(BM_MeasureOtherScripts);

// A text with its font, as items measure them: the font changes between items.
void BM_FontSettingsWithText(benchmark::State& state) {
  const char* const fonts[] = {"Verdana", "Arial", "Times New Roman"};
  for (auto _ : state) {
    size_t i = 0;
    for (const char* t : kLatin) {
      int32_t asc = 0, des = 0, wid = 0;
      double ratio = 0;
      TPNDCalc::FontSettings(t, fonts[i++ % 3], 4000, false, false, asc, des, wid, ratio);
      benchmark::DoNotOptimize(wid);
    }
  }
}
BENCHMARK(BM_FontSettingsWithText);

// A paragraph of 200 Latin words wrapped in a 60 mm box.
void BM_WrapLatinParagraph(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(kLatin[i % 8]) + (i % 25 == 24 ? "\r\n" : " ");
  Select();
  TxtLines lines;
  for (auto _ : state) {
    lines.clear();
    benchmark::DoNotOptimize(TPNDCalc::CalcTxtPts(text, lines, 60000, 0, 1000, 1000, TQZLHorzAlign::haLeft,
                                                  TQZLVertAlign::vaTop, 1.0f));
  }
}
BENCHMARK(BM_WrapLatinParagraph);

}  // namespace
