// A label sheet for the print and export tests: A4 with 3 columns of 70 mm and 7 rows of 42 mm
// (1.5 mm top margin), each label a frame, two texts and a Code 128 (or a third text) bound to a
// CSV file of numbered rows ("N001;C1001;Note-1", ...); and a printer list whose one printer
// writes a PDF file. The print and export benchmarks use it too. And the words of a printed or
// exported sheet with their boxes, and the cell a word lies in.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPrinter>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "tests/support/test_support.h"

namespace pnd::test {

// One printer, "PDF file", writing to `file`; remembers the settings of the last job.
class TPdfPrinters : public IPrinterList {
 public:
  explicit TPdfPrinters(std::string aFile) : file(std::move(aFile)) {}
  std::vector<std::string> PrinterNames() const override { return {"PDF file"}; }
  void PreparePrinter(QPrinter& aPrinter, int) const override {
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(QString::fromStdString(file));
  }
  void JobReady(const QPrinter& aPrinter) const override {
    std::lock_guard<std::mutex> guard(lock);
    copies = aPrinter.copyCount();
    docName = aPrinter.docName().toStdString();
    landscape = aPrinter.pageLayout().orientation() == QPageLayout::Landscape;
    pageMM = aPrinter.pageLayout().fullRect(QPageLayout::Millimeter).size();
  }
  std::string file;
  mutable std::mutex lock;
  mutable int copies = -1;
  mutable std::string docName;
  mutable bool landscape = false;
  mutable QSizeF pageMM;
};

// The outcome of a job that aStart asks for: the error the call raised (a run refused before its
// job starts), else the job's error; empty when the job wrote its file.
inline std::string JobOutcome(TPondariVCL& aDoc, const std::function<void()>& aStart) {
  try {
    aStart();
  } catch (const std::exception& e) {
    return e.what();
  }
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

// Prints aDoc into the PDF file aFile through a printer list of its own; the job's outcome.
inline std::string PrintIntoPdf(TPondariVCL& aDoc, const std::string& aFile) {
  aDoc.SetPrinterList(std::make_shared<TPdfPrinters>(aFile));
  aDoc.PrintInfo().SetPrinterIndex(0);
  aDoc.Print();
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

inline constexpr int kSheetRows = 7, kSheetColumns = 3;
inline constexpr double kLabelW = 70, kLabelH = 42, kTopMargin = 1.5;

inline std::string RowName(int aRow) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "N%03d", aRow);
  return buf;
}
inline std::string RowCode(int aRow) { return "C" + std::to_string(1000 + aRow); }

inline void WriteRowsCsv(const std::string& aPath, int aRows) {
  std::string text = "Name;Code;Note\r\n";
  for (int i = 1; i <= aRows; ++i) text += RowName(i) + ";" + RowCode(i) + ";Note-" + std::to_string(i) + "\r\n";
  std::ofstream(aPath, std::ios::binary) << text;
}

inline int64_t SheetMM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

// The A4 sheet of 3 x 7 labels, still empty.
inline std::unique_ptr<TPondariVCL> EmptySheet() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDMeasure& m = doc->Measure();
  m.SetPaperSizeMM(210, 297);
  m.SetLabelSizeMM(kLabelW, kLabelH);
  m.SetMarginLeft(0);
  m.SetMarginTop(kTopMargin);
  m.SetGapRows(0);
  m.SetGapColumns(0);
  m.SetRows(kSheetRows);
  m.SetColumns(kSheetColumns);
  return doc;
}

// aDoc's data: the CSV file at aCsvPath (semicolons, a header line), its fields bound.
inline void BindCsvFile(TPNDBaseLabel& aDoc, const std::string& aCsvPath) {
  TPNDData& data = aDoc.Data();
  data.SetCsvData(aCsvPath, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
}

// The sheet bound to aRows rows of a CSV file written at aCsvPath; without aBarcode the third
// item is a text bound to the notes.
inline std::unique_ptr<TPondariVCL> NewSheet(const std::string& aCsvPath, int aRows = 100, bool aBarcode = true) {
  auto doc = EmptySheet();
  doc->Measure().SetLabelName("Sheet of rows");
  WriteRowsCsv(aCsvPath, aRows);
  BindCsvFile(*doc, aCsvPath);
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*doc, SheetMM(1), SheetMM(1), SheetMM(68), SheetMM(40));
  TPNDText& name = *TPNDFactory::AddBaseText(*doc, SheetMM(4), SheetMM(4));
  name.SetData(TQZLFillType::ftNone, "{Name", "");
  TPNDText& code = *TPNDFactory::AddBaseText(*doc, SheetMM(4), SheetMM(11));
  code.SetData(TQZLFillType::ftNone, "{Code", "");
  if (aBarcode) {
    TPNDBarcode& bars = *TPNDFactory::AddBaseBarcode(*doc, SheetMM(4), SheetMM(20), "C0000", TQZLBarType::btCODE128AUTO);
    bars.SetShowNumber(false);
    bars.SetData(TQZLFillType::ftNone, "{Code", "");
  } else {
    TPNDFactory::AddBaseText(*doc, SheetMM(4), SheetMM(20))->SetData(TQZLFillType::ftNone, "{Note", "");
  }
  doc->EndUpdate();
  return doc;
}

// The sheet cell (1-based row and column, page) of label aLabel (1-based) of a run that starts at
// aFirstRow, aFirstCol.
struct TSheetCell {
  int page, row, column;
};
inline TSheetCell CellOfLabel(int aLabel, int aFirstRow = 1, int aFirstCol = 1) {
  const int perPage = kSheetRows * kSheetColumns;
  const int slot = (aFirstRow - 1) * kSheetColumns + (aFirstCol - 1) + aLabel - 1;
  return {slot / perPage + 1, slot % perPage / kSheetColumns + 1, slot % kSheetColumns + 1};
}

struct TWord {
  std::string text;
  double x0, y0, x1, y1;  // points
};
using TPages = std::vector<std::vector<TWord>>;

// Every page's words with their boxes (pdftotext -bbox).
inline TPages Words(const std::string& aPdf) {
  const std::string html = RunCommand("pdftotext -bbox '" + aPdf + "' - 2>/dev/null");
  TPages pages;
  static const std::regex kTag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kTag); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) pages.emplace_back();
    pages.back().push_back({m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                            std::stod(m[4].str())});
  }
  return pages;
}

// The pages of the run that a printed file shows, page by page of the file: the run's page of the
// first row name on it (0 for a page without one).
inline std::vector<int> RunPagesOf(const std::string& aPdf) {
  std::vector<int> shown;
  for (const std::vector<TWord>& page : Words(aPdf)) {
    int first = 0;
    for (const TWord& w : page)
      if (std::regex_match(w.text, std::regex("N[0-9]{3}")))
        if (const int row = std::stoi(w.text.substr(1)); first == 0 || row < first) first = row;
    shown.push_back(first == 0 ? 0 : CellOfLabel(first).page);
  }
  return shown;
}

// Whether the word's centre lies in the sheet cell (1-based row and column).
inline bool InCell(const TWord& w, int aRow, int aColumn) {
  constexpr double kPt = 72.0 / 25.4;
  const double cx = (w.x0 + w.x1) / 2, cy = (w.y0 + w.y1) / 2;
  const double left = kLabelW * (aColumn - 1) * kPt, top = (kTopMargin + kLabelH * (aRow - 1)) * kPt;
  return cx > left && cx < left + kLabelW * kPt && cy > top && cy < top + kLabelH * kPt;
}

}  // namespace pnd::test
