// Printing and exporting: the jobs that draw the label sheet on a printer or into a file on a
// worker thread of the component.
//
// The component runs one job at a time. A job asked while another runs waits for its end, so
// that two jobs never move the one data cursor at once; its data is prepared on the calling
// thread (where the prompts belong) before its worker starts. Every job keeps its outcome (empty,
// or the error text) and tells the host's main thread when it has ended.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "component/cups_queue.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "component/raster_export.h"
#include "component/xps_writer.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "foundation/file_replace.h"
#include "foundation/rounding.h"
#include "render/draw_context.h"
#include "render/pdf/pdf_text_layer.h"

namespace pnd {

namespace {

using ld = long double;
using M = TQZLMeasureType;

// The export scale's range.
constexpr float kMinScale = 0.2f, kMaxScale = 5.0f;

// Base points (paper, no drawing scale) from the sheet's corner to cell aIndex (1-based) of a
// row or column: the margin, then aIndex - 1 labels and gaps.
int64_t CellOffset(const TPNDMeasure& aMeasure, M aMargin, M aSize, M aGap, int32_t aIndex) {
  const int64_t steps = std::max<int64_t>(aIndex - 1, 0);
  return aMeasure.GetSize(aMargin, false) + (aMeasure.GetSize(aSize, false) + aMeasure.GetSize(aGap, false)) * steps;
}

// Painters convert model base points (which carry the drawing scale) to device pixels by the
// context's BDpix and BDpiy, as the preview does; every pass of the jobs sets them so.
void UseModelResolution(TPNDDraw& drw) {
  const ld divisor = static_cast<ld>(drw.BaseDivisor());
  drw.BDpix = static_cast<double>(drw.Dpix / divisor);
  drw.BDpiy = static_cast<double>(drw.Dpiy / divisor);
}

std::string Text(const QString& s) { return s.toStdString(); }

// Whether the run's labels step through records of the data.
bool DataRun(TQZLFillType aFill) {
  using F = TQZLFillType;
  return aFill == F::ftField || aFill == F::ftJson || aFill == F::ftCsv || aFill == F::ftFieldCount ||
         aFill == F::ftJsonCount || aFill == F::ftCsvCount;
}

// The 1-based number of the data's current record (a CSV file's cursor counts its header line).
int32_t RecordNumber(const TPNDData& aData) {
  return aData.Pos() - (aData.DataType() == TQZLDataType::dtyCsv && aData.CsvHeader() ? 1 : 0);
}

// The codes a job could not encode, so that its one error names each of them (record or label,
// item and value) and a print run need not be repeated once per bad value: the first
// kNamedCodes in the order met, then how many more. The same text met again (a record repeated
// on several labels) counts once. A job installs one on its thread for as long as it draws.
class TUnencodedCodes {
 public:
  static constexpr size_t kNamedCodes = 20;

  TUnencodedCodes() : fOuter(current) { current = this; }
  ~TUnencodedCodes() { current = fOuter; }
  TUnencodedCodes(const TUnencodedCodes&) = delete;
  TUnencodedCodes& operator=(const TUnencodedCodes&) = delete;

  // The collection of the job running on this thread; nullptr outside a job.
  static TUnencodedCodes* Current() { return current; }

  void Add(std::string aText) {
    if (fSeen.insert(aText).second && fNamed.size() < kNamedCodes) fNamed.push_back(std::move(aText));
  }
  // Raises ECodeNotEncodable naming them, one a line, when there are any.
  void RaiseAny() const {
    if (fNamed.empty()) return;
    std::string message;
    for (const std::string& text : fNamed) message += (message.empty() ? "" : "\n") + text;
    if (fSeen.size() > fNamed.size())
      message += "\nand " + std::to_string(fSeen.size() - fNamed.size()) + " more codes that cannot be encoded";
    throw ECodeNotEncodable(message);
  }

