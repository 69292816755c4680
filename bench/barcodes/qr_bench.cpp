// Encode time of a QR Code symbol (level L) for 100 bytes of mixed text: ours, and where installed
// the same work by libqrencode, zint and zxing-cpp in this binary. Each yardstick's
// "ours_over_theirs" counter gives our time over its own, measured in the same run (below 1 is
// faster); "fresh_over_theirs" does the same for an encoder and result created for every call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "barcodes/qr_encoder.h"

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

// Upper and lower case, digits and punctuation: Byte mode for every library, and ASCII only so
// that every library encodes the same bytes.
std::string Text100() {
  const std::string base =
      "Order 4711/B: 3 x Widget (blue), ship to Main St. 12, Springfield; ref #A-99 qty=250 ok? ";
  std::string s;
  while (s.size() < 100) s += base;
  s.resize(100);
  return s;
}

std::u16string Text100Utf16() {
  const std::string s = Text100();
  return std::u16string(s.begin(), s.end());
}

// The items keep one encoder and one result and reuse them for every encoding.
void EncodeReused(const std::u16string& text, pnd::TEncoder& encoder, pnd::TQRCode& code) {
  encoder.Encode(text, pnd::Ord(pnd::TQRCodeEncoding::Automatic), pnd::TErrorCorrectionLevel::L(), code);
  benchmark::DoNotOptimize(code.GetMatrix().GetArray().data());
}

void EncodeFresh(const std::u16string& text) {
  pnd::TEncoder encoder;
  pnd::TQRCode code;
  EncodeReused(text, encoder, code);
}

void BM_QR_Pondari(benchmark::State& state) {
  const std::u16string text = Text100Utf16();
  pnd::TEncoder encoder;
  pnd::TQRCode code;
  for (auto _ : state) EncodeReused(text, encoder, code);
  state.counters["version"] = code.GetVersion();
}
BENCHMARK(BM_QR_Pondari);

void BM_QR_PondariFresh(benchmark::State& state) {
  const std::u16string text = Text100Utf16();
  for (auto _ : state) EncodeFresh(text);
}
BENCHMARK(BM_QR_PondariFresh);

template <typename F>
double SecondsPerCall(F&& f) {
  constexpr int kRounds = 20000;
  for (int i = 0; i < 200; ++i) f();  // warm up
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRounds;
}

[[maybe_unused]] void ReportRatio(benchmark::State& state, double theirSecondsPerEncode) {
  const std::u16string text = Text100Utf16();
  pnd::TEncoder encoder;
  pnd::TQRCode code;
  state.counters["ours_over_theirs"] = SecondsPerCall([&] { EncodeReused(text, encoder, code); }) / theirSecondsPerEncode;
  state.counters["fresh_over_theirs"] = SecondsPerCall([&] { EncodeFresh(text); }) / theirSecondsPerEncode;
}

// Times the loop of a yardstick as it runs, so that the ratio uses the same measurement.
class TLoopClock {
 public:
  TLoopClock() : FStart(std::chrono::steady_clock::now()) {}
  double SecondsPer(int64_t n) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count() / static_cast<double>(n);
  }

 private:
  std::chrono::steady_clock::time_point FStart;
};

#ifdef PONDARI_HAVE_QRENCODE
void BM_QR_Libqrencode(benchmark::State& state) {
  const std::string text = Text100();
  int version = 0;
  int64_t n = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    QRcode* qr = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                                   QR_ECLEVEL_L);
    if (!qr) {
      state.SkipWithError("QRcode_encodeData failed");
      break;
    }
    version = qr->version;
    benchmark::DoNotOptimize(qr->data);
    QRcode_free(qr);
    ++n;
  }
  const double theirs = clock.SecondsPer(n);
  state.counters["version"] = version;
  ReportRatio(state, theirs);
}
BENCHMARK(BM_QR_Libqrencode);
#endif

#ifdef PONDARI_HAVE_ZINT
void BM_QR_Zint(benchmark::State& state) {
  const std::string text = Text100();
  zint_symbol* symbol = ZBarcode_Create();
  int64_t n = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 1;  // level L
    const int err = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()));
    if (err >= ZINT_ERROR) {
      state.SkipWithError(symbol->errtxt);
      break;
    }
    benchmark::DoNotOptimize(symbol->encoded_data);
    ++n;
  }
  const double theirs = clock.SecondsPer(n);
  state.counters["version"] = (symbol->width - 17) / 4;
  ZBarcode_Delete(symbol);
  ReportRatio(state, theirs);
}
BENCHMARK(BM_QR_Zint);
#endif

#ifdef PONDARI_HAVE_ZXING
void BM_QR_ZXing(benchmark::State& state) {
  const std::string text = Text100();
  // No encoding set: setting one would add an ECI to the symbol.
  const ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
  int64_t n = 0;
  int width = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    ZXing::BitMatrix m = writer.encode(text, 0, 0);
    width = m.width();
    benchmark::DoNotOptimize(m);
    ++n;
  }
  const double theirs = clock.SecondsPer(n);
  state.counters["modules_across"] = width;
  ReportRatio(state, theirs);
}
BENCHMARK(BM_QR_ZXing);
#endif

}  // namespace
