/*
 * Holds an item made of text segments that is shown as a line of text, a linear barcode, a QR Code
 * or a Data Matrix. Setters store a value and then ask for a recalculation or size the item at
 * once. For the code kinds the segments' texts are joined, encoded into a pattern or a module
 * grid, sized with the paddings, and the size is turned into the second point and the bounds. The
 * JSON and binary readers fill the fields directly, segments included, and only then rebuild the
 * code, so type, segments and factor must be in place before any encoding. GS1 data is recognised
 * by segments that carry an identifier, and separator positions are worked out from the same
 * joined text.
 */
#include "barcodes/poly_text_item.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "barcodes/barcode_svg.h"
#include "barcodes/linear_barcode.h"
#include "barcodes/qr_code_item.h"
#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/box_layout.h"
#include "foundation/choice_lists.h"
#include "foundation/colors.h"
#include "foundation/draw2d.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using BT = TQZLBarType;
using PT = TQZLPolyType;

constexpr int32_t kMinBarWidth = 120;       // 0.12 mm, barcode kind
constexpr int32_t kMinBarHeight = 2000;     // 2 mm, barcode kind
constexpr int32_t kMinModule = 150;         // 2-D kinds, width and a height that follows
constexpr int32_t kMinModuleHeight = 190;   // 2-D kinds, a height that is set
constexpr int32_t kNoSegmentFont = 3000;    // the digits' font height without segments

// The lower ends a code kind's stored sizes are read with, in both forms: the smallest sizes the
// setters leave, so that a symbol read back (load, paste, undo of a deletion) is the one that
// was made. A module width set directly goes down to kMinModule and its height follows it there.
void StoredSizeLimits(TQZLPolyType aType, int32_t& aWidth, int32_t& aHeight) {
  // The text kind passes through unchanged, since its bar sizes are not used for layout. The
  // limits depend on the kind, so both readers must have read the kind before calling this.
  if (aType == PT::poBarcode) {
    aWidth = std::max(aWidth, kMinBarWidth);
    aHeight = std::max(aHeight, kMinBarHeight);
  } else if (aType == PT::poQR || aType == PT::poDataMatrix) {
    aWidth = std::max(aWidth, kMinModule);
    aHeight = std::max(aHeight, kMinModule);
  }
}


// The master/detail choice begins with one marker character (UTF-8: one to four bytes).
size_t FirstCharBytes(const std::string& s) {
  // The empty string is handled first because s[0] below needs a byte to look at.
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  // The lead byte gives the length of a UTF-8 character. 0xC2 is at least 0xC0 but below 0xE0 and
  // gives 2, so the two bytes of the main record's marker are skipped together. A stray
  // continuation byte (0x80 to 0xBF) counts as one byte.
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A character cut off at the end of the string must not give a count beyond it, as the result is
  // used as a substr position, which throws past the end.
  return std::min(n, s.size());
}

constexpr const char* kMainMarker = "\xC2\xAC";  // the main record's marker

// Millimetres to whole micrometres, held to 32 bits: 0.254 mm becomes 254. Setters and JSON reader
// both go through here, so a size typed and a size loaded round alike.
int32_t Base32(float aMM) { return ClampToInt32(MMToBase(aMM)); }

}  // namespace

// ---- TPNDBaseData ----

template <class T>
void TPNDBaseData::Store(T& aField, const T& aValue, TFacetNotice aNotice) {
  // An unchanged value sends no notice. The field is written before the notice, so whatever reacts
  // to it already reads the new value.
  if (aValue == aField) return;
  aField = aValue;
  NotifyFacetChange(*fOwner, aNotice);
}

namespace {
// Values that can change a segment's measured size or its text use kRecalc; colours, fill,
// underline and strikeout leave the measures alone and use kChanged.
constexpr TFacetNotice kRecalc = TFacetNotice::fnRecalc;
constexpr TFacetNotice kChanged = TFacetNotice::fnChanged;
}  // namespace

void TPNDBaseData::SetFillBackground(bool aValue) { Store(fFillBack, aValue, kChanged); }
void TPNDBaseData::SetBackColor(TAlphaColor aValue) { Store(fBackColor, aValue, kChanged); }
void TPNDBaseData::SetFontColor(TAlphaColor aValue) { Store(fFontColor, aValue, kChanged); }
void TPNDBaseData::SetFontName(const std::string& aValue) { Store(fFontName, ValidUtf8(aValue), kRecalc); }
float TPNDBaseData::GetFontHeight() const { return BaseToMM(fFontHeight); }
// The comparison in Store is made on the rounded micrometres, so two heights that round to the
// same one count as no change.
void TPNDBaseData::SetFontHeight(float aValue) { Store(fFontHeight, Base32(aValue), kRecalc); }
void TPNDBaseData::SetBold(bool aValue) { Store(fBold, aValue, kRecalc); }
void TPNDBaseData::SetItalic(bool aValue) { Store(fItalic, aValue, kRecalc); }
void TPNDBaseData::SetUnderline(bool aValue) { Store(fUnderline, aValue, kChanged); }
void TPNDBaseData::SetStrikeout(bool aValue) { Store(fStrikeout, aValue, kChanged); }
void TPNDBaseData::SetText(const std::string& aValue) { Store(fText, ValidUtf8(aValue), kRecalc); }

float TPNDBaseData::GetWidth() const { return fOwner->QZLab().GetVal(fWidth, false); }
float TPNDBaseData::GetHeight() const { return fOwner->QZLab().GetVal(ClampToInt32(BaseHeight()), false); }
float TPNDBaseData::GetAscent() const { return fOwner->QZLab().GetVal(fAscent, false); }
float TPNDBaseData::GetDescent() const { return fOwner->QZLab().GetVal(fDescent, false); }

// Takes the results of a measurement. No notice is sent, unlike the setters: the caller has to
// bring the owner's bounds up to date.
void TPNDBaseData::SetBaseSize(int32_t aWidth, int32_t aAscent, int32_t aDescent, double aRatio,
                               const TSVGFace& aFace) {
  fWidth = aWidth;
  fAscent = aAscent;
  fDescent = aDescent;
  fRatio = aRatio;
  fFace = aFace;
}

// Appends an object to the array and returns a reference to it, so that a derived segment can add
// its own keys to the same object. The reference holds only until the array grows again.
json& TPNDBaseData::WriteJson(json& aArray) const {
  aArray.push_back(json::object());
  json& j = aArray.back();
  JsonPut(j, "Text", fText);
  JsonPut(j, "FillBackground", fFillBack);
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  JsonPut(j, "Font", WriteFontJson(FontJson()));
  return j;
}

// Fields are written directly and not through Store, so reading a segment causes no notice while
// its owner is still half read.
void TPNDBaseData::ReadJson(int32_t, const json& aJson) {
  fText = JsonString(aJson, "Text");
  fBackColor = ItemJsonColor(aJson, "BackColor");
  fFillBack = JsonBool(aJson, "FillBackground");
  const TTextFontJson font = ReadFontJson(aJson);
  TakeFontJson(font);
  // Rounded as the setter rounds; the owner's reader recalculates once all segments are read.
  fFontHeight = Base32(font.heightMM);
}

// The order and widths here are the record format: ReadData must take the same fields in the same
// order, and a derived class adds its own after them.
void TPNDBaseData::WriteData(TBinaryWriter& aWriter) const {
  aWriter.WriteInt32(fFontHeight);
  aWriter.WriteBoolean(fFillBack);
  aWriter.WriteUInt32(fBackColor);
  WriteFontStyle(aWriter);
  aWriter.WriteString(fText);
}

