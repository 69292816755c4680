/*
 * Exercises the import of GML parcels and GPX tracks into a document, from the choice of zoom and
 * drawing scale to the layers, the drawn items, the refusals and what a save keeps. The usual path
 * is a small file in the test's own folder, an import that draws the vector items at once and
 * leaves the map picture pending, then WaitForMap, which lets the tiles arrive from a local server
 * before the picture's layer is checked. The tests share that server's handler, which some of them
 * replace, and a document takes one pending picture at a time, so a further import has to come
 * after the wait.
 */
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "component/factory.h"
#include "render/text_components.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/mapping.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/web_map.h"
#include "support/local_map_services.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using ld = long double;

// A parcel of 100 x 60 m in UTM zone 30 (EPSG 25830), on the zone's central meridian.
constexpr double kMinX = 499950, kMaxX = 500050, kMinY = 4474227, kMaxY = 4474287;

// The ring runs south-west, south-east, north-east, north-west and back to the start, with easting
// before northing in metres. Its corners repeat kMinX, kMaxX, kMinY and kMaxY as text, so a change
// to either needs the same change in the other, and the vertex checks rely on this order.
std::string ParcelGML() {
  return "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\"><gml:Surface "
         "srsName=\"urn:ogc:def:crs:EPSG::25830\"><gml:posList srsDimension=\"2\">499950 4474227 500050 4474227 "
         "500050 4474287 499950 4474287 499950 4474227</gml:posList></gml:Surface></gml:FeatureCollection>";
}

// Holds five waypoints, one route of three points and one track in two segments of two and three
// points. The counts in RoutesTracksAndWaypoints come straight from this: one red polyline, two
// blue ones and five circles.
std::string RouteTrackGPX() {
  return R"(<?xml version="1.0"?><gpx version="1.1" creator="t">
<wpt lat="40.41" lon="-3.70"/><wpt lat="40.42" lon="-3.71"/><wpt lat="40.43" lon="-3.69"/>
<wpt lat="40.40" lon="-3.68"/><wpt lat="40.415" lon="-3.705"><name>Five</name></wpt>
<rte><name>R</name><rtept lat="40.40" lon="-3.70"/><rtept lat="40.41" lon="-3.71"/><rtept lat="40.42" lon="-3.70"/></rte>
<trk><name>T</name><trkseg><trkpt lat="40.40" lon="-3.69"/><trkpt lat="40.41" lon="-3.695"/></trkseg>
<trkseg><trkpt lat="40.42" lon="-3.69"/><trkpt lat="40.43" lon="-3.70"/><trkpt lat="40.425" lon="-3.71"/></trkseg></trk>
</gpx>)";
}

