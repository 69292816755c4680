/*
 * Keeps one layer's style (colours, font, pen, line, option flags and an optional picture or map
 * background), copies it onto the layer's items on request, and stores it as a stream record and
 * as a JSON object. The factories build a layer and hand it to the document, which owns it; the
 * layer keeps only a pointer back, through which it reaches the items, the paper size, the unit
 * conversion and the modified mark. Lengths are held as whole base units, 1000 to the millimetre,
 * and converted at the edges. The stream writer and reader share a fixed field order and must
 * change together, and both readers need the document's units and paper size in place first,
 * because the margins are checked against them.
 */
#include "document/layer.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_base.h"
#include "document/item_json.h"
#include "document/layer_style.h"
#include "document/measure.h"
#include "document/part_restore.h"
#include "document/update_guard.h"
#include "foundation/base64.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/image_folder.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using Op = TQZLayerOp;

// The nine option flags in their order in files, with their JSON names.
constexpr std::pair<Op, const char*> kOptionKeys[] = {
    {Op::lopVisible, "Visible"},  {Op::lopPrint, "Print"},         {Op::lopSelectable, "Selectable"},
    {Op::lopExport, "Export"},    {Op::lopBox, "Box"},             {Op::lopImage, "Image"},
    {Op::lopMap, "Map"},          {Op::lopPrintBack, "PrintBack"}, {Op::lopExportBack, "ExportBack"}};

// The iterator constructors take the length from the range, so zero bytes inside a picture survive
// the trip through a string on the way to and from Base64.
std::string BytesText(const std::vector<uint8_t>& aBytes) { return std::string(aBytes.begin(), aBytes.end()); }

std::vector<uint8_t> TextBytes(const std::string& aText) { return std::vector<uint8_t>(aText.begin(), aText.end()); }


// The range is tested on the 64-bit value before the cast: 65535 passes, while 65536 throws
// instead of wrapping to 0.
uint16_t JsonUInt16(const json& aObject, std::string_view aKey) {
  const int64_t v = JsonInt64(aObject, aKey);
  if (v < 0 || v > std::numeric_limits<uint16_t>::max())
    throw EConvertError("JSON member \"" + std::string(aKey) + "\" is out of range: " + std::to_string(v));
  return static_cast<uint16_t>(v);
}

}  // namespace

// One counter serves the layers of all documents in the process. fetch_add returns the value
// before the increment, so the calls yield 1, 2, 3 and so on, and two threads calling at once
// still get different numbers.
uint64_t TPNDLayer::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// The name is set here because SetDefaults leaves it alone: resetting a layer's style later does
// not rename it.
TPNDLayer::TPNDLayer(TPNDBaseLabel& aOwner) : fOwner(&aOwner), fName(TPNDMsg::GetPropValue("Default")) {
  SetDefaults();
}

// The unique_ptr holds the layer until it is moved into AdoptLayer. The caller gets a reference
// only and must not delete it.
TPNDLayer& TPNDLayer::Create(TPNDBaseLabel& aOwner) {
  std::unique_ptr<TPNDLayer> layer(new TPNDLayer(aOwner));
  return aOwner.AdoptLayer(std::move(layer));
}

// The values go in before the document adopts the layer, so the document first sees it with its
// final name and colours. Everything else keeps the value from SetDefaults.
TPNDLayer& TPNDLayer::Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                             TAlphaColor bColor) {
  std::unique_ptr<TPNDLayer> layer(new TPNDLayer(aOwner));
  layer->fName = ValidUtf8(aName);
  layer->fColor = aColor;
  layer->fBackColor = bColor;
  return aOwner.AdoptLayer(std::move(layer));
}

