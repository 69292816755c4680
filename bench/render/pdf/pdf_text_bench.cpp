// The PDF text layer: a page of texts written by Qt's PDF writer alone beside the same page written
// through the recording writer and given its text layer with qpdf, each iteration both, into
// memory. Counters: the plain writer's time (plain_ms), the time ratio, and the bytes of both.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QBuffer>
#include <QPainter>

#include "bench/render/bench_app.h"
#include "render/paint_fonts.h"
#include "render/pdf/pdf_text_layer.h"

namespace {

using namespace pnd;

constexpr int kDpi = 300;
constexpr double kWidthMM = 150, kHeightMM = 280;

// Product names in many scripts (right-to-left runs and emoji pictures included), or Latin labels.
const std::vector<std::string> kScripts = {
    "தமிழ் பொருள்", "উৎপাদন বাংলা", "उत्पाद हिन्दी", "مصنوعات اردو", "می‌خواهم کالا", "منتج عربي ١٢٣",
    "מוצר עברי", "ส่ง สินค้าไทย", "中文 文 用 高 一", "日本語の製品", "한국어 제품", "Box 📦 ✓"};
const std::vector<std::string> kLatin = {"Product 123", "Fresh apples, 1 kg", "Best before 2027-01-31",
                                         "Lot 4711 / Batch A"};

// aRows texts from aTexts, one a line, 5 mm high.
void Paint(QPainter& aPainter, const std::vector<std::string>& aTexts, int aRows) {
  const double px = kDpi / 25.4;
  const TPaintFace& face = PaintFace("Verdana", false, false);
  for (int i = 0; i < aRows; ++i) {
    aPainter.save();
    aPainter.translate(5 * px, (8 + (i % 50) * 5.4) * px);
    aPainter.translate((i / 50) * 35 * px, 0);
    PaintText(aPainter, face, aTexts[static_cast<size_t>(i) % aTexts.size()], 4 * px, 0xFF000000, 0, false);
    aPainter.restore();
  }
}

template <class W>
QByteArray Write(W& aWriter, QBuffer& aBuffer, const std::vector<std::string>& aTexts, int aRows) {
  aWriter.setResolution(kDpi);
  aWriter.setPageSize(QPageSize(QSizeF(kWidthMM, kHeightMM), QPageSize::Millimeter));
  aWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
  {
    QPainter painter(&aWriter);
    Paint(painter, aTexts, aRows);
  }
  return aBuffer.data();
}

void PageBeside(benchmark::State& state, const std::vector<std::string>& aTexts) {
  bench::App();
  const int rows = static_cast<int>(state.range(0));
  size_t plainBytes = 0, layerBytes = 0;
  bench::Beside(
      state,
      [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TPdfTextWriter writer(&buffer);
        const QByteArray written = Write(writer, buffer, aTexts, rows);
        layerBytes = writer.AddTextLayer(written.toStdString()).size();
      },
      [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        plainBytes = static_cast<size_t>(Write(writer, buffer, aTexts, rows).size());
      });
  state.counters["plain_bytes"] = static_cast<double>(plainBytes);
  state.counters["bytes"] = static_cast<double>(layerBytes);
}

void BM_PdfPageOfScripts(benchmark::State& state) { PageBeside(state, kScripts); }
BENCHMARK(BM_PdfPageOfScripts)->Arg(12)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PdfPageOfLatinLabels(benchmark::State& state) { PageBeside(state, kLatin); }
BENCHMARK(BM_PdfPageOfLatinLabels)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
