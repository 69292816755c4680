// The Nutri-Score label: a rounded panel with an optional title band and a strip of the five
// letter cells A to E, the current letter's cell grown and drawn last so that it covers its
// neighbours. Two styles (title above or beside the strip), four quarter turns and a
// black-and-white mode.
//
// The layout is paper millimetres: the panel's corner, size and radii through the drawing scale,
// margin, gaps and pens as they stand. The SVG writer and both painters place everything through
// Layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/platform_types.h"
#include "foundation/svg_text.h"
#include "items/charts/value_chart.h"

namespace pnd {

struct TNutriCell {
  TRectF rect;         // paper millimetres
  char32_t letter = 'A';
  int index = 0;       // 0 .. 4, the colour's letter
  bool current = false;
};

struct TNutriLayout {
  TRectF panel;             // the item's rectangle
  bool title = false;
  float titleSize = 0;      // font size of the title
  TPointF titleAt;          // the title's anchor (start, middle or end by the alignment)
  int turn = 0;             // quarter turns of the title, counter-clockwise
  float letterSize = 0;     // font size of the letters of the unselected cells
  std::vector<TNutriCell> cells;  // in painting order; the current cell last
};

class TPNDBaseNutri : public TPNDValueChart, public IQZLWidthHeight, public IQZLAngle, public IQZLRadio {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseNutri(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseNutri(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Properties; no setter records a command ----
  TQZLNutriType NutriType() const { return fNutriType; }
  void SetNutriType(TQZLNutriType aValue) { fNutriType = aValue; }
  float Gap() const { return static_cast<float>(fGap / 1000.0L); }
  float GapValue() const { return static_cast<float>(fGapValue / 1000.0L); }
  float Margin() const { return static_cast<float>(fMargin / 1000.0L); }
  void SetGap(float aValue);
  void SetGapValue(float aValue);
  void SetMargin(float aValue);
  // Document units; at most a twelfth of the width.
  float InnerRadio() const;
  void SetInnerRadio(float aValue);
  int32_t BaseInnerRadio() const { return fInnerRadio; }
  float GetRadioMM() const { return static_cast<float>(fRadio / 1000.0L); }
  float GetInnerRadioMM() const { return static_cast<float>(fInnerRadio / 1000.0L); }
  TAlphaColor LetterColor(int aIndex) const { return fColors[aIndex < 0 || aIndex > 4 ? 0 : aIndex]; }
  void SetLetterColor(int aIndex, TAlphaColor aValue);
  TAlphaColor TitleColor() const { return fTitleColor; }
  void SetTitleColor(TAlphaColor aValue) { fTitleColor = aValue; }
  TAlphaColor CharColor() const { return fCharColor; }
  void SetCharColor(TAlphaColor aValue) { fCharColor = aValue; }
  TAlphaColor ValueColor() const { return fValueColor; }
  void SetValueColor(TAlphaColor aValue) { fValueColor = aValue; }
  char32_t Value() const { return fValue; }
  // A to E as given; any other character stores A.
  void SetValue(char32_t aValue);
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& aValue);
  TQZLHorzAlign TitleAlign() const { return fTitleAlign; }
  void SetTitleAlign(TQZLHorzAlign aValue) { fTitleAlign = aValue; }
  bool ShowTitle() const { return fShowTitle; }
  void SetShowTitle(bool aValue) { fShowTitle = aValue; }
  bool BlackWhite() const { return fBlackWhite; }
  void SetBlackWhite(bool aValue) { fBlackWhite = aValue; }
  const std::string& Field() const { return fField; }
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  const TSVGFace& SVGFace() const { return fFace; }

  // A 0, B 1, C 2, D 3, E 4; 1 for any other letter.
  int ValChar() const;
  // 1 B, 2 C, 3 D, 4 E, anything else A.
  void SetValChar(int aValue);

  // The letter a data text gives: upper-cased, A to E, else (also when empty) A.
  static char32_t LetterOfData(const std::string& aText);
  // The letter the current record gives a bound item; false while unbound. Writes nothing.
  bool BoundLetter(char32_t& aLetter) const;
  // The panel laid out around aLetter as the current letter.
  TNutriLayout Layout(char32_t aLetter) const;

  // ---- IQZLWidthHeight ----
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }
  // ---- IQZLAngle ----
  TQZLAngle GetAngle() const override { return fAngle; }
  void SetAngle(TQZLAngle aValue) override;
  // ---- IQZLRadio (document units) ----
  float GetRadio() const override;
  int32_t GetBaseRadio() const override { return fRadio; }
  void SetBaseRadio(int32_t aValue) override { fRadio = aValue; }
  // At most half the height.
  void SetRadio(float aValue) override;

  // ---- Item contract ----
  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  int32_t fMargin = 2000;
  int32_t fGap = 0;
  int32_t fGapValue = 1000;
  int32_t fRadio = 5000;
  int32_t fInnerRadio = 1000;
  char32_t fValue = 'A';
  std::string fTitle = "NUTRI-SCORE";
  bool fShowTitle = true;
  bool fBlackWhite = false;
  TQZLHorzAlign fTitleAlign = TQZLHorzAlign::haLeft;
  TQZLNutriType fNutriType = TQZLNutriType::ntStyle1;
  TAlphaColor fColors[5] = {0xFF00862D, 0xFF5BBF00, 0xFFFFC800, 0xFFFE7000, 0xFFFF0000};
  TAlphaColor fTitleColor = 0xFFBDC8D1;
  TAlphaColor fCharColor = 0xFFFFFFFF;
  TAlphaColor fValueColor = 0xFF90EE90;
  // The metrics of the letters' face, written by the painter; the face for the SVG text.
  int32_t fAscent = 0, fDescent = 0;
  TSVGFace fFace;
};

}  // namespace pnd
