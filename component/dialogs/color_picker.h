// The ARGB colour picker: the host's colour dialog gives red, green and blue, an alpha spin edit
// the alpha, and a swatch shows the colour over the window's background (so a transparent colour
// lets it through).
#pragma once

#include <QDialog>

#include "foundation/colors.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace pnd {

class IHostUI;

class TfSelColor : public QDialog {
  Q_OBJECT

 public:
  // The colour dialog asks through aHost, which outlives the window.
  TfSelColor(IHostUI& aHost, QWidget* aParent = nullptr);

  // Starts from aColor: the alpha spin edit takes its alpha byte.
  void Ini(TAlphaColor aColor);
  // The chosen colour (read after the OK result).
  TAlphaColor Color() const { return fColor; }

  // Asks the colour dialog for red, green and blue; the alpha stays the spin edit's. A cancelled
  // dialog keeps the colour. Runs once the window is shown and on a press on the swatch.
  void PickColor();

  QSpinBox* seAlpha = nullptr;
  QWidget* paintColor = nullptr;
  QLabel* labAlpha = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void AlphaChanged(int aValue);

  IHostUI& fHost;
  TAlphaColor fColor = 0xFF000000;
  bool fIntro = false;
  bool fShownOnce = false;
};

}  // namespace pnd
