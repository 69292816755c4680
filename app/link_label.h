// A label that acts as a web link: it reports the mouse entering and leaving it and a click on it,
// and leaves what to do with them (colour, opening the address) to its owner.
#pragma once

#include <QLabel>

namespace pnd {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void mouseEntered();
  void mouseLeft();
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace pnd
