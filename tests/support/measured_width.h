// The width of a text as the measurement gives it in a family at a 4 mm font height, regular.
#pragma once

#include <cstdint>
#include <string>

#include "render/text/text_measure.h"

namespace pnd::test {

inline int32_t MeasuredWidth(const char* aFamily, const std::string& aText) {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aFamily, 4000, false, false, asc, des, und, lh, ratio);
  return TPNDCalc::CalcTxtSize(aText);
}

}  // namespace pnd::test
