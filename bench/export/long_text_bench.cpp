// One long paragraph (a Chinese text and a Latin one of 5,000, 20,000 and 80,000 characters)
// exported as PNG, PDF and SVG, each from the call to the written file: the time per character
// should not grow with the length. Beside it, the 20,000-character Chinese paragraph's PNG export
// next to plain QPainter code drawing the same glyph runs, at the same places, filled and outlined
// one pixel wide as the export shows them, into an image of the same size written as PNG.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include "bench/export/component_bench.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/text_components.h"

namespace {

using namespace pnd;

constexpr float kWidthMM = 190, kFontMM = 2;

std::string Scratch(const std::string& aName) { return bench::Scratch("long_text_bench", aName); }

// aChars characters of running text: Han characters with a comma or full stop now and then, or
// Latin words and blanks.
std::string LongText(bool aChinese, int aChars) {
  static const char32_t kHan[] = U"产品新鲜天然有机苹果汁每瓶一升请在阴凉干燥处保存开启后冷藏三天内饮用本店所有商品均可退换";
  static const char* const kWords[] = {"organic", "apple", "juice", "best", "before", "store", "cool", "and",
                                       "dry", "place", "keep", "refrigerated", "after", "opening", "of"};
  std::u32string out;
  if (aChinese) {
    for (int i = 0; out.size() < static_cast<size_t>(aChars); ++i)
      out += (i % 23 == 22) ? U'，' : (i % 41 == 40) ? U'。' : kHan[static_cast<size_t>(i * 7) % (std::size(kHan) - 1)];
    return QString::fromStdU32String(out).toStdString();
  }
  std::string latin;
  for (int i = 0; latin.size() < static_cast<size_t>(aChars); ++i) {
    latin += kWords[static_cast<size_t>(i * 5) % std::size(kWords)];
    latin += ' ';
  }
  latin.resize(static_cast<size_t>(aChars));
  return latin;
}

// A drawing whose one paragraph holds the text, the page as long as its lines: lines of about 95
// Han characters or 190 Latin ones, 2.4 mm apart.
std::unique_ptr<TPondariVCL> LongParagraph(bool aChinese, int aChars) {
  return bench::ParagraphDrawing(LongText(aChinese, aChars), kWidthMM,
                                 20 + static_cast<float>(aChars) / (aChinese ? 95.0f : 190.0f) * 2.4f, kFontMM);
}

const char* const kKinds[] = {"PNG", "PDF", "SVG"};

void Export(TPondariVCL& aDoc, int aKind, const std::string& aFile) {
  if (aKind == 2) {
    aDoc.SaveSVG(aFile, TQZLExportSVG::svCurrentUnit, 1, false);
    return;
  }
  aDoc.ExportDoc(aKind == 0 ? TQZLExport::exPNG : TQZLExport::exPDF, aFile, 1, 1, 80, false, false, false);
  aDoc.WaitIdle();
}

// Args: kind (0 PNG, 1 PDF, 2 SVG), script (0 Chinese, 1 Latin), characters.
void BM_LongParagraphExport(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool chinese = state.range(1) == 0;
  const int chars = static_cast<int>(state.range(2));
  state.SetLabel(std::string(kKinds[kind]) + (chinese ? " Chinese" : " Latin"));
  auto doc = LongParagraph(chinese, chars);
  const auto& p = dynamic_cast<const TPNDParagraph&>(doc->ItemAt(0));
  if (!bench::ParagraphHoldsText(*doc)) state.SkipWithError("the paragraph's lines do not hold the whole text");
  const std::string file = Scratch(std::string("out.") + kKinds[kind]);
  // Once untimed: loading the faces is no export's.
  Export(*doc, kind, file);
  for (auto _ : state) Export(*doc, kind, file);
  state.counters["lines"] = static_cast<double>(p.TxtPoints().size());
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["us_per_char"] =
      benchmark::Counter(static_cast<double>(chars) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongParagraphExport)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {5000, 20000, 80000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The paragraph's lines as plain code lays them out: glyph runs from Qt's own text layout in the
// face that draws Han characters, at the stored lines' places in 96-dpi pixels.
struct TPlainLines {
  std::vector<QGlyphRun> runs;
  QSize size;
};

TPlainLines PlainLines(const TPondariVCL& aDoc) {
  constexpr double px = 96 / 25.4;
  const auto& p = dynamic_cast<const TPNDParagraph&>(aDoc.ItemAt(0));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(static_cast<int>(p.GetFontHeight() * p.GetRatio() * px));
  const QString text = QString::fromStdString(p.Text());
  TPlainLines out;
  out.size = QSize(static_cast<int>(std::nearbyint(aDoc.Measure().BasePaperWidth() * 96 / 25400.0)),
                   static_cast<int>(std::nearbyint(aDoc.Measure().BasePaperHeight() * 96 / 25400.0)));
  const double left = p.GetPointMMX(1) * px, top = p.GetPointMMY(1) * px, ascent = p.Ascent() / 1000.0 * px;
  for (const TQZLTxtInf& line : p.TxtPoints()) {
    QTextLayout layout(text.mid(line.txF - 1, line.txT), font);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    layout.endLayout();
    const QPointF at(left + line.bX / 1000.0 * px, top + line.bY / 1000.0 * px + ascent - l.ascent());
    for (QGlyphRun run : layout.glyphRuns()) {
      QList<QPointF> positions = run.positions();
      for (QPointF& pos : positions) pos += at;
      run.setPositions(positions);
      out.runs.push_back(run);
    }
  }
  return out;
}

void PlainPng(const TPlainLines& aLines, const std::string& aFile) {
  QImage image(aLines.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    for (const QGlyphRun& run : aLines.runs) {
      p.drawGlyphRun(QPointF(0, 0), run);
      QPainterPath outline;
      const QRawFont font = run.rawFont();
      const QList<quint32> ids = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      for (qsizetype i = 0; i < ids.size(); ++i) outline.addPath(font.pathForGlyph(ids[i]).translated(at[i]));
      p.strokePath(outline, QPen(Qt::black, 1));
    }
  }
  image.save(QString::fromStdString(aFile), "PNG");
}

void BM_LongParagraphPngBesidePlain(benchmark::State& state) {
  auto doc = LongParagraph(true, static_cast<int>(state.range(0)));
  const TPlainLines plain = PlainLines(*doc);
  const std::string file = Scratch("beside.png"), plainFile = Scratch("plain.png");
  bench::Beside(
      state, [&] { Export(*doc, 0, file); }, [&] { PlainPng(plain, plainFile); });
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
}
BENCHMARK(BM_LongParagraphPngBesidePlain)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
