/*
 * Lets the user choose a map provider, a zoom level and a centre, has the component compose the
 * map picture and reports whether it was accepted. The two Choose functions at the end create the
 * dialog, fill it through Ini and run it, either modally or through a replaceable runner. The
 * component's mapping planner is the shared state: Ini reads the fields from it, the get-map
 * button writes the choices to it, and the layer function copies the result out of it. OK stays
 * disabled until the component's completion event reports a composed picture. The place search
 * only fills in the two coordinate fields.
 */
#include "component/dialogs/sel_map_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <mutex>

#include "component/host_ui.h"
#include "component/http_client.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/item_2d.h"
#include "document/layer.h"
#include "document/mapping.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/map_services.h"
#include "foundation/message_catalogue.h"
#include "foundation/number_format.h"
#include "foundation/rounding.h"
#include "import/geocoding_answers.h"

namespace pnd {

namespace {

using P = TQZLMapProvider;

// The switch has no default, so a compiler can warn when a new provider gets no text; a value
// outside the enumeration gives an empty one.
const char* ProviderText(P aProvider) {
  switch (aProvider) {
    case P::mpOpenStreetMap: return "OpenStreetMap";
    case P::mpCartoDB: return "CartoDB";
    case P::mpESRI: return "ESRI";
    case P::mpOpenTopo: return "OpenTopo";
    case P::mpSIGPAC: return "SIGPAC";
    case P::mpIGNBase: return "IGN - Mapa Base";
    case P::mpIGNPNOA: return "IGN - Ortofoto PNOA";
    case P::mpGoogleRoad: return "Google Maps - Road";
    case P::mpGoogleSatellite: return "Google Maps - Satellite";
    case P::mpGoogleTerrain: return "Google Maps - Terrain";
    case P::mpGoogleHybrid: return "Google Maps - Hybrid";
    case P::mpHereMapsSatellite: return "Here Maps - Normal";
    case P::mpCartoDark: return "Carto - Dark Matter";
    case P::mpCartoVoyager: return "Carto - Voyager";
  }
  return "";
}

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// Formats with a fixed decimal comma whatever the system's settings are: 40.5 with eight decimals
// gives "40,50000000". The coordinate fields are filled through this function.
std::string CommaNumber(const char* aPattern, double aValue) {
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  return FormatFloat(aPattern, aValue, comma);
}

QPushButton* Button(QWidget* aParent, int aLeft, int aTop, int aWidth) {
  auto* b = new QPushButton(aParent);
  b->setGeometry(aLeft, aTop, aWidth, 25);
  return b;
}

// The height follows from the top position: the rows at 27, 82 and 160 hold input fields and get
// 22 pixels, others 18. Moving such a row in the constructor means changing the test here.
template <class W>
W* Placed(QWidget* aParent, int aLeft, int aTop, int aWidth, bool aBold = false) {
  auto* w = new W(aParent);
  w->setGeometry(aLeft, aTop, aWidth, aTop == 27 || aTop == 82 || aTop == 160 ? 22 : 18);
  if (aBold) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
  }
  return w;
}

// Calls the completion of a dialog that still exists.
struct TComposedHandler {
  // A weak reference, because the component keeps this handler and may call it after the dialog
  // has gone; the lock then fails and nothing happens. As a named type it can also be recognised
  // by the dialog's destructor.
  std::weak_ptr<TfSelMap*> Token;
  void operator()(TObject*) const {
    if (const auto dialog = Token.lock()) (*dialog)->MapComposed();
  }
};

std::mutex& RunnerLock() {
  static std::mutex m;
  return m;
}
TSelMapRunner& Runner() {
  static TSelMapRunner runner;
  return runner;
}

// The runner is copied under the lock and called outside it. A modal dialog would otherwise hold
// the lock while it is open, and a runner that calls SetSelMapRunner would block on itself. An
// empty runner means the normal exec.
int RunDialog(TfSelMap& aDialog) {
  TSelMapRunner runner;
  {
    std::lock_guard<std::mutex> lock(RunnerLock());
    runner = Runner();
  }
  return runner ? runner(aDialog) : aDialog.exec();
}

// Saturating: a box past the Integer range of pixels asks for a picture the planner refuses by
// its size, never a wrapped one.
int32_t PixelsAt96(int64_t aBase) { return RoundToInt32(static_cast<long double>(aBase) * 96 / 25400); }

}  // namespace

