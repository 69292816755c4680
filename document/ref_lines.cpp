/*
 * Zeroes the reference-line count and resets each fRefLines entry in place.
 */
#include "document/base_label.h"

namespace pnd {

void TPNDBaseLabel::ClearRefLines() {
  fNumRefLines = 0;
  for (TQZLRefLine& line : fRefLines) line.Reset();
}

}  // namespace pnd
