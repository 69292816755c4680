// The base of the items that have an area and a fill: a back colour and a fill switch, and the
// width and height read off the first two points (point 1 is the corner the size setters keep).
#pragma once

#include <cstdint>
#include <string>

#include "document/item_base.h"

namespace pnd {

class TPND2DItem : public TPNDBaseItem, public IQZLSize, public IQZLBack {
 public:
  // Build through TPNDBaseItem::Create.
  TPND2DItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType);
  TPND2DItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer);

  // IQZLSize: |X2 - X1| and |Y2 - Y1|, in document units or base points.
  float GetHeight() const override;
  float GetWidth() const override;
  int64_t BaseWidth() const override;
  int64_t BaseHeight() const override;
  // Moves point 2 to point 1 plus aValue with a position command; nothing for one-dimensional
  // barcodes, whose width follows from the code.
  void SetHeight(float aValue) override;
  void SetWidth(float aValue) override;
  // The same in base points, also for barcodes; nothing for the current extent.
  void SetBaseHeight(int64_t aValue) override;
  void SetBaseWidth(int64_t aValue) override;

  // IQZLBack. Neither setter reports a change; the next repaint shows it.
  TAlphaColor GetBackColor() const override { return fBackColor; }
  bool GetFilled() const override { return fFill; }
  void SetFilled(bool aValue) override;
  void SetBackColor(TAlphaColor aValue) override;
  uint8_t BackAlpha() const { return static_cast<uint8_t>(fBackColor >> 24); }
  // Stores the back colour without an undo command or a change report (a layer pushing its
  // style onto its items).
  void StoreBackColor(TAlphaColor aValue) { fBackColor = aValue; }

  // Width and height on paper in base points: (X2 - X1) / drawing scale, rounded, absolute.
  int64_t BaseScaleWidth() const;
  int64_t BaseScaleHeight() const;
  // In paper millimetres.
  float WidthMM() const;
  float HeightMM() const;
  // In device pixels at aDpi, rounded.
  int32_t WidthPx(int32_t aDpi) const;
  int32_t HeightPx(int32_t aDpi) const;

  // The base rows, then the background colour and fill.
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  // The alpha and frame colour edits of the back colour.
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // Polygons clamp every point; the other kinds the corners the option moves.
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  void Recalc(uint16_t aReason) override { TPNDBaseItem::Recalc(aReason); }

  // ---- The frame of the kinds drawn as the rectangle between their two points ----
  // After the base hit test: a filled frame is hit anywhere, an unfilled one only on a band along
  // its border as wide as the tolerance plus the pen.
  bool FrameHit(int64_t bx, int64_t by, int32_t gap) const;
  // A corner radius in paper millimetres: 0 for square corners.
  float FrameRadioMM(int32_t aRadio) const { return aRadio == 0 ? 0.0f : GetValMM(aRadio); }
  // The frame's SVG rect: the extent, the radius when there is one, fill or none, the outline in
  // the item's colour and pen, the dash of aLineType.
  std::string SVGFrame(int32_t aRadio, TQZLineType aLineType, TQZLExportSVG ExportType, float Factor,
                       bool attrID) const;

 protected:
  TAlphaColor fBackColor = 0xFFFFFFFF;
  bool fFill = true;

 private:
  int64_t ScaleExtent(int64_t aFrom, int64_t aTo, int64_t aBase) const;
  float ExtentMM(int64_t aBase) const;
  int32_t ExtentPx(int64_t aBase, int32_t aDpi) const;
  void SetExtent(bool aWidth, float aValue);
  void SetBaseExtent(bool aWidth, int64_t aValue);
};

}  // namespace pnd
