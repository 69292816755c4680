// The preview window: plans the print run, shows its pages in a preview control, moves from page
// to page, switches between the whole page and the page width, prints through the host's print
// dialog and saves the current page (or, with Fit, the items' extents) as PDF, XPS, PNG, JPEG or
// GIF. After a print it returns to the page that was shown.
//
// While a print or export job of the component runs, nothing here touches the document: the page
// buttons, Print and Save are disabled, the preview keeps its picture, and closing the window
// waits for the job first. All resume at the job's end notice, which also reports a failed job's
// text through the host's message box.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QDialog>

#include "component/pondari_vcl.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace pnd {

class TPNDPreview;
class TPNDSpinEditFloat;

class TfPreview : public QDialog {
  Q_OBJECT

 public:
  explicit TfPreview(QWidget* aParent = nullptr);
  // Gives the component its own after-print handler and job-end notice back.
  ~TfPreview() override;

  // Plans the run, builds the preview control on aLabel and shows the first page. Prompts of the
  // plan may raise; the window is then left without a component.
  void Ini(TPondariVCL* aLabel);

  // The page buttons, as a click on them.
  void GoFirst();
  void GoPrior();
  void GoNext();
  void GoLast();
  // The print button: the host's print dialog, then the component's print job.
  void PrintPages();
  // A save menu entry: the host's save dialog for aType, then the component's export job.
  void SavePage(TQZLExport aType);

  TPNDPreview* Preview() const { return fPrev; }
  int RestorePage() const { return fRestorePage; }
  bool RestoreAfterPrint() const { return fRestoreAfterPrint; }

  QWidget* panTop = nullptr;
  QToolButton* butFirst = nullptr;
  QToolButton* butPrior = nullptr;
  QLineEdit* edNumPage = nullptr;
  QToolButton* butNext = nullptr;
  QToolButton* butLast = nullptr;
  QToolButton* pageFull = nullptr;
  QToolButton* pageWidth = nullptr;
  QToolButton* butPrint = nullptr;
  QToolButton* butSave = nullptr;
  QMenu* popSave = nullptr;
  TPNDSpinEditFloat* seQuality = nullptr;
  TPNDSpinEditFloat* sfScale = nullptr;
  QCheckBox* ckFit = nullptr;
  QCheckBox* ckTransparent = nullptr;
  QToolButton* butClose = nullptr;

 public slots:
  // Waits for a running job before the window closes.
  void done(int aResult) override;

 private:
  void GoToPage(int32_t aPage, bool aCheck);
  void UpdateNavigation();
  // On the main thread after a print: back to the page that was shown.
  void Restore();
  void JobEnded(const std::string& aError);
  IHostUI* Host() const;
  // Runs aAction; what it raises goes to the host's message box.
  void Run(const std::function<void()>& aAction);

  TPondariVCL* fLabel = nullptr;
  TPNDPreview* fPrev = nullptr;
  int fRestorePage = 1;
  std::atomic<bool> fRestoreAfterPrint{false};
  bool fRestoreAtJobEnd = false;
  TNotifyEvent fUserAfterPrint;
  std::function<void(const std::string&)> fUserJobEnd;
};

}  // namespace pnd
