// An A4 page of 500 items (dashed lines, dashed rectangles, arrow lines with ends and texts)
// painted through the items' painters into a 300-dpi image and printed into a PDF, beside the same
// primitives drawn straight with QPainter in the same iteration: the cost of the drawing context,
// its state records and the item contract. A fresh page is a new document whose texts no pass has
// painted before; a repaint paints the same page again.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>

#include "document/base_label.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "render/line_components.h"
#include "bench/render/bench_app.h"

namespace {

using namespace pnd;

class TBenchLabel : public TPNDBaseLabel {};

using bench::App;

int64_t MM(double mm) { return static_cast<int64_t>(mm * 1000); }

// aFirst numbers the texts, so that a fresh page says what no page before it said.
std::unique_ptr<TBenchLabel> Page(int aFirst = 0) {
  auto doc = std::make_unique<TBenchLabel>();
  doc->Measure().SetPaperSizeMM(210, 297);
  doc->BeginUpdate(true);
  for (int i = 0; i < 500; ++i) {
    const double y = 5 + (i % 125) * 2.1, x = 5 + (i / 125) * 48;
    switch (i % 3) {
      case 0: {
        auto& l = TPNDBaseItem::Create<TPNDLine>(*doc, false);
        l.SetBase(1, MM(x), MM(y));
        l.SetBase(2, MM(x + 40), MM(y + 1));
        l.SetLineType(static_cast<TQZLineType>(i % 12));
        break;
      }
      case 1: {
        auto& r = TPNDBaseItem::Create<TPNDRectangle>(*doc, false);
        r.SetBase(1, MM(x), MM(y));
        r.SetBase(2, MM(x + 40), MM(y + 1.8));
        r.SetFilled(false);
        r.SetLineType(TQZLineType::ii21);
        break;
      }
      default: {
        auto& a = TPNDBaseItem::Create<TPNDArrowLine>(*doc, false);
        a.SetBase(1, MM(x), MM(y));
        a.SetBase(2, MM(x + 40), MM(y));
        a.SetFromType(TQZLTermType::ttFillArrow);
        a.SetToType(TQZLTermType::ttCircle);
        a.SetFontHeight(1.5f);
        a.SetText("size " + std::to_string(aFirst + i));
        break;
      }
    }
  }
  doc->EndUpdate();
  return doc;
}

QImage Image() {
  QImage image(2480, 3508, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  return image;
}

void PaintItems(const TBenchLabel& doc, QPainter& painter, TQZLDrawState state) {
  TPNDDraw drw;
  FillDrawContext(drw, painter, state, doc);
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    if (state == TQZLDrawState::dsPrint) doc.ItemAt(i).PrintElement(drw);
    else doc.ItemAt(i).DrawElement(drw);
  }
}

// The same lines, outlines, markers and texts, straight on QPainter.
void PaintStraight(const TBenchLabel& doc, QPainter& p) {
  const double px = p.device()->logicalDpiY() / 25.4 / 1000;
  p.setRenderHint(QPainter::Antialiasing);
  QFont font("Liberation Sans");
  font.setPixelSize(static_cast<int>(1.5 * px * 1000));
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc.ItemAt(i);
    const QPointF a(item.GetPoint(1).bX * px, item.GetPoint(1).bY * px), b(item.GetPoint(2).bX * px, item.GetPoint(2).bY * px);
    QPen pen(Qt::black, 0.1 * px * 1000);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({2.0 / 0.1, 1.0 / 0.1});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (item.ItemType() == TQZLItemType::itRectangle) p.drawRect(QRectF(a, b));
    else p.drawLine(a, b);
    if (item.ItemType() == TQZLItemType::itArrowLine) {
      const auto& arrow = static_cast<const TPNDArrowLine&>(item);
      p.setPen(QPen(Qt::black, 0.1 * px * 1000));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({a, a + QPointF(20, -8), a + QPointF(20, 8)}));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(b, 12, 12);
      // Text filled and outlined one pixel wide, as the painters show it on screen.
      const QString text = QString::fromStdString(arrow.DText());
      p.setFont(font);
      p.drawText((a + b) / 2, text);
      if (p.paintEngine()->type() == QPaintEngine::Raster) {
        QPainterPath outline;
        outline.addText((a + b) / 2, font, text);
        p.strokePath(outline, QPen(Qt::black, 1));
      }
    }
  }
}

void PaintInto(QImage& aImage, const std::function<void(QPainter&)>& aPaint) {
  aImage.fill(Qt::white);
  QPainter painter(&aImage);
  aPaint(painter);
}

// A PDF page at 300 dpi, written into memory; gives the size of the file.
qint64 IntoPdf(const std::function<void(QPainter&)>& aPaint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  {
    QPainter painter(&writer);
    aPaint(painter);
  }
  return buffer.size();
}

// A new page before every iteration, its texts never painted before.
struct TFreshPages {
  std::unique_ptr<TBenchLabel> doc;
  int next = 1000;
  void operator()() {
    doc = Page(next);
    next += 1000;
  }
};

void BM_FreshPageIntoImage(benchmark::State& state) {
  App();
  QImage image = Image();
  TFreshPages fresh;
  bench::Beside(
      state, fresh,
      [&] { PaintInto(image, [&](QPainter& p) { PaintItems(*fresh.doc, p, TQZLDrawState::dsExport); }); },
      [&] { PaintInto(image, [&](QPainter& p) { PaintStraight(*fresh.doc, p); }); });
}
BENCHMARK(BM_FreshPageIntoImage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RepaintIntoImage(benchmark::State& state) {
  App();
  QImage image = Image();
  auto doc = Page();
  bench::Beside(
      state, [&] { PaintInto(image, [&](QPainter& p) { PaintItems(*doc, p, TQZLDrawState::dsExport); }); },
      [&] { PaintInto(image, [&](QPainter& p) { PaintStraight(*doc, p); }); });
}
BENCHMARK(BM_RepaintIntoImage)->Unit(benchmark::kMillisecond)->UseManualTime();

// The print pass of a fresh page into a PDF.
void BM_FreshPageIntoPdf(benchmark::State& state) {
  App();
  TFreshPages fresh;
  qint64 bytes = 0, plainBytes = 0;
  bench::Beside(
      state, fresh, [&] { bytes = IntoPdf([&](QPainter& p) { PaintItems(*fresh.doc, p, TQZLDrawState::dsPrint); }); },
      [&] { plainBytes = IntoPdf([&](QPainter& p) { PaintStraight(*fresh.doc, p); }); });
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  state.counters["plain_pdf_bytes"] = static_cast<double>(plainBytes);
}
BENCHMARK(BM_FreshPageIntoPdf)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
