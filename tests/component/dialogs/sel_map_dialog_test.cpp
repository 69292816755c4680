/*
 * Drives a map selection dialog through its own widgets, with a local server answering the tile
 * and place requests and a recording host collecting the messages. Ini copies the document's
 * mapping settings into the controls; the request button writes the controls back to the mapping
 * and starts a composition that ends later, so tests wait for it before they look at the OK
 * button. The dialog, the document's mapping and its OnComposeImage handler share that state,
 * which is why the lifetime of a dialog is tested as well. The last test installs a runner in
 * place of the user, so that a new image and a layer's back map go through the dialog unattended.
 */
#include "component/dialogs/sel_map_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/mapping.h"
#include "document/measure.h"
#include "support/local_map_services.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using P = TQZLMapProvider;

class SelMapDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests replace the server's handler and count its requests, so both are reset here before
    // anything is asked of it.
    test::LocalMapServer().SetHandler(&test::TileAnswer);
    test::LocalMapServer().ClearRequests();
    // A folder named after the running test keeps the pictures of different tests apart; removing
    // it first drops what an earlier run left there.
    fFolder = fs::path(PONDARI_TEST_TMP) / ("selmap_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(fFolder);
    fs::create_directories(fFolder);
    fDoc->ImageFolder = fFolder.string();
    fDoc->SetHostUI(&fHost);
    TPNDMapping& planner = fDoc->Mapping();
    // The order matters: it is the order of the entries in the provider combo, so index 0 is
    // OpenStreetMap, 1 is ESRI and 2 is Carto - Voyager.
    planner.SetMapProviders({P::mpOpenStreetMap, P::mpESRI, P::mpCartoVoyager});
    planner.SetProvider(P::mpESRI);
    planner.SetZoom(3);
    planner.SetLatitude(40.4168);
    planner.SetLongitude(-3.7038);
  }
  void TearDown() override {
    // Runners and handlers set in a test capture its locals by reference, so neither may stay
    // installed once the test body has returned.
    SetSelMapRunner(nullptr);
    test::LocalMapServer().SetHandler(&test::TileAnswer);
  }
  // A failed ASSERT leaves just this helper, not the test that called it; the test's later
  // expectations still run.
  void WaitForMap() { ASSERT_TRUE(test::WaitForMapComposition(*fDoc)); }

  std::unique_ptr<TPondariVCL> fDoc = TPNDBaseLabel::Create<TPondariVCL>();
  test::TRecordingHostUI fHost;
  fs::path fFolder;
};

TEST_F(SelMapDialog, IniFillsTheControls) {
  TfSelMap dialog;
  dialog.Ini(*fDoc, false, 400, 300);
  EXPECT_EQ(dialog.windowTitle(), "Select Map");
  EXPECT_EQ(dialog.butGetMap->text(), "Request Map");
  EXPECT_EQ(dialog.ckShowCenter->text(), "Show Map Center");
  EXPECT_EQ(dialog.butSearch->toolTip(), "Search for position of the place");
  // Levels 0 to 20 make 21 entries, so the index in the combo is the zoom level itself.
  ASSERT_EQ(dialog.cbZoom->count(), 21);
  EXPECT_EQ(dialog.cbZoom->itemText(20), "Level 20");
  EXPECT_EQ(dialog.cbZoom->currentIndex(), 3);
  // Ini writes coordinates with a decimal comma and eight decimals, padding with zeros: 40.4168
  // becomes 40,41680000.
  EXPECT_EQ(dialog.edLatitude->text(), "40,41680000");
  EXPECT_EQ(dialog.edLongitude->text(), "-3,70380000");
  ASSERT_EQ(dialog.cbMapProvider->count(), 3);
  EXPECT_EQ(dialog.cbMapProvider->itemText(0), "OpenStreetMap");
  EXPECT_EQ(dialog.cbMapProvider->itemText(2), "Carto - Voyager");
  EXPECT_EQ(dialog.cbMapProvider->currentText(), "ESRI");
  EXPECT_FALSE(dialog.butOK->isEnabled());
  // The dialog is never shown, so isVisible would be false for any control; isVisibleTo tells
  // whether this one would appear with the dialog. The second argument of Ini decides that.
  EXPECT_FALSE(dialog.ckAsignScale->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.RGLocNominatim->isChecked());
  EXPECT_EQ(dialog.ImgWidth(), 400);

  // A provider outside the offered ones selects nothing; the size comes from the selected area.
  fDoc->Mapping().SetProvider(P::mpGoogleRoad);
  fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
  TPNDBaseItem* box = fDoc->NewRectangle(0, 0, 50800, 25400);
  fDoc->SetSelection(box, TQZLItemState::isSelected);
  TfSelMap second;
  second.Ini(*fDoc, true, 0, 0);
  EXPECT_EQ(second.cbMapProvider->currentIndex(), -1);
  EXPECT_TRUE(second.ckAsignScale->isVisibleTo(&second));
  // With 0 for width and height the selected rectangle gives the size, at 96 pixels for 25400
  // document units: 50800 * 96 / 25400 = 192 and 25400 * 96 / 25400 = 96.
  EXPECT_EQ(second.ImgWidth(), 192);
  EXPECT_EQ(second.ImgHeight(), 96);
}

