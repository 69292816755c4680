// The JSON text dialog: the user types, pastes, loads or reformats one JSON object as text. It
// changes nothing itself; its caller reads JsonText after the OK result. Messages and the file
// dialog go through the host seam.
#pragma once

#include <string>

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pnd {

class IHostUI;

class TfJsonData : public QDialog {
  Q_OBJECT

 public:
  // aHost asks the messages and the file to load; it outlives the dialog.
  explicit TfJsonData(IHostUI& aHost, QWidget* aParent = nullptr);

  // The texts, and the memo: aJson indented when it is a JSON object, else empty.
  void IniDialog(const std::string& aJson);
  // The memo's object in compact form; empty when the memo holds no JSON object.
  std::string JsonText() const;

  QPlainTextEdit* MemJson = nullptr;
  QPushButton* butLoad = nullptr;
  QPushButton* butFormat = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;

 private:
  void OkClick();
  void FormatClick();
  void LoadClick();
  std::string MemoText() const;
  void ShowInvalid();

  IHostUI& fHost;
};

}  // namespace pnd
