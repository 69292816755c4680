/*
 * Holds the look and measures of a dimension style, with lengths kept as whole micrometres and
 * exchanged in millimetres. Setters bring a value into its range and raise fChanged when the style
 * is altered; CalcDimValues recalculates the dimensions whose style reports a change and then
 * resets the styles. A style is created for a document, which takes ownership of it and whose
 * other styles decide its new ID. Both readers, binary and JSON, fill a temporary style and copy
 * it over at the end, so an exception on the way leaves the style as it was.
 */
#include "document/dim_style.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

// fOwner has to be set before SetDefaults runs, which asks the owner for its units.
TPNDDimStyle::TPNDDimStyle(TPNDBaseLabel& aOwner, std::string aName) : fOwner(&aOwner), fName(std::move(aName)) {
  SetDefaults();
}

// The document owns the style once it is adopted; the caller gets a reference and must not delete
// it. Without addID the style keeps the ID it was constructed with.
TPNDDimStyle& TPNDDimStyle::Create(TPNDBaseLabel& aOwner, bool addID) {
  std::unique_ptr<TPNDDimStyle> style(new TPNDDimStyle(aOwner, TPNDMsg::GetPropValue("Default")));
  TPNDDimStyle& result = aOwner.AdoptDimStyle(std::move(style));
  if (addID) result.NewID();
  return result;
}

// aColor serves both the dimension line and the extension lines and bColor the fill, while the
// head keeps the default colour. The fields are written directly, so a new style does not count as
// changed.
TPNDDimStyle& TPNDDimStyle::Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                                   TAlphaColor bColor, bool addID, bool setActive) {
  std::unique_ptr<TPNDDimStyle> style(new TPNDDimStyle(aOwner, ValidUtf8(aName)));
  style->fDimColor = aColor;
  style->fExtColor = aColor;
  style->fFillColor = bColor;
  TPNDDimStyle& result = aOwner.AdoptDimStyle(std::move(style));
  if (addID) result.NewID();
  // Relies on the adopted style being the last in the document's list.
  if (setActive) aOwner.SetActiveDimStyleIndex(aOwner.DimStylesCount() - 1);
  return result;
}

// Lengths are in micrometres: a font height of 4000 is 4 mm. The gap of 1500 respects the rule of
// the setters that it stays at least 1000 below fExtSize.
void TPNDDimStyle::SetDefaults() {
  fDimColor = fFillColor = fExtColor = fHeadColor = 0xFF808080;
  fDimLineType = fExtLineType = TQZLineType::iiSolid;
  fHeadType = TQZLTermType::ttFillArrow;
  fHeadSize = 1500;
  fDimPenWidth = fExtPenWidth = 100;
  fArrowOpen = 8;
  fBold = fItalic = fUnderline = false;
  fTextPos = TQZLTextPos::tpAbove;
  fRadialStyle = TQZLRadialStyle::rs01;
  fFontName = "Arial";
  fFontHeight = 4000;
  fFontColor = 0xFF000000;
  fDimBreak = 0;
  fDimSpace = 5000;
  fExtGap = 1500;
  fExtSize = 5000;
  fFormat.clear();
  fSuffix.clear();
  fUnit = fOwner->Units();
  fAscent = fDescent = 0;
}

// Takes one more than the highest ID among the document's other styles, and at least 1: beside 1,
// 2 and 5 the new ID is 6. The search runs in int32_t, so that adding 1 to 32767 gives 32768 and
// can be recognised as too large.
void TPNDDimStyle::NewID() {
  int32_t id = 1;
  std::set<int32_t> used;
  for (int i = 0; i < fOwner->DimStylesCount(); ++i) {
    const TPNDDimStyle& other = fOwner->DimStyleAt(i);
    // The style may already be in the list; its own old ID must not push the new one up.
    if (&other == this) continue;
    used.insert(other.fID);
    if (other.fID >= id) id = other.fID + 1;
  }
  // Wrapping past the largest SmallInt would give a negative or duplicate ID, which dimensions
  // could no longer tell apart in a file.
  if (id > std::numeric_limits<int16_t>::max()) {
    // Falls back to the lowest free number: beside 1, 2 and 32767 the new ID is 3.
    id = 1;
    while (used.count(id) != 0) ++id;
  }
  fID = static_cast<int16_t>(id);
}

