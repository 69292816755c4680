// The document component: the concrete document a host places in its window.
//
// TPNDSharedVCL binds the document's abstract item-creation operations to the factory's
// base-point builders. TPondariVCL adds what needs the platform: its resolution, its two events,
// the print-time prompts and preview copies, the printer choice, the image operation and
// re-creating an item from its record (the undo and redo of deletions and creations), through the
// creation by type code of component/item_creation.h, which also serves loading and pasting.
// Print and ExportDoc run as jobs on worker threads that the component owns (print_export.cpp).
//
// Creation operations of kinds whose component classes are not there yet raise
// ENotSupportedException naming the kind, and create nothing.
//
// The published properties and their defaults are the document's: Measure, Mapping, BackSurf,
// Settings, Options (loUniqueID, loUndoRedo), Data, Units (unMM), LayerZOrder (false),
// LanguageFileName (empty), Editable (true), ImageFolder, OpenImgFolder, LibraryFolder (empty),
// EditorMode (emLabelling) and the events. A host that restores stored settings brackets them
// with BeginLoading and Loaded.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "document/base_label.h"

class QImage;
class QPainter;
class QPrinter;

namespace pnd {

class TPNDDraw;

class IHostUI;
class IJsonListReader;
enum class TJsonListForm;
class TPNDLink;
class TPondariVCL;
class TQZValList;

// A view of the component (the preview control) that must forget it when it is destroyed.
class IPNDComponentView {
 public:
  // Called by the component's destructor, on the thread that destroys it; the component is still
  // whole (its document parts and observers) during the call.
  virtual void ComponentDestroyed(TPondariVCL& aComponent) = 0;

 protected:
  ~IPNDComponentView() = default;
};

// The printers the platform offers, by name, in the order a printer index counts them.
class IPrinterList {
 public:
  virtual ~IPrinterList() = default;
  virtual std::vector<std::string> PrinterNames() const = 0;
  // The printer a job goes to when its index names none: the system's default, by name; empty
  // when there is none (as for a list that prints only to its own entries).
  virtual std::string DefaultPrinter() const { return {}; }
  // Why the list offers no printer at all, when the platform can say (its printing system does not
  // answer); empty otherwise.
  virtual std::string Unavailable() const { return {}; }
  // Points aPrinter at printer aIndex of PrinterNames (its name); a test's list may make it
  // write a PDF file instead.
  virtual void PreparePrinter(QPrinter& aPrinter, int aIndex) const;
  // Told the printer's settings (page layout, copies, document name) of a job about to paint its
  // first page; on the print thread.
  virtual void JobReady(const QPrinter& aPrinter) const { static_cast<void>(aPrinter); }
};

// The printers CUPS offers through Qt.
class TQtPrinterList : public IPrinterList {
 public:
  std::vector<std::string> PrinterNames() const override;
  std::string DefaultPrinter() const override;
  std::string Unavailable() const override;
};

// What a print dialog chose for one job (the preview's print).
struct TPrintChoice {
  // The most copies a job takes (what the print dialog offers).
  static constexpr int32_t kMaxCopies = 999;
  std::string printer;   // an entry of the printer list, by name
  std::string file;      // when not empty, a PDF file printed into instead of the printer
  int32_t copies = 1;    // 1 .. kMaxCopies
  bool collate = true;   // each copy whole in turn, else each page's copies together
  int32_t fromPage = 0;  // pages of the run as the preview numbers them; 0 and 0: every page
  int32_t toPage = 0;
};

class TPNDSharedVCL : public TPNDBaseLabel {
 public:
  // Build through TPNDBaseLabel::Create<TPNDSharedVCL>() (or a descendant).
  TPNDSharedVCL() = default;