// An empty function brings back the modal dialog.
void SetSelMapRunner(TSelMapRunner aRunner) {
  std::lock_guard<std::mutex> lock(RunnerLock());
  Runner() = std::move(aRunner);
}

// The token holds the dialog's own address and is shared weakly with the completion handler.
// Widgets are placed at fixed positions, and most of their texts follow in LoadCaptions.
TfSelMap::TfSelMap(QWidget* aParent) : QDialog(aParent), fToken(std::make_shared<TfSelMap*>(this)) {
  setFixedSize(390, 248);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QFont f = font();
  f.setFamily("Tahoma");
  f.setPointSize(8);
  setFont(f);
  butOK = Button(this, 194, 212, 90);
  butCancel = Button(this, 290, 212, 90);
  labProvider = Placed<QLabel>(this, 8, 8, 276, true);
  cbMapProvider = Placed<QComboBox>(this, 8, 27, 276);
  labZoom = Placed<QLabel>(this, 290, 8, 90, true);
  cbZoom = Placed<QComboBox>(this, 290, 27, 90);
  labLatitude = Placed<QLabel>(this, 8, 64, 130, true);
  edLatitude = Placed<QLineEdit>(this, 8, 82, 130);
  labLongitude = Placed<QLabel>(this, 154, 64, 130, true);
  edLongitude = Placed<QLineEdit>(this, 154, 82, 130);
  ckShowCenter = Placed<QCheckBox>(this, 8, 127, 190, true);
  edLocation = Placed<QLineEdit>(this, 8, 160, 276);
  butSearch = Button(this, 290, 160, 90);
  auto* group = new QGroupBox(this);
  group->setGeometry(8, 190, 180, 50);
  RGLoc = group;
  auto* row = new QHBoxLayout(group);
  RGLocNominatim = new QRadioButton("nominatim", group);
  RGLocGoogle = new QRadioButton("google", group);
  row->addWidget(RGLocNominatim);
  row->addWidget(RGLocGoogle);
  RGLocGroup = new QButtonGroup(this);
  // butSearchClick chooses the service by these ids: 0 is the place search, 1 the geocoder.
  RGLocGroup->addButton(RGLocNominatim, 0);
  RGLocGroup->addButton(RGLocGoogle, 1);
  butGetMap = Button(this, 290, 82, 90);
  ckAsignScale = Placed<QCheckBox>(this, 204, 127, 180, true);
  butOK->setDefault(true);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(butSearch, &QPushButton::clicked, this, [this] { butSearchClick(); });
  connect(butGetMap, &QPushButton::clicked, this, [this] { butGetMapClick(); });
}

// Clears the component's completion event only if it still holds this dialog's handler, so one set
// later by someone else stays. The component must outlive the dialog. Dropping the token turns
// remaining copies of the handler into no-ops.
TfSelMap::~TfSelMap() {
  if (fLabel != nullptr) {
    const auto* handler = fLabel->OnComposeImage.target<TComposedHandler>();
    if (handler != nullptr && handler->Token.lock() == fToken) fLabel->OnComposeImage = nullptr;
  }
  fToken.reset();
}

void TfSelMap::LoadCaptions() {
  setWindowTitle(Q(TPNDMsg::GetDialogsValue("SelMap")));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  labProvider->setText(Q(TPNDMsg::GetDialogsValue("MapProv")));
  labZoom->setText(Q(TPNDMsg::GetEditorValue("Zoom")));
  butGetMap->setText(Q(TPNDMsg::GetDialogsValue("GepMap")));
  cbZoom->clear();
  const std::string level = TPNDMsg::GetDialogsValue("Level");
  // The entry's index is the zoom level itself, 0 to 20, and is passed on as such; an entry added
  // in front would shift all levels.
  for (int n = 0; n <= 20; ++n) cbZoom->addItem(Q(level + " " + std::to_string(n)));
  // Level 15 stays only when the planner's zoom lies outside the list.
  cbZoom->setCurrentIndex(15);
  ckShowCenter->setText(Q(TPNDMsg::GetDialogsValue("ShowCenter")));
  labLatitude->setText(Q(TPNDMsg::GetPropValue("Latitude")));
  labLongitude->setText(Q(TPNDMsg::GetPropValue("Longitude")));
  ckAsignScale->setText(Q(TPNDMsg::GetDialogsValue("AssignScale")));
  butSearch->setText(Q(TPNDMsg::GetDialogsValue("Search")));
  butSearch->setToolTip(Q(TPNDMsg::GetDialogsValue("SearchLoc")));
  // The cast holds because the constructor assigned a QGroupBox to RGLoc.
  static_cast<QGroupBox*>(RGLoc)->setTitle(Q(TPNDMsg::GetDialogsValue("LocService")));
  RGLocNominatim->setChecked(true);
}

