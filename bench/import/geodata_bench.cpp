// Geodata and map backgrounds, each beside what it must keep up with:
// - ParseGPX of a 100,000-point track (about 10 MB, with elevation and time) beside pugixml
//   loading the same bytes, and loading plus a walk that reads the same fields;
// - LoadFromGPX of that file (the map request only recorded) beside ParseGPX alone;
// - a 49-tile composition served by a local server beside decoding and drawing the same PNGs.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "component/pondari_vcl.h"
#include "document/mapping.h"
#include "foundation/map_services.h"
#include "foundation/startup.h"
#include "import/gpx_reader.h"
#include "support/local_http_server.h"

namespace {

using namespace pnd;

// The text is built on the first call and kept for the process, so every benchmark here works on
// the same bytes.
const std::string& Track() {
  static const std::string text = [] {
    std::string s = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\">\n<trk><name>Long</name><trkseg>\n";
    char line[200];
    for (int i = 0; i < 100000; ++i) {
      // Point 3661 gets latitude 40.0036610, longitude -3.6963390, elevation 630.5 and time
      // 01:01:01. A line takes about 100 characters; snprintf would silently cut one that outgrew
      // the buffer.
      std::snprintf(line, sizeof line,
                    "  <trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2024-05-01T%02d:%02d:%02dZ</time></trkpt>\n",
                    40 + i * 1e-6, -3.7 + i * 1e-6, 600 + (i % 100) * 0.5, (i / 3600) % 24, (i / 60) % 60, i % 60);
      s += line;
    }
    return s + "</trkseg></trk>\n</gpx>\n";
  }();
  return text;
}

void BM_ParseGPX(benchmark::State& state) {
  for (auto _ : state) {
    // A new result for each pass, so that none starts with the points of the one before.
    TQZLGPXData data;
    ParseGPX(Track(), data);
    benchmark::DoNotOptimize(data.Paths.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Track().size()));
}
BENCHMARK(BM_ParseGPX)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoad(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    // load_buffer parses a copy of its own, so the shared text stays unchanged for the next pass;
    // pugixml's in-place variant would write into it.
    doc.load_buffer(Track().data(), Track().size());
    benchmark::DoNotOptimize(doc.first_child());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Track().size()));
}
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond);

// Loading plus copying each point into the same TQZLGPXPoint type, a fairer measure for ParseGPX
// than the bare load.
void BM_PugixmlLoadAndWalk(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(Track().data(), Track().size());
    std::vector<TQZLGPXPoint> points;
    for (pugi::xml_node seg : doc.child("gpx").child("trk").children("trkseg"))
      for (pugi::xml_node pt : seg.children("trkpt")) {
        TQZLGPXPoint p;
        p.Latitude = pt.attribute("lat").as_double();
        p.Longitude = pt.attribute("lon").as_double();
        // A missing element reads as 0, so only this flag tells an absent elevation from one at
        // sea level.
        p.HasElevation = !pt.child("ele").empty();
        p.Elevation = pt.child("ele").text().as_double();
        // The track's points have no name, so this lookup runs to the end of each point's children
        // and yields an empty string.
        p.Name = pt.child_value("name");
        p.Time = pt.child_value("time");
        points.push_back(std::move(p));
      }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Track().size()));
}
BENCHMARK(BM_PugixmlLoadAndWalk)->Unit(benchmark::kMillisecond);

// A document whose map request is only recorded.
class TRecordingDoc : public TPNDSharedVCL {
 public:
  // Keeps the request as text instead of composing a picture, so that tile work stays out of the
  // GPX timing. The picture's size is ignored.
  void ComposeImage(const std::string& aLat, const std::string& aLon, int32_t aZoom, int32_t, int32_t) override {
    Requests.push_back(aLat + " " + aLon + " " + std::to_string(aZoom));
  }
  std::vector<std::string> Requests;
};

void BM_LoadFromGPX(benchmark::State& state) {
  StartupFoundation();
  const std::string file = (std::filesystem::temp_directory_path() / "pondari_bench_track.gpx").string();
  {
    // The file is written once, before the loop; reading it back is part of each timed pass.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(Track().data(), 1, Track().size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    // Each pass loads into a new document, whose creation is kept off the clock.
    state.PauseTiming();
    auto doc = TPNDBaseLabel::Create<TRecordingDoc>();
    doc->ImageFolder = "/tmp";
    state.ResumeTiming();
    doc->LoadFromGPX(file, 0, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground);
    state.PauseTiming();
    // Destroyed here while the clock is stopped; left to the end of the scope, the destructor
    // would be timed.
    doc.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadFromGPX)->Unit(benchmark::kMillisecond);

std::string TilePNG(int aX, int aY) {
  // Red follows x, green follows y, and blue is fixed by the tile's numbers: 3 and 5 give 3 * 16 +
  // 5 = 53. The mask keeps blue within one byte.
  QImage tile(256, 256, QImage::Format_RGB888);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) tile.setPixel(x, y, qRgb(x, y, (aX * 16 + aY) & 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return png.toStdString();
}

// 1280 x 1280 pixels: 7 columns and 7 rows of tiles.
constexpr int kSide = 1280;

void BM_Compose49Tiles(benchmark::State& state) {
  StartupFoundation();
  // Static, because the library may call this function several times while it settles the
  // iteration count; the server and the tile then outlive each call, and the handler can use the
  // tile without capturing it.
  static test::TLocalHttpServer server;
  static const std::string png = TilePNG(3, 5);
  server.SetHandler([](const test::TServedRequest&) { return test::TServedAnswer{200, "image/png", png}; });
  TMapServices services = TMapServices::Defaults();
  // Every tile base is pointed at the local server, and the services are set before the first map
  // is loaded, so that the timing does not depend on a public tile server.
  for (auto& base : services.TileBase) base = server.Base();
  SetMapServices(services);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->ImageFolder = std::filesystem::temp_directory_path().string();
  doc->Mapping().SetShowCenter(false);
  for (auto _ : state) {
    doc->Mapping().SetZoom(10);
    doc->Mapping().LoadMap("40", "-3", kSide, kSide);
    doc->ComposeMapTiles("40", "-3", 10, kSide, kSide);
  }
}
// Wall time, since waiting for the server's answers uses no CPU time on this thread.
BENCHMARK(BM_Compose49Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 49 PNGs decoded and drawn, and the picture encoded and written as the composition does.
void BM_Draw49TilesDirectly(benchmark::State& state) {
  // The same tile as in BM_Compose49Tiles; the two must stay alike for the times to be comparable.
  static const std::string png = TilePNG(3, 5);
  const std::string file = (std::filesystem::temp_directory_path() / "pondari_bench_direct.png").string();
  for (auto _ : state) {
    QImage picture(kSide, kSide, QImage::Format_RGB888);
    // A new QImage holds uninitialised pixels until it is filled.
    picture.fill(Qt::white);
    {
      // The inner scope ends the painter before the picture is saved.
      QPainter painter(&picture);
      for (int i = 0; i < 49; ++i) {
        // Decoded again for each tile although the bytes are the same; moved out of the loop, one
        // decode would stand against 49.
        const QImage tile = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
        // Tiles go row by row, 256 pixels apart: tile 8 is column 1, row 1, and lands at 156, 156.
        painter.drawImage((i % 7) * 256 - 100, (i / 7) * 256 - 100, tile);
      }
    }
    picture.save(QString::fromStdString(file), "PNG");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_Draw49TilesDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