 private:
  static inline thread_local TUnencodedCodes* current = nullptr;
  TUnencodedCodes* fOuter;
  std::vector<std::string> fNamed;
  std::set<std::string> fSeen;
};

// Runs one item's pass in a cell. A code the item cannot encode, or a bound picture it cannot
// draw, fails the job, naming where it was met (aPlace: the record or label, or empty) and the
// item: inside a job it is collected and the pass goes on, so that the job names every such
// value; elsewhere it raises at once.
template <class TPass>
void PassItem(const std::string& aPlace, int aIndex, const TPNDBaseItem& aItem, TPass&& aPass) {
  try {
    aPass();
  } catch (const EValueNotDrawable& e) {
    std::string text =
        aPlace + "item " + std::to_string(aIndex + 1) + " (" + ItemKindName(aItem.ItemType()) + "): " + e.what();
    if (TUnencodedCodes* codes = TUnencodedCodes::Current()) {
      codes->Add(std::move(text));
      return;
    }
    if (dynamic_cast<const EPictureNotReadable*>(&e) != nullptr) throw EPictureNotReadable(text);
    throw ECodeNotEncodable(text);
  }
}

// A file written beside its target and renamed over it when everything was written. What is
// written through Device() is held in memory until Commit, so that every write to the disk goes
// through the one replacement, whose failures name the system's reason ("No space left on
// device"): a writer on a file device would see a full disk only as a short write, without one.
class TTargetFile {
 public:
  explicit TTargetFile(const std::string& aFileName) : fFile(aFileName) { fBuffer.open(QIODevice::WriteOnly); }
  QIODevice& Device() { return fBuffer; }
  void Write(std::string_view aBytes) { fFile.Write(aBytes); }
  void Commit() {
    const QByteArray& held = fBuffer.data();
    fFile.Write(std::string_view(held.constData(), static_cast<size_t>(held.size())));
    fFile.Commit();
  }

 private:
  TFileReplacement fFile;
  QBuffer fBuffer;
};

// The file a printer prints a PDF into: a file in memory (memfd), so that the one write to the
// disk is the target's. The printer's own writer ignores failed writes; on a full disk it would
// leave a cut-off file and no reason.
class TPrintedFile {
 public:
  explicit TPrintedFile(const std::string& aTarget) : fFd(::memfd_create("pondari-print", MFD_CLOEXEC)) {
    if (fFd < 0)
      throw EInvalidOpException("Cannot print \"" + aTarget + "\": " + std::generic_category().message(errno));
  }
  ~TPrintedFile() { ::close(fFd); }
  TPrintedFile(const TPrintedFile&) = delete;
  TPrintedFile& operator=(const TPrintedFile&) = delete;

  // The name under which the printer opens the file.
  QString Name() const { return QStringLiteral("/proc/self/fd/") + QString::number(fFd); }
  // Everything printed into it, read at once; the file then lets its pages go.
  std::string Take() {
    std::string bytes;
    struct stat status {};
    if (::fstat(fFd, &status) == 0 && status.st_size > 0) bytes.reserve(static_cast<size_t>(status.st_size));
    ForEachPiece([&](std::string_view aPiece) { bytes.append(aPiece); });
    // (A file that cannot be cut keeps its memory only until the job ends.)
    [[maybe_unused]] const int cut = ::ftruncate(fFd, 0);
    return bytes;
  }
  // Everything printed into it, written to aTarget piece by piece (never held whole).
  void CopyTo(TTargetFile& aTarget) const {
    ForEachPiece([&](std::string_view aPiece) { aTarget.Write(aPiece); });
  }

 private:
  template <class F>
  void ForEachPiece(F&& aPiece) const {
    std::vector<char> chunk(size_t{1} << 16);
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fFd, chunk.data(), chunk.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EInvalidOpException("Cannot read the printed file: " + std::generic_category().message(errno));
      if (n == 0) return;
      aPiece(std::string_view(chunk.data(), static_cast<size_t>(n)));
      at += n;
    }
  }

  int fFd;
};

}  // namespace

// ---- Printer list ----

