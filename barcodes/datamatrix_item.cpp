/*
 * Encodes an item's code as a grid of dark and light modules and keeps the grid with its column
 * and row counts. EncodeMatrix refreshes that state and the item's size, ClearSymbol empties it,
 * and StoredBars turns it into bars. EncodeBars does the same for a code passed in, working on
 * locals so the item stays as it was. SetCode changes the text and notifies; it does not encode by
 * itself.
 */
#include "barcodes/datamatrix_item.h"

#include <nlohmann/json.hpp>

#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

constexpr TCodeModuleLimits kLimits{190, 190, false};

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

TPNDBaseDataMatrix::TPNDBaseDataMatrix(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBase2DCode(aOwner, aPreview, TQZLItemType::itDataMatrix, aLayer, kLimits) {
  Init();
}

void TPNDBaseDataMatrix::Init() {
  fCode = "DMatrix";
  EncodeMatrix();
}

void TPNDBaseDataMatrix::SetCode(const std::string& aValue) {
  // Equal bytes still count as a change while fCodeUtf8 is set: C3 A9 is one character in UTF-8
  // but two in Windows-1252.
  if (aValue == fCode && !fCodeUtf8) return;
  fCode = aValue;
  fCodeUtf8 = false;
  NotifyRecalc();
}

// The size and shape the user stored are not asked of the encoder.
void TPNDBaseDataMatrix::EncodeMatrix() {
  ECC200_Encode(Bytes(fCode), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, fDataM, fCols, fRows,
                false, StoredCode().Charset());
  SizeFromSymbol(fCols, fRows);
}

void TPNDBaseDataMatrix::ClearSymbol() {
  fDataM.clear();
  fRows = fCols = 0;
  SizeFromSymbol(0, 0);
}

TCodeBars TPNDBaseDataMatrix::StoredBars() const {
  const int32_t cols = fCols, rows = fRows;
  // Negative counts are ruled out before the casts, which would make them huge. For 10 by 10 the
  // last index is 9 + 10 * 9 = 99, so fewer than 100 bytes give empty bars.
  if (cols < 0 || rows < 0 || fDataM.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows)) return {};
  return MatrixBars(cols, rows, [&](int32_t c, int32_t r) { return fDataM[c + static_cast<size_t>(cols) * r] == 1; });
}

bool TPNDBaseDataMatrix::EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  try {
    ECC200_Encode(Bytes(aCode.bytes), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols, rows,
                  false, aCode.Charset());
  } catch (const EPondari&) {
    // Whatever the caller had in aBars is dropped, so a refused code cannot show older bars.
    aBars = TCodeBars{};
    return false;
  }
  aBars = MatrixBars(cols, rows, [&](int32_t c, int32_t r) { return modules[c + static_cast<size_t>(cols) * r] == 1; });
  return true;
}

void TPNDBaseDataMatrix::WriteJsonHead(json& j) const {
  JsonPut(j, "DMSize", Ord(fDMSize));
  JsonPut(j, "DMShape", Ord(fDMShape));
}

void TPNDBaseDataMatrix::ReadJsonHead(const json& j) {
  fDMSize = EnumFromOrdinal<TECC200Size>(JsonInt64(j, "DMSize"));
  fDMShape = EnumFromOrdinal<TECC200Shape>(JsonInt64(j, "DMShape"));
}

void TPNDBaseDataMatrix::WriteDataHead(TBinaryWriter& bW) const {
  // ReadDataHead must take the same widths in the same order, or every later field would be read
  // from the wrong place.
  bW.WriteInt32(Ord(fDMSize));
  bW.WriteUInt8(Ord(fDMShape));
}

void TPNDBaseDataMatrix::ReadDataHead(TBinaryReader& bR) {
  fDMSize = EnumFromOrdinal<TECC200Size>(bR.ReadInt32());
  fDMShape = EnumFromOrdinal<TECC200Shape>(bR.ReadUInt8());
}

}  // namespace pnd
