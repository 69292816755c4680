// The editors of the document's value lists and print-time questions. They change the document
// at once (lists and questions on add and delete, question texts and types at every change, the
// values of a list when another list is chosen and when the window closes); they have no OK or
// Cancel. Input boxes and confirmations go through the host seam.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace pnd {

class IHostUI;
class TPondariVCL;

// Named lists of texts from which one is chosen at print time. Insert adds a value, Ctrl+Insert a
// list.
class TfListVal : public QDialog {
  Q_OBJECT

 public:
  explicit TfListVal(IHostUI& aHost, QWidget* aParent = nullptr);
  void Ini(TPondariVCL& aLabel);
  void done(int aResult) override;

  QComboBox* cbListVal = nullptr;
  QPushButton* butAdd = nullptr;
  QPushButton* butDelete = nullptr;
  QTableWidget* sgValues = nullptr;
  QPushButton* butAddVal = nullptr;
  QPushButton* butDeleteVal = nullptr;

 private:
  void LoadValues();
  void SaveValues();
  void ListChange();
  void AddList();
  void DeleteList();
  void AddValue();
  void DeleteValue();
  // Ends a cell edit in progress, so that its text is in the grid.
  void CommitEdit();

  IHostUI& fHost;
  TPondariVCL* fLabel = nullptr;
  int fIdx = -1;
  bool fIntro = false;
  bool fModified = false;
};

// The questions: a name, the question text and the answer type. Insert adds a question.
class TfListAsk : public QDialog {
  Q_OBJECT

 public:
  explicit TfListAsk(IHostUI& aHost, QWidget* aParent = nullptr);
  void Ini(TPondariVCL& aLabel);

  QComboBox* cbListAsk = nullptr;
  QPushButton* butAdd = nullptr;
  QPushButton* butDelete = nullptr;
  QLabel* labQuestion = nullptr;
  QPlainTextEdit* memQuest = nullptr;
  QLabel* labType = nullptr;
  QComboBox* cbType = nullptr;

 private:
  void ShowQuestion();
  void ListChange();
  void AddQuestion();
  void DeleteQuestion();

  IHostUI& fHost;
  TPondariVCL* fLabel = nullptr;
  int fIdx = -1;
  bool fIntro = false;
};

}  // namespace pnd
