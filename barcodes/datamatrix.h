// ECC 200 Data Matrix encoder: bytes in, a grid of modules out (finder and clock edges included,
// no quiet zone). The data is written in ASCII encodation with Base256 runs where a look-ahead
// finds them shorter. The routines keep nothing between calls but each size's placement map, made
// once on first use, and may run on several threads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "barcodes/eci.h"
#include "foundation/enum_set.h"

namespace pnd {

// The symbol size asked for; names read rows x columns. Values 1 to 24 are the square sizes,
// 25 to 30 the rectangular ones, in the order of the size table.
enum class TECC200Size : uint8_t {
  ecc200_Autosize,
  ecc200_10x10,
  ecc200_12x12,
  ecc200_14x14,
  ecc200_16x16,
  ecc200_18x18,
  ecc200_20x20,
  ecc200_22x22,
  ecc200_24x24,
  ecc200_26x26,
  ecc200_32x32,
  ecc200_36x36,
  ecc200_40x40,
  ecc200_44x44,
  ecc200_48x48,
  ecc200_52x52,
  ecc200_64x64,
  ecc200_72x72,
  ecc200_80x80,
  ecc200_88x88,
  ecc200_96x96,
  ecc200_104x104,
  ecc200_120x120,
  ecc200_132x132,
  ecc200_144x144,
  ecc200_8x18,
  ecc200_8x32,
  ecc200_12x26,
  ecc200_12x36,
  ecc200_16x36,
  ecc200_16x48,
};
PND_ENUM_COUNT(TECC200Size, 31);

enum class TECC200Shape : uint8_t { ecc200_Square, ecc200_Rectangle };
PND_ENUM_COUNT(TECC200Shape, 2);

// One row of the symbol attribute table.
struct TECC200SizeInfo {
  int32_t Size;            // the TECC200Size value of the row
  int32_t SymbolRows;
  int32_t SymbolCols;
  int32_t RegionRows;      // data-region rows (per region)
  int32_t RegionCols;      // data-region columns (per region)
  int32_t RegionsV;        // data regions vertically
  int32_t RegionsH;        // data regions horizontally
  int32_t MatrixRows;      // mapping-matrix rows
  int32_t MatrixCols;      // mapping-matrix columns
  int32_t DataCodewords;
  int32_t ErrorCodewords;
  int32_t DataPerBlock;
  int32_t ErrorPerBlock;
  int32_t Blocks;
};

inline constexpr int kECC200SizeCount = 30;
inline constexpr int kECC200SquareCount = 24;
// Codewords the data encodation may write before it is refused; no symbol holds more than 1558.
inline constexpr int kECC200WorkBuffer = 5000;

// Row n - 1 describes size value n.
extern const std::array<TECC200SizeInfo, kECC200SizeCount> kECC200Sizes;

// The row of an explicit size; ecc200_Autosize and values outside the enumeration raise
// EArgumentOutOfRangeException, as no symbol of that size exists.
const TECC200SizeInfo& ECC200SizeInfo(TECC200Size aSize);

// Coefficients of the generator polynomial for k error codewords per block, constant term first
// and the leading 1 last (k + 1 values). Empty for a count no size uses.
std::span<const uint8_t> ECC200Generator(int aErrorCodewords);

// Encodes aData. The outputs are assigned only when every step succeeded; on an error
// (EPondari with "MakeCodeword Error", "Base256_Encode Error" or "PloyMod Error") they keep
// their previous contents. aModules receives rows x columns bytes, row by row from the top-left,
// 1 for a dark module and 0 for a light one. With aGs1 the data are GS1 element strings: an FNC1
// comes first, and each group separator (0x1D) in aData ends a field of open length. Other data
// are Windows-1252: where they hold a byte of 0x80..0x9F, which ISO 8859-1 (what readers assume)
// reads as a C1 control, ECI 23 comes first (NeedsWindows1252Eci); all other data are encoded
// without an ECI. Data in UTF-8 (aCharset; a value Windows-1252 cannot hold) start with ECI 26 and
// are refused as GS1 data, whose characters are all ASCII.
void ECC200_Encode(std::span<const uint8_t> aData, TECC200Size aSize, TECC200Shape aShape,
                   std::vector<uint8_t>& aModules, int16_t& aCols, int16_t& aRows, bool aGs1 = false,
                   TCodeCharset aCharset = TCodeCharset::win1252);

// Data encodation, size choice and padding: aCodewords receives exactly the chosen size's data
// capacity. Refuses with "MakeCodeword Error" data that no size of the asked shape (or the
// explicit size) holds, data whose encodation outgrows the working buffer, and at once data of more
// than twice the working buffer's bytes, which always would.
void MakeCodeword(std::span<const uint8_t> aData, TECC200Size aSize, TECC200Shape aShape,
                  TECC200Size& aChosen, std::vector<uint8_t>& aCodewords,
                  TCodeCharset aCharset = TCodeCharset::win1252);

// The data codewords followed by the interleaved error codewords of aSize. The three steps below
// check that their input has the length the size asks ("MakeECC Error", "PlaceModules Error",
// "BuildSymbol Error" as EArgumentOutOfRangeException otherwise).
void MakeECC(std::span<const uint8_t> aCodewords, TECC200Size aSize, std::vector<uint8_t>& aAll);

// Places data and error codewords into the mapping matrix (rows x columns, 1 dark).
void PlaceModules(std::span<const uint8_t> aAll, TECC200Size aSize, std::vector<uint8_t>& aMatrix);

// Frames the regions of the mapping matrix with finder and clock edges.
void BuildSymbol(std::span<const uint8_t> aMatrix, TECC200Size aSize, std::vector<uint8_t>& aModules);

}  // namespace pnd
