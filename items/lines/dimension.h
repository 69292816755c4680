// The dimension (item type itDim): a measured distance (horizontal, vertical or aligned), the
// radius or diameter of a circle with its leader inside or outside it, or the angle between two
// lines. It carries ten points whose roles depend on the kind (TQZDimType); points 3 to 8 come
// from the document's placement, points 9 and 10 from the component's text layout. How it looks
// and how its number reads come from its dimension style.
//
// The model builds the shown text (DText) and keeps the layout fields; the component's TPNDDim
// measures the text and places it.
#pragma once

#include <cstdint>
#include <string>

#include "document/dim_item.h"
#include "document/item_base.h"
#include "foundation/svg_text.h"

namespace pnd {

class TPNDBaseDim : public TPNDBaseItem, public IQZLDimension {
 public:
  // Build through TPNDBaseItem::Create. The dimension takes the document's active style.
  TPNDBaseDim(TPNDBaseLabel& aOwner, bool aPreview, TQZDimType aType);
  TPNDBaseDim(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, TQZDimType aType);

  // ---- Properties; no setter records an undo command ----
  TQZDimType DimType() const override { return fDimType; }
  TPNDDimStyle& DimStyle() const override { return *fDimStyle; }
  // The style and its ID; nullptr raises EInvalidOpException and the item keeps its style.
  void SetDimStyle(TPNDDimStyle* aValue) override;
  int16_t IdDim() const override { return fIdDim; }
  bool GetDimExt() const { return fDimExt; }
  void SetDimExt(bool aValue);
  std::string GetText() const { return fText; }
  // Recalculates only while the fixed text is shown.
  void SetText(const std::string& aValue);
  bool GetTextMeasure() const { return fTextMeasure; }
  void SetTextMeasure(bool aValue);
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  const std::string& DText() const { return fDText; }
  // Whether a linear dimension line is drawn in two pieces around its text (points 9 and 10).
  bool IsSplit() const;

  // ---- Layout of the last recalculation ----
  int32_t TxtWidth() const { return fTxtWidth; }
  double Ratio() const { return fRatio; }
  float AngleText() const { return fAngleText; }
  TQZLPto TextOrigin() const { return TQZLPto{fTxtX, fTxtY}; }
  TQZLPto PrintTextOrigin() const { return TQZLPto{fPTxtX, fPTxtY}; }
  const TSVGFace& SVGFace() const { return fFace; }
  bool CalcBusy() const { return fCalcBusy; }

  // The direction (radians, page axes) from arc end aP towards the reference point that orients
  // its head: along the tangent, towards point 7, so that the head points out of the arc. (aCX,
  // aCY) is the arc's centre.
  double HeadDirection(const TQZLPto& aP, long double aCX, long double aCY, bool aClockWise) const;

  // ---- Item contract ----
  // Within gap of the dimension line (points 5 to 6), or of the chords 5-7 and 7-6 of an angle.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  // snEnd: point 5, then 6; snMiddle: the middle of points 5 and 6.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  nlohmann::ordered_json WriteJson() const override;
  // Points 7 and 8 (and 5, 6, 7 of an angle), without the pen width.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // Nothing while the document reads; else the bounds of points 5 and 6 and, outside the
  // component's own recalculation, a queued recalculation.
  void CalcBounds() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // Builds the shown text: the measured value while TextMeasure is on, else the fixed text.
  void Recalc(uint16_t aReason) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  void Move(float ax, float ay, TQZLMoveOpt moveOP) override;

 protected:
  TQZDimType fDimType;
  bool fDimExt = false;
  bool fTextMeasure = true;
  std::string fText;
  std::string fDText;
  TPNDDimStyle* fDimStyle;
  int16_t fIdDim = 0;
  bool fCalcBusy = false;
  int32_t fTxtWidth = 0;
  float fAngleText = 0;
  double fRatio = 1.0;
  int64_t fTxtX = 0, fTxtY = 0, fPTxtX = 0, fPTxtY = 0;
  TSVGFace fFace;

 private:
  // Outside a document read the stored style ID is bound at once (undo of a deletion re-creates
  // the item from its record); inside one the end of the read binds every dimension.
  void BindStoredStyle();
  std::string MeasureText() const;
};

}  // namespace pnd
