#include "component/dialogs/value_list_editors.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/value_lists.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

// The name asked for a new list or question: empty when the user gave none, and refused with
// "SameName" when exists says it is taken.
template <typename Exists>
std::string AskNewName(IHostUI& aHost, const std::string& aTitle, Exists&& exists) {
  const std::optional<std::string> name = aHost.InputBox(aTitle, TPNDMsg::GetPropValue("Name") + ":", "");
  if (!name || name->empty()) return {};
  if (exists(*name)) {
    aHost.MessageBox(THostMessageKind::Error, aTitle, TPNDMsg::GetErrorValue("SameName"), THostButtons::Ok);
    return {};
  }
  return *name;
}

bool ConfirmDelete(IHostUI& aHost, const std::string& aText) {
  return aHost.MessageBox(THostMessageKind::Confirmation, "", aText, THostButtons::YesNo) == THostAnswer::Yes;
}

// After the entry at aRemoved went: the previous one, or the first when the first went.
int AfterRemoval(int aRemoved, int aCount) {
  if (aCount == 0) return -1;
  return std::clamp(aRemoved - 1, 0, aCount - 1);
}

QString CellText(const QTableWidget& aGrid, int aRow) {
  const QTableWidgetItem* item = aGrid.item(aRow, 0);
  return item ? item->text() : QString();
}

void SetCellText(QTableWidget& aGrid, int aRow, const QString& aText) {
  if (QTableWidgetItem* item = aGrid.item(aRow, 0)) {
    item->setText(aText);
  } else {
    aGrid.setItem(aRow, 0, new QTableWidgetItem(aText));
  }
}

}  // namespace

// ---- TfListVal ---------------------------------------------------------------------------------

TfListVal::TfListVal(IHostUI& aHost, QWidget* aParent) : QDialog(aParent), fHost(aHost) {
  setObjectName("TfListVal");
  resize(242, 396);
  cbListVal = NamedCombo(this, "cbListVal");
  butAdd = NamedButton(this, "butAdd");
  butDelete = NamedButton(this, "butDelete");
  sgValues = new QTableWidget(1, 1, this);
  sgValues->setObjectName("sgValues");
  sgValues->horizontalHeader()->hide();
  sgValues->verticalHeader()->hide();
  sgValues->setColumnWidth(0, 200);
  sgValues->verticalHeader()->setDefaultSectionSize(24);
  sgValues->setEditTriggers(QAbstractItemView::AllEditTriggers);
  butAddVal = NamedButton(this, "butAddVal");
  butDeleteVal = NamedButton(this, "butDeleteVal");

  auto* layout = new QGridLayout(this);
  layout->addWidget(cbListVal, 0, 0, 1, 2);
  layout->addWidget(butAdd, 1, 0);
  layout->addWidget(butDelete, 1, 1);
  layout->addWidget(sgValues, 2, 0, 1, 2);
  layout->addWidget(butAddVal, 3, 0);
  layout->addWidget(butDeleteVal, 3, 1);

  const auto guard = [this](void (TfListVal::*aAction)()) {
    return [this, aAction] { Guarded(fHost, [this, aAction] { (this->*aAction)(); }); };
  };
  connect(cbListVal, &QComboBox::currentIndexChanged, this, guard(&TfListVal::ListChange));
  connect(butAdd, &QPushButton::clicked, this, guard(&TfListVal::AddList));
  connect(butDelete, &QPushButton::clicked, this, guard(&TfListVal::DeleteList));
  connect(butAddVal, &QPushButton::clicked, this, guard(&TfListVal::AddValue));
  connect(butDeleteVal, &QPushButton::clicked, this, guard(&TfListVal::DeleteValue));
  connect(sgValues, &QTableWidget::itemChanged, this, [this] {
    if (!fIntro) fModified = true;
  });
  auto* insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
  auto* ctrlInsert = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
  connect(insert, &QShortcut::activated, this, guard(&TfListVal::AddValue));
  connect(ctrlInsert, &QShortcut::activated, this, guard(&TfListVal::AddList));
}

void TfListVal::Ini(TPondariVCL& aLabel) {
  fLabel = &aLabel;
  fIntro = true;
  fIdx = -1;
  setWindowTitle(Q(TPNDMsg::GetDialogsValue("ValList")));
  butAdd->setText(Q(TPNDMsg::GetDialogsValue("Add") + " (Ctrl + Ins)"));
  butDelete->setText(Q(TPNDMsg::GetDialogsValue("Delete")));
  butAddVal->setText(Q(TPNDMsg::GetDialogsValue("Add") + " (Ins)"));
  butDeleteVal->setText(Q(TPNDMsg::GetDialogsValue("Delete")));
  cbListVal->clear();
  const TPNDData& data = aLabel.Data();
  for (int i = 1; i <= data.NumListVal(); ++i) cbListVal->addItem(Q(data.GetListVal(i)->Name()));
  cbListVal->setCurrentIndex(cbListVal->count() > 0 ? 0 : -1);
  fIntro = false;
  fIdx = cbListVal->currentIndex();
  LoadValues();
}

