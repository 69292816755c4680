// The single-line text item: a text with its font, an optional background box with corner radius
// and paddings, alignments that decide which corner or edge of the box sits on the anchor (point
// 1), a quarter-turn angle, a horizontal scale, a display width for data-bound texts and a data
// binding.
//
// The item does not measure itself: the component class overrides Recalc, takes the font metrics
// and the width of the display text from the text measurement and ends in CalcBounds, which puts
// the unrotated size into point 2 and places the bounds around the anchor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/item_base.h"
#include "document/text_facets.h"
#include "editing/editor_facets.h"
#include "foundation/svg_text.h"

namespace pnd {

class TPNDBaseText : public TPNDBaseItem,
                     public TPNDBackFacet,
                     public TPNDRadioFacet,
                     public TPNDPaddingFacet,
                     public TPNDAlignFacet,
                     public TPNDDataFacet,
                     public IQZLAngle,
                     public TPNDTextFacet,
                     public IQZLDispWidthGrips {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseText(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Properties ----
  int32_t DispWidth() const { return fDispWidth; }
  // A value <= 0 or >= the measured width is stored as 0; then NotifyRecalc. No undo command.
  void SetDispWidth(int32_t aValue);
  float FontHeight() const { return GetFontHeight(); }
  float PaddingX() const { return GetPaddingX(); }
  float PaddingY() const { return GetPaddingY(); }
  float ScaleX() const { return fScaleX; }
  // 0.4 to 2; NotifyRecalc; no undo command.
  void SetScaleX(float aValue);
  const std::string& Text() const { return fText; }
  // The text shown: the design text, or the current value of a bound text.
  const std::string& DisplayText() const { return dText; }
  // Bounds extent in the document's units.
  float Height() const;
  float Width() const;
  // Measured values (written by the component's Recalc).
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  int32_t MeasuredWidth() const { return fWidth; }
  int32_t MeasuredHeight() const { return fHeight; }
  double Ratio() const { return fRatio; }
  // The face that measured the text, as the SVG writers place and name it.
  const TSVGFace& SVGFace() const { return fFace; }
  int32_t BasePaddingX() const { return fPaddingX; }
  int32_t BasePaddingY() const { return fPaddingY; }

  // ---- IQZLRadio: the corner radius in millimetres ----
  float GetRadio() const override { return GetRadioMM(); }
  // At most half the measured line height once the text has been measured; no undo command.
  void SetRadio(float aValue) override;

  // ---- IQZLData ----
  // Binds (or, with the catalogue's "Unassign" text in the name, unbinds); the text becomes the
  // data name. No undo command.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- IQZLAngle ----
  TQZLAngle GetAngle() const override { return fAngle; }
  // Re-places the box around the anchor; no undo command.
  void SetAngle(TQZLAngle aValue) override;

  // ---- IQZLFont: the first Single is the horizontal scale ----
  float GetInterline() const override { return fScaleX; }
  void SetInterline(float aValue) override { SetScaleX(aValue); }

  // ---- IQZLText ----
  float GetHeight() const override { return Height(); }
  // GetScaleX stays abstract here: the component class answers its scale.
  std::string GetText() const override { return fText; }
  // Records the old text; a non-empty text drops the binding of a linked, bound text; the display
  // text follows; NotifyRecalc unless the item is selected (edited in place).
  void SetText(const std::string& aValue) override;

  // ---- Display width ----
  // The display width when 0 < it < the measured width, else the measured width.
  int32_t GetEffectiveWidth() const;
  // The bounds cut to the display width along the text (a copy of the bounds without one).
  TQZLRect GetDisplayBoundsRect() const;
  // The editor's handle where the effective width ends: 1500 base points along the text and 3000
  // across, not scaled.
  TQZLRect GetDispWidthHandleRect() const;
  // False for a text not bound to data; else whether (bx, by) lies on the handle within aGap.
  bool PickDispWidthHandle(int64_t bx, int64_t by, int32_t aGap) const;
  // IQZLDispWidthGrips.
  TQZLRect GripDisplayBounds() const override { return GetDisplayBoundsRect(); }
  TQZLRect GripDispWidthHandle() const override { return GetDispWidthHandleRect(); }
  int32_t GripDispWidth() const override { return DispWidth(); }
  void SetGripDispWidth(int32_t aValue) override { SetDispWidth(aValue); }
  void DragDispWidth(int64_t bx, int64_t by) override { SetDispWidthFromMouse(bx, by); }
  // The width the mouse point gives (at least 1 mm) through SetDispWidth.
  void SetDispWidthFromMouse(int64_t bx, int64_t by);

  // ---- Item contract ----
  float RefX() const override;
  float RefY() const override;
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override {
    return TPNDBaseItem::PickTest(bx, by, gap, aInt);
  }
  nlohmann::ordered_json WriteJson() const override;
  // The data flag and a value to show.
  bool GetIsData() const override;
  // The shown text takes the bound value; with aRecalc the item is measured again (reason 1).
  void FillData(bool aRecalc) override;
  // Widens the extents (-1 = unset) by the bounds.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // Point 2 := point 1 + the measured size and twice the paddings (times the drawing scale); the
  // bounds are that box placed on the anchor by the alignments and the angle.
  void CalcBounds() override;
  // The type code (10), the common record and the text's fields.
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckMove(float& ax, float& ay) const override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // The recalculated state after a read: display text, data flag, NotifyRecalc.
  void AfterRead();

  // What is special about the text's facets: no font change but those all kinds share notifies
  // (colour and underline are read at the next paint); paddings and alignments re-place the box.
  const TFontRules& FontRules() const override;
  void PaddingChanged(bool) override { CalcBounds(); }
  void AlignChanged() override { CalcBounds(); }

  std::string fText;
  int32_t fAscent = 0;
  int32_t fDescent = 0;
  int32_t fPosUnderline = 0;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  float fScaleX = 1.0f;
  double fRatio = 1.0;
  TSVGFace fFace;
  std::string dText;
  int32_t fDispWidth = 0;

 private:
  void InitDefaults();
  // Whether a display width narrower than the measured width is set.
  bool HasDispWidth() const { return fDispWidth > 0 && fDispWidth < fWidth; }
  int64_t DrawScale() const;
};

}  // namespace pnd
