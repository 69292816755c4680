// The part notation of packaging drawings. The first byte picks a box style (even) or a drill
// style (odd), the rest is the text. A run either parses to finite numbers or raises the
// notation's own error with no drill points or slots; any other outcome aborts.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "items/charts/package_notation.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool drill = data[0] % 2 == 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TPackagePart part{50, 40, 0, false, {{"old", 1, 2, 3, 4}}, {}};
  try {
    ParsePartNotation(text, drill, part);
  } catch (const EWoodNotationError&) {
    PND_FUZZ_REQUIRE(part.DrillPoints.empty() && part.Slots.empty());
    return 0;
  }
  PND_FUZZ_REQUIRE(std::isfinite(part.Width) && std::isfinite(part.Length) && std::isfinite(part.Height));
  PND_FUZZ_REQUIRE(!drill || part.Height == 0);
  PND_FUZZ_REQUIRE(drill || part.DrillPoints.empty());
  for (const TDrillPoint& d : part.DrillPoints)
    PND_FUZZ_REQUIRE(std::isfinite(d.X) && std::isfinite(d.Y) && std::isfinite(d.Diameter) && std::isfinite(d.Depth));
  for (const TSlot& s : part.Slots)
    PND_FUZZ_REQUIRE(std::isfinite(s.X1) && std::isfinite(s.Y1) && std::isfinite(s.X2) && std::isfinite(s.Y2) &&
                     std::isfinite(s.Diameter) && std::isfinite(s.Depth) && s.X1 <= part.Width &&
                     s.X2 <= part.Width && s.Y1 <= part.Length && s.Y2 <= part.Length);
  return 0;
}
