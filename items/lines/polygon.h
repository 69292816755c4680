// The closed polygon (item type itPolygon): any number of vertices joined in order, the last back
// to the first, with a dash pattern and the outline and fill of the 2D item. The model never
// paints: the component's TPNDPolygon draws and prints it.
#pragma once

#include <cstdint>

#include "document/item_2d.h"
#include "items/lines/point_chain.h"

namespace pnd {

class TPNDBasePolygon : public TPNDPointChain<TPND2DItem>, public IQZLStyle {
 public:
  // Build through TPNDBaseItem::Create. Without a point count the polygon has no points and
  // takes the ID "Polygon" when no other item has it (or IDs need not be unique); the readers
  // replace it with the stored ID. With nPoints it has that many points at (0, 0) and keeps its
  // default ID.
  TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview, int nPoints);
  TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints);

  // IQZLStyle. A different value records an enumeration command (index 0); no report.
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // The bounds test and an edge line within gap (the closing edge included). Without such a hit,
  // a filled polygon asked for interiors (aInt) answers the even-odd rule, also outside the bounds.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;

 protected:
  void AfterCreate() override;

  TQZLineType fLineType = TQZLineType::iiSolid;

 private:
  bool fTakeFixedID = false;
};

}  // namespace pnd
