// The GUI application and the measuring services the painting benchmarks need, started once.
#pragma once

#include <QGuiApplication>

#include "render/render_startup.h"

namespace pnd::bench {

inline QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

}  // namespace pnd::bench
