// The flow-chart box: one of fifteen shapes with a border, an optional fill, a wrapped text
// inside and numbered anchors on its outline that connectors attach to.
//
// The component class measures the font and lays the text out in Recalc; the lines are persisted
// with the item, so the SVG writer needs no measurement. Shadow, gradient and alignments are kept
// and stored for painters but drawn by nobody.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_2d.h"
#include "document/text_facets.h"
#include "foundation/platform_types.h"
#include "foundation/svg_text.h"
#include "foundation/txt_inf.h"

namespace pnd {

class TPNDBaseFlow : public TPND2DItem,
                     public IQZLWidthHeight,
                     public TPNDPaddingFacet,
                     public IQZLStyle,
                     public IQZLLink,
                     public TPNDFontFacet {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseFlow(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseFlow(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // Where anchor aPos of a aType box between the corners (x1, y1) and (x2, y2) lies; false, and
  // aResult untouched, for an anchor the shape lacks. aAngle receives the ellipse's diagonal angle.
  static bool AnchorOf(TQZLFlowType aType, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t aPos,
                       TQZLBase& aResult, float& aAngle);

  // ---- Properties ----
  TQZLFlowType FlowType() const { return fFlowType; }
  void SetFlowType(TQZLFlowType aValue);
  TQZLGradient Gradient() const { return fGradient; }
  void SetGradient(TQZLGradient aValue) { fGradient = aValue; }
  TAlphaColor GradientToColor() const { return fGradColor; }
  void SetGradientToColor(TAlphaColor aValue) { fGradColor = aValue; }
  TAlphaColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TAlphaColor aValue) { fShadowColor = aValue; }
  float ShadowDX() const { return static_cast<float>(fShadowDX / 1000.0L); }
  float ShadowDY() const { return static_cast<float>(fShadowDY / 1000.0L); }
  void SetShadowDX(float aValue);
  void SetShadowDY(float aValue);
  TQZLHorzAlign HorzAlign() const { return fHorzAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue) { fHorzAlign = aValue; }
  TQZLVertAlign VertAlign() const { return fVertAlign; }
  void SetVertAlign(TQZLVertAlign aValue) { fVertAlign = aValue; }
  const std::string& Text() const { return fText; }
  void SetText(const std::string& aValue);
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  int32_t PosUnderline() const { return fPosUnderline; }
  int32_t LineSize() const { return fLineSize; }
  double GetRatio() const { return fRatio; }
  const TSVGFace& SVGFace() const { return fFace; }
  const TxtLines& TxtPoints() const { return aTxtPoints; }

  // ---- IQZLWidthHeight: those of the 2D item ----
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }

  // ---- IQZLStyle: the border's dash ----
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // ---- IQZLLink ----
  // An anchor the shape lacks answers (0, 0); use the two-argument form to keep a value.
  TQZLBase LinkPoint(uint16_t aPos) const override;
  bool LinkPointInto(uint16_t aPos, TQZLBase& aResult) const override;
  int32_t InternalID() const override { return InID(); }
  bool CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const override;

  // ---- IQZLFont: the first Single is the line spacing ----
  float GetInterline() const override { return fInterline; }
  // 0.2 to 4 (not rounded); no undo command.
  void SetInterline(float aValue) override;

  // ---- Item contract ----
  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The normalised box of the two corners; outside a read a new size lays the text out again.
  void CalcBounds() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // What is special about the box's facets: no font change but those all kinds share notifies
  // (colour and underline are read at the next paint); paddings lay the text out again.
  const TFontRules& FontRules() const override;
  void PaddingChanged(bool) override { NotifyRecalc(); }

  int32_t fShadowDX = 0, fShadowDY = 0;
  TAlphaColor fShadowColor = 0xFFC0C0C0;
  TQZLFlowType fFlowType = TQZLFlowType::ftTerminator;
  TQZLineType fLineType = TQZLineType::iiSolid;
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haCenter;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaTop;
  TQZLGradient fGradient = TQZLGradient::grNone;
  TAlphaColor fGradColor = 0;
  int32_t fAscent = 0, fDescent = 0, fPosUnderline = 0;
  double fRatio = 1.0;
  std::string fText;
  TxtLines aTxtPoints;
  float fInterline = 1.0f;
  int32_t fLineSize = 0;
  TSVGFace fFace;
  // Scratch of the ellipse's diagonal anchors.
  mutable float fAngleLine = 0;
  mutable TPoint fPointLine{};

 private:
  void SetShadow(int32_t& aField, float aValue);
};

}  // namespace pnd