void TPNDBaseData::ReadData(int32_t, TBinaryReader& aReader) {
  // What a Single-millimetre height keeps, as the JSON reader gives it back.
  fFontHeight = SingleMMBase(aReader.ReadInt32());
  fFillBack = aReader.ReadBoolean();
  fBackColor = aReader.ReadUInt32();
  ReadFontStyle(aReader);
  fText = aReader.ReadString();
}

// ---- TPNDDataPoly ----

TPNDDataPoly& TPNDDataPoly::Create(TPNDBasePoly& aOwner) {
  // The owner's list takes ownership. The reference is taken before the move and stays valid
  // afterwards, because the list holds pointers: when the list grows, the segment itself does not
  // move. It ends when the segment is removed or the list is cleared.
  auto item = std::make_unique<TPNDDataPoly>(aOwner);
  TPNDDataPoly& ref = *item;
  aOwner.Append(std::move(item));
  return ref;
}

void TPNDDataPoly::SetAddParenthesis(bool aValue) {
  if (aValue == fAddPar) return;
  fAddPar = aValue;
  fOwner->Recalc(1);
}

void TPNDDataPoly::SetIA(const std::string& aValue) {
  // Cleaned before the comparison, so that it is compared in the form in which it would be stored.
  std::string value = ValidUtf8(aValue);
  if (value == fIA) return;
  fIA = std::move(value);
  fOwner->Recalc(1);
}

// Segments bind by their own markers: "=" (value list) and "^" are no segment sources and unbind.
void TPNDDataPoly::SetField(const std::string& aValue) {
  const std::string value = ValidUtf8(aValue);
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  // The old binding is dropped first, so every path that finds no usable marker ends unbound.
  fFillType = TQZLFillType::ftNone;
  fField.clear();
  // The caption may stand anywhere in the value to unbind. An empty caption has to be excluded,
  // because find of an empty string succeeds at position 0 and would unbind every value.
  if (unassign.empty() || value.find(unassign) == std::string::npos) {
    TQZLFillType type = TQZLFillType::ftNone;
    // front() must not be called on an empty string; an empty value simply stays unbound.
    if (!value.empty()) {
      switch (value.front()) {
        case '@': type = TQZLFillType::ftCounter; break;
        case '{': type = TQZLFillType::ftJson; break;
        case '~': type = TQZLFillType::ftField; break;
        case '?': type = TQZLFillType::ftAsk; break;
        default: break;
      }
    }
    if (type != TQZLFillType::ftNone) {
      fFillType = type;
      // The marker is cut off and kept as the fill type instead: "~Name" gives ftField and the
      // field "Name".
      fField = value.substr(1);
    }
  }
  SetIsData();
  fOwner->NotifyRecalc();
}

void TPNDDataPoly::SetFormat(const std::string& aValue) { fFormat = ValidUtf8(aValue); }

std::string TPNDDataPoly::SymFiled() const { return MakeSymFillName(fField, fFillType); }

bool TPNDDataPoly::BoundValue(std::string& aValue) const {
  const TPNDBaseLabel& doc = fOwner->QZLab();
  // An invalid binding leaves aValue untouched, so callers have to look at the answer before using
  // it.
  if (!doc.Data().IsValidData(fFillType, fField)) return false;
  // No choice at all reads the main record too: a segment bound before a detail was chosen would
  // otherwise never show a value.
  const std::string& choice = fOwner->GetSymData();
  // rfind with position 0 is a test for the start of the string. With the marker the main record
  // is read; any other choice names a detail, and GetData hands over that name without its first
  // character.
  if (choice.empty() || choice.rfind(kMainMarker, 0) == 0)
    aValue = doc.DataValue(fField, fFormat, fFillType);
  else
    aValue = doc.Data().DataDetailValue(fOwner->GetData(), fField, fFormat);
  // True says that the binding was valid, not that the value holds any text.
  return true;
}

std::string TPNDDataPoly::GetResText() const {
  std::string result;
  // The parentheses appear only around an identifier that is there. Identifier 10 and text ABC
  // give (10)ABC with the flag and 10ABC without it.
  if (!fIA.empty()) result = fAddPar ? "(" + fIA + ")" : fIA;
  // Outside printing, or without a binding, the stored text is shown. In a print a bound segment
  // shows its data value instead, and when that cannot be read only the identifier is left, never
  // the stored text.
  if (!fOwner->QZLab().States().Contains(TPondariState::lsPrint) || !aIsData) return result + fText;
  std::string value;
  if (BoundValue(value)) result += value;
  return result;
}

void TPNDDataPoly::WriteJson(json& aArray) const {
  // The base class has already appended the object; the keys below go into that same one.
  json& j = TPNDBaseData::WriteJson(aArray);
  JsonPut(j, "IA", fIA);
  JsonPut(j, "Format", fFormat);
  JsonPut(j, "AddParenthesis", fAddPar);
  json data = json::object();
  JsonPut(data, "Field", fField);
  JsonPut(data, "FillType", Ord(fFillType));
  JsonPut(j, "Data", std::move(data));
}

void TPNDDataPoly::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDBaseData::ReadJson(aVersion, aJson);
  fIA = JsonString(aJson, "IA");
  fFormat = JsonString(aJson, "Format");
  fAddPar = JsonBool(aJson, "AddParenthesis");
  const json& data = JsonObject(aJson, "Data");
  fField = JsonString(data, "Field");
  fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(data, "FillType"));
  // The setter and both readers make this call last, when the fill type and the field are both in
  // place.
  SetIsData();
}

void TPNDDataPoly::WriteData(TBinaryWriter& aWriter) const {
  TPNDBaseData::WriteData(aWriter);
  aWriter.WriteBoolean(fAddPar);
  aWriter.WriteString(fField);
  aWriter.WriteString(fIA);
  aWriter.WriteString(fFormat);
  aWriter.WriteInt16(Ord(fFillType));
}

// Mirrors WriteData field for field. The fill type is stored in 16 bits, after the strings;
// reading it in another width would shift every segment that follows.
void TPNDDataPoly::ReadData(int32_t aVersion, TBinaryReader& aReader) {
  TPNDBaseData::ReadData(aVersion, aReader);
  fAddPar = aReader.ReadBoolean();
  fField = aReader.ReadString();
  fIA = aReader.ReadString();
  fFormat = aReader.ReadString();
  fFillType = EnumFromOrdinal<TQZLFillType>(aReader.ReadInt16());
  SetIsData();
}

// ---- TPNDBasePoly: construction and segments ----

TPNDBasePoly::TPNDBasePoly(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itPolyText), TPNDBackFacet(*this, true), TPNDRadioFacet(this) {
  Init();
}

TPNDBasePoly::TPNDBasePoly(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itPolyText, aLayer),
      TPNDBackFacet(*this, true),
      TPNDRadioFacet(this) {
  Init();
}

TPNDBasePoly::~TPNDBasePoly() = default;

void TPNDBasePoly::Init() {
  StoreBasePenWidth(0);
  fResize = false;
}

TPNDDataPoly* TPNDBasePoly::GetItem(int aIndex) const {
  // Indexes count from 1: index 1 is fItems[0]. Anything outside gives a null pointer, not an
  // exception, so callers must test it.
  if (aIndex < 1 || aIndex > ItemCount()) return nullptr;
  return fItems[static_cast<size_t>(aIndex - 1)].get();
}

// Only adds to the list. The caller recalculates, which lets a reader create all segments before
// the code is built once.
void TPNDBasePoly::Append(std::unique_ptr<TPNDDataPoly> aItem) { fItems.push_back(std::move(aItem)); }

