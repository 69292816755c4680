// The steps of symbol definitions: point access, conversions, JSON elements and binary records.
#include "items/text/symbol_steps.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/item_json.h"
#include "document/lib_symbol.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "foundation/view_transform.h"

namespace pnd {

using json = nlohmann::ordered_json;

namespace {

// In a definition an absent (or null) member makes the element wrong; one of the wrong kind raises,
// named by its path, as in every JSON reader.
bool Present(const json& o, const char* aKey) { return !JsonMember(o, aKey).is_null(); }

// False means absent or null, and aOut is then left as it was. Callers rely on this to tell a
// missing member, which they refuse or replace by a default, from one of the wrong kind, which
// raises.
bool GetNumber(const json& o, const char* aKey, double& aOut) {
  if (!Present(o, aKey)) return false;
  aOut = JsonDouble(o, aKey);
  return true;
}

bool GetFlag(const json& o, const char* aKey, bool& aOut) {
  if (!Present(o, aKey)) return false;
  aOut = JsonBool(o, aKey);
  return true;
}

bool GetText(const json& o, const char* aKey, std::string& aOut) {
  if (!Present(o, aKey)) return false;
  aOut = JsonString(o, aKey);
  return true;
}

// A whole number as an ordinal; fractions and values past Int32 are refused.
bool GetOrdinal(const json& o, const char* aKey, int64_t& aOut) {
  double v = 0;
  // The finite test comes before the comparison with the truncated value, because infinity equals
  // its own truncation. So 3.0 gives 3 and 2.5 is refused. The limit is symmetric, which also
  // refuses -2147483648.
  if (!GetNumber(o, aKey, v) || !std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0) return false;
  aOut = static_cast<int64_t>(v);
  return true;
}

// Narrows a JSON double to the single precision the setters take. Converting a double outside the
// float range is undefined in C++, so such values become an infinity of the same sign first: 1e39
// gives plus infinity. NaN stays NaN and is left for the setters to handle.
float ToSingle(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Pen widths and font heights are kept in thousandths of a millimetre, whatever the units of the
// definition: 0.25 mm becomes 250. The product is formed in long double, so it is not rounded to
// single precision before Round sees it.
int64_t MMBase(float aMM) { return Round(static_cast<long double>(aMM) * 1000.0L); }

// A colour channel 0..255 or refused.
bool GetChannel(const json& o, const char* aKey, uint32_t& aOut, bool aOptional, uint32_t aDefault) {
  double v = 0;
  if (!GetNumber(o, aKey, v)) {
    // Absence is accepted just for an optional channel, which then takes the default. A channel
    // that is present but out of range is refused even when it is optional.
    aOut = aDefault;
    return aOptional;
  }
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(v >= 0 && v <= 255)) return false;
  aOut = static_cast<uint32_t>(Round(v));
  return true;
}

bool ReadRgb(const json& o, TAlphaColor& aColor) {
  uint32_t r = 0, g = 0, b = 0, a = 255;
  if (!GetChannel(o, "R", r, false, 0) || !GetChannel(o, "G", g, false, 0) || !GetChannel(o, "B", b, false, 0) ||
      !GetChannel(o, "A", a, true, 255))
    return false;
  // Packs the channels as alpha, red, green, blue from the top byte down. R 255, G 128, B 0
  // without an A gives 0xFFFF8000, fully opaque. The colour is assigned after all channels have
  // passed, so a refused element leaves the old one.
  aColor = (a << 24) | (r << 16) | (g << 8) | b;
  return true;
}

// A count of points or an ordinal read from a record, checked before use.
int16_t ReadPointCount(TBinaryReader& bR) {
  const size_t at = bR.Position();
  const int16_t n = bR.ReadInt16();
  // A point takes 8 bytes, two Int32 values, so the bytes left bound the count: with 80 bytes
  // remaining, 11 points are refused. This stops a damaged count before memory is set aside for
  // it. The offset reported is that of the count itself, taken before the read.
  if (n < 0 || static_cast<size_t>(n) > bR.Remaining() / 8)
    throw EReadError("Invalid point count " + std::to_string(n) + " at offset " + std::to_string(at));
  return n;
}

}  // namespace

// ---- Base ------------------------------------------------------------------------------------

void TPNDBaseSym::Write(TBinaryWriter& bW) const {
  // The type code goes first so that a reader can pick the class through NewSymStep before handing
  // it the data; the data written by WriteData does not repeat the type. Renumbering the
  // enumeration would therefore change the meaning of stored records.
  bW.WriteInt32(Ord(fType));
  WriteData(bW);
}

// Steps hold coordinates as base integers and have no units of their own. These helpers ask the
// owning definition for units and scaling, so the owner has to outlive the step, and the same
// float stands for a different length when the owner's units differ.
float TPNDBaseSym::ToUnit(int64_t v) const { return BaseToUnit(fOwner->Units(), v); }
int64_t TPNDBaseSym::FromUnit(float v) const { return UnitToBase(fOwner->Units(), v); }
float TPNDBaseSym::DevX(int64_t v, const TPNDBaseDraw& dw) const { return fOwner->DrawX(v, dw); }
float TPNDBaseSym::DevY(int64_t v, const TPNDBaseDraw& dw) const { return fOwner->DrawY(v, dw); }
int32_t TPNDBaseSym::PrnX(int64_t v, const TPNDBaseDraw& dw) const { return fOwner->PrintX(v, dw); }
int32_t TPNDBaseSym::PrnY(int64_t v, const TPNDBaseDraw& dw) const { return fOwner->PrintY(v, dw); }
float TPNDBaseSym::MM(int64_t v, const TPNDBaseDraw& dw) const { return fOwner->DrawMM(v, dw.DrawScale); }

// ---- Style steps -----------------------------------------------------------------------------

float TPNDSymPenWidth::PenWidth() const { return static_cast<float>(fPenWidth) / 1000.0f; }
// Takes millimetres rather than the owner's units. The clamp keeps a huge or infinite width within
// the Int32 that WriteData stores.
void TPNDSymPenWidth::SetPenWidth(float aMM) { fPenWidth = ClampToInt32(MMBase(aMM)); }
void TPNDSymPenWidth::WriteJson(json& jo) const { JsonPut(jo, "PenWidth", JsonThreeDecimals(PenWidth())); }
void TPNDSymPenWidth::WriteData(TBinaryWriter& bW) const { bW.WriteInt32(fPenWidth); }
void TPNDSymPenWidth::ReadData(TBinaryReader& bR) { fPenWidth = bR.ReadInt32(); }
bool TPNDSymPenWidth::ReadJsonFields(const json& aJson) {
  double v = 0;
  if (!GetNumber(aJson, "PenWidth", v)) return false;
  SetPenWidth(ToSingle(v));
  return true;
}

// The key is the type name from SymStepTypeName, which ReadJsonFields uses as well. One
// implementation thus serves differently named flags, and changing a name in that table changes
// the JSON format in both directions.
void TPNDSymFlag::WriteJson(json& jo) const { jo[SymStepTypeName(SymType())] = fValue; }
void TPNDSymFlag::WriteData(TBinaryWriter& bW) const { bW.WriteBoolean(fValue); }
void TPNDSymFlag::ReadData(TBinaryReader& bR) { fValue = bR.ReadBoolean(); }
bool TPNDSymFlag::ReadJsonFields(const json& aJson) { return GetFlag(aJson, SymStepTypeName(SymType()), fValue); }

void TPNDSymColor::WriteJson(json& jo) const { JsonPut(jo, "Color", AlphaColorToJson(fColor)); }
void TPNDSymColor::WriteData(TBinaryWriter& bW) const { bW.WriteUInt32(fColor); }
void TPNDSymColor::ReadData(TBinaryReader& bR) { fColor = bR.ReadUInt32(); }
bool TPNDSymColor::ReadJsonFields(const json& aJson) {
  // Two layouts are accepted: the channels inside a "Color" object, as WriteJson puts them, or
  // directly in the element. A null "Color" counts as absent and leads to the second form.
  if (Present(aJson, "Color")) return ReadRgb(JsonObject(aJson, "Color"), fColor);
  return ReadRgb(aJson, fColor);
}

void TPNDSymLineType::SetLineType(TQZLineType aValue) {
  // An enumeration variable can hold a number outside its named values through a cast, so the
  // setter checks too, not just the readers.
  if (!IsValidOrdinal<TQZLineType>(Ord(aValue)))
    throw ERangeError("Invalid line type " + std::to_string(Ord(aValue)));
  fLineType = aValue;
}
void TPNDSymLineType::WriteJson(json& jo) const { JsonPut(jo, "LineType", Ord(fLineType)); }
void TPNDSymLineType::WriteData(TBinaryWriter& bW) const { bW.WriteInt32(Ord(fLineType)); }
void TPNDSymLineType::ReadData(TBinaryReader& bR) {
  // The position is taken before the read so that the message points at the bad value and not past
  // it.
  const size_t at = bR.Position();
  const int32_t v = bR.ReadInt32();
  if (!IsValidOrdinal<TQZLineType>(v))
    throw ERangeError("Invalid line type " + std::to_string(v) + " at offset " + std::to_string(at));
  fLineType = static_cast<TQZLineType>(v);
}
bool TPNDSymLineType::ReadJsonFields(const json& aJson) {
  int64_t v = 0;
  // A bad ordinal in JSON makes the element wrong and returns false, whereas the same ordinal in a
  // binary record raises ERangeError.
  if (!GetOrdinal(aJson, "LineType", v) || !IsValidOrdinal<TQZLineType>(v)) return false;
  fLineType = static_cast<TQZLineType>(v);
  return true;
}

float TPNDSymFontHeight::FontHeight() const { return static_cast<float>(fFontHeight) / 1000.0f; }
// Stored like the pen width: millimetres in, thousandths kept, so 3.5 mm becomes 3500.
void TPNDSymFontHeight::SetFontHeight(float aMM) { fFontHeight = ClampToInt32(MMBase(aMM)); }
void TPNDSymFontHeight::WriteJson(json& jo) const { JsonPut(jo, "FontHeight", JsonThreeDecimals(FontHeight())); }
void TPNDSymFontHeight::WriteData(TBinaryWriter& bW) const { bW.WriteInt32(fFontHeight); }
void TPNDSymFontHeight::ReadData(TBinaryReader& bR) { fFontHeight = bR.ReadInt32(); }
bool TPNDSymFontHeight::ReadJsonFields(const json& aJson) {
  double v = 0;
  if (!GetNumber(aJson, "FontHeight", v)) return false;
  SetFontHeight(ToSingle(v));
  return true;
}

void TPNDSymFontName::WriteJson(json& jo) const { JsonPut(jo, "FontName", fName); }
void TPNDSymFontName::WriteData(TBinaryWriter& bW) const { bW.WriteString(fName); }
void TPNDSymFontName::ReadData(TBinaryReader& bR) { fName = bR.ReadString(); }
bool TPNDSymFontName::ReadJsonFields(const json& aJson) { return GetText(aJson, "FontName", fName); }

void TPNDSymFontScale::SetScale(float aValue) {
  if (aValue == fScale) return;
  // Limits the scale to 0.4..2: 2.5 becomes 2 and 0.1 becomes 0.4. NaN fails both comparisons and
  // so reaches its own branch, which sets the neutral 1. Infinities are caught by the limits.
  if (aValue >= 2.0f) fScale = 2.0f;
  else if (aValue <= 0.4f) fScale = 0.4f;
  else if (std::isnan(aValue)) fScale = 1.0f;
  else fScale = aValue;
}
void TPNDSymFontScale::WriteJson(json& jo) const { JsonPut(jo, "FontScale", JsonThreeDecimals(fScale)); }
void TPNDSymFontScale::WriteData(TBinaryWriter& bW) const { bW.WriteSingle(fScale); }
void TPNDSymFontScale::ReadData(TBinaryReader& bR) { fScale = bR.ReadSingle(); }
bool TPNDSymFontScale::ReadJsonFields(const json& aJson) {
  double v = 0;
  if (!GetNumber(aJson, "FontScale", v)) return false;
  SetScale(ToSingle(v));
  return true;
}

// ---- Line ------------------------------------------------------------------------------------

float TPNDSymLine::GetPointX(int Index) const { return ToUnit(X(Index)); }
float TPNDSymLine::GetPointY(int Index) const { return ToUnit(Y(Index)); }
// Index 2 addresses the second end; any other index falls to the first end rather than being
// ignored.
void TPNDSymLine::SetPointX(int Index, float aValue) { (Index == 2 ? fX2 : fX1) = FromUnit(aValue); }
void TPNDSymLine::SetPointY(int Index, float aValue) { (Index == 2 ? fY2 : fY1) = FromUnit(aValue); }
float TPNDSymLine::DrawX(int aPos, const TPNDBaseDraw& dw) const { return DevX(X(aPos), dw); }
int32_t TPNDSymLine::PrintX(int aPos, const TPNDBaseDraw& dw) const { return PrnX(X(aPos), dw); }
float TPNDSymLine::DrawY(int aPos, const TPNDBaseDraw& dw) const { return DevY(Y(aPos), dw); }
int32_t TPNDSymLine::PrintY(int aPos, const TPNDBaseDraw& dw) const { return PrnY(Y(aPos), dw); }
float TPNDSymLine::PointMMX(int aPos, const TPNDBaseDraw& dw) const { return MM(X(aPos), dw); }
float TPNDSymLine::PointMMY(int aPos, const TPNDBaseDraw& dw) const { return MM(Y(aPos), dw); }
// JSON carries the ends in the owner's units with three decimals, so a round trip can lose fine
// detail. The binary record keeps the base integers exactly.
void TPNDSymLine::WriteJson(json& jo) const {
  JsonPut(jo, "X1", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "Y1", JsonThreeDecimals(GetPointY(1)));
  JsonPut(jo, "X2", JsonThreeDecimals(GetPointX(2)));
  JsonPut(jo, "Y2", JsonThreeDecimals(GetPointY(2)));
}
void TPNDSymLine::WriteData(TBinaryWriter& bW) const {
  // Four Int64 values, 32 bytes, in the order x1, y1, x2, y2. ReadData has to consume them in the
  // same order, as nothing in the record labels them.
  bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fX2); bW.WriteInt64(fY2);
}
void TPNDSymLine::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fX2 = bR.ReadInt64(); fY2 = bR.ReadInt64();
}
bool TPNDSymLine::ReadJsonFields(const json& aJson) {
  double x1, x2, y1, y2;
  // The four members are fetched into locals before the first setter runs, so an element with a
  // missing coordinate is refused without leaving the line half changed.
  if (!GetNumber(aJson, "X1", x1) || !GetNumber(aJson, "X2", x2) || !GetNumber(aJson, "Y1", y1) ||
      !GetNumber(aJson, "Y2", y2))
    return false;
  SetPointX(1, ToSingle(x1)); SetPointX(2, ToSingle(x2));
  SetPointY(1, ToSingle(y1)); SetPointY(2, ToSingle(y2));
  return true;
}

