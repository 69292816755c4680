/*
 * Holds a code item's data binding and turns its anchor with the label. SetData and the two
 * readers each replace field, format and fill type, then derive aIsData from them; the flag itself
 * is not written to JSON or records. FillType and GetIsData also ask the document's data on every
 * call, so their answers can change while the binding stays put.
 */
#include "barcodes/code_item.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/data.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/enum_set.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

// A null aLayer puts the item on the owner's layer 1.
TPNDBaseCode::TPNDBaseCode(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, aType, aLayer != nullptr ? aLayer : aOwner.GetLayer(1)) {
  // The size follows from the code, never from handles.
  fResize = false;
}

int32_t TPNDBaseCode::ClampedBase(float aMM, int32_t aMin) {
  // Narrowing comes before the minimum: 0.05 mm is 50, which an aMin of 100 raises to 100.
  const int32_t v = ClampToInt32(MMToBase(aMM));
  return v < aMin ? aMin : v;
}

TQZLFillType TPNDBaseCode::FillType() const {
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

// Uses the stored type, not FillType(), so the name keeps its source while the data is not linked.
std::string TPNDBaseCode::SymFillName() const { return MakeSymFillName(fField, fFillType); }

void TPNDBaseCode::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TDataBinding binding = ParseDataName(aType, aName);
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  fFormat = ValidUtf8(aFormat);
  // Tests the parsed type, which may differ from aType; a type without a field name does not count
  // as bound.
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
}

bool TPNDBaseCode::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

void TPNDBaseCode::RotateLeft() {
  fAngle = static_cast<TQZLAngle>((Ord(fAngle) + 1) % 4);
  const TQZLPto p = GetPoint(1);
  // Each new coordinate comes from the other old one, hence the copy p. With an extent height of
  // 50000, (10000, 20000) becomes (20000, 40000).
  SetBase(1, p.bY, SatSub(QZLab().LabelExtentHeight(), p.bX));
  CalcSize();
}

void TPNDBaseCode::RotateRight() {
  // Adding 3 steps back one turn without a negative remainder: 0 becomes 3.
  fAngle = static_cast<TQZLAngle>((Ord(fAngle) + 3) % 4);
  const TQZLPto p = GetPoint(1);
  SetBase(1, SatSub(QZLab().LabelExtentWidth(), p.bY), p.bX);
  CalcSize();
}

void TPNDBaseCode::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const { CheckMoveBounds(dx, dy); }

TQZLBase TPNDBaseCode::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  return TQZLBase::Create(Midway(b.Left, b.Right), Midway(b.Top, b.Bottom));
}

void TPNDBaseCode::WriteBindingJson(nlohmann::ordered_json& j) const {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  JsonPut(data, "Field", fField);
  JsonPut(data, "Format", fFormat);
  JsonPut(data, "FillType", Ord(fFillType));
  JsonPut(j, "Data", std::move(data));
}

void TPNDBaseCode::ReadBindingJson(const nlohmann::ordered_json& j) {
  const nlohmann::ordered_json& data = JsonObject(j, "Data");
  fField = JsonString(data, "Field");
  fFormat = JsonString(data, "Format");
  fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(data, "FillType"));
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
}

// Record fields carry no names, so order and the 16-bit type must match ReadBinding.
void TPNDBaseCode::WriteBinding(TBinaryWriter& bW) const {
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  bW.WriteInt16(Ord(fFillType));
}

void TPNDBaseCode::ReadBinding(TBinaryReader& bR) {
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fFillType = EnumFromOrdinal<TQZLFillType>(bR.ReadInt16());
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
}

}  // namespace pnd
