#include "render/render_startup.h"

#include <mutex>

#include "foundation/address_sanitizer.h"
#include "foundation/startup.h"
#include "render/text/font_match.h"
#include "render/text/text_measure.h"

#if defined(PONDARI_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>

// fontconfig leaks a small block while it parses its configuration files. It is not ours to mend,
// and under LeakSanitizer it would fail every program that measures text; this file is linked into
// every such program because it holds the start-up function.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// The configuration is parsed here, at start-up, so its blocks are left out of the leak check
// where they are made. Matching them against the suppression instead makes LeakSanitizer
// symbolise their stacks when the program ends, which costs every test process about 0.4 s of
// CPU. Nothing but fontconfig allocates in between; its later leaks still meet the suppression.
void InitFontMatchingOutsideTheLeakCheck() {
#if defined(PONDARI_ADDRESS_SANITIZER)
  __lsan_disable();
#endif
  pnd::InitFontMatching();
#if defined(PONDARI_ADDRESS_SANITIZER)
  __lsan_enable();
#endif
}

}  // namespace

namespace pnd {

void StartupRender() {
  static std::once_flag once;
  std::call_once(once, [] {
    StartupFoundation();
    InitFontMatchingOutsideTheLeakCheck();
    // Other threads start in this state on their own: the measuring state is per thread.
    TPNDCalc::Reset();
  });
}

}  // namespace pnd
