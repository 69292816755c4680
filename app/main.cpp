// Taldor: starts the engine's services, then shows the main window until it is closed.
#include <cstdio>
#include <exception>

#include <QApplication>

#include "app/main_window.h"
#include "component/component_startup.h"
#include "component/qt_host_ui.h"

int main(int argc, char** argv) {
  // The engine's services come up before any window exists, as the text measurement that the
  // label depends on must be ready before the first click.
  try {
    pnd::StartupComponent();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taldor: start-up failed: %s\n", e.what());
    return 1;
  }

  QApplication app(argc, argv);
  pnd::TQtHostUI host;
  pnd::TFMain form(host);
  host.SetParentWidget(&form);
  form.show();
  return app.exec();
}