// ---- Circle and sector -------------------------------------------------------------------------

float TPNDSymRound::GetPointX(int Index) const { return ToUnit(X(Index)); }
float TPNDSymRound::GetPointY(int Index) const { return ToUnit(Y(Index)); }
void TPNDSymRound::SetPointX(int Index, float aValue) {
  // Index 1 is the centre and index 3 the radius; index 2 changes nothing here.
  if (Index == 1) fX1 = FromUnit(aValue);
  else if (Index == 3) fR = FromUnit(aValue);
}
void TPNDSymRound::SetPointY(int Index, float aValue) { (Index == 3 ? fR : fY1) = FromUnit(aValue); }
float TPNDSymRound::DrawX(int aPos, const TPNDBaseDraw& dw) const { return DevX(X(aPos), dw); }
int32_t TPNDSymRound::PrintX(int aPos, const TPNDBaseDraw& dw) const { return PrnX(X(aPos), dw); }
float TPNDSymRound::DrawY(int aPos, const TPNDBaseDraw& dw) const { return DevY(Y(aPos), dw); }
int32_t TPNDSymRound::PrintY(int aPos, const TPNDBaseDraw& dw) const { return PrnY(Y(aPos), dw); }
float TPNDSymRound::PointMMX(int aPos, const TPNDBaseDraw& dw) const { return MM(X(aPos), dw); }
float TPNDSymRound::PointMMY(int aPos, const TPNDBaseDraw& dw) const { return MM(Y(aPos), dw); }

