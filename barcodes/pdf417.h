// PDF417 encoder: compaction into codewords, grid sizing, Reed-Solomon error correction over
// GF(929), and the module rows of the finished symbol.
//
// A code is Windows-1252 bytes and every byte is encoded: characters that text compaction lacks
// go through byte compaction, and a code holding bytes above 127 starts with the character-set
// ECI of Windows-1252, so that readers give back the characters typed. A code of characters 32
// to 126 gets no ECI. A code given as UTF-8 (a value Windows-1252 cannot hold) starts with the
// ECI of UTF-8 instead and its bytes are encoded alike; the capacity is that of those bytes.
//
// The encoder keeps the text and the codeword count of its last Encode between calls
// (GetCorrecLevel reads the count for the automatic level). That state lives in a TPDF417 object,
// not in the program: the item and the print-thread painter each use their own encoder, so their
// encodings can never interleave. The operations that need no state are static.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "barcodes/eci.h"
#include "foundation/enum_set.h"

namespace pnd {

// Index 0 is the symbol length descriptor, data codewords follow from index 1, then pad codewords
// (900), then the error-correction codewords. 2701 is one more than the largest grid (30 x 90).
inline constexpr int kPdf417CodeWordCount = 2701;
using TCodeWords = std::array<uint16_t, kPdf417CodeWordCount>;

inline constexpr int kPdf417MaxColumns = 30;
inline constexpr int kPdf417MinRows = 3;
inline constexpr int kPdf417MaxRows = 90;
// The largest codeword that has a bar pattern, and the most codewords (data, pad and error
// correction) one symbol may hold.
inline constexpr int kPdf417MaxCodeWord = 928;
inline constexpr int kPdf417MaxSymbolCodeWords = 928;
inline constexpr uint16_t kPdf417Pad = 900;

enum class TQZLPdf417CorrectionLevel : uint8_t {
  Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Auto
};
PND_ENUM_COUNT(TQZLPdf417CorrectionLevel, 10);

// Declared for the item's encode-type field, which nothing sets or reads.
enum class TQZLPdf417EncodeType : uint8_t { etText, etBinary, etNumeric };
PND_ENUM_COUNT(TQZLPdf417EncodeType, 3);

// Why an encoding gave no symbol. peNothingToEncode is the ordinary empty code (the item then
// shows an empty 1 x 3 symbol); every other value is a refusal the item reports to the user.
enum class TPdf417Error : uint8_t {
  peNone,
  peNothingToEncode,          // an empty code
  peEscapeWithoutTextValue,   // \ddd or \xhh escape of a character text compaction cannot hold
  peCodeWordAbove928,         // \cddd escape above 928
  peEciOutOfRange,            // \gdddddd escape above 811799
  peTooManyCodeWords,         // data and error codewords exceed 928
  peGridTooSmall,             // the asked columns or rows cannot hold the codewords
  peGridTooLarge,             // the asked columns x rows exceed 928
};
PND_ENUM_COUNT(TPdf417Error, 8);

// A fixed English text for each error, "" for peNone.
const char* Pdf417ErrorText(TPdf417Error error);

// Everything the item and the painters need of one encoding. After a refusal or an empty code
// the codewords are all 900 and the grid is 1 x 3, as for an empty code.
struct TPdf417Symbol {
  TCodeWords words{};
  int usedCodeWords = 0;      // data codewords with the length descriptor (0 when none)
  int errorLevel = 0;         // level in use, 0 to 8
  int numErrorCodeWords = 0;  // 2^(level + 1)
  uint16_t xCount = 1;        // columns of the grid
  uint16_t yCount = kPdf417MinRows;
  TPdf417Error error = TPdf417Error::peNothingToEncode;
};

class TPDF417 {
 public:
  // Writes the data codewords of aCode from index 1 of aWords on and keeps the count (length
  // descriptor included) for GetCorrecLevel. Answers false, writing nothing, when the code is
  // empty or refused; LastError() tells which.
  bool Encode(TCodeWords& aWords, std::string_view aCode, TCodeCharset aCharset = TCodeCharset::win1252);

  // A fixed level unchanged; Auto from the codeword count of the last Encode. A value outside the
  // enumeration raises ERangeError.
  int GetCorrecLevel(TQZLPdf417CorrectionLevel aCorrecL) const;

  // Chooses the grid for fUsedCWords data codewords and fNumErrorCWords error codewords; asked
  // counts of 0 (or less) are free. Answers peNone, or the refusal (the grid is then the one the
  // search reached and must not be used).
  static TPdf417Error AdjustSize(uint16_t& fXCount, uint16_t& fYCount, int fNumErrorCWords,
                                 int fUsedCWords, int16_t fCols, int16_t fRows);

  // Writes ECCLen error-correction codewords at indexes NumCodewords to NumCodewords + ECCLen - 1.
  // ECCLen must be 1 to 64, 128, 256 or 512; bad arguments raise EArgumentOutOfRangeException.
  static void CalculateECC(TCodeWords& aWords, int NumCodewords, int ECCLen);

  // The six bytes read as a base-256 number, written as five base-900 digits, most significant
  // first.
  static void BytesToBase900(const uint8_t (&S)[6], int (&A)[5]);

  // The coefficients of (x - 3)(x - 3^2)...(x - 3^k) over GF(929) from x^(k-1) down to the
  // constant term; empty when there is no row for k.
  static std::span<const uint16_t> ECCCoefficients(int k);

  // The whole encoding as the item runs it: Encode, level, grid, length descriptor and error
  // correction. The answer is symbol.error; a level outside the enumeration raises ERangeError.
  TPdf417Error EncodeSymbol(std::string_view aCode, TQZLPdf417CorrectionLevel aLevel,
                            int16_t aCols, int16_t aRows, TPdf417Symbol& symbol,
                            TCodeCharset aCharset = TCodeCharset::win1252);

  // The code of the last Encode.
  const std::string& EncodedText() const { return fText; }
  int UsedCodeWords() const { return fCount; }
  TPdf417Error LastError() const { return fError; }

 private:
  std::string fText;
  int fCount = 0;
  TPdf417Error fError = TPdf417Error::peNothingToEncode;
};

// The 17 modules of a codeword in cluster 0, 3 or 6, leftmost module in bit 16 (1 for a bar).
uint32_t PDF417Pattern(int cluster, int codeWord);

// The module rows of a symbol: one string of '1' (bar) and '0' (space) per row, each
// 17 x cols + 69 modules wide (17 x cols + 35 when truncated): start pattern, left row indicator,
// the row's codewords in order from index 0, right row indicator and stop pattern (truncated: no
// right indicator and a stop of one bar). Raises EArgumentOutOfRangeException for a grid outside
// 1..30 x 3..90, more cells than codewords, a level outside 0..8 or a codeword above 928.
std::vector<std::string> PDF417ModuleRows(std::span<const uint16_t> codeWords, int cols, int rows,
                                          int errorLevel, bool truncated);

}  // namespace pnd
