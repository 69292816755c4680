// Linear barcodes and pictures painted into a 300-dpi image. A Code 128 through the barcode item's
// painter (bars and digits) beside zint's ZBarcode_Buffer at about the same module size (0.3 mm,
// zint's raster scale 1.75, that is 3.5 pixels a module); a picture through the image painter
// (its decoded picture cached with the item) beside a bare QPainter::drawImage of the same
// picture into the same rectangle. One painter and drawing context serve each run, as a page pass
// does; the barcode with and without its digits.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "document/base_label.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/draw_context.h"
#include "render/image_painter.h"
#include "render/render_startup.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif

namespace {

using namespace pnd;

class TBenchLabel : public TPNDBaseLabel {};

void App() {
  static int argc = 1;
  static char name[] = "barcode_image_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

const std::string kCode = "PONDARI-128-0123456789";

QImage Page() {
  QImage image(709, 354, QImage::Format_ARGB32_Premultiplied);  // 60 x 30 mm at 300 dpi
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  return image;
}

void BM_Code128Painter(benchmark::State& state) {
  App();
  TBenchLabel doc;
  doc.Measure().SetPaperSizeMM(60, 30);
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(doc, false);
  b.AssignPoints({TQZLPto{2000, 2000}});
  b.SetFontName("Liberation Sans");
  b.SetCodeType(TQZLBarType::btCODE128AUTO);
  b.SetBarCode(kCode);
  b.SetPaddingX(0);
  b.Recalc(2);
  QImage image = Page();
  image.fill(Qt::white);
  QPainter painter(&image);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, doc);
  const bool digits = state.range(0) != 0;
  b.SetShowNumber(digits);
  for (auto _ : state) b.DrawElement(drw);
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_Code128Painter)->Name("Code128/painter")->Arg(1)->Arg(0);

#ifdef PONDARI_HAVE_ZINT
void BM_Code128Zint(benchmark::State& state) {
  zint_symbol* symbol = ZBarcode_Create();
  for (auto _ : state) {
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_CODE128;
    symbol->scale = 1.75f;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kCode.data()), static_cast<int>(kCode.size()));
    ZBarcode_Buffer(symbol, 0);
    benchmark::DoNotOptimize(symbol->bitmap);
  }
  ZBarcode_Delete(symbol);
}
BENCHMARK(BM_Code128Zint)->Name("Code128/zint");
#endif

QImage Photo() {
  QImage image(640, 480, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  return image;
}

// The picture's rectangle: 40 x 30 mm at (5, 0) mm, as the painter computes it without a frame.
void BM_ImagePainterCached(benchmark::State& state) {
  App();
  TBenchLabel doc;
  doc.Measure().SetPaperSizeMM(60, 30);
  const TPaintPicture picture(Photo());
  TImageSettings s;
  s.aspectRatio = false;
  s.filter = static_cast<TQZLImgFilter>(state.range(0));
  QImage image = Page();
  QPainter painter(&image);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, doc);
  for (auto _ : state) DrawImage(drw, picture, s, TQZLPto{5000, 0}, TQZLPto{45000, 30000});
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_ImagePainterCached)->Name("Image/painter")->Arg(0)->Arg(1);

void BM_BareDrawImage(benchmark::State& state) {
  App();
  const QImage photo = Photo();
  QImage image = Page();
  const QRectF target(5 * 300 / 25.4, 0, 40 * 300 / 25.4, 30 * 300 / 25.4);
  QPainter painter(&image);
  for (auto _ : state) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, photo);
    painter.restore();
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_BareDrawImage)->Name("Image/drawImage");

}  // namespace