  TPNDBaseItem* NewText(int64_t x1, int64_t y1) override;
  TPNDBaseItem* NewParagraph(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewRichText(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewPoint(int64_t x1, int64_t y1) override;
  TPNDBaseItem* NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
  TPNDBaseItem* NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
  TPNDBaseItem* NewPolyLine(const std::vector<int64_t>& aPoints) override;
  TPNDBaseItem* NewBezier(const std::vector<int64_t>& aPoints) override;
  TPNDBaseItem* NewArc(int64_t cx, int64_t cy, int64_t Radio, float aStart, float aEnd) override;
  TPNDBaseItem* NewArc3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) override;
  TPNDBaseItem* NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewPackage(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewPolygon(const std::vector<int64_t>& aPoints) override;
  TPNDBaseItem* NewCircle(int64_t x1, int64_t y1, int64_t Radio) override;
  TPNDBaseItem* NewCircle2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
  TPNDBaseItem* NewCircle3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) override;
  TPNDBaseItem* NewSector(int64_t x1, int64_t y1, int64_t Radio, float aStart, float aSweep) override;
  TPNDBaseItem* NewSector2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, float aStart, float aSweep) override;
  TPNDBaseItem* NewSector3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, float aStart,
                            float aSweep) override;
  TPNDBaseItem* NewLevel(int64_t x1, int64_t y1, int64_t Radio) override;
  TPNDBaseItem* NewEllipse(int64_t x1, int64_t y1, int64_t RadioX, int64_t RadioY) override;
  TPNDBaseItem* NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType) override;
  TPNDBaseItem* NewPDF417(int64_t x1, int64_t y1, const std::string& aCode) override;
  TPNDBaseItem* NewDataMatrix(int64_t x1, int64_t y1, const std::string& aCode) override;
  TPNDBaseItem* NewQRCode(int64_t x1, int64_t y1, const std::string& aCode) override;
  TPNDBaseItem* NewFlow(int64_t x1, int64_t y1, int64_t Width, int64_t Height, TQZLFlowType aType) override;
  TPNDBaseItem* NewLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType) override;
  TPNDBaseItem* NewPolyLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType,
                            const std::vector<int64_t>& aPoints) override;
  TPNDBaseItem* NewTable(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewPolyText(int64_t x1, int64_t y1) override;
  TPNDBaseItem* NewRank(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewNutriScore(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override;
  TPNDBaseItem* NewSymbol(int64_t x1, int64_t y1) override;
  std::unique_ptr<TPNDBaseLibSymbol> NewLibSymbol() const override;
  bool LoadLibSymbol(const std::string& aFile, const std::string& aKey, bool aByGuid) override;
  TPNDBaseItem* NewDim(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t pX, int64_t pY) override;
  TPNDBaseItem* NewDimAngle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t x4,
                            int64_t y4, int64_t pX, int64_t pY) override;
  TPNDBaseItem* NewDimRadial1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) override;
  TPNDBaseItem* NewDimRadial2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) override;
  TPNDBaseItem* NewDimDiameter1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) override;
  TPNDBaseItem* NewDimDiameter2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) override;
};

class TPondariVCL : public TPNDSharedVCL {
 public:
  // Build through TPNDBaseLabel::Create<TPondariVCL>().
  TPondariVCL() = default;
  // Waits for a running print or export job.
  ~TPondariVCL() override;

  // A connector between the items of user IDs Id1 and Id2 (TPNDFactory::AddLink).
  TPNDLink* AddLink(const std::string& Id1, const std::string& Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType);

  // Stores the resolution the host works at; nothing reads it yet.
  void SetDPI(int32_t aDPIX, int32_t aDPIY) {
    fDPIX = aDPIX;
    fDPIY = aDPIY;
  }
  int32_t DPIX() const { return fDPIX; }
  int32_t DPIY() const { return fDPIY; }

  // The host's user interface, through which the prompts and the picture dialog ask; the host
  // keeps it alive. Without one, a run that has something to ask raises EInvalidOpException.
  void SetHostUI(IHostUI* aHost) { fHost = aHost; }
  IHostUI* HostUI() const { return fHost; }
  // Replaces the printer list (a test's); nullptr goes back to the platform's.
  void SetPrinterList(std::shared_ptr<IPrinterList> aList);
  // The printer list in use (the platform's unless a test's was set).
  std::shared_ptr<IPrinterList> PrinterList() { return Printers(); }
  // The printer the last SelectPrinter chose; empty while none was chosen. Safe to read from the
  // print thread.
  std::string SelectedPrinter() const;

