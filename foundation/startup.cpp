#include "foundation/startup.h"

#include <mutex>

#include "foundation/message_catalogue.h"
#include "foundation/number_format.h"

namespace pnd {

void StartupFoundation() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The message catalogue starts with its built-in English texts.
    TPNDMsg::LoadResources("");
    // Texts the user reads take the locale's separators.
    SetUserFormatSettings(LocaleFormatSettings());
  });
}

}  // namespace pnd
