// GML texts: the reader either refuses the text with EConvertError or returns a declared system,
// rings of at least 3 finite points, and bounds that hold every point.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/exceptions.h"
#include "import/gml_reader.h"
#include "tests/fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  TQZLGMLData gml;
  try {
    ParseGML(std::string_view(reinterpret_cast<const char*>(data), size), gml);
  } catch (const EConvertError&) {
    return 0;
  }
  PND_FUZZ_REQUIRE(gml.EPSG != 0);
  PND_FUZZ_REQUIRE(!gml.Rings.empty());
  for (const TQZLGMLRing& ring : gml.Rings) {
    PND_FUZZ_REQUIRE(ring.Points.size() >= 3);
    for (const TQZLGMLPoint& p : ring.Points) {
      PND_FUZZ_REQUIRE(std::isfinite(p.X) && std::isfinite(p.Y));
      PND_FUZZ_REQUIRE(p.X >= gml.MinX && p.X <= gml.MaxX && p.Y >= gml.MinY && p.Y <= gml.MaxY);
    }
  }
  return 0;
}