TEST_F(SelMapDialog, BothSearches) {
  // One handler plays both place services, told apart by the path. The first sends an array with
  // coordinates as strings, the second an object with nested numbers, so both ways of reading an
  // answer are covered.
  test::LocalMapServer().SetHandler([](const test::TServedRequest& r) {
    if (r.Target.rfind("/search?", 0) == 0)
      return test::TServedAnswer{200, "application/json", R"([{"lat":"40.4167047","lon":"-3.7035825"}])"};
    return test::TServedAnswer{200, "application/json",
                               R"({"results":[{"geometry":{"location":{"lat":41.38879,"lng":2.15899}}}]})"};
  });
  TfSelMap dialog;
  dialog.Ini(*fDoc, false, 100, 100);
  dialog.edLocation->setText("Plaza Mayor, Madrid");
  dialog.butSearch->click();
  // A search result is written with six decimals, not the eight of Ini: 40.4167047 rounds to
  // 40,416705.
  EXPECT_EQ(dialog.edLatitude->text(), "40,416705");
  EXPECT_EQ(dialog.edLongitude->text(), "-3,703582");  // the double just below -3.7035825
  // The key set on the document's mapping has to turn up in the second service's request below.
  fDoc->Mapping().SetMapApi("KEY_1");
  dialog.RGLocGoogle->setChecked(true);
  dialog.edLocation->setText("Barcelona & more");
  dialog.butSearch->click();
  EXPECT_EQ(dialog.edLatitude->text(), "41,388790");
  EXPECT_EQ(dialog.edLongitude->text(), "2,158990");
  const auto requests = test::LocalMapServer().Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The place must be percent-encoded. In the second request a bare ampersand would end the
  // address parameter and cut the place down to "Barcelona ".
  EXPECT_EQ(requests[0].Target, "/search?q=Plaza%20Mayor%2C%20Madrid&format=json&limit=1");
  EXPECT_EQ(requests[0].Headers.at("user-agent"), "Pondari_VCL/1.0 (tests@example.org)");
  EXPECT_EQ(requests[1].Target, "/maps/api/geocode/json?address=Barcelona%20%26%20more&key=KEY_1");
  EXPECT_EQ(requests[1].Headers.count("user-agent"), 0u);
  EXPECT_TRUE(fHost.messages.empty());

  // An empty place is not looked up.
  dialog.edLocation->clear();
  dialog.butSearch->click();
  EXPECT_EQ(test::LocalMapServer().Requests().size(), 2u);
}

