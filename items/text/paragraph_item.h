// The paragraph item: a text wrapped into the box between points 1 and 2, with font, line spacing,
// paddings, alignments, a quarter-turn angle, a background box with corner radius and a data
// binding.
//
// The component class lays the text out in Recalc through the text measurement and stores the
// lines (first character, character count, offset); the lines are persisted with the item, so
// the SVG writer needs no measurement. Line positions count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/item_2d.h"
#include "document/text_facets.h"
#include "foundation/svg_text.h"
#include "foundation/txt_inf.h"

namespace pnd {

class TItemInspector;

class TPNDBasePara : public TPND2DItem,
                     public IQZLWidthHeight,
                     public IQZLAngle,
                     public TPNDRadioFacet,
                     public TPNDPaddingFacet,
                     public TPNDAlignFacet,
                     public TPNDDataFacet,
                     public TPNDTextFacet {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The corner of the box that the stored lines are offsets from, in paper millimetres: the box's
  // corner where the turned text starts, moved inward by the paddings. PaddingX lies along the
  // text and PaddingY across it at every angle, as the painter places the lines.
  static void TextOrigin(TQZLAngle aAngle, float x1, float y1, float x2, float y2, float aPadX, float aPadY,
                         float& aX, float& aY);

  // ---- Properties ----
  bool IncHeight() const { return fIncHeight; }
  void SetIncHeight(bool aValue) { fIncHeight = aValue; }
  bool DecHeight() const { return fDecHeight; }
  void SetDecHeight(bool aValue) { fDecHeight = aValue; }
  const std::string& Text() const { return fText; }
  float Interline() const { return fInterline; }
  double GetRatio() const { return fRatio; }
  // The face that measured the text, as the SVG writers place and name it.
  const TSVGFace& SVGFace() const { return fFace; }
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  int32_t LineSize() const { return fLineSize; }
  const TxtLines& TxtPoints() const { return aTxtPoints; }
  // SetText without virtual dispatch.
  void SetTextValue(const std::string& aValue) { TPNDBasePara::SetText(aValue); }

  // ---- Size (IQZLSize, IQZLWidthHeight): the bounds in the document's units ----
  float GetHeight() const override;
  float GetWidth() const override;
  // Point 2 follows with a position command; the lines are laid out again.
  void SetHeight(float aValue) override;
  void SetWidth(float aValue) override;
  // Point 2 follows without an undo command; NotifyRecalc.
  void SetBaseHeight(int64_t aValue) override;
  void SetBaseWidth(int64_t aValue) override;

  // ---- IQZLAngle ----
  TQZLAngle GetAngle() const override { return fAngle; }
  // NotifyRecalc; no undo command.
  void SetAngle(TQZLAngle aValue) override;

  // ---- IQZLRadio: the corner radius in the document's units ----
  float GetRadio() const override;
  // Stored without a check, an undo command or a change report.
  void SetRadio(float aValue) override;

  // ---- IQZLData ----
  // A bound paragraph shows its data name; tells the observers change kind 13. Queues no layout
  // and records no undo command.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- IQZLFont: the first Single is the line spacing ----
  float GetInterline() const override { return fInterline; }
  // 0.2 to 4; no undo command.
  void SetInterline(float aValue) override;

  // ---- IQZLText ----
  float GetScaleX() const override { return 1.0f; }
  std::string GetText() const override { return fText; }
  // NotifyRecalc; no undo command. Virtual for kinds derived from the paragraph.
  void SetText(const std::string& aValue) override;

  // ---- Item contract ----
  float RefX() const override;
  float RefY() const override;
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override {
    return TPNDBaseItem::PickTest(bx, by, gap, aInt);
  }
  nlohmann::ordered_json WriteJson() const override;
  bool GetIsData() const override;
  // The text takes the bound value; with aRecalc it is laid out again (reason 2).
  void FillData(bool aRecalc) override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The normalised box of points 1 and 2; outside a read, a new width or height lays the lines
  // out again.
  void CalcBounds() override;
  // The item's type code (11 for a paragraph), the 2D record and the paragraph's fields with its stored lines.
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // The paragraph's inspector rows up to its memo, which the rich text replaces by its own.
  void ParagraphRows(TItemInspector& aInspector);
  // Kinds built on the paragraph: the same item under their own type code.
  TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType);
  TPNDBasePara(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, TQZLItemType aType);
  // The box line of the SVG export (under a pen or a fill), shared with the kinds built on it.
  void WriteSVGBox(std::vector<std::string>& svg, TQZLExportSVG ExportType, float Factor) const;

  // What is special about the paragraph's facets: a new font colour repaints; paddings and
  // alignments lay the lines out again.
  const TFontRules& FontRules() const override;
  void PaddingChanged(bool) override { NotifyRecalc(); }
  void AlignChanged() override { NotifyRecalc(); }

  bool fIncHeight = false;
  bool fDecHeight = false;
  std::string fText;
  int32_t fAscent = 0;
  int32_t fDescent = 0;
  int32_t fPosUnderline = 0;
  float fInterline = 1.0f;
  int32_t fLineSize = 0;
  double fRatio = 1.0;
  TSVGFace fFace;
  TxtLines aTxtPoints;

};

}  // namespace pnd
