// A flow chart of 500 boxes with texts and 600 connectors of every routing.
//   MoveAllInBracket: every box moved with MoveBase in one update bracket, then closed: the
//     document re-routes the connectors whose ends moved. Undo recording is off, so that the
//     history does not grow over the iterations.
//   RoutesDirect: the 600 routes (and arcs, and bounds) computed by calling each connector's
//     recalculation straight.
//   PaintChart/dpi: the chart through the items' painters into a QImage at 96 and 300 dpi.
//   PaintStraight/dpi: the same shape paths, routes and glyph runs drawn straight with QPainter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/measure.h"
#include "render/chart_components.h"
#include "render/render_startup.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"

namespace {

using namespace pnd;

// The platform plugin and the render start-up have to be settled before the application object
// exists, so all three steps sit in one initialiser that runs on the first call. QGuiApplication
// keeps references to argc and argv, which is why they are statics and not locals: they must stay
// valid as long as the application does.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "chart_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    // Qt picks its platform plugin while QGuiApplication is being constructed, so setting the
    // variable any later would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// The raw pointers refer to items created in doc and are valid only while doc keeps those items.
struct Chart {
  std::unique_ptr<TPondariVCL> doc;
  std::vector<TPNDFlow*> boxes;
  std::vector<TPNDLink*> links;
};

// Built on the first call and then shared by the benchmarks below, so they all work on the same
// boxes and connectors. App() comes first because the document is created and its texts are set
// under a running application.
Chart& TheChart() {
  static Chart c = [] {
    App();
    Chart r;
    r.doc = TPNDBaseLabel::Create<TPondariVCL>();
    r.doc->Measure().SetPaperSizeMM(500, 400);
    r.doc->Measure().SetLabelSizeMM(500, 400);
    r.doc->SetEditorMode(TQZLEditorMode::emFlowChart);
    r.doc->Settings().SetLinkGap(3);
    r.doc->BeginUpdate(false);
    for (int i = 0; i < 500; ++i) {
      // Positions are in thousandths of a millimetre, 25 boxes to a row. Box 26 lands in column 1,
      // row 1, at 24500, 24500. The last column ends at 5000 + 24 * 19500 + 15000 = 488000 and the
      // last row at 384500, inside the 500 x 400 mm sheet.
      const int64_t x = 5000 + (i % 25) * 19500, y = 5000 + (i / 25) * 19500;
      TPNDFlow* b = TPNDFactory::AddBaseFlow(*r.doc, x, y, 15000, 9000, static_cast<TQZLFlowType>(i % 15));
      b->SetFontHeight(2.5f);
      b->SetText("Step " + std::to_string(i) + "\r\ncheck");
      r.boxes.push_back(b);
    }
    const int16_t anchors[] = {3, 7, 11, 15};
    for (int i = 0; i < 600; ++i) {
      TPNDFlow* a = r.boxes[static_cast<size_t>(i % 500)];
      // Spreads the connectors over short and long distances: connector 0 joins box 0 to box 26,
      // connector 1 joins box 1 to box 33. For i = 79 the result is 579 % 500 = 79, so that
      // connector starts and ends at the same box.
      TPNDFlow* b = r.boxes[static_cast<size_t>((i * 7 + 26) % 500)];
      // The start anchor changes with every connector and the end anchor with every fourth, so 16
      // consecutive connectors go through all 16 anchor pairs. Connector 6 gets anchors 11 and 7
      // and link type 6.
      TPNDLink* l = TPNDFactory::AddBaseLink(*r.doc, a->InID(), b->InID(), anchors[i % 4], anchors[(i / 4) % 4],
                                             static_cast<TQZLinkType>(i % 8));
      l->SetToType(TQZLTermType::ttFillArrow);
      r.links.push_back(l);
    }
    r.doc->EndUpdate();
    // The options are edited in a local copy, so the change reaches the document only through
    // SetOptions.
    TPondariOptions options = r.doc->Options();
    options.Exclude(TPondariOption::loUndoRedo);
    r.doc->SetOptions(options);
    return r;
  }();
  return c;
}

// The step changes sign after each iteration, so every bracket has a real move to process, yet the
// boxes go back and forth by 1000 instead of walking off the sheet.
void MoveAllInBracket(benchmark::State& state) {
  Chart& c = TheChart();
  int64_t step = 1000;
  for (auto _ : state) {
    c.doc->BeginUpdate(false);
    for (TPNDFlow* b : c.boxes) b->MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    c.doc->EndUpdate();
    step = -step;
  }
}
BENCHMARK(MoveAllInBracket)->Unit(benchmark::kMillisecond);

// No box moves and no bracket is opened, so each iteration recalculates the same routes from the
// same box positions.
void RoutesDirect(benchmark::State& state) {
  Chart& c = TheChart();
  for (auto _ : state)
    for (TPNDLink* l : c.links) l->Recalc(2);
}
BENCHMARK(RoutesDirect)->Unit(benchmark::kMillisecond);

// The size repeats the 500 x 400 mm set in TheChart and must follow it. Fractions are cut off: 96
// dpi gives 1889 x 1511 pixels, 300 dpi gives 5905 x 4724.
QImage Page(int aDpi) {
  QImage img(static_cast<int>(500 / 25.4 * aDpi), static_cast<int>(400 / 25.4 * aDpi),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// The image is made once and painted over in each iteration, so allocating and clearing it is not
// timed. Setting up the painter and the draw context is.
void PaintChart(benchmark::State& state) {
  Chart& c = TheChart();
  QImage img = Page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QPainter p(&img);
    TPNDDraw drw;
    FillDrawContext(drw, p, TQZLDrawState::dsExport, *c.doc);
    for (int i = 0; i < c.doc->ItemsCount(); ++i) c.doc->ItemAt(i).Draw(drw);
  }
}
BENCHMARK(PaintChart)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

// What the painters draw, prepared once: device paths, pens and glyph runs.
struct Straight {
  // The path and width are in device pixels, so a prepared shape fits only the resolution it was
  // prepared for.
  struct Shape { QPainterPath path; QColor fill, pen; double width; };
  // The face is borrowed, not owned: Prepare stores the address of what PaintFace returns, which
  // must outlive the run.
  struct Run { QPointF at; std::string text; double em; const TPaintFace* face; };
  std::vector<Shape> shapes;
  std::vector<QPainterPath> routes;
  std::vector<Run> runs;
};

Straight Prepare(const Chart& c, const QImage& aImg) {
  Straight s;
  // FillDrawContext needs a painter on an image of the target's size. Painting on a copy leaves
  // the caller's image alone, and nothing is drawn here anyway.
  QImage img = aImg;
  QPainter p(&img);
  TPNDDraw drw;
  FillDrawContext(drw, p, TQZLDrawState::dsExport, *c.doc);
  for (const TPNDFlow* b : c.boxes) {
    const QPointF c1(b->GetPoint(1).DrawX(drw), b->GetPoint(1).DrawY(drw));
    const QPointF c2(b->GetPoint(2).DrawX(drw), b->GetPoint(2).DrawY(drw));
    // Points 1 and 2 are opposite corners; normalising keeps left below right and top below bottom
    // whichever way round they lie.
    const QRectF r = QRectF(c1, c2).normalized();
    s.shapes.push_back({FlowShapePath(b->FlowType(), r.left(), r.top(), r.right(), r.bottom(), false),
                        QColor::fromRgba(b->GetBackColor()), QColor::fromRgba(b->GetColor()),
                        MMToDrawY(drw, b->GetPenWidth())});
    const TPaintFace& face = PaintFace(b->GetFontName(), b->GetBold(), b->GetItalic());
    const double em = b->BaseFontHeight() / 1000.0 * drw.MMyToPto * b->GetRatio();
    const QString text = QString::fromStdString(b->Text());
    for (const TQZLTxtInf& line : b->TxtPoints()) {
      // txF counts from 1 and mid() from 0, hence the - 1; txT is used as a length. In "Step
      // 0\r\ncheck" the second line begins at character 9, index 8. Line breaks caught in the
      // slice are removed below so that they are not drawn as glyphs.
      QString part = text.mid(line.txF - 1, line.txT);
      part.remove(QLatin1Char('\r'));
      part.remove(QLatin1Char('\n'));
      // The line offsets are scaled from the box's first point, and the ascent is added to bY to
      // get from the line's top to its baseline.
      s.runs.push_back({QPointF(c1.x() + line.bX * drw.BDpix, c1.y() + (line.bY + b->Ascent()) * drw.BDpiy),
                        part.toStdString(), em, &face});
    }
  }
  for (const TPNDLink* l : c.links) s.routes.push_back(LinkScreenPath(*l, drw));
  return s;
}

void PaintStraight(benchmark::State& state) {
  Chart& c = TheChart();
  QImage img = Page(static_cast<int>(state.range(0)));
  const Straight s = Prepare(c, img);
  for (auto _ : state) {
    QPainter p(&img);
    // The painter is new in each iteration and starts with default hints, so this has to be set
    // again.
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& sh : s.shapes) {
      p.fillPath(sh.path, sh.fill);
      p.strokePath(sh.path, QPen(sh.pen, sh.width));
    }
    const QPen route(Qt::black, 2);
    for (const QPainterPath& r : s.routes) p.strokePath(r, route);
    for (const auto& run : s.runs) {
      // Without save and restore the translations would add up and each run would be shifted by
      // all those before it.
      p.save();
      p.translate(run.at);
      PaintText(p, *run.face, run.text, run.em, 0xFF000000, 1.0, false);
      p.restore();
    }
  }
}
BENCHMARK(PaintStraight)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
