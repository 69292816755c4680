// PDF417: the 100 bytes of Text100() at error-correction level 2 in 6 data columns, where the data
// takes 13 rows (the grid zxing-cpp chooses, which its writer cannot be told), as the full module
// matrix: start, row indicators, codewords and stop of every row, one module row per codeword row.
// Ours encodes codewords and error correction and lays out the rows; zint reuses one symbol;
// zxing-cpp builds its matrix (4 pixel rows per codeword row, its least) per call. Each symbol is
// checked to decode before anything is timed.
#include <string>
#include <vector>

#include "barcodes/pdf417.h"
#include "bench/barcodes/barcode_bench.h"
#include "bench/barcodes/library_bench.h"

namespace {

using namespace pnd::bench;

constexpr int kLevel = 2;
constexpr int kColumns = 6;
constexpr int kRows = 13;
// 17 modules per data column, 69 for start, the two row indicators and stop.
constexpr int kWidth = 17 * kColumns + 69;

// ---- ours ----------------------------------------------------------------------------------------

std::vector<std::string> EncodeOurs(const std::string& text, pnd::TPDF417& encoder, pnd::TPdf417Symbol& symbol) {
  encoder.EncodeSymbol(text, pnd::TQZLPdf417CorrectionLevel::Level2, kColumns, 0, symbol);
  return pnd::PDF417ModuleRows(symbol.words, symbol.xCount, symbol.yCount, symbol.errorLevel, false);
}

TSymbol OursSymbol() {
  pnd::TPDF417 encoder;
  pnd::TPdf417Symbol symbol;
  return {"Pondari", EncodeOurs(Text100(), encoder, symbol)};
}

void BM_Pdf417_Pondari(benchmark::State& state) {
  const std::string& text = Text100();
  pnd::TPDF417 encoder;
  pnd::TPdf417Symbol symbol;
  for (auto _ : state) {
    auto rows = EncodeOurs(text, encoder, symbol);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_Pdf417_Pondari)->Name("PDF417/Pondari");

// ---- zint and zxing-cpp --------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
const TZintOptions kZint{.symbology = BARCODE_PDF417, .option1 = kLevel, .option2 = kColumns};
BENCHMARK_CAPTURE(BM_Zint, pdf417, kZint, Text100())->Name("PDF417/zint");
#endif

#ifdef PONDARI_HAVE_ZXING
constexpr int kZXingRowHeight = 4;
const ZXing::MultiFormatWriter kZXing = ZXingWriter(ZXing::BarcodeFormat::PDF417, kLevel);
BENCHMARK_CAPTURE(BM_ZXing, pdf417, kZXing, Text100())->Name("PDF417/zxing-cpp");
#endif

// Every library's symbol.
std::vector<TSymbol> Symbols() {
  std::vector<TSymbol> symbols = {OursSymbol()};
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol(kZint, Text100()));
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol(kZXing, Text100(), kZXingRowHeight));
#endif
  return symbols;
}

}  // namespace

int main(int argc, char** argv) {
  return CheckAndRun(argc, argv, {{"PDF417", kRows, kWidth, Symbols(), Text100()}});
}
