// The round shapes: circle (itCircle), ellipse (itEllipse) and circle sector (itSector). Each is
// stored as the rectangle that encloses it (item point 1 top-left, point 2 bottom-right); centre
// and radii follow from the corners whenever the bounds are recomputed. The circle and the sector
// take their radius from the horizontal extent alone and keep their centre on the label without
// the drawing scale; the ellipse limits its centre to the label times the drawing scale. Radii are
// held in 64 bits: a 32-bit radius wraps for a circle wider than about 4300 m of drawing. The
// models never paint: the component's TPNDCircle, TPNDEllipse and TPNDSector draw and print them.
#pragma once

#include <cstdint>

#include "document/item_2d.h"
#include "editing/intersections.h"
#include "editing/cad_facets.h"

namespace pnd {

// What the three kinds share: the centre and the two radii derived from the corners, the dash
// pattern, the centre setters and snap, and the stream and JSON members of the line type.
class TPNDRoundItem : public TPND2DItem, public IQZLStyle, public IQZLCenter {
 public:
  // aSquare: a circle or sector, whose radius and vertical centre come from the horizontal extent.
  TPNDRoundItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, bool aSquare);
  TPNDRoundItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, bool aSquare, TPNDLayer* aLayer);

  // IQZLStyle. A different value records an enumeration command (index 0).
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // IQZLCenter. In document units from the corners; the square kinds' vertical centre is the
  // first corner plus the horizontal radius.
  float GetCenterX() const override;
  float GetCenterY() const override;
  int64_t GetBaseCenterX() const override;
  int64_t GetBaseCenterY() const override;
  // The centre moves with a float command (3, 4), then stays a radius inside the label's left
  // (top) edge and, afterwards, a radius inside its right (bottom) edge; the corners follow.
  void SetCenterX(float aValue) override;
  void SetCenterY(float aValue) override;

  // As the last CalcBounds left them.
  int64_t BaseCenterX() const { return fBaseX; }
  int64_t BaseCenterY() const { return fBaseY; }
  int64_t StoredRadioX() const { return fBaseRadioX; }
  int64_t StoredRadioY() const { return fBaseRadioY; }

  // Only the centre snaps here; the circle adds its tangent points.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  // The square kinds: an unfilled or fully transparent shape only near its outline, a filled one
  // on its disc. The ellipse likewise on its outline or its area.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  // The bounds of the corners, then centre and radii.
  void CalcBounds() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;

 protected:
  // Both corners at the stored centre plus and minus the radii (AssignPoints, which recomputes
  // bounds, centre and radii).
  void PlaceRadii(int64_t aRadioX, int64_t aRadioY);
  // Whether an SVG element is written: filled, or with a pen.
  bool SVGVisible() const;
  // The attributes after the geometry: fill or fill="none", stroke, width and dash, closed. The
  // circle and the sector put a blank after the width's closing quote, the ellipse none.
  std::string SVGPaint(TQZLExportSVG ExportType, float Factor, bool aBlankAfterWidth) const;
  // The circle element of the centre and radius (circle, full sector).
  std::string SVGCircle(TQZLExportSVG ExportType, float Factor, bool attrID) const;
  // The horizontal radius, saturated to 32 bits, for the radius facet.
  int32_t BaseRadio32() const;

  int64_t fBaseX = 0, fBaseY = 0;
  int64_t fBaseRadioX = 0, fBaseRadioY = 0;
  TQZLineType fLineType = TQZLineType::iiSolid;

 private:
  void SetCenterAxis(bool aX, float aValue);
  bool fSquare;
};

class TPNDBaseCircle : public TPNDRoundItem, public IQZLRadio, public IQZLCurveShape {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDBaseCircle(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseCircle(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // IQZLRadio. In document units from the corners; the base radius saturates at the 32-bit
  // bounds. A new radius records a base-value command (index 2) and moves both corners about the
  // stored centre; the same radius does nothing.
  float GetRadio() const override;
  int32_t GetBaseRadio() const override { return BaseRadio32(); }
  void SetBaseRadio(int32_t aValue) override;
  void SetRadio(float aValue) override;
  // IQZLCurveShape: the stored centre and the radius.
  TQZLCurveShape CurveShape() const override {
    return TQZLCurveShape{fBaseX, fBaseY, GetBaseRadio(), GetBaseRadio(), 0, 0, false};
  }
  const IQZLCurveShape* AsCurveShape() const override { return this; }

  // The circle's tangent points besides its centre.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;
};

class TPNDBaseEllipse : public TPNDRoundItem, public IQZLCurveShape {
 public:
  TPNDBaseEllipse(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseEllipse(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // In document units from the corners. The setters move both corners about the stored centre,
  // without a limit or an undo command.
  float GetRadioX() const;
  float GetRadioY() const;
  void SetRadioX(float aValue);
  void SetRadioY(float aValue);
  // Saturated to 32 bits.
  int32_t BaseRadioX() const;
  int32_t BaseRadioY() const;
  // IQZLCurveShape: the middle of the corners and the two radii.
  TQZLCurveShape CurveShape() const override {
    return TQZLCurveShape{fBaseX, fBaseY, BaseRadioX(), BaseRadioY(), 0, 0, false};
  }
  const IQZLCurveShape* AsCurveShape() const override { return this; }

  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;
};

// A slice of a disc from the effective start angle (the start angle less the item's quarter
// turns) over the sweep, in degrees, clockwise on the page for a positive sweep.
class TPNDBaseSector : public TPNDRoundItem, public IQZLRadio, public IQZLAngle, public IQZLSectorAngles {
 public:
  TPNDBaseSector(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseSector(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  float GetStartAngle() const override { return fAngleStart; }
  float GetSweepAngle() const override { return fAngleGap; }
  float CalcStart() const { return fCalcStart; }
  // Limited to -359 .. 360 (not a number gives -359); no undo command.
  void SetStartAngle(float aValue) override;
  // A negative sweep becomes 0, one that with |start| passes 360 is cut to 360 - |start|; no undo.
  void SetSweepAngle(float aValue) override;

  // IQZLAngle: the item's quarter turn; the effective start follows.
  TQZLAngle GetAngle() const override { return TPNDBaseItem::GetAngle(); }
  void SetAngle(TQZLAngle aValue) override;

  // IQZLRadio. SetRadio moves the corners without comparison or undo; SetBaseRadio only for a
  // new value, without undo.
  float GetRadio() const override;
  int32_t GetBaseRadio() const override { return BaseRadio32(); }
  void SetBaseRadio(int32_t aValue) override;
  void SetRadio(float aValue) override;

  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  // The centre, the start and end points and the circle's points at the quarter angles within the
  // sweep; the whole square for a full turn.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  nlohmann::ordered_json WriteJson() const override;
  // Angles as stored, also out of range or not finite.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void RotateLeft() override;
  void RotateRight() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 private:
  void UpdateCalcStart();

  float fAngleStart = 0;
  float fAngleGap = 0;
  float fCalcStart = 0;
};

}  // namespace pnd