TPNDDataPoly& TPNDBasePoly::AddElement(const std::string& aText, const std::string& aField) {
  // Taken before the new segment is created, or back() would be the new one itself. The pointer
  // survives the growth of the list because the segments are held by pointer.
  const TPNDDataPoly* last = fItems.empty() ? nullptr : fItems.back().get();
  TPNDDataPoly& item = TPNDDataPoly::Create(*this);
  // Set directly and not through the setters, so the whole new segment costs one recalculation at
  // the end and not one per property.
  item.fText = ValidUtf8(aText);
  item.fField = ValidUtf8(aField);
  if (last != nullptr) {
    // A new segment continues in the look of the one before it; the first segment keeps the
    // defaults of its class.
    item.fBold = last->fBold;
    item.fItalic = last->fItalic;
    item.fUnderline = last->fUnderline;
    item.fFontName = last->fFontName;
    item.fFontHeight = last->fFontHeight;
    item.fFontColor = last->fFontColor;
  }
  NotifyRecalc();
  return item;
}

void TPNDBasePoly::Remove(int aIndex) {
  // Counts from 1 like GetItem, but raises for an index outside. Erasing destroys the segment, so
  // references handed out by AddElement or GetItem end here.
  if (aIndex < 1 || aIndex > ItemCount())
    throw EArgumentOutOfRangeException("Argument out of range: segment " + std::to_string(aIndex));
  fItems.erase(fItems.begin() + (aIndex - 1));
  NotifyRecalc();
}

void TPNDBasePoly::Exchange(int aIndex1, int aIndex2) {
  // Indexes count from 0 here, unlike GetItem and Remove: with three segments 0 to 2 are valid.
  if (aIndex1 < 0 || aIndex2 < 0 || aIndex1 >= ItemCount() || aIndex2 >= ItemCount())
    throw EArgumentOutOfRangeException("Argument out of range: segments " + std::to_string(aIndex1) + ", " +
                                       std::to_string(aIndex2));
  std::swap(fItems[static_cast<size_t>(aIndex1)], fItems[static_cast<size_t>(aIndex2)]);
  // What the inspector shows changed: a repaint for the observers, then the handles again.
  QZLab().Notify(ChangeCode(TQZChangeKind::ckSelectionMoved));
  QZLab().FillSelPoints();
}

// ---- Properties ----

void TPNDBasePoly::SetPolyType(TQZLPolyType aValue) {
  if (aValue == fType) return;
  fType = aValue;
  // The two sizes mean different things per kind, so they are set anew: a barcode starts with bars
  // 10 mm high and 0.3 mm wide, while a matrix starts with square modules of 0.3 mm.
  switch (aValue) {
    case PT::poText:
      fCode.clear();
      fCodeUtf8 = false;
      break;
    case PT::poBarcode:
      fBarHeight = 10000;
      fBarWidth = 300;
      // A linear barcode is placed by its top only. SetVertAlign and RefCoord keep the same rule.
      fVertAlign = TQZLVertAlign::vaTop;
      break;
    case PT::poQR:
    case PT::poDataMatrix:
      fBarHeight = 300;
      fBarWidth = 300;
      break;
  }
  NotifyRecalc();
}

void TPNDBasePoly::PaddingChanged(bool aX) {
  // For text CalcBounds reads the paddings itself. The code kinds have them inside the stored
  // symbol width and height, so the one that changed must be calculated again before CalcSize uses
  // it.
  if (!CodeKind()) {
    CalcBounds();
    return;
  }
  if (aX)
    CalcBarCodeWidth(fDrCode, false, fCols);
  else
    CalcBarCodeHeight(fRows);
  CalcSize();
}

void TPNDBasePoly::SetVertAlign(TQZLVertAlign aValue) {
  if (aValue == fVertAlign) return;
  // The barcode kind accepts no other vertical alignment: whatever is asked, vaTop is stored.
  fVertAlign = fType == PT::poBarcode ? TQZLVertAlign::vaTop : aValue;
  AlignChanged();
}

// Drops the leading marker character, whatever it is, and gives an empty string for an empty
// choice. GetSymData is what BoundValue tests for the marker.
std::string TPNDBasePoly::GetData() const { return fData.substr(FirstCharBytes(fData)); }
void TPNDBasePoly::SetData(const std::string& aValue) { fData = ValidUtf8(aValue); }

float TPNDBasePoly::GetBarWidth() const { return BaseToMM(fBarWidth); }
float TPNDBasePoly::GetBarHeight() const { return BaseToMM(fBarHeight); }
float TPNDBasePoly::GetDistance() const { return BaseToMM(fDistance); }
void TPNDBasePoly::SetDistance(float aValue) { fDistance = Base32(aValue); }

void TPNDBasePoly::SizeMatrix() {
  // The pattern is empty because the two-dimensional kinds are sized by columns and rows alone.
  // Both sizes must be current before CalcSize, which places the second point from them.
  CalcBarCodeWidth(std::string(), false, fCols);
  CalcBarCodeHeight(fRows);
  CalcSize();
}

void TPNDBasePoly::SetBarWidth(float aValue) {
  if (!CodeKind()) return;
  const int32_t v = Base32(aValue);
  // Compared before the lower limit is applied and before the undo command, so setting the present
  // width again leaves no command behind.
  if (v == fBarWidth) return;
  // Added before the field changes, while the item still holds the old width.
  TPNDFloatCmd::AddCommand(*this, 0);
  if (fType == PT::poBarcode) {
    fBarWidth = std::max(v, kMinBarWidth);
    CalcBarCodeWidth(fDrCode, false, 0);
    CalcSize();
    return;
  }
  fBarWidth = std::max(v, kMinModule);
  // The factor is height over width, and here the width leads: factor 1.5 and width 300 give
  // height 450. A factor of 0 leaves the two sizes independent. The height is then held at its
  // minimum, even where that departs from the factor.
  if (fFactor > 0) fBarHeight = RoundToInt32(static_cast<long double>(fFactor) * fBarWidth);
  fBarHeight = std::max(fBarHeight, kMinModule);
  SizeMatrix();
}

void TPNDBasePoly::SetBarHeight(float aValue) {
  if (!CodeKind()) return;
  const int32_t v = Base32(aValue);
  if (v == fBarHeight) return;
  TPNDFloatCmd::AddCommand(*this, 1);
  if (fType == PT::poBarcode) {
    fBarHeight = std::max(v, kMinBarHeight);
    CalcBarCodeHeight(0);
    CalcSize();
    return;
  }
  fBarHeight = std::max(v, kMinModuleHeight);
  // The reverse of SetBarWidth, with the height leading: factor 2 and height 600 give width 300.
  // The test for a positive factor also keeps the division away from zero.
  if (fFactor > 0) fBarWidth = RoundToInt32(static_cast<long double>(fBarHeight) / fFactor);
  fBarWidth = std::max(fBarWidth, kMinModuleHeight);
  SizeMatrix();
}

void TPNDBasePoly::SetBarWidthFactor(float aValue) {
  if (!CodeKind()) return;
  if (aValue == fFactor) return;
  TPNDFloatCmd::AddCommand(*this, 2);
  fFactor = aValue;
  CheckFactor();
  if (fType == PT::poBarcode) {
    CalcBarCodeWidth(fDrCode, false, fCols);
    return;
  }
  // The width stays and the height follows it: factor 2 on a width of 300 gives 600. With a factor
  // of 0 the height remains as it was.
  if (fFactor > 0) fBarHeight = std::max(RoundToInt32(static_cast<long double>(fFactor) * fBarWidth), kMinModule);
  CalcBarCodeHeight(fRows);
  CalcSize();
}