void TPNDSymCircle::WriteJson(json& jo) const {
  JsonPut(jo, "CX", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "CY", JsonThreeDecimals(GetPointY(1)));
  // The radius is reached as point 3, the same index SetPointX uses to store it.
  JsonPut(jo, "R", JsonThreeDecimals(GetPointX(3)));
}
void TPNDSymCircle::WriteData(TBinaryWriter& bW) const { bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fR); }
void TPNDSymCircle::ReadData(TBinaryReader& bR) { fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fR = bR.ReadInt64(); }
bool TPNDSymCircle::ReadJsonFields(const json& aJson) {
  double cx, cy, r;
  if (!GetNumber(aJson, "CX", cx) || !GetNumber(aJson, "CY", cy) || !GetNumber(aJson, "R", r)) return false;
  // Assigned in one go after all three members are known to be present. The radius is converted
  // with the owner's units, just like the centre.
  fX1 = FromUnit(ToSingle(cx)); fY1 = FromUnit(ToSingle(cy)); fR = FromUnit(ToSingle(r));
  return true;
}

void TPNDSymSector::SetStart(float aValue) {
  if (aValue == fStart) return;
  // Out of range angles are replaced, not wrapped: 400 and NaN both become 359, while -90 is kept.
  fStart = (aValue < -359.0f || aValue > 359.0f || std::isnan(aValue)) ? 359.0f : aValue;
  // Keeps the size of the start angle plus the sweep within 360 by shortening the sweep. With a
  // sweep of 90, setting the start to 300 cuts the sweep to 60. Moving the start back later does
  // not restore the lost part.
  if (std::fabs(fStart) + fSweep > 360.0f) fSweep = 360.0f - std::fabs(fStart);
}
void TPNDSymSector::SetSweep(float aValue) {
  if (aValue == fSweep) return;
  // A negative or NaN sweep becomes 0. Otherwise the start angle set at that moment limits it:
  // with a start of -90, a sweep of 300 is cut to 270. The outcome therefore depends on whether
  // start or sweep is set first.
  if (aValue < 0.0f || std::isnan(aValue)) fSweep = 0.0f;
  else if (aValue + std::fabs(fStart) > 360.0f) fSweep = 360.0f - std::fabs(fStart);
  else fSweep = aValue;
}
void TPNDSymSector::WriteJson(json& jo) const {
  JsonPut(jo, "CX", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "CY", JsonThreeDecimals(GetPointY(1)));
  JsonPut(jo, "R", JsonThreeDecimals(GetPointX(3)));
  // The angles are written as held, without the three-decimal rounding used for the lengths.
  JsonPut(jo, "Start", fStart);
  JsonPut(jo, "Sweep", fSweep);
}
void TPNDSymSector::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fR); bW.WriteSingle(fStart); bW.WriteSingle(fSweep);
}
void TPNDSymSector::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fR = bR.ReadInt64(); fStart = bR.ReadSingle(); fSweep = bR.ReadSingle();
}
bool TPNDSymSector::ReadJsonFields(const json& aJson) {
  double cx, cy, r, s, w;
  if (!GetNumber(aJson, "CX", cx) || !GetNumber(aJson, "CY", cy) || !GetNumber(aJson, "R", r) ||
      !GetNumber(aJson, "Start", s) || !GetNumber(aJson, "Sweep", w))
    return false;
  fX1 = FromUnit(ToSingle(cx)); fY1 = FromUnit(ToSingle(cy)); fR = FromUnit(ToSingle(r));
  // The angles go through SetAngles instead of straight into the fields, after the centre and
  // radius are in place.
  SetAngles(ToSingle(s), ToSingle(w));
  return true;
}

