// Printing and exporting the label sheet: pages, cells and data through pdfinfo, pdftotext and
// ZXingReader; the image formats through ImageMagick; printed, exported and raster pages compared;
// the jobs' events, outcomes and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include "document/layer.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/barcode_reader.h"
#include "support/failing_flush.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/small_disk.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

using test::InCell;
using test::TPages;
using test::TWord;
using test::Tmp;
using test::Words;

bool HavePdfAndCodeTools() {
  return test::HaveTool("pdfinfo") && test::HaveTool("pdftotext") && test::HaveTool("pdftoppm") &&
         test::HaveTool("identify") && test::HaveTool("ZXingReader");
}

std::string PdfInfo(const std::string& aPdf, const std::string& aKey) {
  const std::string info = test::RunCommand("pdfinfo '" + aPdf + "' 2>/dev/null");
  const std::regex line(aKey + R"(:\s*([^\n]*))");
  std::smatch m;
  return std::regex_search(info, m, line) ? m[1].str() : std::string();
}

// An 8-bit binary PGM as pdftoppm -gray writes it, and crops of it written the same way.
struct TGrayImage {
  int width = 0, height = 0;
  std::string bytes;
  size_t start = 0;  // of the pixels

  bool Read(const std::string& aFile) {
    bytes = test::ReadFileBytes(aFile);
    int maxValue = 0, consumed = 0;
    if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255 ||
        width <= 0 || height <= 0)
      return false;
    start = static_cast<size_t>(consumed) + 1;  // one white-space character ends the header
    return bytes.size() == start + static_cast<size_t>(width) * static_cast<size_t>(height);
  }
  bool WriteCrop(const std::string& aFile, int aX, int aY, int aW, int aH) const {
    if (aX < 0 || aY < 0 || aW <= 0 || aH <= 0 || aX + aW > width || aY + aH > height) return false;
    std::string out = "P5\n" + std::to_string(aW) + " " + std::to_string(aH) + "\n255\n";
    for (int row = aY; row < aY + aH; ++row)
      out.append(bytes, start + static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(aX),
                 static_cast<size_t>(aW));
    test::WriteFileBytes(aFile, out);
    return true;
  }
};

std::string Identify(const std::string& aFile, const std::string& aFormat) {
  return test::RunCommand("identify -format '" + aFormat + "' '" + aFile + "' 2>/dev/null");
}

// Checks that the page's row names are those of labels aFirst .. aLast, each once and in its
// cell, for a run starting at (aFirstRow, aFirstCol).
void ExpectRowsInCells(const std::vector<test::TWord>& aWords, int aFirst, int aLast, int aFirstRow = 1, int aFirstCol = 1) {
  std::map<std::string, int> seen;
  for (const TWord& w : aWords)
    if (w.text.size() == 4 && w.text[0] == 'N') {
      const int label = std::stoi(w.text.substr(1));
      ++seen[w.text];
      ASSERT_GE(label, aFirst) << w.text;
      ASSERT_LE(label, aLast) << w.text;
      const test::TSheetCell cell = test::CellOfLabel(label, aFirstRow, aFirstCol);
      EXPECT_TRUE(InCell(w, cell.row, cell.column)) << w.text << " at " << w.x0 << "," << w.y0;
    }
  EXPECT_EQ(seen.size(), static_cast<size_t>(aLast - aFirst + 1));
  for (const auto& [text, n] : seen) EXPECT_EQ(n, 1) << text;
  // The code text of each label sits in the same cell as its name.
  for (const TWord& w : aWords)
    if (w.text.size() == 5 && w.text[0] == 'C') {
      const test::TSheetCell cell = test::CellOfLabel(std::stoi(w.text.substr(1)) - 1000, aFirstRow, aFirstCol);
      EXPECT_TRUE(InCell(w, cell.row, cell.column)) << w.text;
    }
}

class PrintExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePdfAndCodeTools()) GTEST_SKIP() << "pdfinfo, pdftotext, pdftoppm, identify or ZXingReader missing";
    doc = test::NewSheet(Tmp("rows.csv"));
    printers = std::make_shared<test::TPdfPrinters>(Tmp("printed.pdf"));
    doc->SetPrinterList(printers);
    doc->PrintInfo().SetPrinterIndex(0);
    doc->OnBeforePrint = [this](TObject*) {
      ++before;
      if (std::this_thread::get_id() != mainThread) ++beforeOnWorker;
      inPrint = doc->States().Contains(TPondariState::lsPrint);
    };
    doc->OnAfterPrint = [this](TObject*) {
      ++after;
      if (std::this_thread::get_id() != mainThread) ++afterOnWorker;
    };
  }

  std::string PrintNow() {
    doc->Print();
    doc->WaitIdle();
    return doc->LastJobError();
  }
  std::string ExportNow(TQZLExport aType, const std::string& aFile, int32_t aPage = 1, float aScale = 1,
                        int16_t aQuality = 80, bool aCheckData = false, bool aTransparent = false, bool aFit = false) {
    doc->ExportDoc(aType, aFile, aPage, aScale, aQuality, aCheckData, aTransparent, aFit);
    doc->WaitIdle();
    return doc->LastJobError();
  }

  std::unique_ptr<TPondariVCL> doc;
  std::shared_ptr<test::TPdfPrinters> printers;
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<int> before{0}, after{0}, beforeOnWorker{0}, afterOnWorker{0};
  std::atomic<bool> inPrint{false};
};

