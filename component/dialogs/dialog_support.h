// Small helpers that the property dialogs share: UTF-8 texts to Qt, named controls, the file type
// lists of the catalogue, and the guard that keeps every error inside a slot.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "component/host_ui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pnd {

class TPNDSpinEditFloat;

inline QString Q(std::string_view aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}
inline std::string S(const QString& aText) { return aText.toStdString(); }

// A push button with an object name, owned by aParent.
QPushButton* NamedButton(QWidget* aParent, const char* aName, const QString& aText = QString());

QLabel* NamedLabel(QWidget* aParent, const char* aName);
QLineEdit* NamedEdit(QWidget* aParent, const char* aName);
QComboBox* NamedCombo(QWidget* aParent, const char* aName);
// A spin edit with aDigits decimals stepping by aIncrement.
TPNDSpinEditFloat* NamedSpin(QWidget* aParent, const char* aName, int aDigits, long double aIncrement);

// The paper table's names in table order, the entry named aSelected chosen (ASCII case ignored;
// none when the table has no such name).
void FillPapers(QComboBox& aCombo, const std::string& aSelected);
// Whether entry aIndex of the paper list is the custom size "User".
bool IsUserPaper(int aIndex);
// Exchanges the two sizes; the old height passes through single precision, as the document
// stores it.
void SwapSizes(TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight);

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
