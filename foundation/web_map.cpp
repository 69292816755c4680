#include "foundation/web_map.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

using ld = long double;

constexpr ld kPi = 3.14159265358979323846264338327950288L;
constexpr ld kDegToRad = kPi / 180;
constexpr ld kRadToDeg = 57.29577951308232;
constexpr ld kA = TMap::kSemiMajorAxis;
constexpr ld kE2 = TMap::kEccentricitySquared;
constexpr ld kEp2 = kE2 / (1 - kE2);
constexpr ld kK0 = TMap::kScaleFactor;
constexpr ld kFalseEasting = 500000;
constexpr ld kFalseNorthing = 10000000;

// A tile number as an Integer; anything that is not one is a conversion error.
int32_t TileNumber(ld aValue) {
  const ld f = std::floor(aValue);
  if (!std::isfinite(f)) throw EConvertError("Error converting coordinates: Invalid floating point operation");
  if (f < std::numeric_limits<int32_t>::min() || f > std::numeric_limits<int32_t>::max())
    throw EConvertError("Error converting coordinates: Tile number out of range");
  return static_cast<int32_t>(f);
}

}  // namespace

int32_t TMap::UTMZone(double aLon) {
  return static_cast<int32_t>(std::trunc((static_cast<ld>(aLon) + 180) / 6)) + 1;
}

float TMap::CentralMeridian(int32_t aZone) {
  return static_cast<float>(static_cast<ld>(6 * static_cast<int64_t>(aZone) - 183) * kDegToRad);
}

long double TMap::MercatorX(long double aLon, long double aWorldSize) {
  return (aLon + 180) / 360 * aWorldSize;
}

long double TMap::MercatorY(long double aLat, long double aWorldSize) {
  const ld f = aLat * kDegToRad;
  return (1 - std::log(std::tan(f) + 1 / std::cos(f)) / kPi) / 2 * aWorldSize;
}

double TMap::CalculateScale(double aLatitude, int32_t aImageWidth, int32_t aZoom) {
  const ld n = std::exp2(static_cast<ld>(aZoom));
  return static_cast<double>(std::cos(aLatitude * kDegToRad) * static_cast<ld>(kEarthCircumference) /
                             (n * aImageWidth));
}

double TMap::GroundResolution(int32_t aZoom, double aLat) {
  return static_cast<double>(std::cos(aLat * kDegToRad) * static_cast<ld>(kGroundResolution0) /
                             std::exp2(static_cast<ld>(aZoom)));
}

bool TMap::LatLonToTile(double aLat, double aLon, int32_t aZoom, int32_t& aTileX, int32_t& aTileY) {
  const ld n = std::exp2(static_cast<ld>(aZoom));
  const int32_t x = TileNumber(MercatorX(aLon, n));
  const int32_t y = TileNumber(MercatorY(aLat, n));
  aTileX = x;
  aTileY = y;
  return true;
}

TQZLCoordinate TMap::PixelToCoordinate(int32_t aX, int32_t aY, int32_t aImgWidth, int32_t aImgHeight,
                                       int32_t aZoom, const TQZLCoordinate& aCenter) {
  int32_t tx = 0, ty = 0;
  LatLonToTile(aCenter.Lat, aCenter.Lon, aZoom, tx, ty);
  const ld world = std::exp2(static_cast<ld>(aZoom)) * 256;
  const ld px = aX - static_cast<ld>(aImgWidth) / 2 + MercatorX(aCenter.Lon, world);
  const ld py = aY - static_cast<ld>(aImgHeight) / 2 + MercatorY(aCenter.Lat, world);
  TQZLCoordinate result;
  result.Lon = static_cast<double>(px / world * 360 - 180);
  result.Lat = static_cast<double>(std::atan(std::sinh((1 - 2 * py / world) * kPi)) * kRadToDeg);
  ConvertToUTM(result);
  return result;
}

