/*
 * Builds the property inspector's rows as JSON objects and finds or extends rows built earlier. A
 * row carries Kind, Type, the field count N and the height H, followed by keys that end in the
 * number of their field. A builder has AppendRow push the row, then fills it through the returned
 * reference: editor kind and caption first, then layout, value and limits. AddPropPoint,
 * AddPropLine, AddPropRadio and AddPropRank look for an existing row and may change it, so their
 * result depends on what was appended before. Pixel sizes that pass through S use InspectorDPI as
 * it stands at that moment.
 */
#include "editing/json_utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/exceptions.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"

namespace pnd {

// Read by S whenever a row is built. Changing it affects rows built afterwards; rows already in an
// array keep the sizes they were given.
int32_t InspectorDPI = 0;

namespace {

using json = nlohmann::ordered_json;
using P = TQZLInsProp;

// Names the JSON type found and the one wanted, as in "Cannot cast null into array". Being
// noreturn, it lets callers carry on below the check without a return of their own.
[[noreturn]] void RaiseCast(const json& aValue, const char* aWanted) {
  throw EJsonCastError(std::string("Cannot cast ") + aValue.type_name() + " into " + aWanted);
}

// The catalogue's property text of a caption id.
std::string Prop(const char* aId) { return TPNDMsg::GetPropValue(aId); }

// The Type key holds a bare ordinal. Common and item groups come from two enumerations whose
// ordinals may coincide, so a row is identified by Kind and Type together.
int32_t Ord(TQZLInsTypeBase t) { return static_cast<int32_t>(t); }

// Angles of the gauge's gap and of sectors: the ordinal indicator U+00BA, not the degree sign.
constexpr const char* kDegreeFormat = "0 \xC2\xBA";

// The row of group aType that the lookup finds, or nullptr; raises as PosProp does.
json* FindRow(json& jA, int32_t aKind, int32_t aType) {
  const int32_t i = TJSONUtils::PosProp(jA, aKind, aType);
  // The pointer leads into the array's own storage. Appending a row can move that storage, so use
  // the pointer up before the next AppendRow.
  return i < 0 ? nullptr : &jA[static_cast<size_t>(i)];
}

// "M", "X" and "I" are only written by SetNumberFormat for the seven units.
void DocumentLength(json& aRow, int32_t aIndex, float aValue, TQZLUnits aUnits, int64_t aMin, int64_t aMax,
                    int64_t aDrawS) {
  // The value is written before the formats and limits. Rows keep their keys in the order of
  // insertion, so the order of calls here is also the order of the keys in the output.
  TJSONUtils::FloatValue(aRow, aIndex, aValue);
  SetNumberFormat(aRow, static_cast<uint16_t>(aIndex), aUnits, aMin, aMax, aDrawS);
}

// The explicit placement of the point and width-and-height editors: the first at the left edge,
// the second from the middle.
void Placement(json& aRow, int32_t aIndex) {
  // Before scaling, the first editor covers 2 to 120 (2 plus the width 118) and the second starts
  // at 122, which leaves a gap of 2. Change the width and the second start together.
  aRow[TJSONUtils::Key("L", aIndex)] = aIndex == 1 ? 2 : TJSONUtils::S(122);
  aRow[TJSONUtils::Key("W", aIndex)] = TJSONUtils::S(118);
  aRow[TJSONUtils::Key("H", aIndex)] = TJSONUtils::S(24);
}

// A caption above its editor: "T" 0, "AT" 1, the editor s12 below.
void Captioned(json& aRow, int32_t aIndex) { TJSONUtils::Place(aRow, aIndex, 0, 1, TJSONUtils::S(12)); }

// A list below its caption: the value (ordinal or text by list kind), then the list kind.
void ListField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, int32_t aAttr,
               TQZListProp aList, json aValue) {
  // Lays down editor top S(12) like the other captioned fields; callers that want their list lower
  // overwrite the TV key after this returns.
  TJSONUtils::Field(aRow, aIndex, P::ipList, aName, aPos, aCell);
  TJSONUtils::Place(aRow, aIndex, 0, aAttr, TJSONUtils::S(12));
  // The JSON parameter lets one helper take either form: an int for choices kept as ordinals or
  // indexes, such as a layer, and a string for names, such as a font or a data field.
  aRow[TJSONUtils::Key("Value", aIndex)] = std::move(aValue);
  aRow[TJSONUtils::Key("List", aIndex)] = static_cast<int32_t>(aList);
}

void AngleList(json& aRow, int32_t aIndex, int32_t aPos, int32_t aCell, TQZLAngle aValue) {
  // What goes out is the ordinal of the TQZLAngle choice, an entry of the angle list, and not a
  // number of degrees. Free angles use NumberField instead, as in AddPropSymbol.
  ListField(aRow, aIndex, Prop("Angle"), aPos, aCell, TJSONUtils::S(1), TQZListProp::lpAngle,
            static_cast<int32_t>(aValue));
}

// A captioned number with fixed keys.
void NumberField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, float aValue,
                 const char* aFormat, const char* aEditFormat, double aMin, double aMax, double aStep) {
  // Suits numbers whose format and limits don't depend on the document's unit or drawing scale;
  // lengths that do go through DocumentLength.
  TJSONUtils::Field(aRow, aIndex, P::ipFloat, aName, aPos, aCell);
  Captioned(aRow, aIndex);
  TJSONUtils::FloatValue(aRow, aIndex, aValue);
  TJSONUtils::NumberKeys(aRow, aIndex, aFormat, aEditFormat, aMin, aMax, aStep);
}

// A millimetre length with fixed limits: "0.00 mm" / "0.00".
void MMLength(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, float aValue,
              double aMin, double aMax, double aStep = 0.1) {
  NumberField(aRow, aIndex, aName, aPos, aCell, aValue, "0.00 mm", "0.00", aMin, aMax, aStep);
}

// A plain number: limits and step, but no display formats.
void PlainNumber(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, float aValue,
                 double aMin, double aMax, double aStep) {
  // Writes the limit keys itself because NumberKeys would also write F and FE, which this field is
  // meant to lack.
  TJSONUtils::Field(aRow, aIndex, P::ipFloat, aName, aPos, aCell);
  Captioned(aRow, aIndex);
  TJSONUtils::FloatValue(aRow, aIndex, aValue);
  aRow[TJSONUtils::Key("M", aIndex)] = aMin;
  aRow[TJSONUtils::Key("X", aIndex)] = aMax;
  aRow[TJSONUtils::Key("I", aIndex)] = aStep;
}

// A whole number with its limits.
void IntField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, int32_t aValue,
              int32_t aMin, int32_t aMax) {
  // Stores the value and limits as JSON integers, with neither a step nor a display format, so
  // nothing here suggests a fraction to the host.
  TJSONUtils::Field(aRow, aIndex, P::ipInt, aName, aPos, aCell);
  Captioned(aRow, aIndex);
  aRow[TJSONUtils::Key("Value", aIndex)] = aValue;
  aRow[TJSONUtils::Key("M", aIndex)] = aMin;
  aRow[TJSONUtils::Key("X", aIndex)] = aMax;
}

void ColorField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell,
                TAlphaColor aColor) {
  TJSONUtils::Field(aRow, aIndex, P::ipColor, aName, aPos, aCell);
  Captioned(aRow, aIndex);
  TJSONUtils::ColorValue(aRow, aIndex, aColor);
}

// The alpha byte of the colour the field before it shows.
void AlphaField(json& aRow, int32_t aIndex, int32_t aPos, int32_t aCell, TAlphaColor aColor) {
  TJSONUtils::Field(aRow, aIndex, P::ipAlpha, Prop("Alpha"), aPos, aCell);
  Captioned(aRow, aIndex);
  // Shifting by 24 leaves the top byte: 0x80FF0000 gives 128, inside the limits 0 and 255 written
  // below.
  aRow[TJSONUtils::Key("Value", aIndex)] = static_cast<int32_t>(aColor >> 24);
  aRow[TJSONUtils::Key("F", aIndex)] = "000";
  aRow[TJSONUtils::Key("FE", aIndex)] = "000";
  aRow[TJSONUtils::Key("M", aIndex)] = 0;
  aRow[TJSONUtils::Key("X", aIndex)] = 255;
}

