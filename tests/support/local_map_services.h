// The map services of a test program: one local server for the whole program, every base of the
// map service configuration pointing at it, no proxy, and every request to another host refused.
// Tiles answer as TileAnswer draws them unless a test sets its own handler.
#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "component/http_client.h"
#include "component/pondari_vcl.h"
#include "document/mapping.h"
#include "foundation/map_services.h"
#include "support/local_http_server.h"

namespace pnd::test {

// A tile whose pixels encode their global position: red x mod 256, green y mod 256, blue the low
// four bits of the tile column and row; so any pixel of a composed picture tells where on the
// world it came from (modulo 4096 pixels).
inline std::string EncodedTilePNG(int aTileX, int aTileY) {
  QImage tile(256, 256, QImage::Format_RGB888);
  const int blue = ((aTileX & 15) << 4) | (aTileY & 15);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) tile.setPixel(x, y, qRgb(x, y, blue));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return png.toStdString();
}

// The tile service's answer for "/<zoom>/<x>/<y>.png", 404 for anything else.
inline TServedAnswer TileAnswer(const TServedRequest& aRequest) {
  int z = 0, x = 0, y = 0;
  char tail[8] = {};
  if (std::sscanf(aRequest.Target.c_str(), "/%d/%d/%d.%4s", &z, &x, &y, tail) == 4 && std::string(tail) == "png")
    return {200, "image/png", EncodedTilePNG(x, y)};
  return {404, "text/plain", "no such tile"};
}

// Runs the main loop until the document's map composition (and a pending import) has ended, 20
// seconds at the most; true when it has.
inline bool WaitForMapComposition(const TPondariVCL& aDoc) {
  QElapsedTimer timer;
  timer.start();
  while ((aDoc.Mapping().Loading() || aDoc.GMLMapPending()) && timer.elapsed() < 20000)
    QCoreApplication::processEvents();
  return !aDoc.Mapping().Loading() && !aDoc.GMLMapPending();
}

inline TLocalHttpServer& LocalMapServer() {
  static TLocalHttpServer* const server = [] {
    auto* s = new TLocalHttpServer();
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
      unsetenv(name);
    setenv("no_proxy", "127.0.0.1", 1);
    TMapServices services = TMapServices::Defaults();
    for (auto& base : services.TileBase) base = s->Base();
    for (auto& base : services.WMTSBase) base = s->Base();
    services.PlaceSearchBase = s->Base();
    services.GeocodingBase = s->Base();
    services.Contact = "tests@example.org";
    services.ConnectTimeoutMs = 2000;
    services.RequestTimeoutMs = 3000;
    services.TileServer = [] { return 0; };
    SetMapServices(services);
    // Only the loopback address: the local server, or a closed port for a refused connection.
    const std::string allowed = "http://127.0.0.1:";
    SetHttpRequestHook([allowed](const THttpRequest& aRequest) {
      if (aRequest.URL.rfind(allowed, 0) != 0) throw std::runtime_error("Test requests stay on 127.0.0.1: " + aRequest.URL);
    });
    s->SetHandler(&TileAnswer);
    return s;
  }();
  return *server;
}

}  // namespace pnd::test
