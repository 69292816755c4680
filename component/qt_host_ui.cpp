/*
 * Puts the program's questions to the user through modal Qt dialogs over parent_ and hands the
 * outcome back in plain types. Text goes through Q on the way in and toStdString on the way out.
 * The prompts for text, files, colours and typed answers give an empty optional when the user
 * cancels, while the message box answers with a button and printing and opening with a bool. The
 * two file dialogs share QtFileFilterText and PathOrNothing, and the print dialog is narrowed by
 * OfferOnly before it is shown.
 */
#include "component/qt_host_ui.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTabWidget>
#include <QPrinter>
#include <QString>
#include <QUrl>

#include <algorithm>

#include "component/dialogs/answer_prompts.h"

namespace pnd {

namespace {

// fromStdString reads the bytes as UTF-8, and toStdString writes UTF-8 again.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Qt's file dialogs report a cancel as an empty path, so emptiness is the only sign of it.
std::optional<std::string> PathOrNothing(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

// Only what the job honours: the printer or a PDF file, copies, their collation and a range of the
// run's pages.
void OfferOnly(QPrintDialog& dialog, const THostPrintOffer& offer) {
  // setOptions replaces the whole set, so a choice not named here, such as printing a selection or
  // the current page, is not offered.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies);
  // An offer of 0 pages gives the range 1 to 1, so the upper bound does not fall below the lower
  // one.
  dialog.setMinMax(1, std::max(offer.pages, 1));
  // These are object names inside Qt's own dialog. Where a dialog has no such widget, findChild
  // gives null and the name is skipped, so a name that no longer matches leaves its control
  // visible without an error.
  for (const char* name : {"properties", "pagesRadioButton", "pagesLineEdit", "pageSetLabel", "pageSetCombo", "reverse"})
    if (QWidget* w = dialog.findChild<QWidget*>(name)) {
      w->setEnabled(false);
      w->hide();
    }
  // The options tab: double-sided printing, colour mode and pages per sheet.
  if (auto* tabs = dialog.findChild<QTabWidget*>("tabs"))
    if (QWidget* options = dialog.findChild<QWidget*>("optionsTab")) tabs->setTabVisible(tabs->indexOf(options), false);
  // A maxCopies of 0 or less still allows one copy. A count already above the new maximum is
  // lowered to it by the spin box.
  if (auto* copies = dialog.findChild<QSpinBox*>("copies")) copies->setMaximum(std::max(offer.maxCopies, 1));
}

}  // namespace

// Filters are joined by ";;" and the patterns of one filter by blanks: "Images" with *.png and
// *.bmp, then "All files" with *, gives "Images (*.png *.bmp);;All files (*)". An empty list gives
// an empty text.
std::string QtFileFilterText(const std::vector<THostFileFilter>& filters) {
  std::string text;
  for (const THostFileFilter& f : filters) {
    if (!text.empty()) text += ";;";
    text += f.description + " (";
    for (size_t i = 0; i < f.patterns.size(); ++i) {
      if (i > 0) text += ' ';
      text += f.patterns[i];
    }
    text += ')';
  }
  return text;
}

bool TQtHostUI::ShellOpen(const std::string& target) {
  // A web address keeps its scheme; a plain path becomes a file address, so that names with
  // blanks or '#' are not taken apart as URL syntax.
  const QString text = Q(target);
  QUrl url(text, QUrl::StrictMode);
  // A scheme of one letter is a drive: "C:/a.svg" parses with the scheme "c" and is taken as a
  // file, as is "/tmp/a.svg" with no scheme at all. "https" has five letters and passes unchanged.
  // Strict parsing makes a path with blanks invalid, which leads here too.
  if (!url.isValid() || url.scheme().size() < 2) url = QUrl::fromLocalFile(text);
  // True means that the desktop accepted the request, not that the target was shown.
  return QDesktopServices::openUrl(url);
}

THostAnswer TQtHostUI::MessageBox(THostMessageKind kind, const std::string& title,
                                  const std::string& text, THostButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (kind) {
    case THostMessageKind::Information: icon = QMessageBox::Information; break;
    case THostMessageKind::Warning: icon = QMessageBox::Warning; break;
    case THostMessageKind::Error: icon = QMessageBox::Critical; break;
    case THostMessageKind::Confirmation: icon = QMessageBox::Question; break;
  }
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  // The answer for a dialog dismissed without a choice. It must be one of the buttons in set, and
  // the cases below pick the one that commits to least: Cancel where there is one, else No, else
  // Ok.
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
    case THostButtons::Ok: set = QMessageBox::Ok; escape = QMessageBox::Ok; break;
    case THostButtons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case THostButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      escape = QMessageBox::No;
      break;
    case THostButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
  }
  QMessageBox box(icon, Q(title), Q(text), set, parent_);
  // Esc and the window's close button now count as this button, so closing a Yes/No box answers
  // No.
  box.setEscapeButton(escape);
  const int chosen = box.exec();
  switch (chosen) {
    case QMessageBox::Ok: return THostAnswer::Ok;
    case QMessageBox::Yes: return THostAnswer::Yes;
    case QMessageBox::No: return THostAnswer::No;
    case QMessageBox::Cancel: return THostAnswer::Cancel;
    default: break;
  }
  // Closed without a button: the answer the escape button stands for.
  switch (escape) {
    case QMessageBox::No: return THostAnswer::No;
    case QMessageBox::Cancel: return THostAnswer::Cancel;
    default: return THostAnswer::Ok;
  }
}

std::optional<std::string> TQtHostUI::InputBox(const std::string& title, const std::string& prompt,
                                               const std::string& initial) {
  // Tells a cancel from an empty entry: confirming an empty field returns an empty string, not
  // nullopt.
  bool ok = false;
  const QString value =
      QInputDialog::getText(parent_, Q(title), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  if (!ok) return std::nullopt;
  return value.toStdString();
}

std::optional<std::string> TQtHostUI::ChooseFromList(const std::string& title, const std::string& listName,
                                                     const std::vector<std::string>& values, int selected) {
  TfSelListText dialog(parent_);
  dialog.Ini(title, listName, values, selected);
  // The index is -1 when nothing is selected, as with an empty list. Accepting then counts as a
  // cancel, so SelectedText is asked only when there is a selection.
  if (dialog.exec() != QDialog::Accepted || dialog.cbListVal->currentIndex() < 0) return std::nullopt;
  return dialog.SelectedText();
}

std::optional<THostTypedAnswer> TQtHostUI::AskTypedAnswer(const THostTypedQuestion& question) {
  TfSelAnswer dialog(parent_);
  dialog.Ini(question);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  THostTypedAnswer answer;
  // Only the fields that fit the question are filled. For a date the two numbers keep their
  // initial values; for other types both the integer and the number are read, and the caller takes
  // the one that matches question.type.
  if (question.type == TQZLAskType::atDateTime) {
    answer.dateTime = dialog.AnswerDateTime();
  } else {
    answer.integer = dialog.AnswerInteger();
    answer.number = dialog.AnswerNumber();
  }
  return answer;
}

std::optional<std::string> TQtHostUI::OpenFileDialog(const std::string& title,
                                                     const std::string& folder,
                                                     const std::vector<THostFileFilter>& filters) {
  return PathOrNothing(
      QFileDialog::getOpenFileName(parent_, Q(title), Q(folder), Q(QtFileFilterText(filters))));
}

std::optional<std::string> TQtHostUI::SaveFileDialog(const std::string& title,
                                                     const std::string& suggestedPath,
                                                     const std::vector<THostFileFilter>& filters) {
  return PathOrNothing(QFileDialog::getSaveFileName(parent_, Q(title), Q(suggestedPath),
                                                    Q(QtFileFilterText(filters))));
}

std::optional<TAlphaColor> TQtHostUI::ColorDialog(const std::string& title, TAlphaColor initial) {
  // fromRgba keeps the alpha byte, which QColor's plain QRgb constructor would replace by 255:
  // 0x80FF0000 opens as half-transparent red. ShowAlphaChannel lets the user change it.
  const QColor chosen = QColorDialog::getColor(QColor::fromRgba(initial), parent_, Q(title),
                                               QColorDialog::ShowAlphaChannel);
  // A cancelled dialog returns an invalid colour. Black or a fully transparent colour is valid and
  // is returned.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<TAlphaColor>(chosen.rgba());
}

// The dialog works on the caller's printer: after true, the chosen printer, copies and page range
// are read from that object.
bool TQtHostUI::PrintDialog(QPrinter& printer, const THostPrintOffer& offer) {
  QPrintDialog dialog(&printer, parent_);
  OfferOnly(dialog, offer);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace pnd
