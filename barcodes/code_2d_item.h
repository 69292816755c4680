// What the two-dimensional code items (PDF417, Data Matrix, QR code) have in common: module width
// and height with an optional ratio that ties them, paddings, horizontal and vertical alignment
// of the symbol against point 1, the item's quarter turn, a data binding, and the symbol's size,
// bounds, SVG output and records. A kind adds its encoder and the fields the encoder needs, and
// tells the shared part where its dark modules or bars lie (TCodeBars).
//
// Point 1 is the anchor; point 2 is derived from the symbol's size and never set directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/code_item.h"
#include "barcodes/code_value.h"

namespace pnd {

// One dark rectangle of a symbol, in modules across and rows down from the symbol's top-left
// corner (paddings excluded).
struct TCodeBar {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// A symbol as painted: its extent in modules and rows and its dark rectangles in painting order.
// An empty symbol (a code that gave none) has no bars and an extent of 0 x 0 for the matrix
// codes, or the empty 1 x 3 grid for PDF417.
struct TCodeBars {
  int64_t modulesX = 0;
  int64_t rows = 0;
  std::vector<TCodeBar> bars;
};

// The smallest module sizes of a kind and whether a new ratio raises the height to its minimum.
struct TCodeModuleLimits {
  int32_t minWidth;
  int32_t minHeight;
  bool ratioRaisesHeight;
};

class TPNDBase2DCode : public TPNDBaseCode,
                       public IQZLBar1D2D,
                       public IQZLAngle,
                       public IQZLAlign,
                       public IQZLPadding {
 public:
  // ---- Properties (lengths in millimetres; stored in micrometres) ----
  // IQZLAngle: stored and placed; no undo command.
  TQZLAngle GetAngle() const override { return fAngle; }
  void SetAngle(TQZLAngle aValue) override;
  // IQZLAlign: stored (haJustify too) and placed; no undo command.
  TQZLHorzAlign GetHorzAlign() const override { return fHorzAlign; }
  TQZLVertAlign GetVertAlign() const override { return fVertAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue) override;
  void SetVertAlign(TQZLVertAlign aValue) override;

  // IQZLBar1D2D. Width and height each record one undo command and keep the kind's minimum; with
  // a ratio above 0 the other length follows. The ratio records none; negative or not finite is 0.
  float GetBarWidth() const override;
  float GetBarHeight() const override;
  float GetBarWidthFactor() const override { return fFactor; }
  void SetBarWidthFactor(float aValue) override;
  void SetBarHeight(float aValue) override;
  void SetBarWidth(float aValue) override;
  float GetRatio() const { return fFactor; }
  void SetRatio(float aValue) { SetBarWidthFactor(aValue); }

  // IQZLPadding: at least 0; no undo command.
  float GetPaddingX() const override;
  float GetPaddingY() const override;
  void SetPaddingX(float aValue) override;
  void SetPaddingY(float aValue) override;

  // The code as the kind stores it: for PDF417 and Data Matrix Windows-1252 bytes, or the UTF-8
  // text of a value Windows-1252 cannot hold (CodeIsUtf8); UTF-8 for QR.
  const std::string& GetCode() const { return fCode; }
  bool CodeIsUtf8() const { return fCodeUtf8; }
  TCodeValue StoredCode() const { return TCodeValue{fCode, fCodeUtf8}; }
  // The stored code as UTF-8, as typed and as records and JSON hold it.
  virtual std::string CodeText() const;
  // The code a bound or printed value (UTF-8) becomes (QR: its text, its flag unused).
  virtual TCodeValue CodeOfValue(const std::string& aValue) const;
  // Sets the code from UTF-8 as typed, as records hold it (QR: no accent removal), and notifies
  // (the component's Recalc re-encodes and reports a refusal); no undo command.
  void SetCodeText(const std::string& aText);

  // ---- Derived state ----
  // The symbol's size in micrometres on paper, paddings included (64 bits: huge module sizes and
  // paddings saturate instead of wrapping).
  int64_t BarCodeWidth() const { return fBarCodeWidth; }
  int64_t BarCodeHeight() const { return fBarCodeHeight; }
  // modules x module width + both X paddings; rows x module height + both Y paddings.
  int64_t SymbolWidth(int64_t aModules) const;
  int64_t SymbolHeight(int64_t aRows) const;
  // The stored symbol, as the SVG output and Draw paint it.
  virtual TCodeBars StoredBars() const = 0;
  // The symbol of aCode (the kind's stored form), encoded afresh with the item's settings, as
  // Print paints it. False when the encoder refuses the code (or, for PDF417, the code is empty).
  virtual bool EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const = 0;
  // The same for Windows-1252 bytes (QR: UTF-8).
  bool EncodeBars(const std::string& aCode, TCodeBars& aBars) const { return EncodeBars(TCodeValue{aCode, false}, aBars); }
  // Whether the stored code is one the encoder refused (the item shows no symbol for it).
  virtual bool CodeRefused() const { return fRefused; }
  // Whether the encoder, with the item's settings, refuses aCode (the kind's stored form).
  virtual bool RefusesCode(const TCodeValue& aCode) const;
  // Raises ECodeNotEncodable for aCode, naming the kind, the value and how much of it the kind
  // holds with the item's settings.
  [[noreturn]] void RefuseCode(const TCodeValue& aCode) const;
  // Every output that writes a label (export, SVG) refuses a stored code the encoder refused, as
  // the print does, instead of leaving the label without its code.
  void CheckOutput() const;
  // "PDF417", "QR Code" or "Data Matrix".
  const char* SymbologyName() const;

  // ---- Item contract ----
  float RefX() const override;
  float RefY() const override;
  // The code takes the bound value; with aRecalc the item re-encodes (reason 1), and a value the
  // encoder refuses leaves the empty symbol and CodeRefused (a print copy reports it when it is
  // exported). Without a value to show the code stays.
  void FillData(bool aRecalc) override;
  nlohmann::ordered_json WriteJson() const override;
  // Keeps the stored code even when its encoder refuses it: the item then shows an empty symbol.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  // The background when filled, then one rectangle per dark module or bar, turned about point 1.
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // The box of points 1 and 2 placed by both alignments and the angle.
  void CalcBounds() override;
  // Point 2 from the symbol's size times the drawing scale, then the bounds.
  void CalcSize() override;
  // Re-encodes the stored code for every reason. A code the encoder refuses leaves the empty
  // symbol and CodeRefused, and raises RefuseCode's error: the item never keeps the symbol of an
  // earlier code.
  void Recalc(uint16_t aReason) override;
  // The inspector's code row refuses a code the encoder refuses before anything changes.
  void CheckInspector(const TInspectorEdit& aEdit) const override;
  void WriteData(TBinaryWriter& bW) const override;
  // Enumerations outside their range raise ERangeError; a stored code the encoder refuses is kept
  // (empty symbol) and the load goes on.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;

 protected:
  TPNDBase2DCode(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer,
                 TCodeModuleLimits aLimits);

  // Recomputes the symbol from fCode and sizes the item; an encoder's refusal passes out and the
  // item keeps its previous symbol (PDF417 refuses nothing here: see its class). Called through
  // EncodeStored.
  virtual void Encode() = 0;
  // The symbol becomes the empty one (a stored code its encoder refuses).
  virtual void ClearSymbol() = 0;
  // Encodes the stored code; a refusal leaves the empty symbol and CodeRefused, and false.
  bool EncodeStored();
  // EncodeStored, raising RefuseCode's error for a refusal.
  void EncodeOrRefuse();
  // Width and height of the stored symbol from its extent; then CalcSize.
  void SizeFromSymbol(int64_t aModulesX, int64_t aRows);

  // The kind's own JSON keys before the shared ones and after "Factor"; the same for records.
  virtual void WriteJsonHead(nlohmann::ordered_json& j) const = 0;
  virtual void WriteJsonTail(nlohmann::ordered_json&) const {}
  virtual void ReadJsonHead(const nlohmann::ordered_json& j) = 0;
  virtual void ReadJsonTail(const nlohmann::ordered_json&) {}
  virtual void WriteDataHead(TBinaryWriter& bW) const = 0;
  virtual void WriteDataTail(TBinaryWriter&) const {}
  virtual void ReadDataHead(TBinaryReader& bR) = 0;
  virtual void ReadDataTail(TBinaryReader&) {}
  // The stored code from UTF-8 as records and JSON hold it (no accent removal).
  virtual void StoreCodeText(const std::string& aText);
  void StoreCode(TCodeValue aValue);

  std::string fCode;
  // fCode holds the UTF-8 text of a value Windows-1252 cannot hold (PDF417 and Data Matrix).
  bool fCodeUtf8 = false;
  int32_t fBarWidth = 300;
  int32_t fBarHeight = 300;
  int32_t fPaddingX = 2000;
  int32_t fPaddingY = 2000;
  float fFactor = 0;
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaTop;
  int64_t fBarCodeWidth = 0;
  int64_t fBarCodeHeight = 0;
  // The extent of the stored symbol, for the size setters.
  int64_t fModulesX = 0;
  int64_t fModuleRows = 0;
  // The stored code was refused by the encoder.
  bool fRefused = false;

 private:
  void SizeAgain();
  TCodeModuleLimits fLimits;
};

// The dark modules of a rows x columns grid, one bar each, row by row; aDark(c, r) tells.
template <class F>
TCodeBars MatrixBars(int32_t aCols, int32_t aRows, F&& aDark) {
  TCodeBars out;
  out.modulesX = aCols;
  out.rows = aRows;
  // About half the modules of a symbol are dark.
  if (aCols > 0 && aRows > 0) out.bars.reserve(static_cast<size_t>(aCols) * static_cast<size_t>(aRows) / 2);
  for (int32_t r = 0; r < aRows; ++r)
    for (int32_t c = 0; c < aCols; ++c)
      if (aDark(c, r)) out.bars.push_back(TCodeBar{c, r, 1, 1});
  return out;
}

// A ratio as the items keep it: negative and not-finite values are 0 (untied).
float SaneRatio(float aValue);

}  // namespace pnd