// A check box; aTop and aValueTop as written (the caller scales).
void BoolField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, bool aValue,
               int32_t aTop, int32_t aValueTop) {
  TJSONUtils::Field(aRow, aIndex, P::ipBool, aName, aPos, aCell);
  TJSONUtils::Place(aRow, aIndex, aTop, 1, aValueTop);
  aRow[TJSONUtils::Key("Value", aIndex)] = aValue;
}

// A check box under its caption.
void BoolField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, bool aValue) {
  // Passes the caption top 0 and an editor top that is already scaled, because the longer overload
  // writes both numbers as they come.
  BoolField(aRow, aIndex, aName, aPos, aCell, aValue, 0, TJSONUtils::S(12));
}

// A text box with caption top 0 and the given layout attribute and editor top.
void TextField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell,
               const std::string& aValue, int32_t aAttr, int32_t aValueTop) {
  TJSONUtils::Field(aRow, aIndex, P::ipText, aName, aPos, aCell);
  TJSONUtils::Place(aRow, aIndex, 0, aAttr, aValueTop);
  aRow[TJSONUtils::Key("Value", aIndex)] = aValue;
}

// A caption-less editor (memo, picture file, column or segment editor): "T" -1, no "AT".
void Uncaptioned(json& aRow, int32_t aIndex, TQZLInsProp aProp, const std::string& aName, int32_t aPos,
                 int32_t aCell, int32_t aValueTop, const std::string& aValue) {
  // The name is written even though no caption is placed, so the host can still tell what the
  // editor edits; AddPropPolyText passes an empty one.
  TJSONUtils::Field(aRow, aIndex, aProp, aName, aPos, aCell);
  aRow[TJSONUtils::Key("T", aIndex)] = -1;
  aRow[TJSONUtils::Key("TV", aIndex)] = aValueTop;
  aRow[TJSONUtils::Key("Value", aIndex)] = aValue;
}

// The font-name list over the bold, italic and (with aPosU above 0) underline boxes: "H" s70.
void FontNameRow(json& jA, int32_t aKind, int32_t aType, const std::string& aFont, int32_t aPosF, bool aBold,
                 int32_t aPosB, bool aItalic, int32_t aPosI, bool aUnderline, int32_t aPosU) {
  // A position of 0 or less leaves the underline box out. The count in N must follow, so the same
  // flag decides both the 4 or 3 here and the last box below.
  const bool underline = aPosU > 0;
  json& row = TJSONUtils::AppendRow(jA, aKind, aType, underline ? 4 : 3, 70);
  ListField(row, 1, Prop("FontName"), aPosF, 0, 0, TQZListProp::lpFont, aFont);
  // Overwrites the S(12) that ListField has just written, which puts the list slightly lower under
  // its caption.
  row["TV1"] = TJSONUtils::S(14);
  // The boxes share one line under the list: captions at S(36), check boxes at S(48), within the
  // row's height of S(70). Their cells stay 3, 4 and 5 whether or not the underline box is there.
  const auto box = [&](int32_t i, const char* aName, int32_t aPos, int32_t aCell, bool aValue) {
    BoolField(row, i, Prop(aName), aPos, aCell, aValue, TJSONUtils::S(36), TJSONUtils::S(48));
  };
  box(2, "Bold", aPosB, 3, aBold);
  box(3, "Italic", aPosI, 4, aItalic);
  if (underline) box(4, "Underline", aPosU, 5, aUnderline);
}

int32_t OrdItem(TQZLInsType t) { return static_cast<int32_t>(t); }

// The memo and the module sizes of a two-dimensional code, at the kind's positions.
void CodeRows(json& jA, const std::string& aValue, int32_t aPosMemo, int32_t aPosWidth, float aBarWidth,
              float aBarHeight, float aFactor) {
  // The height and the factor take the two positions after aPosWidth. The three callers pass 10,
  // 13 and 16, so the sizes occupy 10 to 12, 13 to 15 and 16 to 18 without overlap; the memos take
  // 10, 11 and 12. A further size field would run into the next kind's range.
  const int32_t type = OrdItem(TQZLInsType::iyBarcode);
  json& memo = TJSONUtils::AppendRow(jA, TJSONUtils::kItemKind, type, 1, 26);
  Uncaptioned(memo, 1, P::ipMemo, Prop("Code"), aPosMemo, 0, TJSONUtils::S(4), aValue);
  // The memo row is complete by now. This append may move the array's storage, so the reference to
  // it must not be used below.
  json& row = TJSONUtils::AppendRow(jA, TJSONUtils::kItemKind, type, 3, 36);
  MMLength(row, 1, Prop("BarWidth"), aPosWidth, 3, aBarWidth, 0.1, 10, 0.01);
  MMLength(row, 2, Prop("BarHeight"), aPosWidth + 1, 4, aBarHeight, 0.5, 10, 0.01);
  NumberField(row, 3, Prop("Factor"), aPosWidth + 2, 5, aFactor, "0.00", "0.00", 0, 6, 0.01);
}

// Removes every key of field aIndex, so that a new field of another editor kind takes its index
// without keys of the old one.
void DropField(json& aRow, int32_t aIndex) {
  const std::string suffix = std::to_string(aIndex);
  for (auto it = aRow.begin(); it != aRow.end();) {
    const std::string& key = it.key();
    // Where the suffix would start in the key. Taking the smaller size keeps the subtraction from
    // wrapping around for a short key; such a key gives 0 and stays, as does "N" or "H" for a
    // one-digit index.
    const size_t name = key.size() - std::min(key.size(), suffix.size());
    // A key belongs to the field when it ends in the number and no digit stands before it. For
    // index 3, "Value3" goes while "Value13" stays, because its 3 is part of 13; "Kind" stays for
    // lack of the suffix.
    const bool ofField = name > 0 && key.compare(name, std::string::npos, suffix) == 0 &&
                         !std::isdigit(static_cast<unsigned char>(key[name - 1]));
    // Erasing invalidates the iterator, so the loop continues from the one erase returns, which
    // already points at the next key. The key reference is dead after this line too.
    it = ofField ? aRow.erase(it) : std::next(it);
  }
}

// The radius field of AddPropRadio at aIndex in aCell.
void RadioField(json& aRow, int32_t aIndex, int32_t aCell, float aValue, int32_t aPos, int64_t aMin, int64_t aMax,
                int64_t aDrawS, TQZLUnits aUnits) {
  // Serves as field 1 of a radius row and as field 3 of an extended row, so the index and the cell
  // come from the caller.
  TJSONUtils::Field(aRow, aIndex, P::ipFloat, Prop("Radio"), aPos, aCell);
  Captioned(aRow, aIndex);
  DocumentLength(aRow, aIndex, aValue, aUnits, aMin, aMax, aDrawS);
}

// Two document lengths side by side (centres and radii): the first placed at the left edge.
void LengthPair(json& jA, TQZLInsTypeBase aGroup, const char* aName1, const char* aName2, float aValue1,
                float aValue2, int64_t aMax1, int64_t aMax2, int32_t aPos1, int32_t aPos2, int64_t aDrawS,
                TQZLUnits aUnits) {
  // Both lengths start from a lower limit of 0 and have an upper limit of their own, since the
  // horizontal and vertical extents of a label differ.
  json& row = TJSONUtils::AppendRow(jA, TJSONUtils::kCommonKind, Ord(aGroup), 2, 36);
  TJSONUtils::Field(row, 1, P::ipFloat, Prop(aName1), aPos1, 1);
  Captioned(row, 1);
  DocumentLength(row, 1, aValue1, aUnits, 0, aMax1, aDrawS);
  // Only the left edge of the first editor is fixed; unlike Placement, no width, height or second
  // edge is written.
  row["L1"] = 2;
  TJSONUtils::Field(row, 2, P::ipFloat, Prop(aName2), aPos2, 2);
  Captioned(row, 2);
  DocumentLength(row, 2, aValue2, aUnits, 0, aMax2, aDrawS);
}

