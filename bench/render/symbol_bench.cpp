// 1,000 placements of a 40-step symbol definition painted through the symbol painter into a
// 300-dpi image and printed into a PDF, beside the same primitives drawn straight with QPainter:
// the cost of replaying the steps with their running state. The PDF runs count the file's bytes.
#include <benchmark/benchmark.h>

#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "bench/render/bench_app.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "items/text/symbol_definition.h"
#include "render/draw_context.h"
#include "render/symbol_component.h"

namespace {

using namespace pnd;

// Four benchmarks draw the same 1,000 placements, with two ways of painting into two targets. Page
// builds a label whose items all share one definition. PaintItems lets the items draw themselves,
// while PaintStraight takes only their positions from the label and repeats the shapes by hand, so
// a change to the shapes in Definition must be made there too. IntoImage and IntoPdf hold the
// timed loops and get the painting as a callback, which keeps the building of the label out of the
// measured time.
class TBenchLabel : public TPNDBaseLabel {};

// 40 steps: 16 style steps and 24 shapes.
std::unique_ptr<TPNDLibSymbol> Definition() {
  auto d = TPNDLibSymbol::AddSymbol("Bench", "", "", TQZLUnits::unMM, 0, 0);
  for (int k = 0; k < 4; ++k) {
    const float y = static_cast<float>(k) * 2.5f;
    d->LineWidth(0.2f).ForeColor(0xFF203040).BackColor(0xFFE0E0A0).Filled(k % 2 == 0);
    d->Line(0, y, 8, y + 1).Rectangle(0, y, 3, 2).Circle(5, y + 1, 1).Polyline({0, y, 2, y + 2, 4, y})
        .Arc(4, y, 5, y + 1, 6, y).Sector(7, y + 1, 1, 0, 120);
  }
  return d;
}

std::unique_ptr<TBenchLabel> Page(TPNDLibSymbol*& aDef) {
  auto doc = std::make_unique<TBenchLabel>();
  doc->Measure().SetPaperSizeMM(200, 280);
  std::unique_ptr<TPNDBaseLibSymbol> def = Definition();
  // The plain pointer is taken before AddSymbol, which gets the owning pointer by reference and
  // may empty it. The items below refer to this one definition.
  aDef = static_cast<TPNDLibSymbol*>(def.get());
  doc->AddSymbol(def, true);
  doc->BeginUpdate(true);
  for (int i = 0; i < 1000; ++i) {
    auto& item = TPNDBaseItem::Create<TPNDSymbol>(*doc, false);
    // Positions are in thousandths of a millimetre. Item 999 falls in column 19, row 49, at 185.5
    // x 269.6 mm; its shapes reach 9.5 mm further down, to 279.1 mm, and so still fit the 280 mm
    // page. Rows are only 5.4 mm apart, so neighbouring rows overlap.
    item.SetBase(1, (5 + (i % 20) * 9.5) * 1000, (5 + (i / 20) * 5.4) * 1000);
    item.SetSymbol(aDef);
  }
  doc->EndUpdate();
  return doc;
}

void PaintItems(const TBenchLabel& doc, QPainter& painter, TQZLDrawState state) {
  TPNDDraw drw;
  FillDrawContext(drw, painter, state, doc);
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    // The PDF run passes dsPrint and so measures PrintElement; the image run passes dsExport and
    // measures DrawElement.
    if (state == TQZLDrawState::dsPrint) doc.ItemAt(i).PrintElement(drw);
    else doc.ItemAt(i).DrawElement(drw);
  }
}

