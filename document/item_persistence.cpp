// The common part of every item's stream record and JSON object.
#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_base.h"
#include "document/item_json.h"
#include "document/item_kinds.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// The four option flags JSON keeps; the others are lost on the way through JSON.
struct TJsonOption {
  const char* key;
  TQZLayerOp flag;
};
constexpr TJsonOption kJsonOptions[] = {{"Visible", TQZLayerOp::lopVisible},
                                        {"Print", TQZLayerOp::lopPrint},
                                        {"Selectable", TQZLayerOp::lopSelectable},
                                        {"Export", TQZLayerOp::lopExport}};

uint8_t JsonByte(const json& aObject, const char* aKey) { return static_cast<uint8_t>(JsonInt64(aObject, aKey)); }


// A coordinate in the document's units to three decimals, divided in long double: a Single has
// too few digits for a point metres away, which must still come back to the micrometre.
double JsonCoordinate(int64_t aBase, TQZLUnits aUnit) {
  const int64_t factor = IsKnownUnit(aUnit) ? UnitFactor(aUnit) : kBasePerMM;
  return RoundTo(static_cast<double>(static_cast<long double>(aBase) / static_cast<long double>(factor)), -3);
}

}  // namespace

TAlphaColor ItemJsonColor(const json& aObject, std::string_view aKey) {
  const json& c = JsonObject(aObject, aKey);
  return (TAlphaColor{JsonByte(c, "A")} << 24) | (TAlphaColor{JsonByte(c, "R")} << 16) |
         (TAlphaColor{JsonByte(c, "G")} << 8) | TAlphaColor{JsonByte(c, "B")};
}

// ---- Binary record ----

void TPNDBaseItem::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(fInID);
  bW.WriteString(fID);
  bW.WriteInt16(fOwner->LayerIdx(fLayer));
  bW.WriteUInt32(fColor);
  bW.WriteInt32(fPenWidth);
  bW.WriteInt32(Ord(fAngle));
  bW.WriteInt32(static_cast<int32_t>(fOptions.Bits()));
  bW.WriteInt16(NumPoints());
  for (const TQZLPto& p : fPoints) {
    bW.WriteInt64(p.bX);
    bW.WriteInt64(p.bY);
  }
}

void TPNDBaseItem::ReadData(int32_t, TBinaryReader& bR, TQZLReadType aReadType) {
  const int32_t inID = bR.ReadInt32();
  std::string id = bR.ReadString();
  if (aReadType == TQZLReadType::rdPaste) {
    AssignInID(fOwner->NextInID());
    fOwner->NotePastedInID(inID, fInID);
    fID = DefaultID(fItemType, fInID);
  } else {
    AssignInID(fOwner->TakeStoredInID(inID, this));
    fID = std::move(id);
  }
  fLayer = fOwner->GetLayer(bR.ReadInt16() + 1);
  fColor = bR.ReadUInt32();
  // The pen width as the JSON form gives it back (a Single in millimetres), within what that form
  // holds in the Integer range (2,147,483.5 mm either way): beyond it the JSON reader refused what
  // the record reader had accepted.
  constexpr int64_t kPenLimit = 2'147'483'500;
  fPenWidth = std::clamp<int32_t>(SingleMMBase(bR.ReadInt32()), -kPenLimit, kPenLimit);
  fAngle = EnumFromOrdinal<TQZLAngle>(bR.ReadInt32());
  fOptions = TQZLayerOpts::FromBits(static_cast<uint32_t>(bR.ReadInt32()));

  const int16_t count = bR.ReadInt16();
  // Each point takes 16 bytes: a count the rest of the record cannot hold is refused before
  // anything is sized by it.
  if (count < 0 || static_cast<size_t>(count) * 16 > bR.Remaining())
    throw EReadError("Invalid point count " + std::to_string(count) + " in the record of " + fID);
  if (item_kinds::VariablePoints(fItemType)) fPoints.resize(static_cast<size_t>(count));
  for (int16_t i = 0; i < count; ++i) {
    const int64_t x = bR.ReadInt64();
    const int64_t y = bR.ReadInt64();
    // A fixed-count kind drops points beyond its own; reading them keeps the stream aligned.
    if (static_cast<size_t>(i) < fPoints.size()) fPoints[static_cast<size_t>(i)].SetBase(x, y);
  }
}

// ---- JSON ----

json TPNDBaseItem::WriteJson() const {
  const bool symbol = fItemType == TQZLItemType::itSymbol;
  json j = json::object();
  JsonPut(j, "Type", Ord(fItemType));
  JsonPut(j, "TypeName", ItemTypeName(fItemType));
  JsonPut(j, "InID", fInID);
  JsonPut(j, "ID", fID);
  JsonPut(j, "Layer", fOwner->LayerIdx(fLayer));
  if (!symbol) {
    JsonPut(j, "Angle", Ord(fAngle));
    JsonPut(j, "Color", AlphaColorToJson(fColor));
    JsonPut(j, "PenWidth", JsonThreeDecimals(GetPenWidth()));
  }
  json options = json::object();
  for (const TJsonOption& o : kJsonOptions) JsonPut(options, o.key, fOptions.Contains(o.flag));
  JsonPut(j, "Options", std::move(options));
  json points = json::array();
  for (int i = 1; i <= NumPoints(); ++i) {
    json p = json::object();
    JsonPut(p, "X", JsonCoordinate(fPoints[static_cast<size_t>(i) - 1].bX, fOwner->Units()));
    JsonPut(p, "Y", JsonCoordinate(fPoints[static_cast<size_t>(i) - 1].bY, fOwner->Units()));
    points.push_back(std::move(p));
  }
  JsonPut(j, "Points", std::move(points));
  return j;
}

void TPNDBaseItem::ReadJson(int32_t, const json& aJson) {
  AssignInID(fOwner->TakeStoredInID(JsonInt32(aJson, "InID"), this));
  fID = JsonString(aJson, "ID");

  // A missing key reads as 0, the first layer; so does any index outside the list.
  const int64_t layer = JsonInt64(aJson, "Layer");
  fLayer = fOwner->GetLayer(layer >= 0 && layer < fOwner->LayersCount() ? static_cast<int>(layer) + 1 : 1);

  if (fItemType != TQZLItemType::itSymbol) {
    fAngle = EnumFromOrdinal<TQZLAngle>(JsonInt64(aJson, "Angle"));
    fColor = ItemJsonColor(aJson, "Color");
    SetPenWidth(static_cast<float>(JsonDouble(aJson, "PenWidth")));
  }

  fOptions = TQZLayerOpts{};
  const json& options = JsonObject(aJson, "Options");
  for (const TJsonOption& o : kJsonOptions)
    if (JsonBool(options, o.key)) fOptions.Include(o.flag);

  if (!JsonHas(aJson, "Points")) return;
  const json& points = JsonObjectList(aJson, "Points");
  if (item_kinds::VariablePoints(fItemType)) {
    if (points.size() > static_cast<size_t>(INT16_MAX))
      throw EConvertError("Too many \"Points\" in " + fID + ": " + std::to_string(points.size()));
    fPoints.resize(points.size());
  }
  // Entries beyond a fixed-count kind's points are ignored by the setters.
  for (size_t i = 0; i < points.size() && i < fPoints.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    SetPointCoordinate(index, JsonDouble(points[i], "X"), TQZLPosType::ptX);
    SetPointCoordinate(index, JsonDouble(points[i], "Y"), TQZLPosType::ptY);
  }
}

}  // namespace pnd
