// Drives the modal window a test is about to open: runs an action on it once it shows, so that
// nothing waits for a user. A window of another kind, or none, fails the test after two seconds
// instead of leaving it waiting.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pnd::test {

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
