/*
 * Keeps a QR item's text, encoding option and module grid in step, and turns the grid into bars
 * for painting. Design-time encoding runs through EncodeMatrix, which fills fQRCode, copies its
 * modules into fDataQR and then sizes the item; StoredBars reads that copy through Dark.
 * EncodeBars instead encodes a given value into local objects and leaves the item unchanged. The
 * head readers and writers carry only the encoding option.
 */
#include "barcodes/qr_code_item.h"

#include <nlohmann/json.hpp>

#include "barcodes/linear_barcode.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

constexpr TCodeModuleLimits kLimits{190, 190, true};

}  // namespace

void StoreQRModules(const TQRCode& aCode, std::vector<uint8_t>& aModules, int16_t& aSide) {
  if (!aCode.HasMatrix()) return;
  const TByteMatrix& m = aCode.GetMatrix();
  const int side = m.Width();
  aModules.assign(static_cast<size_t>(side) * side, 0);
  // Column-major, as Dark reads it: with side 21, module (2, 1) lands at 2 * 21 + 1 = 43.
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) aModules[static_cast<size_t>(x) * side + y] = m.Get(x, y) == 1 ? 1 : 0;
  aSide = static_cast<int16_t>(side);
}

TCodeBars QRBars(const TQRCode& aCode) {
  if (!aCode.HasMatrix()) return TCodeBars{};
  const TByteMatrix& m = aCode.GetMatrix();
  return MatrixBars(m.Width(), m.Height(), [&](int32_t c, int32_t r) { return m.Get(c, r) == 1; });
}

TPNDBaseQRCode::TPNDBaseQRCode(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBase2DCode(aOwner, aPreview, TQZLItemType::itQRCode, aLayer, kLimits) {
  Init();
}

void TPNDBaseQRCode::Init() {
  fCode = "QR";
  // With Automatic encoding, "QR" goes as one alphanumeric pair: 26 * 45 + 27 = 1197 in 11 bits.
  EncodeMatrix();
}

void TPNDBaseQRCode::SetCode(const std::string& aValue) {
  if (aValue == fCode) return;
  fCode = TBarcode::RemoveAccented(ValidUtf8(aValue));
  NotifyRecalc();
}

void TPNDBaseQRCode::SetEncoding(TQRCodeEncoding aValue) {
  if (aValue == fEncoding) return;
  fEncoding = aValue;
  EncodeOrRefuse();
}

TCodeValue TPNDBaseQRCode::CodeOfValue(const std::string& aValue) const {
  return TCodeValue{TBarcode::RemoveAccented(aValue), false};
}

bool TPNDBaseQRCode::Dark(int32_t aCol, int32_t aRow) const {
  // After ClearSymbol both sides are 0, so this test also keeps the empty vector from being
  // indexed.
  if (aCol < 0 || aRow < 0 || aCol >= fCols || aRow >= fRows) return false;
  return fDataQR[static_cast<size_t>(aCol) * fRows + aRow] != 0;
}

void TPNDBaseQRCode::EncodeMatrix() {
  // The encoder sets its result last, so a throw here skips the lines below and leaves modules and
  // sides matching.
  fEncoder.Encode(Utf8ToUtf16(fCode), Ord(fEncoding), fLevel, fQRCode);
  if (fQRCode.HasMatrix()) {
    StoreQRModules(fQRCode, fDataQR, fRows);
    fCols = fRows;
  }
  SizeFromSymbol(fCols, fRows);
}

void TPNDBaseQRCode::ClearSymbol() {
  // fQRCode is not reset, so QRCode() can still return the last result while Dark answers false.
  fDataQR.clear();
  fRows = fCols = 0;
  SizeFromSymbol(0, 0);
}

TCodeBars TPNDBaseQRCode::StoredBars() const {
  return MatrixBars(fCols, fRows, [&](int32_t c, int32_t r) { return Dark(c, r); });
}

bool TPNDBaseQRCode::EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const {
  aBars = TCodeBars{};
  // The printer's own encoder and result: a print thread never writes into the design item.
  TEncoder encoder;
  TQRCode result;
  try {
    encoder.Encode(Utf8ToUtf16(aCode.bytes), Ord(fEncoding), fLevel, result);
  } catch (const EPondari&) {
    // Only EPondari and its descendants become a false return, with no bars; other exceptions pass
    // to the caller.
    aBars = TCodeBars{};
    return false;
  }
  aBars = QRBars(result);
  return true;
}

void TPNDBaseQRCode::WriteJsonHead(json& j) const { JsonPut(j, "Encoding", Ord(fEncoding)); }

void TPNDBaseQRCode::ReadJsonHead(const json& j) {
  // Sets the field without encoding, unlike SetEncoding.
  fEncoding = EnumFromOrdinal<TQRCodeEncoding>(JsonInt64(j, "Encoding"));
}

void TPNDBaseQRCode::WriteDataHead(TBinaryWriter& bW) const { bW.WriteInt16(Ord(fEncoding)); }

// Must read the same 16 bits WriteDataHead writes, or later fields shift.
void TPNDBaseQRCode::ReadDataHead(TBinaryReader& bR) { fEncoding = EnumFromOrdinal<TQRCodeEncoding>(bR.ReadInt16()); }

}  // namespace pnd