// The same shapes, straight on QPainter with one transform per placement: the painter's pen (flat
// caps, mitred joins) and its arc, the lower half of the circle through (4, y), (5, y + 1), (6, y).
void PaintStraight(const TBenchLabel& doc, QPainter& p) {
  const double px = p.device()->logicalDpiY() / 25.4;
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TQZLPto at = doc.ItemAt(i).GetPoint(1);
    p.save();
    // The move comes before the scaling and is therefore in pixels. After the scaling one unit is
    // a millimetre, so the shapes use the numbers of Definition and the pen of 0.2 comes out about
    // 2.4 pixels wide at 300 dpi.
    p.translate(at.bX * px / 1000, at.bY * px / 1000);
    p.scale(px, px);
    for (int k = 0; k < 4; ++k) {
      const double y = k * 2.5;
      QPen pen(QColor(0x20, 0x30, 0x40), 0.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      p.setPen(pen);
      p.setBrush(k % 2 == 0 ? QBrush(QColor(0xE0, 0xE0, 0xA0)) : QBrush(Qt::NoBrush));
      p.drawLine(QPointF(0, y), QPointF(8, y + 1));
      p.drawRect(QRectF(0, y, 3, 2));
      p.drawEllipse(QPointF(5, y + 1), 1, 1);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(0, y), QPointF(2, y + 2), QPointF(4, y)}));
      p.drawArc(QRectF(4, y - 1, 2, 2), 180 * 16, 180 * 16);
      QPainterPath sector(QPointF(7, y + 1));
      // Here arcTo takes whole degrees, unlike drawArc above with its sixteenths. The negative
      // sweep runs clockwise, from (8, y + 1) through 120 degrees, and closing the path leads back
      // to the centre.
      sector.arcTo(QRectF(6, y, 2, 2), 0, -120);
      sector.closeSubpath();
      p.setBrush(k % 2 == 0 ? QBrush(QColor(0xE0, 0xE0, 0xA0)) : QBrush(Qt::NoBrush));
      p.drawPath(sector);
    }
    p.restore();
  }
}

QImage Image() {
  // 200 x 280 mm at 11811 dots per metre, which is 300 dpi. PaintStraight derives its scale from
  // the device's resolution, so without these two settings the shapes would come out in another
  // size.
  QImage image(2362, 3307, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  return image;
}

template <class F>
void IntoImage(benchmark::State& state, F&& aPaint) {
  QImage image = Image();
  for (auto _ : state) {
    // One image serves all iterations, so it is cleared each time; the clearing counts in the time
    // of both ways of painting. The painter ends with the iteration, before the next fill.
    image.fill(Qt::white);
    QPainter painter(&image);
    aPaint(painter);
  }
}

template <class F>
void IntoPdf(benchmark::State& state, F&& aPaint) {
  qint64 bytes = 0;
  // Each iteration writes a new file, and the counter reports the size of the last one.
  for (auto _ : state) bytes = bench::PdfPageBytes(200, 280, 300, aPaint);
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

void BM_SymbolPainterIntoImage(benchmark::State& state) {
  bench::App();
  TPNDLibSymbol* def = nullptr;
  auto doc = Page(def);
  IntoImage(state, [&](QPainter& p) { PaintItems(*doc, p, TQZLDrawState::dsExport); });
}
BENCHMARK(BM_SymbolPainterIntoImage)->Unit(benchmark::kMillisecond);

void BM_SymbolStraightIntoImage(benchmark::State& state) {
  bench::App();
  TPNDLibSymbol* def = nullptr;
  auto doc = Page(def);
  IntoImage(state, [&](QPainter& p) { PaintStraight(*doc, p); });
}
BENCHMARK(BM_SymbolStraightIntoImage)->Unit(benchmark::kMillisecond);

void BM_SymbolPainterIntoPdf(benchmark::State& state) {
  bench::App();
  TPNDLibSymbol* def = nullptr;
  auto doc = Page(def);
  IntoPdf(state, [&](QPainter& p) { PaintItems(*doc, p, TQZLDrawState::dsPrint); });
}
BENCHMARK(BM_SymbolPainterIntoPdf)->Unit(benchmark::kMillisecond);

void BM_SymbolStraightIntoPdf(benchmark::State& state) {
  bench::App();
  TPNDLibSymbol* def = nullptr;
  // The label is built here too, because PaintStraight reads the 1,000 positions from its items.
  auto doc = Page(def);
  IntoPdf(state, [&](QPainter& p) { PaintStraight(*doc, p); });
}
BENCHMARK(BM_SymbolStraightIntoPdf)->Unit(benchmark::kMillisecond);

}  // namespace
