#include "foundation/web_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/exceptions.h"

namespace pnd {
namespace {

TQZLCoordinate LatLon(double aLat, double aLon) {
  TQZLCoordinate c;
  c.Lat = aLat;
  c.Lon = aLon;
  return c;
}

// The table made with PROJ (tools/gen_utm_reference.py): every zone, latitudes -80 to 84, across
// each zone. Forward within 2 mm, and the inverse of PROJ's metres gives back the longitude the
// code was handed within 2e-8 degrees.
TEST(WebMapUTM, MatchesTheReferenceTableInEveryZone) {
  std::ifstream in(std::string(PONDARI_TEST_DATA) + "/utm_reference.txt");
  ASSERT_TRUE(in) << "reference table missing";
  std::string line;
  int rows = 0;
  double worstE = 0, worstN = 0, worstLat = 0, worstLon = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int zone = 0;
    double lat = 0, lon = 0, easting = 0, northing = 0;
    fields >> zone >> lat >> lon >> easting >> northing;
    ASSERT_TRUE(fields) << line;
    TQZLCoordinate c = LatLon(lat, lon);
    TMap::ConvertToUTM(c);
    ASSERT_EQ(c.UTM_Zone, zone) << line;
    worstE = std::max(worstE, std::abs(c.UTM_X - easting));
    worstN = std::max(worstN, std::abs(c.UTM_Y - northing));
    EXPECT_NEAR(c.UTM_X, easting, 0.002) << line;
    EXPECT_NEAR(c.UTM_Y, northing, 0.002) << line;
    TQZLCoordinate back;
    back.UTM_Zone = zone;
    back.UTM_X = easting;
    back.UTM_Y = lat < 0 ? northing - 10000000 : northing;
    TMap::UTMToGeographic(back);
    worstLat = std::max(worstLat, std::abs(back.Lat - lat));
    worstLon = std::max(worstLon, std::abs(back.Lon - lon));
    EXPECT_NEAR(back.Lat, lat, 2e-8) << line;
    EXPECT_NEAR(back.Lon, lon, 2e-8) << line;
    ++rows;
  }
  EXPECT_GT(rows, 60 * 15);
  RecordProperty("worst", std::to_string(worstE) + " " + std::to_string(worstN) + " " + std::to_string(worstLat) +
                              " " + std::to_string(worstLon));
}

TEST(WebMapUTM, WorkedExamples) {
  TQZLCoordinate madrid = LatLon(40.4168, -3.7038);
  TMap::ConvertToUTM(madrid);
  EXPECT_EQ(madrid.UTM_Zone, 30);
  EXPECT_NEAR(madrid.UTM_X, 440290.47, 0.01);
  EXPECT_NEAR(madrid.UTM_Y, 4474257.38, 0.01);
  TQZLCoordinate back = madrid;
  back.Lat = back.Lon = 0;
  TMap::UTMToGeographic(back);
  EXPECT_NEAR(back.Lat, 40.4168, 1e-8);
  EXPECT_NEAR(back.Lon, -3.7038, 1e-8);

  // On zone 31's meridian: the single-precision meridian lies a little east of 3 degrees, so
  // the point sits about 9 mm west of the false easting.
  TQZLCoordinate meridian = LatLon(0, 3);
  TMap::ConvertToUTM(meridian);
  EXPECT_EQ(meridian.UTM_Zone, 31);
  EXPECT_EQ(meridian.UTM_Y, 0);
  EXPECT_LT(meridian.UTM_X, 500000);
  EXPECT_NEAR(meridian.UTM_X, 500000, 0.01);

  // South of the equator the false northing is added, and the inverse takes it as northern.
  TQZLCoordinate south = LatLon(-10, -3);
  TMap::ConvertToUTM(south);
  EXPECT_GT(south.UTM_Y, 8000000);
  TMap::UTMToGeographic(south);
  EXPECT_GT(std::abs(south.Lat + 10), 1);

  EXPECT_EQ(TMap::UTMZone(180), 61);
  EXPECT_EQ(TMap::UTMZone(-180), 1);

  TQZLCoordinate other = LatLon(40.4168, 0.5);
  TMap::ConvertToUTM(other);
  EXPECT_EQ(TMap::CalculateUTMDistance(madrid, other), -1);
  TQZLCoordinate near = madrid;
  near.UTM_X += 3;
  near.UTM_Y += 4;
  EXPECT_DOUBLE_EQ(TMap::CalculateUTMDistance(madrid, near), 5);
}

// The single-precision meridian: eastings up to 0.74 m off exact UTM far from the prime
// meridian, under 3 cm in zones 29 to 31. The table's longitudes carry that shift; here the
// shift itself is measured against the exact meridian.
TEST(WebMapUTM, SinglePrecisionMeridianShift) {
  double worst = 0, worstNear = 0;
  for (int zone = 1; zone <= 60; ++zone) {
    const double exact = (6.0 * zone - 183) * M_PI / 180;
    const double shiftMetres = std::abs(exact - TMap::CentralMeridian(zone)) * 6378137 * 0.9996;
    worst = std::max(worst, shiftMetres);
    if (zone >= 29 && zone <= 31) worstNear = std::max(worstNear, shiftMetres);
  }
  EXPECT_LT(worst, 0.75);
  EXPECT_GT(worst, 0.5);
  EXPECT_LT(worstNear, 0.03);
}

TEST(WebMapTiles, TilesScalesAndPixels) {
  int32_t x = -1, y = -1;
  EXPECT_TRUE(TMap::LatLonToTile(0, 0, 1, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_NEAR(TMap::CalculateScale(0, 256, 0), 156543.0339, 1e-4);

  // Pixel to coordinate: the centre pixel is the centre, 256 px east at zoom 0 is half the world.
  const TQZLCoordinate centre = LatLon(40.4168, -3.7038);
  const TQZLCoordinate same = TMap::PixelToCoordinate(400, 300, 800, 600, 15, centre);
  EXPECT_NEAR(same.Lat, 40.4168, 1e-9);
  EXPECT_NEAR(same.Lon, -3.7038, 1e-9);
  EXPECT_EQ(same.UTM_Zone, 30);
  const TQZLCoordinate east = TMap::PixelToCoordinate(256, 128, 256, 256, 0, LatLon(0, 0));
  EXPECT_NEAR(east.Lon, 180, 1e-9);
  EXPECT_NEAR(east.Lat, 0, 1e-9);
}

TEST(WebMapTiles, TileNumbersThatAreNoIntegersRaise) {
  struct Case {
    double lat, lon;
    int zone;
  };
  for (const Case& c : {Case{0, 0, 40}, Case{0, NAN, 3}, Case{NAN, 0, 3}, Case{0, 1e300, 3}, Case{0, -1e300, 3}}) {
    int32_t x = 7, y = 7;
    try {
      TMap::LatLonToTile(c.lat, c.lon, c.zone, x, y);
      ADD_FAILURE() << c.lat << " " << c.lon << " " << c.zone;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Error converting coordinates: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
  }
}

TEST(WebMapTiles, ServiceKinds) {
  for (int i = 0; i < 14; ++i) {
    const auto p = static_cast<TQZLMapProvider>(i);
    const bool wmts = p == TQZLMapProvider::mpSIGPAC || p == TQZLMapProvider::mpIGNBase ||
                      p == TQZLMapProvider::mpIGNPNOA;
    EXPECT_EQ(TMap::GetServiceType(p), wmts ? TQZLMapServiceType::mstWMTS : TQZLMapServiceType::mstTiles) << i;
  }
}

}  // namespace
}  // namespace pnd
