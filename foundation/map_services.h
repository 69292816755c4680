// Where the web-map tiles, WMTS requests and place searches go, and how requests behave. One
// configuration for the process: the program keeps the defaults, a host may set its own hosts and
// key, tests point every base at a local server. Read it with MapServices(), replace it whole
// with SetMapServices().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/enums.h"

namespace pnd {

struct TMapServices {
  // Scheme and host (optionally a port and a path prefix) of each provider's tile service,
  // without a trailing "/". A Google base holds "{s}" where the tile server number 0..3 goes.
  std::array<std::string, EnumTraits<TQZLMapProvider>::count> TileBase;
  // Scheme and host of each WMTS provider's endpoint (the endpoint path is added).
  std::array<std::string, EnumTraits<TQZLMapProvider>::count> WMTSBase;
  // The place search (path "/search?...") and the geocoding service ("/maps/api/geocode/json?...").
  std::string PlaceSearchBase;
  std::string GeocodingBase;
  // The contact the place search asks for, sent in parentheses after the program's name.
  std::string Contact;
  // The key of the Google kind of tiles and geocoding; the program ships none.
  std::string ApiKey;
  // Connection and whole-request time-outs in milliseconds.
  int32_t ConnectTimeoutMs = 10000;
  int32_t RequestTimeoutMs = 30000;
  // Largest answer body accepted (a tile or a search answer); larger answers fail.
  int64_t MaxBodyBytes = 16 * 1024 * 1024;
  // The tile server number 0..3 of each Google tile; empty draws one at random.
  std::function<int()> TileServer;

  // The User-Agent of tile requests and place searches.
  std::string UserAgent() const;

  // The program's services.
  static TMapServices Defaults();
};

TMapServices MapServices();
void SetMapServices(const TMapServices& aServices);

}  // namespace pnd