TEST_F(PrintExport, PrintedSheetPutsEveryRowInItsCellAndEveryCodeReads) {
  doc->SetModified(false);  // as saved: printing must not mark it
  ASSERT_EQ(PrintNow(), "");
  const std::string pdf = printers->file;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "5");
  EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 15), "595 x 842 pts (");
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Sheet of rows");
  const TPages pages = Words(pdf);
  ASSERT_EQ(pages.size(), 5u);
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    ExpectRowsInCells(pages[static_cast<size_t>(p - 1)], (p - 1) * 21 + 1, std::min(p * 21, 100));
  }
  // Each label's code, from its cell at 600 dpi: the part of the cell from 2 to 42 mm across and
  // 19 to 33 mm down, where the bars are. The cells side by side on a page are rendered as one band
  // and cut apart: the same pixels as pdftoppm's crop of each cell alone, from a third of the
  // processes.
  struct TBand {
    int page = 0, y = 0, x0 = 0, x1 = 0;
    std::vector<std::pair<int, int>> cells;  // label, x
  };
  std::map<std::pair<int, int>, TBand> bands;
  for (int label = 1; label <= 100; ++label) {
    const test::TSheetCell c = test::CellOfLabel(label);
    const int x = static_cast<int>((test::kLabelW * (c.column - 1) + 2) / 25.4 * 600);
    const int y = static_cast<int>((test::kTopMargin + test::kLabelH * (c.row - 1) + 19) / 25.4 * 600);
    TBand& band = bands[{c.page, y}];
    if (band.cells.empty()) band = {c.page, y, x, x + 945, {}};
    band.x0 = std::min(band.x0, x);
    band.x1 = std::max(band.x1, x + 945);
    band.cells.emplace_back(label, x);
  }
  std::string script;
  int started = 0;
  for (const auto& [key, band] : bands) {
    script += "pdftoppm -r 600 -gray -f " + std::to_string(band.page) + " -l " + std::to_string(band.page) + " -x " +
              std::to_string(band.x0) + " -y " + std::to_string(band.y) + " -W " + std::to_string(band.x1 - band.x0) +
              " -H 331 -singlefile '" + pdf + "' '" +
              Tmp("band" + std::to_string(band.page) + "_" + std::to_string(band.y)) + "' & ";
    if (++started % 8 == 0) script += "wait; ";
  }
  test::RunCommand(script + "wait");
  std::vector<std::string> crops(100);
  for (const auto& [key, band] : bands) {
    const std::string file = Tmp("band" + std::to_string(band.page) + "_" + std::to_string(band.y) + ".pgm");
    TGrayImage image;
    ASSERT_TRUE(image.Read(file)) << file;
    for (const auto& [label, x] : band.cells) {
      const std::string crop = Tmp("cell" + std::to_string(label) + ".pgm");
      ASSERT_TRUE(image.WriteCrop(crop, x - band.x0, 0, 945, 331)) << crop;
      crops[static_cast<size_t>(label - 1)] = crop;
    }
    fs::remove(file);
  }
  const std::vector<test::DecodeResult> codes = test::DecodeFiles(crops, "-noscale -format Code128");
  ASSERT_EQ(codes.size(), crops.size());
  for (int label = 1; label <= 100; ++label)
    EXPECT_EQ(codes[static_cast<size_t>(label - 1)].text, test::RowCode(label)) << "label " << label;
  // The run's events, once each on the worker, and its state.
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(beforeOnWorker, 1);
  EXPECT_EQ(afterOnWorker, 1);
  EXPECT_FALSE(inPrint);  // lsPrint is set after OnBeforePrint
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsPrint));
  EXPECT_EQ(doc->PrintInfo().CurrentLabel(), 101);
  EXPECT_FALSE(doc->Modified());
}

