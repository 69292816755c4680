#include "foundation/startup.h"

#include <mutex>

namespace pnd {

void StartupFoundation() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Services are added here as the foundation grows (the message catalogue's built-in texts).
  });
}

}  // namespace pnd
