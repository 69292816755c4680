// QR Code: the 100 bytes of Text100() at level L in Byte mode, version 5 (37 x 37), as the full
// module matrix. Ours reuses its encoder and result as the items do ("Fresh": both made for every
// symbol); libqrencode allocates its result per symbol, zint reuses one symbol, zxing-cpp builds
// its matrix per call. Each symbol is checked to decode before anything is timed.
#include <string>
#include <vector>

#include "barcodes/qr_encoder.h"
#include "bench/barcodes/barcode_bench.h"
#include "bench/barcodes/library_bench.h"

#ifdef PONDARI_HAVE_QRENCODE
#include <qrencode.h>
#endif

namespace {

using namespace pnd::bench;

constexpr int kSide = 37;  // version 5

std::u16string Text100Utf16() {
  const std::string& s = Text100();
  return std::u16string(s.begin(), s.end());
}

// ---- ours ----------------------------------------------------------------------------------------

void EncodeOurs(const std::u16string& text, pnd::TEncoder& encoder, pnd::TQRCode& code) {
  encoder.Encode(text, pnd::Ord(pnd::TQRCodeEncoding::Automatic), pnd::TErrorCorrectionLevel::L(), code);
}

TSymbol OursSymbol() {
  pnd::TEncoder encoder;
  pnd::TQRCode code;
  EncodeOurs(Text100Utf16(), encoder, code);
  const pnd::TByteMatrix& m = code.GetMatrix();
  return MakeSymbol("Pondari", m.Height(), m.Width(), [&](int x, int y) { return m.Get(x, y) == 1; });
}

void BM_QR_Pondari(benchmark::State& state) {
  const std::u16string text = Text100Utf16();
  pnd::TEncoder encoder;
  pnd::TQRCode code;
  for (auto _ : state) {
    EncodeOurs(text, encoder, code);
    benchmark::DoNotOptimize(code.GetMatrix().GetArray().data());
  }
}
BENCHMARK(BM_QR_Pondari)->Name("QR/Pondari");

void BM_QR_PondariFresh(benchmark::State& state) {
  const std::u16string text = Text100Utf16();
  for (auto _ : state) {
    pnd::TEncoder encoder;
    pnd::TQRCode code;
    EncodeOurs(text, encoder, code);
    benchmark::DoNotOptimize(code.GetMatrix().GetArray().data());
  }
}
BENCHMARK(BM_QR_PondariFresh)->Name("QR/PondariFresh");

// ---- libqrencode ---------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_QRENCODE
QRcode* EncodeQrencode(const std::string& text) {
  // Version 0: the smallest that holds the data; 8-bit data is Byte mode.
  return QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                           QR_ECLEVEL_L);
}

TSymbol QrencodeSymbol() {
  QRcode* qr = EncodeQrencode(Text100());
  if (!qr) return {"libqrencode", {}};
  // Bit 0 of each module byte is its colour.
  TSymbol s = MakeSymbol("libqrencode", qr->width, qr->width, [&](int x, int y) { return qr->data[y * qr->width + x] & 1; });
  QRcode_free(qr);
  return s;
}

void BM_QR_Libqrencode(benchmark::State& state) {
  const std::string& text = Text100();
  for (auto _ : state) {
    QRcode* qr = EncodeQrencode(text);
    benchmark::DoNotOptimize(qr->data);
    QRcode_free(qr);
  }
}
BENCHMARK(BM_QR_Libqrencode)->Name("QR/libqrencode");
#endif

// ---- zint and zxing-cpp --------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
const TZintOptions kZint{.symbology = BARCODE_QRCODE, .option1 = 1};  // level L
BENCHMARK_CAPTURE(BM_Zint, qr, kZint, Text100())->Name("QR/zint");
#endif

#ifdef PONDARI_HAVE_ZXING
// Level 1 of 0 to 8 is L.
const ZXing::MultiFormatWriter kZXing = ZXingWriter(ZXing::BarcodeFormat::QRCode, 1);
BENCHMARK_CAPTURE(BM_ZXing, qr, kZXing, Text100())->Name("QR/zxing-cpp");
#endif

// Every library's symbol.
std::vector<TSymbol> Symbols() {
  std::vector<TSymbol> symbols = {OursSymbol()};
#ifdef PONDARI_HAVE_QRENCODE
  symbols.push_back(QrencodeSymbol());
#endif
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol(kZint, Text100()));
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol(kZXing, Text100()));
#endif
  return symbols;
}

}  // namespace

int main(int argc, char** argv) {
  return CheckAndRun(argc, argv, {{"QRCode", kSide, kSide, Symbols(), Text100()}});
}
