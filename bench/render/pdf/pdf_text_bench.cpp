// The PDF text layer: a page of texts written by Qt's PDF writer alone beside the same page written
// through the recording writer and given its text layer with qpdf, each iteration both, into
// memory. Counters: the plain writer's time (plain_ms), the time ratio, and the bytes of both. Long
// data-bound print runs and a long Devanagari paragraph beside the same jobs through Qt alone:
// file size and peak memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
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

// The process's peak resident memory (MB) from the last ResetPeak on.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// A data-bound print run: aLabels labels of 50 x 25 mm, 40 to a page, each with a Devanagari and
// an Arabic text that hold its number and a picture, written by aWriter; the file's bytes.
template <class W>
size_t LabelRun(W& aWriter, QBuffer& aBuffer, int aLabels) {
  const double px = kDpi / 25.4;
  aWriter.setResolution(kDpi);
  aWriter.setPageSize(QPageSize(QSizeF(210, 260), QPageSize::Millimeter));
  aWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(0xFF3366AA);
  const TPaintFace& devanagari = PaintFace("Noto Sans Devanagari", false, false);
  const TPaintFace& arabic = PaintFace("Noto Sans Arabic", false, false);
  {
    QPainter painter(&aWriter);
    for (int i = 0; i < aLabels; ++i) {
      if (i > 0 && i % 40 == 0) aWriter.newPage();
      const int at = i % 40;
      painter.save();
      painter.translate((5 + (at % 4) * 51) * px, (5 + (at / 4) * 25.5) * px);
      PaintText(painter, devanagari, "उत्पाद संख्या " + std::to_string(i + 1) + " हिन्दी", 3.5 * px, 0xFF000000, 0, false);
      painter.translate(0, 8 * px);
      PaintText(painter, arabic, "منتج رقم " + std::to_string(i + 1) + " عربي", 3.5 * px, 0xFF000000, 0, false);
      painter.drawImage(QRectF(30 * px, 2 * px, 12 * px, 12 * px), picture);
      painter.restore();
    }
  }
  return static_cast<size_t>(aBuffer.size());
}

// A 5,000-character Devanagari paragraph, wrapped by words, on pages of 50 lines.
template <class W>
size_t Paragraph(W& aWriter, QBuffer& aBuffer, int aCharacters) {
  const double px = kDpi / 25.4;
  aWriter.setResolution(kDpi);
  aWriter.setPageSize(QPageSize(QSizeF(kWidthMM, kHeightMM), QPageSize::Millimeter));
  aWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
  const std::vector<std::string> words = {"उत्पाद", "हिन्दी", "विद्यार्थी", "क्षेत्र", "प्रबंधन", "स्वास्थ्य", "त्रिकोण", "श्रृंखला"};
  const TPaintFace& face = PaintFace("Noto Sans Devanagari", false, false);
  QPainter painter(&aWriter);
  int characters = 0, line = 0;
  for (size_t w = 0; characters < aCharacters; ++line) {
    std::string text;
    while (text.size() < 150 && characters < aCharacters) {
      const std::string& word = words[w++ % words.size()];
      text += word + " ";
      characters += static_cast<int>(word.size() / 3) + 1;
    }
    if (line > 0 && line % 50 == 0) aWriter.newPage();
    painter.save();
    painter.translate(5 * px, (8 + (line % 50) * 5.4) * px);
    PaintText(painter, face, text, 4 * px, 0xFF000000, 0, false);
    painter.restore();
  }
  painter.end();
  return static_cast<size_t>(aBuffer.size());
}

// A job through Qt alone beside the same job through the recording writer and its text layer, in
// one run: the files' bytes and each job's peak resident memory (MB, from the process's memory
// before the job).
template <class F>
void JobBeside(benchmark::State& state, F&& aJob) {
  bench::App();
  double plainPeak = 0, peak = 0;
  size_t plainBytes = 0, bytes = 0;
  for (auto _ : state) {
    {
      ResetPeak();
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      plainBytes = aJob(writer, buffer);
      plainPeak = PeakMB();
    }
    {
      ResetPeak();
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      TPdfTextWriter writer(&buffer);
      aJob(writer, buffer);
      bytes = writer.AddTextLayer(buffer.data().toStdString()).size();
      peak = PeakMB();
    }
  }
  state.counters["plain_bytes"] = static_cast<double>(plainBytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["size_ratio"] = plainBytes > 0 ? static_cast<double>(bytes) / static_cast<double>(plainBytes) : 0;
  state.counters["plain_peak_mb"] = plainPeak;
  state.counters["peak_mb"] = peak;
}

void BM_PdfLabelRun(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  JobBeside(state, [&](auto& aWriter, QBuffer& aBuffer) { return LabelRun(aWriter, aBuffer, labels); });
}
BENCHMARK(BM_PdfLabelRun)->Arg(2000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PdfDevanagariParagraph(benchmark::State& state) {
  const int characters = static_cast<int>(state.range(0));
  JobBeside(state, [&](auto& aWriter, QBuffer& aBuffer) { return Paragraph(aWriter, aBuffer, characters); });
}
BENCHMARK(BM_PdfDevanagariParagraph)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
