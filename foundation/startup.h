// Explicit start-up of the foundation's services (the message catalogue among them). `main` and
// the test mains call the start-up function of the highest layer they use; each layer's function
// starts the layers below it first. Calling it again does nothing.
#pragma once

namespace pnd {

void StartupFoundation();

}  // namespace pnd
