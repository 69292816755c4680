// The circular arc (item type itArc) with an optional marker at each end. Its geometry is held in
// three forms that the class keeps consistent:
// - item points 1 and 2: the corners of the square around the whole circle (the only geometry the
//   common record stores);
// - the analytic form: centre, radius, start and end angles, signed sweep and direction;
// - four arc points: 1 the start, 2 a defining middle point, 3 the end, 4 the middle of the arc
//   (the editor's handles 1 to 3, the snap points and the marker positions).
// Angles are radians around the centre in drawing coordinates (Y downwards): increasing angles
// turn clockwise on the page. The model never paints: the component's TPNDArc draws and prints it.
#pragma once

#include <array>
#include <cstdint>

#include "document/item_base.h"
#include "editing/editor_facets.h"
#include "editing/intersections.h"
#include "items/lines/line_ends.h"

namespace pnd {

class TPNDBaseArc : public TPNDBaseItem, public TPNDLineEnds, public IQZLArcGrips, public IQZLCurveShape {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  // Centre form: the arc runs from angStart to angEnd in the direction of increasing angle
  // (clockwise on the page).
  TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, int64_t cx, int64_t cy, int64_t r, float angStart, float angEnd);
  // Through three points: from (x1, y1) through (x2, y2) to (x3, y3). Collinear points leave the
  // analytic form as it was.
  TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
              int64_t y3);

  // ---- Geometry ----
  // Of the bounding square (item points 1 and 2), truncating.
  int64_t BaseCenterX() const;
  int64_t BaseCenterY() const;
  int64_t BaseRadio() const;
  // The analytic form as the last recomputation left it.
  int64_t CenterX() const { return fBaseX; }
  int64_t CenterY() const { return fBaseY; }
  int64_t Radius() const { return fBaseRadio; }
  // Read and written on the fields, without recomputation or undo.
  double GetStartAngle() const { return fStartAngle; }
  double GetEndAngle() const { return fEndAngle; }
  void SetStartAngle(double aValue) { fStartAngle = aValue; }
  void SetEndAngle(double aValue) { fEndAngle = aValue; }
  double SweepAngle() const { return fSweepAngle; }
  bool ClockWise() const { return fClockWise; }
  // Arc point 1 to 3; (0, 0) for other indexes.
  TQZLPto GetPto(int aIndex) const;
  // Arc point 1 to 4 in paper millimetres, or in the document's units; 0 for other indexes.
  float GetPtoMMX(int aIndex) const;
  float GetPtoMMY(int aIndex) const;
  float GetPX(int aIndex) const;
  float GetPY(int aIndex) const;
  // Arc point 1 to 3 from document units, then the analytic form from the three points; other
  // indexes do nothing. No undo command, no report.
  void SetPX(int aIndex, float aValue);
  void SetPY(int aIndex, float aValue);
  // Arc point 1 to 3 takes (aValX, aValY), then the analytic form and the bounds follow; other
  // indexes are ignored. No undo command, no report.
  void MoveBasePoint(int aIndex, int64_t aValX, int64_t aValY);
  // IQZLArcGrips: arc points 1 to 3.
  TQZLPto GripArcPoint(int aIndex) const override { return GetPto(aIndex); }
  // IQZLCurveShape: the circle of the bounding square, the angles and the direction.
  TQZLCurveShape CurveShape() const override {
    return TQZLCurveShape{BaseCenterX(), BaseCenterY(), BaseRadio(), BaseRadio(), fStartAngle, fEndAngle, fClockWise};
  }
  const IQZLCurveShape* AsCurveShape() const override { return this; }
  void DragArcPoint(int aIndex, int64_t bx, int64_t by) override { MoveBasePoint(aIndex, bx, by); }
  TQZArcShape GripArcShape() const override;
  void SetGripArcShape(const TQZArcShape& aShape) override;
  // The arc point, 1 to 4, as stored (for the painters and tests).
  const TQZLPto& ArcPoint(int aIndex) const { return fArcPoints[static_cast<size_t>(aIndex - 1)]; }

  // ---- Item contract ----
  // Within gap of the circle (at least 2) at an angle on the arc, or near an end.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  // Middle (arc point 4), ends (arc points 1 and 3) and tangent points.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  nlohmann::ordered_json WriteJson() const override;
  // Start and end (widened by the marker sizes where there are markers) and the circle's points
  // at the quarter angles the arc passes; the pen width does not enter.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  // Non-finite angles raise EConvertError.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // Centre and radius from the square; the arc points from the analytic form when due; the
  // bounds of the start, end and middle.
  void CalcBounds() override;
  void RotateLeft() override;
  void RotateRight() override;
  void WriteData(TBinaryWriter& bW) const override;
  // Non-finite angles raise EReadError; marker sizes are taken as stored.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckMove(float& ax, float& ay) const override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  void MoveBase(TQZLMoveOpt aOpt, bool aBounds, int64_t dx, int64_t dy, int64_t gridX, int64_t gridY) override;
  // Arc point 4.
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  void Move(float ax, float ay, TQZLMoveOpt moveOP) override;

 protected:
  double fStartAngle = 0;
  double fEndAngle = 0;
  double fSweepAngle = 0;
  bool fClockWise = false;
  bool fCalcPoints = true;
  int64_t fBaseX = 0, fBaseY = 0;
  int64_t fBaseRadio = 0;
  std::array<TQZLPto, 4> fArcPoints{};

 private:
  // The analytic form, the square and arc point 4 from arc points 1 to 3, then the bounds.
  void ArcFromPoints();
  // Arc points 1 to 4 from the analytic form.
  void PointsFromArc();
  void ArcBounds();
  // Arc point 4: the circle's point halfway along the signed sweep; the centre for radius 0.
  TQZLPto MiddlePoint() const;
  // The circle's point at angle a, the centre added before rounding.
  TQZLPto CirclePoint(double a) const;
};

}  // namespace pnd
