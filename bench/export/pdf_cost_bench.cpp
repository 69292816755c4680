// What a PDF file costs beyond Qt's own writer. Each case runs the engine's job from the call to
// the joined end, and beside it, in the same iteration, the same pages painted by the same item
// painters straight into a plain QPrinter or QPdfWriter with nothing done to the file afterwards
// (Qt alone): the pass set up as the jobs set theirs up, but no recording device, no temporary
// file, no rewriting.
//  - 1,000 product labels (a frame, a bold name, a price, a lot and date line, an EAN-13 with its
//    digits, all bound to CSV columns) printed into one PDF file;
//  - the same run exported page by page (one PDF file a page);
//  - one long Arabic or Chinese paragraph of 10,000 to 80,000 characters exported as a PDF page:
//    the time and the bytes should grow with the length, no faster.
// Counters: labels per second, the bytes of both files, the process CPU time of both passes, and
// (from bench::Beside) the plain pass's time and the ratios. Only operations that older trees have too are used, so that
// the same source measures an older build beside a newer one (pdf_cost_side_by_side.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "bench/export/component_bench.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "render/draw_context.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;
using M = TQZLMeasureType;

constexpr int kLabels = 1000;

std::string Scratch(const std::string& aName) { return bench::Scratch("pdf_cost_bench", aName); }

uint64_t FileBytes(const std::string& aFile) { return static_cast<uint64_t>(std::filesystem::file_size(aFile)); }

// The CPU time the whole process (job threads included) spends in each call of a body, so that a
// figure taken on a core that other programs share still says what the code costs: the median
// over the calls, the first (untimed) call left out.
class TCpuPerCall {
 public:
  template <class F>
  auto Around(F&& aBody) {
    return [this, &aBody] {
      const double c0 = bench::ProcessSeconds();
      aBody();
      fSeconds.push_back(bench::ProcessSeconds() - c0);
    };
  }
  double MedianMs() const {
    std::vector<double> s(fSeconds.begin() + (fSeconds.size() > 1 ? 1 : 0), fSeconds.end());
    if (s.empty()) return 0;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    return 1000 * s[s.size() / 2];
  }

 private:
  std::vector<double> fSeconds;
};

// A case beside its Qt-alone pass (bench::Beside), with the process CPU time of each.
template <class F, class G>
void BesideQt(benchmark::State& state, F&& aCase, G&& aPlain) {
  TCpuPerCall caseCpu, plainCpu;
  bench::Beside(state, caseCpu.Around(aCase), plainCpu.Around(aPlain));
  state.counters["cpu_ms"] = caseCpu.MedianMs();
  state.counters["plain_cpu_ms"] = plainCpu.MedianMs();
}

// ---- The 1,000-label run ----

// The EAN-13 of row aRow: twelve digits and their check digit.
std::string Ean13(int aRow) {
  std::string digits = "400638" + std::to_string(100000 + aRow);
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  digits += static_cast<char>('0' + (10 - sum % 10) % 10);
  return digits;
}

void WriteProductsCsv(const std::string& aPath) {
  static const char* const kProducts[] = {
      "Organic apple juice 1 l", "Whole grain oat flakes 500 g", "Crème fraîche 30 % 200 g",
      "Extra virgin olive oil 750 ml", "Dark chocolate 85 % 100 g", "Basmati rice 1 kg",
      "Sparkling mineral water 6 x 1.5 l", "Café au lait capsules (10)", "Greek yoghurt 0 % 450 g",
      "Smoked salmon fillets 2 x 125 g"};
  // UTF-8 with its byte-order mark: without one the file is read as Windows-1252.
  std::string text = "\xEF\xBB\xBFProduct;Price;Lot;Ean\r\n";
  for (int i = 1; i <= kLabels; ++i) {
    char price[32], lot[64];
    std::snprintf(price, sizeof price, "EUR %d.%02d", 1 + i % 17, (i * 37) % 100);
    std::snprintf(lot, sizeof lot, "Lot L%05d - best before %02d/%02d/2027", 4711 + i, 1 + i % 28, 1 + i % 12);
    text += std::string(kProducts[i % std::size(kProducts)]) + ";" + price + ";" + lot + ";" + Ean13(i) + "\r\n";
  }
  std::ofstream(aPath, std::ios::binary) << text;
}

