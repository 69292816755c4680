#include "document/mapping.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/float_text.h"
#include "foundation/map_services.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "foundation/web_map.h"

namespace pnd {

namespace {

using ld = long double;

// printf-style text of the fixed address patterns.
template <class... Args>
std::string FormatText(const char* aPattern, Args... aArgs) {
  const int n = std::snprintf(nullptr, 0, aPattern, aArgs...);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, aPattern, aArgs...);
  return out;
}

size_t Index(TQZLMapProvider aProvider) { return static_cast<size_t>(aProvider); }

// The tile server number 0..3 of a Google tile address.
int TileServer(const TMapServices& aServices) {
  if (aServices.TileServer) return aServices.TileServer() & 3;
  static thread_local std::mt19937 random{std::random_device{}()};
  return static_cast<int>(random() & 3);
}

std::string GoogleBase(const TMapServices& aServices, TQZLMapProvider aProvider) {
  std::string base = aServices.TileBase[Index(aProvider)];
  if (const size_t at = base.find("{s}"); at != std::string::npos)
    base.replace(at, 3, std::to_string(TileServer(aServices)));
  return base;
}

bool ReadCoordinates(const std::string& aLat, const std::string& aLon, const TFormatSettings& aSettings,
                     double& aLatValue, double& aLonValue) {
  return TryDataTextToFloat(aLat, aSettings, aLatValue) && TryDataTextToFloat(aLon, aSettings, aLonValue);
}

std::string CommasToPoints(std::string aText) {
  for (char& c : aText)
    if (c == ',') c = '.';
  return aText;
}

}  // namespace

void TPNDMapping::Assign(const TPNDMapping& aSource) {
  if (&aSource == this) return;
  fProvider = aSource.fProvider;
  fCenter.Lat = aSource.fCenter.Lat;
  fCenter.Lon = aSource.fCenter.Lon;
  fZoom = aSource.fZoom;
  fMapApi = aSource.fMapApi;
  fShowCenter = aSource.fShowCenter;
}

void TPNDMapping::SetLatitude(double aValue) {
  if (!(aValue >= -90 && aValue <= 90))
    throw EArgumentOutOfRangeException("Latitude must be between -90 and 90 degrees. Value: " +
                                       FormatFloat("0.00", aValue, UserFormatSettings()));
  fCenter.Lat = aValue;
}

void TPNDMapping::SetLongitude(double aValue) {
  if (!(aValue >= -180 && aValue <= 180))
    throw EArgumentOutOfRangeException("Longitude must be between -180 and 180 degrees. Value: " +
                                       FormatFloat("0.00", aValue, UserFormatSettings()));
  fCenter.Lon = aValue;
}

void TPNDMapping::SetZoom(int32_t aValue) {
  if (aValue < 0 || aValue > 20)
    throw EArgumentOutOfRangeException("Zoom must be between 0 and 20. Value: " + std::to_string(aValue));
  fZoom = aValue;
}

bool TPNDMapping::LoadMap(const std::string& aLat, const std::string& aLon, int32_t aWidth, int32_t aHeight) {
  if (fLoading) return false;
  double lat = 0, lon = 0;
  if (!ReadCoordinates(aLat, aLon, UserFormatSettings(), lat, lon) &&
      !ReadCoordinates(CommasToPoints(aLat), CommasToPoints(aLon), TFormatSettings::Invariant(), lat, lon))
    throw EConvertError("error reading geographic coordinates");
  for (const int32_t side : {aWidth, aHeight})
    if (side < 0 || side > kMaxPictureSide)
      throw EArgumentOutOfRangeException("Picture size must be between 0 and " + std::to_string(kMaxPictureSide) +
                                         " pixels. Value: " + std::to_string(side));
  fLoading = true;
  try {
    SetLatitude(lat);
    SetLongitude(lon);
  } catch (const EArgumentOutOfRangeException&) {
    return false;
  }
  fImgWidth = aWidth;
  fImgHeight = aHeight;
  TMap::ConvertToUTM(fCenter);
  PlanTiles();
  return true;
}

