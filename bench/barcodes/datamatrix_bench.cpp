// Data Matrix: the 100 bytes of Text100() in the smallest square symbol that holds them, 36 x 36,
// as the full module matrix; and, as "DataMatrixLatin1", 100 bytes of Latin-1 text with accented
// letters, where the encoders weigh Base256 against ASCII at every step. Ours writes into the
// caller's vector as the items do, zint reuses one symbol, zxing-cpp builds its matrix per call
// (from the same text in UTF-8, which it encodes as Latin-1 bytes). Each symbol is checked to
// decode before anything is timed.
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

constexpr int kSide = 36;        // Text100()
constexpr int kLatin1Side = 40;  // Latin1Text100()

// 100 bytes in Latin-1: 16 accented letters among words, numbers and punctuation.
const std::string& Latin1Text100() {
  static const std::string text = [] {
    std::string s =
        "Gr\xF6\xDF" "e 40x30 cm; Cr\xE8me br\xFBl\xE9" "e \xE0 la fran\xE7" "aise, Lot \xD8" "12/A; "
        "Caf\xE9 M\xFC" "ller, Stra\xDF" "e 7; \xC5" "rhus \xC6r\xF8 Prix 12,50 EUR";
    while (s.size() < 100) s += " z";
    s.resize(100);
    return s;
  }();
  return text;
}

[[maybe_unused]] std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- ours ----------------------------------------------------------------------------------------

void EncodeOurs(const std::string& text, std::vector<uint8_t>& modules, int16_t& cols, int16_t& rows) {
  pnd::ECC200_Encode(Bytes(text), pnd::TECC200Size::ecc200_Autosize, pnd::TECC200Shape::ecc200_Square, modules,
                     cols, rows);
}

TSymbol OursSymbol(const std::string& text) {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  EncodeOurs(text, modules, cols, rows);
  return pnd::bench::MakeSymbol("Pondari", rows, cols, [&](int x, int y) { return modules[y * cols + x] != 0; });
}

void BM_DataMatrix_Pondari(benchmark::State& state, const std::string& text) {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  for (auto _ : state) {
    EncodeOurs(text, modules, cols, rows);
    benchmark::DoNotOptimize(modules.data());
  }
}
BENCHMARK_CAPTURE(BM_DataMatrix_Pondari, ascii, Text100())->Name("DataMatrix/Pondari");
BENCHMARK_CAPTURE(BM_DataMatrix_Pondari, latin1, Latin1Text100())->Name("DataMatrixLatin1/Pondari");

// ---- zint ----------------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
int EncodeZint(zint_symbol* symbol, const std::string& text) {
  ZBarcode_Clear(symbol);
  symbol->symbology = BARCODE_DATAMATRIX;
  symbol->option_3 = DM_SQUARE;
  return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

TSymbol ZintSymbol(const std::string& text) {
  zint_symbol* symbol = ZBarcode_Create();
  TSymbol s{"zint", {}};
  if (EncodeZint(symbol, text) < ZINT_ERROR) s = pnd::bench::FromZint(*symbol);
  ZBarcode_Delete(symbol);
  return s;
}

void BM_DataMatrix_Zint(benchmark::State& state, const std::string& text) {
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    EncodeZint(symbol, text);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}
BENCHMARK_CAPTURE(BM_DataMatrix_Zint, ascii, Text100())->Name("DataMatrix/zint");
BENCHMARK_CAPTURE(BM_DataMatrix_Zint, latin1, Latin1Text100())->Name("DataMatrixLatin1/zint");
#endif

// ---- zxing-cpp -----------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZXING
// No encoding set (that would add an ECI); no quiet zone.
ZXing::MultiFormatWriter ZXingWriter() {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::DataMatrix);
  writer.setMargin(0);
  return writer;
}

// text is UTF-8.
TSymbol ZXingSymbol(const std::string& text) {
  return pnd::bench::FromBitMatrix(ZXingWriter().encode(text, 0, 0));
}

void BM_DataMatrix_ZXing(benchmark::State& state, const std::string& text) {
  const ZXing::MultiFormatWriter writer = ZXingWriter();
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK_CAPTURE(BM_DataMatrix_ZXing, ascii, Text100())->Name("DataMatrix/zxing-cpp");
BENCHMARK_CAPTURE(BM_DataMatrix_ZXing, latin1, Latin1ToUtf8(Latin1Text100()))->Name("DataMatrixLatin1/zxing-cpp");
#endif

}  // namespace

// The symbols of every library for one text (Latin-1 bytes).
std::vector<TSymbol> Symbols(const std::string& text) {
  std::vector<TSymbol> symbols = {OursSymbol(text)};
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol(text));
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol(Latin1ToUtf8(text)));
#endif
  return symbols;
}

int main(int argc, char** argv) {
  const bool ascii = pnd::bench::CheckSymbols("DataMatrix", kSide, kSide, Symbols(Text100()), Text100());
  const bool latin1 =
      pnd::bench::CheckSymbols("DataMatrix", kLatin1Side, kLatin1Side, Symbols(Latin1Text100()), Latin1Text100());
  if (!ascii || !latin1) {
    std::fprintf(stderr, "a symbol is not the expected one; nothing timed\n");
    return 1;
  }
  return pnd::bench::RunInterleaved(argc, argv, "Pondari");
}
