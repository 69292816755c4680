// Pins the user's number settings for a test and restores them afterwards.
#pragma once

#include <string>

#include "foundation/number_format.h"

namespace pnd::test {

class TUserDecimal {
 public:
  explicit TUserDecimal(const std::string& aSeparator) : fSaved(UserFormatSettings()) {
    TFormatSettings s = fSaved;
    s.DecimalSeparator = aSeparator;
    s.ThousandSeparator = aSeparator == "," ? "." : ",";
    SetUserFormatSettings(s);
  }
  ~TUserDecimal() { SetUserFormatSettings(fSaved); }

 private:
  TFormatSettings fSaved;
};

}  // namespace pnd::test