void IPrinterList::PreparePrinter(QPrinter& aPrinter, int aIndex) const {
  const std::vector<std::string> names = PrinterNames();
  if (aIndex >= 0 && static_cast<size_t>(aIndex) < names.size())
    aPrinter.setPrinterName(QString::fromStdString(names[static_cast<size_t>(aIndex)]));
}

// ---- Jobs ----

TPondariVCL::~TPondariVCL() {
  WaitIdle();
  // A copy: a view may remove itself while it is told.
  const std::vector<IPNDComponentView*> views = fViews;
  for (IPNDComponentView* view : views)
    if (std::find(fViews.begin(), fViews.end(), view) != fViews.end()) view->ComponentDestroyed(*this);
}

void TPondariVCL::AddView(IPNDComponentView* aView) {
  if (aView != nullptr && std::find(fViews.begin(), fViews.end(), aView) == fViews.end()) fViews.push_back(aView);
}

void TPondariVCL::RemoveView(IPNDComponentView* aView) { std::erase(fViews, aView); }

void TPondariVCL::JoinWorker() {
  if (fWorker.joinable()) fWorker.join();
}

void TPondariVCL::WaitIdle() {
  std::lock_guard<std::mutex> lock(fJobLock);
  JoinWorker();
}

std::string TPondariVCL::LastJobError() const {
  std::lock_guard<std::mutex> lock(fOutcomeLock);
  return fLastJobError;
}

std::shared_ptr<IPrinterList> TPondariVCL::Printers() {
  std::lock_guard<std::mutex> lock(fPrinterLock);
  if (!fPrinters) fPrinters = std::make_shared<TQtPrinterList>();
  return fPrinters;
}

void TPondariVCL::StartJob(std::function<void()> aBody) {
  // Called with fJobLock held and the previous worker joined.
  fJobRunning = true;
  {
    std::lock_guard<std::mutex> lock(fOutcomeLock);
    fLastJobWarning.clear();
  }
  fWorker = std::thread([this, body = std::move(aBody)] {
    std::string error;
    try {
      body();
    } catch (const std::exception& e) {
      error = e.what();
      if (error.empty()) error = "The job failed";
    }
    {
      std::lock_guard<std::mutex> lock(fOutcomeLock);
      fLastJobError = error;
    }
    fJobRunning = false;
    // A copy of the handler: the component may be gone when the queued call runs.
    if (std::function<void(const std::string&)> handler = OnJobEnd) {
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [handler, error] { handler(error); }, Qt::QueuedConnection);
      else
        handler(error);
    }
  });
}

// ---- Printing ----

namespace {

std::string PrinterCount(size_t aCount) { return std::to_string(aCount) + (aCount == 1 ? " printer" : " printers"); }

}  // namespace

void TPondariVCL::NoteJobWarning(const std::string& aWarning) {
  std::lock_guard<std::mutex> lock(fOutcomeLock);
  fLastJobWarning = aWarning;
}

std::string TPondariVCL::LastJobWarning() const {
  std::lock_guard<std::mutex> lock(fOutcomeLock);
  return fLastJobWarning;
}

void TPondariVCL::Print() {
  TPrintChoice choice;
  choice.copies = PrintInfo().Copies();
  StartPrint(choice, false);
}

void TPondariVCL::Print(const TPrintChoice& aChoice) { StartPrint(aChoice, true); }

void TPondariVCL::StartPrint(const TPrintChoice& aChoice, bool aChosen) {
  // (0 and below, from the print information, leave the printer's own count.)
  if (aChoice.copies > TPrintChoice::kMaxCopies || (aChosen && aChoice.copies < 1))
    throw EArgumentOutOfRangeException(std::to_string(aChoice.copies) + " copies cannot be printed: a job prints 1 to " +
                                       std::to_string(TPrintChoice::kMaxCopies) + " copies");
  std::lock_guard<std::mutex> lock(fJobLock);
  JoinWorker();
  // Planned first, so that a grid no run can hold is refused as such; then a grid off the paper
  // and a run whose data gives no labels are refused before anything is drawn.
  CheckPrintData();
  CheckGridOnPaper(*this);
  CheckRunHasRecords(*this);
  if (aChoice.fromPage != 0 || aChoice.toPage != 0) {
    const int32_t pages = PrintInfo().PagesToPrint();
    if (aChoice.fromPage < 1 || aChoice.toPage < aChoice.fromPage || aChoice.toPage > pages)
      throw ERangeError("Pages " + std::to_string(aChoice.fromPage) + " to " + std::to_string(aChoice.toPage) +
                        " are not pages of the run: it has " + std::to_string(pages) + (pages == 1 ? " page" : " pages"));
  }
  RecalcBeforeOutput();  // here, on the calling thread: the job only reads the items
  std::shared_ptr<IPrinterList> printers = Printers();
  StartJob([this, aChoice, aChosen, printers] { RunPrint(aChoice, aChosen, printers); });
}

