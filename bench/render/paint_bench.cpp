// An A4 page of 500 items (dashed lines, dashed rectangles, arrow lines with ends and texts)
// painted through the items' painters into a 300-dpi image and printed into a PDF, beside the same
// primitives drawn straight with QPainter in the same iteration: the cost of the drawing context,
// its state records and the item contract. A fresh page is a new document whose texts no pass has
// painted before; a repaint paints the same page again.
//
// A mixed page: 500 items of the kinds a label holds (texts, paragraphs, Code 128 barcodes, QR and
// Data Matrix codes, rectangles and lines), each page's texts and codes new, painted into the
// 300-dpi image and printed into a PDF beside plain QPainter drawing the same texts (filled and
// outlined one pixel wide on screen), bars, modules and shapes from the items' stored state.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>

#include "document/base_label.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/draw_context.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/text_components.h"
#include "bench/render/bench_app.h"
#include "bench/render/plain_bars.h"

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
  void Plain(QPainter& p) const { PaintStraight(*doc, p); }
};

// A fresh page of the kind TPages makes painted into the 300-dpi image beside its plain drawing.
template <class TPages>
void FreshIntoImage(benchmark::State& state) {
  App();
  QImage image = Image();
  TPages fresh;
  bench::Beside(
      state, fresh,
      [&] { PaintInto(image, [&](QPainter& p) { PaintItems(*fresh.doc, p, TQZLDrawState::dsExport); }); },
      [&] { PaintInto(image, [&](QPainter& p) { fresh.Plain(p); }); });
}

// The print pass of a fresh page into a PDF beside its plain drawing.
template <class TPages>
void FreshIntoPdf(benchmark::State& state) {
  App();
  TPages fresh;
  qint64 bytes = 0, plainBytes = 0;
  bench::Beside(
      state, fresh, [&] { bytes = IntoPdf([&](QPainter& p) { PaintItems(*fresh.doc, p, TQZLDrawState::dsPrint); }); },
      [&] { plainBytes = IntoPdf([&](QPainter& p) { fresh.Plain(p); }); });
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  state.counters["plain_pdf_bytes"] = static_cast<double>(plainBytes);
}

void BM_FreshPageIntoImage(benchmark::State& state) { FreshIntoImage<TFreshPages>(state); }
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

void BM_FreshPageIntoPdf(benchmark::State& state) { FreshIntoPdf<TFreshPages>(state); }
BENCHMARK(BM_FreshPageIntoPdf)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- The mixed page ----

// Words of product descriptions; each page's numbers make its texts new.
const char* const kWords[] = {"Batch", "organic", "apple", "juice", "1 l", "best", "before", "store",
                              "cool", "and", "dry", "Lot", "net", "weight", "packed", "in", "EU"};

std::string Words(int aSeed, int aCount) {
  std::string out;
  for (int k = 0; k < aCount; ++k) {
    if (!out.empty()) out += ' ';
    out += kWords[static_cast<size_t>(aSeed * 7 + k * 3) % (sizeof kWords / sizeof *kWords)];
  }
  return out + " " + std::to_string(aSeed);
}

// Item i of a mixed page sits in a 20 x 5.9 mm cell of a 10 by 50 grid.
std::unique_ptr<TBenchLabel> MixedPage(int aFirst) {
  auto doc = std::make_unique<TBenchLabel>();
  doc->Measure().SetPaperSizeMM(210, 297);
  doc->BeginUpdate(true);
  for (int i = 0; i < 500; ++i) {
    const double x = 5 + (i % 10) * 20, y = 5 + (i / 10) * 5.8;
    const int n = aFirst + i;
    switch (i % 10) {
      case 0: case 1: case 2: {
        auto& t = TPNDBaseItem::Create<TPNDText>(*doc, false);
        t.SetBase(1, MM(x), MM(y));
        t.SetFontName("Liberation Sans");
        t.SetFontHeight(i % 3 == 0 ? 2.5f : 1.8f);
        t.SetText(Words(n, 2));
        break;
      }
      case 3: case 4: {
        auto& p = TPNDBaseItem::Create<TPNDParagraph>(*doc, false);
        p.SetBase(1, MM(x), MM(y));
        p.SetBase(2, MM(x + 19), MM(y + 5.5));
        p.CalcBounds();
        p.SetFontName("Liberation Sans");
        p.SetFontHeight(1.5f);
        p.SetText(Words(n, 7));
        break;
      }
      case 5: {
        auto& b = TPNDBaseItem::Create<TPNDBarcode>(*doc, false);
        b.SetBase(1, MM(x), MM(y));
        b.SetCodeType(TQZLBarType::btCODE128B);
        b.SetBarWidth(0.15f);
        b.SetBarHeight(3);
        b.SetFontName("Liberation Sans");
        b.SetFontHeight(1.5f);
        b.SetBarCode("P" + std::to_string(100000 + n));
        break;
      }
      case 6: case 7: {
        auto& c = i % 10 == 6 ? static_cast<TPNDBase2DCode&>(TPNDBaseItem::Create<TPNDQRCode>(*doc, false))
                              : static_cast<TPNDBase2DCode&>(TPNDBaseItem::Create<TPNDDataMatrix>(*doc, false));
        c.SetBase(1, MM(x), MM(y));
        const float module = i % 10 == 6 ? 0.25f : 0.3f;
        c.SetBarWidth(module);
        c.SetBarHeight(module);
        if (auto* qr = dynamic_cast<TPNDQRCode*>(&c)) qr->SetCode("N" + std::to_string(n));
        else dynamic_cast<TPNDDataMatrix&>(c).SetCode("D" + std::to_string(n));
        break;
      }
      case 8: {
        auto& r = TPNDBaseItem::Create<TPNDRectangle>(*doc, false);
        r.SetBase(1, MM(x), MM(y));
        r.SetBase(2, MM(x + 18), MM(y + 5));
        r.SetFilled(i % 20 == 8);
        break;
      }
      default: {
        auto& l = TPNDBaseItem::Create<TPNDLine>(*doc, false);
        l.SetBase(1, MM(x), MM(y));
        l.SetBase(2, MM(x + 18), MM(y + 5));
        break;
      }
    }
  }
  doc->EndUpdate();
  return doc;
}

