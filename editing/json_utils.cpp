#include "editing/json_utils.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/exceptions.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"

namespace pnd {

int32_t InspectorDPI = 0;

namespace {

using json = nlohmann::ordered_json;
using P = TQZLInsProp;

[[noreturn]] void RaiseCast(const json& aValue, const char* aWanted) {
  throw EJsonCastError(std::string("Cannot cast ") + aValue.type_name() + " into " + aWanted);
}

// The catalogue's property text of a caption id.
std::string Prop(const char* aId) { return TPNDMsg::GetPropValue(aId); }

int32_t Ord(TQZLInsTypeBase t) { return static_cast<int32_t>(t); }

// The row of group aType that the lookup finds, or nullptr; raises as PosProp does.
json* FindRow(json& jA, int32_t aKind, int32_t aType) {
  const int32_t i = TJSONUtils::PosProp(jA, aKind, aType);
  return i < 0 ? nullptr : &jA[static_cast<size_t>(i)];
}

// "M", "X" and "I" are only written by SetNumberFormat for the seven units.
void DocumentLength(json& aRow, int32_t aIndex, float aValue, TQZLUnits aUnits, int64_t aMin, int64_t aMax,
                    int64_t aDrawS) {
  TJSONUtils::FloatValue(aRow, aIndex, aValue);
  SetNumberFormat(aRow, static_cast<uint16_t>(aIndex), aUnits, aMin, aMax, aDrawS);
}

// The explicit placement of the point and width-and-height editors: the first at the left edge,
// the second from the middle.
void Placement(json& aRow, int32_t aIndex) {
  aRow[TJSONUtils::Key("L", aIndex)] = aIndex == 1 ? 2 : TJSONUtils::S(122);
  aRow[TJSONUtils::Key("W", aIndex)] = TJSONUtils::S(118);
  aRow[TJSONUtils::Key("H", aIndex)] = TJSONUtils::S(24);
}

// A caption above its editor: "T" 0, "AT" 1, the editor s12 below.
void Captioned(json& aRow, int32_t aIndex) { TJSONUtils::Place(aRow, aIndex, 0, 1, TJSONUtils::S(12)); }

// A list below its caption: the value (ordinal or text by list kind), then the list kind.
void ListField(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, int32_t aAttr,
               TQZListProp aList, json aValue) {
  TJSONUtils::Field(aRow, aIndex, P::ipList, aName, aPos, aCell);
  TJSONUtils::Place(aRow, aIndex, 0, aAttr, TJSONUtils::S(12));
  aRow[TJSONUtils::Key("Value", aIndex)] = std::move(aValue);
  aRow[TJSONUtils::Key("List", aIndex)] = static_cast<int32_t>(aList);
}

void AngleList(json& aRow, int32_t aIndex, int32_t aPos, int32_t aCell, TQZLAngle aValue) {
  ListField(aRow, aIndex, Prop("Angle"), aPos, aCell, TJSONUtils::S(1), TQZListProp::lpAngle,
            static_cast<int32_t>(aValue));
}

// A millimetre length with fixed limits: "0.00 mm" / "0.00".
void MMLength(json& aRow, int32_t aIndex, const std::string& aName, int32_t aPos, int32_t aCell, float aValue,
              double aMin, double aMax) {
  TJSONUtils::Field(aRow, aIndex, P::ipFloat, aName, aPos, aCell);
  Captioned(aRow, aIndex);
  TJSONUtils::FloatValue(aRow, aIndex, aValue);
  TJSONUtils::NumberKeys(aRow, aIndex, "0.00 mm", "0.00", aMin, aMax, 0.1);
}

// The radius field of AddPropRadio at aIndex in aCell.
void RadioField(json& aRow, int32_t aIndex, int32_t aCell, float aValue, int32_t aPos, int64_t aMin, int64_t aMax,
                int64_t aDrawS, TQZLUnits aUnits) {
  TJSONUtils::Field(aRow, aIndex, P::ipFloat, Prop("Radio"), aPos, aCell);
  Captioned(aRow, aIndex);
  DocumentLength(aRow, aIndex, aValue, aUnits, aMin, aMax, aDrawS);
}

// Two document lengths side by side (centres and radii): the first placed at the left edge.
void LengthPair(json& jA, TQZLInsTypeBase aGroup, const char* aName1, const char* aName2, float aValue1,
                float aValue2, int64_t aMax1, int64_t aMax2, int32_t aPos1, int32_t aPos2, int64_t aDrawS,
                TQZLUnits aUnits) {
  json& row = TJSONUtils::AppendRow(jA, TJSONUtils::kCommonKind, Ord(aGroup), 2, 36);
  TJSONUtils::Field(row, 1, P::ipFloat, Prop(aName1), aPos1, 1);
  Captioned(row, 1);
  DocumentLength(row, 1, aValue1, aUnits, 0, aMax1, aDrawS);
  row["L1"] = 2;
  TJSONUtils::Field(row, 2, P::ipFloat, Prop(aName2), aPos2, 2);
  Captioned(row, 2);
  DocumentLength(row, 2, aValue2, aUnits, 0, aMax2, aDrawS);
}

// Reads an integer colour channel for GetAlphaColor: numbers only, anything else 0.
uint32_t ChannelByte(const json& aJson, const char* aKey) {
  if (!aJson.is_object()) return 0;
  const auto it = aJson.find(aKey);
  if (it == aJson.end()) return 0;
  if (it->is_number_unsigned()) return static_cast<uint32_t>(it->get<uint64_t>() & 0xFFu);
  if (it->is_number_integer()) return static_cast<uint32_t>(static_cast<uint64_t>(it->get<int64_t>()) & 0xFFu);
  if (it->is_number_float()) {
    const double v = std::nearbyint(it->get<double>());
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)) & 0xFFu);
  }
  return 0;
}

}  // namespace

