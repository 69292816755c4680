#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "component/pondari_vcl.h"
#include "document/mapping.h"
#include "foundation/map_services.h"
#include "support/local_map_services.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

// The start of a PNG that claims 40000 x 40000 pixels: more than Qt agrees to allocate.
std::string HugePNGHeader() {
  auto crc = [](const std::string& aBytes) {
    uint32_t c = 0xFFFFFFFF;
    for (const unsigned char b : aBytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
    }
    return ~c;
  };
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const std::string ihdr = "IHDR" + be32(40000) + be32(40000) + std::string("\x08\x02\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1A\n" + be32(13) + ihdr + be32(crc(ihdr));
}

class MapCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LocalMapServer().SetHandler(&test::TileAnswer);
    fSaved = MapServices();
    fFolder = fs::path(PONDARI_TEST_TMP) / ("compose_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(fFolder);
    fs::create_directories(fFolder);
    fDoc->ImageFolder = fFolder.string();
    fDoc->OnComposeImage = [this](TObject*) { ++fComposed; };
  }
  void TearDown() override {
    SetMapServices(fSaved);
    test::LocalMapServer().SetHandler(&test::TileAnswer);
  }

  // Runs the main loop until the planner is no longer loading.
  void WaitForMap() { ASSERT_TRUE(test::WaitForMapComposition(*fDoc)); }

  // The global pixel (modulo 4096) a composed pixel shows.
  static std::pair<int, int> Global(const QImage& aImage, int aX, int aY) {
    const QRgb c = aImage.pixel(aX, aY);
    return {((qBlue(c) >> 4) * 256 + qRed(c)) % 4096, ((qBlue(c) & 15) * 256 + qGreen(c)) % 4096};
  }

  std::unique_ptr<TPondariVCL> fDoc = TPNDBaseLabel::Create<TPondariVCL>();
  TMapServices fSaved;
  fs::path fFolder;
  int fComposed = 0;
};

TEST_F(MapCompose, TilesLandWhereTheWorldPutsThem) {
  fDoc->Mapping().SetShowCenter(false);
  test::LocalMapServer().ClearRequests();
  fDoc->ComposeImage("40.4168", "-3.7038", 15, 794, 1123);
  EXPECT_TRUE(fDoc->Mapping().Loading());
  EXPECT_TRUE(test::LocalMapServer().Requests().empty()) << "nothing is fetched before the call returns";
  WaitForMap();
  EXPECT_EQ(fComposed, 1);
  const std::string file = (fFolder / "404168_37038_15.png").string();
  EXPECT_EQ(fDoc->Mapping().FileName(), file);
  QImage picture(QString::fromStdString(file));
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(picture.size(), QSize(794, 1123));

  // The centre's world pixel at zoom 15 shows at the picture's centre within a pixel.
  const long double world = 256.0L * 32768;
  const long double f = 40.4168L * 3.14159265358979323846L / 180;
  const long double px = (-3.7038L + 180) / 360 * world;
  const long double py = (1 - std::log(std::tan(f) + 1 / std::cos(f)) / 3.14159265358979323846L) / 2 * world;
  const auto [gx, gy] = Global(picture, 397, 561);
  EXPECT_NEAR(gx, std::fmod(std::floor(px), 4096.0L), 1);
  EXPECT_NEAR(gy, std::fmod(std::floor(py), 4096.0L), 1);
  // Seams continue: every step right or down is one world pixel.
  for (int y = 0; y < 1123; y += 37)
    for (int x = 0; x + 1 < 794; ++x)
      ASSERT_EQ((Global(picture, x + 1, y).first - Global(picture, x, y).first + 4096) % 4096, 1) << x << "," << y;
  for (int x = 0; x < 794; x += 41)
    for (int y = 0; y + 1 < 1123; ++y)
      ASSERT_EQ((Global(picture, x, y + 1).second - Global(picture, x, y).second + 4096) % 4096, 1) << x << "," << y;

  // Every tile asked for carried the searches' User-Agent.
  for (const test::TServedRequest& r : test::LocalMapServer().Requests())
    EXPECT_EQ(r.Headers.at("user-agent"), "Pondari_VCL/1.0 (tests@example.org)");
  // An 8-bit RGB PNG of the asked size.
  if (test::HaveTool("identify")) {
    EXPECT_EQ(test::RunCommand("identify -format '%w %h %[channels] %z %m' '" + file + "'"), "794 1123 srgb 8 PNG");
  }
}

TEST_F(MapCompose, CentreCrossWorldEdgesAndNames) {
  fDoc->Mapping().SetShowCenter(true);
  fDoc->ComposeImage("0", "0", 0, 794, 600);
  WaitForMap();
  const QImage picture(QString::fromStdString(fDoc->Mapping().FileName()));
  ASSERT_FALSE(picture.isNull());
  // The cross: 20 pixels each way, without the end pixels.
  for (int x = 380; x < 414; ++x)
    EXPECT_EQ(picture.pixel(x, 300) == qRgb(255, 0, 0), x >= 387 && x <= 406) << x;
  for (int y = 285; y < 320; ++y)
    EXPECT_EQ(picture.pixel(397, y) == qRgb(255, 0, 0), y >= 290 && y <= 309) << y;
  // The world is 256 pixels tall at zoom 0: rows above and below it stay white.
  for (int x = 0; x < 794; x += 50) {
    EXPECT_EQ(picture.pixel(x, 100), qRgb(255, 255, 255)) << x;
    EXPECT_EQ(picture.pixel(x, 500), qRgb(255, 255, 255)) << x;
    EXPECT_NE(picture.pixel(x, 200), qRgb(255, 255, 255)) << x;
  }
  fDoc->ComposeImage("40,4168", "-3,7038", 1, 10, 10);
  WaitForMap();
  EXPECT_EQ(fs::path(fDoc->Mapping().FileName()).filename(), "404168_37038_1.png");
  fDoc->ComposeImage("-33.45", "3.7038", 1, 10, 10);
  WaitForMap();
  EXPECT_EQ(fs::path(fDoc->Mapping().FileName()).filename(), "-3345_37038_1.png");
  EXPECT_EQ(fComposed, 3);
}