int32_t TPondariVCL::JobPrinter(const TPrintChoice& aChoice, bool aChosen, const IPrinterList& aPrinters,
                                const std::vector<std::string>& aNames) const {
  auto indexOf = [&](const std::string& aName) {
    const auto at = std::find(aNames.begin(), aNames.end(), aName);
    return at == aNames.end() || aName.empty() ? -1 : static_cast<int32_t>(at - aNames.begin());
  };
  auto why = [&] {
    const std::string reason = aPrinters.Unavailable();
    return reason.empty() ? std::string() : ": " + reason;
  };
  if (aChosen) {
    // (A PDF file needs no printer.)
    if (!aChoice.file.empty()) return -1;
    const int32_t index = indexOf(aChoice.printer);
    if (index < 0)
      throw EInvalidOpException("Printer \"" + aChoice.printer + "\" is not among the " + PrinterCount(aNames.size()) +
                                " any more" + why());
    return index;
  }
  const int32_t index = PrintInfo().PrinterIndex();
  if (index >= 0 && static_cast<size_t>(index) < aNames.size()) return index;
  // The printer stays as the last printer selection left it, else the system's default.
  int32_t fallback = indexOf(SelectedPrinter());
  if (fallback < 0) fallback = indexOf(aPrinters.DefaultPrinter());
  if (fallback < 0)
    throw EInvalidOpException("Printer " + std::to_string(index) + " is not in the list of " +
                              PrinterCount(aNames.size()) + " and there is no default printer" + why());
  return fallback;
}