// ---- Shared pieces ----

void TJSONUtils::RequireArray(const TJsonArray& jA) {
  if (!jA.is_array()) RaiseCast(jA, "array");
}

TJSONUtils::TJsonObject& TJSONUtils::AppendRow(TJsonArray& jA, int32_t aKind, int32_t aType, int32_t aCount,
                                               int32_t aHeight) {
  RequireArray(jA);
  json row = json::object();
  row["Kind"] = aKind;
  row["Type"] = aType;
  row["N"] = aCount;
  row["H"] = S(aHeight);
  jA.push_back(std::move(row));
  return jA.back();
}

std::string TJSONUtils::Key(const char* aName, int32_t aIndex) { return aName + std::to_string(aIndex); }

void TJSONUtils::Field(TJsonObject& aRow, int32_t aIndex, TQZLInsProp aProp, const std::string& aName,
                       int32_t aPos, int32_t aCell) {
  aRow[Key("Prop", aIndex)] = static_cast<int32_t>(aProp);
  aRow[Key("Name", aIndex)] = aName;
  aRow[Key("P", aIndex)] = aPos;
  aRow[Key("C", aIndex)] = aCell;
}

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
  aRow[Key("Value", aIndex)] = static_cast<uint32_t>(aColor);
}

void TJSONUtils::FloatValue(TJsonObject& aRow, int32_t aIndex, float aValue) {
  aRow[Key("Value", aIndex)] = static_cast<double>(aValue);
}

int32_t TJSONUtils::S(int32_t aPixels) { return ScaleDPI(aPixels, InspectorDPI); }

// ---- Row lookups ----