TEST_F(MapCompose, FailingTilesEndTheComposition) {
  struct Case {
    const char* name;
    test::TServedAnswer answer;
    const char* expected;  // part of the composition's error
  };
  const Case cases[] = {
      {"404", {404, "text/plain", "gone"}, "Error HTTP 404 to load tile 0: http://127.0.0.1"},
      {"xml", {200, "application/vnd.ogc.se_xml", "<ServiceException>no</ServiceException>"},
       "Error WMS: <ServiceException>no</ServiceException>"},
      {"text", {200, "text/html", "<html/>"}, "Content-Type not expected: text/html"},
      {"broken png", {200, "image/png", "not a png"}, "Error loading image: "},
      {"dropped", {200, "image/png", "", 0, true}, "Error on tile 0: "},
      {"beyond Qt's limit", {200, "image/png", HugePNGHeader()}, "Error loading image: "},
      {"oversized", {200, "image/png", std::string(70000, 'x')}, "larger than 65536 bytes"},
      // Last: the server sleeps through the client's time-out before it serves the next request.
      {"time-out", {200, "image/png", test::EncodedTilePNG(0, 0), 800}, "timed out"},
  };
  TMapServices services = MapServices();
  services.RequestTimeoutMs = 500;
  services.MaxBodyBytes = 65536;
  SetMapServices(services);
  for (const Case& c : cases) {
    test::LocalMapServer().SetHandler([&c](const test::TServedRequest&) { return c.answer; });
    fDoc->Mapping().SetZoom(3);
    ASSERT_TRUE(fDoc->Mapping().LoadMap("10", "10", 100, 100));
    try {
      fDoc->ComposeMapTiles("10", "10", 3, 100, 100);
      ADD_FAILURE() << c.name;
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Error on tile 0: ", 0), 0u) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(" - URL: http://127.0.0.1:"), std::string::npos) << message;
    }
    fDoc->Mapping().SetLoading(false);
    // Through ComposeImage the failure reaches no one: no file, no event, Loading cleared.
    fDoc->ComposeImage("10", "10", 3, 100, 100);
    WaitForMap();
  }
  EXPECT_EQ(fComposed, 0);
  EXPECT_TRUE(fs::is_empty(fFolder));

  // A refused connection fails its tile too.
  services.TileBase[0] = "http://127.0.0.1:1";
  SetMapServices(services);
  fDoc->Mapping().SetProvider(TQZLMapProvider::mpOpenStreetMap);
  fDoc->ComposeImage("10", "10", 3, 100, 100);
  WaitForMap();
  EXPECT_EQ(fComposed, 0);
  EXPECT_TRUE(fs::is_empty(fFolder));
}

TEST_F(MapCompose, OtherImageTypesStayWhite) {
  test::LocalMapServer().SetHandler([](const test::TServedRequest&) {
    return test::TServedAnswer{200, "image/gif", "GIF89a"};
  });
  fDoc->Mapping().SetShowCenter(false);
  fDoc->ComposeImage("0", "0", 2, 300, 200);
  WaitForMap();
  EXPECT_EQ(fComposed, 1);
  const QImage picture(QString::fromStdString(fDoc->Mapping().FileName()));
  ASSERT_EQ(picture.size(), QSize(300, 200));
  EXPECT_EQ(picture.pixel(150, 100), qRgb(255, 255, 255));
}

TEST_F(MapCompose, RefusalsAndAFreedComponent) {
  // Unreadable texts raise and start nothing; a refused plan fails at once.
  EXPECT_THROW(fDoc->ComposeImage("north", "0", 3, 10, 10), EConvertError);
  EXPECT_FALSE(fDoc->Mapping().Loading());
  EXPECT_THROW(fDoc->ComposeImage("0", "0", 21, 10, 10), EArgumentOutOfRangeException);
  fDoc->ComposeImage("95", "0", 3, 10, 10);
  EXPECT_FALSE(fDoc->Mapping().Loading());
  // A second request while loading is answered by the failure path at once.
  fDoc->ComposeImage("0", "0", 3, 10, 10);
  EXPECT_TRUE(fDoc->Mapping().Loading());
  fDoc->ComposeImage("1", "1", 3, 10, 10);
  EXPECT_FALSE(fDoc->Mapping().Loading());
  WaitForMap();
  // A component freed before its queued composition runs is never reached.
  test::LocalMapServer().ClearRequests();
  fDoc->ComposeImage("0", "0", 3, 10, 10);
  fDoc.reset();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(test::LocalMapServer().Requests().empty());
}

}  // namespace
}  // namespace pnd