void TPNDBasePoly::CheckFactor() {
  if (fType == PT::poBarcode) {
    // The allowed range of the barcode ratio depends on the symbology: 1 to 6 in general, 2 to 3
    // for the first group below. A ratio of 1 on an EAN-13 therefore becomes 2. The kind and the
    // symbology must be set before this is called.
    float lo = 1, hi = 6;
    switch (fCodeType) {
      case BT::btEAN13:
      case BT::btEAN8:
      case BT::btUPCA:
      case BT::btCODE39:
      case BT::btCODE39EX:
      case BT::btINTER_25:
      case BT::btINDUS_25: lo = 2; hi = 3; break;
      case BT::btMATRIX_25: lo = 2.25f; hi = 3; break;
      default: break;
    }
    // Written so that a NaN read from a damaged file becomes the lower end.
    if (!(fFactor >= lo)) fFactor = lo;
    // Also brings positive infinity down to the upper end, so a barcode ratio is finite after
    // these two lines.
    if (fFactor > hi) fFactor = hi;
  } else if (fType == PT::poQR) {
    // Negative values and NaN both fail the comparison and become 0, which means that height and
    // width are set independently.
    if (!(fFactor >= 0)) fFactor = 0;
  }
  // A factor that cannot size a module (not finite) is no factor at all.
  if (!std::isfinite(fFactor)) fFactor = 0;
}

void TPNDBasePoly::SetShowNumber(bool aValue) {
  if (aValue == fShowNumber) return;
  fShowNumber = aValue;
  NotifyChanged();
}

void TPNDBasePoly::SetCodeType(TQZLBarType aValue) {
  if (aValue == fCodeType) return;
  fCodeType = aValue;
  NotifyRecalc();
}

void TPNDBasePoly::SetEncoding(TQRCodeEncoding aValue) {
  if (aValue == fEncoding) return;
  fEncoding = aValue;
  // Only the QR Code uses the encoding. The other kinds store the choice without any work.
  if (fType == PT::poQR) EncodeMatrix();
}

float TPNDBasePoly::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBasePoly::SetRadio(float aValue) {
  fRadio = QZLab().SetVal(aValue, false);
  const int64_t tallest = TallestSegment();
  // The corner radius is limited to half the tallest segment: 3000 high allows 1500. Without
  // segments there is nothing to measure against and the value is kept.
  if (tallest > 0 && fRadio > tallest / 2) fRadio = ClampToInt32(tallest / 2);
}

void TPNDBasePoly::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  // The turn changes neither the code nor its size, only where the box lies around its reference
  // point, so nothing is encoded again.
  CalcBounds();
}

// ---- Facets ----

float TPNDBasePoly::GetFontHeight() const { return fItems.empty() ? 3.0f : fItems.front()->GetFontHeight(); }

std::string TPNDBasePoly::GetFontName() const { return fItems.empty() ? "Arial" : fItems.front()->GetFontName(); }

std::string TPNDBasePoly::GetBarCode() const { return CodeValue().bytes; }

TCodeValue TPNDBasePoly::CodeValue() const { return CodeValueOfText(GetJoinedText()); }

float TPNDBasePoly::GetDrawValue(float aValue, int32_t dpi) const { return QZLab().GetDrawValue(aValue, dpi); }
int32_t TPNDBasePoly::GetPrintValue(float aValue, int32_t dpi) const { return QZLab().GetPrintValue(aValue, dpi); }

// ---- Code state ----

std::string TPNDBasePoly::GetJoinedText() const {
  std::string out;
  // Segments join in list order with nothing between them. Through GetResText the result includes
  // the identifiers and, during a print, the data values.
  for (const auto& s : fItems) out += s->GetResText();
  return out;
}

void TPNDBasePoly::UpdateCode() {
  // The text kind has no code, so it stores an empty one. The bytes and the UTF-8 flag belong
  // together and are always replaced as a pair.
  TCodeValue code = CodeKind() ? CodeValue() : TCodeValue{};
  fCode = std::move(code.bytes);
  fCodeUtf8 = code.utf8;
}

bool TPNDBasePoly::CodeIsValid(const std::string& aCode) const {
  return TBarcode::IsValidCode(aCode, fCodeType, fCheckSum, true);
}

void TPNDBasePoly::PrepareCode(const std::string& aCode, std::string& aCCode, std::string& aDrCode,
                               TQZL128AutoType& aAuto128) const {
  std::string digits;
  // The order of the three steps matters: the separators are positions in the prepared code, not
  // in aCode, and the pattern needs both the prepared code and the automatic subset that this call
  // may set.
  aCCode = TBarcode::PrepareBarcode(aCode, fCodeType, fCheckSum, true, true, digits, aAuto128);
  const std::vector<size_t> fnc1 = Gs1Separators(aCode, aCCode);
  aDrCode = TBarcode::FillBarPattern(aCCode, fCodeType, aAuto128, fShowNumber, fCheckSum, fnc1);
}

bool TPNDBasePoly::Gs1Data() const {
  // A single segment with an identifier makes the whole code GS1 data, including its segments
  // without one.
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& seg) { return !seg->GetIA().empty(); });
}

std::string TPNDBasePoly::Gs1Elements(bool aWin1252, std::vector<size_t>& aSeparators) const {
  aSeparators.clear();
  const auto withoutParentheses = [](std::string_view aText) {
    std::string out;
    for (const char c : aText)
      if (c != '(' && c != ')') out += c;
    return out;
  };
  // Each segment with an identifier starts an element string; one without continues the last.
  std::string joined, ai;
  for (const auto& seg : fItems) {
    const std::string text = seg->GetResText();
    // Converted before it is joined, because the separator positions are byte offsets: a character
    // of two UTF-8 bytes is one byte in Windows-1252 and would shift all positions after it.
    const std::string piece = withoutParentheses(aWin1252 ? Utf8ToWin1252(text) : text);
    if (!seg->GetIA().empty()) {
      // An element of variable length needs a separator when another one follows. Segments 10 with
      // ABC and 21 with 7 join to 10ABC217 with a separator at 5. Nothing is added after the last
      // element, after one of predefined length such as 01, or after text that stands before the
      // first identifier.
      if (!joined.empty() && !ai.empty() && !TBarcode::Gs1PredefinedLength(ai)) aSeparators.push_back(joined.size());
      ai = withoutParentheses(seg->GetIA());
    }
    joined += piece;
  }
  return joined;
}

std::vector<size_t> TPNDBasePoly::Gs1Separators(const std::string& aCode, const std::string& aCCode) const {
  std::vector<size_t> at;
  if (fCodeType != BT::btEAN128A && fCodeType != BT::btEAN128B && fCodeType != BT::btEAN128C &&
      fCodeType != BT::btEAN128AUTO)
    return at;
  // Asked for in Windows-1252, the form of the codes a linear barcode holds, so that the offsets
  // fit aCCode.
  const std::string joined = Gs1Elements(true, at);
  // The prepared code may have gained a leading zero and a check digit; anything else (a value
  // that is not the segments' own) gets no separators.
  std::string code;
  for (const char c : aCode)
    if (c != '(' && c != ')') code += c;
  if (at.empty() || joined != code) return {};
  // Only the start of the prepared code is compared, which lets a check digit at the end pass.
  // With one character gained in front, a separator at 5 has to move to 6.
  size_t lead = 0;
  if (aCCode.compare(0, joined.size(), joined) != 0) {
    if (aCCode.compare(1, joined.size(), joined) != 0) return {};
    lead = 1;
  }
  for (size_t& p : at) p += lead;
  return at;
}

