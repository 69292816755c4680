#include "document/mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/map_services.h"
#include "support/document_fixture.h"
#include "support/test_support.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using P = TQZLMapProvider;
using test::TTestLabel;

// Every base at a recognisable host, the Google server number fixed.
class MapPlanner : public ::testing::Test {
 protected:
  void SetUp() override {
    fSaved = MapServices();
    TMapServices s = TMapServices::Defaults();
    for (auto& base : s.TileBase) base = "https://tiles.test";
    for (auto& base : s.WMTSBase) base = "https://wmts.test";
    for (P p : {P::mpGoogleRoad, P::mpGoogleSatellite, P::mpGoogleTerrain, P::mpGoogleHybrid})
      s.TileBase[static_cast<size_t>(p)] = "https://mt{s}.tiles.test";
    s.TileServer = [] { return 2; };
    SetMapServices(s);
  }
  void TearDown() override { SetMapServices(fSaved); }

  std::unique_ptr<TTestLabel> fDoc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDMapping& fMap = fDoc->Mapping();
  TMapServices fSaved;
};

using test::MessageOf;

TEST_F(MapPlanner, EveryProvidersAddress) {
  struct Case {
    P provider;
    const char* url;
  };
  const Case cases[] = {
      {P::mpOpenStreetMap, "https://tiles.test/5/11/13.png"},
      {P::mpIGNBase,
       "https://wmts.test/wmts/ign-base?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=IGNBaseTodo&STYLE=default"
       "&FORMAT=image%2Fpng&TILEMATRIXSET=GoogleMapsCompatible&TILEMATRIX=5&TILEROW=13&TILECOL=11"},
      {P::mpIGNPNOA,
       "https://wmts.test/wmts/pnoa-ma?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=OI.OrthoimageCoverage"
       "&STYLE=default&FORMAT=image%2Fpng&TILEMATRIXSET=GoogleMapsCompatible&TILEMATRIX=5&TILEROW=13&TILECOL=11"},
      {P::mpSIGPAC,
       "https://wmts.test/sdg/wmts?layer=ortofotos&style=default&tilematrixset=EPSG3857&time=&Service=WMTS"
       "&Request=GetTile&Version=1.0.0&Format=image%2Fpng&TileMatrix=5&TileCol=11&TileRow=13"},
      {P::mpHereMapsSatellite, "https://tiles.test/5/11/13.png"},
      {P::mpCartoDB, "https://tiles.test/light_all/5/11/13.png"},
      {P::mpCartoDark, "https://tiles.test/dark_all/5/11/13.png"},
      {P::mpCartoVoyager, "https://tiles.test/rastertiles/voyager/5/11/13.png"},
      {P::mpESRI, "https://tiles.test/ArcGIS/rest/services/World_Street_Map/MapServer/tile/5/13/11"},
      {P::mpOpenTopo, "https://tiles.test/5/11/13.png"},
      {P::mpGoogleRoad, "https://mt2.tiles.test/vt/lyrs=m&hl=es&x=11&y=13&z=5&key=K3y"},
      {P::mpGoogleSatellite, "https://mt2.tiles.test/vt/lyrs=s&hl=es&x=11&y=13&z=5&key=K3y"},
      {P::mpGoogleTerrain, "https://mt2.tiles.test/vt/lyrs=p&hl=es&x=11&y=13&z=5&key=K3y"},
      {P::mpGoogleHybrid, "https://mt2.tiles.test/vt/lyrs=y&hl=es&x=11&y=13&z=5&key=K3y"},
  };
  fMap.SetMapApi("K3y");
  for (const Case& c : cases) {
    fMap.SetProvider(c.provider);
    const bool wmts = c.provider == P::mpIGNBase || c.provider == P::mpIGNPNOA || c.provider == P::mpSIGPAC;
    EXPECT_EQ(wmts ? fMap.GetWMTSURL(11, 13, 5) : fMap.GetTileURL(11, 13, 5), c.url) << static_cast<int>(c.provider);
    if (!wmts) { EXPECT_EQ(fMap.GetWMTSURL(11, 13, 5), ""); }
    // The plan takes the provider's own kind of address.
    fMap.SetZoom(5);
    ASSERT_TRUE(fMap.LoadMap("0", "0", 256, 256));
    fMap.SetLoading(false);
    EXPECT_EQ(fMap.GetTile(4).URL, wmts ? fMap.GetWMTSURL(16, 16, 5) : fMap.GetTileURL(16, 16, 5));
  }
  // The server number is drawn for every tile when no source is set.
  TMapServices s = MapServices();
  s.TileServer = nullptr;
  SetMapServices(s);
  fMap.SetProvider(P::mpGoogleRoad);
  std::vector<bool> seen(4);
  for (int i = 0; i < 200; ++i) seen[static_cast<size_t>(fMap.GetTileURL(0, 0, 0)[10] - '0')] = true;
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST_F(MapPlanner, WorldAtZoomZero) {
  fMap.SetZoom(0);
  ASSERT_TRUE(fMap.LoadMap("0", "0", 256, 256));
  ASSERT_EQ(fMap.NumTiles(), 9);
  for (int i = 0; i < 9; ++i) {
    const TQZLTileInfo t = fMap.GetTile(i);
    EXPECT_EQ(t.URL, i / 3 == 1 ? "https://tiles.test/0/0/0.png" : "") << i;
    EXPECT_EQ(t.X, (i % 3 - 1) * 256) << i;
    EXPECT_EQ(t.Y, (i / 3 - 1) * 256) << i;
  }
  EXPECT_EQ(MessageOf([&] { fMap.GetTile(9); }), "Index 9 out of range (0..8)");
  EXPECT_EQ(MessageOf([&] { fMap.GetTile(-1); }), "Index -1 out of range (0..8)");
  EXPECT_TRUE(fMap.Loading());
  EXPECT_FALSE(fMap.LoadMap("0", "0", 256, 256)) << "a second plan while loading";
}

TEST_F(MapPlanner, GridSizesWrapAndOffsets) {
  fMap.SetZoom(3);
  ASSERT_TRUE(fMap.LoadMap("10", "20", 512, 300));
  EXPECT_EQ(fMap.NumTiles(), 25);
  fMap.SetLoading(false);

  // Right of the centre column the tiles wrap to column 0.
  fMap.SetZoom(2);
  ASSERT_TRUE(fMap.LoadMap("0", "179.9", 256, 256));
  EXPECT_EQ(fMap.GetTile(3).URL, "https://tiles.test/2/2/2.png");
  EXPECT_EQ(fMap.GetTile(4).URL, "https://tiles.test/2/3/2.png");
  EXPECT_EQ(fMap.GetTile(5).URL, "https://tiles.test/2/0/2.png");
  fMap.SetLoading(false);
  ASSERT_TRUE(fMap.LoadMap("0", "-179.9", 256, 256));
  EXPECT_EQ(fMap.GetTile(3).URL, "https://tiles.test/2/3/2.png");
  fMap.SetLoading(false);

  // The centre's pixel lands on the middle of the image: the middle tile's top-left corner is
  // the middle less the centre's place inside its tile.
  fMap.SetZoom(15);
  ASSERT_TRUE(fMap.LoadMap("40.4168", "-3.7038", 794, 1123));
  const TQZLTileInfo mid = fMap.GetTile(fMap.NumTiles() / 2);
  const long double world = 256.0L * (1 << 15);
  const long double px = (-3.7038L + 180) / 360 * world;
  EXPECT_EQ(mid.URL, "https://tiles.test/15/" + std::to_string(static_cast<int>(px / 256)) + "/12355.png");
  EXPECT_NEAR(mid.X + (px - 256 * std::floor(px / 256)), 397, 0.5);
  fMap.SetLoading(false);

  // At the poles every row lies beyond the world.
  for (const char* lat : {"90", "-90", "89.9999999"}) {
    ASSERT_TRUE(fMap.LoadMap(lat, "0", 300, 300)) << lat;
    for (int i = 0; i < fMap.NumTiles(); ++i) EXPECT_EQ(fMap.GetTile(i).URL, "") << lat << " " << i;
    fMap.SetLoading(false);
  }
}

TEST_F(MapPlanner, CentreTextsAndRanges) {
  {
    test::TUserDecimal point(".");
    ASSERT_TRUE(fMap.LoadMap("40,4", "-3,7", 100, 100));
    EXPECT_DOUBLE_EQ(fMap.Latitude(), 40.4);
    EXPECT_DOUBLE_EQ(fMap.Longitude(), -3.7);
    fMap.SetLoading(false);
  }
  {
    test::TUserDecimal comma(",");
    ASSERT_TRUE(fMap.LoadMap("40,5", "-3.5", 100, 100));
    EXPECT_DOUBLE_EQ(fMap.Latitude(), 40.5);
    EXPECT_DOUBLE_EQ(fMap.Longitude(), -3.5);
    fMap.SetLoading(false);
    EXPECT_EQ(MessageOf([&] { fMap.SetLatitude(95.5); }),
              "Latitude must be between -90 and 90 degrees. Value: 95,50");
  }
  for (const char* bad : {"", "abc", "nan", "inf", "-inf", "1e400", "40.4.1", "0x10", "NaN"}) {
    EXPECT_EQ(MessageOf([&] { fMap.LoadMap(bad, "0", 10, 10); }), "error reading geographic coordinates") << bad;
    EXPECT_EQ(MessageOf([&] { fMap.LoadMap("0", bad, 10, 10); }), "error reading geographic coordinates") << bad;
    EXPECT_FALSE(fMap.Loading());
  }
  EXPECT_EQ(MessageOf([&] { fMap.LoadMap("0", "0", -1, 10); }),
            "Picture size must be between 0 and 65535 pixels. Value: -1");
  EXPECT_FALSE(fMap.Loading());

  // A centre outside the ranges: no plan, Loading stays for the caller's failure path.
  EXPECT_FALSE(fMap.LoadMap("95", "0", 10, 10));
  EXPECT_TRUE(fMap.Loading());
  EXPECT_FALSE(fMap.LoadMap("0", "0", 10, 10));
  fMap.SetLoading(false);
  EXPECT_FALSE(fMap.LoadMap("0", "-180.5", 10, 10));
  fMap.SetLoading(false);

  EXPECT_EQ(MessageOf([&] { fMap.SetZoom(21); }), "Zoom must be between 0 and 20. Value: 21");
  EXPECT_EQ(MessageOf([&] { fMap.SetZoom(-1); }), "Zoom must be between 0 and 20. Value: -1");
  EXPECT_EQ(MessageOf([&] { fMap.SetLongitude(-181); }),
            "Longitude must be between -180 and 180 degrees. Value: -181.00");
  EXPECT_EQ(fMap.Zoom(), 1);
}

TEST_F(MapPlanner, ScaleOfThePlanAndApplyScale) {
  fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
  fMap.SetZoom(10);
  ASSERT_TRUE(fMap.LoadMap("0", "0", 100, 100));
  EXPECT_NEAR(fMap.Scale(), 156543.03392 / 1024, 1e-9);
  EXPECT_NEAR(fMap.Scale(), 152.87, 0.005);
  fMap.ApplyScale();
  // 152.87 m per pixel at 96 dpi: one paper metre shows 96 / 0.0254 pixels.
  EXPECT_EQ(fDoc->Measure().DrawScale(), 577792);  // rnd(96 x 152.874... / 0.0254)
  EXPECT_EQ(fMap.Scale(), 0);
  const int64_t applied = fDoc->Measure().DrawScale();
  fMap.ApplyScale();  // nothing pending
  EXPECT_EQ(fDoc->Measure().DrawScale(), applied);

}

TEST_F(MapPlanner, AssignCopiesTheSettings) {
  auto other = TPNDBaseLabel::Create<TTestLabel>();
  TPNDMapping& source = other->Mapping();
  source.SetProvider(P::mpESRI);
  source.SetLatitude(12.5);
  source.SetLongitude(-7.25);
  source.SetZoom(9);
  source.SetMapApi("k");
  source.SetShowCenter(false);
  fMap.Assign(source);
  EXPECT_EQ(fMap.Provider(), P::mpESRI);
  EXPECT_EQ(fMap.Latitude(), 12.5);
  EXPECT_EQ(fMap.Longitude(), -7.25);
  EXPECT_EQ(fMap.Zoom(), 9);
  EXPECT_EQ(fMap.MapApi(), "k");
  EXPECT_FALSE(fMap.ShowCenter());
  EXPECT_EQ(&fMap.Owner(), fDoc.get());
}

}  // namespace
}  // namespace pnd