// The A4 sheet of 3 x 7 labels of 70 x 42 mm bound to the product rows.
std::unique_ptr<TPondariVCL> ProductSheet() {
  bench::StartComponent();
  auto doc = test::EmptySheet();
  doc->Measure().SetLabelName("Products");
  const std::string csv = Scratch("products.csv");
  WriteProductsCsv(csv);
  TPNDData& data = doc->Data();
  data.SetCsvData(csv, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*doc, test::SheetMM(1), test::SheetMM(1), test::SheetMM(68), test::SheetMM(40));
  struct TLine {
    const char* field;
    double y, height;
    bool bold;
  };
  for (const TLine& line : {TLine{"{Product", 3, 3.2, true}, TLine{"{Price", 9, 4.5, true},
                            TLine{"{Lot", 16, 2.2, false}}) {
    TPNDText& text = *TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(line.y));
    text.SetFontName("Liberation Sans");
    text.SetFontHeight(static_cast<float>(line.height));
    text.SetBold(line.bold);
    text.SetData(TQZLFillType::ftNone, line.field, "");
  }
  TPNDBarcode& ean = *TPNDFactory::AddBaseBarcode(*doc, test::SheetMM(4), test::SheetMM(21), Ean13(0),
                                                  TQZLBarType::btEAN13);
  ean.SetData(TQZLFillType::ftNone, "{Ean", "");
  doc->EndUpdate();
  return doc;
}

// ---- Qt alone: the engine's painters on a plain device ----

// Page aPage of the run painted into the PDF file aFile through a plain QPdfWriter at 300 dpi, as
// the page export paints it.
void ExportPagePlain(TPondariVCL& aDoc, int32_t aPage, const std::string& aFile) {
  constexpr int kDpi = 300;
  aDoc.RecalcBeforeOutput();
  const TPNDMeasure& m = aDoc.Measure();
  const double w = m.GetSize(M::mtPaperWidth, false) * 72.0 / 25400.0;
  const double h = m.GetSize(M::mtPaperHeight, false) * 72.0 / 25400.0;
  QPdfWriter writer(QString::fromStdString(aFile));
  writer.setResolution(kDpi);
  writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator(QStringLiteral("Pondari"));
  QPainter painter(&writer);
  painter.fillRect(QRectF(0, 0, writer.width(), writer.height()), Qt::white);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, aDoc, 1);
  drw.Dpix = drw.Dpiy = kDpi;
  drw.MMyToPto = static_cast<float>(kDpi / 25.4L);
  SetDashUnits(drw);
  bench::ModelResolution(drw);
  aDoc.GoToPage(aPage, true, false);
  aDoc.DrawPageCells(drw, false);
}

// The run's pages exported one file a page, by the engine or by Qt alone, into aFile; the bytes
// of all pages.
uint64_t ExportPages(TPondariVCL& aDoc, bool aPlain, const std::string& aFile) {
  uint64_t bytes = 0;
  const int pages = aDoc.PrintInfo().PagesToPrint();
  for (int p = 1; p <= pages; ++p) {
    if (aPlain) {
      ExportPagePlain(aDoc, p, aFile);
    } else {
      aDoc.GoToPage(p, false, false);
      aDoc.ExportDoc(TQZLExport::exPDF, aFile, p, 1, 80, false, false, false);
      aDoc.WaitIdle();
    }
    bytes += FileBytes(aFile);
  }
  return bytes;
}

void ReportLabels(benchmark::State& state, TPondariVCL& aDoc, uint64_t aBytes, uint64_t aPlainBytes) {
  if (!aDoc.LastJobError().empty()) state.SkipWithError(aDoc.LastJobError().c_str());
  state.counters["labels_per_second"] =
      benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pdf_bytes"] = static_cast<double>(aBytes);
  state.counters["plain_bytes"] = static_cast<double>(aPlainBytes);
}