  // The document's plan, then the answers of the active value lists and questions, then one
  // preview copy of every visible, printable, data-bound item per cell of the sheet. Prompts
  // belong to the main thread: called on another thread with something to ask, it raises
  // EInvalidOpException and asks nothing.
  void CheckPrintData() override;
  // Every active value list: its values (OnGetListValues may supply them), the last answer
  // preselected, one choice; the chosen text becomes the answer, a closed window keeps it.
  void AskListValues() override;
  // Every active question: text questions in an input box, the others as typed answers; a
  // cancelled prompt keeps the answer.
  void AskQuestions() override;
  // Makes the print information's printer index the chosen printer when the list has it; a
  // failing printer list is ignored.
  void SelectPrinter() override;
  // aMap opens the map dialog for a picture of the box's size at 96 dpi and, after OK, shows the
  // composed picture; a cancelled dialog creates nothing (nullptr). Without a file name the picture
  // dialog asks for one; cancelling it creates nothing (nullptr). With a name the image item is
  // created, which raises ENotSupportedException until picture items exist.
  TPNDBaseItem* NewImage(int64_t x1, int64_t y1, int64_t Width, int64_t Height, const std::string& aFileName,
                         bool aMap) override;

  // Re-creates one item from an Int32 format version followed by the item's record, inside an
  // update bracket, through the creation by type code; the item joins the end of the painting
  // order. A record of a kind without a component class yet raises ENotSupportedException.
  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override;

  // The binary file: header, lists (which drop the unused symbol definitions), the symbol
  // definitions and the items in stacking order.
  std::string SaveToStream();
  // ".json" writes the JSON text, ".eti" the binary form (extensions without regard to case);
  // any other extension raises ENotSupportedException and writes nothing. The file is written beside its target and renamed over it, so a failing
  // save keeps the old file; Modified is cleared only after success.
  void SaveToFile(const std::string& aFileName);
  // The binary document (what SaveToStream writes). Everything is read into a fresh document,
  // which this one takes over only after the whole read: a malformed, truncated or refused
  // stream raises (EReadError, ERangeError, ENotSupportedException, ...) and leaves this
  // document, its history, selection, Modified flag and observers untouched. An item type code
  // outside the table raises EReadError naming the code and its offset, since records carry no
  // length and nothing after it can be read reliably.
  void LoadFromStream(std::string_view aStream);
  // The text of a ".json" file: a UTF-8 byte-order mark is skipped, UTF-16 with its mark is
  // converted. Text that is no JSON raises EConvertError; items whose "Type" is outside the table
  // are skipped. Fails and succeeds like LoadFromStream.
  void LoadFromJson(std::string_view aText);
  // ".eti" loads the binary form, ".json" the JSON text (extensions without regard to case). A
  // missing file raises EFileNotFoundException whatever its extension; an existing one of any
  // other extension ENotSupportedException. The file is only read, so read-only files load.
  void LoadFromFile(const std::string& aFileName) override;
  // Inserts the items of the copy buffer (CopySelection) as new, selected items moved by the
  // paste offset; an empty buffer does nothing. A malformed buffer raises and adds nothing.
  void PasteSelection() override;

  // The items a value list offers: steps 1 and 2 of the prompt (the host's handler, then the
  // list's own values unless the handler filled them), and the index to preselect (the last
  // answer, else 0; -1 for an empty list).
  int ListChoices(const TQZValList& aList, std::vector<std::string>& aItems);

  // The background layer's picture under the items of the label cell the context is on: inside the
  // label's paper size less the layer's picture margins at the pass's resolution (no drawing
  // scale), turned with the document, stretched without smoothing. The screen keeps the decoded
  // picture until the background layer is found again; an embedded layer read from its file keeps
  // the picture as PNG bytes, except on an export pass. True when a picture is held.
  bool DrawBackImage(TPNDDraw& aDrw);
  // The same on paper, decoded afresh for every cell; nothing is kept or stored.
  void PrintBackImage(TPNDDraw& aDrw);