// Gives each test a fresh A4 portrait document in drawing mode and a folder of its own holding
// both sample files.
class GeodataImport : public ::testing::Test {
 protected:
  // The handler is set again for each test because some tests leave their own on the shared
  // server. The folder carries the test's name and is emptied first, so files from an earlier run
  // cannot satisfy a check.
  void SetUp() override {
    test::LocalMapServer().SetHandler(&test::TileAnswer);
    fFolder = fs::path(PONDARI_TEST_TMP) / ("geodata_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(fFolder);
    fs::create_directories(fFolder);
    fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
    fDoc->Measure().SetPaperSizeMM(210, 297);
    test::WriteFileBytes((fFolder / "parcel.gml").string(), ParcelGML());
    test::WriteFileBytes((fFolder / "walk.gpx").string(), RouteTrackGPX());
  }
  // A failed ASSERT in a helper returns from the helper alone, so the test goes on to its next
  // line after a failed wait.
  void WaitForMap() { ASSERT_TRUE(test::WaitForMapComposition(*fDoc)); }
  TPNDLayer& Layer(const std::string& aName) {
    // Takes the first layer of that name. The result is a reference, so a missing layer has to
    // throw; the exception then fails the test with the name in its message.
    for (int i = 0; i < fDoc->LayersCount(); ++i)
      if (fDoc->LayerAt(i).Name() == aName) return fDoc->LayerAt(i);
    throw std::runtime_error("no layer " + aName);
  }
  std::string File(const char* aName) const { return (fFolder / aName).string(); }

  // Held by pointer so that a test can replace the document, as
  // TextsAlreadyThereFollowTheImportedScale does for each of its cases.
  std::unique_ptr<TPondariVCL> fDoc = TPNDBaseLabel::Create<TPondariVCL>();
  fs::path fFolder;
};

using test::MessageOf;

TEST_F(GeodataImport, ParcelInUTMOnA4Portrait) {
  fDoc->ImageFolder = fFolder.string();
  const int layersBefore = fDoc->LayersCount();
  ASSERT_TRUE(fDoc->LoadFromGML(File("parcel.gml"), 20, TQZLMapProvider::mpOpenStreetMap,
                                TQZLGMLMapTarget::gmtLayerBackground));
  // The picture is still pending here, so the checks up to the wait see the drawing before any map
  // is in it.
  ASSERT_TRUE(fDoc->GMLMapPending());

  // The expected plan, worked out here from the same rules.
  const double cx = (kMinX + kMaxX) / 2, cy = (kMinY + kMaxY) / 2;
  // UTMToGeographic reads the zone and the metres of the coordinate and fills its Lat and Lon in
  // place. The centre is taken in UTM, here (500000, 4474257), and then converted.
  TQZLCoordinate centre;
  centre.UTM_Zone = 30;
  centre.UTM_X = cx;
  centre.UTM_Y = cy;
  TMap::UTMToGeographic(centre);
  // The spans are in pixels of the 256-pixel world of zoom 0. Each is twice the distance from the
  // centre to the farthest corner, because the UTM middle need not be the exact middle in Mercator
  // and the paper is centred on it.
  ld spanX = 0, spanY = 0;
  for (double x : {kMinX, kMaxX})
    for (double y : {kMinY, kMaxY}) {
      TQZLCoordinate c;
      c.UTM_Zone = 30;
      c.UTM_X = x;
      c.UTM_Y = y;
      TMap::UTMToGeographic(c);
      spanX = std::max(spanX, 2 * std::abs(TMap::MercatorX(c.Lon, 256) - TMap::MercatorX(centre.Lon, 256)));
      spanY = std::max(spanY, 2 * std::abs(TMap::MercatorY(c.Lat, 256) - TMap::MercatorY(centre.Lat, 256)));
    }
  // Starts at the zoom asked for and steps down until both spans fit in 85% of the picture, 674.9
  // by 954.55 pixels. Each step halves the spans: the 100 m side takes about 880 pixels at zoom
  // 20, which is too wide, and about 440 at zoom 19, which fits.
  int zoom = 20;
  while (zoom > 0 && (spanX * std::exp2(zoom) > 794 * 0.85L || spanY * std::exp2(zoom) > 1123 * 0.85L)) --zoom;
  EXPECT_EQ(fDoc->Mapping().Zoom(), zoom);
  EXPECT_LT(zoom, 20);
  const double mpp = TMap::GroundResolution(zoom, centre.Lat);
  // The picture's 794 pixels times the metres per pixel is the ground width, and dividing by the
  // paper's 0.21 m gives the scale. At zoom 19 that is about 794 * 0.2273 / 0.21, close to 859,
  // rounded to a whole number.
  const int64_t scale = static_cast<int64_t>(std::nearbyint(794 * mpp / 0.21));
  EXPECT_EQ(fDoc->Measure().DrawScale(), scale);
  EXPECT_EQ(fDoc->Units(), TQZLUnits::unM);
  ASSERT_EQ(fDoc->LayersCount(), layersBefore + 2);
  TPNDLayer& map = Layer("GML map");
  TPNDLayer& parcels = Layer("GML parcels");
  // The map layer stays hidden until its picture arrives, while the parcels can be seen from the
  // start.
  EXPECT_FALSE(map.Options().Contains(TQZLayerOp::lopVisible));
  EXPECT_TRUE(map.Options().Contains(TQZLayerOp::lopExportBack));
  EXPECT_TRUE(parcels.Options().Contains(TQZLayerOp::lopVisible));

  // Exact vertices: metres to micrometres around the middle of the paper, north up.
  ASSERT_EQ(fDoc->ItemsCount(), 1);
  // GetItem counts from one, unlike LayerAt, which counts from zero; the item loops below run from
  // 1 to ItemsCount for the same reason.
  const TPNDBaseItem& polygon = *fDoc->GetItem(1);
  EXPECT_EQ(polygon.ItemType(), TQZLItemType::itPolygon);
  EXPECT_EQ(polygon.Layer(), &parcels);
  EXPECT_EQ(polygon.GetColor(), 0xFFFF0000);
  // Half the paper in ground micrometres: at a scale of 859, halfW is 210000 * 859 / 2 =
  // 90,195,000, which puts the western vertices at x = 40,195,000. Y grows downwards, so the
  // southern vertices lie 30 m below the middle and come first, as in the file.
  const int64_t halfW = 210000 * scale / 2, halfH = 297000 * scale / 2;
  const int64_t expected[4][2] = {{-50000000 + halfW, halfH + 30000000},
                                  {50000000 + halfW, halfH + 30000000},
                                  {50000000 + halfW, halfH - 30000000},
                                  {-50000000 + halfW, halfH - 30000000}};
  // Asks for at least four points, so the check holds whether or not the ring's closing point is
  // kept.
  ASSERT_GE(polygon.Points().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polygon.Points()[static_cast<size_t>(i)].bX, expected[i][0]) << i;
    EXPECT_EQ(polygon.Points()[static_cast<size_t>(i)].bY, expected[i][1]) << i;
  }