// Colours carry alpha in the top byte, so 0xFF000000 is opaque black and 0xFFFFFFFF opaque white.
// The pen width of 100 is 0.1 mm and the font height of 10000 is 10 mm. Neither lopImage nor
// lopMap is set, so a layer with these defaults writes no picture block.
void TPNDLayer::SetDefaults() {
  fColor = 0xFF000000;
  fBackColor = 0xFFFFFFFF;
  fLineType = TQZLineType::iiSolid;
  fOptions = {Op::lopVisible, Op::lopPrint, Op::lopSelectable, Op::lopExport};
  fZPos = 0;
  fPenWidth = 100;
  fBold = fItalic = fUnderline = fStrikeout = false;
  fFontName = "Arial";
  fFontHeight = 10000;
  fFontColor = 0xFF000000;
  fFill = true;
  fFileImg.clear();
  fImageType = TQZLImgType::itNone;
  fEmbeded = true;
  fPrintImg = false;
  fImgMarLeft = fImgMarTop = fImgMarBottom = fImgMarRight = 0;
  fZoom = 0;
  fMapProvider = TQZLMapProvider::mpOpenStreetMap;
  fLatitude = fLongitude = 0;
  fShowMapCenter = false;
  fArrayB.clear();
}

// The fields are assigned directly, not through the setters: this method neither marks the
// document modified nor has the background layer looked for again, so a caller that needs either
// must do it.
void TPNDLayer::Assign(const TPNDLayer& aSource) {
  if (&aSource == this) return;
  // The owner is not copied: this layer stays in its own document's list, and a reference to the
  // source's document would outlive that document.
  fName = aSource.fName;
  fColor = aSource.fColor;
  fBackColor = aSource.fBackColor;
  fZPos = aSource.fZPos;
  fOptions = aSource.fOptions;
  fPenWidth = aSource.fPenWidth;
  fBold = aSource.fBold;
  fItalic = aSource.fItalic;
  fUnderline = aSource.fUnderline;
  fFontHeight = aSource.fFontHeight;
  fFontName = aSource.fFontName;
  fFontColor = aSource.fFontColor;
  fFill = aSource.fFill;
  fLineType = aSource.fLineType;
  fFileImg = aSource.fFileImg;
  fEmbeded = aSource.fEmbeded;
  fZoom = aSource.fZoom;
  fMapProvider = aSource.fMapProvider;
  fPrintImg = aSource.fPrintImg;
  fImgMarLeft = aSource.fImgMarLeft;
  fImgMarTop = aSource.fImgMarTop;
  fImgMarBottom = aSource.fImgMarBottom;
  fImgMarRight = aSource.fImgMarRight;
  fLatitude = aSource.fLatitude;
  fLongitude = aSource.fLongitude;
  fShowMapCenter = aSource.fShowMapCenter;
}

// The test comes before the assignment, so a refused empty text leaves the old name standing.
void TPNDLayer::SetName(const std::string& aValue) {
  if (aValue.empty()) throw EPondari(TPNDMsg::GetErrorValue("EmptyText"));
  fName = ValidUtf8(aValue);
}

void TPNDLayer::SetFontName(const std::string& aValue) { fFontName = ValidUtf8(aValue); }

// ---- Pushing the style onto the items ----

template <class F>
void TPNDLayer::ForEachItem(F&& aStep) {
  // The guard closes the bracket when a step throws; a failure while closing (an observer, a
  // recalculation) reaches the caller instead of ending the program in a destructor.
  TPNDUpdateGuard bracket(*fOwner, true);
  // Items are matched by the address of their layer, not by its name, so two layers with the same
  // name stay apart. The count is asked for again on each turn, so the bound follows the list if a
  // step changes it.
  for (int i = 0; i < fOwner->ItemsCount(); ++i) {
    TPNDBaseItem& item = fOwner->ItemAt(i);
    if (item.Layer() == this) aStep(item);
  }
  bracket.Commit();
}

// Items hold a colour of their own. With aUpdateItems false only the layer changes and the items
// keep what they have; with it true the new colour is written over theirs inside one update
// bracket. The other two colour setters work the same way.
void TPNDLayer::SetColor(TAlphaColor aValue, bool aUpdateItems) {
  fColor = aValue;
  if (aUpdateItems) ForEachItem([&](TPNDBaseItem& item) { PushLayerColor(item, aValue); });
}

