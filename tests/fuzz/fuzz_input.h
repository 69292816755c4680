// Reads a fuzz input as typed fields followed by a free tail: a field the input is too short for
// reads as zero, so every input, however short, means something.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pnd::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

  template <class T>
  T Take() {
    T value{};
    const size_t n = fPos + sizeof(T) <= fSize ? sizeof(T) : fSize - fPos;
    std::memcpy(&value, fData + fPos, n);
    fPos += n;
    return value;
  }
  // A coordinate in base points: mostly on or near the label (a 16-bit value in 10 micrometre
  // steps), sometimes any 64-bit value.
  int64_t TakeCoordinate() {
    if (Take<uint8_t>() % 8 == 0) return Take<int64_t>();
    return static_cast<int64_t>(Take<int16_t>()) * 10;
  }
  std::string Rest() const { return std::string(reinterpret_cast<const char*>(fData) + fPos, fSize - fPos); }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fPos = 0;
};

}  // namespace pnd::fuzz