  // A second import while the picture is pending changes nothing.
  EXPECT_EQ(MessageOf([&] { fDoc->LoadFromGML(File("parcel.gml"), 20, TQZLMapProvider::mpOpenStreetMap,
                                              TQZLGMLMapTarget::gmtLayerBackground); }),
            "A GML map image is already being composed");
  // A GPX import is refused by the same pending picture as a GML one, though with a different
  // message.
  EXPECT_EQ(MessageOf([&] { fDoc->LoadFromGPX(File("walk.gpx"), 0, TQZLMapProvider::mpOpenStreetMap,
                                              TQZLGMLMapTarget::gmtLayerBackground); }),
            "A map image is already being composed");
  EXPECT_EQ(fDoc->LayersCount(), layersBefore + 2);

  // From here on the checks concern the finished composition, which makes the hidden map layer
  // visible and gives it the picture file. The references taken before the wait are used again, so
  // the layers must stay the same objects.
  WaitForMap();
  EXPECT_TRUE(map.Options().Contains(TQZLayerOp::lopVisible));
  EXPECT_TRUE(map.Options().Contains(TQZLayerOp::lopMap));
  // Compares file names alone, so the two paths may write the folder differently.
  EXPECT_EQ(fs::path(map.BaclImage()).filename(), fs::path(fDoc->Mapping().FileName()).filename());
  EXPECT_TRUE(fs::exists(fDoc->Mapping().FileName()));
  EXPECT_EQ(map.MapZoom(), zoom);
  // IdxLayerBack is the layer's index plus one.
  EXPECT_EQ(fDoc->IdxLayerBack(), fDoc->LayerIdx(&map) + 1);
  EXPECT_EQ(fDoc->ActiveLayer().Name(), "GML parcels");