void TPNDLayer::SetBackColor(TAlphaColor aValue, bool aUpdateItems) {
  fBackColor = aValue;
  if (aUpdateItems) ForEachItem([&](TPNDBaseItem& item) { PushLayerBackColor(item, aValue); });
}

void TPNDLayer::SetFontColor(TAlphaColor aValue, bool aUpdateItems) {
  fFontColor = aValue;
  if (aUpdateItems) ForEachItem([&](TPNDBaseItem& item) { PushLayerFontColor(item, aValue); });
}

// Passes the whole layer to the push function in a single bracket, so several changed values reach
// the items in one pass instead of one bracket per value.
void TPNDLayer::SetValues() {
  ForEachItem([&](TPNDBaseItem& item) { PushLayerStyle(item, *this); });
}

// ---- Setters ----

void TPNDLayer::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // The value takes the same ordinal conversion as one read from a file, so a number cast to the
  // enum by a caller is treated no differently from a stored one.
  fLineType = EnumFromOrdinal<TQZLineType>(Ord(aValue));
  fOwner->SetModified(true);
}

// A picture and a map share the same file name, bytes and margins, so a layer can show only one of
// them. The check throws before fOptions is touched, and FindBackLayer runs after the assignment
// because it has to see the new flags.
void TPNDLayer::SetOptions(TQZLayerOpts aValue) {
  if (aValue.Contains(Op::lopImage) && aValue.Contains(Op::lopMap))
    throw EInvalidOpException("You cannot select lopImage and lopMap simultaneously");
  fOptions = aValue;
  fOwner->FindBackLayer();
}

void TPNDLayer::SetZPos(uint16_t aValue) {
  // Setting the value already held returns here, so it does not mark an unchanged document as
  // modified.
  if (aValue == fZPos) return;
  fZPos = aValue;
  fOwner->SetModified(true);
}

void TPNDLayer::SetItalic(bool aValue) {
  if (aValue == fItalic) return;
  fItalic = aValue;
  fOwner->SetModified(true);
}

float TPNDLayer::PenWidth() const { return BaseToMM(fPenWidth); }

// The clamp works on 64 bits before the value is narrowed: 0.25 mm becomes 250, while 3,000,000 mm
// would be 3,000,000,000 and is held at 2,147,483,647 instead of wrapping to a negative width.
void TPNDLayer::SetPenWidth(float aValue) {
  const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(MMToBase(aValue), INT32_MIN, INT32_MAX));
  if (v != fPenWidth) fPenWidth = v;
}

float TPNDLayer::FontHeight() const { return BaseToMM(fFontHeight); }

// Same conversion and limits as the pen width: 3.5 mm is stored as 3500.
void TPNDLayer::SetFontHeight(float aValue) {
  const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(MMToBase(aValue), INT32_MIN, INT32_MAX));
  if (v != fFontHeight) fFontHeight = v;
}

void TPNDLayer::SetFileImg(const std::string& aValue) {
  // The name is taken as text: the document keeps it, and a save must write it back.
  const std::string name = ValidUtf8(aValue);
  // An empty name is ignored rather than clearing the picture. The stored name has no folder, so
  // passing it back changes nothing, while a full path to the same file differs from it and goes
  // on to the copy step.
  if (name.empty() || name == fFileImg) return;
  const std::string target = ImageFilePath(fOwner->GetAbsoluteImagePath(), name, ExecutableFolder());
  CopyUnlessPresent(name, target);
  // Only now is the picture safe in the image folder: dropping the embedded bytes before the copy
  // succeeded would lose the picture when the copy fails.
  fArrayB.clear();
  // Only the last part of the path is kept, "plan.png" from "pics/plan.png", so the document finds
  // the picture in its image folder and does not depend on where it came from.
  fFileImg = fs::path(name).filename().string();
  fImageType = ImageTypeFromExtension(name);
  fOwner->FindBackLayer();
}