TEST_F(SelMapDialog, FailedSearchesTellTheUser) {
  struct Case {
    bool google;
    test::TServedAnswer answer;
    std::vector<std::string> messages;
  };
  // Fields are the service, its answer and the beginnings of the expected messages in order. An
  // answer that cannot be read gives two messages, an empty result or a status of 500 just the
  // last one. The services differ on text that is not JSON: the second reports no geocoding error
  // for it.
  const Case cases[] = {
      {false, {200, "application/json", "not json"}, {"Geocoding error: ", "Location not found"}},
      {false, {200, "application/json", R"([{"lat":"north","lon":"1"}])"}, {"Geocoding error: ", "Location not found"}},
      {false, {200, "application/json", "[]"}, {"Location not found"}},
      {false, {500, "text/plain", "down"}, {"Location not found"}},
      {false, {200, "application/json", "", 0, true}, {"Geocoding error: ", "Location not found"}},
      {true, {200, "application/json", R"({"status":"REQUEST_DENIED"})"}, {"Geocoding error: ", "Location not found"}},
      {true, {200, "application/json", R"({"results":[]})"}, {"Location not found"}},
      {true, {200, "application/json", "not json"}, {"Location not found"}},
  };
  for (const Case& c : cases) {
    test::LocalMapServer().SetHandler([&c](const test::TServedRequest&) { return c.answer; });
    // The host is shared by the whole loop, so the messages of the previous case have to go first.
    fHost.messages.clear();
    TfSelMap dialog;
    dialog.Ini(*fDoc, false, 100, 100);
    (c.google ? dialog.RGLocGoogle : dialog.RGLocNominatim)->setChecked(true);
    dialog.edLocation->setText("Nowhere");
    dialog.butSearch->click();
    // This has to be an ASSERT: the loop below indexes the recorded messages by the expected
    // count.
    ASSERT_EQ(fHost.messages.size(), c.messages.size()) << c.answer.Body;
    // Just the beginning is compared, because the error's own detail follows the prefix.
    for (size_t i = 0; i < c.messages.size(); ++i)
      EXPECT_EQ(fHost.messages[i].text.rfind(c.messages[i], 0), 0u) << fHost.messages[i].text;
    // A failed search leaves the coordinates as Ini wrote them.
    EXPECT_EQ(dialog.edLatitude->text(), "40,41680000");
  }
}

TEST_F(SelMapDialog, OkOnlyAfterAPicture) {
  TfSelMap dialog;
  dialog.Ini(*fDoc, false, 120, 80);
  dialog.edLatitude->setText("10,5");
  dialog.edLongitude->setText("20,25");
  dialog.cbZoom->setCurrentIndex(4);
  dialog.cbMapProvider->setCurrentIndex(0);
  dialog.ckShowCenter->setChecked(false);
  // The services are changed through a copy that is set back as a whole; the key in it must reach
  // the document's mapping with the click.
  TMapServices services = MapServices();
  services.ApiKey = "built_in_key";
  SetMapServices(services);
  dialog.butGetMap->click();
  // The click returns before the picture is composed: the settings are already in the mapping, but
  // OK has to wait.
  EXPECT_FALSE(dialog.butOK->isEnabled());
  EXPECT_EQ(fDoc->Mapping().MapApi(), "built_in_key");
  EXPECT_EQ(fDoc->Mapping().Provider(), P::mpOpenStreetMap);
  EXPECT_FALSE(fDoc->Mapping().ShowCenter());
  WaitForMap();
  EXPECT_TRUE(dialog.butOK->isEnabled());
  // The file name joins latitude, longitude and zoom without their decimal marks: 10,5 and 20,25
  // at level 4 give 105_2025_4.
  EXPECT_EQ(fs::path(fDoc->Mapping().FileName()).filename(), "105_2025_4.png");
  // The services outlast this test, so the key is taken out again.
  services.ApiKey.clear();
  SetMapServices(services);

  // A failing composition leaves OK disabled.
  test::LocalMapServer().SetHandler([](const test::TServedRequest&) { return test::TServedAnswer{404, "text/plain", ""}; });
  // OK is still enabled from the first picture, so the new request has to switch it off.
  dialog.butGetMap->click();
  WaitForMap();
  EXPECT_FALSE(dialog.butOK->isEnabled());

  // Refusals reach the host's message box, never the caller.
  fHost.messages.clear();
  dialog.edLatitude->setText("north");
  dialog.butGetMap->click();
  // The latitude is still unreadable here, yet the second message is about the index: the provider
  // is looked up before the coordinates are read.
  dialog.cbMapProvider->setCurrentIndex(-1);
  dialog.butGetMap->click();
  ASSERT_EQ(fHost.messages.size(), 2u);
  EXPECT_EQ(fHost.messages[0].text, "error reading geographic coordinates");
  EXPECT_EQ(fHost.messages[1].text, "List index out of bounds (-1)");
}