void BM_PrintLabelsPdf(benchmark::State& state) {
  auto doc = ProductSheet();
  const std::string file = Scratch("printed.pdf"), plainFile = Scratch("printed_plain.pdf");
  doc->SetPrinterList(std::make_shared<test::TPdfPrinters>(file));
  doc->PrintInfo().SetPrinterIndex(0);
  BesideQt(
      state,
      [&] {
        doc->Print();
        doc->WaitIdle();
      },
      [&] { bench::PrintPlain(*doc, plainFile); });
  ReportLabels(state, *doc, FileBytes(file), FileBytes(plainFile));
}
BENCHMARK(BM_PrintLabelsPdf)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExportLabelsPdfPageByPage(benchmark::State& state) {
  auto doc = ProductSheet();
  doc->CheckPrintData();
  const std::string file = Scratch("page.pdf"), plainFile = Scratch("page_plain.pdf");
  uint64_t bytes = 0, plainBytes = 0;
  BesideQt(
      state, [&] { bytes = ExportPages(*doc, false, file); }, [&] { plainBytes = ExportPages(*doc, true, plainFile); });
  ReportLabels(state, *doc, bytes, plainBytes);
}
BENCHMARK(BM_ExportLabelsPdfPageByPage)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- One long paragraph ----

// aChars characters of running Arabic words and blanks, or of Han characters with a comma or full
// stop now and then.
std::string LongText(bool aArabic, int aChars) {
  static const char32_t* const kArabic[] = {
      U"منتج", U"طبيعي", U"عصير", U"تفاح", U"عضوي", U"يحفظ", U"في", U"مكان", U"بارد", U"وجاف",
      U"بعد", U"الفتح", U"الثلاجة", U"ويستهلك", U"خلال", U"ثلاثة", U"أيام", U"من", U"المكونات", U"سكر"};
  static const char32_t kHan[] = U"产品新鲜天然有机苹果汁每瓶一升请在阴凉干燥处保存开启后冷藏三天内饮用本店所有商品均可退换";
  std::u32string out;
  for (int i = 0; out.size() < static_cast<size_t>(aChars); ++i) {
    if (aArabic) {
      out += kArabic[static_cast<size_t>(i * 7) % std::size(kArabic)];
      out += i % 13 == 12 ? U"، " : U" ";
    } else {
      out += (i % 23 == 22) ? U'，' : (i % 41 == 40) ? U'。' : kHan[static_cast<size_t>(i * 7) % (std::size(kHan) - 1)];
    }
  }
  out.resize(static_cast<size_t>(aChars));
  return QString::fromStdU32String(out).toStdString();
}

// A drawing whose one paragraph (2 mm characters, 190 mm wide) holds the text, the page as long as
// its lines need: lines of at least about 150 Arabic characters or 95 Han ones, 2.4 mm apart. The
// Arabic text is set in an Arabic face; the Chinese one in Liberation Sans, which falls back for it.
std::unique_ptr<TPondariVCL> LongParagraph(bool aArabic, int aChars) {
  return bench::ParagraphDrawing(LongText(aArabic, aChars), 190,
                                 20 + static_cast<float>(aChars) / (aArabic ? 150.0f : 95.0f) * 2.4f, 2,
                                 aArabic ? "Noto Sans Arabic" : "Liberation Sans");
}

// Args: script (0 Arabic, 1 Chinese), characters. One iteration: the longest take many seconds.
void BM_LongParagraphPdf(benchmark::State& state) {
  const bool arabic = state.range(0) == 0;
  const int chars = static_cast<int>(state.range(1));
  state.SetLabel(arabic ? "Arabic" : "Chinese");
  auto doc = LongParagraph(arabic, chars);
  const auto& p = dynamic_cast<const TPNDParagraph&>(doc->ItemAt(0));
  if (!bench::ParagraphHoldsText(*doc)) state.SkipWithError("the paragraph's lines do not hold the whole text");
  const std::string file = Scratch("paragraph.pdf"), plainFile = Scratch("paragraph_plain.pdf");
  BesideQt(
      state,
      [&] {
        doc->ExportDoc(TQZLExport::exPDF, file, 1, 1, 80, false, false, false);
        doc->WaitIdle();
      },
      [&] { ExportPagePlain(*doc, 1, plainFile); });
  if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
  state.counters["lines"] = static_cast<double>(p.TxtPoints().size());
  state.counters["pdf_bytes"] = static_cast<double>(FileBytes(file));
  state.counters["plain_bytes"] = static_cast<double>(FileBytes(plainFile));
  state.counters["us_per_char"] = benchmark::Counter(
      static_cast<double>(chars) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongParagraphPdf)
    ->ArgsProduct({{0, 1}, {10000, 20000, 40000, 80000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