int32_t TJSONUtils::PosProp(const TJsonArray& jA, int32_t aKind, int32_t aType) {
  RequireArray(jA);
  for (size_t i = 0; i < jA.size(); ++i) {
    const json& row = jA[i];
    if (!row.is_object()) RaiseCast(row, "object");
    if (JsonInt32(row, "Kind") == aKind && JsonInt32(row, "Type") == aType) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TJSONUtils::NotPropExists(const TJsonArray& jA, int32_t aKind, int32_t aType) {
  return PosProp(jA, aKind, aType) < 0;
}

// ---- Colour objects ----

TJSONUtils::TJsonObject TJSONUtils::SetAlphaColor(TAlphaColor aColor) { return AlphaColorToJson(aColor); }

TAlphaColor TJSONUtils::GetAlphaColor(const TJsonObject& aJson) {
  return (ChannelByte(aJson, "A") << 24) | (ChannelByte(aJson, "R") << 16) | (ChannelByte(aJson, "G") << 8) |
         ChannelByte(aJson, "B");
}

TJSONUtils::TJsonObject TJSONUtils::SetColor(TColor aColor) { return SetAlphaColor(ColorToAlpha(aColor)); }

TColor TJSONUtils::GetColor(const TJsonObject& aJson) { return AlphaToColor(GetAlphaColor(aJson)); }

// ---- Builders ----

void TJSONUtils::AddPropID(TJsonArray& jA, const std::string& aID) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyID), 1, 38);
  Field(row, 1, P::ipText, Prop("ID"), 1, 0);
  Place(row, 1, 0, 0, S(14));
  row["Value1"] = aID;
}

void TJSONUtils::AddPropLayer(TJsonArray& jA, int32_t aIdx) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyLayer), 1, 38);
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
  json& first = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyFont), second ? 3 : 2, 40);
  MMLength(first, 1, Prop("FontHeight"), aPosH, second ? 3 : 1, aFontH, 1, 300);
  int32_t colour = 2;
  if (second) {
    Field(first, 2, P::ipFloat, aPosS == 2 ? Prop("ScaleX") : aPosS == 3 ? Prop("Iterline") : std::string(), aPosS,
          4);
    Captioned(first, 2);
    FloatValue(first, 2, aScaleX);
    if (aPosS == 2 || aPosS == 3)
      NumberKeys(first, 2, "0.00", "0.00", aPosS == 2 ? 0.4 : 0.2, aPosS == 2 ? 2.0 : 4.0, 0.1);
    colour = 3;
  }
  Field(first, colour, P::ipColor, Prop("Color"), aPosC, second ? 5 : 2);
  Captioned(first, colour);
  ColorValue(first, colour, aFontCol);

  const bool underline = aPosU > 0;
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyFont), underline ? 4 : 3, 70);
  ListField(row, 1, Prop("FontName"), aPosF, 0, 0, TQZListProp::lpFont, aFont);
  row["TV1"] = S(14);
  const auto box = [&](int32_t i, const char* aName, int32_t aPos, int32_t aCell, bool aValue) {
    Field(row, i, P::ipBool, Prop(aName), aPos, aCell);
    Place(row, i, S(36), 1, S(48));
    row[Key("Value", i)] = aValue;
  };
  box(2, "Bold", aPosB, 3, aBold);
  box(3, "Italic", aPosI, 4, aItalic);
  if (underline) box(4, "Underline", aPosU, 5, aUnderline);
}

void TJSONUtils::AddPropPoint(TJsonArray& jA, float aValX, float aValY, int32_t aPosX, int32_t aPosY,
                              int64_t aDrawS, int64_t aMinX, int64_t aMinY, int64_t aMaxX, int64_t aMaxY,
                              const std::string& aTitleX, const std::string& aTitleY, TQZLInsTypeBase aInsType,
                              TQZLUnits aUnits, bool add) {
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
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBack), 3, 36);
  Field(row, 1, P::ipColor, Prop("BackColor"), aPosCol, 3);
  Captioned(row, 1);
  ColorValue(row, 1, aColor);
  Field(row, 2, P::ipAlpha, Prop("Alpha"), aPosAlpha, 4);
  Captioned(row, 2);
  row["Value2"] = static_cast<int32_t>(aColor >> 24);
  row["F2"] = "000";
  row["FE2"] = "000";
  row["M2"] = 0;
  row["X2"] = 255;
  Field(row, 3, P::ipBool, Prop("Fill"), aPosFill, 5);
  Captioned(row, 3);
  row["Value3"] = aFill;
}