void TPondariVCL::RunPrint(const TPrintChoice& aChoice, bool aChosen, const std::shared_ptr<IPrinterList>& aPrinters) {
  const std::vector<std::string> names = aPrinters->PrinterNames();
  const int32_t index = JobPrinter(aChoice, aChosen, *aPrinters, names);
  if (OnBeforePrint) OnBeforePrint(this);
  IncludeState(TPondariState::lsPrint);
  // Once the job has been announced, its end is announced too, whatever fails.
  struct TEnd {
    TPondariVCL* doc;
    ~TEnd() {
      doc->ExcludeState(TPondariState::lsPrint);
      try {
        if (doc->OnAfterPrint) doc->OnAfterPrint(doc);
      } catch (const std::exception&) {
        // the host's handler failing does not undo the job
      }
    }
  } end{this};

  TPdfTextPrinter printer(QPrinter::HighResolution);
  if (index >= 0) aPrinters->PreparePrinter(printer, index);
  if (!aChoice.file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(aChoice.file));
  }
  // A PDF file, or else a printer queue.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  const std::string queue = toFile || index < 0 ? std::string() : names[static_cast<size_t>(index)];
  printer.setFullPage(true);
  const TPNDMeasure& m = Measure();
  const int64_t paperW = m.GetSize(M::mtPaperWidth, false), paperH = m.GetSize(M::mtPaperHeight, false);
  const bool landscape = paperH < paperW;
  // The paper described upright (tenths of a millimetre), turned by the orientation.
  const int64_t shortSide = Round(static_cast<ld>(landscape ? paperH : paperW) / 100.0L);
  const int64_t longSide = Round(static_cast<ld>(landscape ? paperW : paperH) / 100.0L);
  const QPageSize size(QSizeF(shortSide / 10.0, longSide / 10.0), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  // A queue makes the copies; a file has no copy count, so the job draws them.
  int32_t drawnCopies = 1;
  if (aChoice.copies > 0) {
    if (toFile)
      drawnCopies = aChoice.copies;
    else
      printer.setCopyCount(aChoice.copies);
  }
  if (aChosen) printer.setCollateCopies(aChoice.collate);
  const bool collate = !aChosen || aChoice.collate;
  printer.setDocName(QString::fromStdString(m.LabelName()));

  aPrinters->JobReady(printer);
  // A PDF file is printed into memory, given its text layer and then put in its target's place
  // (written beside it and renamed over it): a failing job keeps the earlier file.
  const QString file = toFile ? printer.outputFileName() : QString();
  // Only a PDF file is recorded for its text layer (which the printer list that prepared the
  // printer may have turned off already).
  if (file.isEmpty()) printer.SetRecording(false);
  std::unique_ptr<TPrintedFile> printed;
  std::unique_ptr<TTargetFile> target;
  if (!file.isEmpty()) {
    // Created first, so that a target that cannot be written fails the job before it prints.
    target = std::make_unique<TTargetFile>(Text(file));
    printed = std::make_unique<TPrintedFile>(Text(file));
    printer.setOutputFileName(printed->Name());
  } else {
    // Asked last before the job, on this thread, so that CUPS's answer read after the job is the
    // job's own: a queue that is gone or does not take jobs fails the job before it is drawn.
    const TCupsQueueState state = AskCupsQueue(queue);
    const std::string said = state.reason.empty() ? std::string() : " (CUPS: \"" + state.reason + "\")";
    if (!state.accepting) throw EInvalidOpException("Queue \"" + queue + "\" does not accept jobs" + said);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().toStdString() != queue)
      throw EInvalidOpException("Queue \"" + queue + "\" could not be chosen for the job");
    if (state.paused)
      NoteJobWarning("Queue \"" + queue + "\" is paused: the job waits in it until the queue is resumed" + said);
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw EInvalidOpException("The printer could not start the job");
  TUnencodedCodes unencoded;
  try {
    const int32_t from = aChoice.fromPage > 0 ? aChoice.fromPage : 1;
    const int32_t last = aChoice.toPage > 0 ? aChoice.toPage : PrintInfo().PagesToPrint();
    bool first = true;
    // Pages aFrom .. aLast once more, after a new printer page unless they are the job's first.
    auto pass = [&](int32_t aFrom, int32_t aLast) {
      if (!first && !printer.newPage()) throw EInvalidOpException("The printer could not start a new page");
      first = false;
      PrintPages(printer, painter, aFrom, aLast);
    };
    if (collate)
      for (int32_t copy = 0; copy < drawnCopies; ++copy) pass(from, last);
    else
      for (int32_t page = from; page <= last; ++page)
        for (int32_t copy = 0; copy < drawnCopies; ++copy) pass(page, page);
    // Before the printer ends the job: a printer queue gets nothing, a file is not written.
    unencoded.RaiseAny();
    if (!painter.end()) throw EInvalidOpException("The printer could not finish the job");
  } catch (...) {
    printer.abort();
    if (painter.isActive()) painter.end();
    throw;
  }
  if (printed) {
    // (Nothing recorded, nothing to add: the file as printed, never held whole in memory.)
    if (printer.Recorded())
      target->Write(printer.AddTextLayer(printed->Take()));
    else
      printed->CopyTo(*target);
    target->Commit();
  } else if (const std::string refusal = CupsJobRefusal(); !refusal.empty()) {
    throw EInvalidOpException("CUPS refused the job for queue \"" + queue + "\": " + refusal);
  }
}

