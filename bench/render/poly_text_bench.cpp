// A printed PDF page of 24 GS1 poly texts (barcode kind, the batch segment bound to its own CSV
// record) through the painter, beside the same bars and digits drawn straight with QPainter from
// the barcode engine's patterns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "barcodes/linear_barcode.h"
#include "bench/render/bench_app.h"
#include "document/base_label.h"
#include "document/data.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "render/poly_text_component.h"

namespace {

using namespace pnd;
using bench::App;

// Both benchmarks put the same 24 codes into the same cells of one 200 x 420 mm PDF page, so that
// their times and pdf_bytes can be compared. The first takes a label with a single item from
// BoundLabel and, for each cell, moves the data to the next record and the draw offset to that
// cell before it prints the item. The second needs no label: Code gives the whole text of a
// record. Lot supplies the batch both to Code and to the CSV file, which keeps the two pages
// alike. The label is built outside the timed loop.
class TBenchLabel : public TPNDBaseLabel {};

constexpr int kDpi = 300;
constexpr int kLabels = 24;
constexpr double kCellW = 100, kCellH = 35;  // 2 x 12 cells on a 200 x 420 mm page

std::string Lot(int aRecord) { return "B" + std::to_string(4000 + aRecord); }
// Record 1 gives 01095011015300031725010110B4001, the three segments of BoundLabel joined without
// parentheses; a change to the segments there must be made here too. The batch has no fixed length
// in GS1, so it stands last, where it needs no separator after it.
std::string Code(int aRecord) { return "01095011015300031725010110" + Lot(aRecord); }

std::unique_ptr<TBenchLabel> BoundLabel() {
  auto doc = std::make_unique<TBenchLabel>();
  doc->Measure().SetPaperSizeMM(200, 420);
  // The process id keeps benchmark processes that run at the same time from writing over each
  // other's file.
  const std::string csv = "/tmp/poly_text_bench_" + std::to_string(::getpid()) + ".csv";
  {
    // The stream closes at the end of this block, so the records are written out before SetCsvData
    // gets the path.
    std::ofstream out(csv, std::ios::binary);
    out << "Lot\r\n";
    for (int r = 1; r <= kLabels; ++r) out << Lot(r) << "\r\n";
  }
  TPNDData& data = doc->Data();
  data.SetCsvData(csv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  data.PrepareData();
  auto& p = TPNDBaseItem::Create<TPNDPolyText>(*doc, false);
  p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  p.SetPolyType(TQZLPolyType::poBarcode);
  p.SetCodeType(TQZLBarType::btEAN128AUTO);
  p.SetBarWidth(0.25f);
  p.SetFilled(false);
  const char* segments[][2] = {{"01", "09501101530003"}, {"17", "250101"}, {"10", "B4000"}};
  for (const auto& s : segments) {
    TPNDDataPoly& d = p.AddElement(s[1], "");
    d.SetFontName("Liberation Sans");
    d.SetFontHeight(3);
    d.SetIA(s[0]);
    d.SetAddParenthesis(true);
  }
  p.GetItem(3)->SetField("{Lot");
  p.Recalc(2);
  doc->IncludeState(TPondariState::lsPrint);
  return doc;
}

template <class F>
qint64 IntoPdf(F&& aPaint) {
  return bench::PdfPageBytes(200, 420, kDpi, aPaint);
}

// The whole distance is rounded, not the cell size, so the errors do not add up: index 23 lies in
// row 11, 385 mm down, at pixel 4547, where 11 steps of 413 would give 4543.
int CellX(int i) { return static_cast<int>(std::lround((i % 2) * kCellW * kDpi / 25.4)); }
int CellY(int i) { return static_cast<int>(std::lround((i / 2) * kCellH * kDpi / 25.4)); }

void BM_PolyTextLabelsPrinted(benchmark::State& state) {
  App();
  auto doc = BoundLabel();
  TPNDBaseItem& item = doc->ItemAt(0);
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = IntoPdf([&](QPainter& p) {
      TPNDDraw drw;
      FillDrawContext(drw, p, TQZLDrawState::dsPrint, *doc);
      for (int i = 0; i < kLabels; ++i) {
        // Positions count from 1: cell 0 takes the record with B4001, as Code(i + 1) does in the
        // other benchmark.
        doc->Data().SetPos(i + 1);
        drw.DX = CellX(i);
        drw.DY = CellY(i);
        item.PrintElement(drw);
      }
    });
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PolyTextLabelsPrinted)->Unit(benchmark::kMillisecond);

// The same page without the item: each code prepared and patterned by the engine, its bars filled
// as one path and its digits written centred under them.
void BM_PolyTextLabelsStraight(benchmark::State& state) {
  App();
  // Sizes in pixels at 300 dpi, kept fractional: a module of 0.25 mm is about 2.95. The inset of 5
  // mm matches the item's points, which hold 5000 for it.
  const double module = 0.25 * kDpi / 25.4, bar = 10 * kDpi / 25.4, at = 5 * kDpi / 25.4;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(static_cast<int>(3 * kDpi / 25.4));
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = IntoPdf([&](QPainter& p) {
      p.setFont(font);
      for (int i = 0; i < kLabels; ++i) {
        std::string digits;
        TQZL128AutoType subsets = TQZL128AutoType::at128None;
        const std::string code =
            TBarcode::PrepareBarcode(Code(i + 1), TQZLBarType::btEAN128AUTO, false, true, true, digits, subsets);
        const std::string pattern = TBarcode::FillBarPattern(code, TQZLBarType::btEAN128AUTO, subsets, true, false);
        const double x0 = CellX(i) + at, y0 = CellY(i) + at;
        QPainterPath path;
        double x = x0;
        for (char e : pattern) {
          TQZLDrawWidth w = TQZLDrawWidth::dw1;
          TQZLDrawBar k = TQZLDrawBar::dbW;
          TBarcode::FillBarData(e, w, k);
          const double widths[] = {module, 3 * module, 2 * module, 3 * module, 4 * module, 1.5 * module};
          // The ordinal of the width kind picks the entry, so the table must keep the order of the
          // enumeration.
          const double width = widths[Ord(w)];
          if (k == TQZLDrawBar::dbB || k == TQZLDrawBar::dbEB) path.addRect(x, y0, width, bar);
          // Light elements advance x as well; this leaves the gaps between the bars and makes x -
          // x0 the full width in which the text is centred.
          x += width;
        }
        p.fillPath(path, Qt::black);
        p.drawText(QRectF(x0, y0 + bar, x - x0, 3 * kDpi / 25.4 * 1.2), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(code));
      }
    });
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PolyTextLabelsStraight)->Unit(benchmark::kMillisecond);

}  // namespace
