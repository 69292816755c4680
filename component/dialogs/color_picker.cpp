// The ARGB colour picker.
#include "component/dialogs/color_picker.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "component/dialogs/dialog_support.h"
#include "component/host_ui.h"
#include "foundation/message_catalogue.h"

namespace pnd {

TfSelColor::TfSelColor(IHostUI& aHost, QWidget* aParent) : QDialog(aParent), fHost(aHost) {
  setFixedSize(216, 96);
  paintColor = new QWidget(this);
  paintColor->setObjectName("paintColor");
  paintColor->setGeometry(8, 8, 80, 80);
  paintColor->setCursor(Qt::PointingHandCursor);
  // The swatch is a plain widget without a class of its own, so its painting and its mouse presses
  // are handled in eventFilter.
  paintColor->installEventFilter(this);
  labAlpha = new QLabel(this);
  labAlpha->setGeometry(100, 8, 100, 16);
  seAlpha = new QSpinBox(this);
  seAlpha->setObjectName("seAlpha");
  seAlpha->setGeometry(100, 26, 100, 24);
  seAlpha->setRange(0, 255);
  seAlpha->setValue(255);
  butOK = NamedButton(this, "butOK");
  butOK->setGeometry(100, 62, 50, 26);
  butCancel = NamedButton(this, "butCancel");
  butCancel->setGeometry(154, 62, 54, 26);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(seAlpha, &QSpinBox::valueChanged, this, &TfSelColor::AlphaChanged);
}

void TfSelColor::Ini(TAlphaColor aColor) {
  // Setting the spin edit below signals AlphaChanged at once when the value differs. The flag
  // makes that call return, as the colour is taken over whole here.
  fIntro = true;
  setWindowTitle(Q(TPNDMsg::GetPropValue("Color")));
  labAlpha->setText(Q(TPNDMsg::GetPropValue("Alpha")));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  fColor = aColor;
  // The alpha is the top byte: 0x80FF0000 shows 128.
  seAlpha->setValue(static_cast<int>(aColor >> 24));
  paintColor->update();
  fIntro = false;
}

void TfSelColor::PickColor() {
  // The dialog is given an opaque form of the colour; the alpha is left to the spin edit.
  const std::optional<TAlphaColor> chosen =
      fHost.ColorDialog(TPNDMsg::GetPropValue("Color"), fColor | 0xFF000000u);
  if (!chosen) return;
  // Whatever alpha the dialog returns is masked off. With 128 in the spin edit, a chosen
  // 0xFF00FF00 becomes 0x8000FF00.
  fColor = (static_cast<TAlphaColor>(seAlpha->value()) << 24) | (*chosen & 0x00FFFFFFu);
  paintColor->update();
}

void TfSelColor::AlphaChanged(int aValue) {
  if (fIntro) return;
  fColor = (static_cast<TAlphaColor>(aValue & 0xFF) << 24) | (fColor & 0x00FFFFFFu);
  paintColor->update();
}

void TfSelColor::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  // A window that is hidden and shown again gets another show event; the flag keeps the colour
  // dialog from opening by itself a second time.
  if (fShownOnce) return;
  fShownOnce = true;
  // Once the window stands, the colour dialog opens over it.
  QTimer::singleShot(0, this, &TfSelColor::PickColor);
}

bool TfSelColor::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == paintColor) {
    if (aEvent->type() == QEvent::MouseButtonPress) {
      PickColor();
      return true;
    }
    if (aEvent->type() == QEvent::Paint) {
      // The colour with its alpha over whatever the window shows there.
      QPainter p(paintColor);
      // QColor::fromRgba keeps the alpha, whereas the QColor constructor that takes a QRgb ignores
      // it and would paint an opaque swatch.
      p.fillRect(paintColor->rect(), QColor::fromRgba(fColor));
      return true;
    }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

}  // namespace pnd
