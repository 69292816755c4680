// The property window of a document in labelling mode: the label sheet with a live picture of
// it, the printing start, the number of labels and repetitions, the counters, and the print-time
// data sources. Sheet, printing and data-selection values go back to the document only after OK
// (WriteBack, inside the caller's update bracket); counters, the CSV binding and its field types,
// the JSON data, value lists and questions change the document at once, whatever the result.
// Messages, input boxes and file dialogs go through the host seam; no error leaves a slot.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace pnd {

class IHostUI;
class TPNDCounter;
class TPNDSpinEditFloat;
class TPondariVCL;
class TfLabelling;

// The paint box of the sheet picture: shows the dialog's bitmap, a hand over the labels, and a
// press on a label makes it the first to print.
class TSheetPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TSheetPaintBox(TfLabelling& aOwner, QWidget* aParent);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;

 private:
  TfLabelling& fOwner;
};

class TfLabelling : public QDialog {
  Q_OBJECT

 public:
  explicit TfLabelling(IHostUI& aHost, QWidget* aParent = nullptr);
  void Ini(TPondariVCL& aLabel);
  // The sheet, printing and data-selection values into the document, in the order the document
  // expects them; the caller holds the update bracket.
  void WriteBack(TPondariVCL& aLabel) const;
  void done(int aResult) override;

  // The sheet picture and its geometry in pixels (paper size dw x dh at px, py; label al x hl;
  // margins ml, mt; gaps gh, gv), as last drawn.
  const QImage& SheetBitmap() const { return fBmp; }
  int avWidth = 0, avHeight = 0, dw = 0, dh = 0, px = 0, py = 0, al = 0, hl = 0, ml = 0, mt = 0, gh = 0, gv = 0;
  // Whether a point of the paint box lies on the block of labels.
  bool OverLabels(int x, int y) const;
  // Makes the label under the point the first to print.
  void PickFirstLabel(int x, int y);
  void DrawSheet();

  QTabWidget* PageLab = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;
  QCheckBox* cbContinousPaper = nullptr;
  // Dimensions
  QLabel* labName = nullptr;
  QLineEdit* edName = nullptr;
  QGroupBox* grLabelSize = nullptr;
  QGroupBox* grSeparation = nullptr;
  QGroupBox* grMargins = nullptr;
  QGroupBox* grDisposition = nullptr;
  QGroupBox* grPaperSize = nullptr;
  TPNDSpinEditFloat* seWidth = nullptr;
  TPNDSpinEditFloat* seHeight = nullptr;
  TPNDSpinEditFloat* seGapX = nullptr;
  TPNDSpinEditFloat* seGapY = nullptr;
  TPNDSpinEditFloat* seMargLeft = nullptr;
  TPNDSpinEditFloat* seMargTop = nullptr;
  TPNDSpinEditFloat* seRows = nullptr;
  TPNDSpinEditFloat* seColumns = nullptr;
  QComboBox* cbPapers = nullptr;
  TPNDSpinEditFloat* sePaperWidth = nullptr;
  TPNDSpinEditFloat* sePaperHeight = nullptr;
  QRadioButton* RaBuVer = nullptr;
  QRadioButton* RaBuHor = nullptr;
  TSheetPaintBox* paintLab = nullptr;
  // Printing
  QGroupBox* grFirstLabel = nullptr;
  QGroupBox* grNumLabs = nullptr;
  QGroupBox* grCounters = nullptr;
  TPNDSpinEditFloat* edFirstRow = nullptr;
  TPNDSpinEditFloat* edFirstCol = nullptr;
  TPNDSpinEditFloat* edNumLabs = nullptr;
  TPNDSpinEditFloat* edRepetition = nullptr;
  QListWidget* ListBoxCounters = nullptr;
  QLineEdit* EdCounterName = nullptr;
  TPNDSpinEditFloat* seCounterStep = nullptr;
  TPNDSpinEditFloat* seNumFrom = nullptr;
  TPNDSpinEditFloat* seNumTo = nullptr;
  QLineEdit* edTextBefore = nullptr;
  QLineEdit* edTextAfter = nullptr;
  QLineEdit* edFormat = nullptr;
  QPushButton* butAddCounter = nullptr;
  QPushButton* butSaveCounter = nullptr;
  QPushButton* butDeleteCounter = nullptr;
  // Data
  QComboBox* cbData = nullptr;
  QComboBox* cbFieldRepeat = nullptr;
  QPushButton* butJson = nullptr;
  QCheckBox* ckLinkData = nullptr;
  QCheckBox* ckSaveJson = nullptr;
  QLineEdit* butEdCsvFile = nullptr;
  QComboBox* cbSeparator = nullptr;
  QComboBox* cbQuotes = nullptr;
  QCheckBox* ckHeader = nullptr;
  QPushButton* butCheckCsv = nullptr;
  QTableWidget* sgFields = nullptr;
  QComboBox* cbFieldTypes = nullptr;
  QPushButton* butListVal = nullptr;
  QPushButton* butAskList = nullptr;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void SetTexts();
  void PaperChange();
  void OrientationChange();
  void LabelSizeChange(bool aWidth);
  void PaperSizeChange(bool aWidth);
  void DispositionChange();
  void ContinousPaperClick();
  void ApplyContinousPaper(bool aOn);
  // Counters
  void FillCounters();
  void ShowCounter();
  void CounterEdited();
  bool CheckPendingCounter();
  void CounterChosen();
  void AddCounter();
  void SaveCounter(bool aNew);
  void DeleteCounter();
  TPNDCounter* ShownCounter() const;
  // Data
  void FillData();
  void FillFieldRepeat();
  void FillFields();
  void DataChange();
  void ChooseCsvFile();
  void CheckCsv();
  void FieldCellChosen(int aRow, int aColumn);
  void FieldTypeChosen(int aIndex);
  void EditJson();
  void EditLists();
  void EditQuestions();
  template <typename Action>
  void Guard(Action&& aAction);

  IHostUI& fHost;
  TPondariVCL* fLabel = nullptr;
  bool fIntro = false;
  bool fNeedSaveCounter = false;
  int fCounterRow = -1;  // the list entry whose counter the fields show
  int fFieldRow = -1;    // the field grid's row under the type chooser
  QImage fBmp;
};

}  // namespace pnd
