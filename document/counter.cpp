#include "document/counter.h"

#include <memory>

#include "document/base_label.h"

namespace pnd {

TPNDCounter& TPNDCounter::Create(TPNDBaseLabel& aOwner) {
  std::unique_ptr<TPNDCounter> counter(new TPNDCounter(aOwner));
  return aOwner.AdoptCounter(std::move(counter));
}

}  // namespace pnd
