// What every code item (the linear barcode and the two-dimensional codes) has in common: a data
// binding that replaces the code at print time, a size that follows from the code (point 2 is
// never set by handles), and quarter turns that move the anchor with the label.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_2d.h"

namespace pnd {

class TPNDBaseCode : public TPND2DItem, public IQZLData {
 public:
  // ---- IQZLData ----
  // ftNone while the document's data is not linked.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override;
  std::string GetFormat() const override { return fFormat; }
  // A name holding the catalogue's "Unassign" text removes the binding; a leading "@", "{", "~",
  // "=" or "?" names the source (counter, JSON, dataset field, value list, question) whatever
  // aType says; any other name is bound with aType.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;
  // Whether a binding was set (the label view marks such items), whatever the data holds.
  bool IsDataBound() const { return aIsData; }

  bool GetIsData() const override;
  // The angle one quarter turn on (left) or back (right); point 1 turns with the label, then the
  // item is sized again.
  void RotateLeft() override;
  void RotateRight() override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  TQZLBase CenterPoint() const override;

 protected:
  TPNDBaseCode(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer);

  // A new length in micrometres from millimetres, not below aMin.
  static int32_t ClampedBase(float aMM, int32_t aMin);
  // The binding's "Data" object and record fields (field, format, fill type); the readers check
  // the fill type and set the data flag.
  void WriteBindingJson(nlohmann::ordered_json& j) const;
  void ReadBindingJson(const nlohmann::ordered_json& j);
  void WriteBinding(TBinaryWriter& bW) const;
  void ReadBinding(TBinaryReader& bR);

  std::string fField;
  std::string fFormat;
  TQZLFillType fFillType = TQZLFillType::ftNone;
};

}  // namespace pnd