std::string TPNDBasePoly::MatrixText() const {
  // Without identifiers the parentheses belong to the text and stay; only the GS1 path removes
  // them.
  if (!Gs1Data()) return GetJoinedText();
  std::vector<size_t> at;
  std::string text = Gs1Elements(false, at);
  // Inserted from the last position to the first. Each insertion shifts only what lies behind it,
  // so the offsets still to come remain right.
  for (auto it = at.rbegin(); it != at.rend(); ++it) text.insert(*it, 1, kGs1GroupSeparator);
  return text;
}

void TPNDBasePoly::ClearGrid() {
  fDataQR.clear();
  fDataM.clear();
  // With zero columns and rows Dark answers false everywhere and the drawing loops do not run, so
  // the three fields have to be cleared together.
  fRows = fCols = 0;
}

void TPNDBasePoly::EncodeMatrix() {
  if (EncodeStored()) return;
  // Named as the two-dimensional code items name it, with how much of it the kind holds.
  const std::string text = MatrixText();
  const bool qr = fType == PT::poQR;
  // The last argument lets the refusal try shorter starts of the text. It encodes into a local
  // result through EncodeBars, so the trials never touch the item's own grid.
  RefuseCodeValue(MatrixKindName(), qr ? TCodeValue{text, false} : CodeValueOfText(text), qr,
                  [this](const TCodeValue& aStart) {
                    TCodeBars bars;
                    return EncodeBars(CodeValueText(aStart), bars);
                  });
}

bool TPNDBasePoly::EncodeStored() {
  // Cleared first, so that the flag always speaks of the present text and a refusal does not
  // outlive it or a change of kind.
  fMatrixRefused = false;
  if (!MatrixKind()) return true;
  // Only the program's own exceptions count as a refused text; others, such as running out of
  // memory, pass through to the caller.
  try {
    const bool gs1 = Gs1Data();
    if (fType == PT::poQR) {
      // The QR encoder takes UTF-16, whereas the Data Matrix branch hands over bytes together with
      // their character set.
      fEncoder.Encode(Utf8ToUtf16(MatrixText()), Ord(fEncoding), fLevel, fQRCode, gs1);
      if (fQRCode.HasMatrix()) {
        StoreQRModules(fQRCode, fDataQR, fRows);
        fCols = fRows;
      }
    } else {
      const TCodeValue code = CodeValueOfText(MatrixText());
      // The span only points into code.bytes, so code must live until the call returns.
      ECC200_Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(code.bytes.data()), code.bytes.size()),
                    TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, fDataM, fCols, fRows, gs1,
                    code.Charset());
    }
  } catch (const EPondari&) {
    // Never the grid of an earlier text: the item shows none and every output refuses it.
    ClearGrid();
    fMatrixRefused = true;
  }
  // Runs after a refusal too: with the empty grid the symbol shrinks to its paddings and does not
  // keep the size of an earlier code.
  SizeMatrix();
  return !fMatrixRefused;
}

const char* TPNDBasePoly::MatrixKindName() const { return fType == PT::poQR ? "QR Code" : "Data Matrix"; }

void TPNDBasePoly::CheckOutput() const {
  // A linear code is tested anew each time, while a matrix relies on the flag left by the last
  // EncodeStored. Output that skips this call could show a refused matrix as an empty area.
  if (fType == PT::poBarcode && !CodeIsValid(StoredCode()))
    ThrowCodeNotEncodable(TBarcode::SymbologyName(fCodeType), CodeValueText(StoredCode()));
  if (MatrixKind() && fMatrixRefused) ThrowCodeNotEncodable(MatrixKindName(), MatrixText());
}

bool TPNDBasePoly::Dark(int32_t aCol, int32_t aRow) const {
  // Coordinates outside the grid are light, so callers may look beyond its edge.
  if (aCol < 0 || aRow < 0 || aCol >= fCols || aRow >= fRows) return false;
  if (fType == PT::poQR) {
    // QR modules are stored column by column, Data Matrix modules row by row. Column 2, row 3 is
    // entry 2 x 21 + 3 = 45 in a QR grid of 21, but 3 x 10 + 2 = 32 in a 10 x 10 Data Matrix.
    const size_t i = static_cast<size_t>(aCol) * fRows + aRow;
    return i < fDataQR.size() && fDataQR[i] != 0;
  }
  const size_t i = static_cast<size_t>(aRow) * fCols + aCol;
  return i < fDataM.size() && fDataM[i] == 1;
}

TCodeBars TPNDBasePoly::StoredBars() const {
  return MatrixBars(fCols, fRows, [&](int32_t c, int32_t r) { return Dark(c, r); });
}

bool TPNDBasePoly::EncodeBars(const std::string& aText, TCodeBars& aBars) const {
  aBars = TCodeBars{};
  // Taken from the segments, not from aText: the trial text is encoded in the same mode as the
  // item's own code.
  const bool gs1 = Gs1Data();
  try {
    if (fType == PT::poQR) {
      // A local encoder and result keep the item's grid and size as they are, which a const method
      // called for trial texts depends on.
      TEncoder encoder;
      TQRCode result;
      encoder.Encode(Utf8ToUtf16(aText), Ord(fEncoding), fLevel, result, gs1);
      if (!result.HasMatrix()) return false;
      aBars = QRBars(result);
      return true;
    }
    if (fType == PT::poDataMatrix) {
      const TCodeValue code = CodeValueOfText(aText);
      std::vector<uint8_t> modules;
      int16_t cols = 0, rows = 0;
      ECC200_Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(code.bytes.data()), code.bytes.size()),
                    TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols, rows, gs1,
                    code.Charset());
      aBars = MatrixBars(cols, rows, [&](int32_t c, int32_t r) {
        const size_t i = static_cast<size_t>(r) * cols + c;
        return i < modules.size() && modules[i] == 1;
      });
      return true;
    }
  } catch (const EPondari&) {
    return false;
  }
  // The text and barcode kinds have no modules to give.
  return false;
}

int64_t TPNDBasePoly::BarCodeHeightOf(int64_t aRows) const {
  if (fType == PT::poBarcode) {
    // A barcode ignores the row count. Bars of 10000 with paddings of 500 need 11000, and a shown
    // number adds the font height of the first segment, 3000 for a 3 mm font, which makes 14000.
    int64_t h = int64_t{fBarHeight} + 2 * int64_t{fPaddingY};
    if (fShowNumber && !fItems.empty()) h += fItems.front()->GetBaseFontHeight();
    return h;
  }
  // 21 rows of 300 with paddings of 500 make 7300. The product saturates, so large stored sizes
  // cannot wrap around before the result is clamped.
  return 2 * int64_t{fPaddingY} + SatMul(aRows, fBarHeight);
}

int64_t TPNDBasePoly::BarCodeWidthOf(const std::string& aPattern, bool aValid, int64_t aCols) const {
  if (fType == PT::poBarcode)
    return int64_t{TBarcode::BarCodeWidth(aPattern, fBarWidth, fFactor, aValid)} + 2 * int64_t{fPaddingX};
  return SatMul(aCols, fBarWidth) + 2 * int64_t{fPaddingX};
}

int32_t TPNDBasePoly::CalcBarCodeHeight(int32_t aRows) {
  // For the text kind the stored height is returned unchanged, as its box comes from the measured
  // segments.
  if (CodeKind()) fBarCodeHeight = ClampToInt32(BarCodeHeightOf(aRows));
  return fBarCodeHeight;
}

