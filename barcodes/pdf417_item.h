// The PDF417 item: a code (Windows-1252 bytes, or UTF-8 after ECI 26 for a value that
// Windows-1252 cannot hold) encoded into rows of codewords, drawn as bars.
// Besides the shared module sizes, paddings, alignment, turn and binding it holds the asked
// correction level, the asked column and row counts (0: free) and the truncated (compact) flag.
//
// A code with nothing to encode and a code the encoder refuses both show the empty 1 x 3 grid
// (start and stop patterns only); a refusal is kept in Pdf417Error for callers to report.
#pragma once

#include <cstdint>
#include <string>

#include "barcodes/code_2d_item.h"
#include "barcodes/pdf417.h"

namespace pnd {

class TPNDBasePDF417 : public TPNDBase2DCode {
 public:
  // Build through TPNDBaseItem::Create (of the component class); no layer is the first one.
  TPNDBasePDF417(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer = nullptr);

  // Stores Windows-1252 bytes and notifies (the component's Recalc re-encodes); no undo command.
  // SetCodeText takes UTF-8.
  void SetCode(const std::string& aValue);
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  TQZLPdf417CorrectionLevel CorrectionLevel() const { return fCorrecLevel; }
  void SetCorrectionLevel(TQZLPdf417CorrectionLevel aValue);
  // Asked grid, clamped to 0..90 rows and 0..30 columns (0: free); the code is encoded again for
  // the new grid.
  int16_t RowCount() const { return fRows; }
  void SetRowCount(int32_t aValue);
  int16_t ColCount() const { return fCols; }
  void SetColCount(int32_t aValue);
  bool Truncated() const { return fTruncated; }
  void SetTruncated(bool aValue);

  // The last encoding: grid, level, codewords and why it gave no symbol.
  const TPdf417Symbol& Symbol() const { return fSymbol; }
  uint16_t XCount() const { return fSymbol.xCount; }
  uint16_t YCount() const { return fSymbol.yCount; }
  int ErrorLevel() const { return fSymbol.errorLevel; }
  // peNone, peNothingToEncode, or the encoder's refusal of the stored code and asked grid.
  TPdf417Error Pdf417Error() const { return fSymbol.error; }

  // Encodes the stored code (never raises: a refusal leaves the empty grid) and sizes the item.
  void EncodeCodeWords();
  // bar width x (17 x columns + 69, or + 35 truncated) + both X paddings.
  int64_t CalcBarCodeWidth(int64_t aColumns) const;
  int64_t CalcBarCodeHeight(int64_t aRows) const { return SymbolHeight(aRows); }
  // Modules across a symbol of aColumns data columns.
  static int64_t SymbolModules(int64_t aColumns, bool aTruncated);
  // The bars of a symbol: start, stop (each as tall as all rows), then per row the left row
  // indicator, the codewords and, unless truncated, the right row indicator.
  static TCodeBars Bars(const TPdf417Symbol& aSymbol, bool aTruncated);

  TCodeBars StoredBars() const override { return Bars(fSymbol, fTruncated); }
  bool CodeRefused() const override { return Refusal(fSymbol.error); }
  // An empty code is no refusal: it shows the empty grid.
  bool RefusesCode(const TCodeValue& aCode) const override;
  using TPNDBase2DCode::EncodeBars;
  bool EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const override;

 protected:
  void Encode() override { EncodeCodeWords(); }
  void ClearSymbol() override;
  void WriteJsonHead(nlohmann::ordered_json& j) const override;
  void WriteJsonTail(nlohmann::ordered_json& j) const override;
  void ReadJsonHead(const nlohmann::ordered_json& j) override;
  void ReadJsonTail(const nlohmann::ordered_json& j) override;
  void WriteDataHead(TBinaryWriter& bW) const override;
  void WriteDataTail(TBinaryWriter& bW) const override;
  void ReadDataHead(TBinaryReader& bR) override;
  void ReadDataTail(TBinaryReader& bR) override;

  bool fTruncated = false;
  TQZLPdf417CorrectionLevel fCorrecLevel = TQZLPdf417CorrectionLevel::Auto;
  TQZLPdf417EncodeType fEncodeType = TQZLPdf417EncodeType::etText;
  int16_t fRows = 0;
  int16_t fCols = 0;
  TPdf417Symbol fSymbol;
  // The item's own encoder: the print painter encodes with another one.
  TPDF417 fEncoder;

 private:
  void Init();
  void SizeFromGrid();
  static bool Refusal(TPdf417Error aError) {
    return aError != TPdf417Error::peNone && aError != TPdf417Error::peNothingToEncode;
  }
};

}  // namespace pnd