TEST_F(SelMapDialog, AFreedDialogIsNeverReached) {
  auto dialog = std::make_unique<TfSelMap>();
  dialog->Ini(*fDoc, false, 64, 64);
  dialog->cbMapProvider->setCurrentIndex(0);
  dialog->butGetMap->click();
  // The dialog goes while its composition is still under way. Its handler must leave the document
  // with it, or the finished picture would call into freed memory.
  dialog.reset();
  EXPECT_FALSE(fDoc->OnComposeImage);
  WaitForMap();
  // A later dialog's handler stays when an earlier one goes.
  auto first = std::make_unique<TfSelMap>();
  first->Ini(*fDoc, false, 64, 64);
  TfSelMap second;
  // Ini installs the handler, so the second dialog has replaced the first one's; the first may not
  // clear what is no longer its own.
  second.Ini(*fDoc, false, 64, 64);
  first.reset();
  EXPECT_TRUE(fDoc->OnComposeImage);
}

TEST_F(SelMapDialog, TheImageOperationAndTheLayersBackMap) {
  // A runner that requests the map, waits for it and accepts; the layer's runner also asks for
  // the map's drawing scale.
  bool assignScale = false;
  // The runner is called where the dialog would be shown and returns the dialog's result code;
  // assignScale is captured by reference.
  SetSelMapRunner([&](TfSelMap& aDialog) {
    aDialog.cbMapProvider->setCurrentIndex(0);
    aDialog.ckAsignScale->setChecked(assignScale);
    aDialog.butGetMap->click();
    WaitForMap();
    return aDialog.butOK->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  fDoc->SetEditorMode(TQZLEditorMode::emDrawing);
  TPNDBaseItem* image = fDoc->NewImage(1000, 2000, 50800, 25400, "", true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ItemType(), TQZLItemType::itImage);
  EXPECT_EQ(test::LocalMapServer().Requests().empty(), false);

  SetSelMapRunner([](TfSelMap&) { return int(QDialog::Rejected); });
  // A rejected dialog gives no image and must leave no half-made item in the document either.
  const int items = fDoc->ItemsCount();
  EXPECT_EQ(fDoc->NewImage(0, 0, 25400, 25400, "", true), nullptr);
  EXPECT_EQ(fDoc->ItemsCount(), items);

  // Back Map: the layer takes the picture and the map settings; the scale follows when asked.
  assignScale = true;
  SetSelMapRunner([&](TfSelMap& aDialog) {
    // Without a size of its own the back map takes the document's base width, converted at 96
    // pixels for 25400 units and rounded.
    EXPECT_EQ(aDialog.ImgWidth(), static_cast<int32_t>(std::nearbyint(fDoc->Measure().BaseWidth() * 96.0 / 25400)));
    aDialog.cbMapProvider->setCurrentIndex(1);
    aDialog.ckAsignScale->setChecked(assignScale);
    aDialog.butGetMap->click();
    WaitForMap();
    return int(QDialog::Accepted);
  });
  TPNDLayer& layer = fDoc->ActiveLayer();
  ASSERT_TRUE(ChooseLayerBackMap(*fDoc, layer));
  EXPECT_TRUE(layer.Options().Contains(TQZLayerOp::lopMap));
  EXPECT_EQ(layer.MapProvider(), P::mpESRI);
  // The runner leaves the zoom combo alone, so level 3 from SetUp passes through Ini and the
  // request to the layer.
  EXPECT_EQ(layer.MapZoom(), 3);
  EXPECT_EQ(fs::path(layer.BaclImage()).filename(), fs::path(fDoc->Mapping().FileName()).filename());
  EXPECT_GT(fDoc->Measure().DrawScale(), 1);
  // The measure now holds the drawing scale, and the mapping's own scale reads 0.
  EXPECT_EQ(fDoc->Mapping().Scale(), 0);

  // A layer that showed a picture shows the map instead (a layer never shows both).
  TPNDLayer& pictured = fDoc->AddLayer();
  pictured.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage});
  ASSERT_TRUE(ChooseLayerBackMap(*fDoc, pictured));
  EXPECT_FALSE(pictured.Options().Contains(TQZLayerOp::lopImage));
  EXPECT_TRUE(pictured.Options().Contains(TQZLayerOp::lopMap));
}

}  // namespace
}  // namespace pnd
