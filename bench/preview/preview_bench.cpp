// The preview control on a 3-by-7 sheet of CSV-bound labels (a frame, two texts and a Code 128):
//   BM_PreviewDraw      one page drawn into the control's back image at fit page;
//   BM_PlainQPainter    the same primitives (frame, two texts, the code's bars) drawn straight
//                       with QPainter into an image of the same size and zoom: the floor;
//   BM_PageTurn         GoToPage with filling, then Draw, alternating between two pages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include "component/component_startup.h"
#include "component/dialogs/preview_control.h"
#include "document/print_info.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;

constexpr int kWidth = 800, kHeight = 1100;

QApplication& App() {
  static int argc = 1;
  static char name[] = "preview_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupComponent();
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::unique_ptr<TPondariVCL> Sheet(int aLabels) {
  App();
  auto doc = test::NewSheet(QDir::tempPath().toStdString() + "/preview_bench_rows.csv", aLabels, true);
  doc->CheckPrintData();
  doc->GoToPage(1, true, true);
  return doc;
}

// A hidden preview laid out for kWidth by kHeight (no window is made).
std::unique_ptr<TPNDPreview> Preview(TPondariVCL& aDoc) {
  auto p = std::make_unique<TPNDPreview>();
  p->SetBorderStyle(TBorderStyle::bsNone);
  p->SetDPI(96, 96);
  p->resize(kWidth, kHeight);
  QResizeEvent resized(QSize(kWidth, kHeight), QSize());
  QApplication::sendEvent(p.get(), &resized);
  p->SetPondari(&aDoc);
  return p;
}

void BM_PreviewDraw(benchmark::State& state) {
  auto doc = Sheet(21);
  auto p = Preview(*doc);
  for (auto _ : state) {
    p->Draw();
    benchmark::DoNotOptimize(p->BackImage().constBits());
  }
  state.counters["labels_per_second"] = benchmark::Counter(21, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PreviewDraw)->Unit(benchmark::kMillisecond);

void BM_PlainQPainter(benchmark::State& state) {
  auto doc = Sheet(21);
  auto p = Preview(*doc);
  const float zoom = p->ZScale();
  const double px = 96 / 25.4;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(4 * px));
  // A Code 128 of five characters: start, five symbols, check and stop, three bars each (four
  // for the stop), about 0.33 mm modules.
  std::vector<std::pair<double, double>> bars;
  for (int i = 0, x = 0; i < 25; ++i, x += 4) bars.emplace_back(x * 0.33 * px, (1 + i % 3) * 0.33 * px);
  for (auto _ : state) {
    image.fill(0xFF808080);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.fillRect(QRect(p->PageLeft(), p->PageTop(), p->PageWidth(), p->PageHeight()), Qt::white);
    g.translate(p->PageLeft(), p->PageTop());
    g.scale(zoom, zoom);
    g.setFont(font);
    for (int row = 0; row < test::kSheetRows; ++row)
      for (int col = 0; col < test::kSheetColumns; ++col) {
        const double x0 = col * test::kLabelW * px, y0 = (test::kTopMargin + row * test::kLabelH) * px;
        g.setPen(QPen(Qt::black, 0.1 * px));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(x0 + 1 * px, y0 + 1 * px, 67 * px, 39 * px));
        g.setPen(Qt::black);
        g.drawText(QPointF(x0 + 4 * px, y0 + 8 * px), "N001");
        g.drawText(QPointF(x0 + 4 * px, y0 + 15 * px), "C1001");
        for (const auto& [bx, bw] : bars) g.fillRect(QRectF(x0 + 4 * px + bx, y0 + 20 * px, bw, 10 * px), Qt::black);
      }
    g.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["labels_per_second"] = benchmark::Counter(21, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond);

void BM_PageTurn(benchmark::State& state) {
  auto doc = Sheet(42);
  auto p = Preview(*doc);
  int page = 1;
  for (auto _ : state) {
    page = 3 - page;
    doc->GoToPage(page, true, true);
    p->Draw();
    benchmark::DoNotOptimize(p->BackImage().constBits());
  }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

}  // namespace