// Margins are converted by the document's GetVal and SetVal, unlike the pen width and font height,
// which are in millimetres whatever the document's units.
float TPNDLayer::ImgMarLeft() const { return fOwner->GetVal(fImgMarLeft, true); }
float TPNDLayer::ImgMarRight() const { return fOwner->GetVal(fImgMarRight, true); }
float TPNDLayer::ImgMarTop() const { return fOwner->GetVal(fImgMarTop, true); }
float TPNDLayer::ImgMarBottom() const { return fOwner->GetVal(fImgMarBottom, true); }

// Left and right margins are measured against the paper width, top and bottom against its height.
void TPNDLayer::SetImgMarLeft(float aValue) { SetImgMargin(fImgMarLeft, aValue, fOwner->Measure().BaseWidth()); }
void TPNDLayer::SetImgMarRight(float aValue) { SetImgMargin(fImgMarRight, aValue, fOwner->Measure().BaseWidth()); }
void TPNDLayer::SetImgMarTop(float aValue) { SetImgMargin(fImgMarTop, aValue, fOwner->Measure().BaseHeight()); }
void TPNDLayer::SetImgMarBottom(float aValue) {
  SetImgMargin(fImgMarBottom, aValue, fOwner->Measure().BaseHeight());
}

namespace {
// A picture margin is never negative, and one beyond the paper falls back to half of it.
int32_t ImgMarginInRange(int32_t aValue, int32_t aLimit) {
  if (aValue < 0) return 0;
  // Only a value strictly beyond the limit falls back: with a limit of 210000, a margin of 210000
  // stays and 210001 becomes 105000.
  if (aValue > aLimit) return aLimit / 2;
  return aValue;
}
}  // namespace

// aField refers to one of the layer's own margin fields. The comparison uses the converted value
// before the range is applied, so -5 against a stored 0 counts as a change: 0 is stored again and
// the document is marked modified.
void TPNDLayer::SetImgMargin(int32_t& aField, float aValue, int32_t aLimit) {
  const int32_t v = fOwner->SetVal(aValue, true);
  if (v == aField) return;
  aField = ImgMarginInRange(v, aLimit);
  fOwner->SetModified(true);
}

// Growing keeps the bytes present and fills the rest with zeros; shrinking cuts off the end. A
// negative size must be refused before the cast, which would turn -1 into an enormous unsigned
// length.
void TPNDLayer::SetFileImgSize(int32_t aSize) {
  if (aSize < 0) throw EArgumentOutOfRangeException("Picture size cannot be negative: " + std::to_string(aSize));
  fArrayB.resize(static_cast<size_t>(aSize), 0);
}

// ---- Stream record ----

void TPNDLayer::WriteImageHead(TBinaryWriter& aWriter) const {
  // Nothing in the record names its fields, so ReadImageHead must read the same widths in the same
  // order. The picture type takes 16 bits here, while the line type and map provider take 32, and
  // the margins run left, top, bottom, right.
  aWriter.WriteString(fFileImg);
  aWriter.WriteBoolean(fPrintImg);
  aWriter.WriteInt16(static_cast<int16_t>(Ord(fImageType)));
  aWriter.WriteBoolean(fEmbeded);
  for (int32_t v : {fImgMarLeft, fImgMarTop, fImgMarBottom, fImgMarRight}) aWriter.WriteInt32(v);
}

void TPNDLayer::ReadImageHead(TBinaryReader& aReader) {
  fFileImg = aReader.ReadString();
  fPrintImg = aReader.ReadBoolean();
  fImageType = EnumFromOrdinal<TQZLImgType>(aReader.ReadInt16());
  fEmbeded = aReader.ReadBoolean();
  // The setters' range, so that the record and the JSON object of a layer read the same.
  const int32_t width = fOwner->Measure().BaseWidth(), height = fOwner->Measure().BaseHeight();
  // One read per statement fixes the order of the reads. The stored margins are already base
  // units, so the setters, which would convert them again, are not used. Against a paper size not
  // yet set, a valid margin could be replaced by half of a wrong limit.
  fImgMarLeft = ImgMarginInRange(aReader.ReadInt32(), width);
  fImgMarTop = ImgMarginInRange(aReader.ReadInt32(), height);
  fImgMarBottom = ImgMarginInRange(aReader.ReadInt32(), height);
  fImgMarRight = ImgMarginInRange(aReader.ReadInt32(), width);
}

