// Data Matrix: the 100 bytes of Text100() in the smallest square symbol that holds them, 36 x 36,
// as the full module matrix; and, as "DataMatrixLatin1", 100 bytes of Latin-1 text with accented
// letters (40 x 40), where the encoders weigh Base256 against ASCII at every step. Ours writes
// into the caller's vector as the items do, zint reuses one symbol, zxing-cpp builds its matrix per
// call (from the same text in UTF-8, which it encodes as Latin-1 bytes). Each symbol is checked to
// decode before anything is timed.
#include <string>
#include <vector>

#include "barcodes/datamatrix.h"
#include "bench/barcodes/barcode_bench.h"
#include "bench/barcodes/library_bench.h"

namespace {

using namespace pnd::bench;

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
  return MakeSymbol("Pondari", rows, cols, [&](int x, int y) { return modules[y * cols + x] != 0; });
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

// ---- zint and zxing-cpp --------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
const TZintOptions kZint{.symbology = BARCODE_DATAMATRIX, .option3 = DM_SQUARE};
BENCHMARK_CAPTURE(BM_Zint, ascii, kZint, Text100())->Name("DataMatrix/zint");
BENCHMARK_CAPTURE(BM_Zint, latin1, kZint, Latin1Text100())->Name("DataMatrixLatin1/zint");
#endif

#ifdef PONDARI_HAVE_ZXING
const ZXing::MultiFormatWriter kZXing = ZXingWriter(ZXing::BarcodeFormat::DataMatrix);
BENCHMARK_CAPTURE(BM_ZXing, ascii, kZXing, Text100())->Name("DataMatrix/zxing-cpp");
BENCHMARK_CAPTURE(BM_ZXing, latin1, kZXing, Latin1ToUtf8(Latin1Text100()))->Name("DataMatrixLatin1/zxing-cpp");
#endif

// The symbols of every library for one text (Latin-1 bytes).
std::vector<TSymbol> Symbols(const std::string& text) {
  std::vector<TSymbol> symbols = {OursSymbol(text)};
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol(kZint, text));
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol(kZXing, Latin1ToUtf8(text)));
#endif
  return symbols;
}

}  // namespace

int main(int argc, char** argv) {
  return CheckAndRun(argc, argv,
                     {{"DataMatrix", kSide, kSide, Symbols(Text100()), Text100()},
                      {"DataMatrix", kLatin1Side, kLatin1Side, Symbols(Latin1Text100()), Latin1Text100()}});
}