// ---- Ellipse ---------------------------------------------------------------------------------

float TPNDSymEllipse::GetPointX(int Index) const { return ToUnit(X(Index)); }
float TPNDSymEllipse::GetPointY(int Index) const { return ToUnit(Y(Index)); }
// Index 1 moves the centre and index 3 sets the radius along this axis, so the two radii are set
// separately, through SetPointX and SetPointY. Other indexes are ignored.
void TPNDSymEllipse::SetPointX(int Index, float aValue) {
  if (Index == 1) fX1 = FromUnit(aValue);
  else if (Index == 3) fRX = FromUnit(aValue);
}
void TPNDSymEllipse::SetPointY(int Index, float aValue) {
  if (Index == 1) fY1 = FromUnit(aValue);
  else if (Index == 3) fRY = FromUnit(aValue);
}
float TPNDSymEllipse::DrawX(int aPos, const TPNDBaseDraw& dw) const { return DevX(X(aPos), dw); }
int32_t TPNDSymEllipse::PrintX(int aPos, const TPNDBaseDraw& dw) const { return PrnX(X(aPos), dw); }
float TPNDSymEllipse::DrawY(int aPos, const TPNDBaseDraw& dw) const { return DevY(Y(aPos), dw); }
int32_t TPNDSymEllipse::PrintY(int aPos, const TPNDBaseDraw& dw) const { return PrnY(Y(aPos), dw); }
void TPNDSymEllipse::WriteJson(json& jo) const {
  JsonPut(jo, "CX", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "CY", JsonThreeDecimals(GetPointY(1)));
  JsonPut(jo, "RX", JsonThreeDecimals(GetPointX(3)));
  JsonPut(jo, "RY", JsonThreeDecimals(GetPointY(3)));
}
void TPNDSymEllipse::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fRX); bW.WriteInt64(fRY);
}
void TPNDSymEllipse::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fRX = bR.ReadInt64(); fRY = bR.ReadInt64();
}
bool TPNDSymEllipse::ReadJsonFields(const json& aJson) {
  double cx, cy, rx, ry;
  if (!GetNumber(aJson, "CX", cx) || !GetNumber(aJson, "CY", cy) || !GetNumber(aJson, "RX", rx) ||
      !GetNumber(aJson, "RY", ry))
    return false;
  // Reached when all four members are present, so a refused element leaves the ellipse as it was.
  fX1 = FromUnit(ToSingle(cx)); fY1 = FromUnit(ToSingle(cy));
  fRX = FromUnit(ToSingle(rx)); fRY = FromUnit(ToSingle(ry));
  return true;
}