// Copies the settings but leaves fID, fChanged, fAscent and fDescent alone. A caller that wants
// the source's identity too must copy fID itself, as both readers do.
void TPNDDimStyle::Assign(const TPNDDimStyle& aSource) {
  if (&aSource == this) return;
  fOwner = aSource.fOwner;
  fName = aSource.fName;
  fDimColor = aSource.fDimColor;
  fFillColor = aSource.fFillColor;
  fExtColor = aSource.fExtColor;
  fHeadColor = aSource.fHeadColor;
  fDimLineType = aSource.fDimLineType;
  fExtLineType = aSource.fExtLineType;
  fHeadType = aSource.fHeadType;
  fHeadSize = aSource.fHeadSize;
  fArrowOpen = aSource.fArrowOpen;
  fDimPenWidth = aSource.fDimPenWidth;
  fExtPenWidth = aSource.fExtPenWidth;
  fBold = aSource.fBold;
  fItalic = aSource.fItalic;
  fUnderline = aSource.fUnderline;
  fStrikeout = aSource.fStrikeout;
  fFontHeight = aSource.fFontHeight;
  fFontName = aSource.fFontName;
  fFontColor = aSource.fFontColor;
  fTextPos = aSource.fTextPos;
  fRadialStyle = aSource.fRadialStyle;
  fDimBreak = aSource.fDimBreak;
  fDimSpace = aSource.fDimSpace;
  fExtGap = aSource.fExtGap;
  fExtSize = aSource.fExtSize;
  fFormat = aSource.fFormat;
  fPrefix = aSource.fPrefix;
  fSuffix = aSource.fSuffix;
  fUnit = aSource.fUnit;
}

// Storing an equal value leaves fChanged as it is, which spares the dimensions of this style a
// needless recalculation.
template <class T>
void TPNDDimStyle::Store(T& aField, const T& aValue) {
  if (aField == aValue) return;
  aField = aValue;
  fChanged = true;
}

// Limits are in micrometres while aMM is in millimetres. The clamp works on 64 bits before the
// value is narrowed, so a huge length ends at the limit instead of wrapping. With the limits of
// the font height, 0.5 mm becomes 500 and is stored as 800.
void TPNDDimStyle::StoreLength(int32_t& aField, float aMM, int32_t aMin, int32_t aMax) {
  const int64_t base = MMToBase(aMM);
  if (base == aField) return;
  aField = static_cast<int32_t>(std::clamp<int64_t>(base, aMin, aMax));
  fChanged = true;
}