  // The drawing exports as well-formed SVG.
  if (test::HaveTool("xmllint")) {
    const std::string svg = File("parcel.svg");
    fDoc->SaveSVG(svg, TQZLExportSVG::svCurrentUnit, 1, false);
    // Starts at a failing value, so a command that never sets it cannot pass for a success.
    int rc = -1;
    test::RunCommand("xmllint --noout '" + svg + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(GeodataImport, RoutesTracksAndWaypoints) {
  // Zoom 0 asks for the automatic choice, and the image folder is left unset on purpose for the
  // check that follows.
  ASSERT_TRUE(fDoc->LoadFromGPX(File("walk.gpx"), 0, TQZLMapProvider::mpOpenStreetMap,
                                TQZLGMLMapTarget::gmtImageElement));
  // An empty image folder becomes the file's folder.
  EXPECT_EQ(fDoc->ImageFolder, fFolder.string() + "/");
  int red = 0, blue = 0, circles = 0;
  const int64_t scale = fDoc->Measure().DrawScale();
  // This loop has to run before the wait: it expects each item on the tracks layer, and the
  // picture arrives later as an item on the map layer.
  for (int i = 1; i <= fDoc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = *fDoc->GetItem(i);
    EXPECT_EQ(item.Layer()->Name(), "GPX tracks");
    // A polyline that is not 0xFFFF0000 is counted as blue.
    if (item.ItemType() == TQZLItemType::itPolyLine) {
      (item.GetColor() == 0xFFFF0000 ? red : blue) += 1;
      EXPECT_FLOAT_EQ(item.GetPenWidth(), 0.5f);
    } else if (item.ItemType() == TQZLItemType::itCircle) {
      ++circles;
      // The first two points are opposite corners of the circle's box. The radius is 1.5 mm on
      // paper, or 1500 units, multiplied by the scale to keep that size in print; a scale of 100
      // gives a diameter of 300,000.
      const int64_t diameter = item.Points()[1].bX - item.Points()[0].bX;
      EXPECT_EQ(diameter, 2 * static_cast<int64_t>(std::nearbyint(scale * 1500.0))) << i;
    }
  }
  // One route gives one polyline, the track gives one for each of its two segments, and the five
  // waypoints give the circles.
  EXPECT_EQ(red, 1);
  EXPECT_EQ(blue, 2);
  EXPECT_EQ(circles, 5);
  WaitForMap();
  // The picture as an image item on the map layer, covering the paper's ground size.
  int images = 0;
  for (int i = 1; i <= fDoc->ItemsCount(); ++i)
    if (fDoc->GetItem(i)->ItemType() == TQZLItemType::itImage) {
      ++images;
      EXPECT_EQ(fDoc->GetItem(i)->Layer()->Name(), "GPX map");
    }
  EXPECT_EQ(images, 1);
  EXPECT_TRUE(Layer("GPX map").Options().Contains(TQZLayerOp::lopVisible));
}

// The picture can finish after its target layers have gone. The completion must then leave other
// layers alone, even ones that happen to sit at the old addresses.
TEST_F(GeodataImport, CompletionsAfterTheLayersWereDeleted) {
  fDoc->ImageFolder = fFolder.string();
  ASSERT_TRUE(fDoc->LoadFromGPX(File("walk.gpx"), 12, TQZLMapProvider::mpOpenStreetMap,
                                TQZLGMLMapTarget::gmtLayerBackground));
  EXPECT_EQ(fDoc->Mapping().Zoom(), 12);
  // Both layers go, and new layers may take their addresses.
  fDoc->Clear({TQZLClear::cleLayers}, false);
  // These two layers exist before the wait, so a completion that still followed an old pointer
  // would show up in their options or their back image.
  TPNDLayer& a = fDoc->AddLayer();
  TPNDLayer& b = fDoc->AddLayer();
  WaitForMap();
  EXPECT_FALSE(a.Options().Contains(TQZLayerOp::lopMap));
  EXPECT_FALSE(b.Options().Contains(TQZLayerOp::lopMap));
  EXPECT_TRUE(a.BaclImage().empty());
  EXPECT_TRUE(b.BaclImage().empty());

  // A failed composition shows the data layer alone; with it deleted, only the state clears.
  test::LocalMapServer().SetHandler([](const test::TServedRequest&) { return test::TServedAnswer{404, "text/plain", ""}; });
  ASSERT_TRUE(fDoc->LoadFromGPX(File("walk.gpx"), 12, TQZLMapProvider::mpOpenStreetMap,
                                TQZLGMLMapTarget::gmtLayerBackground));
  // The wait succeeds although each tile request was answered with 404: it reports that composing
  // has ended, not that a picture came out of it.
  WaitForMap();
  EXPECT_TRUE(Layer("GPX tracks").Options().Contains(TQZLayerOp::lopVisible));
  EXPECT_FALSE(Layer("GPX map").Options().Contains(TQZLayerOp::lopVisible));
  EXPECT_TRUE(Layer("GPX map").BaclImage().empty());
}

TEST_F(GeodataImport, Refusals) {
  // Rewrites the same file with the given text, imports it and returns what MessageOf reports, so
  // each refusal below is one comparison. The zoom defaults to the upper limit of 20.
  auto gml = [&](const std::string& aText, int aZoom = 20) {
    test::WriteFileBytes(File("t.gml"), aText);
    return MessageOf([&] {
      fDoc->LoadFromGML(File("t.gml"), aZoom, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground);
    });
  };
  // The smallest text the importer reads as geometry: a coordinate system on the outer element and
  // a posList inside, with no namespaces.
  auto wrap = [](const std::string& aSrs, const std::string& aNumbers) {
    return "<x srsName=\"" + aSrs + "\"><posList>" + aNumbers + "</posList></x>";
  };
  // Counted once before the refusals and compared once after them, so a layer left behind by one
  // of them is noticed at the end.
  const int layers = fDoc->LayersCount();
  EXPECT_EQ(gml(ParcelGML(), 21), "Zoom must be between 0 and 20");
  // The last two digits of a 327xx code are the southern UTM zone, which runs from 1 to 60, so 00
  // names no zone.
  EXPECT_EQ(gml(wrap("EPSG:32700", "1 2 3 4 5 6")), "Invalid UTM zone in EPSG:32700");
  EXPECT_EQ(gml(wrap("EPSG:2154", "1 2 3 4 5 6")), "Unsupported GML coordinate system EPSG:2154");
  // Neither order of the pair can work: 95 is no latitude, and with longitude first the latitude
  // would be 200.
  EXPECT_EQ(gml(wrap("EPSG:4326", "95 200 96 201 97 202")), "EPSG:4326 produced an invalid latitude/longitude");
  // Offsets beyond the 64-bit range, with the host placing the points on the map. The refusal
  // comes after the plan, and still leaves the editor mode as it was.
  fDoc->SetEditorMode(TQZLEditorMode::emFlowChart);
  // The answer is the same for each point and lies within bounds, so the import gets past the
  // coordinate checks and reaches the range check with the file's own metres.
  fDoc->OnGMLCoordinateTransform = [](TObject*, int32_t, double, double, double& aLat, double& aLon, bool& aHandled) {
    aLat = 40;
    aLon = -3;
    aHandled = true;
  };
  // The northings run from 0 to 2e13 m, so the offsets from the middle are 1e13 m. At a million
  // units per metre that is 1e19, above the 64-bit limit of about 9.22e18.
  const std::string range = gml(wrap("EPSG:25830", "500000 0 500001 0 500000 2e13"));
  fDoc->OnGMLCoordinateTransform = nullptr;
  // Has to be checked before the next line sets drawing mode again for the remaining refusals.
  EXPECT_EQ(fDoc->EditorMode(), TQZLEditorMode::emFlowChart);
  fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
  // A search that may match at position 0 alone is a prefix test; the maximum offset that ends the
  // message is left open.
  EXPECT_EQ(range.rfind("The GML coordinates require more than the Int64 base "
                                                               "range (1000 points = 1 mm). Maximum offset is ", 0),
            0u)
      << range;
  EXPECT_EQ(MessageOf([&] { fDoc->LoadFromGPX(File("walk.gpx"), 21, TQZLMapProvider::mpOpenStreetMap,
                                              TQZLGMLMapTarget::gmtLayerBackground); }),
            "Zoom must be zero (automatic) or between 0 and 20");
  EXPECT_EQ(MessageOf([&] { fDoc->LoadFromGPX(File("none.gpx"), 0, TQZLMapProvider::mpOpenStreetMap,
                                              TQZLGMLMapTarget::gmtLayerBackground); }),
            "GPX file not found: " + File("none.gpx"));

  // The host's transform: its not-a-number answers are no coordinates.
  fDoc->OnGMLCoordinateTransform = [](TObject*, int32_t, double, double, double& aLat, double& aLon, bool& aHandled) {
    aLat = NAN;
    aLon = 0;
    aHandled = true;
  };
  // The same code was refused as unsupported above. With a handler set, the import asks the host
  // instead, and the refusal now concerns its answer.
  EXPECT_EQ(gml(wrap("EPSG:2154", "1 2 3 4 5 6")),
            "The custom GML coordinate transform returned an invalid latitude/longitude");
  fDoc->OnGMLCoordinateTransform = nullptr;
  EXPECT_EQ(fDoc->LayersCount(), layers) << "every refusal leaves the document as it was";
  EXPECT_FALSE(fDoc->GMLMapPending());

  // A document without composition: layers and items are made, then the request's error passes
  // on and nothing stays pending.
  auto plain = TPNDBaseLabel::Create<TPNDSharedVCL>();
  plain->SetEditorMode(TQZLEditorMode::emDrawing);
  EXPECT_THROW(plain->LoadFromGML(File("parcel.gml"), 20, TQZLMapProvider::mpOpenStreetMap,
                                  TQZLGMLMapTarget::gmtLayerBackground),
               ENotSupportedException);
  EXPECT_FALSE(plain->GMLMapPending());
  EXPECT_EQ(plain->ItemsCount(), 1);
}

TEST_F(GeodataImport, ZoomBounds) {
  // Each import below is followed by a wait, because the next one would be refused while a picture
  // is pending.
  fDoc->ImageFolder = fFolder.string();
  // A tiny parcel never goes above the zoom asked for; coinciding points take it as it is.
  test::WriteFileBytes(File("tiny.gml"),
                       "<x srsName=\"EPSG:25830\"><posList>500000 4474227 500000.001 4474227 500000 4474227.001</posList></x>");
  // The sides are one millimetre long and would fit at any zoom, so the result shows that 12 acts
  // as an upper limit.
  ASSERT_TRUE(fDoc->LoadFromGML(File("tiny.gml"), 12, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  EXPECT_EQ(fDoc->Mapping().Zoom(), 12);
  WaitForMap();
  test::WriteFileBytes(File("point.gml"), "<x srsName=\"EPSG:4326\"><posList>40 -3 40 -3 40 -3</posList></x>");
  // Three equal points have a span of zero, which fits at once, so the zoom stays at 17.
  ASSERT_TRUE(fDoc->LoadFromGML(File("point.gml"), 17, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  EXPECT_EQ(fDoc->Mapping().Zoom(), 17);
  WaitForMap();
  // Longitude first when the first number is beyond 90.
  test::WriteFileBytes(File("lonlat.gml"), "<x srsName=\"EPSG:4326\"><posList>-100 40 -100.001 40 -100 40.001</posList></x>");
  ASSERT_TRUE(fDoc->LoadFromGML(File("lonlat.gml"), 15, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  // The halfway point between -100 and -100.001; with the two numbers read the other way round the
  // longitude would be near 40.
  EXPECT_NEAR(fDoc->Mapping().Longitude(), -100.0005, 1e-6);
  WaitForMap();
  // Web Mercator metres: the centre (-412305.130, 4926696.670) is 40.4168, -3.7038.
  test::WriteFileBytes(File("mercator.gml"), "<x srsName=\"EPSG:3857\"><posList>-412315.13 4926686.67 -412295.13 "
                                             "4926686.67 -412295.13 4926706.67 -412315.13 4926706.67</posList></x>");
  ASSERT_TRUE(fDoc->LoadFromGML(File("mercator.gml"), 18, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  EXPECT_NEAR(fDoc->Mapping().Latitude(), 40.4168, 1e-4);
  EXPECT_NEAR(fDoc->Mapping().Longitude(), -3.7038, 1e-4);
  WaitForMap();
  // A fixed GPX zoom is used whether or not the track fits.
  ASSERT_TRUE(fDoc->LoadFromGPX(File("walk.gpx"), 15, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  // The file covers 0.03 degrees of longitude, about 699 pixels at zoom 15 (256 * 2^15 * 0.03 /
  // 360). That is more than the 674.9 the parcel's fit allows, and the zoom stays as asked.
  EXPECT_EQ(fDoc->Mapping().Zoom(), 15);
  WaitForMap();
}

// The exported SVG, rendered, puts the parcel's north-west corner on the map where the tiles
// show it: the tile server marks the corner (its latitude and longitude from PROJ) with a black
// dot on white tiles. The parcel lies on its zone's central meridian, where UTM's grid north is
// true north.
TEST_F(GeodataImport, ParcelCornerMeetsTheMapInTheRenderedSVG) {
  // Checked before any work, because the whole test rests on the rendered picture.
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("xmllint")) GTEST_SKIP() << "rsvg-convert or xmllint missing";
  constexpr double kCornerLat = 40.419208938, kCornerLon = -3.000589376;  // cs2cs of (499950, 4474287)
  test::LocalMapServer().SetHandler([](const test::TServedRequest& aRequest) {
    int z = 0, x = 0, y = 0;
    // All three numbers must be read from the path; any other request gets a 404 rather than a
    // tile at 0/0/0.
    if (std::sscanf(aRequest.Target.c_str(), "/%d/%d/%d.png", &z, &x, &y) != 3) {
      return test::TServedAnswer{404, "text/plain", ""};
    }
    QImage tile(256, 256, QImage::Format_RGB888);
    tile.fill(Qt::white);
    // The width of the whole world in pixels at this zoom. Subtracting 256 times the tile's column
    // or row turns the corner's world pixel into one relative to this tile, and outside 0 to 255
    // when the corner lies in another.
    const ld world = 256 * std::exp2(static_cast<ld>(z));
    const int gx = static_cast<int>(std::floor(TMap::MercatorX(kCornerLon, world))) - 256 * x;
    const int gy = static_cast<int>(std::floor(TMap::MercatorY(kCornerLat, world))) - 256 * y;
    // Each tile draws its own share of the 3 by 3 dot, so a dot across a tile edge stays whole: a
    // corner at gx 255 is at -1 for the tile to the right, which then paints its column 0.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (gx + dx >= 0 && gx + dx < 256 && gy + dy >= 0 && gy + dy < 256) tile.setPixel(gx + dx, gy + dy, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return test::TServedAnswer{200, "image/png", png.toStdString()};
  });
  fDoc->ImageFolder = fFolder.string();
  ASSERT_TRUE(fDoc->LoadFromGML(File("parcel.gml"), 20, TQZLMapProvider::mpOpenStreetMap,
                                TQZLGMLMapTarget::gmtLayerBackground));
  // The export must come after the wait, since the map layer has no picture before it.
  WaitForMap();
  const std::string svg = File("parcel.svg"), png = File("parcel.png");
  fDoc->SaveSVG(svg, TQZLExportSVG::svCurrentUnit, 1, false);
  int rc = -1;
  test::RunCommand("xmllint --noout '" + svg + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0);
  test::RunCommand("rsvg-convert --dpi-x 96 --dpi-y 96 -b white -o '" + png + "' '" + svg + "' 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  const QImage render(QString::fromStdString(png));
  ASSERT_FALSE(render.isNull());
  double markX = 0, markY = 0, marks = 0;
  // Starting at the render's size doubles as a mark for no red found, which the assertion after
  // the loop tests.
  int redLeft = render.width(), redTop = render.height();
  for (int y = 0; y < render.height(); ++y)
    for (int x = 0; x < render.width(); ++x) {
      const QRgb c = render.pixel(x, y);
      // Thresholds rather than exact colours, because scaling and antialiasing blend the dot and
      // the outline with what lies around them. The dark pixels are averaged to find the dot's
      // middle, while for red the smallest x and y are kept.
      if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) {
        markX += x;
        markY += y;
        ++marks;
      } else if (qRed(c) > 160 && qGreen(c) < 120 && qBlue(c) < 120) {
        redLeft = std::min(redLeft, x);
        redTop = std::min(redTop, y);
      }
    }
  ASSERT_GT(marks, 0) << "the mark is not on the rendered map";
  ASSERT_LT(redLeft, render.width()) << "the parcel is not in the render";
  // The corner is where the outline's top and left edges run: the middle of the red rows just
  // right of the corner, and of the red columns just below it (pixel centres at +0.5).
  auto red = [&](int x, int y) {
    const QRgb c = render.pixel(x, y);
    return qRed(c) > 160 && qGreen(c) < 120 && qBlue(c) < 120;
  };
  // Averages the red pixel centres across the thickness of each edge, over ten columns or rows
  // that start 6 pixels from the corner to stay clear of the other edge. An outline on rows 100
  // and 101 gives (100.5 + 101.5) / 2 = 101, the line's true position.
  double rowSum = 0, rows = 0, colSum = 0, cols = 0;
  for (int x = redLeft + 6; x < redLeft + 16; ++x)
    for (int y = redTop; y < redTop + 5; ++y)
      if (red(x, y)) rowSum += y + 0.5, ++rows;
  for (int y = redTop + 6; y < redTop + 16; ++y)
    for (int x = redLeft; x < redLeft + 5; ++x)
      if (red(x, y)) colSum += x + 0.5, ++cols;
  ASSERT_GT(rows, 0);
  ASSERT_GT(cols, 0);
  // The dot's average is over pixel indices, so it needs the half pixel that the edge sums already
  // contain. The two may differ by up to 2 pixels.
  EXPECT_NEAR(markX / marks + 0.5, colSum / cols, 2);
  EXPECT_NEAR(markY / marks + 0.5, rowSum / rows, 2);
}

// An import sets a drawing scale; the texts already in the document are laid out at it at once,
// as a load lays them out: the text's extent is its paper extent times the scale, the same after a
// reload, and a save, load and save writes the same bytes in both file forms.
TEST_F(GeodataImport, TextsAlreadyThereFollowTheImportedScale) {
  // Pairs a label for the failure trace with one import, so both formats go through identical
  // checks.
  struct Case {
    const char* name;
    std::function<void(TPondariVCL&)> import;
  };
  const Case cases[] = {
      {"GPX track",
       [&](TPondariVCL& d) {
         d.LoadFromGPX(File("walk.gpx"), 0, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground);
       }},
      {"GML parcel",
       [&](TPondariVCL& d) {
         d.LoadFromGML(File("parcel.gml"), 20, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground);
       }},
  };
  auto firstText = [](const TPNDBaseLabel& aDoc) -> const TPNDBaseItem& {
    for (int i = 1; i <= aDoc.ItemsCount(); ++i)
      if (aDoc.GetItem(i)->ItemType() == TQZLItemType::itText) return *aDoc.GetItem(i);
    throw std::runtime_error("no text");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, because the scale left by the first import would spoil the
    // measurement before the second.
    fDoc = TPNDBaseLabel::Create<TPondariVCL>();
    fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
    fDoc->Measure().SetPaperSizeMM(210, 297);
    fDoc->ImageFolder = fFolder.string();
    TPNDFactory::AddText(*fDoc, 20, 20)->SetText("Parcel 12");
    // Lays the text out at the initial scale; its extent here is the reference for both imports.
    fDoc->RecalcBeforeOutput();
    const TQZLRect before = firstText(*fDoc).BoundsRect();
    ASSERT_GT(before.Right - before.Left, 0);

    c.import(*fDoc);
    const int64_t scale = fDoc->Measure().DrawScale();
    // At a scale of 1 the comparisons below would hold even if the text had not been laid out
    // again.
    ASSERT_GT(scale, 1);
    // Measured with no recalculation in between, so the import itself must have laid the text out
    // at the new scale.
    const TQZLRect imported = firstText(*fDoc).BoundsRect();
    EXPECT_EQ(imported.Right - imported.Left, (before.Right - before.Left) * scale);
    EXPECT_EQ(imported.Bottom - imported.Top, (before.Bottom - before.Top) * scale);
    WaitForMap();
    // The arrival of the picture must not change the text's width.
    const TQZLRect composed = firstText(*fDoc).BoundsRect();
    EXPECT_EQ(composed.Right - composed.Left, imported.Right - imported.Left);

    // Both forms are taken after the composition, so the finished map layer is part of what has to
    // come back unchanged.
    const std::string json = fDoc->GetJsonString(false), binary = fDoc->SaveToStream();
    auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
    fromJson->ImageFolder = fFolder.string();
    fromJson->LoadFromJson(json);
    const TQZLRect reloaded = firstText(*fromJson).BoundsRect();
    EXPECT_EQ(reloaded.Left, composed.Left);
    EXPECT_EQ(reloaded.Top, composed.Top);
    EXPECT_EQ(reloaded.Right, composed.Right);
    EXPECT_EQ(reloaded.Bottom, composed.Bottom);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
    // documents.
    EXPECT_TRUE(fromJson->GetJsonString(false) == json) << "the JSON form changed on a reload";
    auto fromBinary = TPNDBaseLabel::Create<TPondariVCL>();
    fromBinary->ImageFolder = fFolder.string();
    fromBinary->LoadFromStream(binary);
    EXPECT_TRUE(fromBinary->SaveToStream() == binary) << "the binary form changed on a reload";
  }
}

// A track longer than a polyline can hold is drawn whole, in polylines that join.
TEST_F(GeodataImport, LongTracksBecomeJoinedPolylines) {
  fDoc->ImageFolder = fFolder.string();
  std::string text = "<gpx><trk><trkseg>";
  // std::to_string writes six decimals, so a step of 1e-6 is the smallest that still keeps the
  // 70,000 points apart.
  for (int i = 0; i < 70000; ++i)
    text += "<trkpt lat=\"" + std::to_string(40 + i * 1e-6) + "\" lon=\"" + std::to_string(-3 - i * 1e-6) + "\"/>";
  test::WriteFileBytes(File("long.gpx"), text + "</trkseg></trk></gpx>");
  ASSERT_TRUE(fDoc->LoadFromGPX(File("long.gpx"), 0, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground));
  ASSERT_EQ(fDoc->ItemsCount(), 3);
  size_t points = 0;
  for (int i = 1; i <= 3; ++i) points += fDoc->GetItem(i)->Points().size();
  // Three polylines meet at two joints, and the point at each joint ends one and starts the next:
  // 70,000 + 2 = 70,002.
  EXPECT_EQ(points, 70000u + 2);  // two joints drawn twice
  // The first joint is compared by x and the second by y; the track moves in both directions at
  // each step, so a skipped point would show in either.
  EXPECT_EQ(fDoc->GetItem(1)->Points().back().bX, fDoc->GetItem(2)->Points().front().bX);
  EXPECT_EQ(fDoc->GetItem(2)->Points().back().bY, fDoc->GetItem(3)->Points().front().bY);
  WaitForMap();
}

}  // namespace
}  // namespace pnd