void TPNDMapping::PlanTiles() {
  const ld n = std::exp2(static_cast<ld>(fZoom));
  const int64_t whole = static_cast<int64_t>(n);
  const ld px = TMap::MercatorX(fCenter.Lon, n * 256);
  ld py = TMap::MercatorY(fCenter.Lat, n * 256);
  // At the poles the projection runs off to infinity (or, with the pole's rounded angle, to
  // not-a-number): every row of the plan then lies beyond the world.
  const bool offWorld = !std::isfinite(py);
  if (offWorld) py = 0;
  const int64_t tx = static_cast<int64_t>(std::floor(px / 256));
  int64_t ty = static_cast<int64_t>(std::floor(py / 256));
  const int32_t ox = static_cast<int32_t>(std::nearbyint(128 - (px - 256 * static_cast<ld>(tx))));
  const int32_t oy = static_cast<int32_t>(std::nearbyint(128 - (py - 256 * static_cast<ld>(ty))));
  int32_t columns = (fImgWidth + 255) / 256 + 2;
  int32_t rows = (fImgHeight + 255) / 256 + 2;
  if (columns % 2 == 0) ++columns;
  if (rows % 2 == 0) ++rows;
  const bool wmts = TMap::GetServiceType(fProvider) == TQZLMapServiceType::mstWMTS;
  fTiles.clear();
  fTiles.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int32_t dy = -(rows / 2); dy <= rows / 2; ++dy) {
    for (int32_t dx = -(columns / 2); dx <= columns / 2; ++dx) {
      int64_t column = (tx + dx) % whole;
      if (column < 0) column += whole;
      const int64_t row = ty + dy;
      TQZLTileInfo tile;
      tile.X = fImgWidth / 2 - 128 + 256 * dx + ox;
      tile.Y = fImgHeight / 2 - 128 + 256 * dy + oy;
      if (!offWorld && row >= 0 && row < whole) {
        const auto c = static_cast<int32_t>(column), r = static_cast<int32_t>(row);
        tile.URL = wmts ? GetWMTSURL(c, r, fZoom) : GetTileURL(c, r, fZoom);
      }
      fTiles.push_back(std::move(tile));
    }
  }
  fScale = TMap::GroundResolution(fZoom, fCenter.Lat);
}

TQZLTileInfo TPNDMapping::GetTile(int aIndex) const {
  if (aIndex < 0 || aIndex >= NumTiles())
    throw ERangeError("Index " + std::to_string(aIndex) + " out of range (0.." + std::to_string(NumTiles() - 1) + ")");
  return fTiles[static_cast<size_t>(aIndex)];
}

std::string TPNDMapping::GetTileURL(int32_t aX, int32_t aY, int32_t aZoom) const {
  using P = TQZLMapProvider;
  const TMapServices services = MapServices();
  const std::string& base = services.TileBase[Index(fProvider)];
  switch (fProvider) {
    case P::mpCartoDB:
      return base + FormatText("/light_all/%d/%d/%d.png", aZoom, aX, aY);
    case P::mpCartoDark:
      return base + FormatText("/dark_all/%d/%d/%d.png", aZoom, aX, aY);
    case P::mpCartoVoyager:
      return base + FormatText("/rastertiles/voyager/%d/%d/%d.png", aZoom, aX, aY);
    case P::mpESRI:
      return base + FormatText("/ArcGIS/rest/services/World_Street_Map/MapServer/tile/%d/%d/%d", aZoom, aY, aX);
    case P::mpSIGPAC:
      return GetWMTSURL(aX, aY, aZoom);
    case P::mpGoogleRoad:
    case P::mpGoogleSatellite:
    case P::mpGoogleTerrain:
    case P::mpGoogleHybrid: {
      const char layer = fProvider == P::mpGoogleRoad        ? 'm'
                         : fProvider == P::mpGoogleSatellite ? 's'
                         : fProvider == P::mpGoogleTerrain   ? 'p'
                                                             : 'y';
      return GoogleBase(services, fProvider) +
             FormatText("/vt/lyrs=%c&hl=es&x=%d&y=%d&z=%d&key=%s", layer, aX, aY, aZoom, fMapApi.c_str());
    }
    default:  // OpenStreetMap, OpenTopo, and the providers without a pattern of their own
      return base + FormatText("/%d/%d/%d.png", aZoom, aX, aY);
  }
}

std::string TPNDMapping::GetWMTSURL(int32_t aX, int32_t aY, int32_t aZoom) const {
  using P = TQZLMapProvider;
  const std::string base = MapServices().WMTSBase[Index(fProvider)];
  static constexpr const char* kIGN =
      "%s?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=%s&STYLE=default&FORMAT=image%%2Fpng"
      "&TILEMATRIXSET=GoogleMapsCompatible&TILEMATRIX=%d&TILEROW=%d&TILECOL=%d";
  switch (fProvider) {
    case P::mpSIGPAC:
      return FormatText(
          "%s?layer=%s&style=default&tilematrixset=EPSG3857&time=&Service=WMTS&Request=GetTile&Version=1.0.0"
          "&Format=image%%2Fpng&TileMatrix=%d&TileCol=%d&TileRow=%d",
          (base + "/sdg/wmts").c_str(), "ortofotos", aZoom, aX, aY);
    case P::mpIGNBase:
      return FormatText(kIGN, (base + "/wmts/ign-base").c_str(), "IGNBaseTodo", aZoom, aY, aX);
    case P::mpIGNPNOA:
      return FormatText(kIGN, (base + "/wmts/pnoa-ma").c_str(), "OI.OrthoimageCoverage", aZoom, aY, aX);
    default:
      return {};
  }
}

void TPNDMapping::ApplyScale() {
  if (fScale == 0) return;
  const int64_t w = fOwner->Measure().GetSize(TQZLMeasureType::mtPaperWidth, true);
  const ld a = static_cast<ld>(w) / 1000000;
  const ld b = static_cast<ld>(w) * 96 * fScale / 25400;
  if (std::abs(a - b) > 0.01L && a < b)
    // Beyond Int64 the setter's range error answers, as for any scale past the paper's maximum.
    fOwner->Measure().SetDrawScale(Round(b / a));
  fScale = 0;
}

}  // namespace pnd
