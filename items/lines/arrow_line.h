// The arrow line (item type itArrowLine): a straight line with an optional marker at each end and
// an optional text along it: a fixed text, the measured length of the line in the document's
// units, or a value of the data binding. Points 1 and 2 are the line's ends; points 3 and 4 are
// where the line stops before the text and starts again after it, set by the component's layout.
//
// The model builds the shown text (DText) and keeps the layout fields; the component's
// TPNDArrowLine measures the text and fills them.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_base.h"
#include "editing/cad_facets.h"
#include "editing/editor_facets.h"
#include "foundation/svg_text.h"
#include "items/lines/line_ends.h"

namespace pnd {

class TPNDBaseArrowLine : public TPNDBaseItem,
                          public TPNDLineEnds,
                          public IQZLData,
                          public IQZLSText,
                          public IQZLFont,
                          public IQZLMeasuredLength,
                          public IQZLArrowText {
 public:
  // Build through TPNDBaseItem::Create. The marker sizes come from the document settings through
  // the size setters, so a new arrow line records two size commands while undo is on.
  TPNDBaseArrowLine(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseArrowLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Font (IQZLFont) ----
  float GetInterline() const override { return 1.0f; }
  std::string GetFontName() const override { return fFontName; }
  float GetFontHeight() const override;
  int32_t GetBaseFontHeight() const { return fFontHeight; }
  bool GetBold() const override { return fBold; }
  bool GetItalic() const override { return fItalic; }
  bool GetUnderline() const override { return fUnderline; }
  bool GetStrikeout() const { return fStrikeout; }
  TAlphaColor GetFontColor() const override { return fFontColor; }
  void SetFontName(const std::string& aValue) override;
  void SetFontColor(TAlphaColor aValue) override;
  // At least 1 mm; records no undo step (the inspector's edit of it does).
  void SetFontHeight(float aValue) override;
  void SetInterline(float) override {}
  void SetBold(bool aValue) override;
  void SetItalic(bool aValue) override;
  void SetUnderline(bool aValue) override;
  // The strikeout flag is only persisted.
  void SetStrikeout(bool) override {}

  // ---- Text (IQZLSText) ----
  std::string GetText() const override { return fText; }
  // A non-empty text unbinds a bound item; the shown text follows the text.
  void SetText(const std::string& aValue) override;
  const std::string& DText() const { return fDText; }
  TQZLTextPos GetTextPos() const override { return fTextPos; }
  // tpHorz sets the text angle to 0 and tpVert to -pi/2 at once.
  void SetTextPos(TQZLTextPos aValue) override;
  bool GetTextMeasure() const override { return fTextMeasure; }
  void SetTextMeasure(bool aValue) override;
  bool ShowsMeasuredLength() const override { return fTextMeasure; }
  // Whether the line is drawn in two pieces around its text (through points 3 and 4).
  bool IsSplit() const;

  // ---- Layout of the last recalculation ----
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  int32_t TxtWidth() const { return fTxtWidth; }
  double Ratio() const { return fRatio; }
  // The face that measured the text, as the SVG writers place and name it.
  const TSVGFace& SVGFace() const { return fFace; }
  float AngleText() const { return fAngleText; }
  TQZLPto TextOrigin() const { return TQZLPto{fTxtX, fTxtY}; }
  TQZLPto PrintTextOrigin() const { return TQZLPto{fPTxtX, fPTxtY}; }

  // ---- Data binding (IQZLData) ----
  // ftNone while the document's data is not linked.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override;
  std::string GetFormat() const override { return fFormat; }
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- Item contract ----
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  // Middle and end points only.
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  nlohmann::ordered_json WriteJson() const override;
  // Bound, and the bound source has a value to show now.
  bool GetIsData() const override;
  // The shown text takes the bound value; with aRecalc the item is measured again (reason 1).
  void FillData(bool aRecalc) override;
  // Points 1 and 2, widened by the marker sizes where there are markers; no pen width.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The bounds of points 1 and 2; queues a recalculation, which lays the text out again.
  void CalcBounds() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // Builds the shown text: the measured length while TextMeasure is on, else the text unless
  // the item is bound.
  void Recalc(uint16_t aReason) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

  // The binary format version from which the data-binding fields are stored.
  static constexpr int32_t kDataVersion = 3100;

 protected:
  // The style and marker setters of TPNDLineEnds repaint an arrow line.
  void LineEndsChanged() override { NotifyChanged(); }

  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  std::string fFontName = "Arial";
  TAlphaColor fFontColor = 0xFF000000;
  std::string fText;
  std::string fDText;
  TQZLTextPos fTextPos = TQZLTextPos::tpAbove;
  bool fTextMeasure = false;
  std::string fField;
  std::string fFormat;
  TQZLFillType fFillType = TQZLFillType::ftNone;
  int32_t fAscent = 0, fDescent = 0;
  int32_t fFontHeight = 3500;
  int32_t fTxtWidth = 0;
  double fRatio = 1.0;
  TSVGFace fFace;
  float fAngleText = 0;
  int64_t fTxtX = 0, fTxtY = 0, fPTxtX = 0, fPTxtY = 0;

};

}  // namespace pnd
