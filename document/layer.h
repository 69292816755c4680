// A layer of a document: style defaults for the items drawn on it, the option flags that gate its
// items together with their own options, and an optional background picture or map.
//
// The document owns its layers. A layer is created through Create, which appends it to the
// document's layer list, so that a layer never exists outside a document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseItem;
class TPNDBaseLabel;
class TBinaryReader;
class TBinaryWriter;
template <class T>
class TPartRestore;

class TPNDLayer {
 public:
  // A layer named by the catalogue's "Default", with the defaults; appended to aOwner's list.
  static TPNDLayer& Create(TPNDBaseLabel& aOwner);
  // The same with its own name, line colour and back colour.
  static TPNDLayer& Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                           TAlphaColor bColor);
  virtual ~TPNDLayer() = default;

  // Every style value back to its value after construction; the name stays.
  void SetDefaults();
  // Copies another layer's settings except Strikeout, the image type and the picture bytes. The
  // layer stays in its own document.
  void Assign(const TPNDLayer& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  // A number no other layer of the process was given: a layer created after this one was freed
  // may take its address, never its serial.
  uint64_t Serial() const { return fSerial; }
  const std::string& Name() const { return fName; }
  // An empty name raises EPondari with the catalogue's "EmptyText"; the old name stays.
  void SetName(const std::string& aValue);

  // The colour setters with one argument only store; with aUpdateItems true the colour is also
  // given to every item on this layer, inside one update bracket (one undo step).
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor aValue) { fColor = aValue; }
  void SetColor(TAlphaColor aValue, bool aUpdateItems);
  TAlphaColor BackColor() const { return fBackColor; }
  void SetBackColor(TAlphaColor aValue) { fBackColor = aValue; }
  void SetBackColor(TAlphaColor aValue, bool aUpdateItems);
  TAlphaColor FontColor() const { return fFontColor; }
  void SetFontColor(TAlphaColor aValue) { fFontColor = aValue; }
  void SetFontColor(TAlphaColor aValue, bool aUpdateItems);
  // Gives the layer's style to every item on it, inside one update bracket: colour (recorded for
  // undo), pen width and back colour (not recorded), and the font of items with a font.
  void SetValues();

  TQZLineType LineType() const { return fLineType; }
  void SetLineType(TQZLineType aValue);  // marks the document modified
  TQZLayerOpts Options() const { return fOptions; }
  // lopImage and lopMap together raise EInvalidOpException and change nothing. The document
  // looks for its background layer again.
  void SetOptions(TQZLayerOpts aValue);
  uint16_t ZPos() const { return fZPos; }
  void SetZPos(uint16_t aValue);  // marks the document modified
  int32_t BasePenWidth() const { return fPenWidth; }
  float PenWidth() const;  // millimetres
  void SetPenWidth(float aValue);
  bool Bold() const { return fBold; }
  void SetBold(bool aValue) { fBold = aValue; }
  bool Italic() const { return fItalic; }
  void SetItalic(bool aValue);  // marks the document modified
  bool Underline() const { return fUnderline; }
  void SetUnderline(bool aValue) { fUnderline = aValue; }
  bool Strikeout() const { return fStrikeout; }
  void SetStrikeout(bool aValue) { fStrikeout = aValue; }
  const std::string& FontName() const { return fFontName; }
  void SetFontName(const std::string& aValue);
  int32_t BaseFontHeight() const { return fFontHeight; }
  float FontHeight() const;  // millimetres
  void SetFontHeight(float aValue);
  bool Fill() const { return fFill; }
  void SetFill(bool aValue) { fFill = aValue; }

  // The background picture: the file name without its folder. Setting a path copies the file into
  // the document's image folder unless a file of that name is already there (it is never
  // overwritten); the embedded bytes are dropped once the picture is in the folder. A failed copy
  // raises and changes nothing. The type follows the extension, ASCII case ignored.
  const std::string& FileImg() const { return fFileImg; }
  void SetFileImg(const std::string& aValue);
  const std::string& BaclImage() const { return fFileImg; }
  void SetBaclImage(const std::string& aValue) { SetFileImg(aValue); }
  TQZLImgType ImageType() const { return fImageType; }
  bool Embeded() const { return fEmbeded; }
  void SetEmbeded(bool aValue) { fEmbeded = aValue; }
  bool PrintImg() const { return fPrintImg; }
  void SetPrintImg(bool aValue) { fPrintImg = aValue; }
  // Margins of the background picture in document units (dm, m, ft and yd as millimetres): a
  // negative value becomes 0, one beyond the label's width (height) half of it. A changed value
  // marks the document modified.
  int32_t BaseImgMarLeft() const { return fImgMarLeft; }
  int32_t BaseImgMarTop() const { return fImgMarTop; }
  int32_t BaseImgMarBottom() const { return fImgMarBottom; }
  int32_t BaseImgMarRight() const { return fImgMarRight; }
  float ImgMarLeft() const;
  void SetImgMarLeft(float aValue);
  float ImgMarRight() const;
  void SetImgMarRight(float aValue);
  float ImgMarTop() const;
  void SetImgMarTop(float aValue);
  float ImgMarBottom() const;
  void SetImgMarBottom(float aValue);
  const std::vector<uint8_t>& ImageBytes() const { return fArrayB; }
  void SetImageBytes(std::vector<uint8_t> aValue) { fArrayB = std::move(aValue); }
  // The picture bytes get aSize bytes (new ones zero), for a caller that fills them itself.
  void SetFileImgSize(int32_t aSize);

  int16_t MapZoom() const { return fZoom; }
  void SetMapZoom(int16_t aValue) { fZoom = aValue; }
  TQZLMapProvider MapProvider() const { return fMapProvider; }
  void SetMapProvider(TQZLMapProvider aValue) { fMapProvider = aValue; }
  double MapLatitude() const { return fLatitude; }
  void SetMapLatitude(double aValue) { fLatitude = aValue; }
  double MapLongitude() const { return fLongitude; }
  void SetMapLongitude(double aValue) { fLongitude = aValue; }
  bool ShowMapCenter() const { return fShowMapCenter; }
  void SetShowMapCenter(bool aValue) { fShowMapCenter = aValue; }

  // The layer's record in a document stream; the picture or map block follows only when the
  // options name it. A truncated or malformed record raises and leaves the layer as it was.
  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Appends the layer's object to the array aArray.
  void WriteJson(nlohmann::ordered_json& aArray) const;
  // Reads one layer object; a failure leaves the layer as it was.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

 protected:
  explicit TPNDLayer(TPNDBaseLabel& aOwner);

 private:
  friend class TPartRestore<TPNDLayer>;
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDLayer(const TPNDLayer&) = default;
  TPNDLayer& operator=(const TPNDLayer&) = default;
  static uint64_t NextSerial();
  uint64_t fSerial = NextSerial();

  // Opens an update bracket and hands every item on this layer, in list order, to aStep.
  template <class F>
  void ForEachItem(F&& aStep);
  // aValue in restricted document units, clamped for a picture margin against aLimit.
  void SetImgMargin(int32_t& aField, float aValue, int32_t aLimit);
  // The fields of the picture or map block shared by both (file, type, embedding, margins).
  void WriteImageHead(TBinaryWriter& aWriter) const;
  void ReadImageHead(TBinaryReader& aReader);
  void WriteImageBytes(TBinaryWriter& aWriter) const;
  void ReadImageBytes(TBinaryReader& aReader);
  void WriteJsonImageHead(nlohmann::ordered_json& aObject) const;
  void WriteJsonImageTail(nlohmann::ordered_json& aObject) const;
  void ReadJsonImage(const nlohmann::ordered_json& aObject, bool aMap);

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
