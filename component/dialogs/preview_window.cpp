// The preview window.
#include "component/dialogs/preview_window.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/preview_control.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/host_ui.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

// Each row ties an export type to its menu entry and to the filter of the save dialog. The
// constructor builds the menu from the rows, and SavePage finds its row again by the type.
struct TSaveFormat {
  TQZLExport type;
  const char* name;     // the menu entry's object name
  const char* caption;  // its text
  const char* extension;
  const char* description;
};

// The order here is the order in the menu. SavePage dereferences the result of its search
// directly, so a type may be passed to it only when it has a row here.
constexpr std::array<TSaveFormat, 5> kSaveFormats = {{
    {TQZLExport::exPDF, "savePDF", "PDF", "pdf", "PDF Files"},
    {TQZLExport::exXPS, "saveXPS", "XPS", "xps", "XPS Documents"},
    {TQZLExport::exPNG, "savePNG", "PNG", "png", "PNG images"},
    {TQZLExport::exJPEG, "saveJPEG", "JPEG", "jpeg", "JPEG images"},
    {TQZLExport::exGIF, "saveGIF", "GIF", "gif", "GIF images"},
}};

QToolButton* GlyphButton(QWidget* aParent, const char* aName, QStyle::StandardPixmap aIcon, int aWidth = 30) {
  auto* b = new QToolButton(aParent);
  b->setObjectName(aName);
  b->setFixedSize(aWidth, 28);
  // The style's icon brings its normal, active and disabled pictures.
  b->setIcon(aParent->style()->standardIcon(aIcon));
  b->setIconSize(QSize(24, 24));
  b->setAutoRaise(true);
  return b;
}

}  // namespace

