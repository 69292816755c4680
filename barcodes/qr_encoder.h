// QR Code encoder: turns a text into a Model 2 symbol (versions 1 to 40) in one segment of
// Numeric, Alphanumeric or Byte mode, at the smallest version that holds it, with the data mask
// of lowest penalty. The result is a square matrix of modules without quiet zone.
//
// An encoder object keeps only scratch buffers and the generator polynomials it has built, so
// reusing one object for many texts avoids repeated allocation; separate encoder and result
// objects may encode on different threads at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "barcodes/qr_galois.h"
#include "barcodes/qr_matrix.h"
#include "barcodes/qr_version.h"
#include "foundation/enum_set.h"

namespace pnd {

// How the text becomes data, passed to TEncoder::Encode as its ordinal. Note the names of 4 and
// 5: UTF8NoBOM (4) is the option that writes the byte-order mark EF BB BF before the UTF-8 text,
// and UTF8BOM (5) writes the UTF-8 text alone. Stored documents rely on these ordinals.
enum class TQRCodeEncoding : uint8_t { Automatic, Numeric, Alphanumeric, ISO88591, UTF8NoBOM, UTF8BOM };
PND_ENUM_COUNT(TQRCodeEncoding, 6);

// One block's data codewords and its error-correction codewords.
struct TBlockPair {
  std::vector<uint8_t> DataBytes;
  std::vector<uint8_t> ErrorCorrectionBytes;
};

// The result of an encoding.
class TQRCode {
 public:
  TMode GetMode() const { return FMode; }
  void SetMode(TMode mode) { FMode = mode; }
  // The level copy, absent until a level has been set.
  const std::optional<TErrorCorrectionLevel>& GetECLevel() const { return FECLevel; }
  void SetECLevel(const TErrorCorrectionLevel& level) { FECLevel = level; }
  int GetVersion() const { return FVersion; }
  void SetVersion(int version) { FVersion = version; }
  int GetMaskPattern() const { return FMaskPattern; }
  void SetMaskPattern(int pattern) { FMaskPattern = pattern; }

  bool HasMatrix() const { return FMatrix.has_value(); }
  // The symbol; asking before any matrix was set raises EInvalidOpException.
  const TByteMatrix& GetMatrix() const;
  void SetMatrix(TByteMatrix matrix) { FMatrix = std::move(matrix); }

  // Kept for completeness of the result record; the encoder leaves them at -1.
  int GetMatrixWidth() const { return FMatrixWidth; }
  int GetNumTotalBytes() const { return FNumTotalBytes; }
  int GetNumDataBytes() const { return FNumDataBytes; }
  int GetNumECBytes() const { return FNumECBytes; }
  int GetNumRSBlocks() const { return FNumRSBlocks; }

 private:
  TMode FMode = TMode::qmTerminator;
  std::optional<TErrorCorrectionLevel> FECLevel;
  int FVersion = -1;
  int FMaskPattern = -1;
  std::optional<TByteMatrix> FMatrix;
  int FMatrixWidth = -1;
  int FNumTotalBytes = -1;
  int FNumDataBytes = -1;
  int FNumECBytes = -1;
  int FNumRSBlocks = -1;
};

class TEncoder {
 public:
  // Encodes content (UTF-16, as the items hold their code) and stores in qrCode the level, the
  // mode, the version, the mask pattern and the matrix. Characters the chosen mode cannot carry
  // are dropped. encodeOptions is a TQRCodeEncoding ordinal; another value raises ERangeError.
  // A text that no version holds at the level raises EArgumentOutOfRangeException and leaves
  // qrCode untouched. With gs1 the content is GS1 element strings: the symbol starts with FNC1 in
  // first position, and each group separator (U+001D) ends a field of open length.
  void Encode(std::u16string_view content, int encodeOptions, const TErrorCorrectionLevel& ecLevel,
              TQRCode& qrCode, bool gs1 = false);

  // The value of a character in Alphanumeric mode (0..44), or -1 for a character it lacks.
  static int GetAlphanumericCode(int code);

 private:
  TReedSolomonEncoder FReedSolomon;
  // Scratch reused from call to call.
  std::vector<uint8_t> FValues;  // filtered digits, alphanumeric codes or data bytes
  TBitArray FStream;
  std::vector<uint8_t> FDataCodewords;
  std::vector<TBlockPair> FBlocks;
  std::vector<uint8_t> FBlockWork;
  TBitArray FFinal;
};

}  // namespace pnd