void TPondariVCL::PrintPages(QPrinter& aPrinter, QPainter& aPainter, int32_t aFrom, int32_t aLast) {
  GoToPage(aFrom, false, false);
  TPNDDraw drw;
  FillDrawContext(drw, aPainter, TQZLDrawState::dsPrint, *this);
  UseModelResolution(drw);
  TPNDBasePrintInfo& info = PrintInfo();
  const TPNDMeasure& m = Measure();
  const int32_t rows = m.Rows(), columns = m.Columns();
  auto pixels = [](int64_t aBase, int32_t aDpi) {
    return ClampToInt32(Round(static_cast<ld>(aBase * aDpi) / 25400.0L));
  };
  // The first row and column hold on the run's first page only.
  int32_t row = aFrom == 1 ? info.FirstRow() : 1, column = aFrom == 1 ? info.FirstCol() : 1;
  while (info.CurrentPage() <= aLast && info.CurrentLabel() <= info.LabelsToPrint()) {
    if (row > rows || info.CurrentLabel() > info.LabelsToPrint()) {
      info.SetCurrentPage(info.CurrentPage() + 1);
      row = 1;
      column = 1;
      if (info.CurrentPage() <= aLast && !aPrinter.newPage())
        throw EInvalidOpException("The printer could not start a new page");
      continue;
    }
    drw.DY = pixels(CellOffset(m, M::mtMarginTop, M::mtLabelHeight, M::mtGapVert, row), drw.Dpiy);
    for (; column <= columns && info.CurrentLabel() <= info.LabelsToPrint(); ++column) {
      drw.DX = pixels(CellOffset(m, M::mtMarginLeft, M::mtLabelWidth, M::mtGapHorz, column), drw.Dpix);
      PrintBackImage(drw);
      const std::string place = DataRun(info.FillType()) ? "Record " + std::to_string(RecordNumber(Data())) + ", " : "";
      for (int i = 0; i < ItemsCount(); ++i) {
        TPNDBaseItem& item = ItemAt(i);
        if (item.HasOption(TQZLayerOp::lopPrint)) PassItem(place, i, item, [&] { item.PrintElement(drw); });
      }
      NextData();
      info.SetCurrentLabel(info.CurrentLabel() + 1);
    }
    column = 1;
    ++row;
  }
}

// ---- Export ----

void TPondariVCL::ExportDoc(TQZLExport aType, const std::string& aFilename, int32_t aPage, float aScale,
                            int16_t aQuality, bool aCheckData, bool aTransparent, bool aFit) {
  if (std::isnan(aScale)) throw EArgumentOutOfRangeException("The export scale is not a number");
  if (static_cast<size_t>(aType) >= 6) throw EArgumentOutOfRangeException("Unknown export type");
  TExportJob job;
  job.type = aType;
  job.fileName = aFilename;
  job.page = aPage;
  job.scale = std::clamp(aScale, kMinScale, kMaxScale);
  job.quality = aQuality;
  job.transparent = aTransparent;
  job.fit = aFit && aPage == 0;
  std::lock_guard<std::mutex> lock(fJobLock);
  JoinWorker();
  RecalcBeforeOutput();  // here, on the calling thread: the job only reads the items
  // A sheet is drawn from a plan made from the document as it is now: one that is missing or was
  // made before an edit is made first, as CheckPrintData makes it.
  if (aCheckData || (!job.fit && !RunPlanned())) CheckPrintData();
  // A page of the sheet is refused as a print is; the drawing cut to its items has no grid.
  if (!job.fit) {
    CheckGridOnPaper(*this);
    CheckRunHasRecords(*this);
  }
  StartJob([this, job] { RunExport(job); });
}

bool TPondariVCL::RunPlanned() const {
  const TPNDBasePrintInfo& info = PrintInfo();
  return info.CurrentPage() >= 1 && !info.PlannedFrom().empty() && info.PlannedFrom() == PrintRunInputs(*this);
}