void TPNDLayer::WriteImageBytes(TBinaryWriter& aWriter) const {
  // A picture that is not embedded still writes a count of 0, because the reader expects a count
  // in either case.
  if (!fEmbeded) {
    aWriter.WriteInt32(0);
    return;
  }
  if (fArrayB.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw ERangeError("The picture of layer \"" + fName + "\" is too large to store");
  aWriter.WriteInt32(static_cast<int32_t>(fArrayB.size()));
  aWriter.WriteBytes(fArrayB.data(), fArrayB.size());
}

void TPNDLayer::ReadImageBytes(TBinaryReader& aReader) {
  const int32_t count = aReader.ReadInt32();
  // The count is checked against what is left before any memory is sized by it: a count of 10 with
  // 4 bytes remaining throws.
  if (count < 0 || static_cast<size_t>(count) > aReader.Remaining())
    throw EReadError("Layer \"" + fName + "\": picture of " + std::to_string(count) + " bytes, but " +
                     std::to_string(aReader.Remaining()) + " bytes follow");
  if (count > 0) fArrayB = TextBytes(aReader.ReadBytes(static_cast<size_t>(count)));
}

void TPNDLayer::WriteData(TBinaryWriter& aWriter) const {
  aWriter.WriteString(fName);
  aWriter.WriteUInt32(fColor);
  aWriter.WriteUInt32(fBackColor);
  for (bool b : {fBold, fItalic, fUnderline, fStrikeout}) aWriter.WriteBoolean(b);
  aWriter.WriteInt32(fFontHeight);
  aWriter.WriteString(fFontName);
  aWriter.WriteUInt32(fFontColor);
  // The options go out ahead of the picture and map blocks because the reader decides from them
  // which blocks follow.
  aWriter.WriteInt32(static_cast<int32_t>(fOptions.Bits()));
  aWriter.WriteUInt16(fZPos);
  aWriter.WriteInt32(fPenWidth);
  aWriter.WriteInt32(Ord(fLineType));
  aWriter.WriteBoolean(fFill);
  if (fOptions.Contains(Op::lopImage)) {
    WriteImageHead(aWriter);
    WriteImageBytes(aWriter);
  }
  if (fOptions.Contains(Op::lopMap)) {
    WriteImageHead(aWriter);
    // The map's own values sit between the head and the bytes, and ReadData takes them from the
    // same place.
    aWriter.WriteInt16(fZoom);
    aWriter.WriteInt32(Ord(fMapProvider));
    aWriter.WriteDouble(fLatitude);
    aWriter.WriteDouble(fLongitude);
    aWriter.WriteBoolean(fShowMapCenter);
    WriteImageBytes(aWriter);
  }
}

void TPNDLayer::ReadData(int32_t /*aVersion*/, TBinaryReader& aReader) {
  // The guard is set up before the first field is overwritten, and Keep is reached only after the
  // last one has been read and checked. A throw from any step between leaves without it.
  TPartRestore<TPNDLayer> restore(*this);
  fName = aReader.ReadString();
  fColor = aReader.ReadUInt32();
  fBackColor = aReader.ReadUInt32();
  for (bool* b : {&fBold, &fItalic, &fUnderline, &fStrikeout}) *b = aReader.ReadBoolean();
  fFontHeight = aReader.ReadInt32();
  fFontName = aReader.ReadString();
  fFontColor = aReader.ReadUInt32();
  const int32_t bits = aReader.ReadInt32();
  // A single bit outside the known flags refuses the record. The flags decide how the rest is laid
  // out, so going on with doubtful ones could read the following bytes as the wrong fields.
  if (bits < 0 || (static_cast<uint64_t>(bits) & ~TQZLayerOpts::AllBits()) != 0)
    throw EReadError("Layer \"" + fName + "\": invalid options " + std::to_string(bits));
  // Taken as they come: the background layer is looked for again when the read ends.
  fOptions = TQZLayerOpts::FromBits(static_cast<uint64_t>(bits));
  fZPos = aReader.ReadUInt16();
  fPenWidth = aReader.ReadInt32();
  fLineType = EnumFromOrdinal<TQZLineType>(aReader.ReadInt32());
  fFill = aReader.ReadBoolean();
  if (fOptions.Contains(Op::lopImage)) {
    ReadImageHead(aReader);
    ReadImageBytes(aReader);
  }
  if (fOptions.Contains(Op::lopMap)) {
    ReadImageHead(aReader);
    fZoom = aReader.ReadInt16();
    fMapProvider = EnumFromOrdinal<TQZLMapProvider>(aReader.ReadInt32());
    fLatitude = aReader.ReadDouble();
    fLongitude = aReader.ReadDouble();
    // JSON has no text for a value that is no finite number, so such a centre could not be saved.
    if (!std::isfinite(fLatitude) || !std::isfinite(fLongitude))
      throw EReadError("Layer \"" + fName + "\": the map centre is not a finite number");
    fShowMapCenter = aReader.ReadBoolean();
    ReadImageBytes(aReader);
  }
  restore.Keep();
}

// ---- JSON ----

void TPNDLayer::WriteJsonImageHead(json& aObject) const {
  JsonPut(aObject, "File", fFileImg);
  JsonPut(aObject, "ImageType", Ord(fImageType));
  JsonPut(aObject, "PrintImage", fPrintImg);
  JsonPut(aObject, "Embeded", fEmbeded);
}

void TPNDLayer::WriteJsonImageTail(json& aObject) const {
  const TPNDBaseLabel& doc = *fOwner;
  // The value is widened to double before rounding, so that 12.3456 is written as 12.346 without
  // the stray digits a float would bring.
  JsonPut(aObject, "ImgMarLeft", RoundTo(static_cast<double>(doc.GetVal(fImgMarLeft, true)), -3));
  JsonPut(aObject, "ImgMarTop", RoundTo(static_cast<double>(doc.GetVal(fImgMarTop, true)), -3));
  JsonPut(aObject, "ImgMarBottom", RoundTo(static_cast<double>(doc.GetVal(fImgMarBottom, true)), -3));
  JsonPut(aObject, "ImgMarRight", RoundTo(static_cast<double>(doc.GetVal(fImgMarRight, true)), -3));
  // The member is left out when the picture is not embedded, and ReadJsonImage asks for it only
  // under the same flag.
  if (fEmbeded) JsonPut(aObject, "Img", Base64Encode(BytesText(fArrayB)));
}

void TPNDLayer::WriteJson(json& aArray) const {
  json j = json::object();
  JsonPut(j, "Name", fName);
  JsonPut(j, "Color", AlphaColorToJson(fColor));
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  JsonPut(j, "Fill", fFill);
  JsonPut(j, "ZPos", fZPos);
  json options = json::object();
  for (const auto& [op, key] : kOptionKeys) JsonPut(options, key, fOptions.Contains(op));
  JsonPut(j, "Options", std::move(options));
  if (fOptions.Contains(Op::lopImage)) {
    json image = json::object();
    WriteJsonImageHead(image);
    WriteJsonImageTail(image);
    JsonPut(j, "Image", std::move(image));
  }
  if (fOptions.Contains(Op::lopMap)) {
    json map = json::object();
    WriteJsonImageHead(map);
    JsonPut(map, "Provider", Ord(fMapProvider));
    JsonPut(map, "Zoom", fZoom);
    // Eight decimals of a degree of latitude are about a millimetre on the ground.
    JsonPut(map, "Latitude", RoundTo(fLatitude, -8));
    JsonPut(map, "Longitude", RoundTo(fLongitude, -8));
    JsonPut(map, "ShowMapCenter", fShowMapCenter);
    WriteJsonImageTail(map);
    JsonPut(j, "Mapping", std::move(map));
  }
  JsonPut(j, "Font", WriteFontJson(
      TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, BaseToMM(fFontHeight), fFontColor}));
  JsonPut(j, "LineType", Ord(fLineType));
  JsonPut(j, "PenWidth", JsonMillimetres(fPenWidth));
  // The object joins the caller's array only once it is complete, so a failure while building it
  // adds no half-filled layer.
  aArray.push_back(std::move(j));
}

