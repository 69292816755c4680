// The level gauge: a value against a maximum in a circle, as a liquid filling the disc from one
// side (fluid kinds) or as an arc along the rim (radial kinds), with one centred text.
//
// The centre text is the fixed Text, else the value as a percentage of the maximum (the value
// itself when the maximum is 0), formatted by Format with the user's separators. A bound gauge
// takes its value from the current record in preview, export and print.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/svg_text.h"
#include "items/charts/value_chart.h"

namespace pnd {

class TPNDBaseLevel : public TPNDValueChart,
                      public IQZLSText,
                      public IQZLAngle,
                      public IQZLFont,
                      public IQZLRadio,
                      public IQZLCenter,
                      public IQZLValueColor {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseLevel(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseLevel(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  int32_t BaseCenterX() const { return static_cast<int32_t>(fBaseX); }
  int32_t BaseCenterY() const { return static_cast<int32_t>(fBaseY); }
  int32_t BaseRadio() const { return fBaseRadio; }
  int64_t StoredCenterX() const { return fBaseX; }
  int64_t StoredCenterY() const { return fBaseY; }

  // ---- Properties (no undo command unless said) ----
  TQZLLevelType LevelType() const { return fLevelType; }
  void SetLevelType(TQZLLevelType aValue) { fLevelType = aValue; }
  float Value() const { return fValue; }
  // Within -1000 .. Maximum.
  void SetValue(float aValue);
  float Maximum() const { return fMaximum; }
  // Within 0 .. 1000; lowers Value to it.
  void SetMaximum(float aValue);
  // ---- IQZLValueColor: a colour command of index 5 ----
  TAlphaColor GetValueColor() const override { return fValueColor; }
  void SetValueColor(TAlphaColor aValue) override;
  float AngleGap() const { return fAngleGap; }
  // Within 0 .. 270 degrees.
  void SetAngleGap(float aValue);
  const std::string& Field() const { return fField; }
  const std::string& Format() const { return fFormat; }
  bool Strikeout() const { return fStrikeout; }
  int32_t BaseFontHeight() const { return fFontHeight; }
  double GetRatio() const { return fRatio; }
  const std::string& DText() const { return fDText; }
  const std::string& PText() const { return fPText; }
  float ValData() const { return aValData; }
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  const TSVGFace& SVGFace() const { return fFace; }

  // The value and text the current record gives a bound gauge (as FillData stores them); false
  // while unbound or without data, leaving both untouched. Writes nothing into the item.
  bool BoundValue(float& aValue, std::string& aText) const;

  // ---- IQZLSText (a text command of index 3) ----
  std::string GetText() const override { return fText; }
  void SetText(const std::string& aValue) override;
  // ---- IQZLAngle: stored without a command ----
  TQZLAngle GetAngle() const override { return fAngle; }
  void SetAngle(TQZLAngle aValue) override;
  // ---- IQZLFont ----
  float GetInterline() const override { return 1.0f; }
  std::string GetFontName() const override { return fFontName; }
  float GetFontHeight() const override { return static_cast<float>(fFontHeight / 1000.0L); }
  bool GetBold() const override { return fBold; }
  bool GetItalic() const override { return fItalic; }
  bool GetUnderline() const override { return fUnderline; }
  TAlphaColor GetFontColor() const override { return fFontColor; }
  void SetFontName(const std::string& aValue) override;
  void SetFontColor(TAlphaColor aValue) override;
  // At least 1 mm; records no undo step (the inspector's edit of it does).
  void SetFontHeight(float aValue) override;
  void SetInterline(float) override {}
  void SetBold(bool aValue) override;
  void SetItalic(bool aValue) override;
  void SetUnderline(bool aValue) override;
  void SetStrikeout(bool aValue) override { fStrikeout = aValue; }
  // ---- IQZLRadio (document units) ----
  float GetRadio() const override;
  int32_t GetBaseRadio() const override;
  void SetBaseRadio(int32_t aValue) override;
  void SetRadio(float aValue) override;
  // ---- IQZLCenter ----
  float GetCenterX() const override;
  float GetCenterY() const override;
  int64_t GetBaseCenterX() const override;
  int64_t GetBaseCenterY() const override;
  // Kept inside the label (without the drawing scale); a float command of index 3 or 4.
  void SetCenterX(float aValue) override;
  void SetCenterY(float aValue) override;

  // ---- IQZLData: the format is kept and re-formats the text ----
  std::string GetFormat() const override { return fFormat; }
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- Item contract ----
  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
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
  TQZLBase CenterPoint() const override { return TQZLBase{fBaseX, fBaseY}; }
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // The display text from Text, Value, Maximum and Format; the print text follows it.
  void UpdateDText();
  // The shown number formatted as the centre text shows it.
  std::string FormatNumber(long double aNumber) const;
  void SwapKind();

  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  std::string fFontName = "Arial";
  TAlphaColor fFontColor = 0xFF000000;
  TAlphaColor fValueColor = 0xFFFFD700;
  TQZLLevelType fLevelType = TQZLLevelType::ltFluidVert;
  float fValue = 50.0f;
  float fMaximum = 100.0f;
  std::string fText;
  std::string fFormat;
  float fAngleGap = 0;
  int64_t fBaseX = 0, fBaseY = 0;
  int32_t fBaseRadio = 0;
  int32_t fAscent = 0, fDescent = 0;
  int32_t fFontHeight = 5000;
  double fRatio = 1.0;
  float fAngleF = 0, fAngleS = 0;
  std::string fDText;
  std::string fPText;
  float aValData = 0;
  // The face the component measured the centre text with (baseline and font-family in SVG).
  TSVGFace fFace;
};

}  // namespace pnd