// Attaches the dialog to the component and fills it from the planner. A width or height of 0 is
// taken from the selected item at 96 dpi, each on its own: 0 by 300 keeps the height of 300.
void TfSelMap::Ini(TPondariVCL& aLabel, bool adjustScale, int32_t aImgWidth, int32_t aImgHeight) {
  fLabel = &aLabel;
  aLabel.OnComposeImage = TComposedHandler{fToken};
  const TPNDMapping& planner = aLabel.Mapping();
  ckShowCenter->setChecked(planner.ShowCenter());
  ckAsignScale->setVisible(adjustScale);
  fImgWidth = aImgWidth;
  fImgHeight = aImgHeight;
  if (aImgWidth == 0 || aImgHeight == 0) {
    const auto* area = aLabel.SelectionCount() > 0 ? dynamic_cast<const TPND2DItem*>(&aLabel.GetSelection(1)) : nullptr;
    // Raised when nothing is selected or when the selected item has no area to take a size from.
    if (area == nullptr) throw EInvalidCast("The map picture takes its size from a selected area item");
    if (aImgWidth == 0) fImgWidth = area->WidthPx(96);
    if (aImgHeight == 0) fImgHeight = area->HeightPx(96);
  }
  butOK->setEnabled(false);
  LoadCaptions();
  // Has to follow LoadCaptions, which refills the zoom list and sets its default level.
  if (planner.Zoom() >= 0 && planner.Zoom() <= 20) cbZoom->setCurrentIndex(planner.Zoom());
  edLatitude->setText(Q(CommaNumber("0.00000000", planner.Latitude())));
  edLongitude->setText(Q(CommaNumber("0.00000000", planner.Longitude())));
  cbMapProvider->clear();
  for (int i = 0; i < EnumTraits<TQZLMapProvider>::count; ++i) {
    const auto p = static_cast<P>(i);
    // Providers the planner does not offer are left out, so the position in the list is not the
    // enumeration value; that value is kept as the entry's data.
    if (planner.MapProviders().Contains(p)) cbMapProvider->addItem(ProviderText(p), i);
  }
  // A provider that is not offered gives index -1 and leaves the box without a choice, which
  // butGetMapClick refuses.
  cbMapProvider->setCurrentIndex(cbMapProvider->findData(static_cast<int>(planner.Provider())));
}

// Without a component or a host the text is dropped.
void TfSelMap::ShowError(const std::string& aText) {
  if (fLabel != nullptr && fLabel->HostUI() != nullptr)
    fLabel->HostUI()->MessageBox(THostMessageKind::Error, windowTitle().toStdString(), aText, THostButtons::Ok);
}

void TfSelMap::butSearchClick() {
  const std::string text = edLocation->text().toStdString();
  if (text.empty()) return;
  double lat = 0, lon = 0;
  const int service = RGLocGroup->checkedId();
  // With no button checked the id is -1, and the search counts as not found.
  const bool found = service == 0 ? SearchPlace(text, lat, lon) : service == 1 ? GeocodeAddress(text, lat, lon) : false;
  if (found) {
    edLatitude->setText(Q(CommaNumber("0.000000", lat)));
    edLongitude->setText(Q(CommaNumber("0.000000", lon)));
  } else {
    ShowError(TPNDMsg::GetErrorValue("LocNotFound"));
  }
}

// Asks for one result at most. False covers a status other than 200, an answer that cannot be read
// and an exception; only the last shows its own message here.
bool TfSelMap::SearchPlace(const std::string& aText, double& aLat, double& aLon) {
  try {
    const TMapServices services = MapServices();
    THttpClient client;
    // The text is encoded so that a space or "&" in a place name stays part of the query.
    const THttpResponse answer = client.Get(
        services.PlaceSearchBase + "/search?q=" + UrlEncode(aText) + "&format=json&limit=1",
        {"User-Agent: " + services.UserAgent()});
    return answer.Status == 200 && ReadPlaceSearchAnswer(answer.Body, aLat, aLon);
  } catch (const std::exception& e) {
    ShowError(TPNDMsg::GetErrorValue("Geocoding") + ": " + e.what());
    return false;
  }
}

