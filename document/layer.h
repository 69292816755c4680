// A layer of a document: style defaults for the items drawn on it, the option flags that gate its
// items together with their own options, and an optional background picture or map.
//
// The document owns its layers. A layer is created through Create, which appends it to the
// document's layer list, so that a layer never exists outside a document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

class TPNDLayer {
 public:
  // A layer named by the catalogue's "Default", with the defaults; appended to aOwner's list.
  static TPNDLayer& Create(TPNDBaseLabel& aOwner);
  // The same with its own name, line colour and back colour.
  static TPNDLayer& Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                           TAlphaColor bColor);
  virtual ~TPNDLayer() = default;
  TPNDLayer(const TPNDLayer&) = delete;
  TPNDLayer& operator=(const TPNDLayer&) = delete;

  // Every style value back to its value after construction; the name stays.
  void SetDefaults();

  TPNDBaseLabel& Owner() const { return *fOwner; }
  const std::string& Name() const { return fName; }
  TAlphaColor Color() const { return fColor; }
  TAlphaColor BackColor() const { return fBackColor; }
  TQZLineType LineType() const { return fLineType; }
  TQZLayerOpts Options() const { return fOptions; }
  // Stores the flags; the layer issue adds the background-layer bookkeeping.
  void SetOptions(TQZLayerOpts aValue) { fOptions = aValue; }
  uint16_t ZPos() const { return fZPos; }
  int32_t BasePenWidth() const { return fPenWidth; }
  bool Bold() const { return fBold; }
  bool Italic() const { return fItalic; }
  bool Underline() const { return fUnderline; }
  bool Strikeout() const { return fStrikeout; }
  const std::string& FontName() const { return fFontName; }
  int32_t BaseFontHeight() const { return fFontHeight; }
  TAlphaColor FontColor() const { return fFontColor; }
  bool Fill() const { return fFill; }
  const std::string& FileImg() const { return fFileImg; }
  TQZLImgType ImageType() const { return fImageType; }
  bool Embeded() const { return fEmbeded; }
  bool PrintImg() const { return fPrintImg; }
  int16_t MapZoom() const { return fZoom; }
  TQZLMapProvider MapProvider() const { return fMapProvider; }
  double MapLatitude() const { return fLatitude; }
  double MapLongitude() const { return fLongitude; }
  bool ShowMapCenter() const { return fShowMapCenter; }
  const std::vector<uint8_t>& ImageBytes() const { return fArrayB; }

 protected:
  explicit TPNDLayer(TPNDBaseLabel& aOwner);

 private:
  TPNDBaseLabel* fOwner;
  std::string fName;
  TAlphaColor fColor = 0xFF000000;
  TAlphaColor fBackColor = 0xFFFFFFFF;
  TQZLineType fLineType = TQZLineType::iiSolid;
  TQZLayerOpts fOptions;
  uint16_t fZPos = 0;
  int32_t fPenWidth = 100;
  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  std::string fFontName;
  int32_t fFontHeight = 10000;
  TAlphaColor fFontColor = 0xFF000000;
  bool fFill = true;
  std::string fFileImg;
  TQZLImgType fImageType = TQZLImgType::itNone;
  bool fEmbeded = true;
  bool fPrintImg = false;
  int32_t fImgMarLeft = 0, fImgMarTop = 0, fImgMarBottom = 0, fImgMarRight = 0;
  int16_t fZoom = 0;
  TQZLMapProvider fMapProvider = TQZLMapProvider::mpOpenStreetMap;
  double fLatitude = 0, fLongitude = 0;
  bool fShowMapCenter = false;
  std::vector<uint8_t> fArrayB;
};

}  // namespace pnd
