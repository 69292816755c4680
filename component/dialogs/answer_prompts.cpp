/*
 * Builds the two prompt windows in code and carries values between a question and its edits. Each
 * window is used in the same order: the constructor creates the controls and ties the buttons to
 * accept or reject, Ini sets the captions and the starting value, and the caller reads the answer
 * through the accessors once the window has closed. The controls themselves hold the answer, so an
 * accessor returns what the edits contain at that moment.
 */
#include "component/dialogs/answer_prompts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/host_ui.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"

namespace pnd {

// ---- TfSelListText -----------------------------------------------------------------------------

TfSelListText::TfSelListText(QWidget* aParent) : QDialog(aParent) {
  setObjectName("TfSelListText");
  resize(248, 95);
  labTitle = NamedLabel(this, "labTitle");
  cbListVal = NamedCombo(this, "cbListVal");
  butOK = NamedButton(this, "butOK");
  butOK->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labTitle);
  layout->addWidget(cbListVal);
  layout->addWidget(butOK, 0, Qt::AlignRight);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfSelListText::Ini(const std::string& aCaption, const std::string& aListName,
                        const std::vector<std::string>& aValues, int aSelected) {
  setWindowTitle(Q(aCaption));
  labTitle->setText(Q(aListName));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  cbListVal->clear();
  for (const std::string& v : aValues) cbListVal->addItem(Q(v));
  // Qt selects the first entry when items go into an empty combo, so the index is set in every
  // case. With three values, 2 selects the last one, while 3 or -1 leaves the list without a
  // choice.
  cbListVal->setCurrentIndex(aSelected >= 0 && aSelected < cbListVal->count() ? aSelected : -1);
}

std::string TfSelListText::SelectedText() const {
  // An index below 0 is what Ini leaves when the entry to preselect lies outside the list.
  return cbListVal->currentIndex() < 0 ? std::string() : S(cbListVal->currentText());
}

// ---- TfSelAnswer -------------------------------------------------------------------------------

TfSelAnswer::TfSelAnswer(QWidget* aParent) : QDialog(aParent) {
  setObjectName("TfSelAnswer");
  resize(254, 119);
  labQuestion = NamedLabel(this, "labQuestion");
  labQuestion->setWordWrap(true);
  seNumber = new TPNDSpinEditFloat(this);
  seNumber->setObjectName("seNumber");
  DTDate = new QDateEdit(this);
  DTDate->setObjectName("DTDate");
  DTDate->setCalendarPopup(true);
  DTHora = new QTimeEdit(this);
  DTHora->setObjectName("DTHora");
  DTHora->setDisplayFormat("HH:mm:ss");
  // The window starts in its number form; the date and time edits stay hidden until Ini meets a
  // date-time question and shows them in place of the number edit.
  DTDate->hide();
  DTHora->hide();
  OkCancelButtons(this, butOK, butCancel);
  auto* edits = new QHBoxLayout;
  edits->addWidget(seNumber);
  edits->addWidget(DTDate);
  edits->addWidget(DTHora);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labQuestion);
  layout->addLayout(edits);
  layout->addLayout(ButtonRow({}, {butOK, butCancel}));
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSelAnswer::Ini(const THostTypedQuestion& aQuestion) {
  setWindowTitle(Q(aQuestion.caption));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  labQuestion->setText(Q(aQuestion.question));
  switch (aQuestion.type) {
    case TQZLAskType::atInteger:
      seNumber->SetDigits(0);
      seNumber->SetAsInteger(aQuestion.integer);
      break;
    case TQZLAskType::atNumber:
      seNumber->SetDigits(2);
      seNumber->SetValue(aQuestion.number);
      break;
    case TQZLAskType::atDateTime: {
      seNumber->hide();
      DTDate->show();
      DTHora->show();
      // Qt edits the day and the time in separate controls, so the value is split into its
      // calendar parts. Milliseconds are not handed on, and AnswerDateTime puts the two halves
      // together again with 0 for them.
      const TDateTimeParts p = DecodeDateTime(aQuestion.dateTime);
      DTDate->setDate(QDate(p.Year, p.Month, p.Day));
      DTHora->setTime(QTime(p.Hour, p.Minute, p.Second));
      break;
    }
    default: break;  // text questions are asked in an input box
  }
}

int64_t TfSelAnswer::AnswerInteger() const {
  return Trunc(seNumber->Value());
}

double TfSelAnswer::AnswerNumber() const { return static_cast<double>(seNumber->Value()); }

TDateTime TfSelAnswer::AnswerDateTime() const {
  const QDate d = DTDate->date();
  const QTime t = DTHora->time();
  return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), 0);
}

}  // namespace pnd
