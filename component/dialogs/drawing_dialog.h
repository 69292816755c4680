// The property window of a document in flow-chart or drawing mode: the drawing's name, the paper
// and its orientation, the drawing scale with the real-world size of the drawing area, and the
// title-block texts. It changes nothing itself: after OK the component writes its values back
// (WriteBack) inside one update bracket.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pnd {

class TPNDSpinEditFloat;
class TPondariVCL;

class TfDrawing : public QDialog {
  Q_OBJECT

 public:
  explicit TfDrawing(QWidget* aParent = nullptr);
  void Ini(TPondariVCL& aLabel);
  // The dialog's values into the document, in the order the document expects them; the caller
  // holds the update bracket.
  void WriteBack(TPondariVCL& aLabel) const;
  // The drawing area's text as shown ("Drawing Area: 29,700.00 mm x 21,000.00 mm").
  QString DrawingAreaText() const;

  QTabWidget* PageLab = nullptr;
  QLabel* labName = nullptr;
  QLineEdit* edName = nullptr;
  QComboBox* cbPapers = nullptr;
  QLabel* labPaperSize = nullptr;
  QLabel* labWidth = nullptr;
  QLabel* labHeight = nullptr;
  TPNDSpinEditFloat* sePaperWidth = nullptr;
  TPNDSpinEditFloat* sePaperHeight = nullptr;
  QLabel* labUnitWidth = nullptr;
  QLabel* labUnitHeight = nullptr;
  QRadioButton* RaBuVer = nullptr;
  QRadioButton* RaBuHor = nullptr;
  QLabel* labScale = nullptr;
  TPNDSpinEditFloat* seScale = nullptr;
  QLabel* labDrawArea = nullptr;
  QLabel* labTitle = nullptr;
  QLabel* labAuthor = nullptr;
  QLabel* labPromoter = nullptr;
  QLabel* labDate = nullptr;
  QLabel* labProject = nullptr;
  QLabel* labNote = nullptr;
  QLineEdit* edTitle = nullptr;
  QLineEdit* edAuthor = nullptr;
  QLineEdit* edPromoter = nullptr;
  QLineEdit* edDate = nullptr;
  QLineEdit* edProject = nullptr;
  QPlainTextEdit* memNote = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;

 private:
  void PaperChange();
  void OrientationChange();
  void CalcArea();

  TPondariVCL* fLabel = nullptr;
  bool fIntro = false;
};

}  // namespace pnd
