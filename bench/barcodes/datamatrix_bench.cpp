// Data Matrix: the 100 bytes of Text100() in the smallest square symbol that holds them, 36 x 36,
// as the full module matrix. Ours writes into the caller's vector as the items do, zint reuses one
// symbol, zxing-cpp builds its matrix per call. Each symbol is checked to decode before anything is
// timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "barcodes/datamatrix.h"
#include "bench/barcodes/barcode_bench.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif
#ifdef PONDARI_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace {

using pnd::bench::Bytes;
using pnd::bench::Text100;
using pnd::bench::TSymbol;

constexpr int kSide = 36;

// ---- ours ----------------------------------------------------------------------------------------

void EncodeOurs(const std::string& text, std::vector<uint8_t>& modules, int16_t& cols, int16_t& rows) {
  pnd::ECC200_Encode(Bytes(text), pnd::TECC200Size::ecc200_Autosize, pnd::TECC200Shape::ecc200_Square, modules,
                     cols, rows);
}

TSymbol OursSymbol() {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  EncodeOurs(Text100(), modules, cols, rows);
  return pnd::bench::MakeSymbol("Pondari", rows, cols, [&](int x, int y) { return modules[y * cols + x] != 0; });
}

void BM_DataMatrix_Pondari(benchmark::State& state) {
  const std::string& text = Text100();
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  for (auto _ : state) {
    EncodeOurs(text, modules, cols, rows);
    benchmark::DoNotOptimize(modules.data());
  }
}
BENCHMARK(BM_DataMatrix_Pondari)->Name("DataMatrix/Pondari");

// ---- zint ----------------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
int EncodeZint(zint_symbol* symbol, const std::string& text) {
  ZBarcode_Clear(symbol);
  symbol->symbology = BARCODE_DATAMATRIX;
  symbol->option_3 = DM_SQUARE;
  return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

TSymbol ZintSymbol() {
  zint_symbol* symbol = ZBarcode_Create();
  TSymbol s{"zint", {}};
  if (EncodeZint(symbol, Text100()) < ZINT_ERROR) s = pnd::bench::FromZint(*symbol);
  ZBarcode_Delete(symbol);
  return s;
}

void BM_DataMatrix_Zint(benchmark::State& state) {
  const std::string& text = Text100();
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    EncodeZint(symbol, text);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}
BENCHMARK(BM_DataMatrix_Zint)->Name("DataMatrix/zint");
#endif

// ---- zxing-cpp -----------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZXING
// No encoding set (that would add an ECI); no quiet zone.
ZXing::MultiFormatWriter ZXingWriter() {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
  writer.setMargin(0);
  return writer;
}

TSymbol ZXingSymbol() {
  return pnd::bench::FromBitMatrix(ZXingWriter().encode(Text100(), 0, 0));
}

void BM_DataMatrix_ZXing(benchmark::State& state) {
  const std::string& text = Text100();
  const ZXing::MultiFormatWriter writer = ZXingWriter();
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_DataMatrix_ZXing)->Name("DataMatrix/zxing-cpp");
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
  if (!pnd::bench::CheckSymbols("DataMatrix", kSide, kSide, symbols, Text100())) {
    std::fprintf(stderr, "a symbol is not the expected one; nothing timed\n");
    return 1;
  }
  return pnd::bench::RunInterleaved(argc, argv, "Pondari");
}
