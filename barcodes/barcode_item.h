// The one-dimensional barcode item: a code with its symbology, module width, bar height, wide
// factor, quiet zones, the font of its human-readable digits, a horizontal alignment, a quarter
// turn and an optional data binding that replaces the code at print time.
//
// Point 1 is the anchor the user places; point 2 follows from the symbol's size (CalcSize) and is
// never set directly. The size needs the prepared code and the digits' font metrics, which only the
// component class can supply (it measures text): until its Recalc has run, the item holds no valid
// code and writes no SVG.
//
// Codes are 8-bit Windows-1252 byte strings; a value with a character Windows-1252 lacks is kept as
// typed (UTF-8, CodeIsUtf8) and no symbology encodes it. The binary record and JSON hold the code
// as UTF-8, as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/code_item.h"
#include "barcodes/code_value.h"
#include "foundation/svg_text.h"

namespace pnd {

class TPNDBaseBarcode : public TPNDBaseCode,
                        public IQZLBar1D2D,
                        public IQZLBarcode,
                        public IQZLAngle,
                        public IQZLPadding {
 public:
  // Build through TPNDBaseItem::Create (of the component class).
  TPNDBaseBarcode(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseBarcode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Properties (lengths in millimetres; compared and stored in micrometres) ----
  // IQZLAngle. A new angle is stored, recalculated and placed; no undo command.
  TQZLAngle GetAngle() const override { return fAngle; }
  void SetAngle(TQZLAngle aValue) override;
  // haJustify is stored as haLeft.
  TQZLHorzAlign GetHorzAlign() const override { return fHorzAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue);

  // IQZLBar1D2D. Module width at least 0.12 mm and bar height at least 2 mm; each change records
  // one undo command (none when the clamped value is the stored one).
  float GetBarWidth() const override;
  float GetBarHeight() const override;
  float GetBarWidthFactor() const override { return fFactor; }
  void SetBarWidthFactor(float aValue) override;
  void SetBarHeight(float aValue) override;
  void SetBarWidth(float aValue) override;

  float GetDistance() const;
  void SetDistance(float aValue);

  // IQZLPadding: at least 0.
  float GetPaddingX() const override;
  float GetPaddingY() const override;
  void SetPaddingX(float aValue) override;
  void SetPaddingY(float aValue) override;

  bool GetShowNumber() const override { return fShowNumber; }
  void SetShowNumber(bool aValue);
  TQZL128AutoType E128Auto() const { return f128Auto; }
  void SetE128Auto(TQZL128AutoType aValue) { f128Auto = aValue; }
  bool Checksum() const { return fCheckSum; }
  void SetChecksum(bool aValue);
  bool IgnoreParentheses() const { return fIgnoreParentheses; }
  TQZLCheckType CheckType() const { return fCheckType; }
  std::string GetFontName() const override { return fFontName; }
  void SetFontName(const std::string& aValue);
  // At least 1 mm.
  float GetFontHeight() const override;
  void SetFontHeight(float aValue);
  // The code as entered: Windows-1252 bytes, or the UTF-8 text when CodeIsUtf8.
  std::string GetBarCode() const override { return fCode; }
  // Takes Windows-1252 bytes.
  void SetBarCode(const std::string& aValue);
  bool CodeIsUtf8() const { return fCodeUtf8; }
  TCodeValue StoredCode() const { return TCodeValue{fCode, fCodeUtf8}; }
  // The code as typed (UTF-8), and set so: Windows-1252 bytes where they hold it, else kept as
  // typed, which no symbology encodes (the item shows the invalid code).
  std::string CodeText() const;
  void SetCodeText(const std::string& aText);
  TQZLBarType GetCodeType() const override { return fCodeType; }
  void SetCodeType(TQZLBarType aValue);

  // ---- IQZLBarcode: what the painters and the SVG bar writer read ----
  std::string GetCCode() const override { return fCCode; }
  std::string GetDrCode() const override { return fDrCode; }
  float GetDrawValue(float aValue, int32_t dpi) const override;
  int32_t GetPrintValue(float aValue, int32_t dpi) const override;

  // ---- IQZLData ----
  // The shared binding, then the code is prepared again.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- Derived state (right after a recalculation) ----
  bool IsValid() const { return fIsValid; }
  int32_t BarCodeWidth() const { return fBarCodeWidth; }
  int32_t BarCodeHeight() const { return fBarCodeHeight; }
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  double Ratio() const { return fRatio; }
  // The face that measured the digits, as the SVG writers place and name it.
  const TSVGFace& SVGFace() const { return fFace; }

  // Symbol width in micrometres, paddings included, stored and returned: aPattern measured, or,
  // with aRecalc and a valid code, the code prepared again and its new pattern. An invalid code
  // measures 60 modules.
  int32_t CalcBarCodeWidth(const std::string& aPattern, bool aRecalc);
  // Bar height, both Y paddings and, with the digits shown, the font's ascent and descent.
  int32_t CalcBarCodeHeight() const;
  // Keeps the wide factor in the symbology's range: 2 .. 3 for the symbologies with wide elements
  // (2.25 .. 3 for Matrix 2 of 5), 1 .. 6 for the others, which do not use it.
  void CheckFactor();
  // The range CheckFactor keeps a symbology's wide factor in.
  static void FactorRange(TQZLBarType aType, float& aMin, float& aMax);

  // ---- Item contract ----
  float RefX() const override;
  float RefY() const override;
  nlohmann::ordered_json WriteJson() const override;
  // The code takes the bound value in Windows-1252; with aRecalc it is prepared again (reason 2).
  // Without a value to show the code stays.
  void FillData(bool aRecalc) override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  // Nothing while the code is not valid; else the background (when filled) and the bars and
  // digits as one entry.
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The box from point 1 to point 2 placed by the alignment (top) and turned by the angle.
  void CalcBounds() override;
  // Point 2 from the symbol's size times the drawing scale, then the bounds.
  void CalcSize() override;
  void WriteData(TBinaryWriter& bW) const override;
  // Enumeration values outside their range are refused with ERangeError.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // Whether the current code can be encoded with the item's symbology and flags.
  bool CodeIsValid() const;
  // Every output that writes a label (export, SVG) refuses a code the symbology refuses, as the
  // print does, instead of leaving the label without its code.
  void CheckOutput() const;
  // The prepared code, its element pattern and the Code 128 subset sequence of the current code,
  // which must be valid. A full-ASCII Code 39 pattern is told whether a check character ends the
  // prepared code.
  void PrepareCode(std::string& aCCode, std::string& aDrCode, TQZL128AutoType& aAuto128) const;
  // Raises ERangeError when the code, as its recalculation will lay it out, is wider than 32
  // bits allow: a reader refuses such a record instead of keeping an item whose every later
  // recalculation would fail. The layout it makes is kept (LayOutCode) for that recalculation.
  void CheckCodeWidth();
  // Sets fIsValid and, for a valid code, fCCode, fDrCode and f128Auto from the code, symbology
  // and flags, unless they still hold the layout of the same values: a read lays every code out
  // to check its width, and the recalculation that ends the read would otherwise do it again.
  void LayOutCode();

  std::string fCode;
  // fCode holds UTF-8: the value has a character that Windows-1252 lacks.
  bool fCodeUtf8 = false;
  int32_t fBarWidth = 300;
  int32_t fDistance = 0;
  int32_t fBarHeight = 10000;
  int32_t fPaddingX = 3000;
  int32_t fPaddingY = 0;
  bool fShowNumber = true;
  bool fCheckSum = false;
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLCheckType fCheckType = TQZLCheckType::ctMod10;
  TQZLBarType fCodeType = TQZLBarType::btCODE39;
  float fFactor = 3.0f;
  // Written by the SVG output too, which prepares the code again (as a const operation).
  mutable TQZL128AutoType f128Auto = TQZL128AutoType::at128None;
  bool fIgnoreParentheses = false;
  std::string fFontName = "Arial";
  int32_t fAscent = 2716;
  int32_t fDescent = 636;
  int32_t fPosUnderline = 0;
  int32_t fLineSize = 0;
  int32_t fFontHeight = 3000;
  int32_t fBarCodeWidth = 0;
  int32_t fBarCodeHeight = 0;
  double fRatio = 1.0;
  TSVGFace fFace;
  std::string fCCode;
  std::string fDrCode;
  bool fIsValid = false;

 private:
  void Init();
  void StoreCode(TCodeValue aValue);

  // What LayOutCode last laid out, and what it left in f128Auto and fIsValid; once the width
  // check has measured it, the bars' width for that module width and factor.
  struct TLayoutInputs {
    std::string code;
    bool utf8;
    TQZLBarType codeType;
    bool checkSum, ignoreParentheses, showNumber, valid;
    TQZL128AutoType subsets;
    bool measured = false;
    int32_t barWidth = 0;
    float factor = 0;
    int32_t bars = 0;
  };
  // The bars' width of the laid-out pattern as LayOutCode's memo holds it, or measured now.
  int32_t LaidOutBars();
  std::optional<TLayoutInputs> fLaidOut;
};

}  // namespace pnd