// Reads an integer colour channel for GetAlphaColor: numbers only, anything else 0.
uint32_t ChannelByte(const json& aJson, const char* aKey) {
  // Anything that isn't an object has no channels, so a null or a string from the host reads as 0
  // instead of raising.
  if (!aJson.is_object()) return 0;
  const auto it = aJson.find(aKey);
  if (it == aJson.end()) return 0;
  // Tested before the signed case because is_number_integer is true for unsigned numbers as well.
  // The mask keeps the low eight bits and does not clamp: 300 becomes 44.
  if (it->is_number_unsigned()) return static_cast<uint32_t>(it->get<uint64_t>() & 0xFFu);
  // The detour through uint64_t gives negative numbers a defined bit pattern before masking: -1
  // becomes 255.
  if (it->is_number_integer()) return static_cast<uint32_t>(static_cast<uint64_t>(it->get<int64_t>()) & 0xFFu);
  if (it->is_number_float()) {
    // Rounds to the nearest whole number, with halves going to the even neighbour in the default
    // rounding mode: 254.5 gives 254.
    const double v = std::nearbyint(it->get<double>());
    // The cast to int64_t below is undefined for values outside its range, roughly 9.22e18 either
    // way, and for infinities and NaN. These all read as 0.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)) & 0xFFu);
  }
  return 0;
}

}  // namespace

// ---- Shared pieces ----

void TJSONUtils::RequireArray(const TJsonArray& jA) {
  // A null value is rejected as well. Without this check push_back would silently turn a null into
  // an array, and the host's mistake would go unnoticed.
  if (!jA.is_array()) RaiseCast(jA, "array");
}

// The reference stays good until the next row is appended, since that may move the rows. The
// builders therefore finish one row before they ask for another. aCount must match the fields the
// caller goes on to write, as AddPropLine and AddPropRadio read N to decide whether a third still
// fits.
TJSONUtils::TJsonObject& TJSONUtils::AppendRow(TJsonArray& jA, int32_t aKind, int32_t aType, int32_t aCount,
                                               int32_t aHeight) {
  RequireArray(jA);
  json row = json::object();
  row["Kind"] = aKind;
  row["Type"] = aType;
  row["N"] = aCount;
  // The height is scaled here, so callers pass the unscaled figure; running it through S first
  // would scale it twice.
  row["H"] = S(aHeight);
  jA.push_back(std::move(row));
  return jA.back();
}

// Field numbers start at 1: Key("Value", 3) gives "Value3". DropField relies on this form, a name
// followed directly by the decimal number.
std::string TJSONUtils::Key(const char* aName, int32_t aIndex) { return aName + std::to_string(aIndex); }

// Two-field rows such as the padding use cells 1 and 2, three-field rows such as the background
// use 3, 4 and 5. A field added to an existing row has to fit that pattern, which is why
// AddPropRadio rewrites the cells of the first two.
void TJSONUtils::Field(TJsonObject& aRow, int32_t aIndex, TQZLInsProp aProp, const std::string& aName,
                       int32_t aPos, int32_t aCell) {
  aRow[Key("Prop", aIndex)] = static_cast<int32_t>(aProp);
  aRow[Key("Name", aIndex)] = aName;
  aRow[Key("P", aIndex)] = aPos;
  aRow[Key("C", aIndex)] = aCell;
}

// Writes the offsets as given. Callers scale the ones they want scaled, in contrast to the row
// height in AppendRow.
void TJSONUtils::Place(TJsonObject& aRow, int32_t aIndex, int32_t aTop, int32_t aAttr, int32_t aValueTop) {
  aRow[Key("T", aIndex)] = aTop;
  aRow[Key("AT", aIndex)] = aAttr;
  aRow[Key("TV", aIndex)] = aValueTop;
}

void TJSONUtils::NumberKeys(TJsonObject& aRow, int32_t aIndex, const char* aFormat, const char* aEditFormat,
                            double aMin, double aMax, double aStep) {
  aRow[Key("F", aIndex)] = aFormat;
  aRow[Key("FE", aIndex)] = aEditFormat;
  aRow[Key("M", aIndex)] = aMin;
  aRow[Key("X", aIndex)] = aMax;
  aRow[Key("I", aIndex)] = aStep;
}

void TJSONUtils::ColorValue(TJsonObject& aRow, int32_t aIndex, TAlphaColor aColor) {
  // Written as unsigned, so an opaque colour stays positive: 0xFF000000 goes out as 4278190080.
  aRow[Key("Value", aIndex)] = static_cast<uint32_t>(aColor);
}

void TJSONUtils::FloatValue(TJsonObject& aRow, int32_t aIndex, float aValue) {
  // Widening keeps the float's exact value, so 0.1f goes out as about 0.1000000015. Rounding for
  // display is left to the format keys.
  aRow[Key("Value", aIndex)] = static_cast<double>(aValue);
}

int32_t TJSONUtils::S(int32_t aPixels) { return ScaleDPI(aPixels, InspectorDPI); }

// ---- Row lookups ----

int32_t TJSONUtils::PosProp(const TJsonArray& jA, int32_t aKind, int32_t aType) {
  // Returns the first match, which for a group of several rows, such as iyTwoPoint or iyFont, is
  // the earliest one. The scan ends there, so a row that is not an object raises only when it lies
  // before the match, or when nothing matches.
  RequireArray(jA);
  for (size_t i = 0; i < jA.size(); ++i) {
    const json& row = jA[i];
    if (!row.is_object()) RaiseCast(row, "object");
    if (JsonInt32(row, "Kind") == aKind && JsonInt32(row, "Type") == aType) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TJSONUtils::NotPropExists(const TJsonArray& jA, int32_t aKind, int32_t aType) {
  // Raises like PosProp on a malformed array, so a false answer does mean that a row of the group
  // was found.
  return PosProp(jA, aKind, aType) < 0;
}

// ---- Colour objects ----

TJSONUtils::TJsonObject TJSONUtils::SetAlphaColor(TAlphaColor aColor) { return AlphaColorToJson(aColor); }

// Packs alpha into the top byte, then red, green and blue: A 255 and R 255 alone give 0xFFFF0000.
// A channel that is missing or not a number counts as 0, so an object without "A" yields a fully
// transparent colour.
TAlphaColor TJSONUtils::GetAlphaColor(const TJsonObject& aJson) {
  return (ChannelByte(aJson, "A") << 24) | (ChannelByte(aJson, "R") << 16) | (ChannelByte(aJson, "G") << 8) |
         ChannelByte(aJson, "B");
}

// Goes through the alpha form, so both colour types share one JSON layout; GetColor reads it back
// the same way.
TJSONUtils::TJsonObject TJSONUtils::SetColor(TColor aColor) { return SetAlphaColor(ColorToAlpha(aColor)); }

TColor TJSONUtils::GetColor(const TJsonObject& aJson) { return AlphaToColor(GetAlphaColor(aJson)); }

// ---- Builders ----

void TJSONUtils::AddPropID(TJsonArray& jA, const std::string& aID) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyID), 1, 38);
  // The identifier goes out as text under the editor kind ipText, even if it looks like a number.
  Field(row, 1, P::ipText, Prop("ID"), 1, 0);
  Place(row, 1, 0, 0, S(14));
  row["Value1"] = aID;
}