int32_t TPNDBasePoly::CalcBarCodeWidth(const std::string& aPattern, bool aRebuild, int32_t aCols) {
  if (!CodeKind()) return fBarCodeWidth;
  // A rebuild takes the code from the segments again and ignores aPattern; without it the given
  // pattern is only measured. The two-dimensional kinds never rebuild here, since EncodeStored
  // does that for them.
  if (fType == PT::poBarcode && aRebuild) {
    UpdateCode();
    // An invalid code, or one that needed UTF-8, is not prepared, and the earlier pattern remains
    // in fDrCode. Its presence therefore does not prove that the present code can be encoded.
    if (fIsValid && !fCodeUtf8) PrepareCode(fCode, fCCode, fDrCode, f128Auto);
    fBarCodeWidth = ClampToInt32(BarCodeWidthOf(fDrCode, fIsValid, 0));
    return fBarCodeWidth;
  }
  fBarCodeWidth = ClampToInt32(BarCodeWidthOf(aPattern, fIsValid, aCols));
  return fBarCodeWidth;
}

int64_t TPNDBasePoly::TotalWidth() const {
  int64_t w = 0;
  for (const auto& s : fItems) w += s->BaseWidth();
  return w;
}

int64_t TPNDBasePoly::TallestSegment() const {
  int64_t h = 0;
  for (const auto& s : fItems) h = std::max(h, s->BaseHeight());
  return h;
}

// ---- Geometry ----

void TPNDBasePoly::CalcBounds() {
  if (fType == PT::poText) {
    // Measured widths and paddings are paper micrometres: the drawing holds them scaled.
    const int64_t scale = QZLab().Measure().DrawScale();
    // The text's second point is derived anew each time from the first: segments of 20000 with X
    // paddings of 500 make a box 21000 wide at scale 1. Saturating sums keep extreme positions
    // from overflowing.
    const TQZLPto p1 = GetPoint(1);
    SetBase(2, SatAdd(p1.bX, SatMul(SatAdd(TotalWidth(), 2 * int64_t{fPaddingX}), scale)),
            SatAdd(p1.bY, SatMul(SatAdd(TallestSegment(), 2 * int64_t{fPaddingY}), scale)));
  }
  // For the code kinds the second point is the one CalcSize placed, so after a change of size
  // CalcSize has to be called and not this method alone.
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  // Up to here the box is unturned and starts at the first point; this step moves and turns it
  // around that point.
  AlignRect(r, fHorzAlign, fVertAlign, fAngle);
  fBoundsRect = r;
}

void TPNDBasePoly::CalcSize() {
  if (CodeKind()) {
    // The symbol size is in paper micrometres and the points are in drawing units, hence the
    // scale. The text kind skips this block and gets its second point in CalcBounds.
    const int64_t scale = QZLab().Measure().DrawScale();
    const TQZLPto p1 = GetPoint(1);
    SetBase(2, SatAdd(p1.bX, SatMul(fBarCodeWidth, scale)), SatAdd(p1.bY, SatMul(fBarCodeHeight, scale)));
  }
  CalcBounds();
}

// The reference point's coordinate along one axis: which edge (or the middle) of the bounds the
// alignments and the turn name. Along an axis the horizontal alignment names, haLeft picks aFirst
// and haRight aLast; along one the vertical alignment names, vaTop picks aFirst and vaBottom aLast.
// The barcode kind is always placed by its top.
int64_t TPNDBasePoly::RefCoord(bool aByHorz, int64_t aFirst, int64_t aMid, int64_t aLast) const {
  if (aByHorz) {
    switch (fHorzAlign) {
      case TQZLHorzAlign::haLeft: return aFirst;
      case TQZLHorzAlign::haCenter: return aMid;
      case TQZLHorzAlign::haRight: return aLast;
      default: return 0;
    }
  }
  if (fType == PT::poBarcode) return aFirst;
  switch (fVertAlign) {
    case TQZLVertAlign::vaTop: return aFirst;
    case TQZLVertAlign::vaCenter: return aMid;
    case TQZLVertAlign::vaBottom: return aLast;
  }
  return 0;
}

float TPNDBasePoly::RefX() const {
  const TQZLRect& b = fBoundsRect;
  const int64_t mid = b.Left + b.GetWidth() / 2;
  int64_t v = 0;
  // At 0 and 180 degrees the horizontal alignment runs along X, at 90 and 270 the vertical one
  // does. The later two turns swap the edges: with bounds from 1000 to 5000, haLeft gives 1000 at
  // 0 degrees and 5000 at 180.
  switch (fAngle) {
    case TQZLAngle::ag0: v = RefCoord(true, b.Left, mid, b.Right); break;
    case TQZLAngle::ag90: v = RefCoord(false, b.Left, mid, b.Right); break;
    case TQZLAngle::ag180: v = RefCoord(true, b.Right, mid, b.Left); break;
    case TQZLAngle::ag270: v = RefCoord(false, b.Right, mid, b.Left); break;
  }
  return QZLab().GetVal(ClampToInt32(v), false);
}

float TPNDBasePoly::RefY() const {
  const TQZLRect& b = fBoundsRect;
  const int64_t mid = b.Top + b.GetHeight() / 2;
  int64_t v = 0;
  // The counterpart of RefX with the axes exchanged. At 90 degrees the text runs upwards, so its
  // left end is the bottom edge, while at 270 it is the top edge.
  switch (fAngle) {
    case TQZLAngle::ag0: v = RefCoord(false, b.Top, mid, b.Bottom); break;
    case TQZLAngle::ag90: v = RefCoord(true, b.Bottom, mid, b.Top); break;
    case TQZLAngle::ag180: v = RefCoord(false, b.Bottom, mid, b.Top); break;
    case TQZLAngle::ag270: v = RefCoord(true, b.Top, mid, b.Bottom); break;
  }
  return QZLab().GetVal(ClampToInt32(v), false);
}

void TPNDBasePoly::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  const TQZLRect& b = fBoundsRect;
  // A value of -1 means that no item has been counted yet, so the first item sets all four limits
  // and later ones only widen them.
  if (aMinX == -1 || b.Left < aMinX) aMinX = b.Left;
  if (aMaxX == -1 || b.Right > aMaxX) aMaxX = b.Right;
  if (aMinY == -1 || b.Top < aMinY) aMinY = b.Top;
  if (aMaxY == -1 || b.Bottom > aMaxY) aMaxY = b.Bottom;
}

void TPNDBasePoly::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const { CheckMoveBounds(dx, dy); }

TQZLBase TPNDBasePoly::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  return TQZLBase::Create(b.Left + b.GetWidth() / 2, b.Top + b.GetHeight() / 2);
}

void TPNDBasePoly::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer,   B::iy1D,      B::iyBack,
                                      B::iyBorder, B::iyRadio,   B::iyPadding, B::iyAlignHorzVert};
  aProps *= TQZLInpectorTypes{P::iyPolyText};
}

// ---- Data ----

bool TPNDBasePoly::GetIsData() const {
  for (const auto& s : fItems)
    if (s->IsData() && QZLab().Data().IsValidData(s->GetFillType(), s->GetField())) return true;
  return false;
}

void TPNDBasePoly::FillData(bool aRecalc) {
  bool filled = false;
  for (const auto& s : fItems) {
    if (!s->IsData()) continue;
    std::string value;
    if (!s->BoundValue(value)) continue;
    // Written directly and not through SetText, which would recalculate the item once for every
    // segment. Segments whose binding is not valid keep their text.
    s->fText = value;
    filled = true;
  }
  if (filled && aRecalc) Recalc(2);
}

// ---- SVG ----

