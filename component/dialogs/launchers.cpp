// The component's launchers of the layer, dimension-style and preview windows: each window is
// created, initialised with the component, shown modally on the calling (main) thread and freed,
// also when an exception passes.
#include <QApplication>

#include "component/dialogs/dim_style_dialog.h"
#include "component/dialogs/layers_dialog.h"
#include "component/dialogs/preview_window.h"
#include "component/pondari_vcl.h"
#include "foundation/exceptions.h"

namespace pnd {

namespace {

void RequireMainThread(const TPondariVCL& aLabel, const char* aWindow) {
  if (!aLabel.OnMainThread()) throw EInvalidOpException(std::string("The ") + aWindow + " opens on the main thread only");
}

}  // namespace

void TPondariVCL::EditLayers() {
  RequireMainThread(*this, "layers window");
  {
    TfLayers window(QApplication::activeWindow());
    window.Ini(this);
    window.exec();
  }
  Refresh();
}

void TPondariVCL::EditDimStyles() {
  if (EditorMode() != TQZLEditorMode::emDrawing) return;
  RequireMainThread(*this, "dimension-style window");
  {
    TfDimStls window;
    window.Ini(this);
    window.exec();
  }
  CalcDimValues();
  Refresh();
}

void TPondariVCL::Preview() {
  RequireMainThread(*this, "preview window");
  TfPreview window;
  window.Ini(this);
  window.exec();
}

}  // namespace pnd
