// PDF417 encoding of 100 bytes of mixed text: our encoder (codewords, error correction and module
// rows) against the leading libraries doing the same work, where they are installed. The last
// lines printed give our time over theirs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "barcodes/pdf417.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif
#ifdef PONDARI_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace {

// 100 bytes: words in both cases, punctuation, a long digit run and short numbers.
const std::string kMixed =
    "Lot 2024-06-01/A17; Qty=42 pcs. Ref <X9-ab> Batch 12345678901234567 Pondari Ltd, Main St 7!";

std::string Input() {
  std::string s = kMixed;
  while (s.size() < 100) s += " z";
  s.resize(100);
  return s;
}

void BM_Pdf417_Ours(benchmark::State& state) {
  const std::string code = Input();
  pnd::TPDF417 encoder;
  pnd::TPdf417Symbol symbol;
  for (auto _ : state) {
    encoder.EncodeSymbol(code, pnd::TQZLPdf417CorrectionLevel::Auto, 0, 0, symbol);
    auto rows = pnd::PDF417ModuleRows(symbol.words, symbol.xCount, symbol.yCount,
                                      symbol.errorLevel, false);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_Pdf417_Ours);

// The codewords alone, without the module rows.
void BM_Pdf417_OursCodewords(benchmark::State& state) {
  const std::string code = Input();
  pnd::TPDF417 encoder;
  pnd::TPdf417Symbol symbol;
  for (auto _ : state) {
    encoder.EncodeSymbol(code, pnd::TQZLPdf417CorrectionLevel::Auto, 0, 0, symbol);
    benchmark::DoNotOptimize(symbol.words.data());
  }
}
BENCHMARK(BM_Pdf417_OursCodewords);

#ifdef PONDARI_HAVE_ZINT
void BM_Pdf417_Zint(benchmark::State& state) {
  const std::string code = Input();
  for (auto _ : state) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_PDF417;
    const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(code.data()),
                                   static_cast<int>(code.size()));
    if (rc >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
    benchmark::DoNotOptimize(symbol->encoded_data);
    ZBarcode_Delete(symbol);
  }
}
BENCHMARK(BM_Pdf417_Zint);
#endif

#ifdef PONDARI_HAVE_ZXING
void BM_Pdf417_ZXing(benchmark::State& state) {
  const std::string code = Input();
  const ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
  for (auto _ : state) {
    ZXing::BitMatrix matrix = writer.encode(code, 0, 0);
    benchmark::DoNotOptimize(matrix.width());
  }
}
BENCHMARK(BM_Pdf417_ZXing);
#endif

// Keeps the time per iteration of every run so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto ours = times_.find("BM_Pdf417_Ours");
    if (ours == times_.end()) return;
    for (const char* other : {"BM_Pdf417_Zint", "BM_Pdf417_ZXing"}) {
      auto it = times_.find(other);
      if (it != times_.end() && it->second > 0)
        std::printf("PDF417 ours / %s: %.3f\n", other + 10, ours->second / it->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