void TPNDBasePoly::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool attrID) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto M = [&](float v) { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, v, Factor); };
  const auto paperMM = [&](int64_t v) { return GetValMM(v); };
  const TQZLRect& b = fBoundsRect;
  const float pen = GetPenWidth();
  // Frame and fill go in before the content, because SVG paints in document order and a later
  // rectangle would cover it.
  if (pen > 0 || fFill) {
    std::string attrs = fRadio != 0 ? " rx=\"" + M(GetRadioMM()) + "\" " : " ";
    attrs += fFill ? SVGFill(fBackColor, true) : " fill=\"none\" ";
    svg.push_back("<rect x=\"" + N(paperMM(b.Left)) + "\" y=\"" + N(paperMM(b.Top)) + "\" width=\"" +
                  N(paperMM(b.GetWidth())) + "\" height=\"" + N(paperMM(b.GetHeight())) + "\" " + attrs +
                  SVGStroke(fColor) + " stroke-width=\"" + M(pen) + "\"/>");
  }
  switch (fType) {
    case PT::poText: {
      float x = GetPointMMX(1), y = GetPointMMY(1);
      PadTextAnchor(fHorzAlign, fVertAlign, fAngle, GetPaddingX(), GetPaddingY(), x, y);
      // The segments' measured widths are paper micrometres at every drawing scale.
      const auto measuredMM = [](int64_t v) { return static_cast<float>(static_cast<long double>(v) / 1000.0L); };
      const float s = measuredMM(TotalWidth());
      float shift = 0;
      // Each segment is written with its anchor at the start, so centring and right alignment must
      // be done by moving the first start back by half or all of the total width.
      if (fHorzAlign == TQZLHorzAlign::haCenter) shift = s / 2;
      if (fHorzAlign == TQZLHorzAlign::haRight) shift = s;
      // The line runs right, up, left or down for the four turns, and the shift goes against it.
      // Centred text 20 mm long at 90 degrees starts 10 mm lower and then climbs by each segment's
      // width.
      switch (fAngle) {
        case TQZLAngle::ag0: x -= shift; break;
        case TQZLAngle::ag90: y += shift; break;
        case TQZLAngle::ag180: x += shift; break;
        case TQZLAngle::ag270: y -= shift; break;
      }
      // Both tables are indexed by the ordinal of their enumeration, vertical alignment and turn,
      // so their entries must stay in the order of those declarations.
      static constexpr TSVGBaseline kBaseline[] = {TSVGBaseline::sbTextBeforeEdge, TSVGBaseline::sbCentral,
                                                   TSVGBaseline::sbTextAfterEdge};
      static constexpr const char* kRotate[] = {"", " transform=\"rotate(-90 ", " transform=\"rotate(-180 ",
                                                " transform=\"rotate(-270 "};
      for (const auto& seg : fItems) {
        const float fontSize = static_cast<float>(seg->GetFontHeight() * seg->GetRatio());
        const float baseline = SVGBaselineY(y, kBaseline[Ord(fVertAlign)], fontSize, seg->Face());
        // The baseline shift runs along the segment's own vertical: in the turned frame it is a
        // change of y inside the rotation about the segment's start.
        std::string rotate;
        // The centre is the unshifted y, not the baseline, so that each segment turns around its
        // place on the line.
        if (fAngle != TQZLAngle::ag0) rotate = std::string(kRotate[Ord(fAngle)]) + N(x) + " " + N(y) + ")\"";
        svg.push_back("<text" + GetAttrID(attrID) + " x=\"" + N(x) + "\" y=\"" + N(baseline) + "\" font-family=\"" +
                      SVGFontFamily(seg->GetFontName(), seg->Face(), seg->GetResText()) +
                      SVGFontStyle(seg->GetBold(), seg->GetItalic(), seg->GetUnderline()) + "\" font-size=\"" +
                      N(fontSize) + "\" " + SVGFill(seg->GetFontColor(), true) +
                      " xml:space=\"preserve\" text-anchor=\"start\" " + rotate + SVGNoKerning() + ">" +
                      SVGTextRun(seg->GetResText(), x, TSVGAnchor::saStart, fontSize, seg->Face(), N) + "</text>");
        // The next start comes from the measured width and not from the viewer's font, so the
        // segments stay where the layout put them.
        const float w = measuredMM(seg->BaseWidth());
        switch (fAngle) {
          case TQZLAngle::ag0: x += w; break;
          case TQZLAngle::ag90: y -= w; break;
          case TQZLAngle::ag180: x -= w; break;
          case TQZLAngle::ag270: y += w; break;
        }
      }
      break;
    }
    case PT::poBarcode: {
      CheckOutput();
      if (!fIsValid) break;  // not laid out yet
      std::string code, pattern;
      // Prepared into local strings because this method is const; fCCode and fDrCode keep what the
      // last layout made.
      PrepareCode(fCode, code, pattern, f128Auto);
      // At 90 and 270 degrees the bars follow one another along Y, so the symbol's length is the
      // height of its bounds.
      const bool across = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
      const int64_t length = across ? b.GetHeight() : b.GetWidth();
      svg.push_back(SVGText(*this, fColor, ClampToInt32(length), ClampToInt32(QZLab().Measure().DrawScale()), code,
                            pattern, Factor, GetPointMMX(1), GetPointMMY(1), GetPaddingX(), GetPaddingY(), fRatio,
                            fFace, ExportType));
      break;
    }
    case PT::poQR:
    case PT::poDataMatrix: {
      CheckOutput();
      const float x0 = GetPointMMX(1), y0 = GetPointMMY(1);
      const float W = paperMM(b.GetWidth()), H = paperMM(b.GetHeight());
      const bool across = fAngle == TQZLAngle::ag90 || fAngle == TQZLAngle::ag270;
      float ox = 0, oy = 0;
      // The origin is found for the unturned symbol, which is why width and height are exchanged
      // back for the two upright turns and the angle passed is 0. Each module is turned around the
      // first point afterwards; passing the real angle here would turn it twice.
      BoxOrigin(ox, oy, fHorzAlign, x0, y0, GetPaddingX(), GetPaddingY(), across ? H : W, across ? W : H, fVertAlign,
                TQZLAngle::ag0);
      const float bw = GetBarWidth(), bh = GetBarHeight();
      for (int32_t r = 0; r < fRows; ++r)
        for (int32_t c = 0; c < fCols; ++c) {
          // Only dark modules are written; light ones stay as gaps that show the background.
          if (!Dark(c, r)) continue;
          TRectF m = TRectF::Create(ox + c * bw, oy + r * bh, ox + c * bw + bw, oy + r * bh + bh);
          if (fAngle != TQZLAngle::ag0) TDraw2D::Rotate(m, TPointF{x0, y0}, fAngle);
          svg.push_back("<rect x=\"" + N(m.Left) + "\" y=\"" + N(m.Top) + "\" width=\"" + N(m.Right - m.Left) +
                        "\" height=\"" + N(m.Bottom - m.Top) + "\" " + SVGFill(fColor, true) + "/>");
        }
      break;
    }
  }
}

// ---- JSON ----