// Builds the toolbar only. The preview control needs a component and is created in Ini, so until
// then fPrev and fLabel are null and the slots below test for that.
TfPreview::TfPreview(QWidget* aParent) : QDialog(aParent) {
  resize(804, 560);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  panTop = new QWidget(this);
  panTop->setObjectName("panTop");
  // The bar is as high as a button of 28 pixels plus the row's margins of 2 above and 2 below.
  panTop->setFixedHeight(32);
  auto* row = new QHBoxLayout(panTop);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  butFirst = GlyphButton(panTop, "butFirst", QStyle::SP_MediaSkipBackward);
  butPrior = GlyphButton(panTop, "butPrior", QStyle::SP_MediaSeekBackward);
  edNumPage = new QLineEdit(panTop);
  edNumPage->setObjectName("edNumPage");
  edNumPage->setFixedWidth(130);
  edNumPage->setAlignment(Qt::AlignCenter);
  QFont pageFont = edNumPage->font();
  pageFont.setPixelSize(16);
  pageFont.setBold(true);
  edNumPage->setFont(pageFont);
  edNumPage->setStyleSheet("color: #0080C0");
  butNext = GlyphButton(panTop, "butNext", QStyle::SP_MediaSeekForward);
  butLast = GlyphButton(panTop, "butLast", QStyle::SP_MediaSkipForward);
  pageFull = GlyphButton(panTop, "pageFull", QStyle::SP_TitleBarMaxButton);
  pageWidth = GlyphButton(panTop, "pageWidth", QStyle::SP_ToolBarHorizontalExtensionButton);
  butPrint = GlyphButton(panTop, "butPrint", QStyle::SP_DriveNetIcon);
  butSave = GlyphButton(panTop, "butSave", QStyle::SP_DialogSaveButton, 46);
  popSave = new QMenu(butSave);
  popSave->setObjectName("popSave");
  for (const TSaveFormat& f : kSaveFormats) {
    QAction* a = popSave->addAction(f.caption);
    a->setObjectName(f.name);
    // The lambda captures this copy, so it does not hold on to the loop's reference.
    const TQZLExport type = f.type;
    connect(a, &QAction::triggered, this, [this, type] { SavePage(type); });
  }
  butSave->setMenu(popSave);
  // A split button whose own half does nothing: the formats are in its menu.
  butSave->setPopupMode(QToolButton::MenuButtonPopup);
  seQuality = new TPNDSpinEditFloat(panTop);
  seQuality->setObjectName("seQuality");
  // Whole numbers from 10 to 100, so the narrowing to 16 bits in SavePage loses nothing.
  seQuality->SetDigits(0);
  seQuality->SetIncrement(5);
  seQuality->SetMinValue(10);
  seQuality->SetMaxValue(100);
  seQuality->setFixedWidth(60);
  sfScale = new TPNDSpinEditFloat(panTop);
  sfScale->setObjectName("sfScale");
  sfScale->SetDigits(2);
  sfScale->SetIncrement(0.05L);
  sfScale->SetMinValue(0.2L);
  sfScale->SetMaxValue(5);
  sfScale->setFixedWidth(70);
  ckFit = new QCheckBox(panTop);
  ckFit->setObjectName("ckFit");
  ckTransparent = new QCheckBox(panTop);
  ckTransparent->setObjectName("ckTransparent");
  butClose = GlyphButton(panTop, "butClose", QStyle::SP_DialogCloseButton, 31);
  // The order of this list is the order on the bar from left to right.
  for (QWidget* w : std::initializer_list<QWidget*>{butFirst, butPrior, edNumPage, butNext, butLast, pageFull,
                                                    pageWidth, butPrint, butSave, seQuality, sfScale, ckFit,
                                                    ckTransparent, butClose})
    row->addWidget(w);
  row->addStretch(1);
  outer->addWidget(panTop);

  connect(butFirst, &QToolButton::clicked, this, &TfPreview::GoFirst);
  connect(butPrior, &QToolButton::clicked, this, &TfPreview::GoPrior);
  connect(butNext, &QToolButton::clicked, this, &TfPreview::GoNext);
  connect(butLast, &QToolButton::clicked, this, &TfPreview::GoLast);
  connect(pageFull, &QToolButton::clicked, this, [this] {
    if (fPrev != nullptr) fPrev->SetViewType(TQZLViewType::vtFitPage);
  });
  connect(pageWidth, &QToolButton::clicked, this, [this] {
    if (fPrev != nullptr) fPrev->SetViewType(TQZLViewType::vtFitWidth);
  });
  connect(butPrint, &QToolButton::clicked, this, &TfPreview::PrintPages);
  // QDialog::accept ends in the virtual done(), so this button also waits for a running job.
  connect(butClose, &QToolButton::clicked, this, &QDialog::accept);
}

// The wait has to come first: the after-print handler holds a bare pointer to this window and runs
// on the print thread. Only when no job runs can the handlers be exchanged and the window go.
// Without a component Ini never ran and there is nothing to give back.
TfPreview::~TfPreview() {
  if (fLabel == nullptr) return;
  fLabel->WaitIdle();
  fLabel->OnAfterPrint = fUserAfterPrint;
  fLabel->OnJobEnd = fUserJobEnd;
}

// Null both without a component and for a component that has no host, so callers need one test
// only.
IHostUI* TfPreview::Host() const { return fLabel != nullptr ? fLabel->HostUI() : nullptr; }

// Callers get no sign of a failure from here. Those that must know set a variable inside aAction,
// as PrintPages does with its started flag, or look at what the action left behind.
void TfPreview::Run(const std::function<void()>& aAction) {
  if (IHostUI* host = Host()) {
    Guarded(*host, aAction);
    return;
  }
  // Without a host nothing can be shown; the window still keeps its state.
  try {
    aAction();
  } catch (const std::exception&) {
  }
}