// ---- Rectangle -------------------------------------------------------------------------------

float TPNDSymRect::GetPointX(int Index) const { return ToUnit(X(Index)); }
float TPNDSymRect::GetPointY(int Index) const { return ToUnit(Y(Index)); }
void TPNDSymRect::SetPointX(int Index, float aValue) {
  if (Index == 1) fX1 = FromUnit(aValue);
  else if (Index == 2) fX2 = FromUnit(aValue);
  else if (Index == 3) fRadio = FromUnit(aValue);
}
void TPNDSymRect::SetPointY(int Index, float aValue) {
  if (Index == 1) fY1 = FromUnit(aValue);
  else if (Index == 2) fY2 = FromUnit(aValue);
  else if (Index == 3) fRadio = FromUnit(aValue);
}
float TPNDSymRect::DrawX(int aPos, const TPNDBaseDraw& dw) const { return DevX(X(aPos), dw); }
int32_t TPNDSymRect::PrintX(int aPos, const TPNDBaseDraw& dw) const { return PrnX(X(aPos), dw); }
float TPNDSymRect::DrawY(int aPos, const TPNDBaseDraw& dw) const { return DevY(Y(aPos), dw); }
int32_t TPNDSymRect::PrintY(int aPos, const TPNDBaseDraw& dw) const { return PrnY(Y(aPos), dw); }
float TPNDSymRect::PointMMX(int aPos, const TPNDBaseDraw& dw) const { return MM(X(aPos), dw); }
float TPNDSymRect::PointMMY(int aPos, const TPNDBaseDraw& dw) const { return MM(Y(aPos), dw); }
void TPNDSymRect::WriteJson(json& jo) const {
  JsonPut(jo, "X1", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "Y1", JsonThreeDecimals(GetPointY(1)));
  JsonPut(jo, "X2", JsonThreeDecimals(GetPointX(2)));
  JsonPut(jo, "Y2", JsonThreeDecimals(GetPointY(2)));
}
void TPNDSymRect::WriteData(TBinaryWriter& bW) const {
  // The binary record holds fRadio as a fifth Int64, 40 bytes in total, while the JSON form has
  // just the two corners.
  bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fX2); bW.WriteInt64(fY2); bW.WriteInt64(fRadio);
}
void TPNDSymRect::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fX2 = bR.ReadInt64(); fY2 = bR.ReadInt64(); fRadio = bR.ReadInt64();
}
bool TPNDSymRect::ReadJsonFields(const json& aJson) {
  double x1, x2, y1, y2;
  if (!GetNumber(aJson, "X1", x1) || !GetNumber(aJson, "X2", x2) || !GetNumber(aJson, "Y1", y1) ||
      !GetNumber(aJson, "Y2", y2))
    return false;
  fX1 = FromUnit(ToSingle(x1)); fX2 = FromUnit(ToSingle(x2));
  fY1 = FromUnit(ToSingle(y1)); fY2 = FromUnit(ToSingle(y2));
  // JSON has no member for fRadio, so it is zeroed. Without this, a step that already held a value
  // would keep it after being read from JSON.
  fRadio = 0;
  return true;
}

// ---- Polyline and Bezier ---------------------------------------------------------------------

void TPNDSymPoints::SetNumPoints(int aValue) {
  // WriteData stores the count as an Int16, so kMaxPoints must not be raised above 32767.
  if (aValue < 0 || aValue > kMaxPoints) throw ERangeError("Invalid number of points " + std::to_string(aValue));
  // Existing points survive up to the new size; shrinking drops them from the end.
  fPoints.resize(static_cast<size_t>(aValue));
}
// Indexes are 1-based, so point 1 is element 0. An index outside the list gives 0 instead of
// raising, here and in the drawing and printing accessors below.
float TPNDSymPoints::GetPointX(int Index) const { return InRange(Index) ? ToUnit(fPoints[Index - 1].X) : 0; }
float TPNDSymPoints::GetPointY(int Index) const { return InRange(Index) ? ToUnit(fPoints[Index - 1].Y) : 0; }
void TPNDSymPoints::SetPointX(int Index, float aValue) {
  // These points are Int32, unlike the Int64 coordinates of lines, circles and rectangles, so a
  // converted value beyond that range is held at the limit. An index outside the list is ignored,
  // so the list has to be sized with SetNumPoints first.
  if (InRange(Index)) fPoints[Index - 1].X = ClampToInt32(FromUnit(aValue));
}
void TPNDSymPoints::SetPointY(int Index, float aValue) {
  if (InRange(Index)) fPoints[Index - 1].Y = ClampToInt32(FromUnit(aValue));
}
float TPNDSymPoints::DrawX(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? DevX(fPoints[aPos - 1].X, dw) : 0; }
int32_t TPNDSymPoints::PrintX(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? PrnX(fPoints[aPos - 1].X, dw) : 0; }
float TPNDSymPoints::DrawY(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? DevY(fPoints[aPos - 1].Y, dw) : 0; }
int32_t TPNDSymPoints::PrintY(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? PrnY(fPoints[aPos - 1].Y, dw) : 0; }
float TPNDSymPoints::PointMMX(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? MM(fPoints[aPos - 1].X, dw) : 0; }
float TPNDSymPoints::PointMMY(int aPos, const TPNDBaseDraw& dw) const { return InRange(aPos) ? MM(fPoints[aPos - 1].Y, dw) : 0; }