void TMap::ConvertToUTM(TQZLCoordinate& aCoord) {
  const ld lat = aCoord.Lat * kDegToRad;
  const ld lon = aCoord.Lon * kDegToRad;
  aCoord.UTM_Zone = UTMZone(aCoord.Lon);
  const ld lam0 = CentralMeridian(aCoord.UTM_Zone);
  const ld s = std::sin(lat), c = std::cos(lat), t = std::tan(lat);
  const ld N = kA / std::sqrt(1 - kE2 * s * s);
  const ld T = t * t;
  const ld C = kEp2 * c * c;
  const ld A = c * (lon - lam0);
  const ld e4 = kE2 * kE2, e6 = e4 * kE2;
  const ld M = kA * ((1 - kE2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * lat -
                     (3 * kE2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * lat) +
                     (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * lat) - (35 * e6 / 3072) * std::sin(6 * lat));
  const ld A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
  aCoord.UTM_X = static_cast<double>(
      kK0 * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * kEp2) * A5 / 120) + kFalseEasting);
  ld y = kK0 * (M + N * t * (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                             (61 - 58 * T + T * T + 600 * C - 330 * kEp2) * A6 / 720));
  if (aCoord.Lat < 0) y += kFalseNorthing;
  aCoord.UTM_Y = static_cast<double>(y);
}

void TMap::UTMToGeographic(TQZLCoordinate& aCoord) {
  const ld r = std::sqrt(1 - kE2);
  const ld e1 = (1 - r) / (1 + r);
  const ld x = aCoord.UTM_X - kFalseEasting;
  const ld M = aCoord.UTM_Y / kK0;
  const ld e4 = kE2 * kE2, e6 = e4 * kE2;
  const ld mu = M / (kA * (1 - kE2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
  const ld e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
  const ld phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu) +
                  (21 * e1_2 / 16 - 55 * e1_4 / 32) * std::sin(4 * mu) + (151 * e1_3 / 96) * std::sin(6 * mu) +
                  (1097 * e1_4 / 512) * std::sin(8 * mu);
  const ld s = std::sin(phi1), c = std::cos(phi1), t = std::tan(phi1);
  const ld N1 = kA / std::sqrt(1 - kE2 * s * s);
  const ld T1 = t * t;
  const ld C1 = kEp2 * c * c;
  const ld R1 = kA * (1 - kE2) / std::pow(1 - kE2 * s * s, 1.5L);
  const ld D = x / (N1 * kK0);
  const ld D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
  const ld lat = phi1 - (N1 * t / R1) * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * kEp2) * D4 / 24 +
                                         (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * kEp2 - 3 * C1 * C1) * D6 / 720);
  const ld lam0 = CentralMeridian(aCoord.UTM_Zone);
  const ld lon = lam0 + (D - (1 + 2 * T1 + C1) * D3 / 6 +
                         (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * kEp2 + 24 * T1 * T1) * D5 / 120) / c;
  aCoord.Lat = static_cast<double>(lat * kRadToDeg);
  aCoord.Lon = static_cast<double>(lon * kRadToDeg);
}

double TMap::CalculateUTMDistance(const TQZLCoordinate& aPoint1, const TQZLCoordinate& aPoint2) {
  if (aPoint1.UTM_Zone != aPoint2.UTM_Zone) return -1;
  const ld dx = static_cast<ld>(aPoint2.UTM_X) - aPoint1.UTM_X;
  const ld dy = static_cast<ld>(aPoint2.UTM_Y) - aPoint1.UTM_Y;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

TQZLMapServiceType TMap::GetServiceType(TQZLMapProvider aProvider) {
  switch (aProvider) {
    case TQZLMapProvider::mpSIGPAC:
    case TQZLMapProvider::mpIGNBase:
    case TQZLMapProvider::mpIGNPNOA:
      return TQZLMapServiceType::mstWMTS;
    default:
      return TQZLMapServiceType::mstTiles;
  }
}

}  // namespace pnd