void TJSONUtils::AddPropBorder(TJsonArray& jA, float aPwidth, TAlphaColor aColor) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBorder), 2, 36);
  Field(row, 1, P::ipFloat, Prop("PenWidth"), 1, 3);
  Captioned(row, 1);
  DocumentLength(row, 1, aPwidth, TQZLUnits::unMM, 0, 15000, 1);
  Field(row, 2, P::ipColor, Prop("Color"), 2, 4);
  Captioned(row, 2);
  ColorValue(row, 2, aColor);
}

void TJSONUtils::AddPropLine(TJsonArray& jA, TQZLineType aValue, int32_t aPos) {
  json* row = FindRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBorder));
  if (row == nullptr || JsonInt32(*row, "N") >= 3) return;
  (*row)["N"] = 3;
  (*row)["H"] = S(38);
  ListField(*row, 3, Prop("LineType"), aPos, 5, 1, TQZListProp::lpLine, static_cast<int32_t>(aValue));
}

void TJSONUtils::AddPropAngle(TJsonArray& jA, TQZLAngle aValue, const std::string& aText, bool addText,
                              bool addNutriStyle, TQZLNutriType aNutriStyle) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyAngle), addText || addNutriStyle ? 2 : 1, 38);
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
  if (!addData) {
    if (addAngle) AngleList(AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyAngle), 1, 38), 1, 1, 3, aValue);
    else RequireArray(jA);
    return;
  }
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), addAngle ? 2 : 1, 38);
  ListField(row, 1, Prop("Field"), 1, 1, S(1), TQZListProp::lpField, aData);
  if (addAngle) AngleList(row, 2, 10, 2, aValue);
}

void TJSONUtils::AddPropData(TJsonArray& jA, const std::string& aData, const std::string& aFormat,
                             TQZListProp aPropField, int32_t aPosD, int32_t aPosF) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyData), 2, 38);
  ListField(row, 1, Prop("Field"), aPosD, 1, 1, aPropField, aData);
  Field(row, 2, P::ipText, Prop("Format"), aPosF, 2);
  Captioned(row, 2);
  row["Value2"] = aFormat;
}

void TJSONUtils::AddPropDataPackage(TJsonArray& jA, const std::string& aField, const std::string& aData,
                                    TQZListProp aPropField, int32_t aPosD, int32_t aPosF) {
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
  ListField(row, 2, Prop("Value"), aPosV, 2, 1, TQZListProp::lpNutriVal, aVal);
}

void TJSONUtils::AddPropRadio(TJsonArray& jA, int64_t aMin, int64_t aMax, float aValue, int32_t aPos,
                              int64_t aDrawS, TQZLInsTypeBase aInsType, TQZLUnits aUnits) {
  if (json* row = FindRow(jA, kCommonKind, Ord(aInsType)); row != nullptr) {
    if (JsonInt32(*row, "N") >= 3) return;
    (*row)["N"] = 3;
    (*row)["C1"] = 3;
    (*row)["C2"] = 4;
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
  Field(row, 1, P::ipMemo, aTitle, aPos, 0);
  row["T1"] = -1;
  row["TV1"] = S(4);
  row["Value1"] = aValue;
}

void TJSONUtils::AddPropPadding(TJsonArray& jA, float aPadX, float aPadY) {
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyPadding), 2, 36);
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
  json& row = AppendRow(jA, kCommonKind, Ord(TQZLInsTypeBase::iyBackBarcode), 3, 36);
  Field(row, 1, P::ipColor, Prop("Color"), 1, 3);
  Captioned(row, 1);
  ColorValue(row, 1, aColor);
  Field(row, 2, P::ipColor, Prop("BackColor"), 2, 4);
  Captioned(row, 2);
  ColorValue(row, 2, aBackColor);
  Field(row, 3, P::ipBool, Prop("Fill"), 3, 5);
  Captioned(row, 3);
  row["Value3"] = aFill;
}

}  // namespace pnd