// Bypasses Store: a new name alters nothing that is drawn or measured here, so fChanged stays as
// it is.
void TPNDDimStyle::SetName(const std::string& aValue) { fName = ValidUtf8(aValue); }
void TPNDDimStyle::SetFormat(const std::string& aValue) { Store(fFormat, ValidUtf8(aValue)); }
void TPNDDimStyle::SetPrefix(const std::string& aValue) { Store(fPrefix, ValidUtf8(aValue)); }
void TPNDDimStyle::SetSuffix(const std::string& aValue) { Store(fSuffix, ValidUtf8(aValue)); }
void TPNDDimStyle::SetDimColor(TAlphaColor aValue) { Store(fDimColor, aValue); }
void TPNDDimStyle::SetFillColor(TAlphaColor aValue) { Store(fFillColor, aValue); }
void TPNDDimStyle::SetExtColor(TAlphaColor aValue) { Store(fExtColor, aValue); }
void TPNDDimStyle::SetHeadColor(TAlphaColor aValue) { Store(fHeadColor, aValue); }
void TPNDDimStyle::SetFontName(const std::string& aValue) { Store(fFontName, ValidUtf8(aValue)); }
void TPNDDimStyle::SetFontColor(TAlphaColor aValue) { Store(fFontColor, aValue); }
void TPNDDimStyle::SetBold(bool aValue) { Store(fBold, aValue); }
void TPNDDimStyle::SetItalic(bool aValue) { Store(fItalic, aValue); }
void TPNDDimStyle::SetUnderline(bool aValue) { Store(fUnderline, aValue); }
void TPNDDimStyle::SetStrikeout(bool aValue) { Store(fStrikeout, aValue); }
void TPNDDimStyle::SetDimLineType(TQZLineType aValue) { Store(fDimLineType, aValue); }
void TPNDDimStyle::SetExtLineType(TQZLineType aValue) { Store(fExtLineType, aValue); }
void TPNDDimStyle::SetTextPos(TQZLTextPos aValue) { Store(fTextPos, aValue); }
void TPNDDimStyle::SetRadialStyle(TQZLRadialStyle aValue) { Store(fRadialStyle, aValue); }
void TPNDDimStyle::SetHeadType(TQZLTermType aValue) { Store(fHeadType, aValue); }
void TPNDDimStyle::SetUnits(TQZLUnits aValue) { Store(fUnit, aValue); }
// Values outside 4 to 22 move to the nearer limit: 30 is stored as 22.
void TPNDDimStyle::SetArrowOpen(int16_t aValue) {
  Store(fArrowOpen, static_cast<int16_t>(std::clamp<int16_t>(aValue, 4, 22)));
}
void TPNDDimStyle::SetFontHeight(float aMM) { StoreLength(fFontHeight, aMM, 800, 15000); }
void TPNDDimStyle::SetDimPenWidth(float aMM) { StoreLength(fDimPenWidth, aMM, 100, 2000); }
void TPNDDimStyle::SetExtPenWidth(float aMM) { StoreLength(fExtPenWidth, aMM, 100, 2000); }
// Zero is a meaningful value: the placement then starts the extension lines at the measured points
// themselves.
void TPNDDimStyle::SetDimBreak(float aMM) { StoreLength(fDimBreak, aMM, 0, 10000); }
// The limits are those of int32_t, so negative distances are kept and the clamp merely guards the
// narrowing.
void TPNDDimStyle::SetDimSpace(float aMM) {
  StoreLength(fDimSpace, aMM, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
void TPNDDimStyle::SetHeadSize(float aMM) { StoreLength(fHeadSize, aMM, 500, 10000); }
void TPNDDimStyle::SetExtSize(float aMM) {
  StoreLength(fExtSize, aMM, 2000, 25000);
  // A shorter extension pulls the gap along. With a gap of 3000, reducing the size from 5000 to
  // 3000 lowers the gap to 2000. The placement puts the dimension line at size less gap, which
  // thus stays at least 1000 away from the measured points.
  if (fExtGap > fExtSize - 1000) fExtGap = fExtSize - 1000;
}
// The upper limit depends on fExtSize, so StoreLength with its fixed limits is not used. With a
// size of 5000, 4.5 mm is stored as 4000; with a size of 25000, 20 mm is stored as 15000. A gap of
// zero puts the dimension line at the very end of the extension lines.
void TPNDDimStyle::SetExtGap(float aMM) {
  const int64_t base = MMToBase(aMM);
  if (base == fExtGap) return;
  if (base < 0) fExtGap = 0;
  // The 15 mm cap holds on both sides, so that setting the stored value again keeps it: a
  // style read back from its own JSON comes back unchanged.
  else if (base > fExtSize - 1000) fExtGap = std::min(fExtSize - 1000, 15000);
  else fExtGap = static_cast<int32_t>(std::min<int64_t>(base, 15000));
  fChanged = true;
}

// The getters return what was stored, not what was asked for: after SetFontHeight(20) this gives
// 15.
float TPNDDimStyle::FontHeight() const { return BaseToMM(fFontHeight); }
float TPNDDimStyle::DimPenWidth() const { return BaseToMM(fDimPenWidth); }
float TPNDDimStyle::ExtPenWidth() const { return BaseToMM(fExtPenWidth); }
float TPNDDimStyle::DimBreak() const { return BaseToMM(fDimBreak); }
float TPNDDimStyle::DimSpace() const { return BaseToMM(fDimSpace); }
float TPNDDimStyle::ExtGap() const { return BaseToMM(fExtGap); }
float TPNDDimStyle::ExtSize() const { return BaseToMM(fExtSize); }
float TPNDDimStyle::HeadSize() const { return BaseToMM(fHeadSize); }

namespace {

using json = nlohmann::ordered_json;

// An enumeration stored as Int16: its low byte names the value.
template <class E>
E LowByteEnum(int64_t aStored) {
  // The cast drops the high byte: a stored 0x0102 is read as ordinal 2.
  return EnumFromOrdinal<E>(static_cast<uint8_t>(aStored));
}


float JsonMM(const json& aJson, std::string_view aKey) { return static_cast<float>(JsonDouble(aJson, aKey)); }

}  // namespace

// The record carries no field names, so the order and width of the writes are the format. ReadData
// must take the same fields in the same sequence, and a change here needs its counterpart there.
void TPNDDimStyle::WriteData(TBinaryWriter& w) const {
  w.WriteInt16(fID);
  w.WriteString(fName);
  for (TAlphaColor c : {fDimColor, fFillColor, fExtColor, fHeadColor}) w.WriteUInt32(c);
  w.WriteInt16(Ord(fDimLineType));
  w.WriteInt16(Ord(fExtLineType));
  w.WriteInt16(Ord(fHeadType));
  w.WriteInt32(fHeadSize);
  w.WriteInt16(fArrowOpen);
  w.WriteInt32(fDimPenWidth);
  w.WriteInt32(fExtPenWidth);
  for (bool b : {fBold, fItalic, fUnderline, fStrikeout}) w.WriteBoolean(b);
  w.WriteInt32(fFontHeight);
  w.WriteString(fFontName);
  w.WriteUInt32(fFontColor);
  w.WriteInt16(Ord(fTextPos));
  w.WriteInt16(Ord(fRadialStyle));
  // Size comes before gap. All four are plain 32-bit numbers, so a different order in ReadData
  // would go unnoticed and swap their values.
  for (int32_t v : {fDimBreak, fDimSpace, fExtSize, fExtGap}) w.WriteInt32(v);
  w.WriteString(fFormat);
  w.WriteString(fPrefix);
  w.WriteString(fSuffix);
  w.WriteInt16(Ord(fUnit));
}

void TPNDDimStyle::ReadData(int32_t /*aVersion*/, TBinaryReader& r) {
  // Read into a copy first, so that a truncated or damaged record leaves the style as it was.
  TPNDDimStyle t(*fOwner, std::string());
  // Fields are filled directly, not through the setters, so lengths come back exactly as stored,
  // without being brought into range.
  t.fID = r.ReadInt16();
  t.fName = r.ReadString();
  for (TAlphaColor* c : {&t.fDimColor, &t.fFillColor, &t.fExtColor, &t.fHeadColor}) *c = r.ReadUInt32();
  t.fDimLineType = LowByteEnum<TQZLineType>(r.ReadInt16());
  t.fExtLineType = LowByteEnum<TQZLineType>(r.ReadInt16());
  t.fHeadType = LowByteEnum<TQZLTermType>(r.ReadInt16());
  t.fHeadSize = r.ReadInt32();
  t.fArrowOpen = r.ReadInt16();
  t.fDimPenWidth = r.ReadInt32();
  t.fExtPenWidth = r.ReadInt32();
  for (bool* b : {&t.fBold, &t.fItalic, &t.fUnderline, &t.fStrikeout}) *b = r.ReadBoolean();
  t.fFontHeight = r.ReadInt32();
  t.fFontName = r.ReadString();
  t.fFontColor = r.ReadUInt32();
  t.fTextPos = LowByteEnum<TQZLTextPos>(r.ReadInt16());
  t.fRadialStyle = LowByteEnum<TQZLRadialStyle>(r.ReadInt16());
  for (int32_t* v : {&t.fDimBreak, &t.fDimSpace, &t.fExtSize, &t.fExtGap}) *v = r.ReadInt32();
  t.fFormat = r.ReadString();
  t.fPrefix = r.ReadString();
  t.fSuffix = r.ReadString();
  t.fUnit = LowByteEnum<TQZLUnits>(r.ReadInt16());
  Assign(t);
  // Assign leaves the ID out, yet BindDimStyles looks styles up by it to give the dimensions their
  // style after a read.
  fID = t.fID;
  // A style just read counts as unchanged, so CalcDimValues does not recalculate dimensions on its
  // account.
  fChanged = false;
}

// Appends one object to aArray. Lengths are written in millimetres and enumerations as their
// ordinals, the forms ReadJson expects; the ordered json type keeps the keys in the sequence they
// are put.
void TPNDDimStyle::WriteJson(json& aArray) const {
  json j = json::object();
  JsonPut(j, "ID", fID);
  JsonPut(j, "Name", fName);
  JsonPut(j, "DimColor", AlphaColorToJson(fDimColor));
  JsonPut(j, "FillColor", AlphaColorToJson(fFillColor));
  JsonPut(j, "ExtColor", AlphaColorToJson(fExtColor));
  JsonPut(j, "HeadColor", AlphaColorToJson(fHeadColor));
  JsonPut(j, "DimLineType", Ord(fDimLineType));
  JsonPut(j, "DimPenWidth", JsonMillimetres(fDimPenWidth));
  JsonPut(j, "ExtLineType", Ord(fExtLineType));
  JsonPut(j, "ExtPenWidth", JsonMillimetres(fExtPenWidth));
  JsonPut(j, "HeadType", Ord(fHeadType));
  JsonPut(j, "HeadSize", JsonMillimetres(fHeadSize));
  JsonPut(j, "ArrowOpen", fArrowOpen);
  // Font settings form an object of their own, from which ReadJson takes the name, the flags, the
  // height and the colour.
  JsonPut(j, "Font", WriteFontJson(
      TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, BaseToMM(fFontHeight), fFontColor}));
  JsonPut(j, "TextPos", Ord(fTextPos));
  JsonPut(j, "RadialStyle", Ord(fRadialStyle));
  JsonPut(j, "DimBreak", JsonMillimetres(fDimBreak));
  JsonPut(j, "DimSpace", JsonMillimetres(fDimSpace));
  JsonPut(j, "ExtSize", JsonMillimetres(fExtSize));
  JsonPut(j, "ExtGap", JsonMillimetres(fExtGap));
  JsonPut(j, "Format", fFormat);
  JsonPut(j, "Prefix", fPrefix);
  JsonPut(j, "Suffix", fSuffix);
  JsonPut(j, "Unit", Ord(fUnit));
  aArray.push_back(std::move(j));
}

// Unlike the binary reader, this one passes the lengths and the arrow opening through the setters,
// so values outside the ranges are corrected: a head size of 0.2 mm becomes 0.5 mm.
void TPNDDimStyle::ReadJson(int32_t /*aVersion*/, const json& aJson) {
  if (!aJson.is_object()) throw EConvertError("A dimension style is no JSON object");
  TPNDDimStyle t(*fOwner, std::string());
  t.Assign(*this);
  t.fID = JsonInt16(aJson, "ID");
  t.fName = JsonString(aJson, "Name");
  t.fDimColor = ItemJsonColor(aJson, "DimColor");
  t.fFillColor = ItemJsonColor(aJson, "FillColor");
  t.fExtColor = ItemJsonColor(aJson, "ExtColor");
  t.fHeadColor = ItemJsonColor(aJson, "HeadColor");
  t.fDimLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "DimLineType"));
  t.fExtLineType = EnumFromOrdinal<TQZLineType>(JsonInt64(aJson, "ExtLineType"));
  t.fHeadType = EnumFromOrdinal<TQZLTermType>(JsonInt64(aJson, "HeadType"));
  const json& font = JsonObject(aJson, "Font");
  t.fFontName = JsonString(font, "Name");
  t.fBold = JsonBool(font, "Bold");
  t.fItalic = JsonBool(font, "Italic");
  t.fUnderline = JsonBool(font, "Underline");
  t.fStrikeout = JsonBool(font, "Strikeout");
  t.fTextPos = EnumFromOrdinal<TQZLTextPos>(JsonInt64(aJson, "TextPos"));
  t.fRadialStyle = EnumFromOrdinal<TQZLRadialStyle>(JsonInt64(aJson, "RadialStyle"));
  t.fFormat = JsonString(aJson, "Format");
  t.fPrefix = JsonString(aJson, "Prefix");
  t.fSuffix = JsonString(aJson, "Suffix");
  t.fUnit = EnumFromOrdinal<TQZLUnits>(JsonInt64(aJson, "Unit"));
  t.SetDimPenWidth(JsonMM(aJson, "DimPenWidth"));
  t.SetExtPenWidth(JsonMM(aJson, "ExtPenWidth"));
  t.SetHeadSize(JsonMM(aJson, "HeadSize"));
  t.SetArrowOpen(JsonInt16(aJson, "ArrowOpen"));
  t.SetFontHeight(JsonMM(font, "FontHeight"));
  t.SetFontColor(ItemJsonColor(font, "FontColor"));
  t.SetDimBreak(JsonMM(aJson, "DimBreak"));
  t.SetDimSpace(JsonMM(aJson, "DimSpace"));
  // The size must be set before the gap, whose limit depends on it. For a size of 20 mm and a gap
  // of 10 mm, setting the gap first on a style of size 5000 would cut it to 4000.
  t.SetExtSize(JsonMM(aJson, "ExtSize"));
  t.SetExtGap(JsonMM(aJson, "ExtGap"));
  Assign(t);
  fID = t.fID;
  // The setters above raised the flag on the temporary style, and Assign does not carry it over;
  // this clears whatever this style had from earlier edits.
  fChanged = false;
}

}  // namespace pnd
