// QR Code: the 100 bytes of Text100() at level L in Byte mode, version 5 (37 x 37), as the full
// module matrix. Ours reuses its encoder and result as the items do ("Fresh": both made for every
// symbol); libqrencode allocates its result per symbol, zint reuses one symbol, zxing-cpp builds
// its matrix per call. Each symbol is checked to decode before anything is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "barcodes/qr_encoder.h"
#include "bench/barcodes/barcode_bench.h"

#ifdef PONDARI_HAVE_QRENCODE
#include <qrencode.h>
#endif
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
  return pnd::bench::MakeSymbol("Pondari", m.Height(), m.Width(), [&](int x, int y) { return m.Get(x, y) == 1; });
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
  TSymbol s = pnd::bench::MakeSymbol("libqrencode", qr->width, qr->width,
                                     [&](int x, int y) { return qr->data[y * qr->width + x] & 1; });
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

// ---- zint ----------------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZINT
int EncodeZint(zint_symbol* symbol, const std::string& text) {
  ZBarcode_Clear(symbol);
  symbol->symbology = BARCODE_QRCODE;
  symbol->option_1 = 1;  // level L
  return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

TSymbol ZintSymbol() {
  zint_symbol* symbol = ZBarcode_Create();
  TSymbol s{"zint", {}};
  if (EncodeZint(symbol, Text100()) < ZINT_ERROR) s = pnd::bench::FromZint(*symbol);
  ZBarcode_Delete(symbol);
  return s;
}

void BM_QR_Zint(benchmark::State& state) {
  const std::string& text = Text100();
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    EncodeZint(symbol, text);
    benchmark::DoNotOptimize(symbol->encoded_data);
  }
  ZBarcode_Delete(symbol);
}
BENCHMARK(BM_QR_Zint)->Name("QR/zint");
#endif

// ---- zxing-cpp -----------------------------------------------------------------------------------

#ifdef PONDARI_HAVE_ZXING
// No encoding set (that would add an ECI); level 1 of 0..8 is L; no quiet zone.
ZXing::MultiFormatWriter ZXingWriter() {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
  writer.setEccLevel(1).setMargin(0);
  return writer;
}

TSymbol ZXingSymbol() {
  return pnd::bench::FromBitMatrix(ZXingWriter().encode(Text100(), 0, 0));
}

void BM_QR_ZXing(benchmark::State& state) {
  const std::string& text = Text100();
  const ZXing::MultiFormatWriter writer = ZXingWriter();
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_QR_ZXing)->Name("QR/zxing-cpp");
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<TSymbol> symbols = {OursSymbol()};
#ifdef PONDARI_HAVE_QRENCODE
  symbols.push_back(QrencodeSymbol());
#endif
#ifdef PONDARI_HAVE_ZINT
  symbols.push_back(ZintSymbol());
#endif
#ifdef PONDARI_HAVE_ZXING
  symbols.push_back(ZXingSymbol());
#endif
  if (!pnd::bench::CheckSymbols("QRCode", kSide, kSide, symbols, Text100())) {
    std::fprintf(stderr, "a symbol is not the expected one; nothing timed\n");
    return 1;
  }
  return pnd::bench::RunInterleaved(argc, argv, "Pondari");
}