void TJSONUtils::AddPropLayer(TJsonArray& jA, int32_t aIdx) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyLayer), 1, 38);
  // The value is the layer's index in the list, not its name, and the caption comes from the
  // dialog texts instead of the property texts.
  ListField(row, 1, TPNDMsg::GetDialogsValue("Layer"), 1, 1, 1, TQZListProp::lpLayer, aIdx);
  row["TV1"] = S(14);
}

void TJSONUtils::AddPropFont(TJsonArray& jA, const std::string& aFont, float aFontH, float aScaleX,
                             TAlphaColor aFontCol, bool aBold, bool aItalic, bool aUnderline, int32_t aPosF,
                             int32_t aPosH, int32_t aPosS, int32_t aPosC, int32_t aPosB, int32_t aPosI,
                             int32_t aPosU) {
  RequireArray(jA);
  // A second number only for a positive aPosS; the row counts exactly the fields it holds.
  const bool second = aPosS > 0;
  // With the second number the row has three fields in cells 3, 4 and 5; without it, two in cells
  // 1 and 2. The cells chosen further down follow the same flag.
  json& first = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyFont), second ? 3 : 2, 40);
  MMLength(first, 1, Prop("FontHeight"), aPosH, second ? 3 : 1, aFontH, 1, 300);
  int32_t colour = 2;
  if (second) {
    // aPosS chooses the meaning as well as the position: 2 is the horizontal scale, 3 the line
    // spacing caption, and other positive values give a number without a caption.
    Field(first, 2, P::ipFloat, aPosS == 2 ? Prop("ScaleX") : aPosS == 3 ? Prop("Iterline") : std::string(), aPosS,
          4);
    Captioned(first, 2);
    FloatValue(first, 2, aScaleX);
    // The scale runs from 0.4 to 2.0 and the other number from 0.2 to 4.0, both in steps of 0.1.
    // Other positions get no formats or limits, as their meaning is unknown here.
    if (aPosS == 2 || aPosS == 3)
      NumberKeys(first, 2, "0.00", "0.00", aPosS == 2 ? 0.4 : 0.2, aPosS == 2 ? 2.0 : 4.0, 0.1);
    colour = 3;
  }
  // The colour comes last, so its field number is 3 after a second number and 2 otherwise. Leaving
  // a gap in the numbering would break the rule that N counts the fields from 1.
  Field(first, colour, P::ipColor, Prop("Color"), aPosC, second ? 5 : 2);
  Captioned(first, colour);
  ColorValue(first, colour, aFontCol);

  // The name row carries the same kind and type, so a lookup of iyFont finds the size row above.
  // The reference to that row must not be used once this has appended.
  FontNameRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyFont), aFont, aPosF, aBold, aPosB, aItalic, aPosI, aUnderline,
              aPosU);
}

void TJSONUtils::AddPropPoint(TJsonArray& jA, float aValX, float aValY, int32_t aPosX, int32_t aPosY,
                              int64_t aDrawS, int64_t aMinX, int64_t aMinY, int64_t aMaxX, int64_t aMaxY,
                              const std::string& aTitleX, const std::string& aTitleY, TQZLInsTypeBase aInsType,
                              TQZLUnits aUnits, bool add) {
  // With add false, an existing row takes the two new values and keeps its captions, positions and
  // limits. With add true a further row is appended even if the group is present, which is how the
  // two points of iyTwoPoint each get one. The lookup runs in either case, so a malformed array
  // raises before anything is appended.
  if (json* found = FindRow(jA, kCommonKind, Ord(aInsType)); found != nullptr && !add) {
    FloatValue(*found, 1, aValX);
    FloatValue(*found, 2, aValY);
    return;
  }
  json& row = AppendRow(jA, kCommonKind, Ord(aInsType), 2, 36);
  Field(row, 1, P::ipFloat, aTitleX, aPosX, 1);
  Captioned(row, 1);
  DocumentLength(row, 1, aValX, aUnits, aMinX, aMaxX, aDrawS);
  Placement(row, 1);
  Field(row, 2, P::ipFloat, aTitleY, aPosY, 2);
  Captioned(row, 2);
  DocumentLength(row, 2, aValY, aUnits, aMinY, aMaxY, aDrawS);
  Placement(row, 2);
}

void TJSONUtils::AddPropBack(TJsonArray& jA, TAlphaColor aColor, bool aFill, int32_t aPosCol, int32_t aPosAlpha,
                             int32_t aPosFill) {
  // One colour feeds two fields: the first holds the whole value, the second its alpha byte. A
  // host that applies edits has to merge the two again.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBack), 3, 36);
  ColorField(row, 1, Prop("BackColor"), aPosCol, 3, aColor);
  AlphaField(row, 2, aPosAlpha, 4, aColor);
  BoolField(row, 3, Prop("Fill"), aPosFill, 5, aFill);
}

void TJSONUtils::AddPropBorder(TJsonArray& jA, float aPwidth, TAlphaColor aColor) {
  // The row starts with two fields in cells 3 and 4. Cell 5 stays free for a third, which
  // AddPropLine, AddPropRadio or AddPropRank may add later.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBorder), 2, 36);
  Field(row, 1, P::ipFloat, Prop("PenWidth"), 1, 3);
  Captioned(row, 1);
  // The pen width goes out in millimetres at scale 1, whatever unit and drawing scale the document
  // uses.
  DocumentLength(row, 1, aPwidth, TQZLUnits::unMM, 0, 15000, 1);
  ColorField(row, 2, Prop("Color"), 2, 4, aColor);
}

void TJSONUtils::AddPropLine(TJsonArray& jA, TQZLineType aValue, int32_t aPos) {
  json* row = FindRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBorder));
  // Without a border row there is nothing to extend. With three fields the place is taken, by a
  // radius or by the line type of an item handled earlier, and the first one there keeps it.
  if (row == nullptr || JsonInt32(*row, "N") >= 3) return;
  (*row)["N"] = 3;
  (*row)["H"] = S(38);
  ListField(*row, 3, Prop("LineType"), aPos, 5, 1, TQZListProp::lpLine, static_cast<int32_t>(aValue));
}

void TJSONUtils::AddPropAngle(TJsonArray& jA, TQZLAngle aValue, const std::string& aText, bool addText,
                              bool addNutriStyle, TQZLNutriType aNutriStyle) {
  // The style list wins when both flags are set: the text is then dropped, and N stays 2, matching
  // the single extra field written below.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyAngle), addText || addNutriStyle ? 2 : 1, 38);
  // The angle moves to cell 1 beside the style list; alone or next to the text it takes cell 3.
  AngleList(row, 1, 1, addNutriStyle ? 1 : 3, aValue);
  if (addNutriStyle) {
    ListField(row, 2, Prop("LevelType"), 6, 2, 1, TQZListProp::lpNutriType, static_cast<int32_t>(aNutriStyle));
  } else if (addText) {
    Field(row, 2, P::ipText, Prop("Text"), 1, 15);
    Place(row, 2, 0, 0, S(14));
    row["Value2"] = aText;
  }
}

void TJSONUtils::AddPropAngleData(TJsonArray& jA, TQZLAngle aValue, const std::string& aData, bool addAngle,
                                  bool addData) {
  // Without data the angle gets an iyAngle row of its own, or, with addAngle false too, nothing is
  // written and the array is merely checked, so that bad input raises in every case.
  if (!addData) {
    if (addAngle) AngleList(AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyAngle), 1, 38), 1, 1, 3, aValue);
    else RequireArray(jA);
    return;
  }
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), addAngle ? 2 : 1, 38);
  ListField(row, 1, Prop("Field"), 1, 1, S(1), TQZListProp::lpField, aData);
  // Here the angle is a field of the iyData row, at position 10 instead of 1. No iyAngle row
  // exists then, and a lookup of that group finds nothing.
  if (addAngle) AngleList(row, 2, 10, 2, aValue);
}

