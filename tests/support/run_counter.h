// A counter for print-run tests: named, with a text before its number, running from aFrom to aTo
// in steps of aStep, each number on aRepeat labels (set through the setters, NumTo first, so that
// any range can be given).
#pragma once

#include <string>

#include "document/base_label.h"
#include "document/counter.h"

namespace pnd::test {

inline TPNDCounter& RunCounter(TPNDBaseLabel& aDoc, const std::string& aName, const std::string& aBefore, int64_t aFrom,
                               int64_t aTo, int32_t aStep, int16_t aRepeat) {
  TPNDCounter& counter = TPNDCounter::Create(aDoc);
  counter.Name = aName;
  counter.TextBefore = aBefore;
  counter.SetNumTo(aTo);
  counter.SetNumFrom(aFrom);
  counter.SetStep(aStep);
  counter.SetRepetition(aRepeat);
  return counter;
}

}  // namespace pnd::test
