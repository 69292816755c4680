// The host seam on Qt Widgets and the desktop services: what the program uses outside tests.
#pragma once

#include "component/host_ui.h"

class QWidget;

namespace pnd {

class TQtHostUI : public IHostUI {
 public:
  // parent (may be null, and may be set later) owns the modal windows and centres them.
  explicit TQtHostUI(QWidget* parent = nullptr) : parent_(parent) {}

  void SetParentWidget(QWidget* parent) { parent_ = parent; }
  QWidget* ParentWidget() const { return parent_; }

  bool ShellOpen(const std::string& target) override;
  THostAnswer MessageBox(THostMessageKind kind, const std::string& title, const std::string& text,
                         THostButtons buttons) override;
  std::optional<std::string> InputBox(const std::string& title, const std::string& prompt,
                                      const std::string& initial) override;
  std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& folder,
                                            const std::vector<THostFileFilter>& filters) override;
  std::optional<std::string> SaveFileDialog(const std::string& title,
                                            const std::string& suggestedPath,
                                            const std::vector<THostFileFilter>& filters) override;
  std::optional<TAlphaColor> ColorDialog(const std::string& title, TAlphaColor initial) override;
  // The value prompt TfSelListText: a drop-down list and an Ok button (closing the window
  // cancels).
  std::optional<std::string> ChooseFromList(const std::string& title, const std::string& listName,
                                            const std::vector<std::string>& values, int selected) override;
  // The answer prompt TfSelAnswer: a spin edit (no decimals for whole numbers, two for numbers,
  // never below 0) or a date and a time editor, with Ok and Cancel.
  std::optional<THostTypedAnswer> AskTypedAnswer(const THostTypedQuestion& question) override;
  // Qt's print dialog offering only what the job honours: the printer or a PDF file, the copies
  // and their collation, and a range of the offered pages (no page lists, page sets, reversed
  // order, double-sided or colour settings, and no printer properties: the paper comes from the
  // document).
  bool PrintDialog(QPrinter& printer, const THostPrintOffer& offer) override;

 private:
  QWidget* parent_;
};

// The type list in Qt's notation: "SVG files (*.svg);;All files (*)".
std::string QtFileFilterText(const std::vector<THostFileFilter>& filters);

}  // namespace pnd
