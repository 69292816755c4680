// The axis-parallel rectangle (item type itRectangle): two opposite corners, a corner radius
// shared by all four corners, a dash pattern, and the outline and fill of the 2D item. The model
// never paints: the component's TPNDRectangle draws and prints it.
#pragma once

#include <cstdint>

#include "document/item_2d.h"

namespace pnd {

class TPNDBaseRectangle : public TPND2DItem, public IQZLStyle, public IQZLRadio, public IQZLWidthHeight {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDBaseRectangle(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseRectangle(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // IQZLWidthHeight and IQZLSize: the 2D item's extent.
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }

  // IQZLStyle. A different value records an enumeration command (index 0).
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // IQZLRadio. The radius in document units; setting it limits it to half the height (never
  // half the width; a negative value passes) and records a base-value command (index 2) when the
  // stored value changes. No change report.
  float GetRadio() const override;
  int32_t GetBaseRadio() const override { return fRadio; }
  // In base points, without a limit.
  void SetBaseRadio(int32_t aValue) override;
  void SetRadio(float aValue) override;
  // In paper millimetres: the radius divided by the drawing scale; 0 for square corners.
  float GetRadioMM() const;

  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The normalised rectangle of the two corners; neither pen nor radius widens it.
  void CalcBounds() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // The middle of the bounds.
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  int32_t fRadio = 0;
  TQZLineType fLineType = TQZLineType::iiSolid;
};

}  // namespace pnd
