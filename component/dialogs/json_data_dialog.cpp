/*
 * Shows a JSON object as editable text and closes with OK only when the memo holds such an object.
 * The memo is the single place where the text lives: OK, Format and JsonText each parse it anew,
 * so no parsed copy can fall behind the user's typing. IniDialog must run before the dialog is
 * shown, since it sets the button texts as well as the memo.
 */
#include "component/dialogs/json_data_dialog.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/json_text.h"
#include "component/host_ui.h"
#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

constexpr const char* kNotValid = "JSON is not valid";

}  // namespace

TfJsonData::TfJsonData(IHostUI& aHost, QWidget* aParent) : QDialog(aParent), fHost(aHost) {
  setObjectName("TfJsonData");
  setWindowTitle("JSON Data");
  resize(684, 501);
  MemJson = NamedMemo(this, "MemJson");
  QFont mono("Liberation Mono", 8);
  mono.setStyleHint(QFont::Monospace);
  MemJson->setFont(mono);
  MemJson->setLineWrapMode(QPlainTextEdit::NoWrap);
  butLoad = NamedButton(this, "butLoad");
  butFormat = NamedButton(this, "butFormat");
  OkCancelButtons(this, butOK, butCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MemJson, 1);
  layout->addLayout(ButtonRow({butLoad, butFormat}, {butOK, butCancel}));

  connect(butOK, &QPushButton::clicked, this, [this] { Guarded(fHost, [this] { OkClick(); }); });
  connect(butFormat, &QPushButton::clicked, this, [this] { Guarded(fHost, [this] { FormatClick(); }); });
  connect(butLoad, &QPushButton::clicked, this, [this] { Guarded(fHost, [this] { LoadClick(); }); });
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfJsonData::IniDialog(const std::string& aJson) {
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  butLoad->setText(Q("  " + TPNDMsg::GetDialogsValue("LoadJson")));
  butFormat->setText(Q(TPNDMsg::GetDialogsValue("Format")));
  MemJson->setPlainText(Q(FormatJsonText(aJson)));
}

std::string TfJsonData::MemoText() const { return MemJson->toPlainText().toStdString(); }

std::string TfJsonData::JsonText() const { return CompactJsonText(MemoText()); }

void TfJsonData::ShowInvalid() {
  // The message names where reading stopped, so that a long text can be mended.
  TTextPlace place;
  // The result is dropped, because the caller already knows that the text is refused; this parse
  // runs only to get the place.
  IsJsonObjectText(MemoText(), &place);
  fHost.MessageBox(THostMessageKind::Information, windowTitle().toStdString(), MessageAt(kNotValid, place),
                   THostButtons::Ok);
}

// An object closes the dialog as accepted, an empty memo closes it just as Cancel does, and
// anything else shows the message and keeps it open. A memo of blanks alone is not empty and so
// gets the message.
void TfJsonData::OkClick() {
  const std::string text = MemoText();
  if (IsJsonObjectText(text)) {
    accept();
  } else if (!text.empty()) {
    ShowInvalid();
  } else {
    reject();
  }
}

void TfJsonData::FormatClick() {
  const std::string formatted = FormatJsonText(MemoText());
  // Empty stands for a refused text without doubt, since even an object without members formats to
  // "{}". The memo then keeps what the user typed.
  if (formatted.empty()) {
    ShowInvalid();
    return;
  }
  MemJson->setPlainText(Q(formatted));
}

void TfJsonData::LoadClick() {
  const std::string filter = TPNDMsg::GetDialogsValue("FilterJson");
  const std::optional<std::string> file = fHost.OpenFileDialog("", "", HostFilters(filter));
  if (!file) return;
  // The loaded text is not checked here; that happens on Format or OK. If reading throws, this
  // line does not reach the memo and the old text stays.
  MemJson->setPlainText(Q(ReadUserTextFile(*file)));
}

}  // namespace pnd
