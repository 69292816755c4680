// The two-dimensional code items: Recalc (encoding) and Draw of a version-40 QR code, a 144 x 144
// Data Matrix and a 30-column PDF417 into a 300-dpi image, beside zint's encode-and-raster of the
// same texts at the same module size (when zint is installed); and a PDF page of 24 QR labels,
// each bound to its own CSV record, printed through the painter beside the same page drawn
// straight with QPainter from the encoder's matrices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include "barcodes/qr_encoder.h"
#include "document/base_label.h"
#include "document/data.h"
#include "document/measure.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/matrix_code_components.h"
#include "bench/render/bench_app.h"

#ifdef PONDARI_HAVE_ZINT
#include <zint.h>
#endif

namespace {

using namespace pnd;

class TBenchLabel : public TPNDBaseLabel {};

// Sets the resolution for the images, zint's scale and the PDF pages alike, so both sides of a
// comparison work at the same pixel density.
constexpr int kDpi = 300;
// At 300 dpi one module is 0.3 * 300 / 25.4 = 3.54 pixels, so module edges do not fall on whole
// pixels.
constexpr float kModule = 0.3f;  // millimetres

using bench::App;

// Texts that need the largest symbols: 4200 alphanumeric characters (QR version 40 at level L),
// 1500 letters (Data Matrix 144 x 144) and 500 characters in 30 columns of PDF417.
std::string Alphanumeric(size_t n) {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::string s;
  // 7 and 45 share no factor, so the text runs through all 45 characters before it repeats: 0, 7,
  // E, L and so on. The same n gives the same text, so both encoders get equal input.
  for (size_t i = 0; i < n; ++i) s += kChars[(i * 7) % 45];
  return s;
}
std::string Letters(size_t n) {
  std::string s;
  // 5 and 26 share no factor either, so all letters occur: a, f, k, p, u, z, e and so on.
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 5) % 26);
  return s;
}

enum class TKind { QR, DataMatrix, PDF417 };

std::string TextOf(TKind k) {
  switch (k) {
    // Version 40 holds 4296 alphanumeric characters at level L but 3391 at level M, so this length
    // fits only at level L.
    case TKind::QR: return Alphanumeric(4200);
    case TKind::DataMatrix: return Letters(1500);
    default: return Letters(500);
  }
}

// Builds the item that the benchmarks measure. The callers keep doc alive for as long as they use
// the returned reference.
TPNDBase2DCode& Make(TBenchLabel& doc, TKind k) {
  // The item is dereferenced right after the switch, so a new kind needs its own case here.
  TPNDBase2DCode* item = nullptr;
  switch (k) {
    case TKind::QR: {
      auto& q = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
      q.SetCode(TextOf(k));
      item = &q;
      break;
    }
    case TKind::DataMatrix: {
      auto& d = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
      d.SetCode(TextOf(k));
      item = &d;
      break;
    }
    case TKind::PDF417: {
      auto& p = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
      p.SetCode(TextOf(k));
      p.SetColCount(30);
      item = &p;
      break;
    }
  }
  item->SetBarWidth(kModule);
  // PDF417 rows are three modules high, 0.9 mm; the matrix codes have square modules.
  item->SetBarHeight(k == TKind::PDF417 ? 3 * kModule : kModule);
  item->SetPaddingX(1);
  item->SetPaddingY(1);
  // Comes after all the setters: ImageFor reads the resulting size, and the Draw cases without a
  // Recalc of their own rely on this one.
  item->Recalc(2);
  return *item;
}

QImage ImageFor(const TPNDBase2DCode& item) {
  // Pixels per thousandth of a millimetre, the unit of the item's sizes: a width of 10000 (10 mm)
  // gives 118.11, rounded up to 119, and the two spare pixels make 121.
  const double px = kDpi / 25.4 / 1000.0;
  QImage image(static_cast<int>(std::ceil(item.BarCodeWidth() * px)) + 2,
               static_cast<int>(std::ceil(item.BarCodeHeight() * px)) + 2, QImage::Format_ARGB32_Premultiplied);
  // 300 / 0.0254 rounds to 11811 dots per metre. Without it the image would report a default
  // resolution instead of 300 dpi.
  image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
  return image;
}

void BM_ItemRecalc(benchmark::State& state, TKind k) {
  App();
  TBenchLabel doc;
  // Make has already recalculated the item once, outside the timing.
  TPNDBase2DCode& item = Make(doc, k);
  for (auto _ : state) {
    item.Recalc(2);
    benchmark::DoNotOptimize(item.BarCodeWidth());
  }
}

