// The four margins of a layer's background picture, in the document's units.
#pragma once

#include <QDialog>

class QPushButton;

namespace pnd {

class TPondariVCL;
class TPNDSpinEditFloat;

class TfBackMargins : public QDialog {
  Q_OBJECT

 public:
  explicit TfBackMargins(QWidget* aParent = nullptr);

  // Shows the margins of layer aIdxLayer (1-based); the caller reads the spin edits after OK.
  void Ini(TPondariVCL* aLabel, int aIdxLayer);

  TPNDSpinEditFloat* seMarginTop = nullptr;
  TPNDSpinEditFloat* seMarginLeft = nullptr;
  TPNDSpinEditFloat* seMarginBottom = nullptr;
  TPNDSpinEditFloat* seMarginRight = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;
};

}  // namespace pnd
