// Answers of the place-search services: the first byte picks the reader, the rest is the answer.
// Each reader returns False, or finite coordinates, or raises EConvertError; nothing else.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/exceptions.h"
#include "import/geocoding_answers.h"
#include "tests/fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  if (size == 0) return 0;
  const std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  double lat = 1234, lon = 5678;
  bool found = false;
  try {
    found = data[0] % 2 == 0 ? ReadPlaceSearchAnswer(answer, lat, lon) : ReadGeocodeAnswer(answer, lat, lon);
  } catch (const EConvertError&) {
    PND_FUZZ_REQUIRE(lat == 1234 && lon == 5678);
    return 0;
  }
  if (found)
    PND_FUZZ_REQUIRE(std::isfinite(lat) && std::isfinite(lon));
  else
    PND_FUZZ_REQUIRE(lat == 1234 && lon == 5678);
  return 0;
}