void TPNDSymPoints::SetFromUnits(const std::vector<float>& aValues) {
  // Values come as x, y pairs, and the integer division drops an odd last one: five values make
  // two points. The previous number of points is replaced.
  SetNumPoints(static_cast<int>(aValues.size() / 2));
  for (int i = 1; i <= NumPoints(); ++i) {
    // Point i lies at 2i-2 and 2i-1: point 1 takes values 0 and 1, point 2 takes values 2 and 3.
    SetPointX(i, aValues[static_cast<size_t>(2 * i - 2)]);
    SetPointY(i, aValues[static_cast<size_t>(2 * i - 1)]);
  }
}

void TPNDSymPoints::WriteJson(json& jo) const {
  JsonPut(jo, FlagKey(), fFlag);
  // The points are written as one flat array, x and y alternating, so two points give four
  // numbers. ReadJsonFields expects the same form.
  json points = json::array();
  for (int i = 1; i <= NumPoints(); ++i) {
    points.push_back(JsonThreeDecimals(GetPointX(i)));
    points.push_back(JsonThreeDecimals(GetPointY(i)));
  }
  JsonPut(jo, "Points", std::move(points));
}
void TPNDSymPoints::WriteData(TBinaryWriter& bW) const {
  bW.WriteBoolean(fFlag);
  // The count must precede the points, and each point must stay at two Int32 values, since
  // ReadPointCount checks the count against 8 bytes a point.
  bW.WriteInt16(static_cast<int16_t>(fPoints.size()));
  for (const TQZLSymPoint& p : fPoints) {
    bW.WriteInt32(p.X);
    bW.WriteInt32(p.Y);
  }
}
void TPNDSymPoints::ReadData(TBinaryReader& bR) {
  fFlag = bR.ReadBoolean();
  // The list is replaced, not extended, and its size comes from a count already compared with the
  // bytes left.
  fPoints.assign(static_cast<size_t>(ReadPointCount(bR)), TQZLSymPoint{});
  for (TQZLSymPoint& p : fPoints) {
    p.X = bR.ReadInt32();
    p.Y = bR.ReadInt32();
  }
}
bool TPNDSymPoints::ReadJsonFields(const json& aJson) {
  bool flag = false;
  if (!GetFlag(aJson, FlagKey(), flag)) return false;
  if (!Present(aJson, "Points")) return false;
  const json& points = JsonArray(aJson, "Points");
  // An odd number of values cannot form pairs. Testing the upper limit here makes an oversized
  // list a refused element, instead of an ERangeError raised later by SetNumPoints.
  if (points.size() % 2 != 0 || points.size() / 2 > static_cast<size_t>(kMaxPoints)) return false;
  std::vector<float> values;
  values.reserve(points.size());
  for (const json& v : points) {
    // A null entry is treated like an absent member and makes the element wrong; another
    // non-numeric entry is reported through JsonWrongValue.
    if (v.is_null()) return false;
    if (!v.is_number()) JsonWrongValue(v, "a number");
    values.push_back(ToSingle(v.get<double>()));
  }
  // Flag and points are stored after the whole array has been checked, so a refused element keeps
  // its former contents.
  fFlag = flag;
  SetFromUnits(values);
  return true;
}

// ---- Arc -------------------------------------------------------------------------------------

void TPNDSymArc::CalcArc() {
  double start = 0, end = 0, sweep = 0;
  bool clockWise = false;
  int64_t cx = 0, cy = 0, r = 0;
  // Derives the centre, radius and angles of the circle through the three points. The results are
  // cached in the step and not stored in files, so this has to run again whenever the points
  // change.
  TDraw2D::ArcThreePoints(fX1, fY1, fX2, fY2, fX3, fY3, cx, cy, r, start, end, sweep, clockWise);
  fBaseX = cx;
  fBaseY = cy;
  fBaseRadio = r;
  // ArcThreePoints gives the start and sweep in radians; they are held in degrees, so pi/2 becomes
  // 90.
  fStartAngle = start * 180.0 / std::numbers::pi;
  fSweepAngle = sweep * 180.0 / std::numbers::pi;
  fEndAngle = end;
  fClockWise = clockWise;
}
float TPNDSymArc::GetPointX(int Index) const { return ToUnit(XAt(Index)); }
float TPNDSymArc::GetPointY(int Index) const { return ToUnit(YAt(Index)); }
// Changes one coordinate without refreshing the derived circle. ReadJsonFields sets six
// coordinates this way and calls CalcArc once at the end; other callers need that final call as
// well.
void TPNDSymArc::SetPointX(int Index, float aValue) { XRef(Index) = FromUnit(aValue); }
void TPNDSymArc::SetPointY(int Index, float aValue) { YRef(Index) = FromUnit(aValue); }
float TPNDSymArc::DrawX(int aPos, const TPNDBaseDraw& dw) const {
  // Positions 4 and 5 are not points of the arc but the low and high edges of the square around
  // the full circle. A centre of 1000 and a radius of 300 give 700 and 1300. Saturating arithmetic
  // holds a very large circle, as nearly straight points produce, at the integer limit instead of
  // overflowing.
  if (aPos == 4) return DevX(SatSub(fBaseX, fBaseRadio), dw);
  if (aPos == 5) return DevX(SatAdd(fBaseX, fBaseRadio), dw);
  return DevX(XAt(aPos), dw);
}
float TPNDSymArc::DrawY(int aPos, const TPNDBaseDraw& dw) const {
  if (aPos == 4) return DevY(SatSub(fBaseY, fBaseRadio), dw);
  if (aPos == 5) return DevY(SatAdd(fBaseY, fBaseRadio), dw);
  return DevY(YAt(aPos), dw);
}
int32_t TPNDSymArc::PrintX(int aPos, const TPNDBaseDraw& dw) const { return PrnX(XAt(aPos), dw); }
int32_t TPNDSymArc::PrintY(int aPos, const TPNDBaseDraw& dw) const { return PrnY(YAt(aPos), dw); }
void TPNDSymArc::WriteJson(json& jo) const {
  for (int i = 1; i <= 3; ++i) {
    jo["X" + std::to_string(i)] = JsonThreeDecimals(GetPointX(i));
    jo["Y" + std::to_string(i)] = JsonThreeDecimals(GetPointY(i));
  }
}
void TPNDSymArc::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt64(fX1); bW.WriteInt64(fY1); bW.WriteInt64(fX2); bW.WriteInt64(fY2); bW.WriteInt64(fX3); bW.WriteInt64(fY3);
}
void TPNDSymArc::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64(); fY1 = bR.ReadInt64(); fX2 = bR.ReadInt64(); fY2 = bR.ReadInt64(); fX3 = bR.ReadInt64(); fY3 = bR.ReadInt64();
  // The record holds just the three points, so the circle has to be worked out before the arc is
  // drawn.
  CalcArc();
}
bool TPNDSymArc::ReadJsonFields(const json& aJson) {
  double v[6];
  const char* keys[6] = {"X1", "Y1", "X2", "Y2", "X3", "Y3"};
  // All six keys are fetched before a point is set. They are ordered so that point i+1 finds its x
  // at 2i and its y at 2i+1: for i = 1 these are entries 2 and 3, X2 and Y2.
  for (int i = 0; i < 6; ++i)
    if (!GetNumber(aJson, keys[i], v[i])) return false;
  for (int i = 0; i < 3; ++i) {
    SetPointX(i + 1, ToSingle(v[2 * i]));
    SetPointY(i + 1, ToSingle(v[2 * i + 1]));
  }
  CalcArc();
  return true;
}