// The printer's settings: orientation and page from the paper, the job's title; a PDF file has no
// copy count, so its copies are drawn (the printer's count stays 1).
TEST_F(PrintExport, PrinterSettingsFollowThePaperAndCopies) {
  struct TCase {
    double w, h;
    int copies;
    bool landscape;
    const char* pages;
    const char* pageSize;
  };
  const int expectedCopies = 1;
  const TCase cases[] = {
      {210, 297, 0, false, "5", "595 x 842"},  // 0 leaves the count as it is
      {210, 297, 3, false, "15", "595 x 842"},
      {297, 210, 0, true, "9", "842 x 595"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", copies " + std::to_string(c.copies));
    doc->Measure().SetPaperSizeMM(static_cast<float>(c.w), static_cast<float>(c.h));
    // Turned, the paper holds four rows of the sheet's labels.
    doc->Measure().SetRows(c.landscape ? 4 : test::kSheetRows);
    doc->PrintInfo().SetCopies(c.copies);
    ASSERT_EQ(PrintNow(), "");
    std::lock_guard<std::mutex> guard(printers->lock);
    EXPECT_EQ(printers->landscape, c.landscape);
    EXPECT_EQ(printers->copies, expectedCopies);
    EXPECT_EQ(PdfInfo(printers->file, "Pages"), c.pages);
    EXPECT_EQ(printers->docName, "Sheet of rows");
    // Upright paper of the short side's width, turned for landscape.
    EXPECT_NEAR(printers->pageMM.width(), c.w, 0.01);
    EXPECT_NEAR(printers->pageMM.height(), c.h, 0.01);
    EXPECT_EQ(PdfInfo(printers->file, "Page size").substr(0, 9), c.pageSize);
  }
}

TEST_F(PrintExport, FirstRowAndColumnApplyToThePrintedFirstPageOnly) {
  doc->PrintInfo().SetFirstRow(3);
  doc->PrintInfo().SetFirstCol(2);
  ASSERT_EQ(PrintNow(), "");
  // 14 labels on page 1, then 21 a page: 6 pages.
  EXPECT_EQ(PdfInfo(printers->file, "Pages"), "6");
  const TPages pages = Words(printers->file);
  ASSERT_EQ(pages.size(), 6u);
  ExpectRowsInCells(pages[0], 1, 14, 3, 2);
  ExpectRowsInCells(pages[1], 15, 35, 3, 2);
  ExpectRowsInCells(pages[5], 99, 100, 3, 2);
}

// A PDF printer list with a default printer of its own.
class TDefaultPdfPrinters : public test::TPdfPrinters {
 public:
  using TPdfPrinters::TPdfPrinters;
  std::string DefaultPrinter() const override { return "PDF file"; }
};

// An index the list does not have leaves the printer as the last selection left it, else takes
// the list's default; without either the job fails naming the index, announces nothing and
// writes nothing.
TEST_F(PrintExport, AnIndexOutsideTheListTakesThePrinterLeftOrFails) {
  doc->PrintInfo().SetPrinterIndex(7);  // the selection of index 0 stays
  EXPECT_EQ(PrintNow(), "");
  EXPECT_TRUE(fs::exists(printers->file));
  EXPECT_EQ(before, 1);
  struct TCase {
    int index;
    bool withDefault;
    const char* error;
  };
  const TCase cases[] = {
      {7, false, "Printer 7 is not in the list of 1 printer and there is no default printer"},
      {-1, false, "Printer -1 is not in the list of 1 printer and there is no default printer"},
      {-99, false, "Printer -99 is not in the list of 1 printer and there is no default printer"},
      {7, true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.withDefault ? " with a default" : ""));
    // A document that never selected a printer.
    auto fresh = test::NewSheet(Tmp("rows.csv"));
    const std::string file = Tmp("fresh.pdf");
    fs::remove(file);
    fresh->SetPrinterList(c.withDefault ? std::make_shared<TDefaultPdfPrinters>(file)
                                        : std::make_shared<test::TPdfPrinters>(file));
    int announced = 0;
    fresh->OnBeforePrint = [&](TObject*) { ++announced; };
    fresh->PrintInfo().SetPrinterIndex(c.index);
    fresh->Print();
    fresh->WaitIdle();
    EXPECT_EQ(fresh->LastJobError(), c.error);
    EXPECT_EQ(fs::exists(file), c.withDefault);
    EXPECT_EQ(announced, c.withDefault ? 1 : 0);
  }
}

// A job that cannot open its printer ends with its error; the announced job is closed: lsPrint
// cleared and OnAfterPrint fired.
TEST_F(PrintExport, APrinterThatCannotStartEndsTheJobWithItsError) {
  printers->file = Tmp("missing/printed.pdf");
  EXPECT_NE(PrintNow(), "");
  EXPECT_FALSE(fs::exists(printers->file));
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsPrint));
}

