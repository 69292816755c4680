#include "foundation/item_points.h"

#include <cstdint>
#include <new>
#include <stdexcept>

namespace pnd {

void TItemPoints::Grow(size_t aCapacity) {
  // The count is held in 32 bits; a vector of points would refuse far less than this anyway.
  if (aCapacity > UINT32_MAX / sizeof(TQZLPto)) throw std::length_error("TItemPoints: too many points");
  auto* fresh = static_cast<TQZLPto*>(::operator new(aCapacity * sizeof(TQZLPto)));
  for (size_t i = 0; i < size_; ++i) fresh[i] = data_[i];
  if (!Inline()) Free(data_);
  data_ = fresh;
  cap_ = static_cast<uint32_t>(aCapacity);
}

void TItemPoints::Free(TQZLPto* aPoints) { ::operator delete(aPoints); }

}  // namespace pnd