void TJSONUtils::AddPropData(TJsonArray& jA, const std::string& aData, const std::string& aFormat,
                             TQZListProp aPropField, int32_t aPosD, int32_t aPosF) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), 2, 38);
  ListField(row, 1, Prop("Field"), aPosD, 1, 1, aPropField, aData);
  TextField(row, 2, Prop("Format"), aPosF, 2, aFormat, 1, S(12));
}

void TJSONUtils::AddPropDataPackage(TJsonArray& jA, const std::string& aField, const std::string& aData,
                                    TQZListProp aPropField, int32_t aPosD, int32_t aPosF) {
  // The position arguments are easy to mix up: here aPosF belongs to the field list and aPosD to
  // the memo with the data, while in AddPropData aPosD belongs to the field list.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), 2, 38);
  ListField(row, 1, Prop("Field"), aPosF, 1, 1, aPropField, aField);
  Field(row, 2, P::ipMemo, std::string(), aPosD, 2);
  Captioned(row, 2);
  row["Value2"] = aData;
}

void TJSONUtils::AddPropDataNutri(TJsonArray& jA, const std::string& aData, int32_t aPosD, int32_t aPosV,
                                  int32_t aVal) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), 2, 38);
  ListField(row, 1, Prop("Field"), aPosD, 1, 1, TQZListProp::lpFieldTxt, aData);
  // The second value is chosen from a list by its ordinal, so aVal goes out as an int next to the
  // text of the field name.
  ListField(row, 2, Prop("Value"), aPosV, 2, 1, TQZListProp::lpNutriVal, aVal);
}

void TJSONUtils::AddPropRadio(TJsonArray& jA, int64_t aMin, int64_t aMax, float aValue, int32_t aPos,
                              int64_t aDrawS, TQZLInsTypeBase aInsType, TQZLUnits aUnits) {
  // An existing row of the group is extended by the radius as its third field. Callers that want a
  // row of their own must first make sure the group is absent, as TItemInspector::Radio does.
  if (json* row = FindRow(jA, kCommonKind, Ord(aInsType)); row != nullptr) {
    // The third place is given once: for a second selected item, or after a line type, the row
    // stays as it is.
    if (JsonInt32(*row, "N") >= 3) return;
    (*row)["N"] = 3;
    (*row)["C1"] = 3;
    (*row)["C2"] = 4;
    // Field 3 goes to cell 5, next to the first two that were just set to cells 3 and 4. The keys
    // of those fields are otherwise left alone.
    RadioField(*row, 3, 5, aValue, aPos, aMin, aMax, aDrawS, aUnits);
    return;
  }
  json& row = AppendRow(jA, kCommonKind, Ord(aInsType), 1, 36);
  RadioField(row, 1, 1, aValue, aPos, aMin, aMax, aDrawS, aUnits);
}

void TJSONUtils::AddPropRadios(TJsonArray& jA, float aValue1, float aValue2, int64_t aMax1, int64_t aMax2,
                               int32_t aPos1, int32_t aPos2, int64_t aDrawS, TQZLUnits aUnits) {
  LengthPair(jA, TQZLInsTypeBase::iyRadio, "RadioX", "RadioY", aValue1, aValue2, aMax1, aMax2, aPos1, aPos2, aDrawS,
             aUnits);
}

void TJSONUtils::AddPropRadioAngle(TJsonArray& jA, float aValue, float aMin, float aMax, float aInc,
                                   TQZLAngle aAngle) {
  // Unlike the other radius rows, this one is in millimetres with limits and a step from the
  // caller, so neither the document's unit nor its drawing scale plays a part. The angle is field
  // 1 although its position is 10.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyRadio), 2, 36);
  AngleList(row, 1, 10, 1, aAngle);
  Field(row, 2, P::ipFloat, Prop("Radio"), 1, 2);
  Captioned(row, 2);
  FloatValue(row, 2, aValue);
  NumberKeys(row, 2, "0.00 mm", "0.00", aMin, aMax, aInc);
}

void TJSONUtils::AddPropCenter(TJsonArray& jA, float aValue1, float aValue2, int64_t aMax1, int64_t aMax2,
                               int32_t aPos1, int32_t aPos2, int64_t aDrawS, TQZLUnits aUnits) {
  LengthPair(jA, TQZLInsTypeBase::iyCenter, "CenterX", "CenterY", aValue1, aValue2, aMax1, aMax2, aPos1, aPos2,
             aDrawS, aUnits);
}

void TJSONUtils::AddPropMemo(TJsonArray& jA, const std::string& aTitle, const std::string& aValue, int32_t aPos) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyMemo), 1, 26);
  Uncaptioned(row, 1, P::ipMemo, aTitle, aPos, 0, S(4), aValue);
}

void TJSONUtils::AddPropPadding(TJsonArray& jA, float aPadX, float aPadY) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyPadding), 2, 36);
  // The loop number serves as field, position and cell at once. Padding, like the pen width, is in
  // millimetres at scale 1.
  for (int32_t i = 1; i <= 2; ++i) {
    Field(row, i, P::ipFloat, Prop(i == 1 ? "PaddingX" : "PaddingY"), i, i);
    Captioned(row, i);
    DocumentLength(row, i, i == 1 ? aPadX : aPadY, TQZLUnits::unMM, 0, 100000, 1);
  }
}

void TJSONUtils::AddPropAlignHV(TJsonArray& jA, TQZLHorzAlign aHorz, TQZLVertAlign aVert, int32_t aPos) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyAlignHorzVert), 1, 26);
  Field(row, 1, P::ipAlignHorzVert, Prop("Align"), aPos, 0);
  Place(row, 1, -1, S(1), 0);
  // One editor sets both directions, so the row counts a single field although it has two values.
  // Value2 here is the vertical alignment of field 1, not the value of a second field.
  row["Value1"] = static_cast<int32_t>(aHorz);
  row["Value2"] = static_cast<int32_t>(aVert);
}

void TJSONUtils::AddPropSize(TJsonArray& jA, float aSizeFrom, float aSizeTo, int32_t aPosFrom, int32_t aPosTo) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iySize), 2, 36);
  MMLength(row, 1, Prop("SizeFrom"), aPosFrom, 1, aSizeFrom, 0, 50);
  MMLength(row, 2, Prop("SizeTo"), aPosTo, 2, aSizeTo, 0, 50);
}

void TJSONUtils::AddPropWidthHeight(TJsonArray& jA, float aWidth, float aHeight, int64_t aDrawS, int64_t aMinX,
                                    int64_t aMinY, int64_t aMaxX, int64_t aMaxY, TQZLUnits aUnits) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyWidthHeight), 2, 36);
  Field(row, 1, P::ipFloat, Prop("Width"), 1, 1);
  Captioned(row, 1);
  DocumentLength(row, 1, aWidth, aUnits, aMinX, aMaxX, aDrawS);
  Placement(row, 1);
  Field(row, 2, P::ipFloat, Prop("Height"), 2, 2);
  Captioned(row, 2);
  DocumentLength(row, 2, aHeight, aUnits, aMinY, aMaxY, aDrawS);
  Placement(row, 2);
}

void TJSONUtils::AddPropBackBarcode(TJsonArray& jA, TAlphaColor aColor, TAlphaColor aBackColor, bool aFill) {
  // Bar colour and background colour are separate fields, each holding its full value; in contrast
  // to AddPropBack there is no alpha field.
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBackBarcode), 3, 36);
  ColorField(row, 1, Prop("Color"), 1, 3, aColor);
  ColorField(row, 2, Prop("BackColor"), 2, 4, aBackColor);
  BoolField(row, 3, Prop("Fill"), 3, 5, aFill);
}

// ---- Builders of the item-specific groups ----

