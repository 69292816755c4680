// PDF417: the 100 bytes of Text100() at error-correction level 2 in 6 data columns, where the data
// takes 13 rows (the grid zxing-cpp chooses, which its writer cannot be told), as the full module
// matrix: start, row indicators, codewords and stop of every row, one module row per codeword row.
// Ours encodes codewords and error correction and lays out the rows; zint reuses one symbol;
// zxing-cpp builds its matrix (4 pixel rows per codeword row, its least) per call. Each symbol is
// checked to decode before anything is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "barcodes/pdf417.h"
#include "bench/barcodes/barcode_bench.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif
#ifdef PONDARI_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace {

using pnd::bench::Text100;
using pnd::bench::TSymbol;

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

// ---- zint ----------------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
int EncodeZint(zint_symbol* symbol, const std::string& text) {
  ZBarcode_Clear(symbol);
  symbol->symbology = BARCODE_PDF417;
  symbol->option_1 = kLevel;
  symbol->option_2 = kColumns;
  return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

TSymbol ZintSymbol() {
  zint_symbol* symbol = ZBarcode_Create();
  TSymbol s{"zint", {}};
  if (EncodeZint(symbol, Text100()) < ZINT_ERROR) s = pnd::bench::FromZint(*symbol);
  ZBarcode_Delete(symbol);
  return s;
}

void BM_Pdf417_Zint(benchmark::State& state) {
  const std::string& text = Text100();
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    EncodeZint(symbol, text);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}
BENCHMARK(BM_Pdf417_Zint)->Name("PDF417/zint");
#endif

// ---- zxing-cpp -----------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZXING
constexpr int kZXingRowHeight = 4;

ZXing::MultiFormatWriter ZXingWriter() {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
  writer.setEccLevel(kLevel).setMargin(0);
  return writer;
}

// One module row per codeword row: the first of each row's pixel rows.
TSymbol ZXingSymbol() {
  const ZXing::BitMatrix m = ZXingWriter().encode(Text100(), 0, 0);
  if (m.height() % kZXingRowHeight != 0) return {"zxing-cpp", {}};
  return pnd::bench::MakeSymbol("zxing-cpp", m.height() / kZXingRowHeight, m.width(),
                                [&](int x, int y) { return m.get(x, y * kZXingRowHeight); });
}

void BM_Pdf417_ZXing(benchmark::State& state) {
  const std::string& text = Text100();
  const ZXing::MultiFormatWriter writer = ZXingWriter();
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_Pdf417_ZXing)->Name("PDF417/zxing-cpp");
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<TSymbol> symbols = {OursSymbol()};
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol());
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol());
#endif
  if (!pnd::bench::CheckSymbols("PDF417", kRows, kWidth, symbols, Text100())) {
    std::fprintf(stderr, "a symbol is not the expected one; nothing timed\n");
    return 1;
  }
  return pnd::bench::RunInterleaved(argc, argv, "Pondari");
}
