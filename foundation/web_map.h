// Web-map and UTM arithmetic: the Web-Mercator tile scheme (256-pixel tiles, 2^zoom tiles across
// the world), latitude and longitude to tiles and pixels, the UTM projection on WGS84 in both
// directions, and the kind of service a map provider is. Class operations only.
#pragma once

#include <cstdint>

#include "foundation/enums.h"
#include "foundation/records.h"

namespace pnd {

class TMap {
 public:
  TMap() = delete;

  static constexpr double kSemiMajorAxis = 6378137.0;
  static constexpr double kEccentricitySquared = 0.00669438;
  static constexpr double kScaleFactor = 0.9996;
  static constexpr double kEarthCircumference = 40075016.685578486;
  // Ground resolution of zoom 0 on the equator, metres per pixel.
  static constexpr double kGroundResolution0 = 156543.03392;

  // Metres per pixel of an image aImageWidth pixels wide at aLatitude and aZoom.
  static double CalculateScale(double aLatitude, int32_t aImageWidth, int32_t aZoom);
  // Metres per pixel of the web map at aZoom and aLat: cos(lat) x 156543.03392 / 2^zoom.
  static double GroundResolution(int32_t aZoom, double aLat);
  // The tile holding a point. Raises EConvertError "Error converting coordinates: ..." when the
  // tile numbers are not finite or do not fit an Integer (a pole, a huge zoom).
  static bool LatLonToTile(double aLat, double aLon, int32_t aZoom, int32_t& aTileX, int32_t& aTileY);
  // The geographic point shown at pixel (aX, aY) of an image whose centre shows aCenter.
  static TQZLCoordinate PixelToCoordinate(int32_t aX, int32_t aY, int32_t aImgWidth, int32_t aImgHeight,
                                          int32_t aZoom, const TQZLCoordinate& aCenter);
  // Zone, easting and northing from Lat and Lon. The zone's central meridian is held in single
  // precision (in radians), which moves eastings by up to 0.74 m from exact UTM far from the
  // prime meridian; stored maps and parcels rely on these values.
  static void ConvertToUTM(TQZLCoordinate& aCoord);
  // Lat and Lon from zone, easting and northing; the northing is taken as a northern one.
  static void UTMToGeographic(TQZLCoordinate& aCoord);
  // Metres between two points of one zone; -1 for points of different zones.
  static double CalculateUTMDistance(const TQZLCoordinate& aPoint1, const TQZLCoordinate& aPoint2);
  static TQZLMapServiceType GetServiceType(TQZLMapProvider aProvider);

  // The zone of a longitude (no special zones) and its central meridian in radians as stored.
  static int32_t UTMZone(double aLon);
  static float CentralMeridian(int32_t aZone);
  // The global Web-Mercator pixel of a point: x from the longitude, y from the latitude, at a
  // world aWorldSize pixels wide.
  static long double MercatorX(long double aLon, long double aWorldSize);
  static long double MercatorY(long double aLat, long double aWorldSize);
};

}  // namespace pnd