// What plain QPainter code draws of a mixed page, in device pixels of 300 dpi: texts at their
// baselines, the bars and modules of each code as one path, shapes.
struct TPlainPage {
  struct TText {
    QPointF at;
    int pixels;
    QString text;
  };
  std::vector<TText> texts;
  std::vector<QPainterPath> codes;
  QPainterPath rects, filled, lines;
};

TPlainPage PlainPage(const TBenchLabel& doc) {
  constexpr double px = 300 / 25.4;
  auto dev = [](int64_t base) { return static_cast<double>(base) / 1000 * px; };
  TPlainPage out;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc.ItemAt(i);
    const QPointF a(dev(item.GetPoint(1).bX), dev(item.GetPoint(1).bY));
    if (const auto* t = dynamic_cast<const TPNDText*>(&item)) {
      const double em = t->FontHeight() * t->Ratio() * px;
      out.texts.push_back({a + QPointF(0, em * 0.9), static_cast<int>(em), QString::fromStdString(t->DisplayText())});
    } else if (const auto* p = dynamic_cast<const TPNDParagraph*>(&item)) {
      const double em = p->GetFontHeight() * p->GetRatio() * px;
      const QString text = QString::fromStdString(p->Text());
      for (const TQZLTxtInf& line : p->TxtPoints())
        out.texts.push_back({a + QPointF(dev(line.bX), dev(line.bY) + em * 0.9), static_cast<int>(em),
                             text.mid(line.txF - 1, line.txT).trimmed()});
    } else if (const auto* b = dynamic_cast<const TPNDBarcode*>(&item)) {
      const double height = b->GetBarHeight() * px;
      const std::string shown = bench::AddLinearBars(out.codes.emplace_back(), b->GetBarCode(), TQZLBarType::btCODE128B,
                                                     a.x(), a.y(), b->GetBarWidth() * px, height);
      const double em = b->GetFontHeight() * b->Ratio() * px;
      out.texts.push_back({QPointF(a.x(), a.y() + height + em), static_cast<int>(em),
                           QString::fromStdString(shown)});
    } else if (const auto* c = dynamic_cast<const TPNDBase2DCode*>(&item)) {
      const double w = c->GetBarWidth() * px, h = c->GetBarHeight() * px;
      QPainterPath& modules = out.codes.emplace_back();
      for (const TCodeBar& bar : c->StoredBars().bars)
        modules.addRect(QRectF(a.x() + bar.x * w, a.y() + bar.y * h, bar.w * w, bar.h * h));
    } else {
      const QPointF b(dev(item.GetPoint(2).bX), dev(item.GetPoint(2).bY));
      if (item.ItemType() == TQZLItemType::itRectangle)
        (static_cast<const TPNDRectangle&>(item).GetFilled() ? out.filled : out.rects).addRect(QRectF(a, b));
      else
        out.lines.moveTo(a), out.lines.lineTo(b);
    }
  }
  return out;
}

// The plain page straight on QPainter; on screen each text is also outlined one pixel wide.
void PaintPlain(const TPlainPage& aPage, QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const bool screen = p.paintEngine()->type() == QPaintEngine::Raster;
  QFont font("Liberation Sans");
  for (const TPlainPage::TText& t : aPage.texts) {
    font.setPixelSize(t.pixels);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(t.at, t.text);
    if (screen) {
      QPainterPath outline;
      outline.addText(t.at, font, t.text);
      p.strokePath(outline, QPen(Qt::black, 1));
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (const QPainterPath& code : aPage.codes) p.drawPath(code);
  p.drawPath(aPage.filled);
  p.setPen(QPen(Qt::black, 0.1 * 300 / 25.4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(aPage.rects);
  p.drawPath(aPage.lines);
}

// A new mixed page and its plain description before every iteration.
struct TFreshMixedPages {
  std::unique_ptr<TBenchLabel> doc;
  TPlainPage plain;
  int next = 1000;
  void operator()() {
    doc = MixedPage(next);
    plain = PlainPage(*doc);
    next += 1000;
  }
  void Plain(QPainter& p) const { PaintPlain(plain, p); }
};

void BM_FreshMixedPageIntoImage(benchmark::State& state) { FreshIntoImage<TFreshMixedPages>(state); }
BENCHMARK(BM_FreshMixedPageIntoImage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FreshMixedPageIntoPdf(benchmark::State& state) { FreshIntoPdf<TFreshMixedPages>(state); }
BENCHMARK(BM_FreshMixedPageIntoPdf)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
