// The Data Matrix item: a code (Windows-1252 bytes, or UTF-8 after ECI 26 for a value that
// Windows-1252 cannot hold) encoded as an ECC 200 symbol of square
// modules. The stored size and shape are kept in files but the symbol is always the smallest
// square that holds the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/code_2d_item.h"
#include "barcodes/datamatrix.h"

namespace pnd {

class TPNDBaseDataMatrix : public TPNDBase2DCode {
 public:
  // Build through TPNDBaseItem::Create (of the component class); no layer is the first one.
  TPNDBaseDataMatrix(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer = nullptr);

  // Stores Windows-1252 bytes and notifies (the component's Recalc re-encodes and reports a
  // refusal); no undo. SetCodeText takes UTF-8.
  void SetCode(const std::string& aValue);
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  TECC200Size DMSize() const { return fDMSize; }
  TECC200Shape DMShape() const { return fDMShape; }

  int16_t Rows() const { return fRows; }
  int16_t Cols() const { return fCols; }
  // rows x columns bytes, row by row, 1 dark.
  const std::vector<uint8_t>& Modules() const { return fDataM; }

  // Encodes the stored code and sizes the item; the encoder's refusal ("MakeCodeword Error",
  // "Base256_Encode Error") passes out and the item keeps its previous symbol (Recalc then
  // clears it and names the refusal).
  void EncodeMatrix();
  int64_t CalcBarCodeWidth(int64_t aCols) const { return SymbolWidth(aCols); }
  int64_t CalcBarCodeHeight(int64_t aRows) const { return SymbolHeight(aRows); }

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

  TECC200Size fDMSize = TECC200Size::ecc200_Autosize;
  TECC200Shape fDMShape = TECC200Shape::ecc200_Square;
  std::vector<uint8_t> fDataM;
  int16_t fRows = 0;
  int16_t fCols = 0;

 private:
  void Init();
};

}  // namespace pnd
