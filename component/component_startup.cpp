#include "component/component_startup.h"

#include <mutex>

#include "component/factory.h"
#include "document/diagram_loader.h"
#include "render/render_startup.h"

namespace pnd {

void StartupComponent() {
  StartupRender();
  // Once only, so that a later call does not undo a resolution the host has set since.
  static std::once_flag once;
  std::call_once(once, [] {
    TPNDFactory::SetDPI(96, 96);
    RegisterDiagramLoader(&TPNDFactory::LoadDiagram);
  });
}

}  // namespace pnd