// ---- Text ------------------------------------------------------------------------------------

void TPNDSymText::SetAngle(float aValue) {
  if (aValue == fAngle) return;
  // Angles outside 0..360 are reset to 0, not wrapped, so 450 and -90 both give 0. An angle of 360
  // is kept as it is.
  fAngle = (aValue < 0.0f || aValue > 360.0f || std::isnan(aValue)) ? 0.0f : aValue;
}
void TPNDSymText::SetHorzAlign(TQZLHorzAlign aValue) {
  if (!IsValidOrdinal<TQZLHorzAlign>(Ord(aValue)))
    throw ERangeError("Invalid horizontal alignment " + std::to_string(Ord(aValue)));
  fHorzAlign = aValue;
}
void TPNDSymText::SetVertAlign(TQZLVertAlign aValue) {
  if (!IsValidOrdinal<TQZLVertAlign>(Ord(aValue)))
    throw ERangeError("Invalid vertical alignment " + std::to_string(Ord(aValue)));
  fVertAlign = aValue;
}
// Text has a single anchor point, so the index is ignored when reading. The setters accept index 1
// and leave the anchor alone for other indexes.
float TPNDSymText::GetPointX(int) const { return ToUnit(fX1); }
float TPNDSymText::GetPointY(int) const { return ToUnit(fY1); }
void TPNDSymText::SetPointX(int Index, float aValue) {
  if (Index == 1) fX1 = FromUnit(aValue);
}
void TPNDSymText::SetPointY(int Index, float aValue) {
  if (Index == 1) fY1 = FromUnit(aValue);
}
float TPNDSymText::DrawX(int, const TPNDBaseDraw& dw) const {
  // Scales the anchor by the resolution directly, without the owner's DrawX that the other shapes
  // use. Multiplying before dividing keeps the fraction: 5 base units at 300 dpi with a divisor of
  // 1000 give 1.5. SatMul holds the product at the limit if it would overflow.
  return static_cast<float>(static_cast<long double>(SatMul(fX1, dw.Dpix)) / static_cast<long double>(dw.BaseDivisor()));
}
float TPNDSymText::DrawY(int, const TPNDBaseDraw& dw) const {
  return static_cast<float>(static_cast<long double>(SatMul(fY1, dw.Dpiy)) / static_cast<long double>(dw.BaseDivisor()));
}
// Printing reuses the drawing position and rounds it to a whole device unit, so the two stay in
// step; the clamp guards the narrowing to Int32.
int32_t TPNDSymText::PrintX(int aPos, const TPNDBaseDraw& dw) const { return ClampToInt32(Round(DrawX(aPos, dw))); }
int32_t TPNDSymText::PrintY(int aPos, const TPNDBaseDraw& dw) const { return ClampToInt32(Round(DrawY(aPos, dw))); }
void TPNDSymText::WriteJson(json& jo) const {
  JsonPut(jo, "X1", JsonThreeDecimals(GetPointX(1)));
  JsonPut(jo, "Y1", JsonThreeDecimals(GetPointY(1)));
  JsonPut(jo, "Angle", fAngle);
  JsonPut(jo, "Text", fText);
  JsonPut(jo, "AlignHorz", Ord(fHorzAlign));
  JsonPut(jo, "AlignVert", Ord(fVertAlign));
}
void TPNDSymText::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt64(fX1);
  bW.WriteInt64(fY1);
  bW.WriteSingle(fAngle);
  bW.WriteString(fText);
  // Alignments are stored as Int16, while the line type uses Int32. ReadData must read the same
  // width or everything after it shifts.
  bW.WriteInt16(Ord(fHorzAlign));
  bW.WriteInt16(Ord(fVertAlign));
}
void TPNDSymText::ReadData(TBinaryReader& bR) {
  fX1 = bR.ReadInt64();
  fY1 = bR.ReadInt64();
  fAngle = bR.ReadSingle();
  fText = bR.ReadString();
  // Reused for both alignments and taken afresh before each read, so the message names the offset
  // of the value that failed.
  size_t at = bR.Position();
  const int16_t h = bR.ReadInt16();
  if (!IsValidOrdinal<TQZLHorzAlign>(h))
    throw ERangeError("Invalid horizontal alignment " + std::to_string(h) + " at offset " + std::to_string(at));
  at = bR.Position();
  const int16_t v = bR.ReadInt16();
  if (!IsValidOrdinal<TQZLVertAlign>(v))
    throw ERangeError("Invalid vertical alignment " + std::to_string(v) + " at offset " + std::to_string(at));
  // Both ordinals are checked before either field is set, so the alignment pair is not left half
  // replaced when the second one raises.
  fHorzAlign = static_cast<TQZLHorzAlign>(h);
  fVertAlign = static_cast<TQZLVertAlign>(v);
}
bool TPNDSymText::ReadJsonFields(const json& aJson) {
  std::string text;
  int64_t h = 0, v = 0;
  double x1, y1, angle;
  if (!GetText(aJson, "Text", text) || !GetOrdinal(aJson, "AlignHorz", h) || !GetOrdinal(aJson, "AlignVert", v) ||
      !GetNumber(aJson, "X1", x1) || !GetNumber(aJson, "Y1", y1) || !GetNumber(aJson, "Angle", angle))
    return false;
  // The last test that can refuse the element; the fields are assigned below it, so a refusal
  // leaves the text step unchanged.
  if (!IsValidOrdinal<TQZLHorzAlign>(h) || !IsValidOrdinal<TQZLVertAlign>(v)) return false;
  fText = std::move(text);
  fHorzAlign = static_cast<TQZLHorzAlign>(h);
  fVertAlign = static_cast<TQZLVertAlign>(v);
  SetPointX(1, ToSingle(x1));
  SetPointY(1, ToSingle(y1));
  // An angle out of range does not refuse the element, since SetAngle turns it into 0.
  SetAngle(ToSingle(angle));
  return true;
}

