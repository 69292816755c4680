// The definition record shared by every symbol definition, its link points and its conversions.
#include "document/lib_symbol.h"

#include <nlohmann/json.hpp>

#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"
#include "foundation/view_transform.h"

namespace pnd {

namespace {

std::string TrimBlanks(const std::string& aText) {
  const size_t first = aText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = aText.find_last_not_of(" \t\r\n");
  return aText.substr(first, last - first + 1);
}

// Base points per unit; an unknown unit counts as millimetres.
int64_t LinkFactor(TQZLUnits aUnit) {
  const int64_t f = UnitFactor(aUnit);
  return f > 0 ? f : kBasePerMM;
}

}  // namespace

void TPNDBaseLibSymbol::SetGuid(const std::string& aValue) { fGuid = ValidUtf8(aValue); }
void TPNDBaseLibSymbol::SetName(const std::string& aValue) {
  if (aValue != fName) fName = TrimBlanks(ValidUtf8(aValue));
}
void TPNDBaseLibSymbol::SetRawName(const std::string& aValue) { fName = ValidUtf8(aValue); }
void TPNDBaseLibSymbol::SetCategory(const std::string& aValue) { fCategory = ValidUtf8(aValue); }
void TPNDBaseLibSymbol::SetNote(const std::string& aValue) { fNote = ValidUtf8(aValue); }

float TPNDBaseLibSymbol::InsertX() const { return BaseToUnit(fUnits, fInsertX); }
float TPNDBaseLibSymbol::InsertY() const { return BaseToUnit(fUnits, fInsertY); }
void TPNDBaseLibSymbol::SetInsertX(float aValue) { fInsertX = ClampToInt32(UnitToBase(fUnits, aValue)); }
void TPNDBaseLibSymbol::SetInsertY(float aValue) { fInsertY = ClampToInt32(UnitToBase(fUnits, aValue)); }
float TPNDBaseLibSymbol::TX() const { return BaseToUnit(fUnits, fTx); }
float TPNDBaseLibSymbol::TY() const { return BaseToUnit(fUnits, fTy); }

void TPNDBaseLibSymbol::SetNumLinks(int aValue) {
  if (aValue < 0 || aValue > kMaxLinks)
    throw ERangeError("Invalid number of link points " + std::to_string(aValue));
  fLinks.resize(static_cast<size_t>(aValue));
}

TQZLk TPNDBaseLibSymbol::GetLink(int aIndex) const {
  if (aIndex < 1 || aIndex > NumLinks()) return {};
  return fLinks[static_cast<size_t>(aIndex - 1)];
}

void TPNDBaseLibSymbol::SetLink(int aIndex, TQZLk aValue) {
  if (aIndex < 1 || aIndex > NumLinks()) return;
  fLinks[static_cast<size_t>(aIndex - 1)] = aValue;
}

void TPNDBaseLibSymbol::AddLink(int32_t aX, int32_t aY) {
  if (fLinks.size() >= static_cast<size_t>(kMaxLinks))
    throw ERangeError("A symbol definition holds at most " + std::to_string(kMaxLinks) + " link points");
  fLinks.push_back({aX, aY});
}

void TPNDBaseLibSymbol::AddLinkUnits(float aX, float aY) {
  const long double f = static_cast<long double>(LinkFactor(fUnits));
  AddLink(ClampToInt32(Round(static_cast<long double>(aX) * f)), ClampToInt32(Round(static_cast<long double>(aY) * f)));
}

float TPNDBaseLibSymbol::DrawX(int64_t aValue, const TPNDBaseDraw& dw) const {
  const long double num = static_cast<long double>(SatMul(aValue, dw.Dpix));
  return static_cast<float>(FollowsDrawScale() ? num / static_cast<long double>(dw.BaseDivisor()) : num / 25400.0L);
}

float TPNDBaseLibSymbol::DrawY(int64_t aValue, const TPNDBaseDraw& dw) const {
  const long double num = static_cast<long double>(SatMul(aValue, dw.Dpiy));
  return static_cast<float>(FollowsDrawScale() ? num / static_cast<long double>(dw.BaseDivisor()) : num / 25400.0L);
}

int32_t TPNDBaseLibSymbol::PrintX(int64_t aValue, const TPNDBaseDraw& dw) const {
  return ClampToInt32(Round(DrawX(aValue, dw)));
}

int32_t TPNDBaseLibSymbol::PrintY(int64_t aValue, const TPNDBaseDraw& dw) const {
  return ClampToInt32(Round(DrawY(aValue, dw)));
}

float TPNDBaseLibSymbol::DrawMM(int64_t aValue, int64_t aDrawScale) const {
  const long double scale = FollowsDrawScale() && aDrawScale > 0 ? static_cast<long double>(aDrawScale) : 1.0L;
  return static_cast<float>(static_cast<long double>(aValue) / (1000.0L * scale));
}

std::string TPNDBaseLibSymbol::JsonDef() const { return WriteJson().dump(); }

std::unique_ptr<TPNDBaseLibSymbol> TPNDBaseLibSymbol::Clone() const {
  TBinaryWriter writer;
  TPNDBaseLibSymbol::WriteData(writer);
  auto copy = std::make_unique<TPNDBaseLibSymbol>();
  TBinaryReader reader(writer.Bytes());
  copy->TPNDBaseLibSymbol::ReadData(reader);
  return copy;
}

nlohmann::ordered_json TPNDBaseLibSymbol::WriteJson() const {
  throw EAbstractError("This symbol definition has no JSON form");
}

bool TPNDBaseLibSymbol::ParseJson(const nlohmann::ordered_json&, std::string&) {
  throw EAbstractError("This symbol definition has no JSON form");
}

void TPNDBaseLibSymbol::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt16(1);
  bW.WriteString(fGuid);
  bW.WriteString(fName);
  bW.WriteString(fCategory);
  bW.WriteString(fNote);
  bW.WriteBoolean(fActive);
  bW.WriteInt16(static_cast<int16_t>(Ord(fUnits)));
  bW.WriteBoolean(fNotDrawScale);
  bW.WriteInt32(fInsertX);
  bW.WriteInt32(fInsertY);
  bW.WriteInt16(static_cast<int16_t>(fLinks.size()));
  for (const TQZLk& link : fLinks) {
    bW.WriteInt32(link.bX);
    bW.WriteInt32(link.bY);
  }
}

void TPNDBaseLibSymbol::ReadData(TBinaryReader& bR) {
  fVersion = bR.ReadInt16();
  fGuid = bR.ReadString();
  fName = bR.ReadString();
  fCategory = bR.ReadString();
  fNote = bR.ReadString();
  fActive = bR.ReadBoolean();
  const size_t unitAt = bR.Position();
  const int16_t unit = bR.ReadInt16();
  if (!IsValidOrdinal<TQZLUnits>(unit))
    throw ERangeError("Invalid symbol unit " + std::to_string(unit) + " at offset " + std::to_string(unitAt));
  fUnits = static_cast<TQZLUnits>(unit);
  fNotDrawScale = bR.ReadBoolean();
  fInsertX = bR.ReadInt32();
  fInsertY = bR.ReadInt32();
  const size_t countAt = bR.Position();
  const int16_t count = bR.ReadInt16();
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining() / 8)
    throw EReadError("Invalid link point count " + std::to_string(count) + " at offset " + std::to_string(countAt));
  fLinks.assign(static_cast<size_t>(count), TQZLk{});
  for (TQZLk& link : fLinks) {
    link.bX = bR.ReadInt32();
    link.bY = bR.ReadInt32();
  }
}

}  // namespace pnd