  // Prints every page of the run on printer PrintInfo().PrinterIndex() of the printer list. The
  // run is planned (CheckPrintData, with its prompts) on the calling thread; the pages are drawn
  // on a worker thread, which fires OnBeforePrint and OnAfterPrint. A job asked while another
  // runs waits for its end first.
  //
  // The printer: entry PrinterIndex() of the printer list; an index the list does not have leaves
  // the printer as the last printer selection left it, else the list's default printer; without one
  // the job fails, naming the index. A job for a CUPS queue asks the queue first: a queue that
  // does not take jobs (or is gone, or a daemon that does not answer) fails the job with CUPS's
  // reason, and so does a job CUPS refuses; a paused queue takes the job and LastJobWarning says it
  // waits there. Copies() above 0 sets the copies (at most TPrintChoice::kMaxCopies); a PDF file
  // gets them drawn, collated.
  void Print() override;
  // The same with what a print dialog chose: its printer (or PDF file), copies, collation and
  // pages. Copies outside 1 .. kMaxCopies and pages outside the run raise (EArgumentOutOfRange-
  // Exception, ERangeError) before any job starts.
  void Print(const TPrintChoice& aChoice);
  // Writes page aPage of the sheet (aPage > 0; the current page for aPage 0 without aFit) or the
  // drawing cut to its items' extents (aFit with aPage 0) as PDF, XPS, BMP, PNG, GIF or JPEG on a
  // worker thread. A sheet whose run is not planned, or was planned before an edit, is planned
  // first on the calling thread; a page the run does not have fails the job (LastJobError).
  // aScale is held to 0.2 .. 5 (a NaN scale raises EArgumentOutOfRangeException before any job
  // starts); JPEG takes the low byte of aQuality; aTransparent makes white pixels of PNG and GIF
  // transparent. With aCheckData the run is planned on the calling thread first. The file is
  // written beside its target and renamed over it, so a failing export keeps an earlier file.
  void ExportDoc(TQZLExport aType, const std::string& aFilename, int32_t aPage, float aScale, int16_t aQuality,
                 bool aCheckData, bool aTransparent, bool aFit) override;
  // Whether the caller runs on the thread that created the component (where windows belong).
  bool OnMainThread() const;
  // Blocks until no print or export job runs (hosts and tests).
  void WaitIdle();
  // A print or export job is running: the host leaves the document alone until its end notice.
  bool JobRunning() const { return fJobRunning.load(); }
  // The outcome of the last job that ended: empty, or its error text.
  std::string LastJobError() const;
  // Beside the outcome of the last job: what the host should know although the job went through
  // (a paused queue holds it); empty otherwise.
  std::string LastJobWarning() const;
  // Called on the main thread (a queued call) when a job has ended, with its outcome; without a
  // Qt application it is called on the worker.
  std::function<void(const std::string& aError)> OnJobEnd;

  // Every label cell of the current page, from the run's first cell on page 1: the background
  // picture, then the admitted items in stacking order (aPreview: printable ones, as the preview
  // shows them; otherwise visible and exported ones). The cell offsets are at the context's
  // resolution; the print position is not moved.
  void DrawPageCells(TPNDDraw& drw, bool aPreview);

  // Views told when the component is destroyed (component_views in print_export.cpp keeps them).
  void AddView(IPNDComponentView* aView);
  void RemoveView(IPNDComponentView* aView);

  // The layers, dimension-style and preview windows, modal on the calling (main) thread
  // (dialogs/launchers.cpp). The layers window repaints the document after it closes; the
  // dimension styles open only in drawing mode and recalculate the dimensions of changed styles
  // afterwards.
  void EditLayers();
  void EditDimStyles();
  void Preview();

  // Property windows, modal on the main thread (elsewhere they raise EInvalidOpException and open
  // nothing); each window is freed when it closes, also when an exception passes. The host seam
  // must be set.
  // The labelling window (emLabelling) or the drawing-sheet window (emFlowChart, emDrawing);
  // after OK its values are written back inside one update bracket, after Cancel nothing.
  // emInteractive opens nothing.
  void EditProperties();
  // A new library symbol from a JSON template edited in the JSON window; after OK it is parsed
  // and added (an existing GUID only becomes current). A definition its parser refuses is
  // reported in a message box and the document stays as it was.
  void AddSymbolDef();
  // Shows the current library symbol's definition in the JSON window; nothing is applied, and
  // without a current symbol nothing opens.
  void EditSymbolDef();

  // Plans the map (the planner's zoom, then LoadMap: a refused plan runs MapImageFailed at once,
  // unreadable centre texts raise) and queues the composition on the Qt main loop, so that this
  // returns before any tile is fetched; a component freed first drops it. The composition fetches
  // every tile one after another, draws them on a white picture, marks the centre when asked,
  // writes the PNG into the image folder and completes with MapImageComposed and OnComposeImage,
  // or with MapImageFailed when a tile or the file fails. Without a Qt application it runs at once.
  void ComposeImage(const std::string& aLatitud, const std::string& aLongitud, int32_t aZoom, int32_t aWidth,
                    int32_t aHeight) override;
  // The body of a composition (map_compose.cpp); raises with the failing tile's message.
  void ComposeMapTiles(const std::string& aLatitud, const std::string& aLongitud, int32_t aZoom, int32_t aWidth,
                       int32_t aHeight);