// Draw alone, or the encoding and Draw, into a white 300-dpi image of the symbol's size.
void BM_ItemDraw(benchmark::State& state, TKind k, bool aRecalc) {
  App();
  TBenchLabel doc;
  TPNDBase2DCode& item = Make(doc, k);
  // Allocated once and outside the timing. Recalculating an unchanged item keeps its size, so the
  // image fits every iteration.
  QImage image = ImageFor(item);
  for (auto _ : state) {
    if (aRecalc) item.Recalc(2);
    // Clears the previous symbol. The fill and the setup of painter and context count towards the
    // measured time.
    image.fill(Qt::white);
    // The painter lives for one iteration, so it has ended before the next fill touches the image.
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, TQZLDrawState::dsExport, doc);
    item.Draw(drw);
  }
  state.counters["pixels"] = static_cast<double>(image.width()) * image.height();
}

// The extra arguments go to the function's parameters after state. Names that share a prefix let
// one benchmark filter pick a symbol's own and zint cases together.
BENCHMARK_CAPTURE(BM_ItemRecalc, qr40, TKind::QR)->Name("QR40/ours/Recalc")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, qr40, TKind::QR, false)->Name("QR40/ours/Draw")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, qr40recalc, TKind::QR, true)->Name("QR40/ours/RecalcAndDraw")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemRecalc, dm144, TKind::DataMatrix)->Name("DM144/ours/Recalc")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, dm144, TKind::DataMatrix, false)->Name("DM144/ours/Draw")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, dm144recalc, TKind::DataMatrix, true)
    ->Name("DM144/ours/RecalcAndDraw")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemRecalc, pdf30, TKind::PDF417)->Name("PDF417x30/ours/Recalc")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, pdf30, TKind::PDF417, false)->Name("PDF417x30/ours/Draw")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemDraw, pdf30recalc, TKind::PDF417, true)
    ->Name("PDF417x30/ours/RecalcAndDraw")
    ->Unit(benchmark::kMicrosecond);

#ifdef PONDARI_HAVE_ZINT
// zint's encoding and its raster at the same module size: zint draws a matrix module 2 x scale
// pixels wide.
void BM_ZintEncodeAndBuffer(benchmark::State& state, TKind k) {
  const std::string text = TextOf(k);
  zint_symbol* symbol = ZBarcode_Create();
  int rc = 0;
  for (auto _ : state) {
    // Drops the previous iteration's output so that one symbol object serves the whole run. It
    // stands at the start of the iteration, so the last bitmap is still there for the counters.
    ZBarcode_Clear(symbol);
    switch (k) {
      case TKind::QR:
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = 1;  // level L
        break;
      case TKind::DataMatrix: symbol->symbology = BARCODE_DATAMATRIX; break;
      case TKind::PDF417:
        symbol->symbology = BARCODE_PDF417;
        symbol->option_2 = 30;
        break;
    }
    // 0.3 * 300 / 25.4 / 2 = 1.77, which at two pixels per unit of scale gives the item's 3.54
    // pixels a module.
    symbol->scale = static_cast<float>(kModule * kDpi / 25.4 / 2);
    rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()), 0);
    benchmark::DoNotOptimize(symbol->bitmap);
  }
  // The return code of the last iteration; zero means that zint reported neither a warning nor an
  // error.
  state.counters["zint_rc"] = rc;
  // Must be read before ZBarcode_Delete frees the symbol.
  state.counters["pixels"] = static_cast<double>(symbol->bitmap_width) * symbol->bitmap_height;
  ZBarcode_Delete(symbol);
}
BENCHMARK_CAPTURE(BM_ZintEncodeAndBuffer, qr40, TKind::QR)->Name("QR40/zint/EncodeAndBuffer")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ZintEncodeAndBuffer, dm144, TKind::DataMatrix)
    ->Name("DM144/zint/EncodeAndBuffer")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ZintEncodeAndBuffer, pdf30, TKind::PDF417)
    ->Name("PDF417x30/zint/EncodeAndBuffer")
    ->Unit(benchmark::kMicrosecond);
#endif

// ---- A printed page of 24 bound labels ----

constexpr int kLabels = 24;
constexpr double kCellW = 50, kCellH = 35;  // 4 x 6 cells on a 200 x 210 mm page

// Records 1 to 24 give numbers of six digits, so all values are equally long, 31 characters.
std::string Value(int aRecord) { return "https://example.org/item/" + std::to_string(100000 + aRecord); }

