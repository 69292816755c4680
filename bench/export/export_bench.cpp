// 1000 labels on a 3-by-7 sheet, each a frame, two texts, a Code 128 and a QR code bound to the
// columns of a CSV file: printed into one QPrinter PDF, and exported page by page as PDF (GoToPage,
// ExportDoc), each from the call to the joined end. Beside each, in the same iteration, the floor:
// plain QPdfWriter code drawing the same frames, texts, bars and modules at the same resolution
// (the bars and modules encoded beforehand), into one file or one file per page as the job writes.
// One page exported as PDF beside the same page as XPS; and labels of texts in small faces and in
// faces of tens of megabytes exported as XPS and as PDF.
// Counters: labels per second, bytes per page, and the plain code's figures with the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

#include "bench/export/component_bench.h"
#include "bench/render/bench_app.h"
#include "bench/render/plain_bars.h"
#include "document/print_info.h"
#include "render/matrix_code_components.h"
#include "tests/component/face_pages.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;

constexpr int kLabels = 1000;
constexpr int kPerPage = test::kSheetRows * test::kSheetColumns;
constexpr int kPages = (kLabels + kPerPage - 1) / kPerPage;
// Where the codes sit on a label, in millimetres.
constexpr double kBarsX = 4, kBarsY = 20, kQrX = 48, kQrY = 4;

std::string Scratch(const std::string& aName) { return bench::Scratch("export_bench", aName); }

// The sheet of the print and export tests with its Code 128, and a QR code of the row's name.
std::unique_ptr<TPondariVCL> Sheet() {
  bench::StartComponent();
  auto doc = test::NewSheet(Scratch("rows.csv"), kLabels, true);
  doc->BeginUpdate(true);
  TPNDQRCode& qr = *TPNDFactory::AddBaseQRCode(*doc, test::SheetMM(kQrX), test::SheetMM(kQrY), "N000");
  qr.SetData(TQZLFillType::ftNone, "{Name", "");
  doc->EndUpdate();
  return doc;
}

// What the plain code draws of one label, in millimetres from the label's corner: the bars of
// its Code 128 and the modules of its QR code, encoded beforehand.
struct TPlainLabel {
  QString name, code;
  QPainterPath bars, modules;
};

// The texts' character height in millimetres (the sheet's texts all have the same).
double gTextEmMM = 3.5;

std::vector<TPlainLabel> PlainLabels(const TPondariVCL& aDoc) {
  const TPNDBarcode* barcode = nullptr;
  const TPNDQRCode* qr = nullptr;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    if (!barcode) barcode = dynamic_cast<const TPNDBarcode*>(&aDoc.ItemAt(i));
    if (!qr) qr = dynamic_cast<const TPNDQRCode*>(&aDoc.ItemAt(i));
    if (const auto* text = dynamic_cast<const TPNDText*>(&aDoc.ItemAt(i))) gTextEmMM = text->FontHeight() * text->Ratio();
  }
  const double module = barcode->GetBarWidth(), barHeight = barcode->GetBarHeight();
  const double qrW = qr->GetBarWidth(), qrH = qr->GetBarHeight(), padX = qr->GetPaddingX(), padY = qr->GetPaddingY();
  std::vector<TPlainLabel> labels(kLabels);
  for (int i = 0; i < kLabels; ++i) {
    TPlainLabel& l = labels[static_cast<size_t>(i)];
    l.name = QString::fromStdString(test::RowName(i + 1));
    l.code = QString::fromStdString(test::RowCode(i + 1));
    bench::AddLinearBars(l.bars, test::RowCode(i + 1), TQZLBarType::btCODE128AUTO, kBarsX, kBarsY, module, barHeight);
    TCodeBars bars;
    qr->EncodeBars(qr->CodeOfValue(test::RowName(i + 1)), bars);
    for (const TCodeBar& b : bars.bars)
      l.modules.addRect(QRectF(kQrX + padX + b.x * qrW, kQrY + padY + b.y * qrH, b.w * qrW, b.h * qrH));
  }
  return labels;
}

// One label straight on a QPainter whose units are millimetres: the frame, the two texts, the
// bars and the modules, each code as one path filled once.
void PaintPlainLabel(QPainter& p, const TPlainLabel& aLabel, int aIndex, const QFont& aFont, double aPx) {
  const int slot = aIndex % kPerPage;
  p.save();
  p.translate(test::kLabelW * (slot % test::kSheetColumns), test::kTopMargin + test::kLabelH * (slot / test::kSheetColumns));
  p.setPen(QPen(Qt::black, 0.1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, 68, 40));
  // Text at its pixel size: the font is set in device pixels.
  p.save();
  p.scale(1 / aPx, 1 / aPx);
  p.setFont(aFont);
  p.drawText(QPointF(4 * aPx, 4 * aPx + aFont.pixelSize()), aLabel.name);
  p.drawText(QPointF(4 * aPx, 11 * aPx + aFont.pixelSize()), aLabel.code);
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(aLabel.bars);
  p.drawPath(aLabel.modules);
  p.restore();
}

// A plain writer's page setup at dpi, the painter in millimetres.
void SetUpPlain(QPdfWriter& writer, QPainter& p, int dpi) {
  writer.setResolution(dpi);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  p.begin(&writer);
  p.scale(dpi / 25.4, dpi / 25.4);
}

QFont PlainFont(int aDpi) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(static_cast<int>(gTextEmMM * aDpi / 25.4));
  return font;
}