json TPNDBasePoly::WriteJson() const {
  json j = TPNDBaseItem::WriteJson();
  JsonPut(j, "PolyType", Ord(fType));
  JsonPut(j, "Data", fData);
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  WritePaddingJson(j);
  WriteAlignJson(j);
  JsonPut(j, "BarcodeType", Ord(fCodeType));
  JsonPut(j, "CheckType", Ord(fCheckType));
  JsonPut(j, "AutoType128", Ord(f128Auto));
  JsonPut(j, "Encoding", Ord(fEncoding));
  JsonPut(j, "DMSize", Ord(fDMSize));
  JsonPut(j, "DMShape", Ord(fDMShape));
  // Sizes keep the micrometre they are held in (two decimals turned 0.254 mm into 0.25 mm).
  JsonPut(j, "BarWidth", JsonMillimetres(fBarWidth));
  JsonPut(j, "BarHeight", JsonMillimetres(fBarHeight));
  JsonPut(j, "Distance", JsonMillimetres(fDistance));
  JsonPut(j, "Factor", JsonShortestSingle(fFactor));
  JsonPut(j, "CheckSum", fCheckSum);
  JsonPut(j, "ShowNumber", fShowNumber);
  JsonPut(j, "Filled", fFill);
  JsonPut(j, "FillColor", AlphaColorToJson(fBackColor));
  json items = json::array();
  // The array order is the segment order and therefore the order of the joined code.
  for (const auto& s : fItems) s->WriteJson(items);
  JsonPut(j, "Items", std::move(items));
  return j;
}

void TPNDBasePoly::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  fType = EnumFromOrdinal<TQZLPolyType>(JsonInt64(aJson, "PolyType"));
  fData = JsonString(aJson, "Data");
  SetRadio(static_cast<float>(JsonDouble(aJson, "Radio")));
  ReadPaddingJson(aJson);
  ReadAlignJson(aJson);
  fCodeType = EnumFromOrdinal<TQZLBarType>(JsonInt64(aJson, "BarcodeType"));
  fCheckType = EnumFromOrdinal<TQZLCheckType>(JsonInt64(aJson, "CheckType"));
  f128Auto = EnumFromOrdinal<TQZL128AutoType>(JsonInt64(aJson, "AutoType128"));
  fEncoding = EnumFromOrdinal<TQRCodeEncoding>(JsonInt64(aJson, "Encoding"));
  fDMSize = EnumFromOrdinal<TECC200Size>(JsonInt64(aJson, "DMSize"));
  fDMShape = EnumFromOrdinal<TECC200Shape>(JsonInt64(aJson, "DMShape"));
  // Sizes and ratio as stored, with the lower ends the record reader applies: through the setters
  // a text kept the defaults and a ratio derived one size from the other.
  fBarWidth = Base32(static_cast<float>(JsonDouble(aJson, "BarWidth")));
  fBarHeight = Base32(static_cast<float>(JsonDouble(aJson, "BarHeight")));
  fDistance = Base32(static_cast<float>(JsonDouble(aJson, "Distance")));
  fFactor = static_cast<float>(JsonDouble(aJson, "Factor"));
  StoredSizeLimits(fType, fBarWidth, fBarHeight);
  fCheckSum = JsonBool(aJson, "CheckSum");
  fShowNumber = JsonBool(aJson, "ShowNumber");
  fFill = JsonBool(aJson, "Filled");
  fBackColor = ItemJsonColor(aJson, "FillColor");
  const json& items = JsonObjectList(aJson, "Items");
  // Segments from before are dropped, so reading into an item that already has some replaces them.
  fItems.clear();
  for (const json& e : items) TPNDDataPoly::Create(*this).ReadJson(aVersion, e);
  // Needs the kind and all segments. The factor check after it needs the kind and the symbology,
  // and both must precede the sizing that follows.
  UpdateCode();
  CheckFactor();
  // The 2-D kinds were just encoded (a refused text kept with an empty grid); recalculating them
  // would only encode again and fail the load with what the load keeps.
  if (MatrixKind())
    EncodeStored();
  else
    NotifyRecalc();
}

// ---- Binary record ----

void TPNDBasePoly::WriteData(TBinaryWriter& bW) const {
  // The item type stands ahead of the base class's part. ReadData does not read it itself and
  // starts with the base part.
  bW.WriteInt32(Ord(ItemType()));
  TPNDBaseItem::WriteData(bW);
  bW.WriteInt16(Ord(fType));
  WriteAligns(bW);
  WritePaddings(bW);
  bW.WriteInt32(fRadio);
  bW.WriteString(fData);
  bW.WriteInt32(Ord(fCodeType));
  bW.WriteInt32(Ord(fCheckType));
  bW.WriteInt32(Ord(f128Auto));
  bW.WriteInt16(Ord(fEncoding));
  bW.WriteInt32(Ord(fDMSize));
  // The shape takes one byte and the size before it four. ReadData depends on exactly these
  // widths, as the record has no field names to recover by.
  bW.WriteUInt8(Ord(fDMShape));
  bW.WriteInt32(fBarWidth);
  bW.WriteInt32(fBarHeight);
  bW.WriteInt32(fDistance);
  bW.WriteSingle(fFactor);
  bW.WriteBoolean(fShowNumber);
  bW.WriteBoolean(fCheckSum);
  bW.WriteBoolean(fFill);
  bW.WriteUInt32(fBackColor);
  bW.WriteInt32(ItemCount());
  for (const auto& s : fItems) s->WriteData(bW);
}

void TPNDBasePoly::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  fType = EnumFromOrdinal<TQZLPolyType>(bR.ReadInt16());
  ReadAligns(bR);
  ReadPaddings(bR);
  fRadio = bR.ReadInt32();
  fData = bR.ReadString();
  fCodeType = EnumFromOrdinal<TQZLBarType>(bR.ReadInt32());
  fCheckType = EnumFromOrdinal<TQZLCheckType>(bR.ReadInt32());
  f128Auto = EnumFromOrdinal<TQZL128AutoType>(bR.ReadInt32());
  fEncoding = EnumFromOrdinal<TQRCodeEncoding>(bR.ReadInt16());
  // Records below version 3010 do not hold these two fields. Reading them regardless would consume
  // the bar sizes and shift everything after; without them the item keeps the values it has.
  if (aVersion >= 3010) {
    fDMSize = EnumFromOrdinal<TECC200Size>(bR.ReadInt32());
    fDMShape = EnumFromOrdinal<TECC200Shape>(bR.ReadUInt8());
  }
  // What a Single-millimetre size keeps, as the JSON reader gives it back.
  fBarWidth = SingleMMBase(bR.ReadInt32());
  fBarHeight = SingleMMBase(bR.ReadInt32());
  fDistance = SingleMMBase(bR.ReadInt32());
  fFactor = bR.ReadSingle();
  StoredSizeLimits(fType, fBarWidth, fBarHeight);
  fShowNumber = bR.ReadBoolean();
  fCheckSum = bR.ReadBoolean();
  fFill = bR.ReadBoolean();
  fBackColor = bR.ReadUInt32();
  const int32_t count = bR.ReadInt32();
  // Checked before anything is created: a damaged count never allocates beyond the record.
  if (count < 0 || static_cast<uint64_t>(count) * TPNDBaseData::kMinRecordBytes > bR.Remaining())
    throw EReadError("Invalid segment count " + std::to_string(count));
  fItems.clear();
  fItems.reserve(static_cast<size_t>(count));
  // Each segment is appended and then filled in record order; none of these reads recalculates, so
  // the code is built once below.
  for (int32_t i = 0; i < count; ++i) TPNDDataPoly::Create(*this).ReadData(aVersion, bR);
  // A pasted item is moved by one step on both axes and joins the selection. This has to wait for
  // the base class's part, which is read first.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  // Same order as in the JSON reader: the code from the segments, then the factor brought into
  // range, then the encoding or the recalculation that uses them.
  UpdateCode();
  CheckFactor();
  // The 2-D kinds were just encoded (a refused text kept with an empty grid); recalculating them
  // would only encode again and fail the load with what the load keeps.
  if (MatrixKind())
    EncodeStored();
  else
    NotifyRecalc();
}

}  // namespace pnd
