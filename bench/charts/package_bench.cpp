// A flat part of 2,000 notation lines: 1,500 drill points and 500 slots.
//   ParseNotation: the notation read into sizes, drill points and slots.
//   SplitAndFromChars: the same text split into lines and its numbers read with std::from_chars,
//     nothing else: the floor any reader of the text pays.
//   PaintPackage/0: the part through the item's painter into a 300-dpi QImage; /1: printed into a
//     PDF (QPdfWriter into memory) at 300 dpi.
//   PaintStraight/0, /1: the same outline, ellipses and slot polygons drawn straight with QPainter
//     onto the same targets, their device coordinates prepared once.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "bench/render/bench_app.h"
#include "document/measure.h"
#include "foundation/draw2d.h"
#include "items/charts/package_notation.h"
#include "render/draw_context.h"
#include "render/package_component.h"

namespace {

using namespace pnd;

// Two size lines, 1,500 drill lines and 498 slot lines make 2,000. The text is generated by fixed
// formulas, so every run and every benchmark here reads the same input.
const std::string& Notation() {
  static const std::string text = [] {
    std::string t = "w: 600\nl: 400\n";
    for (int i = 0; i < 1500; ++i)
      t += "d: \"D" + std::to_string(i) + "\", " + std::to_string(10 + (i * 37) % 580) + ".5, " +
           std::to_string(10 + (i * 53) % 380) + ", 4.5, 12\n";
    // Both ends share the same Y and lie 20 apart in X, so every slot is horizontal. Slot 1 runs
    // from 61, 49 to 81, 49.
    for (int i = 0; i < 498; ++i)
      t += "s: \"S" + std::to_string(i) + "\", " + std::to_string(20 + (i * 41) % 540) + ", " +
           std::to_string(20 + (i * 29) % 360) + ", " + std::to_string(40 + (i * 41) % 540) + ", " +
           std::to_string(20 + (i * 29) % 360) + ", 6, 3\n";
    return t;
  }();
  return text;
}

void ParseNotation(benchmark::State& state) {
  const std::string& text = Notation();
  // Declared outside the loop, so each iteration parses into the object that the previous one
  // filled.
  TPackagePart part;
  for (auto _ : state) {
    ParsePartNotation(text, true, part);
    benchmark::DoNotOptimize(part.DrillPoints.data());
  }
}
BENCHMARK(ParseNotation)->Unit(benchmark::kMicrosecond);

void SplitAndFromChars(benchmark::State& state) {
  const std::string& text = Notation();
  for (auto _ : state) {
    double sum = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // The test for npos is needed: npos + 1 wraps to 0, and substr(0) would hand back the same
      // text for ever.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view values = line.substr(colon + 1);
      // Skips the quoted name by going on after the last quote. For a drill line this leaves ",
      // 47.5, 63, 4.5, 12", so the first piece is empty and adds 0. The size lines have no quote
      // and are read from the colon.
      const size_t quote = values.rfind('"');
      if (quote != std::string_view::npos) values = values.substr(quote + 1);
      while (!values.empty()) {
        const size_t comma = values.find(',');
        std::string_view piece = values.substr(0, comma);
        values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        double v = 0;
        // from_chars does not skip leading spaces, so they are stripped above. When it finds no
        // number it leaves v as it was, here 0, which is why the result is not checked.
        std::from_chars(piece.data(), piece.data() + piece.size(), v);
        sum += v;
      }
    }
    // Using the sum keeps the compiler from dropping the conversions as dead work.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(SplitAndFromChars)->Unit(benchmark::kMicrosecond);

struct Drawing {
  std::unique_ptr<TPondariVCL> doc;
  TPNDPackage* item = nullptr;
};

Drawing& TheDrawing() {
  static Drawing d = [] {
    bench::App();
    Drawing r;
    r.doc = TPNDBaseLabel::Create<TPondariVCL>();
    r.doc->Measure().SetPaperSizeMM(200, 150);
    r.doc->Measure().SetLabelSizeMM(200, 150);
    // The item spans 5 to 195 mm across and 5 to 145 mm down. Prepared() repeats these edges as
    // plain numbers, so a change here must be made there as well.
    r.item = TPNDFactory::AddBasePackage(*r.doc, 5000, 5000, 190000, 140000);
    r.item->SetStyle(TQZLPackageStyle::poPartDrill);
    r.item->SetFilled(false);
    r.item->SetDataValue(Notation());
    // Recalculated only after the style, fill and notation are set, so that it works from the
    // final settings.
    r.item->Recalc(2);
    return r;
  }();
  return d;
}

constexpr int kDpi = 300;

// Paints on a 300-dpi image or into a PDF page of the document's size.
template <class Paint>
void OnTarget(bool aPdf, QImage& aImage, Paint aPaint) {
  // aPaint is told the draw state that belongs to the target. The image is used only in this
  // branch; the PDF branch ignores it and makes a new document on every call.
  if (!aPdf) {
    QPainter p(&aImage);
    aPaint(p, TQZLDrawState::dsExport);
    return;
  }
  // Buffer, writer and painter must be declared in this order: they are destroyed in reverse, so
  // painting ends and the writer goes while the buffer still exists.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(kDpi);
  // The 200 x 150 mm page is already wider than high. Portrait keeps the size as given; Landscape
  // would swap the two sides.
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(200, 150), QPageSize::Millimeter), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0)));
  QPainter p(&writer);
  aPaint(p, TQZLDrawState::dsPrint);
}

