// The point item: a single point of the drawing that connectors attach to and that snapping and
// the reference lines find. Its one point is its position.
#pragma once

#include "document/item_base.h"

namespace pnd {

class TPNDBasePoint : public TPNDBaseItem, public IQZLLink {
 public:
  // Build through TPNDBaseItem::Create. The item takes the ID "Point" when no other item has it
  // (or IDs need not be unique); otherwise it keeps its default ID such as "Point005".
  TPNDBasePoint(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePoint(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  // Strictly inside the square of half-width gap around the point; the bounds are not used.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  // Only snPoint, within the square of half-width gap, edges included; circle marker.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>&, std::vector<std::string>&, TQZLExportSVG, float, bool) const override {}
  // The square of 500 base points around the point.
  void CalcBounds() override;
  // The type code, then the common record.
  void WriteData(TBinaryWriter& bW) const override;
  // The common record; a pasted point moves by the paste step and joins the selection.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;

  // IQZLLink: every anchor is the point itself.
  TQZLBase LinkPoint(uint16_t aPos) const override { return CenterPoint(); }
  int32_t InternalID() const override { return InID(); }
  // Within 1 mm on both axes, edges included: aLink takes the id, anchor 0 and the point.
  bool CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const override;

 protected:
  void AfterCreate() override;
};

}  // namespace pnd