// Hooks the component's two events, plans the run and shows page 1. The user's handlers are saved
// before they are replaced, because the new ones call them and the destructor puts them back.
void TfPreview::Ini(TPondariVCL* aLabel) {
  fLabel = aLabel;
  fRestorePage = 1;
  fRestoreAfterPrint = false;
  fUserAfterPrint = aLabel->OnAfterPrint;
  fUserJobEnd = aLabel->OnJobEnd;
  // The print thread raises the after-print event: the window only asks its own thread to
  // restore the page. The window waits for the job before it goes, so it outlives the call.
  aLabel->OnAfterPrint = [this, user = fUserAfterPrint](TObject* aSender) {
    if (user) user(aSender);
    // Read on the print thread while the main thread may write it, which is why the flag is
    // atomic. The queued call also moves the page change off the print thread.
    if (fRestoreAfterPrint)
      QMetaObject::invokeMethod(this, [this] { Restore(); }, Qt::QueuedConnection);
  };
  // The job's end arrives on the main thread, maybe after the window has gone.
  aLabel->OnJobEnd = [self = QPointer<TfPreview>(this), user = fUserJobEnd](const std::string& aError) {
    // The user's handler was captured by value, so it is still called when the window no longer
    // exists.
    if (user) user(aError);
    if (self) self->JobEnded(aError);
  };
  setWindowTitle(Q("    " + aLabel->Measure().LabelName()));
  // Not wrapped in Run, so an exception from the plan goes to the caller of Ini. It precedes
  // GoFirst, which limits its move by the planned page count.
  aLabel->CheckPrintData();
  const TPNDData& data = aLabel->Data();
  // Fit is offered only for a document without a fill type, list values or questions. SavePage
  // ignores the tick while the box is hidden.
  ckFit->setVisible(aLabel->PrintInfo().FillType() == TQZLFillType::ftNone && data.NumListVal() == 0 &&
                    data.NumQuestions() == 0);
  sfScale->setToolTip(Q(TPNDMsg::GetDialogsValue("ScaleExp")));
  ckFit->setToolTip(Q(TPNDMsg::GetDialogsValue("FitExp")));
  ckFit->setText(Q(TPNDMsg::GetDialogsValue("Fit")));
  seQuality->setToolTip(Q(TPNDMsg::GetDialogsValue("Quality")));
  ckTransparent->setText(Q(TPNDMsg::GetPropValue("Transparent")));
  ckTransparent->setToolTip(Q(TPNDMsg::GetDialogsValue("Transparent")));
  // The control is created once and then only attached to the component. layout() is the vertical
  // box made in the constructor, so the control lands below the toolbar.
  if (fPrev == nullptr) {
    fPrev = new TPNDPreview(this);
    fPrev->setObjectName("fPrev");
    layout()->addWidget(fPrev);
  }
  fPrev->SetPondari(aLabel);
  sfScale->SetValue(1.0L);
  seQuality->SetValue(100);
  GoFirst();
}

// All page moves end here. A running job refuses them, since its worker moves the same print
// position. The page is clamped: with 5 pages a request for 6 gives 5, and 0 gives 1. The inner
// max keeps the upper bound at 1 when there are no pages, because std::clamp needs bounds in
// order.
void TfPreview::GoToPage(int32_t aPage, bool aCheck) {
  if (fLabel == nullptr || fLabel->JobRunning()) return;
  // Moves stay within the run's pages, whoever asks.
  aPage = std::clamp(aPage, 1, std::max(fLabel->PrintInfo().PagesToPrint(), 1));
  Run([&] { fLabel->GoToPage(aPage, true, aCheck); });
  // Draw and the button update follow even when the move raised, since Run has caught the
  // exception; the bar then shows the page the component really stands on.
  if (fPrev != nullptr) fPrev->Draw();
  UpdateNavigation();
}

void TfPreview::GoFirst() { GoToPage(1, true); }
void TfPreview::GoPrior() {
  if (fLabel != nullptr) GoToPage(fLabel->PrintInfo().CurrentPage() - 1, true);
}
void TfPreview::GoNext() {
  if (fLabel != nullptr) GoToPage(fLabel->PrintInfo().CurrentPage() + 1, true);
}
void TfPreview::GoLast() {
  if (fLabel != nullptr) GoToPage(fLabel->PrintInfo().PagesToPrint(), true);
}