// Must match the paper size set in TheDrawing; 200 x 150 mm at 300 dpi is cut down to 2362 x 1771
// pixels.
QImage Page() {
  QImage img(static_cast<int>(200 / 25.4 * kDpi), static_cast<int>(150 / 25.4 * kDpi),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

void PaintPackage(benchmark::State& state) {
  Drawing& d = TheDrawing();
  QImage img = Page();
  const bool pdf = state.range(0) == 1;
  for (auto _ : state) {
    OnTarget(pdf, img, [&](QPainter& p, TQZLDrawState aState) {
      // The context is tied to the painter, which is new for each call of OnTarget, so it is
      // filled again every time.
      TPNDDraw drw;
      FillDrawContext(drw, p, aState, *d.doc);
      if (pdf) d.item->Print(drw); else d.item->Draw(drw);
    });
  }
}
BENCHMARK(PaintPackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The outline, the ellipses and the slot polygons in device pixels, prepared once.
struct Straight {
  QRectF outline;
  // Each hole is kept as the bounding square that drawEllipse takes, not as centre and radius.
  std::vector<QRectF> holes;
  std::vector<QPolygonF> slotShapes;
};

// One set serves both targets, since the image and the PDF page share the resolution and the
// origin.
const Straight& Prepared() {
  static const Straight s = [] {
    Drawing& d = TheDrawing();
    Straight r;
    const double px = kDpi / 25.4;
    // The part's rectangle as the painter fits it: 600 : 400 centred in the item less its margins.
    const double m = 2.0 + (d.item->AscBox() + d.item->DesBox()) / 1000.0;
    // 5, 195 and 145 are the item's edges in millimetres; the margin m moves each of them inwards
    // before the scaling to pixels.
    const TRectF area{static_cast<float>((5 + m) * px), static_cast<float>((5 + m) * px),
                      static_cast<float>((195 - m) * px), static_cast<float>((145 - m) * px)};
    const TRectF P = TDraw2D::CenteredRect(600, 400, area);
    r.outline = QRectF(P.Left, P.Top, P.Right - P.Left, P.Bottom - P.Top);
    // Pixels per unit of the notation. The 600, like the 600 x 400 above, is the part's size from
    // the first two lines of Notation() and must follow them.
    const double k = r.outline.width() / 600;
    for (const TDrillPoint& h : d.item->Part().DrillPoints) {
      const double rr = h.Diameter * k / 2;
      // Y counts upwards from the part's lower edge but downwards on the page, hence P.Bottom
      // minus Y. The radius is then taken off to get the square's corner: a hole of diameter 4 at
      // X = 100 starts at P.Left + 98 * k.
      r.holes.emplace_back(P.Left + h.X * k - rr, P.Bottom - h.Y * k - rr, 2 * rr, 2 * rr);
    }
    for (const TSlot& sl : d.item->Part().Slots) {
      // The ends are mapped like the hole centres, with Y turned over, and the slot's width is
      // scaled by the same k.
      const TSlotPolygon q = TDraw2D::CalculateSlotPolygon(P.Left + sl.X1 * k, P.Bottom - sl.Y1 * k,
                                                           P.Left + sl.X2 * k, P.Bottom - sl.Y2 * k, sl.Diameter * k);
      r.slotShapes.push_back(QPolygonF({QPointF(q[0].X, q[0].Y), QPointF(q[1].X, q[1].Y), QPointF(q[2].X, q[2].Y),
                                   QPointF(q[3].X, q[3].Y)}));
    }
    return r;
  }();
  return s;
}

void PaintStraight(benchmark::State& state) {
  const Straight& s = Prepared();
  QImage img = Page();
  const bool pdf = state.range(0) == 1;
  for (auto _ : state) {
    OnTarget(pdf, img, [&](QPainter& p, TQZLDrawState) {
      p.setRenderHint(QPainter::Antialiasing, true);
      // Only outlines are drawn, in keeping with the item, which has its fill switched off.
      p.setBrush(Qt::NoBrush);
      // The outline is 0.5 mm wide in the PDF, about 5.9 pixels, and 0.2 mm on the image, about
      // 2.4 pixels.
      p.setPen(QPen(QColor(128, 128, 128), kDpi / 25.4 * (pdf ? 0.5 : 0.2)));
      p.drawRect(s.outline);
      // On the image the width 0 selects Qt's cosmetic pen, one pixel wide at any scale; the PDF
      // gets a line of 2 device units.
      p.setPen(QPen(QColor(128, 128, 128), pdf ? 2.0 : 0.0));
      for (const QRectF& h : s.holes) p.drawEllipse(h);
      for (const QPolygonF& q : s.slotShapes) p.drawPolygon(q);
    });
  }
}
BENCHMARK(PaintStraight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace


