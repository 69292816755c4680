// The straight line between two points (item type itLine) with a dash pattern. Point 1 is the
// start and point 2 the end; nothing here swaps them. The model never paints: the component's
// TPNDLine draws and prints it.
#pragma once

#include "document/item_base.h"

namespace pnd {

class TPNDBaseLine : public TPNDBaseItem, public IQZLStyle {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDBaseLine(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // IQZLStyle. A different value records an enumeration command (index 0); no change report.
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // The bounds test, then the distance to the segment.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  // A crossing rubber band selects the line when the segment touches the rectangle.
  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // Half the extent on each axis (a size, not a position).
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;

 protected:
  TQZLineType fLineType = TQZLineType::iiSolid;
};

}  // namespace pnd