void TfListVal::LoadValues() {
  if (fIdx < 0 || fLabel == nullptr) return;
  const TQZValList* list = fLabel->Data().GetListVal(fIdx + 1);
  if (list == nullptr) return;
  fIntro = true;
  const std::vector<std::string>& values = list->Values();
  sgValues->setRowCount(std::max<int>(1, static_cast<int>(values.size())));
  SetCellText(*sgValues, 0, QString());
  for (size_t i = 0; i < values.size(); ++i) SetCellText(*sgValues, static_cast<int>(i), Q(values[i]));
  fIntro = false;
  fModified = false;
}

void TfListVal::CommitEdit() {
  // Moving the current cell ends the editor and writes its text into the grid.
  const QModelIndex current = sgValues->currentIndex();
  if (!current.isValid()) return;
  sgValues->setCurrentIndex(QModelIndex());
  sgValues->setCurrentIndex(current);
}

void TfListVal::SaveValues() {
  CommitEdit();
  if (fIdx < 0 || !fModified || fLabel == nullptr) return;
  TQZValList* list = fLabel->Data().GetListVal(fIdx + 1);
  if (list == nullptr) return;
  std::vector<std::string> values;
  for (int r = 0; r < sgValues->rowCount(); ++r) values.push_back(S(CellText(*sgValues, r)));
  list->AssignValues(values);
  fModified = false;
}

void TfListVal::ListChange() {
  if (fIntro) return;
  const int selected = cbListVal->currentIndex();
  if (selected == fIdx) return;
  SaveValues();
  fIdx = selected;
  LoadValues();
}

void TfListVal::AddList() {
  if (fLabel == nullptr) return;
  TPNDData& data = fLabel->Data();
  const std::string name = AskNewName(fHost, TPNDMsg::GetDialogsValue("NameList"),
                                      [&](const std::string& n) { return data.NameListExists(n); });
  if (name.empty() || !data.AddListVal(name)) return;
  SaveValues();
  fIntro = true;
  cbListVal->addItem(Q(name));
  cbListVal->setCurrentIndex(cbListVal->count() - 1);
  fIdx = cbListVal->currentIndex();
  for (int r = 0; r < sgValues->rowCount(); ++r) SetCellText(*sgValues, r, QString());
  sgValues->setCurrentCell(0, 0);
  fIntro = false;
  fModified = false;
}

void TfListVal::DeleteList() {
  if (fIdx < 0 || fLabel == nullptr) return;
  if (!ConfirmDelete(fHost, TPNDMsg::GetActionsValue("DeleteList"))) return;
  const int removed = fIdx;
  if (!fLabel->Data().DeleteList(removed + 1)) return;
  fModified = false;
  fIdx = -2;  // the next selection loads without saving
  cbListVal->removeItem(removed);
  cbListVal->setCurrentIndex(AfterRemoval(removed, cbListVal->count()));
  if (cbListVal->count() == 0) {
    fIntro = true;
    sgValues->setRowCount(1);
    SetCellText(*sgValues, 0, QString());
    fIntro = false;
    fIdx = -1;
  }
}

void TfListVal::AddValue() {
  if (fIdx < 0) return;
  CommitEdit();
  fIntro = true;
  if (!(sgValues->rowCount() == 1 && CellText(*sgValues, 0).isEmpty())) {
    sgValues->setRowCount(sgValues->rowCount() + 1);
    SetCellText(*sgValues, sgValues->rowCount() - 1, QString());
  }
  fIntro = false;
  sgValues->setCurrentCell(sgValues->rowCount() - 1, 0);
  sgValues->setFocus();
  fModified = true;
}

void TfListVal::DeleteValue() {
  const int row = sgValues->currentRow();
  if (row < 0) return;
  CommitEdit();
  fIntro = true;
  if (sgValues->rowCount() > 1) {
    sgValues->removeRow(row);
  } else {
    SetCellText(*sgValues, 0, QString());
  }
  fIntro = false;
  fModified = true;
}

void TfListVal::done(int aResult) {
  Guarded(fHost, [this] { SaveValues(); });
  QDialog::done(aResult);
}

// ---- TfListAsk ---------------------------------------------------------------------------------