void TPNDLayer::ReadJsonImage(const json& aObject, bool aMap) {
  fFileImg = JsonString(aObject, "File");
  fImageType = EnumFromOrdinal<TQZLImgType>(JsonInt64(aObject, "ImageType"));
  fPrintImg = JsonBool(aObject, "PrintImage");
  fEmbeded = JsonBool(aObject, "Embeded");
  if (aMap) {
    fMapProvider = EnumFromOrdinal<TQZLMapProvider>(JsonInt64(aObject, "Provider"));
    fZoom = JsonInt16(aObject, "Zoom");
    fLatitude = JsonDouble(aObject, "Latitude");
    fLongitude = JsonDouble(aObject, "Longitude");
    fShowMapCenter = JsonBool(aObject, "ShowMapCenter");
  }
  // JSON holds margins in the document's units, so these go through the setters, which convert
  // them and apply the paper limits. A margin that differs from the one held also marks the
  // document modified.
  SetImgMarLeft(static_cast<float>(JsonDouble(aObject, "ImgMarLeft")));
  SetImgMarTop(static_cast<float>(JsonDouble(aObject, "ImgMarTop")));
  SetImgMarBottom(static_cast<float>(JsonDouble(aObject, "ImgMarBottom")));
  SetImgMarRight(static_cast<float>(JsonDouble(aObject, "ImgMarRight")));
  if (fEmbeded) fArrayB = TextBytes(Base64Decode(JsonString(aObject, "Img")));
}

