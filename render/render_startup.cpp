#include "render/render_startup.h"

#include <mutex>

#include "foundation/startup.h"
#include "render/font_match.h"
#include "render/text_measure.h"

// GCC names AddressSanitizer with __SANITIZE_ADDRESS__, clang (the fuzzing build) through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PND_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PND_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PND_ADDRESS_SANITIZER)
// fontconfig leaks a small block while it parses its configuration files. It is not ours to mend,
// and under LeakSanitizer it would fail every program that measures text; this file is linked into
// every such program because it holds the start-up function.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace pnd {

void StartupRender() {
  static std::once_flag once;
  std::call_once(once, [] {
    StartupFoundation();
    InitFontMatching();
    // Other threads start in this state on their own: the measuring state is per thread.
    TPNDCalc::Reset();
  });
}

}  // namespace pnd
