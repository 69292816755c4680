// GPX texts: the reader either refuses the text with EConvertError or returns paths of at least
// 2 points and waypoints, all within the coordinate ranges and the bounds, and not both empty.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/exceptions.h"
#include "import/gpx_reader.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

void CheckPoint(const pnd::TQZLGPXData& aData, const pnd::TQZLGPXPoint& p) {
  PND_FUZZ_REQUIRE(p.Latitude >= -90 && p.Latitude <= 90 && p.Longitude >= -180 && p.Longitude <= 180);
  PND_FUZZ_REQUIRE(p.Latitude >= aData.MinLatitude && p.Latitude <= aData.MaxLatitude);
  PND_FUZZ_REQUIRE(p.Longitude >= aData.MinLongitude && p.Longitude <= aData.MaxLongitude);
  PND_FUZZ_REQUIRE(p.HasElevation ? std::isfinite(p.Elevation) : p.Elevation == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  TQZLGPXData gpx;
  try {
    ParseGPX(std::string_view(reinterpret_cast<const char*>(data), size), gpx);
  } catch (const EConvertError&) {
    return 0;
  }
  PND_FUZZ_REQUIRE(!gpx.Paths.empty() || !gpx.Waypoints.empty());
  for (const TQZLGPXPoint& p : gpx.Waypoints) CheckPoint(gpx, p);
  bool track = false;
  for (const TQZLGPXPath& path : gpx.Paths) {
    PND_FUZZ_REQUIRE(path.Points.size() >= 2);
    PND_FUZZ_REQUIRE(!(track && path.Kind == TQZLGPXPathKind::gpkRoute));  // routes come first
    track = path.Kind == TQZLGPXPathKind::gpkTrack;
    for (const TQZLGPXPoint& p : path.Points) CheckPoint(gpx, p);
  }
  return 0;
}