std::unique_ptr<TBenchLabel> BoundLabel() {
  auto doc = std::make_unique<TBenchLabel>();
  doc->Measure().SetPaperSizeMM(200, 210);
  // The process id keeps runs at the same time from writing the same file.
  const std::string csv = "/tmp/matrix_code_bench_" + std::to_string(::getpid()) + ".csv";
  {
    // The inner block closes the stream, so the rows are on disk before SetCsvData gets the path.
    // Binary mode leaves the line ends as written.
    std::ofstream out(csv, std::ios::binary);
    out << "Url\r\n";
    for (int r = 1; r <= kLabels; ++r) out << Value(r) << "\r\n";
  }
  TPNDData& data = doc->Data();
  data.SetCsvData(csv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  data.PrepareData();
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(*doc, false);
  qr.SetData(TQZLFillType::ftNone, "{Url", "");
  // The module size and the 5 mm offset below have to match module and at in
  // BM_BoundLabelsStraight, or the two pages no longer compare.
  qr.SetBarWidth(0.4f);
  qr.SetBarHeight(0.4f);
  qr.AssignPoints({TQZLPto{5000, 5000}});
  qr.Recalc(2);
  return doc;
}

template <class F>
qint64 IntoPdf(F&& aPaint) {
  // Each call sets up a new writer and buffer, so both page benchmarks carry the same PDF
  // overhead.
  return bench::PdfPageBytes(200, 210, kDpi, aPaint);
}

// Rounds the whole offset rather than adding up rounded cells: column 3 starts at 1771.65, so
// 1772, while three cells of 591 would give 1773.
int CellX(int i) { return static_cast<int>(std::lround((i % 4) * kCellW * kDpi / 25.4)); }
int CellY(int i) { return static_cast<int>(std::lround((i / 4) * kCellH * kDpi / 25.4)); }

void BM_BoundLabelsPrinted(benchmark::State& state) {
  App();
  auto doc = BoundLabel();
  TPNDBaseItem& qr = doc->ItemAt(0);
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = IntoPdf([&](QPainter& p) {
      TPNDDraw drw;
      FillDrawContext(drw, p, TQZLDrawState::dsPrint, *doc);
      for (int i = 0; i < kLabels; ++i) {
        // Positions count from 1. The record is chosen before printing, so that the one item shows
        // a different value in each cell.
        doc->Data().SetPos(i + 1);
        // Moves the item to its cell in device pixels; without this shift all labels would land on
        // the same spot.
        drw.DX = CellX(i);
        drw.DY = CellY(i);
        qr.PrintElement(drw);
      }
    });
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BoundLabelsPrinted)->Unit(benchmark::kMillisecond);

// The same page without the item: each value encoded by the encoder, its dark modules filled as
// one path on a white background.
void BM_BoundLabelsStraight(benchmark::State& state) {
  App();
  // In pixels: a module of 4.72, padding of 23.62 on each side and an offset of 59.06 within the
  // cell.
  const double module = 0.4 * kDpi / 25.4, pad = 2 * kDpi / 25.4, at = 5 * kDpi / 25.4;
  TEncoder encoder;
  TQRCode result;
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = IntoPdf([&](QPainter& p) {
      for (int i = 0; i < kLabels; ++i) {
        // i + 1 matches the record number in the CSV file, so both pages carry the same values in
        // the same cells.
        encoder.Encode(Utf8ToUtf16(Value(i + 1)), 0, TErrorCorrectionLevel::L(), result);
        const TByteMatrix& m = result.GetMatrix();
        const double x0 = CellX(i) + at, y0 = CellY(i) + at;
        // The background spans the symbol and its padding on both sides: 25 modules would give
        // 118.11 + 47.24 = 165.35 pixels, or 14 mm.
        p.fillRect(QRectF(x0, y0, m.Width() * module + 2 * pad, m.Height() * module + 2 * pad), Qt::white);
        QPainterPath path;
        for (int y = 0; y < m.Height(); ++y)
          for (int x = 0; x < m.Width(); ++x)
            if (m.Get(x, y) == 1) path.addRect(x0 + pad + x * module, y0 + pad + y * module, module, module);
        // One fill per label rather than one per module. The squares do not overlap, so the path's
        // odd-even rule leaves no holes.
        p.fillPath(path, Qt::black);
      }
    });
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BoundLabelsStraight)->Unit(benchmark::kMillisecond);

}  // namespace