namespace {

// Gives the row the item kind, which keeps these groups apart from common ones whose ordinal might
// be the same.
json& ItemRow(json& jA, TQZLInsType aGroup, int32_t aCount, int32_t aHeight) {
  return TJSONUtils::AppendRow(jA, TJSONUtils::kItemKind, OrdItem(aGroup), aCount, aHeight);
}

int32_t EnumOrd(auto aValue) { return static_cast<int32_t>(aValue); }

}  // namespace

void TJSONUtils::AddPropBarcode(TJsonArray& jA, const std::string& aCode, const std::string& aField,
                                const std::string& aFont, TQZLBarType aType, float aBarWidth, float aBarHeight,
                                float aFontHeight, float aFactor, bool aShowNumber, bool aCheckSum, TQZLAngle aAngle,
                                TQZLHorzAlign aHorz) {
  using I = TQZLInsType;
  // The barcode takes eight rows, all of type iyBarcode, so a lookup finds this first one.
  // Position numbers restart and repeat between the rows, so a position alone does not identify a
  // field.
  json& code = ItemRow(jA, I::iyBarcode, 1, 38);
  Field(code, 1, P::ipCode, Prop("Code"), 1, 0);
  code["T1"] = 0;
  code["TV1"] = S(12);
  code["Value1"] = aCode;
  json& kind = ItemRow(jA, I::iyBarcode, 2, 38);
  ListField(kind, 1, Prop("Barcode"), 1, 1, 1, TQZListProp::lpBarcode, EnumOrd(aType));
  ListField(kind, 2, Prop("Field"), 2, 2, 1, TQZListProp::lpField, aField);
  // The bar width moves in steps of 0.01 because it can be as small as 0.1; the height starts at 2
  // and gets by with steps of 0.2.
  json& bars = ItemRow(jA, I::iyBarcode, 2, 36);
  MMLength(bars, 1, Prop("BarWidth"), 5, 1, aBarWidth, 0.1, 100, 0.01);
  MMLength(bars, 2, Prop("BarHeight"), 6, 2, aBarHeight, 2, 100, 0.2);
  json& flags = ItemRow(jA, I::iyBarcode, 2, 36);
  BoolField(flags, 1, Prop("ShowNumber"), 1, 1, aShowNumber);
  BoolField(flags, 2, Prop("Checksum"), 2, 2, aCheckSum);
  // The reference returned by ItemRow is used up within this statement, so the next append cannot
  // leave it dangling.
  ListField(ItemRow(jA, I::iyBarcode, 1, 38), 1, Prop("FontName"), 3, 0, 0, TQZListProp::lpFont, aFont);
  json& font = ItemRow(jA, I::iyBarcode, 2, 38);
  MMLength(font, 1, Prop("FontHeight"), 1, 1, aFontHeight, 1, 300);
  ListField(font, 2, Prop("Angle"), 8, 2, 1, TQZListProp::lpAngle, EnumOrd(aAngle));
  // The factor starts at 0.01 here and so excludes zero, while the two-dimensional codes in
  // CodeRows allow 0.
  NumberField(ItemRow(jA, I::iyBarcode, 1, 36), 1, Prop("Factor"), 9, 3, aFactor, "0.00", "0.00", 0.01, 6, 0.01);
  json& align = ItemRow(jA, I::iyBarcode, 1, 26);
  Field(align, 1, P::ipAlignHorz, Prop("Align"), 1, 0);
  Place(align, 1, -1, S(1), 0);
  align["Value1"] = EnumOrd(aHorz);
}

void TJSONUtils::AddPropPDF417(TJsonArray& jA, const std::string& aValue, int16_t, int16_t, bool, float aBarWidth,
                               float aBarHeight, float aFactor) {
  CodeRows(jA, aValue, 10, 10, aBarWidth, aBarHeight, aFactor);
}

void TJSONUtils::AddPropDataMatrix(TJsonArray& jA, const std::string& aValue, float aBarWidth, float aBarHeight,
                                   float aFactor) {
  CodeRows(jA, aValue, 11, 13, aBarWidth, aBarHeight, aFactor);
}

void TJSONUtils::AddPropQRCode(TJsonArray& jA, const std::string& aValue, float aBarWidth, float aBarHeight,
                               float aFactor) {
  CodeRows(jA, aValue, 12, 16, aBarWidth, aBarHeight, aFactor);
}

void TJSONUtils::AddPropImage(TJsonArray& jA, const std::string& aFile, const std::string& aField, bool aAspect,
                              bool aEmbed, TQZLImgFilter aFilter, TQZLFrame aFrame, float aRadio, float aPadd) {
  using I = TQZLInsType;
  // Positions run from 1 to 7 across the three rows after this one, from the aspect switch to the
  // padding; the picture file itself also has position 1. A new field there needs the number after
  // the last.
  Uncaptioned(ItemRow(jA, I::iyImage, 1, 26), 1, P::ipImage, Prop("Image"), 1, 0, S(4), aFile);
  json& flags = ItemRow(jA, I::iyImage, 2, 34);
  BoolField(flags, 1, Prop("Aspect"), 1, 1, aAspect);
  BoolField(flags, 2, Prop("Embeded"), 2, 2, aEmbed);
  json& data = ItemRow(jA, I::iyImage, 2, 38);
  ListField(data, 1, Prop("Field"), 3, 1, 1, TQZListProp::lpFieldImg, aField);
  ListField(data, 2, Prop("Filter"), 4, 2, 1, TQZListProp::lpFilterImg, EnumOrd(aFilter));
  json& frame = ItemRow(jA, I::iyImage, 3, 38);
  ListField(frame, 1, Prop("Frame"), 5, 3, 1, TQZListProp::lpFrame, EnumOrd(aFrame));
  MMLength(frame, 2, Prop("Radio"), 6, 4, aRadio, 10, 300, 0.1);
  MMLength(frame, 3, Prop("Padding"), 7, 5, aPadd, 10, 300, 0.2);
}

void TJSONUtils::AddPropLink(TJsonArray& jA, TQZLTermType aFrom, TQZLTermType aTo, TAlphaColor aColFrom,
                             TAlphaColor aColTo, int32_t aPosFrom, int32_t aPosTo, int32_t aPosColFrom,
                             int32_t aPosColTo) {
  // Two rows, the markers and then their colours. Both pairs may be given the same positions:
  // TItemInspector::LineEnds passes 3 and 4 for each.
  json& ends = ItemRow(jA, TQZLInsType::iyLink, 2, 38);
  ListField(ends, 1, Prop("Source"), aPosFrom, 1, 1, TQZListProp::lpTerm, EnumOrd(aFrom));
  ListField(ends, 2, Prop("Dest"), aPosTo, 2, 1, TQZListProp::lpTerm, EnumOrd(aTo));
  json& colours = ItemRow(jA, TQZLInsType::iyLink, 2, 36);
  ColorField(colours, 1, Prop("FromColor"), aPosColFrom, 1, aColFrom);
  ColorField(colours, 2, Prop("ToColor"), aPosColTo, 2, aColTo);
}

void TJSONUtils::AddPropTable(TJsonArray& jA, const std::string& aDetail, TPNDGrid aGridType, bool aFixed,
                              float aGridWidth, TAlphaColor aColor) {
  using I = TQZLInsType;
  json& data = ItemRow(jA, I::iyTable, 2, 38);
  ListField(data, 1, Prop("Data"), 1, 1, 1, TQZListProp::lpDetail, aDetail);
  // The value is empty on purpose of the layout: the row offers the table editor but carries none
  // of the table's content.
  Uncaptioned(data, 2, P::ipTable, Prop("Table"), 2, 2, S(8), std::string());
  json& grid = ItemRow(jA, I::iyTable, 2, 38);
  ListField(grid, 1, Prop("GridType"), 5, 1, 1, TQZListProp::lpGridType, EnumOrd(aGridType));
  BoolField(grid, 2, Prop("FixedSize"), 6, 2, aFixed);
  json& lines = ItemRow(jA, I::iyTable, 2, 36);
  MMLength(lines, 1, Prop("GridWidth"), 3, 1, aGridWidth, 0.1, 5);
  ColorField(lines, 2, Prop("GridColor"), 1, 2, aColor);
}

