// A sheet of 3 x 7 cells, each with a level gauge, a 50-star rating and a Nutri-Score label.
//   PaintGauges: the sheet through the items' painters into a 300-dpi QImage (export pass).
//   PrintGauges: the same printed (print pass) into an in-memory 300-dpi PDF.
//   PaintGaugesStraight, PrintGaugesStraight: the same shapes and glyph runs, prepared once,
//     drawn straight with QPainter onto the same two targets.
#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "bench/render/bench_app.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "render/gauge_components.h"
#include "render/paint_fonts.h"
#include "render/shape_painters.h"

namespace {

using namespace pnd;

// Both the image and the PDF page use this resolution, which is what lets one set of prepared
// device coordinates serve both targets.
constexpr int kDpi = 300;
constexpr double kWidthMM = 210, kHeightMM = 297;

using bench::App;

// The three vectors are filled together, so the same index in each refers to the same cell. The
// pointers are valid only while doc keeps its items.
struct Sheet {
  std::unique_ptr<TPondariVCL> doc;
  std::vector<TPNDLevel*> gauges;
  std::vector<TPNDRank*> ranks;
  std::vector<TPNDNutriScore*> panels;
};

// The sheet is built once and shared. Returning it from the initialiser does not disturb the item
// pointers, because the document itself stays in place behind the unique_ptr.
Sheet& TheSheet() {
  static Sheet s = [] {
    App();
    Sheet r;
    r.doc = TPNDBaseLabel::Create<TPondariVCL>();
    r.doc->Measure().SetPaperSizeMM(kWidthMM, kHeightMM);
    r.doc->Measure().SetLabelSizeMM(kWidthMM, kHeightMM);
    r.doc->BeginUpdate(false);
    for (int i = 0; i < 21; ++i) {
      // Cells are 68 mm apart across and 41 mm down, in thousandths of a millimetre. The last one,
      // i = 20, starts at 141000, 251000; its rating reaches 205000 across and 281000 down, inside
      // the 210 x 297 mm sheet.
      const int64_t x = 5000 + (i % 3) * 68000, y = 5000 + (i / 3) * 41000;
      TPNDLevel* g = TPNDFactory::AddBaseLevel(*r.doc, x + 10000, y + 10000, 9000);
      g->SetLevelType(static_cast<TQZLLevelType>(i % 4));
      // Values run from 10 for the first cell to 90 for the last.
      g->SetValue(static_cast<float>(10 + i * 4));
      g->SetPenWidth(0.5f);
      r.gauges.push_back(g);
      TPNDRank* k = TPNDFactory::AddBaseRank(*r.doc, x, y + 22000, 64000, 8000);
      k->SetRankType(TQZLRankType::rtStar);
      k->SetMaximum(50);
      // Positions run from 0 to 40 out of 50, so the sheet has ratings at very different fill
      // levels, including an empty one.
      k->SetPosition(static_cast<uint16_t>(i * 2));
      k->SetGap(0.2f);
      r.ranks.push_back(k);
      TPNDNutriScore* n = TPNDFactory::AddBaseNutriScore(*r.doc, x + 22000, y, 42000, 20000);
      n->SetValChar(i % 5);
      r.panels.push_back(n);
    }
    r.doc->EndUpdate();
    return r;
  }();
  return s;
}

// Fractions of a pixel are cut off: 210 x 297 mm at 300 dpi gives 2480 x 3507 pixels.
QImage Page() {
  QImage img(static_cast<int>(kWidthMM / 25.4 * kDpi), static_cast<int>(kHeightMM / 25.4 * kDpi),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// Runs aPaint on a fresh in-memory PDF page of the sheet's size at 300 dpi.
template <class Paint>
void OnPdf(Paint aPaint) {
  // The order of the three locals matters. They are destroyed in reverse, so the painter ends
  // first, then the writer goes, and the buffer they write to is still there for both. Callers
  // that time this function therefore time the whole document, from opening to its final bytes.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(kDpi);
  pdf.setPageSize(QPageSize(QSizeF(kWidthMM, kHeightMM), QPageSize::Millimeter));
  // With no margins the painter's origin is the corner of the sheet, as on the image, so
  // coordinates need no shift between the two.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&pdf);
  aPaint(p);
}

// The state is used twice and must agree in both places: it goes into the draw context and it
// selects Print or Draw for each item.
void PaintItems(QPainter& p, TQZLDrawState aState) {
  Sheet& s = TheSheet();
  TPNDDraw drw;
  FillDrawContext(drw, p, aState, *s.doc);
  for (int i = 0; i < s.doc->ItemsCount(); ++i) {
    if (aState == TQZLDrawState::dsPrint)
      s.doc->ItemAt(i).Print(drw);
    else
      s.doc->ItemAt(i).Draw(drw);
  }
}

void PaintGauges(benchmark::State& state) {
  QImage img = Page();
  for (auto _ : state) {
    QPainter p(&img);
    PaintItems(p, TQZLDrawState::dsExport);
  }
}
BENCHMARK(PaintGauges)->Unit(benchmark::kMillisecond);

void PrintGauges(benchmark::State& state) {
  // Builds the sheet before the timed loop, should this benchmark be the first to need it.
  TheSheet();
  for (auto _ : state) OnPdf([](QPainter& p) { PaintItems(p, TQZLDrawState::dsPrint); });
}
BENCHMARK(PrintGauges)->Unit(benchmark::kMillisecond);

// What the painters draw, prepared once in device pixels.
struct Straight {
  // A width of 0 marks a shape without an outline; DrawStraight then only fills it.
  struct Shape { QPainterPath path; QColor fill; QColor pen; double width; };
  struct Run { QPointF at; double turn; std::string text; double em; const TPaintFace* face; QColor color; };
  std::vector<Shape> shapes;
  std::vector<Run> runs;
};

Straight Prepare() {
  Sheet& s = TheSheet();
  // This image serves only to give FillDrawContext a painter at the real size and resolution; it
  // is dropped on return with nothing drawn on it.
  QImage img = Page();
  QPainter p(&img);
  TPNDDraw drw;
  FillDrawContext(drw, p, TQZLDrawState::dsExport, *s.doc);
  Straight out;
  // Maps a point given in millimetres to device pixels: the item's first corner is converted as a
  // whole, and the distance from that corner is scaled and added. A point 3 mm right of the corner
  // ends up BasePtoX(3) pixels right of it.
  const auto dev = [&](const TPNDBaseItem& item, float x, float y) {
    const QPointF o = SkPoint(drw, item.GetPoint(1));
    return QPointF(o.x() + drw.BasePtoX(x - item.GetPointMMX(1)), o.y() + drw.BasePtoY(y - item.GetPointMMY(1)));
  };
  const TPaintFace& arial = PaintFace("Arial", false, false);
  for (const TPNDLevel* g : s.gauges) {
    const QRectF r = QRectF(SkPoint(drw, g->GetPoint(1)), SkPoint(drw, g->GetPoint(2))).normalized();
    QPainterPath disc;
    disc.addEllipse(r);
    QPainterPath seg;
    // Qt measures angles anticlockwise from three o'clock, so the arc starts at the left end of
    // the disc and sweeps through the bottom to 300 degrees; closing it adds the chord. Without
    // arcMoveTo the arc would be joined by a line from the path's origin. The segment is the same
    // for every gauge, whatever its value.
    seg.arcMoveTo(r, 180);
    seg.arcTo(r, 180, 120);
    seg.closeSubpath();
    out.shapes.push_back({disc, QColor::fromRgba(g->GetBackColor()), QColor::fromRgba(g->GetColor()),
                          MMToDrawY(drw, g->GetPenWidth())});
    out.shapes.push_back({seg, QColor::fromRgba(g->GetValueColor()), Qt::transparent, 0});
    const double em = g->GetFontHeight() * drw.MMyToPto;
    // The run is put at the disc's centre point as it is; the text's width is not measured to
    // centre it.
    out.runs.push_back({r.center(), 0, g->DText(), em, &arial, Qt::black});
  }
  for (const TPNDRank* k : s.ranks)
    for (const TRankCell& c : k->Cells(k->Position())) {
      QPainterPath path;
      const QPointF a = dev(*k, c.left, c.top);
      const double w = drw.BasePtoX(c.side);
      for (size_t i = 0; i < kRankStar.size(); ++i) {
        // The star's corners are percentages of the cell's side: a coordinate of 50 in a cell 40
        // pixels wide lies 20 pixels in. The same pixel side w scales both axes, so the star keeps
        // its proportions.
        const QPointF q(a.x() + w * kRankStar[i].first / 100, a.y() + w * kRankStar[i].second / 100);
        if (i == 0) path.moveTo(q); else path.lineTo(q);
      }
      path.closeSubpath();
      // Full and empty stars differ only in their fill; both get the outline.
      out.shapes.push_back({path, QColor::fromRgba(c.full ? k->GetBackColor() : k->EmptyColor()),
                            QColor::fromRgba(k->GetColor()), MMToDrawY(drw, k->GetPenWidth())});
    }
  for (const TPNDNutriScore* n : s.panels) {
    const TNutriLayout lay = n->Layout(n->Value());
    QPainterPath frame;
    frame.addRoundedRect(QRectF(dev(*n, lay.panel.Left, lay.panel.Top), dev(*n, lay.panel.Right, lay.panel.Bottom)),
                         drw.BasePtoX(n->GetRadioMM()), drw.BasePtoY(n->GetRadioMM()));
    out.shapes.push_back({frame, QColor::fromRgba(n->GetBackColor()), QColor::fromRgba(n->GetColor()),
                          MMToDrawY(drw, n->GetPenWidth())});
    out.runs.push_back({dev(*n, lay.titleAt.X, lay.titleAt.Y), 0, n->Title(), lay.titleSize * drw.MMyToPto, &arial,
                        QColor::fromRgba(n->TitleColor())});
    // Each cell gives one filled shape without an outline and one run holding a single letter. The
    // letter's size is the cell's height less a gap above and below: a height of 10 with a gap of
    // 1 leaves 8, before scaling to pixels.
    for (const TNutriCell& c : lay.cells) {
      QPainterPath cell;
      const QRectF r(dev(*n, c.rect.Left, c.rect.Top), dev(*n, c.rect.Right, c.rect.Bottom));
      cell.addRoundedRect(r, drw.BasePtoX(n->GetInnerRadioMM()), drw.BasePtoY(n->GetInnerRadioMM()));
      out.shapes.push_back({cell, QColor::fromRgba(n->LetterColor(c.index)), Qt::transparent, 0});
      out.runs.push_back({r.center(), 0, std::string(1, static_cast<char>(c.letter)),
                          (c.rect.Height() - 2 * n->GapValue()) * drw.MMyToPto, &arial, Qt::white});
    }
  }
  return out;
}

// Shapes are drawn in the order they were prepared, then all the text, so no shape can cover a
// letter.
void DrawStraight(QPainter& p, const Straight& s) {
  p.setRenderHint(QPainter::Antialiasing);
  for (const auto& sh : s.shapes) {
    p.fillPath(sh.path, sh.fill);
    // In Qt a pen of width 0 is a one-pixel pen, not an absent one, so shapes without an outline
    // have to be skipped here.
    if (sh.width > 0) p.strokePath(sh.path, QPen(sh.pen, sh.width));
  }
  for (const auto& run : s.runs) {
    p.save();
    p.translate(run.at);
    PaintText(p, *run.face, run.text, run.em, run.color.rgba(), 1.0, false);
    p.restore();
  }
}

void PaintGaugesStraight(benchmark::State& state) {
  QImage img = Page();
  const Straight s = Prepare();
  for (auto _ : state) {
    QPainter p(&img);
    DrawStraight(p, s);
  }
}
BENCHMARK(PaintGaugesStraight)->Unit(benchmark::kMillisecond);

void PrintGaugesStraight(benchmark::State& state) {
  // The coordinates were worked out for the image, but they hold for the PDF page too, which has
  // the same resolution and origin.
  const Straight s = Prepare();
  for (auto _ : state) OnPdf([&](QPainter& p) { DrawStraight(p, s); });
}
BENCHMARK(PrintGaugesStraight)->Unit(benchmark::kMillisecond);

}  // namespace