  // The host supplies a named value list; fired by the value-list prompt.
  TQZLGetListValues OnGetListValues;
  // A map composition finished.
  TNotifyEvent OnComposeImage;

 private:
  // A fresh document of this class holding what a load keeps of this one.
  std::unique_ptr<TPondariVCL> NewLoadTarget() const;
  // Reads a parsed JSON document into a fresh document, emptying aDocument's items as it goes,
  // and takes it over as LoadFromJson does.
  void LoadFromJsonDocument(nlohmann::ordered_json& aDocument);
  // Reads a JSON document as aStream parses it (ParseJsonList); a text of another form is parsed
  // again whole by aWhole and read from its DOM. Parse errors raise EConvertError.
  using TJsonListParse =
      std::function<TJsonListForm(IJsonListReader&, nlohmann::ordered_json&, std::exception_ptr&)>;
  void LoadFromJsonParse(const TJsonListParse& aStream, const std::function<nlohmann::ordered_json()>& aWhole);
  // A ".json" file: UTF-8 is parsed from the file as it is read, UTF-16 read whole and converted.
  void LoadFromJsonFile(const std::string& aFileName);
  IHostUI& Host() const;
  // The host for a property window: refuses off the main thread and without a host.
  IHostUI& WindowHost() const;

  int32_t fDPIX = 0;
  int32_t fDPIY = 0;
  IHostUI* fHost = nullptr;
  std::shared_ptr<IPrinterList> fPrinters;
  mutable std::mutex fPrinterLock;
  std::string fSelectedPrinter;
  std::thread::id fMainThread = std::this_thread::get_id();
  std::shared_ptr<QImage> LImage;
  // Queued calls hold it weakly: a call whose component is gone finds it expired.
  std::shared_ptr<char> fAlive = std::make_shared<char>(0);

  // The print and export jobs (print_export.cpp): one worker at a time, joined before the next.
  void StartJob(std::function<void()> aBody);
  void JoinWorker();
  struct TExportJob {
    TQZLExport type = TQZLExport::exPDF;
    std::string fileName;
    int32_t page = 0;
    float scale = 1;
    int16_t quality = 0;
    bool transparent = false;
    bool fit = false;
  };
  // A print job: the choice's printer (empty: the print information's), copies and pages.
  void StartPrint(const TPrintChoice& aChoice, bool aChosen);
  void RunPrint(const TPrintChoice& aChoice, bool aChosen, const std::shared_ptr<IPrinterList>& aPrinters);
  // The printer list's entry a job goes to (see Print).
  int32_t JobPrinter(const TPrintChoice& aChoice, bool aChosen, const IPrinterList& aPrinters,
                     const std::vector<std::string>& aNames) const;
  // Pages aFrom .. aLast of the run (page aFrom first put on its first label), on pages of the
  // printer from its current one.
  void PrintPages(QPrinter& aPrinter, QPainter& aPainter, int32_t aFrom, int32_t aLast);
  void NoteJobWarning(const std::string& aWarning);
  void RunExport(const TExportJob& aJob);
  // The background and every visible, exported item at the cell offset (aDSX, aDSY); a code one
  // cannot encode fails the job, its message led by aPlace (the cell's record, or empty).
  void ExportFit(TPNDDraw& drw, float aDSX, float aDSY, const std::string& aPlace = {});
  // "Record n, " for a cell of a data-bound run (label aLabel), else empty.
  std::string CellPlace(int64_t aLabel) const;
  // Every cell of page aPage with its preview copies; with aRestoreCursor the run goes back to
  // the page it was on.
  void ExportSheet(TPNDDraw& drw, int32_t aPage, bool aRestoreCursor);
  // A run is planned, from the document as it is now.
  bool RunPlanned() const;
  std::shared_ptr<IPrinterList> Printers();
  std::mutex fJobLock;  // serialises starting, joining and waiting
  std::thread fWorker;
  std::atomic<bool> fJobRunning{false};
  std::vector<IPNDComponentView*> fViews;  // refer, never own
  mutable std::mutex fOutcomeLock;
  std::string fLastJobError;
  std::string fLastJobWarning;
};

}  // namespace pnd
