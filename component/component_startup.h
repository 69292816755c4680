// Explicit start-up of the component layer: the rendering layer's services (the foundation and
// text measurement), then the item factory's resolution and its diagram loader, which documents
// hand their diagram texts to. The program and the Qt test mains call it before any window
// exists. Calling it again does nothing more.
#pragma once

namespace pnd {

void StartupComponent();

}  // namespace pnd
