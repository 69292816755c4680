// What painting fuzz targets start: the measuring services and one offscreen GUI application.
#pragma once

#include <QGuiApplication>

#include "render/render_startup.h"

namespace pnd::fuzz {

inline void StartPainting() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  StartupRender();
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

}  // namespace pnd::fuzz