// ---- Kinds -----------------------------------------------------------------------------------

const char* SymStepTypeName(TQZLSymEle aType) {
  // Indexed by ordinal, so the order must follow TQZLSymEle exactly. The flag steps use these
  // names as their JSON keys, so a name is part of the file format. A new kind needs an entry here
  // and a case in NewSymStep.
  static const char* const kNames[] = {"PenWidth", "Fill", "RoundCap", "ScalePen", "ForeColor", "FillColor",
                                       "LineType", "FontColor", "FontHeight", "FontName", "Bold", "Italic",
                                       "Underline", "Line", "Circle", "Ellipse", "Rectangle", "Polyline",
                                       "Arc", "Text", "Bezier", "Path", "Sector", "FontScale"};
  // The ordinal is checked before it indexes the table; an unknown one gives an empty string
  // instead of raising as NewSymStep does.
  return IsValidOrdinal<TQZLSymEle>(Ord(aType)) ? kNames[Ord(aType)] : "";
}

// Creates an empty step of the class that belongs to the type code and ties it to o, whose units
// and scaling it will use. The caller owns the result and fills it, for example with ReadData or
// ReadJsonFields.
std::unique_ptr<TPNDBaseSym> NewSymStep(TQZLSymEle aType, const TPNDBaseLibSymbol& o) {
  using E = TQZLSymEle;
  switch (aType) {
    case E::syPenW: return std::make_unique<TPNDSymPenWidth>(o);
    case E::syFill: return std::make_unique<TPNDSymFill>(o);
    case E::syRoundCap: return std::make_unique<TPNDSymRoundCap>(o);
    case E::syScalePen: return std::make_unique<TPNDSymScalePen>(o);
    case E::syFColor: return std::make_unique<TPNDSymFColor>(o);
    case E::syBColor: return std::make_unique<TPNDSymBColor>(o);
    case E::syLineType: return std::make_unique<TPNDSymLineType>(o);
    case E::syFontColor: return std::make_unique<TPNDSymFontColor>(o);
    case E::syFontHeight: return std::make_unique<TPNDSymFontHeight>(o);
    case E::syFontName: return std::make_unique<TPNDSymFontName>(o);
    case E::syFontBold: return std::make_unique<TPNDSymBold>(o);
    case E::syFontItalic: return std::make_unique<TPNDSymItalic>(o);
    case E::syFontUnderline: return std::make_unique<TPNDSymUnderline>(o);
    case E::syLine: return std::make_unique<TPNDSymLine>(o);
    case E::syCircle: return std::make_unique<TPNDSymCircle>(o);
    case E::syEllipse: return std::make_unique<TPNDSymEllipse>(o);
    case E::syRectangle: return std::make_unique<TPNDSymRect>(o);
    case E::syPolyline: return std::make_unique<TPNDSymPolyline>(o);
    case E::syArc: return std::make_unique<TPNDSymArc>(o);
    case E::syText: return std::make_unique<TPNDSymText>(o);
    case E::syBezier: return std::make_unique<TPNDSymBezier>(o);
    case E::syPath: return std::make_unique<TPNDSymPath>(o);
    case E::sySector: return std::make_unique<TPNDSymSector>(o);
    case E::syFontScale: return std::make_unique<TPNDSymFontScale>(o);
  }
  // Reached by a code without a case above, such as an unchecked number cast to the enumeration,
  // so callers receive a step or an exception and not a null pointer.
  throw ERangeError("Invalid symbol step code " + std::to_string(Ord(aType)));
}

}  // namespace pnd