// Must run after whatever changes the page, the page count or the job state, because the buttons
// do not follow these by themselves.
void TfPreview::UpdateNavigation() {
  if (fLabel == nullptr) return;
  const TPNDBasePrintInfo& info = fLabel->PrintInfo();
  const int32_t page = info.CurrentPage(), pages = info.PagesToPrint();
  const bool idle = !fLabel->JobRunning();
  if (pages == 1) {
    for (QToolButton* b : {butFirst, butPrior, butNext, butLast}) b->setEnabled(false);
    edNumPage->setText("1 / 1");
    edNumPage->setReadOnly(true);
  } else {
    // On page 3 of 5 all four buttons are enabled; on page 5 only the two backward ones are.
    // During a job idle is false and all four are off.
    butFirst->setEnabled(idle && page > 1);
    butPrior->setEnabled(idle && page > 1);
    butNext->setEnabled(idle && page < pages);
    butLast->setEnabled(idle && page < pages);
    edNumPage->setText(QString::number(page) + " / " + QString::number(pages));
    edNumPage->setReadOnly(false);
  }
  butPrint->setEnabled(idle);
  butSave->setEnabled(idle);
}

// Offers the host's print dialog on the chosen printer, turns the answer into a TPrintChoice and
// starts the job. The page shown is remembered first, because printing moves the current page.
void TfPreview::PrintPages() {
  if (fLabel == nullptr || fLabel->JobRunning() || Host() == nullptr) return;
  std::vector<std::string> names;
  // If reading the list raises, names stays empty and the next line leaves.
  Run([&] { names = fLabel->PrinterList()->PrinterNames(); });
  if (names.empty()) return;
  const int32_t shown = fLabel->PrintInfo().CurrentPage();
  int32_t index = fLabel->PrintInfo().PrinterIndex();
  // An index that does not fit the list just read falls back to the first printer, so names can be
  // indexed with it below.
  if (index < 0 || static_cast<size_t>(index) >= names.size()) index = 0;
  QPrinter printer;
  fLabel->PrinterList()->PreparePrinter(printer, index);
  THostPrintOffer offer;
  offer.pages = std::max(fLabel->PrintInfo().PagesToPrint(), 1);
  offer.maxCopies = TPrintChoice::kMaxCopies;
  if (!Host()->PrintDialog(printer, offer)) return;
  // The job prints what the dialog chose: a queue by its name (the entry prepared when the dialog
  // kept the list's own printer), or a PDF file; the copies, their collation and the pages.
  TPrintChoice choice;
  // The default is the list's own entry. It stays when the dialog chose a PDF file or reported no
  // printer name; a native printer's name replaces it.
  choice.printer = names[static_cast<size_t>(index)];
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    choice.file = printer.outputFileName().toStdString();
  else if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
    choice.printer = printer.printerName().toStdString();
  choice.copies = printer.copyCount();
  choice.collate = printer.collateCopies();
  // Without a page range the choice keeps its default pages.
  if (printer.printRange() == QPrinter::PageRange) {
    choice.fromPage = printer.fromPage();
    choice.toPage = printer.toPage();
  }
  // The printer chosen becomes the print information's, by its place in the list.
  const auto chosen = std::find(names.begin(), names.end(), choice.printer);
  // Page and flag are set before Print, because the after-print event can come from the print
  // thread as soon as the job runs.
  fRestorePage = shown > 0 ? shown : 1;
  fRestoreAfterPrint = true;
  bool started = false;
  Run([&] {
    // A printer that is not in the list is still printed to by name, but the stored index stays as
    // it was.
    if (chosen != names.end()) fLabel->PrintInfo().SetPrinterIndex(static_cast<int32_t>(chosen - names.begin()));
    fLabel->Print(choice);
    started = true;
  });
  // A print refused before its job (its plan, its pages or copies) still returns to the page.
  if (!started) Restore();
  UpdateNavigation();
}