// Works like SearchPlace, but sends the key held by the component's planner, or an empty one
// without a component.
bool TfSelMap::GeocodeAddress(const std::string& aText, double& aLat, double& aLon) {
  try {
    const TMapServices services = MapServices();
    const std::string key = fLabel != nullptr ? fLabel->Mapping().MapApi() : std::string();
    THttpClient client;
    const THttpResponse answer =
        client.Get(services.GeocodingBase + "/maps/api/geocode/json?address=" + UrlEncode(aText) + "&key=" + key);
    return answer.Status == 200 && ReadGeocodeAnswer(answer.Body, aLat, aLon);
  } catch (const std::exception& e) {
    ShowError(TPNDMsg::GetErrorValue("Geocoding") + ": " + e.what());
    return false;
  }
}

void TfSelMap::butGetMapClick() {
  // Nothing may leave a slot: refusals are told through the host's message box.
  try {
    // Disabled before anything else, so that an earlier picture cannot be accepted while a new one
    // is being made or after the attempt failed.
    butOK->setEnabled(false);
    if (fLabel == nullptr) return;
    TPNDMapping& planner = fLabel->Mapping();
    planner.SetMapApi(MapServices().ApiKey);  // the program's key; the sources ship none
    planner.SetShowCenter(ckShowCenter->isChecked());
    const int index = cbMapProvider->currentIndex();
    // Lands in the catch below and is shown to the user like other refusals.
    if (index < 0) throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    planner.SetProvider(static_cast<P>(cbMapProvider->itemData(index).toInt()));
    // The coordinates go over as the text in the fields. OK is enabled again through MapComposed
    // when the component raises its completion event.
    fLabel->ComposeImage(edLatitude->text().toStdString(), edLongitude->text().toStdString(), cbZoom->currentIndex(),
                         fImgWidth, fImgHeight);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void TfSelMap::MapComposed() { butOK->setEnabled(true); }

// Returns true when the user accepted; the chosen map is then described by the component's
// planner. The scale box stays hidden.
bool ChooseMapImage(TPondariVCL& aLabel, int64_t aBaseWidth, int64_t aBaseHeight) {
  TfSelMap dialog;
  // The sizes become pixels at 96 dpi with 25400 units to the inch, so 50800 gives 192. A size of
  // 0 makes Ini use the selected item.
  dialog.Ini(aLabel, false, PixelsAt96(aBaseWidth), PixelsAt96(aBaseHeight));
  return RunDialog(dialog) == QDialog::Accepted;
}

// Chooses a map as the layer's background. The picture is asked for at the size of the whole
// label, and the scale box is shown.
bool ChooseLayerBackMap(TPondariVCL& aLabel, TPNDLayer& aLayer) {
  TPNDMapping& planner = aLabel.Mapping();
  // A layer that already has a map opens the dialog with its own settings; for another layer the
  // planner's present values are offered.
  if (aLayer.Options().Contains(TQZLayerOp::lopMap)) {
    planner.SetProvider(aLayer.MapProvider());
    planner.SetZoom(aLayer.MapZoom());
    planner.SetLatitude(aLayer.MapLatitude());
    planner.SetLongitude(aLayer.MapLongitude());
    planner.SetShowCenter(aLayer.ShowMapCenter());
  }
  TfSelMap dialog;
  dialog.Ini(aLabel, true, PixelsAt96(aLabel.Measure().BaseWidth()), PixelsAt96(aLabel.Measure().BaseHeight()));
  // Cancelling leaves the layer as it was, because its fields are written only below.
  if (RunDialog(dialog) != QDialog::Accepted) return false;
  // A layer shows a picture or a map, never both: the map takes the picture's place.
  TQZLayerOpts options = aLayer.Options();
  options.Exclude(TQZLayerOp::lopImage);
  options.Include(TQZLayerOp::lopMap);
  aLayer.SetOptions(options);
  aLayer.SetBaclImage(planner.FileName());
  aLayer.SetMapProvider(planner.Provider());
  // The zoom box offers only the levels 0 to 20, which fit 16 bits.
  aLayer.SetMapZoom(static_cast<int16_t>(planner.Zoom()));
  aLayer.SetMapLatitude(planner.Latitude());
  aLayer.SetMapLongitude(planner.Longitude());
  aLayer.SetShowMapCenter(planner.ShowCenter());
  // The box can still be read because the dialog lives until this function returns.
  if (dialog.ckAsignScale->isChecked()) planner.ApplyScale();
  return true;
}

}  // namespace pnd