// Every label straight into one file at dpi (1200 as QPrinter's high resolution prints).
void PlainIntoOneFile(const std::vector<TPlainLabel>& aLabels, const std::string& aFile, int aDpi) {
  QPdfWriter writer(QString::fromStdString(aFile));
  QPainter p;
  SetUpPlain(writer, p, aDpi);
  const QFont font = PlainFont(aDpi);
  for (int label = 0; label < kLabels; ++label) {
    if (label > 0 && label % kPerPage == 0) writer.newPage();
    PaintPlainLabel(p, aLabels[static_cast<size_t>(label)], label, font, aDpi / 25.4);
  }
}

// One file per page at 300 dpi, as the export writes them; the bytes of all pages.
uint64_t PlainPageByPage(const std::vector<TPlainLabel>& aLabels, const std::string& aFile) {
  uint64_t bytes = 0;
  const QFont font = PlainFont(300);
  for (int page = 0; page < kPages; ++page) {
    {
      QPdfWriter writer(QString::fromStdString(aFile));
      QPainter p;
      SetUpPlain(writer, p, 300);
      for (int label = page * kPerPage; label < std::min(kLabels, (page + 1) * kPerPage); ++label)
        PaintPlainLabel(p, aLabels[static_cast<size_t>(label)], label, font, 300 / 25.4);
    }
    bytes += std::filesystem::file_size(aFile);
  }
  return bytes;
}

void Report(benchmark::State& state, double aBytesPerPage, double aPlainBytesPerPage) {
  state.counters["labels_per_second"] =
      benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_page"] = aBytesPerPage;
  state.counters["plain_bytes_per_page"] = aPlainBytesPerPage;
  state.counters["bytes_ratio"] = aBytesPerPage / aPlainBytesPerPage;
}

void BM_PrintIntoOnePdf(benchmark::State& state) {
  auto doc = Sheet();
  const std::vector<TPlainLabel> plain = PlainLabels(*doc);
  auto printers = std::make_shared<test::TPdfPrinters>(Scratch("printed.pdf"));
  doc->SetPrinterList(printers);
  doc->PrintInfo().SetPrinterIndex(0);
  const std::string plainFile = Scratch("plain.pdf");
  bench::Beside(
      state,
      [&] {
        doc->Print();
        doc->WaitIdle();
      },
      [&] { PlainIntoOneFile(plain, plainFile, 1200); });
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  const int pages = doc->PrintInfo().PagesToPrint();
  Report(state, static_cast<double>(std::filesystem::file_size(printers->file)) / pages,
         static_cast<double>(std::filesystem::file_size(plainFile)) / kPages);
}
BENCHMARK(BM_PrintIntoOnePdf)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExportPageByPage(benchmark::State& state) {
  auto doc = Sheet();
  const std::vector<TPlainLabel> plain = PlainLabels(*doc);
  doc->CheckPrintData();
  const int pages = doc->PrintInfo().PagesToPrint();
  const std::string file = Scratch("page.pdf"), plainFile = Scratch("plain_page.pdf");
  uint64_t bytes = 0, plainBytes = 0;
  bench::Beside(
      state,
      [&] {
        bytes = 0;
        for (int p = 1; p <= pages; ++p) {
          doc->GoToPage(p, false, false);
          doc->ExportDoc(TQZLExport::exPDF, file, p, 1, 80, false, false, false);
          doc->WaitIdle();
          bytes += std::filesystem::file_size(file);
        }
      },
      [&] { plainBytes = PlainPageByPage(plain, plainFile); });
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  Report(state, static_cast<double>(bytes) / pages, static_cast<double>(plainBytes) / kPages);
}
BENCHMARK(BM_ExportPageByPage)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first page of the sheet exported as a PDF and as an XPS package, each from the call to the
// joined end, the same page in both.
void BM_ExportOnePage(benchmark::State& state) {
  const bool xps = state.range(0) == 1;
  state.SetLabel(xps ? "XPS" : "PDF");
  auto doc = Sheet();
  doc->CheckPrintData();
  const std::string file = Scratch(xps ? "one.xps" : "one.pdf");
  for (auto _ : state) {
    doc->ExportDoc(xps ? TQZLExport::exXPS : TQZLExport::exPDF, file, 1, 1, 80, false, false, false);
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_ExportOnePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A label of texts (test::FacePages) exported as XPS and as PDF, each from the call to the joined
// end: an XPS package embeds each face as a subset of the glyphs drawn, so its time and size follow
// what is drawn, not the size of the face files. Counters: the file's bytes and the bytes of the
// face files the texts are drawn from.
void BM_ExportFacePage(benchmark::State& state) {
  bench::StartComponent();
  const test::TFacePage& page = test::FacePages()[static_cast<size_t>(state.range(0))];
  const bool xps = state.range(1) == 1;
  state.SetLabel(std::string(xps ? "XPS: " : "PDF: ") + page.name);
  std::set<std::pair<std::string, int>> faces;
  auto doc = test::FacePageDocument(page, faces);
  doc->CheckPrintData();
  const std::string file = Scratch(xps ? "faces.xps" : "faces.pdf");
  for (auto _ : state) {
    doc->ExportDoc(xps ? TQZLExport::exXPS : TQZLExport::exPDF, file, 1, 1, 80, false, false, false);
    doc->WaitIdle();
  }
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  std::set<std::string> files;
  for (const auto& face : faces) files.insert(face.first);
  uintmax_t faceBytes = 0;
  for (const std::string& f : files) faceBytes += std::filesystem::file_size(f);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["face_file_bytes"] = static_cast<double>(faceBytes);
}
BENCHMARK(BM_ExportFacePage)->ArgsProduct({{0, 1, 2, 3}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