void TPondariVCL::RunExport(const TExportJob& aJob) {
  // The page of a sheet: the one asked for, or without one the current page.
  const int32_t page = aJob.page > 0 ? aJob.page : PrintInfo().CurrentPage();
  if (!aJob.fit && (page < 1 || page > PrintInfo().PagesToPrint()))
    throw ERangeError("Page " + std::to_string(page) + " does not exist: the run has " +
                      std::to_string(PrintInfo().PagesToPrint()) + (PrintInfo().PagesToPrint() == 1 ? " page" : " pages"));
  const bool vector = aJob.type == TQZLExport::exPDF || aJob.type == TQZLExport::exXPS;
  const int32_t dpi = vector ? 300 : 96;
  const TPNDMeasure& m = Measure();
  const ld drawScale = static_cast<ld>(std::max<int64_t>(m.DrawScale(), 1));
  ld W = 0, H = 0;
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  if (aJob.fit) {
    CheckFit(minX, maxX, minY, maxY);
    const int64_t margin = SatMul(1000, static_cast<int64_t>(drawScale));
    minX = SatSub(minX, margin);
    minY = SatSub(minY, margin);
    maxX = SatAdd(maxX, margin);
    maxY = SatAdd(maxY, margin);
    W = (static_cast<ld>(maxX) - minX) * aJob.scale * dpi / (25400.0L * drawScale);
    H = (static_cast<ld>(maxY) - minY) * aJob.scale * dpi / (25400.0L * drawScale);
    W = std::max<ld>(W, 10);
    H = std::max<ld>(H, 10);
  } else {
    W = static_cast<ld>(m.GetSize(M::mtPaperWidth, false)) * aJob.scale * dpi / 25400.0L;
    H = static_cast<ld>(m.GetSize(M::mtPaperHeight, false)) * aJob.scale * dpi / 25400.0L;
  }

  // Fills the context of a pass on aPainter and paints the page's content; the codes it cannot
  // encode fail the job once it is painted.
  TUnencodedCodes unencoded;
  auto paint = [&](QPainter& aPainter) {
    TPNDDraw drw;
    FillDrawContext(drw, aPainter, TQZLDrawState::dsExport, *this, aJob.scale);
    drw.Dpix = drw.Dpiy = dpi;
    drw.MMyToPto = static_cast<float>(dpi / 25.4L);
    SetDashUnits(drw);
    UseModelResolution(drw);
    aPainter.scale(aJob.scale, aJob.scale);
    if (aJob.fit)
      ExportFit(drw, static_cast<float>(-minX * static_cast<ld>(dpi) / (25400.0L * drawScale)),
                static_cast<float>(-minY * static_cast<ld>(dpi) / (25400.0L * drawScale)));
    else
      ExportSheet(drw, page, aJob.page > 0);
    unencoded.RaiseAny();
  };

  TTargetFile target(aJob.fileName);
  switch (aJob.type) {
    case TQZLExport::exPDF: {
      if (!(W < 1e9L && H < 1e9L)) throw EArgumentOutOfRangeException("The page is too large for a PDF file");
      // Written in memory, then given its text layer.
      QBuffer written;
      written.open(QIODevice::WriteOnly);
      TPdfTextWriter writer(&written);
      writer.setResolution(dpi);
      writer.setPageSize(QPageSize(QSizeF(static_cast<double>(W * 72 / dpi), static_cast<double>(H * 72 / dpi)),
                                   QPageSize::Point, QString(), QPageSize::ExactMatch));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setCreator(QStringLiteral("Pondari"));
      QPainter painter;
      if (!painter.begin(&writer)) throw EInvalidOpException("The PDF page could not be started");
      painter.fillRect(QRectF(0, 0, writer.width(), writer.height()), Qt::white);
      paint(painter);
      if (!painter.end()) throw EInvalidOpException("The PDF file could not be finished");
      target.Write(writer.AddTextLayer(written.data().toStdString()));
      break;
    }
    case TQZLExport::exXPS: {
      // Drawn like the PDF page: paths, glyphs and pictures on a page of the same size.
      if (!(W < 1e9L && H < 1e9L)) throw EArgumentOutOfRangeException("The page is too large for an XPS file");
      TXpsWriter writer(static_cast<double>(W), static_cast<double>(H), dpi);
      QPainter painter;
      if (!painter.begin(&writer)) throw EInvalidOpException("The XPS page could not be started");
      painter.fillRect(QRectF(0, 0, static_cast<double>(W), static_cast<double>(H)), Qt::white);
      paint(painter);
      painter.end();
      writer.Write(target.Device());
      break;
    }
    default: {
      const ld w = std::nearbyint(W), h = std::nearbyint(H);
      QImage image = NewExportImage(w, h);
      {
        QPainter painter(&image);
        paint(painter);
      }
      WriteExportImage(image, aJob.type, aJob.quality, aJob.transparent, target.Device());
      break;
    }
  }
  target.Commit();
}