void TJSONUtils::AddPropTableTitle(TJsonArray& jA, const std::string& aText, const std::string& aFont, bool aShow,
                                   bool aFill, bool aBold, bool aItalic, bool aUnderline, TAlphaColor aFontColor,
                                   TAlphaColor aBackColor, float aHeight, float aFontHeight) {
  using I = TQZLInsType;
  // These rows share kind and type with those of AddPropTable. A lookup of iyTable can't tell the
  // two groups apart, so whether the title rows are wanted has to be settled before the first
  // table row goes in.
  json& show = ItemRow(jA, I::iyTable, 2, 36);
  BoolField(show, 1, Prop("ShowTitle"), 1, 1, aShow, 0, 12);
  MMLength(show, 2, Prop("TitleHeight"), 1, 2, aHeight, 0.1, 50);
  json& back = ItemRow(jA, I::iyTable, 3, 36);
  ColorField(back, 1, Prop("BackColor"), 2, 3, aBackColor);
  AlphaField(back, 2, 1, 4, aBackColor);
  BoolField(back, 3, Prop("Fill"), 5, 5, aFill);
  TextField(ItemRow(jA, I::iyTable, 1, 38), 1, Prop("Title"), 1, 0, aText, 0, S(14));
  json& font = ItemRow(jA, I::iyTable, 2, 36);
  ColorField(font, 1, Prop("FontColor"), 3, 1, aFontColor);
  MMLength(font, 2, Prop("FontHeight"), 2, 2, aFontHeight, 1, 300);
  // Appended with the item kind, so the row counts as part of the table and a lookup of the common
  // iyFont group does not find it. Position 4 is above 0, so the underline box is included.
  FontNameRow(jA, kItemKind, OrdItem(I::iyTable), aFont, 2, aBold, 2, aItalic, 3, aUnderline, 4);
}

void TJSONUtils::AddPropPolyText(TJsonArray& jA, const std::string& aData, TQZLPolyType aPoly, TQZLBarType aType,
                                 float aBarWidth, float aBarHeight, float aFactor, bool aShowNumber, bool aCheckSum,
                                 TQZLAngle aAngle) {
  using I = TQZLInsType;
  json& data = ItemRow(jA, I::iyPolyText, 2, 38);
  ListField(data, 1, Prop("Data"), 1, 1, 1, TQZListProp::lpMasterDetail, aData);
  // The editor gets neither a name nor a value: the row only provides the place from which the
  // host opens it.
  Uncaptioned(data, 2, P::ipPolyText, std::string(), 2, 2, S(4), std::string());
  json& kind = ItemRow(jA, I::iyPolyText, 2, 38);
  ListField(kind, 1, Prop("PolyType"), 10, 1, 1, TQZListProp::lpPolyText, EnumOrd(aPoly));
  ListField(kind, 2, Prop("Barcode"), 2, 2, 1, TQZListProp::lpBarcode, EnumOrd(aType));
  json& bars = ItemRow(jA, I::iyPolyText, 2, 36);
  MMLength(bars, 1, Prop("BarWidth"), 5, 1, aBarWidth, 0.1, 100, 0.01);
  // A QR code's modules are small squares: a finer step than for the bars of a barcode.
  MMLength(bars, 2, Prop("BarHeight"), 6, 2, aBarHeight, 2, 100, aPoly == TQZLPolyType::poQR ? 0.01 : 0.2);
  json& flags = ItemRow(jA, I::iyPolyText, 2, 36);
  BoolField(flags, 1, Prop("ShowNumber"), 1, 1, aShowNumber);
  BoolField(flags, 2, Prop("Checksum"), 2, 2, aCheckSum);
  json& factor = ItemRow(jA, I::iyPolyText, 2, 38);
  NumberField(factor, 1, Prop("Factor"), 9, 1, aFactor, "0.00", "0.00", 0.01, 6, 0.01);
  ListField(factor, 2, Prop("Angle"), 8, 2, 1, TQZListProp::lpAngle, EnumOrd(aAngle));
}

void TJSONUtils::AddPropRank(TJsonArray& jA, TAlphaColor aColor, bool aDrawEmpty, int32_t aMax, int32_t aPos,
                             TQZLRankType aRank, TQZLRankPos aRankPos, const std::string& aField, bool aBorder,
                             float aGap) {
  using I = TQZLInsType;
  // Looked up before anything is appended: a malformed array stays as the host gave it. The three
  // rows below are of another kind, so the index stays valid.
  const int32_t border = aBorder ? PosProp(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBorder)) : -1;
  json& empty = ItemRow(jA, I::iyRank, 3, 36);
  ColorField(empty, 1, Prop("EmptyCol"), 1, 3, aColor);
  AlphaField(empty, 2, 2, 4, aColor);
  BoolField(empty, 3, Prop("DrawEmpty"), 3, 5, aDrawEmpty);
  json& values = ItemRow(jA, I::iyRank, 3, 38);
  IntField(values, 1, Prop("Maximum"), 4, 3, aMax, 1, 50);
  IntField(values, 2, Prop("Value"), 5, 4, aPos, 0, 20);
  ListField(values, 3, Prop("RankPos"), 8, 5, 0, TQZListProp::lpRankPos, EnumOrd(aRankPos));
  json& kind = ItemRow(jA, I::iyRank, 2, 38);
  ListField(kind, 1, Prop("RankType"), 6, 1, 1, TQZListProp::lpRank, EnumOrd(aRank));
  ListField(kind, 2, Prop("Field"), 7, 2, 1, TQZListProp::lpFieldInt, aField);
  // Leaves after the three rank rows; the gap is not written anywhere else in that case.
  if (border < 0) return;
  // The gap takes the third place whatever held it (a line type or a radius): the old field's
  // keys go, so that no key of another editor kind stays behind. The row keeps its height.
  json& row = jA[static_cast<size_t>(border)];
  // Set whether the row had two fields or three, since the gap ends up as the third either way.
  row["N"] = 3;
  // After a line type, for instance, the row holds "List3". The number field written next has no
  // such key and would not overwrite it, so the host would see a number that still names a list.
  DropField(row, 3);
  MMLength(row, 3, Prop("Gap"), 10, 5, aGap, 0, 40);
}

void TJSONUtils::AddPropLevel(TJsonArray& jA, TAlphaColor aColor, float aAngleGap, float aMax, float aValue,
                              TQZLLevelType aType) {
  json& colour = ItemRow(jA, TQZLInsType::iyLevel, 3, 36);
  ColorField(colour, 1, Prop("ValueColor"), 1, 3, aColor);
  AlphaField(colour, 2, 2, 4, aColor);
  // The sign appears in the display format alone; the edit format "0" keeps it out of what the
  // user types.
  NumberField(colour, 3, Prop("AngleGap"), 3, 5, aAngleGap, kDegreeFormat, "0", 0, 270, 1);
  json& values = ItemRow(jA, TQZLInsType::iyLevel, 3, 38);
  // Maximum and value share the fixed limits 0 to 1000. The value's limit does not follow aMax.
  PlainNumber(values, 1, Prop("Maximum"), 4, 3, aMax, 0, 1000, 1);
  PlainNumber(values, 2, Prop("Value"), 5, 4, aValue, 0, 1000, 1);
  ListField(values, 3, Prop("LevelType"), 6, 5, 1, TQZListProp::lpLevel, EnumOrd(aType));
}

