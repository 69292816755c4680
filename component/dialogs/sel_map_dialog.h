// The map background dialog: a tile provider, a zoom level and a centre, which a place search can
// fill in; "Request Map" has the component compose the picture, and OK becomes usable once one
// has arrived. The layers dialog (a layer's background map) and the image operation (an image
// item from a map) open it; afterwards they take the picture and the settings from the
// document's map planner.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pnd {

class TPNDLayer;
class TPondariVCL;

class TfSelMap : public QDialog {
 public:
  explicit TfSelMap(QWidget* aParent = nullptr);
  // Takes its completion handler back out of the document, so that a composition ending later
  // never reaches a freed dialog.
  ~TfSelMap() override;

  // Prepares the dialog for a document before it is shown: installs the completion handler,
  // fills the controls from the planner and takes the picture size (0: the first selected area
  // item's size at 96 dpi).
  void Ini(TPondariVCL& aLabel, bool adjustScale, int32_t aImgWidth, int32_t aImgHeight);
  void butSearchClick();
  void butGetMapClick();
  // The two place searches; errors show "Geocoding error: ..." and give False.
  bool SearchPlace(const std::string& aText, double& aLat, double& aLon);
  bool GeocodeAddress(const std::string& aText, double& aLat, double& aLon);
  void LoadCaptions();
  // The completion handler: a picture has arrived.
  void MapComposed();

  int32_t ImgWidth() const { return fImgWidth; }
  int32_t ImgHeight() const { return fImgHeight; }

  // Controls, in declaration order.
  QPushButton* butOK;
  QPushButton* butCancel;
  QLabel* labProvider;
  QComboBox* cbMapProvider;
  QLabel* labZoom;
  QComboBox* cbZoom;
  QLabel* labLatitude;
  QLineEdit* edLatitude;
  QLabel* labLongitude;
  QLineEdit* edLongitude;
  QCheckBox* ckShowCenter;
  QLineEdit* edLocation;
  QPushButton* butSearch;
  QWidget* RGLoc;
  QRadioButton* RGLocNominatim;
  QRadioButton* RGLocGoogle;
  QButtonGroup* RGLocGroup;
  QPushButton* butGetMap;
  QCheckBox* ckAsignScale;

 private:
  void ShowError(const std::string& aText);
  TPondariVCL* fLabel = nullptr;
  int32_t fImgWidth = 0;
  int32_t fImgHeight = 0;
  // The installed handler holds it weakly.
  std::shared_ptr<TfSelMap*> fToken;
};

// Shows a prepared dialog modally and returns its result; tests replace it with a runner that
// works the dialog and answers.
using TSelMapRunner = std::function<int(TfSelMap& aDialog)>;
void SetSelMapRunner(TSelMapRunner aRunner);

// The image operation's map: a dialog without scale assignment for a picture of a box of
// aBaseWidth x aBaseHeight base points, at 96 dpi. True after OK; the picture is the planner's
// FileName.
bool ChooseMapImage(TPondariVCL& aLabel, int64_t aBaseWidth, int64_t aBaseHeight);
// A layer's background map ("Back Map" of the layers dialog): the planner primed from a layer
// that already shows a map, the dialog with scale assignment for a picture of the label's size
// at 96 dpi; after OK the layer shows the picture and keeps the map settings, and the drawing
// scale follows the map when asked. True after OK.
bool ChooseLayerBackMap(TPondariVCL& aLabel, TPNDLayer& aLayer);

}  // namespace pnd