// Asks for a file name and starts an export of the current page. Like printing, it needs a host
// and an idle component.
void TfPreview::SavePage(TQZLExport aType) {
  if (fLabel == nullptr || fLabel->JobRunning() || Host() == nullptr) return;
  const TSaveFormat& f = *std::find_if(kSaveFormats.begin(), kSaveFormats.end(),
                                       [aType](const TSaveFormat& e) { return e.type == aType; });
  const std::string pattern = std::string("*.") + f.extension;
  const std::optional<std::string> file =
      Host()->SaveFileDialog(windowTitle().trimmed().toStdString(), std::string(),
                             {THostFileFilter{std::string(f.description) + " (" + pattern + ")", {pattern}}});
  // No value means that the user cancelled the dialog.
  if (!file) return;
  // A name without an extension takes the format's.
  std::string name = *file;
  // "label" becomes "label.pdf" for PDF, while "label.v2" stays as typed, since ".v2" already
  // counts as an extension.
  if (!std::filesystem::path(name).has_extension()) name += std::string(".") + f.extension;
  // Fit, where it is offered and ticked, exports page 0: the drawing cut to its items.
  const bool fit = ckFit->isVisibleTo(this) && ckFit->isChecked();
  const int32_t page = fit ? 0 : fLabel->PrintInfo().CurrentPage();
  Run([&] {
    fLabel->ExportDoc(aType, name, page, static_cast<float>(sfScale->Value()),
                      static_cast<int16_t>(seQuality->AsInteger()), false, ckTransparent->isChecked(), fit);
  });
  // Disables the page, Print and Save buttons if the export is now running; JobEnded enables them
  // again.
  UpdateNavigation();
}

void TfPreview::Restore() {
  // The exchange takes the request, so that a queued call and the job's end notice cannot both
  // restore the page for one print.
  if (!fRestoreAfterPrint.exchange(false)) return;
  if (fLabel == nullptr) return;
  // The worker may still be ending: the page comes back at the job's end notice.
  if (fLabel->JobRunning()) {
    // The request was already taken above, so a second flag carries it over to JobEnded, which
    // arms it again.
    fRestoreAtJobEnd = true;
    return;
  }
  // Plans again before the page count is read, which is why GoToPage is then called without its
  // check.
  Run([&] { fLabel->CheckPrintData(); });
  const int32_t pages = fLabel->PrintInfo().PagesToPrint();
  if (pages <= 0) return;
  // The new plan may be shorter: page 7 remembered with 5 pages left gives page 5.
  fRestorePage = std::clamp(fRestorePage, 1, pages);
  GoToPage(fRestorePage, false);
}

// Reports first, then returns to the remembered page, redraws and enables the buttons. An error
// hides a warning; the warning is asked for only when the job had no error.
void TfPreview::JobEnded(const std::string& aError) {
  if (fLabel == nullptr) return;
  if (Host() != nullptr) {
    // The caption set in Ini starts with four spaces, which a message box title should not show.
    const std::string title = windowTitle().trimmed().toStdString();
    if (!aError.empty())
      Host()->MessageBox(THostMessageKind::Error, title, aError, THostButtons::Ok);
    else if (const std::string warning = fLabel->LastJobWarning(); !warning.empty())
      Host()->MessageBox(THostMessageKind::Warning, title, warning, THostButtons::Ok);
  }
  // A job that failed before its end was announced still returns to the page shown.
  if (fRestoreAtJobEnd || fRestoreAfterPrint) {
    fRestoreAtJobEnd = false;
    // Restore does nothing unless this flag is set, so it is armed again for a request that was
    // put off.
    fRestoreAfterPrint = true;
    Restore();
  }
  // The control painted no items during the job. This redraw is needed after an export too, where
  // no page is restored.
  if (fPrev != nullptr) fPrev->Draw();
  UpdateNavigation();
}

// Accepting, rejecting and closing a dialog all pass through here. The wait blocks the main thread
// until the job is over.
void TfPreview::done(int aResult) {
  if (fLabel != nullptr) fLabel->WaitIdle();
  QDialog::done(aResult);
}

}  // namespace pnd
