// Small helpers that the property dialogs share: UTF-8 texts to Qt, named controls, the file type
// lists of the catalogue, and the guard that keeps every error inside a slot.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

class QPlainTextEdit;

#include "component/dialogs/spin_edit_float.h"
#include "component/host_ui.h"
#include "foundation/paper_table.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pnd {


inline QString Q(std::string_view aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}
inline std::string S(const QString& aText) { return aText.toStdString(); }

// A push button with an object name, owned by aParent.
QPushButton* NamedButton(QWidget* aParent, const char* aName, const QString& aText = QString());

QLabel* NamedLabel(QWidget* aParent, const char* aName);
QLineEdit* NamedEdit(QWidget* aParent, const char* aName);
QComboBox* NamedCombo(QWidget* aParent, const char* aName);
QRadioButton* NamedRadio(QWidget* aParent, const char* aName);
// A memo with its vertical scroll bar always shown.
QPlainTextEdit* NamedMemo(QWidget* aParent, const char* aName);
// The default OK button and the Cancel button of a dialog, named butOK and butCancel.
void OkCancelButtons(QWidget* aParent, QPushButton*& aOk, QPushButton*& aCancel);
// A row of widgets: aLeft at its start, aRight at its end.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> aLeft, std::initializer_list<QWidget*> aRight);
// A spin edit with aDigits decimals stepping by aIncrement.
TPNDSpinEditFloat* NamedSpin(QWidget* aParent, const char* aName, int aDigits, long double aIncrement);

// The paper table's names in table order, the entry named aSelected chosen (ASCII case ignored;
// none when the table has no such name).
void FillPapers(QComboBox& aCombo, const std::string& aSelected);
// Whether entry aIndex of the paper list is the custom size "User".
bool IsUserPaper(int aIndex);
// The paper-size edits enabled for the custom size only; true for it.
bool EnablePaperSize(int aIndex, TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight);
// The table's size of paper aIndex (not the custom one) into the edits, through aUnits from
// millimetres, swapped in landscape.
template <typename Units>
void ShowTablePaper(int aIndex, bool aLandscape, TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight,
                    Units&& aUnits);
// Exchanges the two sizes; the old height passes through single precision, as the document
// stores it.
void SwapSizes(TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight);

template <typename Units>
void ShowTablePaper(int aIndex, bool aLandscape, TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight,
                    Units&& aUnits) {
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= PaperTable.size() || IsUserPaper(aIndex)) return;
  const TPaperInfo& paper = PaperTable[static_cast<size_t>(aIndex)];
  aWidth.SetValue(aUnits(aLandscape ? paper.Height : paper.Width));
  aHeight.SetValue(aUnits(aLandscape ? paper.Width : paper.Height));
}

// A file type list written "description|patterns|description|patterns" (patterns separated by
// ";") as the host seam's filters.
std::vector<THostFileFilter> HostFilters(std::string_view aFilter);

// Reports an error through the host's message box: no exception leaves a Qt slot, and the dialog
// keeps its state.
void ShowError(IHostUI& aHost, const std::exception& aError);

// Runs aAction, reporting what it raises through aHost.
template <typename Action>
void Guarded(IHostUI& aHost, Action&& aAction) {
  try {
    aAction();
  } catch (const std::exception& e) {
    ShowError(aHost, e);
  } catch (...) {
    ShowError(aHost, std::runtime_error("Unknown error"));
  }
}

}  // namespace pnd