void TPNDLayer::ReadJson(int32_t /*aVersion*/, const json& aJson) {
  TPartRestore<TPNDLayer> restore(*this);
  fName = JsonString(aJson, "Name");
  fColor = JsonColor(JsonMember(aJson, "Color"));
  fBackColor = JsonColor(JsonMember(aJson, "BackColor"));
  fFill = JsonBool(aJson, "Fill");
  fZPos = JsonUInt16(aJson, "ZPos");
  const json& options = JsonObject(aJson, "Options");
  // The loop below only adds flags, so the set must start empty or flags the layer had before
  // would remain.
  fOptions = {};
  for (const auto& [op, key] : kOptionKeys)
    if (JsonBool(options, key)) fOptions.Include(op);
  // Here the presence of the object decides whether a block is read, where the stream reader goes
  // by the option flags.
  if (JsonHas(aJson, "Image")) ReadJsonImage(JsonObject(aJson, "Image"), false);
  if (JsonHas(aJson, "Mapping")) ReadJsonImage(JsonObject(aJson, "Mapping"), true);
  const json& font = JsonObject(aJson, "Font");
  fFontName = JsonString(font, "Name");
  fBold = JsonBool(font, "Bold");
  fItalic = JsonBool(font, "Italic");
  fUnderline = JsonBool(font, "Underline");
  fStrikeout = JsonBool(font, "Strikeout");
  // The setter turns millimetres into base units and clamps them; the pen width below is handled
  // the same way.
  SetFontHeight(static_cast<float>(JsonDouble(font, "FontHeight")));
  SetFontColor(JsonColor(JsonMember(font, "FontColor")));
  fLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "LineType"));
  SetPenWidth(static_cast<float>(JsonDouble(aJson, "PenWidth")));
  restore.Keep();
}

}  // namespace pnd