void TJSONUtils::AddPropNutri(TJsonArray& jA, const std::string& aTitle, float aMargin, float aGap, float aGapValue,
                              float aInnerRadio, TAlphaColor aValueCol, TAlphaColor aTitleColor,
                              TAlphaColor aCharColor, TAlphaColor aAColor, TAlphaColor aBColor, TAlphaColor aCColor,
                              TAlphaColor aDColor, TAlphaColor aEColor, bool aShowTitle, bool aBlackWhite) {
  using I = TQZLInsType;
  json& colours = ItemRow(jA, I::iyNutriScore, 3, 36);
  ColorField(colours, 1, Prop("ValueColor"), 1, 3, aValueCol);
  ColorField(colours, 2, Prop("TitleColor"), 2, 4, aTitleColor);
  ColorField(colours, 3, Prop("CharColor"), 3, 5, aCharColor);
  json& grades = ItemRow(jA, I::iyNutriScore, 5, 36);
  const TAlphaColor grade[] = {aAColor, aBColor, aCColor, aDColor, aEColor};
  // Everything follows from the loop number: i = 2 gives field 3, caption "C", position 7 and cell
  // 12. The order of the grade array must therefore stay A to E.
  for (int32_t i = 0; i < 5; ++i)
    ColorField(grades, i + 1, std::string(1, static_cast<char>('A' + i)), 5 + i, 10 + i, grade[i]);
  json& title = ItemRow(jA, I::iyNutriScore, 2, 36);
  TextField(title, 1, Prop("Title"), 1, 1, aTitle, 1, S(12));
  BoolField(title, 2, Prop("ShowTitle"), 1, 2, aShowTitle);
  json& gaps = ItemRow(jA, I::iyNutriScore, 3, 36);
  NumberField(gaps, 1, Prop("Margin"), 1, 3, aMargin, "0.0", "0.0", 0, 10, 0.1);
  NumberField(gaps, 2, Prop("Gap"), 2, 4, aGap, "0.0", "0.0", 0, 5, 0.1);
  NumberField(gaps, 3, Prop("GapValue"), 3, 5, aGapValue, "0.0", "0.0", 0, 5, 0.1);
  json& inner = ItemRow(jA, I::iyNutriScore, 2, 36);
  // Position 4 continues the 1 to 3 of the gaps row above, so the four measures are numbered
  // through although they lie in two rows.
  NumberField(inner, 1, Prop("InnerRadio"), 4, 1, aInnerRadio, "0.0", "0.0", 0, 10, 0.1);
  BoolField(inner, 2, Prop("BlackWhite"), 2, 2, aBlackWhite);
}

void TJSONUtils::AddPropArrowLine(TJsonArray& jA, TQZLTextPos aType, const std::string& aText, bool aTextMeasure) {
  json& pos = ItemRow(jA, TQZLInsType::iyArrowLine, 2, 36);
  ListField(pos, 1, Prop("TextPos"), 1, 1, 1, TQZListProp::lpTextPos, EnumOrd(aType));
  BoolField(pos, 2, Prop("TextMeasure"), 1, 2, aTextMeasure);
  // The text has a row to itself in cell 0, so it follows the two fields above as a separate
  // append.
  TextField(ItemRow(jA, TQZLInsType::iyArrowLine, 1, 38), 1, Prop("Text"), 1, 0, aText, 0, S(14));
}

void TJSONUtils::AddPropSymbol(TJsonArray& jA, float aAngle, float aScale, int32_t, int32_t) {
  json& row = ItemRow(jA, TQZLInsType::iySymbol, 2, 36);
  // The format "0" shows whole degrees, but the value keeps its fraction: 12.5 goes out as 12.5
  // and is only displayed without decimals.
  NumberField(row, 1, Prop("Angle"), 1, 1, aAngle, "0", "0", 0, 360, 1);
  NumberField(row, 2, Prop("Scale"), 2, 2, aScale, "0.00", "0.00", 0.1, 50, 0.05);
}

void TJSONUtils::AddPropSector(TJsonArray& jA, float aStart, float aSweep) {
  json& row = ItemRow(jA, TQZLInsType::iySector, 2, 36);
  // The start may be negative, down to -359, while the sweep below runs from 0 to 360.
  NumberField(row, 1, Prop("StartAngle"), 1, 1, aStart, kDegreeFormat, "0", -359, 360, 1);
  NumberField(row, 2, Prop("SweepAngle"), 2, 2, aSweep, kDegreeFormat, "0", 0, 360, 1);
}

void TJSONUtils::AddPropDim(TJsonArray& jA, const std::string& aText, bool aTextMeasure) {
  json& row = ItemRow(jA, TQZLInsType::iyDim, 2, 38);
  BoolField(row, 1, Prop("TextMeasure"), 1, 1, aTextMeasure, 0, 12);
  TextField(row, 2, Prop("Text"), 2, 2, aText, 1, S(14));
}

void TJSONUtils::AddPropDimStyle(TJsonArray& jA, int32_t aIdx) {
  json& row = ItemRow(jA, TQZLInsType::iyDimStyle, 1, 38);
  // Works like the layer row: the value is an index into the list of styles, and the caption comes
  // from the dialog texts.
  ListField(row, 1, TPNDMsg::GetDialogsValue("DimStyle"), 1, 1, 1, TQZListProp::lpDimStyle, aIdx);
  row["TV1"] = S(14);
}

void TJSONUtils::AddPropSizePackage(TJsonArray& jA, float aWidth, float aLength, float aHeight,
                                    const std::string& aNameWidth, const std::string& aNameLength,
                                    const std::string& aNameHeight) {
  static const char* const kNames[] = {"Width", "Length", "Height"};
  const float sizes[] = {aWidth, aLength, aHeight};
  // Pointers spare copying the three strings; they refer to the arguments and so hold for the
  // length of this call.
  const std::string* names[] = {&aNameWidth, &aNameLength, &aNameHeight};
  json& size = ItemRow(jA, TQZLInsType::iyPackage, 3, 36);
  // The same loop number places a size here and its name in the next row: i = 1 gives "Length" at
  // position 2 in cell 4 both times. Keep the three arrays in the same order, or names and sizes
  // drift apart.
  for (int32_t i = 0; i < 3; ++i)
    NumberField(size, i + 1, Prop(kNames[i]), i + 1, 3 + i, sizes[i], "0", "0", 0, 10000, 1);
  json& name = ItemRow(jA, TQZLInsType::iyPackage, 3, 28);
  for (int32_t i = 0; i < 3; ++i)
    Uncaptioned(name, i + 1, P::ipText, Prop(kNames[i]), i + 1, 3 + i, S(4), *names[i]);
}

void TJSONUtils::AddPropColsPackage(TJsonArray& jA, TAlphaColor aFont, TAlphaColor aBox, TQZLPackageStyle aStyle,
                                    const std::string& aFormat) {
  // Sizes, colours and fonts of a package are three builders that all write type iyPackage. A
  // lookup of the group shows that one of them ran, not which.
  json& colours = ItemRow(jA, TQZLInsType::iyPackage, 2, 36);
  ColorField(colours, 1, Prop("FontColor"), 1, 1, aFont);
  ColorField(colours, 2, Prop("SizeColor"), 2, 2, aBox);
  json& style = ItemRow(jA, TQZLInsType::iyPackage, 2, 36);
  ListField(style, 1, Prop("Style"), 1, 1, S(1), TQZListProp::lpBoxStyle, EnumOrd(aStyle));
  TextField(style, 2, Prop("Format"), 4, 2, aFormat, S(1), S(12));
}

void TJSONUtils::AddPropFontsPackage(TJsonArray& jA, float aFontSize, float aFontBox) {
  json& row = ItemRow(jA, TQZLInsType::iyPackage, 2, 38);
  // Positions 4 and 5 follow the 1 to 3 of the package's sizes; both heights share the limits of
  // the other font heights, 1 to 300 mm.
  MMLength(row, 1, Prop("FontHeight"), 4, 1, aFontSize, 1, 300);
  MMLength(row, 2, Prop("FontBox"), 5, 2, aFontBox, 1, 300);
}

}  // namespace pnd