TfListAsk::TfListAsk(IHostUI& aHost, QWidget* aParent) : QDialog(aParent), fHost(aHost) {
  setObjectName("TfListAsk");
  resize(242, 224);
  cbListAsk = NamedCombo(this, "cbListAsk");
  butAdd = NamedButton(this, "butAdd");
  butDelete = NamedButton(this, "butDelete");
  labQuestion = NamedLabel(this, "labQuestion");
  memQuest = NamedMemo(this, "memQuest");
  labType = NamedLabel(this, "labType");
  cbType = NamedCombo(this, "cbType");

  auto* layout = new QGridLayout(this);
  layout->addWidget(cbListAsk, 0, 0, 1, 2);
  layout->addWidget(butAdd, 1, 0);
  layout->addWidget(butDelete, 1, 1);
  layout->addWidget(labQuestion, 2, 0, 1, 2);
  layout->addWidget(memQuest, 3, 0, 1, 2);
  layout->addWidget(labType, 4, 0);
  layout->addWidget(cbType, 4, 1);

  const auto guard = [this](void (TfListAsk::*aAction)()) {
    return [this, aAction] { Guarded(fHost, [this, aAction] { (this->*aAction)(); }); };
  };
  connect(cbListAsk, &QComboBox::currentIndexChanged, this, guard(&TfListAsk::ListChange));
  connect(butAdd, &QPushButton::clicked, this, guard(&TfListAsk::AddQuestion));
  connect(butDelete, &QPushButton::clicked, this, guard(&TfListAsk::DeleteQuestion));
  connect(memQuest, &QPlainTextEdit::textChanged, this, [this] {
    if (fIntro || fIdx < 0 || fLabel == nullptr) return;
    if (TQZAskField* q = fLabel->Data().GetAskField(fIdx + 1)) q->Question = S(memQuest->toPlainText());
  });
  connect(cbType, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
    if (fIntro || fIdx < 0 || aIndex < 0 || fLabel == nullptr) return;
    if (TQZAskField* q = fLabel->Data().GetAskField(fIdx + 1)) q->AskType = static_cast<TQZLAskType>(aIndex);
  });
  auto* insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
  connect(insert, &QShortcut::activated, this, guard(&TfListAsk::AddQuestion));
}

void TfListAsk::Ini(TPondariVCL& aLabel) {
  fLabel = &aLabel;
  fIntro = true;
  fIdx = -1;
  setWindowTitle(Q(TPNDMsg::GetDialogsValue("AskList")));
  butAdd->setText(Q(TPNDMsg::GetDialogsValue("Add") + " (Ins)"));
  butDelete->setText(Q(TPNDMsg::GetDialogsValue("Delete")));
  labQuestion->setText(Q(TPNDMsg::GetDialogsValue("Quest")));
  labType->setText(Q(TPNDMsg::GetDialogsValue("AnsType")));
  cbType->clear();
  for (const char* id : {"Text", "Integer", "Number", "DateTime"}) cbType->addItem(Q(TPNDMsg::GetListValue(id)));
  cbListAsk->clear();
  const TPNDData& data = aLabel.Data();
  for (int i = 1; i <= data.NumQuestions(); ++i) cbListAsk->addItem(Q(data.GetAskField(i)->Name()));
  cbListAsk->setCurrentIndex(cbListAsk->count() > 0 ? 0 : -1);
  fIntro = false;
  fIdx = cbListAsk->currentIndex();
  ShowQuestion();
}

void TfListAsk::ShowQuestion() {
  fIntro = true;
  const TQZAskField* q = fIdx >= 0 && fLabel != nullptr ? fLabel->Data().GetAskField(fIdx + 1) : nullptr;
  if (q == nullptr) {
    memQuest->clear();
    cbType->setCurrentIndex(-1);
  } else {
    memQuest->setPlainText(Q(q->Question));
    cbType->setCurrentIndex(static_cast<int>(q->AskType));
  }
  fIntro = false;
}

void TfListAsk::ListChange() {
  if (fIntro) return;
  const int selected = cbListAsk->currentIndex();
  if (selected == fIdx) return;
  fIdx = selected;
  ShowQuestion();
}

void TfListAsk::AddQuestion() {
  if (fLabel == nullptr) return;
  TPNDData& data = fLabel->Data();
  const std::string name = AskNewName(fHost, TPNDMsg::GetDialogsValue("NameQuest"),
                                      [&](const std::string& n) { return data.NameAskExists(n); });
  if (name.empty() || !data.AddAskVal(name)) return;
  fIntro = true;
  cbListAsk->addItem(Q(name));
  cbListAsk->setCurrentIndex(cbListAsk->count() - 1);
  fIdx = cbListAsk->currentIndex();
  memQuest->clear();
  cbType->setCurrentIndex(-1);
  fIntro = false;
  memQuest->setFocus();
}

void TfListAsk::DeleteQuestion() {
  if (fIdx < 0 || fLabel == nullptr) return;
  if (!ConfirmDelete(fHost, TPNDMsg::GetActionsValue("DeleteQuest"))) return;
  const int removed = fIdx;
  if (!fLabel->Data().DeleteAsk(removed + 1)) return;
  fIdx = -2;
  cbListAsk->removeItem(removed);
  cbListAsk->setCurrentIndex(AfterRemoval(removed, cbListAsk->count()));
  if (cbListAsk->count() == 0) {
    fIdx = -1;
    ShowQuestion();
  }
}

}  // namespace pnd