// An item that fails to print on its 30th label (page 2).
class TJammingItem : public test::TTestItem {
 public:
  using TTestItem::TTestItem;
  void Print(TPNDBaseDraw&) override {
    if (++printed == 30) throw EInvalidOpException("Paper jam");
  }
  int printed = 0;
};

// A failure among the cells aborts the job: its error is the outcome, the PDF file it had begun
// goes, an earlier file of that name is kept whole, and the announced job is closed.
TEST_F(PrintExport, AFailingCellAbortsTheJobAndRemovesItsFile) {
  TJammingItem& item = TPNDBaseItem::Create<TJammingItem>(*doc, false, TQZLItemType::itRectangle);
  ASSERT_TRUE(item.HasOption(TQZLayerOp::lopPrint));
  fs::remove(printers->file);  // the earlier file of a previous run
  EXPECT_EQ(PrintNow(), "Paper jam");
  EXPECT_EQ(item.printed, 30);
  EXPECT_FALSE(fs::exists(printers->file));
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsPrint));
  test::WriteFileBytes(printers->file, "an earlier file");
  item.printed = 0;
  EXPECT_EQ(PrintNow(), "Paper jam");
  EXPECT_EQ(test::ReadFileBytes(printers->file), "an earlier file");
  const fs::path target(printers->file);
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    EXPECT_TRUE(entry.path() == target || entry.path().filename().string().find(target.filename().string()) ==
                                              std::string::npos)
        << "a temporary file is left: " << entry.path();
}

// Items on a layer that is not printed (exported) are left out of the print (export), whatever
// their own options; the other pass keeps them.
TEST_F(PrintExport, LayersWithoutPrintOrExportLeaveTheirItemsOut) {
  for (TQZLayerOp op : {TQZLayerOp::lopPrint, TQZLayerOp::lopExport}) {
    SCOPED_TRACE(op == TQZLayerOp::lopPrint ? "print" : "export");
    auto sheet = test::NewSheet(Tmp("layer.csv"), 3);
    sheet->SetPrinterList(printers);
    sheet->PrintInfo().SetPrinterIndex(0);
    TPNDLayer& layer = sheet->AddLayer();
    TQZLayerOpts opts = layer.Options();
    opts.Exclude(op);
    layer.SetOptions(opts);
    TPNDText& hidden = *TPNDFactory::AddBaseText(*sheet, test::SheetMM(40), test::SheetMM(4));
    hidden.SetText("Hidden");
    hidden.SetLayer(&layer);
    ASSERT_TRUE(hidden.Options().Contains(op));
    sheet->Print();
    sheet->WaitIdle();
    sheet->ExportDoc(TQZLExport::exPDF, Tmp("layer.pdf"), 1, 1, 80, true, false, false);
    sheet->WaitIdle();
    ASSERT_EQ(sheet->LastJobError(), "");
    const std::string printed = test::RunCommand("pdftotext '" + printers->file + "' - 2>/dev/null");
    const std::string exported = test::RunCommand("pdftotext '" + Tmp("layer.pdf") + "' - 2>/dev/null");
    EXPECT_EQ(printed.find("Hidden") == std::string::npos, op == TQZLayerOp::lopPrint);
    EXPECT_EQ(exported.find("Hidden") == std::string::npos, op == TQZLayerOp::lopExport);
    EXPECT_NE(printed.find("N003"), std::string::npos);
    EXPECT_NE(exported.find("N003"), std::string::npos);
  }
}

// Page by page: each export is one page with its labels, every row once over the five, and the
// data cursor where it was before each.
TEST_F(PrintExport, SheetExportedPageByPageKeepsTheCursor) {
  doc->SetModified(false);  // as saved: exporting must not mark it
  doc->CheckPrintData();
  std::set<std::string> all;
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    doc->GoToPage(p, false, false);
    const int32_t pos = doc->Data().Pos(), label = doc->PrintInfo().CurrentLabel();
    const std::string pdf = Tmp("page" + std::to_string(p) + ".pdf");
    ASSERT_EQ(ExportNow(TQZLExport::exPDF, pdf, p), "");
    EXPECT_EQ(doc->Data().Pos(), pos);
    EXPECT_EQ(doc->PrintInfo().CurrentLabel(), label);
    EXPECT_EQ(doc->PrintInfo().CurrentPage(), p);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
    const TPages pages = Words(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // Cells are those of the sheet: page p's labels fall in the cells of labels 1 .. 21.
    std::vector<TWord> shifted = pages[0];
    for (TWord& w : shifted)
      if (w.text.size() == 4 && w.text[0] == 'N') {
        all.insert(w.text);
        w.text = test::RowName(std::stoi(w.text.substr(1)) - (p - 1) * 21);
      } else if (w.text.size() == 5 && w.text[0] == 'C') {
        w.text = test::RowCode(std::stoi(w.text.substr(1)) - 1000 - (p - 1) * 21);
      }
    ExpectRowsInCells(shifted, 1, std::min(21, 100 - (p - 1) * 21));
  }
  EXPECT_EQ(all.size(), 100u);
  EXPECT_FALSE(doc->Modified());
}

