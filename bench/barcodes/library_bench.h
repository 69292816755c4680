// The comparison libraries' side of the barcode benchmarks, the same for every symbology: how each
// is called, its symbol for the checks, and its benchmark body. Each part is there only when its
// library is (PONDARI_HAVE_ZINT, PONDARI_HAVE_ZXING).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/barcodes/barcode_bench.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif
#ifdef PONDARI_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace pnd::bench {

#ifdef PONDARI_HAVE_ZINT
// The symbology and options of a zint symbol; the defaults are zint's own.
struct TZintOptions {
  int symbology = 0;
  int option1 = -1;
  int option2 = 0;
  int option3 = 0;
};

// One symbol reuses the zint_symbol that aSymbol points to.
inline int EncodeZint(zint_symbol* aSymbol, const TZintOptions& aOptions, const std::string& aText) {
  ZBarcode_Clear(aSymbol);
  aSymbol->symbology = aOptions.symbology;
  aSymbol->option_1 = aOptions.option1;
  aSymbol->option_2 = aOptions.option2;
  aSymbol->option_3 = aOptions.option3;
  return ZBarcode_Encode(aSymbol, reinterpret_cast<const unsigned char*>(aText.data()),
                         static_cast<int>(aText.size()));
}

// The symbol for the checks; no rows when zint refuses the text.
inline TSymbol ZintSymbol(const TZintOptions& aOptions, const std::string& aText) {
  zint_symbol* symbol = ZBarcode_Create();
  TSymbol s{"zint", {}};
  // zint keeps each row's modules as bits, the leftmost in bit 0 of the first byte.
  if (EncodeZint(symbol, aOptions, aText) < ZINT_ERROR)
    s = MakeSymbol("zint", symbol->rows, symbol->width,
                   [&](int x, int y) { return (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1; });
  ZBarcode_Delete(symbol);
  return s;
}

// Register with BENCHMARK_CAPTURE(BM_Zint, name, options, text).
inline void BM_Zint(benchmark::State& state, const TZintOptions& aOptions, const std::string& aText) {
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    EncodeZint(symbol, aOptions, aText);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}
#endif

#ifdef PONDARI_HAVE_ZXING
// The format and level of a zxing-cpp symbol (level -1: the writer's default); no quiet zone and
// no encoding set, which would add an ECI to the symbol. aText is UTF-8.
inline ZXing::MultiFormatWriter ZXingWriter(ZXing::BarcodeFormat aFormat, int aEccLevel = -1) {
  ZXing::MultiFormatWriter writer(aFormat);
  writer.setEccLevel(aEccLevel).setMargin(0);
  return writer;
}

// The symbol for the checks. aRowHeight: pixel rows per module row in the writer's matrix (the
// first of each is taken).
inline TSymbol ZXingSymbol(const ZXing::MultiFormatWriter& aWriter, const std::string& aText, int aRowHeight = 1) {
  const ZXing::BitMatrix m = aWriter.encode(aText, 0, 0);
  if (m.height() % aRowHeight != 0) return {"zxing-cpp", {}};
  return MakeSymbol("zxing-cpp", m.height() / aRowHeight, m.width(),
                    [&](int x, int y) { return m.get(x, y * aRowHeight); });
}

// Register with BENCHMARK_CAPTURE(BM_ZXing, name, writer, text).
inline void BM_ZXing(benchmark::State& state, const ZXing::MultiFormatWriter& aWriter, const std::string& aText) {
  for (auto _ : state) {
    ZXing::BitMatrix m = aWriter.encode(aText, 0, 0);
    benchmark::DoNotOptimize(m);
  }
}
#endif

}  // namespace pnd::bench
