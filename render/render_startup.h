// Explicit start-up of the rendering layer's services: the foundation first, then text
// measurement (font matching loaded, this thread's measuring state reset), before any window
// exists. Calling it again does nothing.
#pragma once

namespace pnd {

void StartupRender();

}  // namespace pnd