// The exported PDF page rendered at 96 dpi is the PNG export, and the printed page 1 is the
// exported page 1 (300 dpi).
TEST_F(PrintExport, ExportedPdfMatchesItsPngAndThePrintedPage) {
  ASSERT_EQ(PrintNow(), "");
  doc->CheckPrintData();
  ASSERT_EQ(ExportNow(TQZLExport::exPDF, Tmp("page1.pdf")), "");
  ASSERT_EQ(ExportNow(TQZLExport::exPNG, Tmp("page1.png")), "");
  EXPECT_EQ(PdfInfo(Tmp("page1.pdf"), "Page size").substr(0, 9), "595 x 842");
  const QImage png = QImage(QString::fromStdString(Tmp("page1.png"))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(png.size(), QSize(794, 1123));
  const QImage pdf96 = test::RasterPdf(Tmp("page1.pdf"), 96);
  ASSERT_EQ(pdf96.size(), png.size());
  EXPECT_FALSE(test::InkBounds(png).isNull());
  EXPECT_LT(test::DifferentShare(png, pdf96, png.rect(), Tmp("cmp96")), 0.01);
  // At 300 dpi, the first two rows of labels.
  const QImage exported = test::RasterPdf(Tmp("page1.pdf"), 300);
  const QImage printed = test::RasterPdf(printers->file, 300);
  ASSERT_EQ(exported.size(), printed.size());
  const QRect rows(0, 0, exported.width(), static_cast<int>((test::kTopMargin + 2 * test::kLabelH) / 25.4 * 300));
  EXPECT_FALSE(test::InkBounds(exported.copy(rows)).isNull());
  EXPECT_LT(test::DifferentShare(exported, printed, rows, Tmp("cmp300")), 0.01);
}

// Sizes of the raster page: the scale is held to 0.2 .. 5 (infinite ones too), and a fit export
// with nothing in it keeps its 10 x 10 pixels.
TEST_F(PrintExport, RasterSizesFollowTheHeldScaleAndTheFit) {
  struct TCase {
    float scale;
    bool fit;
    QSize size;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const TCase cases[] = {
      {1, false, {794, 1123}}, {0.1f, false, {159, 225}}, {-inf, false, {159, 225}},
      {7, false, {3969, 5613}}, {inf, false, {3969, 5613}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.scale);
    const std::string file = Tmp("scaled.bmp");
    ASSERT_EQ(ExportNow(TQZLExport::exBMP, file, 1, c.scale), "");
    EXPECT_EQ(QImageReader(QString::fromStdString(file)).size(), c.size);
  }
  auto empty = TPNDBaseLabel::Create<TPondariVCL>();
  empty->ExportDoc(TQZLExport::exPNG, Tmp("empty.png"), 0, 1, 80, false, false, true);
  empty->WaitIdle();
  EXPECT_EQ(empty->LastJobError(), "");
  EXPECT_EQ(Identify(Tmp("empty.png"), "%w %h"), "10 10");
}

// XPS: a ZIP package whose parts pass unzip -t and xmllint, with one fixed page of the PDF page's
// size that shows what the PDF page shows, drawn as paths and glyphs (tests/component/xps_export_test
// checks the writer and its packages in depth).
TEST_F(PrintExport, XpsPackageHoldsThePageThePdfShows) {
  if (!test::HaveTool("unzip") || !test::HaveTool("xmllint")) GTEST_SKIP() << "unzip or xmllint missing";
  doc->CheckPrintData();
  const std::string xps = Tmp("page.xps"), pdf = Tmp("page.pdf");
  // At half size, which keeps the test short.
  ASSERT_EQ(ExportNow(TQZLExport::exXPS, xps, 1, 0.5f), "");
  ASSERT_EQ(ExportNow(TQZLExport::exPDF, pdf, 1, 0.5f), "");
  EXPECT_NE(test::RunCommand("unzip -tq '" + xps + "' 2>&1").find("No errors detected"), std::string::npos);
  const std::string list = test::RunCommand("unzip -Z1 '" + xps + "'");
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "FixedDocumentSequence.fdseq",
                           "Documents/1/FixedDocument.fdoc", "Documents/1/Pages/1.fpage",
                           "Documents/1/Pages/_rels/1.fpage.rels"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(list.find(part), std::string::npos) << list;
    int status = -1;
    test::RunCommand("unzip -p '" + xps + "' '" + std::regex_replace(part, std::regex(R"(\[)"), "\\[") +
                         "' | xmllint --noout - 2>&1",
                     &status);
    EXPECT_EQ(status, 0);
  }
  // Half of A4 in XPS units (96 per inch), its texts as glyphs and no picture of the page.
  const std::string page = test::RunCommand("unzip -p '" + xps + "' Documents/1/Pages/1.fpage");
  EXPECT_NE(page.find("Width=\"396.8504\" Height=\"561.2598\""), std::string::npos) << page;
  EXPECT_NE(page.find("<Glyphs "), std::string::npos);
  EXPECT_EQ(list.find("Resources/Images/"), std::string::npos) << list;
  // An XPS reader (libgxps) shows the page the PDF export shows.
  if (test::HaveTool("xpstopng")) {
    const QImage exported = test::RasterPdf(pdf, 300);
    test::RunCommand("xpstopng -r 300 '" + xps + "' '" + Tmp("xps-render") + "' 2>&1");
    const QImage shown(QString::fromStdString(Tmp("xps-render-1.png")));
    ASSERT_FALSE(shown.isNull());
    const QRect both = shown.rect() & exported.rect();
    EXPECT_LE(test::DifferentShare(shown, exported, both, Tmp("xpstopng-vs-pdf")), 0.01);
  }
  // A target under a regular file is the job's error, as for the other formats.
  EXPECT_NE(ExportNow(TQZLExport::exXPS, xps + "/below.xps"), "");
}

TEST_F(PrintExport, EveryImageFormatReadsBackAndWhiteTurnsTransparent) {
  doc->CheckPrintData();
  struct TCase {
    TQZLExport type;
    const char* ext;
    const char* magick;
  };
  const TCase cases[] = {{TQZLExport::exBMP, "bmp", "BMP3"},
                         {TQZLExport::exPNG, "png", "PNG"},
                         {TQZLExport::exGIF, "gif", "GIF"},
                         {TQZLExport::exJPEG, "jpg", "JPEG"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ext);
    const std::string file = Tmp(std::string("page.") + c.ext);
    ASSERT_EQ(ExportNow(c.type, file), "");
    EXPECT_EQ(Identify(file, "%m %w %h"), std::string(c.magick) + " 794 1123");
  }
  // The PNG's white pixels are transparent in both; the others keep their colour (PNG) or stay
  // opaque (GIF, whose colours are reduced).
  const QImage reference =
      QImage(QString::fromStdString(Tmp("page.png"))).convertToFormat(QImage::Format_ARGB32);
  for (const char* ext : {"png", "gif"}) {
    SCOPED_TRACE(ext);
    const bool gif = std::string(ext) == "gif";
    const std::string file = Tmp(std::string("clear.") + ext);
    ASSERT_EQ(ExportNow(gif ? TQZLExport::exGIF : TQZLExport::exPNG, file, 1, 1, 80, false, true), "");
    EXPECT_EQ(test::RunCommand("convert '" + file + "' -format '%[fx:p{0,0}.a]' info: 2>/dev/null"), "0");
    const QImage image = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), reference.size());
    int inked = 0, wrong = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb o = reference.pixel(x, y), t = image.pixel(x, y);
        if (o == 0xFFFFFFFFu) {
          wrong += qAlpha(t) != 0;
        } else {
          ++inked;
          wrong += gif ? qAlpha(t) != 255 : t != o;
        }
      }
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(wrong, 0);
  }
  for (const auto& [quality, expected] : std::vector<std::pair<int16_t, std::string>>{{60, "60"}, {300, "44"}}) {
    const std::string file = Tmp("q" + std::to_string(quality) + ".jpg");
    ASSERT_EQ(ExportNow(TQZLExport::exJPEG, file, 1, 1, quality), "");
    EXPECT_EQ(Identify(file, "%Q"), expected);
  }
}

