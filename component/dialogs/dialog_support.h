// Small helpers that the property dialogs share: UTF-8 texts to Qt, named controls, the file type
// lists of the catalogue, and the guard that keeps every error inside a slot.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "component/host_ui.h"

class QPushButton;
class QWidget;

namespace pnd {

inline QString Q(std::string_view aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}
inline std::string S(const QString& aText) { return aText.toStdString(); }

// A push button with an object name, owned by aParent.
QPushButton* NamedButton(QWidget* aParent, const char* aName, const QString& aText = QString());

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
