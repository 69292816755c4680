// The rating: a row or column of equal cells (squares, circles, stars or rhombuses), the first
// Position of them full, such as a five-star score. The cells are laid out in paper millimetres
// inside the item's rectangle, with Gap between them and around them.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "items/charts/value_chart.h"

namespace pnd {

// One cell in paper millimetres: its square's corner and side, and whether it is full.
struct TRankCell {
  float left = 0, top = 0, side = 0;
  bool full = false;
};

// The star's ten vertices in percent of the cell's width and height from its top-left corner.
inline constexpr std::array<std::pair<float, float>, 10> kRankStar{
    {{50, 10}, {65, 40}, {100, 40}, {70, 60}, {85, 90}, {50, 70}, {15, 90}, {30, 60}, {0, 40}, {35, 40}}};

class TPNDBaseRank : public TPNDValueChart, public IQZLWidthHeight {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseRank(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseRank(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Properties; no setter records a command ----
  float Gap() const { return static_cast<float>(fGap / 1000.0L); }
  int32_t BaseGap() const { return fGap; }
  void SetGap(float aValue);
  TQZLRankType RankType() const { return fRankType; }
  void SetRankType(TQZLRankType aValue) { fRankType = aValue; }
  TAlphaColor EmptyColor() const { return fEmptyColor; }
  void SetEmptyColor(TAlphaColor aValue) { fEmptyColor = aValue; }
  uint16_t Position() const { return fPosition; }
  // At most Maximum.
  void SetPosition(uint16_t aValue);
  uint16_t Maximum() const { return fMaximum; }
  // 1 .. 50; lowers Position to it.
  void SetMaximum(uint16_t aValue);
  bool DrawEmpty() const { return fDrawEmpty; }
  void SetDrawEmpty(bool aValue) { fDrawEmpty = aValue; }
  TQZLRankPos RankPos() const { return fRankPos; }
  void SetRankPos(TQZLRankPos aValue) { fRankPos = aValue; }
  void SetAngle(TQZLAngle aValue) override;
  const std::string& Field() const { return fField; }

  // The cells in the order they are visited, with aPosition full ones; none for a maximum of 0 or
  // a size that leaves no room.
  std::vector<TRankCell> Cells(int64_t aPosition) const;
  // The number of full cells the current record gives a bound rating, within 0 .. Maximum; false
  // while unbound. Writes nothing into the item.
  bool BoundPosition(uint16_t& aPosition) const;

  // ---- IQZLWidthHeight ----
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }

  // ---- Item contract ----
  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CalcBounds() override;
  void RotateLeft() override;
  void RotateRight() override;
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  int32_t fGap = 1000;
  uint16_t fPosition = 3;
  uint16_t fMaximum = 5;
  TQZLRankType fRankType = TQZLRankType::rtSquare;
  TAlphaColor fEmptyColor = 0xFFFFFFFF;
  bool fDrawEmpty = true;
  TQZLRankPos fRankPos = TQZLRankPos::rpHorzLeft;
};

}  // namespace pnd
