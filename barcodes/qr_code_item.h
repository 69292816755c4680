// The QR code item: a Unicode code (UTF-8 here, handed to the encoder as UTF-16) encoded at
// level L with the item's encoding option. Codes set through SetCode and bound values lose the
// accents of the five vowels; codes read from files are kept as stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/code_2d_item.h"
#include "barcodes/qr_encoder.h"

namespace pnd {

// The encoder's result as the QR items keep it: column by column, module (c, r) at c x side + r,
// 1 dark; aSide the symbol's side. A result without a matrix leaves both as they were.
void StoreQRModules(const TQRCode& aCode, std::vector<uint8_t>& aModules, int16_t& aSide);
// The dark modules of an encoder's result, as painted.
TCodeBars QRBars(const TQRCode& aCode);

class TPNDBaseQRCode : public TPNDBase2DCode {
 public:
  // Build through TPNDBaseItem::Create (of the component class); no layer is the first one.
  TPNDBaseQRCode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer = nullptr);

  // Compared as passed, stored with the accents removed, then notified; no undo command.
  void SetCode(const std::string& aValue);
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  TQRCodeEncoding Encoding() const { return fEncoding; }
  // Stored and encoded at once (a refusal leaves the empty symbol and passes out); no undo command.
  void SetEncoding(TQRCodeEncoding aValue);

  // The symbol's side in modules (0 while the code gave none).
  int16_t Rows() const { return fRows; }
  int16_t Cols() const { return fCols; }
  bool Dark(int32_t aCol, int32_t aRow) const;
  // The encoder's result of the stored code.
  const TQRCode& QRCode() const { return fQRCode; }

  // Encodes the stored code and sizes the item. A text no version holds raises the encoder's
  // EArgumentOutOfRangeException and the item keeps its previous symbol.
  void EncodeMatrix();
  int64_t CalcBarCodeWidth(int64_t aCols) const { return SymbolWidth(aCols); }
  int64_t CalcBarCodeHeight(int64_t aRows) const { return SymbolHeight(aRows); }

  std::string CodeText() const override { return fCode; }
  TCodeValue CodeOfValue(const std::string& aValue) const override;
  TCodeBars StoredBars() const override;
  using TPNDBase2DCode::EncodeBars;
  bool EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const override;

 protected:
  void Encode() override { EncodeMatrix(); }
  void ClearSymbol() override;
  void WriteJsonHead(nlohmann::ordered_json& j) const override;
  void ReadJsonHead(const nlohmann::ordered_json& j) override;
  void WriteDataHead(TBinaryWriter& bW) const override;
  void ReadDataHead(TBinaryReader& bR) override;
  void StoreCodeText(const std::string& aText) override { fCode = aText; }

  int16_t fRows = 0;
  int16_t fCols = 0;
  TQRCodeEncoding fEncoding = TQRCodeEncoding::Automatic;
  TQRCode fQRCode;
  // Column by column: module (c, r) at c x side + r, 1 dark.
  std::vector<uint8_t> fDataQR;
  TEncoder fEncoder;
  TErrorCorrectionLevel fLevel = TErrorCorrectionLevel::L();

 private:
  void Init();
};

}  // namespace pnd
