// A host program of the Pondari engine: an A4 sheet of 3 x 7 product labels bound to the CSV file
// beside the program (a name, a Code 128, a QR code and a serial number on each label), saved as
// JSON, page 1 exported as PDF and the whole run printed into a PDF file.
//
//   pondari_host [OUTPUT_FOLDER]      (the current folder by default)
//
// Writes labels.json, page1.pdf and run.pdf. Every failure is reported on stderr and makes the
// program end with status 1.
//
// The program opens no window, but QApplication connects to a display with Qt's default platform
// and aborts where there is none ("could not connect to display"). On a machine without one, run
// it offscreen or in a virtual X server:
//
//   QT_QPA_PLATFORM=offscreen ./pondari_host out
//   xvfb-run -a ./pondari_host out
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QPrinter>

// Start-up, documents, the factory and the classes its builders return, files, export and print.
#include <pondari/pondari.h>

namespace {

// The one "printer" of this host: every print job becomes a PDF file. A desktop host keeps the
// component's own list of the system's printers instead.
class TPdfFilePrinter : public pnd::IPrinterList {
 public:
  explicit TPdfFilePrinter(std::string aFile) : fFile(std::move(aFile)) {}
  std::vector<std::string> PrinterNames() const override { return {"PDF file"}; }
  void PreparePrinter(QPrinter& aPrinter, int) const override {
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(QString::fromStdString(fFile));
  }

 private:
  std::string fFile;
};

// Print and export run on the component's worker thread: wait for the job, then ask how it ended.
void FinishJob(pnd::TPondariVCL& aDoc, const std::string& aWhat) {
  aDoc.WaitIdle();
  const std::string error = aDoc.LastJobError();
  if (!error.empty()) throw std::runtime_error(aWhat + ": " + error);
}

// The sheet: A4 paper, 3 columns of 70 mm, 7 rows of 42.3 mm.
std::unique_ptr<pnd::TPondariVCL> NewSheet() {
  auto doc = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  pnd::TPNDMeasure& m = doc->Measure();
  m.SetLabelName("Product labels");
  m.SetPaperSizeMM(210, 297);
  m.SetLabelSizeMM(70, 42.3);
  m.SetMarginLeft(0);
  m.SetMarginTop(0);
  m.SetGapRows(0);
  m.SetGapColumns(0);
  m.SetColumns(3);
  m.SetRows(7);
  return doc;
}

// One label's items, each bound to the data: field names start with "{", counters are named.
// The factory's unit builders take millimetres (the document's unit).
void AddItems(pnd::TPondariVCL& aDoc, const std::string& aCsv) {
  pnd::TPNDData& data = aDoc.Data();
  data.SetCsvData(aCsv, true, pnd::TQZLCsvSep::scvSemicolon, pnd::TQZLCsvQuote::scqNone);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  data.PrepareData();  // counts the file's labels

  pnd::TPNDCounter& serial = pnd::TPNDCounter::Create(aDoc);
  serial.Name = "Serial";
  serial.Format = "0000";
  serial.TextBefore = "No. ";
  serial.SetNumFrom(1);
  serial.SetNumTo(data.Numlabels());

  aDoc.BeginUpdate(true);  // one repaint and one change notice for the whole label
  pnd::TPNDFactory::AddRectangle(aDoc, 1, 1, 68, 40.3);
  pnd::TPNDText& name = *pnd::TPNDFactory::AddText(aDoc, 4, 3);
  name.SetFontHeight(9);
  name.SetData(pnd::TQZLFillType::ftNone, "{Name", "");
  pnd::TPNDBarcode& code = *pnd::TPNDFactory::AddBarcode(aDoc, 4, 12, "P00000", pnd::TQZLBarType::btCODE128AUTO);
  code.SetBarHeight(10);  // millimetres, the digits below
  code.SetData(pnd::TQZLFillType::ftNone, "{Code", "");
  pnd::TPNDQRCode& qr = *pnd::TPNDFactory::AddQRCode(aDoc, 50, 11, "P00000");
  qr.SetBarWidth(0.6);  // the module's size in millimetres
  qr.SetBarHeight(0.6);
  qr.SetData(pnd::TQZLFillType::ftNone, "{Code", "");
  pnd::TPNDText& number = *pnd::TPNDFactory::AddText(aDoc, 4, 32);
  number.SetFontHeight(9);
  number.SetData(pnd::TQZLFillType::ftCounter, "Serial", "");
  aDoc.EndUpdate();
}

int Run(const QString& aOutput) {
  const std::string csv = QDir(QCoreApplication::applicationDirPath()).filePath("products.csv").toStdString();
  const QDir out(aOutput);
  if (!out.exists() && !QDir().mkpath(aOutput)) throw std::runtime_error("cannot create " + aOutput.toStdString());

  std::unique_ptr<pnd::TPondariVCL> doc = NewSheet();
  AddItems(*doc, csv);

  doc->SaveToFile(out.filePath("labels.json").toStdString());

  // Page 1 with its records: aCheckData plans the run (reads the CSV) before the job starts.
  doc->ExportDoc(pnd::TQZLExport::exPDF, out.filePath("page1.pdf").toStdString(), 1, 1.0f, 100,
                 /*aCheckData=*/true, /*aTransparent=*/false, /*aFit=*/false);
  FinishJob(*doc, "export");

  doc->SetPrinterList(std::make_shared<TPdfFilePrinter>(out.filePath("run.pdf").toStdString()));
  doc->PrintInfo().SetPrinterIndex(0);
  doc->Print();
  FinishJob(*doc, "print");

  std::printf("wrote %s, %s and %s\n", qPrintable(out.filePath("labels.json")), qPrintable(out.filePath("page1.pdf")),
              qPrintable(out.filePath("run.pdf")));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    // Before the first document: the message catalogue, text measurement and the item factory.
    pnd::StartupComponent();
    return Run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  } catch (const std::exception& e) {
    // The engine's errors (pnd::EPondari and its kinds) carry a text meant for the user.
    std::fprintf(stderr, "pondari_host: %s\n", e.what());
    return 1;
  }
}