void TPondariVCL::ExportFit(TPNDDraw& drw, float aDSX, float aDSY, const std::string& aPlace) {
  drw.DSX = aDSX;
  drw.DSY = aDSY;
  DrawBackImage(drw);
  for (int i = 0; i < ItemsCount(); ++i) {
    TPNDBaseItem& item = ItemAt(i);
    if (item.HasOption(TQZLayerOp::lopVisible) && item.HasOption(TQZLayerOp::lopExport))
      PassItem(aPlace, i, item, [&] { item.DrawElement(drw); });
  }
}

std::string TPondariVCL::CellPlace(int64_t aLabel) const {
  const TPNDBasePrintInfo& info = PrintInfo();
  if (!DataRun(info.FillType())) return {};
  // Records filling different numbers of labels are not known from the label alone.
  if (!Data().FieldRepeat().empty()) return "Label " + std::to_string(aLabel) + ", ";
  // As the run puts a page on its first record: each record gives Repetition labels, and labels
  // past the data stay on the last record.
  const int64_t repetition = std::max<int32_t>(info.Repetition(), 1);
  const int64_t records = std::max<int64_t>(Data().Numlabels() / repetition, 1);
  const int64_t record = std::min((aLabel + repetition - 1) / repetition, records);
  return "Record " + std::to_string(record) + ", ";
}

void TPondariVCL::DrawPageCells(TPNDDraw& drw, bool aPreview) {
  const TPNDBasePrintInfo& info = PrintInfo();
  const TPNDMeasure& m = Measure();
  const ld dpiX = drw.Dpix, dpiY = drw.Dpiy;
  ForEachPageCell(m.Rows(), m.Columns(), info.FirstRow(), info.FirstCol(), info.CurrentPage(), info.CurrentLabel(),
                  info.LabelsToPrint(), [&](int32_t aRow, int32_t aColumn, int64_t aLabel) {
                    drw.aRow = static_cast<int16_t>(aRow);
                    drw.aCol = static_cast<int16_t>(aColumn);
                    drw.DSY = static_cast<float>(
                        CellOffset(m, M::mtMarginTop, M::mtLabelHeight, M::mtGapVert, aRow) * dpiY / 25400.0L);
                    drw.DSX = static_cast<float>(
                        CellOffset(m, M::mtMarginLeft, M::mtLabelWidth, M::mtGapHorz, aColumn) * dpiX / 25400.0L);
                    if (!aPreview) {
                      ExportFit(drw, drw.DSX, drw.DSY, CellPlace(aLabel));
                      return;
                    }
                    DrawBackImage(drw);
                    for (int i = 0; i < ItemsCount(); ++i) {
                      TPNDBaseItem& item = ItemAt(i);
                      if (item.HasOption(TQZLayerOp::lopPrint)) item.DrawElement(drw);
                    }
                  });
}

void TPondariVCL::ExportSheet(TPNDDraw& drw, int32_t aPage, bool aRestoreCursor) {
  TPNDBasePrintInfo& info = PrintInfo();
  const int32_t shown = info.CurrentPage();
  const bool shownFilled = info.LastPageFill() == shown;
  // The run is put on the page's first label whatever moved it before (filling a page, printing).
  GoToPage(aPage, true, false);
  DrawPageCells(drw, false);
  if (!aRestoreCursor) return;
  // The run goes back to the page it was on, its copies filled as they were, so that the next
  // export of a page, the preview or the printing finds it there.
  if (shown >= 1 && shown != aPage)
    GoToPage(shown, shownFilled, false);
  else
    GoToPage(aPage, false, false);
}

}  // namespace pnd
