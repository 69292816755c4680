// The component's launchers of the property windows: each window lives in this scope, so that it
// is freed also when an exception passes, and writes back inside one update bracket.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "component/dialogs/drawing_dialog.h"
#include "component/dialogs/json_data_dialog.h"
#include "component/dialogs/labelling_dialog.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/lib_symbol.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "items/text/symbol_definition.h"

namespace pnd {

namespace {

// The template of a new definition; "#ver" and "#guid" are replaced.
constexpr const char* kSymbolTemplate =
    R"({"Version":#ver,"Name":"","Category":"","ID":"#guid","Units":"mm","InsertX":0,"InsertY":0,"Def":[]})";

std::string ReplaceFirst(std::string aText, const std::string& aWhat, const std::string& aWith) {
  if (const size_t at = aText.find(aWhat); at != std::string::npos) aText.replace(at, aWhat.size(), aWith);
  return aText;
}

// Shows a modal window and, after OK, runs the write-back inside one update bracket.
template <typename Window>
void RunPropertyWindow(TPondariVCL& aLabel, Window& aWindow) {
  aWindow.Ini(aLabel);
  if (aWindow.exec() != QDialog::Accepted) return;
  TPNDUpdateGuard guard(aLabel, true);
  aWindow.WriteBack(aLabel);
  guard.Commit();
}

}  // namespace

IHostUI& TPondariVCL::WindowHost() const {
  if (!OnMainThread()) throw EInvalidOpException("Property windows can only be opened on the main thread");
  if (!fHost) throw EInvalidOpException("No host user interface to ask with");
  return *fHost;
}

void TPondariVCL::EditProperties() {
  IHostUI& host = WindowHost();
  switch (EditorMode()) {
    case TQZLEditorMode::emLabelling: {
      TfLabelling window(host);
      RunPropertyWindow(*this, window);
      break;
    }
    case TQZLEditorMode::emFlowChart:
    case TQZLEditorMode::emDrawing: {
      TfDrawing window;
      RunPropertyWindow(*this, window);
      break;
    }
    default: break;  // interactive documents have no property window
  }
}

void TPondariVCL::AddSymbolDef() {
  IHostUI& host = WindowHost();
  const std::string text =
      ReplaceFirst(ReplaceFirst(kSymbolTemplate, "#ver", "1"), "#guid", NewSymbolGuid());
  std::string accepted;
  {
    TfJsonData window(host);
    window.IniDialog(text);
    if (window.exec() != QDialog::Accepted) return;
    accepted = window.JsonText();
  }
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(accepted, nullptr, false);
  if (!json.is_object()) throw EConvertError("JSON is not valid");
  std::unique_ptr<TPNDBaseLibSymbol> symbol = NewLibSymbol();
  std::string message;
  if (!symbol->ParseJson(json, message)) {
    host.MessageBox(THostMessageKind::Error, "", message, THostButtons::Ok);
    return;
  }
  AddSymbol(symbol, true);
}

void TPondariVCL::EditSymbolDef() {
  IHostUI& host = WindowHost();
  const TPNDBaseLibSymbol* symbol = CurrentLibSym();
  if (symbol == nullptr) return;
  TfJsonData window(host);
  window.IniDialog(symbol->JsonDef());
  window.exec();
}

}  // namespace pnd
