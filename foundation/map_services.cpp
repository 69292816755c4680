#include "foundation/map_services.h"

#include <mutex>

namespace pnd {

namespace {

std::mutex& ServicesLock() {
  static std::mutex m;
  return m;
}

TMapServices& Current() {
  static TMapServices services = TMapServices::Defaults();
  return services;
}

}  // namespace

std::string TMapServices::UserAgent() const {
  return "Pondari_VCL/1.0 (" + Contact + ")";
}

TMapServices TMapServices::Defaults() {
  using P = TQZLMapProvider;
  TMapServices s;
  auto tile = [&s](P p, const char* base) { s.TileBase[static_cast<size_t>(p)] = base; };
  const char* osm = "https://tile.openstreetmap.org";
  tile(P::mpOpenStreetMap, osm);
  tile(P::mpIGNBase, osm);
  tile(P::mpIGNPNOA, osm);
  tile(P::mpHereMapsSatellite, osm);
  tile(P::mpSIGPAC, osm);
  tile(P::mpCartoDB, "https://basemaps.cartocdn.com");
  tile(P::mpCartoDark, "https://basemaps.cartocdn.com");
  tile(P::mpCartoVoyager, "https://basemaps.cartocdn.com");
  tile(P::mpESRI, "https://server.arcgisonline.com");
  tile(P::mpOpenTopo, "https://tile.opentopomap.org");
  for (P p : {P::mpGoogleRoad, P::mpGoogleSatellite, P::mpGoogleTerrain, P::mpGoogleHybrid})
    tile(p, "https://mt{s}.google.com");
  s.WMTSBase[static_cast<size_t>(P::mpSIGPAC)] = "https://sigpac-hubcloud.es";
  s.WMTSBase[static_cast<size_t>(P::mpIGNBase)] = "https://www.ign.es";
  s.WMTSBase[static_cast<size_t>(P::mpIGNPNOA)] = "https://www.ign.es";
  s.PlaceSearchBase = "https://nominatim.openstreetmap.org";
  s.GeocodingBase = "https://maps.googleapis.com";
  s.Contact = "taldor-maps@users.noreply.invalid";
  return s;
}

TMapServices MapServices() {
  std::lock_guard<std::mutex> lock(ServicesLock());
  return Current();
}

void SetMapServices(const TMapServices& aServices) {
  std::lock_guard<std::mutex> lock(ServicesLock());
  Current() = aServices;
}

}  // namespace pnd
