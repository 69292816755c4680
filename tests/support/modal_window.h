// Acting on a modal window that a test's call opens: the action runs once the window is showing.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pnd::test {

// Runs action on the modal window of type Dialog that opens next, once it is showing. A window
// of another kind, or none, fails the test after two seconds instead of leaving it waiting.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    if (dialog == nullptr && ++*ticks < 400) return;
    timer->stop();
    timer->deleteLater();
    if (dialog != nullptr) {
      action(dialog);
      return;
    }
    ADD_FAILURE() << "the expected modal window did not show";
    if (modal != nullptr) modal->close();
  });
  timer->start();
}

}  // namespace pnd::test
