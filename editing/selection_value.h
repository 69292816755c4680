// One selection handle (grip) of the interactive editor, in the document's display unit.
#pragma once

#include <cstdint>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseItem;

struct TQZSelectionValue {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TQZLSelType SelType = TQZLSelType::stNone;
  TPNDBaseItem* Item = nullptr;  // refers, never owns
  int16_t Pos = 0;

  void Reset() { *this = TQZSelectionValue{}; }
};

}  // namespace pnd