// A target that cannot be written is the job's error and leaves an earlier file as it was; a
// NaN scale is refused before any job; a fit page beyond the image limit is a clear error.
TEST_F(PrintExport, BadTargetsAndScalesAreErrorsThatKeepEarlierFiles) {
  test::WriteFileBytes(Tmp("plain.txt"), "plain");
  for (const std::string& target : {Tmp("missing/page.png"), Tmp("plain.txt") + "/page.png"}) {
    SCOPED_TRACE(target);
    for (TQZLExport type : {TQZLExport::exPNG, TQZLExport::exPDF, TQZLExport::exXPS}) {
      const std::string error = ExportNow(type, target);
      EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(target));
  }
  EXPECT_EQ(test::ReadFileBytes(Tmp("plain.txt")), "plain");

  const std::string earlier = Tmp("earlier.png");
  test::WriteFileBytes(earlier, "earlier");
  EXPECT_THROW(doc->ExportDoc(TQZLExport::exPNG, earlier, 1, std::nanf(""), 80, false, false, false),
               EArgumentOutOfRangeException);
  doc->WaitIdle();

  const int64_t big = std::numeric_limits<int64_t>::max();
  TPNDFactory::AddBaseLine(*doc, -big, -big, big, big);
  for (TQZLExport type : {TQZLExport::exPNG, TQZLExport::exGIF, TQZLExport::exPDF, TQZLExport::exXPS}) {
    const std::string error = ExportNow(type, earlier, 0, 1, 80, false, false, true);
    EXPECT_NE(error, "");
    if (type != TQZLExport::exPDF && type != TQZLExport::exXPS) {
      EXPECT_NE(error.find("beyond the image limit"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(test::ReadFileBytes(earlier), "earlier");
  const std::vector<std::string> left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PONDARI_TEST_TMP))
      if (entry.path().filename().string().find("earlier") != std::string::npos)
        names.push_back(entry.path().filename().string());
    return names;
  }();
  EXPECT_EQ(left, std::vector<std::string>{fs::path(earlier).filename().string()});
}

// A full disk: every export and the print into a PDF file end with an error that names the cause;
// the earlier file stays whole and no temporary file is left.
TEST_F(PrintExport, AFullDiskIsNamedAndKeepsEarlierFiles) {
  test::TSmallDisk disk(Tmp("disk"), 2 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::pair<TQZLExport, std::string> exports[] = {
      {TQZLExport::exPDF, "page.pdf"}, {TQZLExport::exXPS, "page.xps"},  {TQZLExport::exPNG, "page.png"},
      {TQZLExport::exBMP, "page.bmp"}, {TQZLExport::exJPEG, "page.jpg"}, {TQZLExport::exGIF, "page.gif"}};
  std::vector<std::string> names = {"filler", "printed.pdf"};
  for (const auto& [type, name] : exports) names.push_back(name);
  for (const std::string& name : names) test::WriteFileBytes((disk / name).string(), "earlier");
  disk.Fill("filler");
  for (const auto& [type, name] : exports) {
    SCOPED_TRACE(name);
    const std::string error = ExportNow(type, (disk / name).string());
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(test::ReadFileBytes((disk / name).string()), "earlier");
  }
  printers->file = (disk / "printed.pdf").string();
  const std::string error = PrintNow();
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFileBytes(printers->file), "earlier");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(disk.Names(), names) << "a temporary file is left";
}

// A disk that loses what was written shows at the flush before the rename: every export, the
// print into a PDF file, the SVG export and the saves end with that error and keep the earlier file.
TEST_F(PrintExport, AFailingFlushIsAnErrorThatKeepsEarlierFiles) {
  const std::pair<TQZLExport, std::string> exports[] = {
      {TQZLExport::exPDF, "page.pdf"}, {TQZLExport::exXPS, "page.xps"},  {TQZLExport::exPNG, "page.png"},
      {TQZLExport::exBMP, "page.bmp"}, {TQZLExport::exJPEG, "page.jpg"}, {TQZLExport::exGIF, "page.gif"}};
  std::vector<std::string> names = {"printed.pdf", "page.svg", "label.eti", "label.json"};
  for (const auto& [type, name] : exports) names.push_back(name);
  for (const std::string& name : names) test::WriteFileBytes(Tmp(name), "earlier");
  const std::string reason = "Input/output error";
  test::TFailingFlush failing(test::TFailingFlush::Files);
  for (const auto& [type, name] : exports) {
    SCOPED_TRACE(name);
    const std::string error = ExportNow(type, Tmp(name));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  printers->file = Tmp("printed.pdf");
  const std::string error = PrintNow();
  EXPECT_NE(error.find(reason), std::string::npos) << error;
  const std::function<void()> saves[] = {
      [&] { doc->SaveSVG(Tmp("page.svg"), TQZLExportSVG::svCurrentUnit, 1, false); },
      [&] { doc->SaveToFile(Tmp("label.eti")); },
      [&] { doc->SaveToFile(Tmp("label.json")); },
  };
  for (const auto& save : saves) EXPECT_NE(test::MessageOf(save).find(reason), std::string::npos);
  for (const std::string& name : names) EXPECT_EQ(test::ReadFileBytes(Tmp(name)), "earlier") << name;
}

// A target that is a symbolic link naming no file yet is followed: the export or the printed PDF
// is created where the link points, and the link stays.
TEST_F(PrintExport, ADanglingLinkAsTargetGetsTheFileWhereItPoints) {
  for (const char* name : {"exported.pdf", "printed-here.pdf", "export-link.pdf", "print-link.pdf"}) fs::remove(Tmp(name));
  fs::create_symlink(Tmp("exported.pdf"), Tmp("export-link.pdf"));
  fs::create_symlink(Tmp("printed-here.pdf"), Tmp("print-link.pdf"));
  ASSERT_EQ(ExportNow(TQZLExport::exPDF, Tmp("export-link.pdf")), "");
  printers->file = Tmp("print-link.pdf");
  ASSERT_EQ(PrintNow(), "");
  for (const char* name : {"exported.pdf", "printed-here.pdf"}) {
    SCOPED_TRACE(name);
    const TPages pages = Words(Tmp(name));
    ASSERT_FALSE(pages.empty());
    EXPECT_FALSE(pages[0].empty());
  }
  EXPECT_TRUE(fs::is_symlink(Tmp("export-link.pdf")));
  EXPECT_TRUE(fs::is_symlink(Tmp("print-link.pdf")));
}

// A drawing at 1:2 prints and exports its shapes where its SVG export has them: the jobs convert
// model base points (which carry the drawing scale) as the preview does. (Pen widths and text
// placement at other drawing scales are the painters' and the SVG writer's own.)
TEST_F(PrintExport, DrawingsAtAScalePrintAndExportAsTheirSvg) {
  auto drawing = TPNDBaseLabel::Create<TPondariVCL>();
  drawing->SetEditorMode(TQZLEditorMode::emDrawing);
  drawing->Measure().SetLabelSizeMM(100, 80);
  drawing->Measure().SetDrawScale(2);
  drawing->SetPrinterList(printers);
  drawing->PrintInfo().SetPrinterIndex(0);
  drawing->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*drawing, 20000, 20000, 120000, 80000);
  TPNDFactory::AddBaseLine(*drawing, 20000, 140000, 180000, 150000);
  drawing->EndUpdate();
  drawing->SaveSVG(Tmp("drawing.svg"), TQZLExportSVG::svCurrentUnit, 1, false);
  drawing->ExportDoc(TQZLExport::exPNG, Tmp("drawing.png"), 1, 1, 80, true, false, false);
  drawing->Print();
  drawing->WaitIdle();
  ASSERT_EQ(drawing->LastJobError(), "");
  const QImage svg = test::RenderSvg(Tmp("drawing.svg"), 96);
  const QImage png = QImage(QString::fromStdString(Tmp("drawing.png"))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage printed = test::RasterPdf(printers->file, 96);
  // 80 mm are 302.4 pixels: the export rounds, rsvg-convert and pdftoppm round up.
  ASSERT_EQ(png.size(), QSize(378, 302));
  const QRect common = png.rect() & svg.rect() & printed.rect();
  ASSERT_EQ(common.height(), 302);
  const QRect ink = test::InkBounds(svg);
  EXPECT_NEAR(ink.left(), 10 / 25.4 * 96, 2);
  EXPECT_NEAR(ink.top(), 10 / 25.4 * 96, 2);
  EXPECT_NEAR(ink.right(), 90 / 25.4 * 96, 2);
  EXPECT_NEAR(ink.bottom(), 75 / 25.4 * 96, 2);
  const QRect painted = test::InkBounds(png), paper = test::InkBounds(printed);
  for (const QRect& r : {painted, paper}) {
    EXPECT_NEAR(r.left(), ink.left(), 1);
    EXPECT_NEAR(r.top(), ink.top(), 1);
    EXPECT_NEAR(r.right(), ink.right(), 1);
    EXPECT_NEAR(r.bottom(), ink.bottom(), 1);
  }
  EXPECT_LT(test::DifferentShare(png, printed, common, Tmp("cmp-printed")), 0.005);
}

// The end of every job reaches the main thread as a queued call with its outcome.
TEST_F(PrintExport, TheMainThreadHearsOfEveryJobsEnd) {
  std::vector<std::string> ends;
  std::vector<bool> onMain;
  doc->OnJobEnd = [&](const std::string& aError) {
    ends.push_back(aError);
    onMain.push_back(std::this_thread::get_id() == mainThread);
  };
  doc->ExportDoc(TQZLExport::exPNG, Tmp("one.png"), 1, 1, 80, true, false, false);
  doc->ExportDoc(TQZLExport::exPNG, Tmp("missing/two.png"), 1, 1, 80, false, false, false);
  doc->Print();
  doc->WaitIdle();
  for (int i = 0; i < 200 && ends.size() < 3; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0], "");
  EXPECT_NE(ends[1], "");
  EXPECT_EQ(ends[2], "");
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Identify(Tmp("one.png"), "%w %h"), "794 1123");
  EXPECT_EQ(PdfInfo(printers->file, "Pages"), "5");
}

}  // namespace
}  // namespace pnd
