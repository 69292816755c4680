// QR Code vocabulary: segment modes, error-correction levels and the table of the forty symbol
// versions with their block structure and alignment-pattern positions. Everything here is a
// constant; the table lives in read-only storage and is shared by every encoder.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "foundation/enum_set.h"

namespace pnd {

// Segment modes with their 4-bit indicators and character-count widths. The encoder produces only
// qmNumeric, qmAlphanumeric and qmByte; the others are named so that the stream format is complete.
enum class TMode : uint8_t {
  qmTerminator,
  qmNumeric,
  qmAlphanumeric,
  qmStructuredAppend,
  qmByte,
  qmECI,
  qmKanji,
  qmFNC1FirstPosition,
  qmFNC1SecondPosition,
  qmHanzi
};
PND_ENUM_COUNT(TMode, 10);

// The 4-bit mode indicator written before a segment.
int ModeBits(TMode mode);
// Width of the character-count field of a segment in the given version (1..40); 0 for modes
// without a count. A version outside 1..40 raises EArgumentOutOfRangeException.
int CharacterCountBits(TMode mode, int version);

// One of the four error-correction levels, held as its two format-information bits
// (L = 1, M = 0, Q = 3, H = 2).
class TErrorCorrectionLevel {
 public:
  // Level L, the one the items use.
  TErrorCorrectionLevel() = default;
  // From the two format bits; a value outside 0..3 raises EArgumentOutOfRangeException.
  explicit TErrorCorrectionLevel(int bits);

  static TErrorCorrectionLevel L() { return TErrorCorrectionLevel(1); }
  static TErrorCorrectionLevel M() { return TErrorCorrectionLevel(0); }
  static TErrorCorrectionLevel Q() { return TErrorCorrectionLevel(3); }
  static TErrorCorrectionLevel H() { return TErrorCorrectionLevel(2); }

  constexpr int Bits() const { return FBits; }
  // Position of the level in the version table: L 0, M 1, Q 2, H 3.
  constexpr int Ordinal() const {
    // Format bits 1, 0, 3, 2 stand for L, M, Q, H.
    constexpr int kOrdinal[4] = {1, 0, 3, 2};
    return kOrdinal[FBits];
  }
  void Assign(const TErrorCorrectionLevel& source) { FBits = source.FBits; }

  friend bool operator==(const TErrorCorrectionLevel&, const TErrorCorrectionLevel&) = default;

 private:
  int FBits = 1;
};

// A group of equal blocks.
struct TECB {
  int Count = 0;
  int DataCodewords = 0;
};

// The block structure of one version at one level: one or two groups of blocks that all carry
// ECCodewordsPerBlock error-correction codewords.
struct TECBlocks {
  int ECCodewordsPerBlock = 0;
  std::array<TECB, 2> Groups{};
  int GroupCount = 0;

  std::span<const TECB> ECBlocks() const { return {Groups.data(), static_cast<size_t>(GroupCount)}; }
  constexpr int GetNumBlocks() const {
    int n = 0;
    for (int i = 0; i < GroupCount; ++i) n += Groups[static_cast<size_t>(i)].Count;
    return n;
  }
  constexpr int GetTotalECCodewords() const { return ECCodewordsPerBlock * GetNumBlocks(); }
  constexpr int GetTotalDataCodewords() const {
    int n = 0;
    for (int i = 0; i < GroupCount; ++i)
      n += Groups[static_cast<size_t>(i)].Count * Groups[static_cast<size_t>(i)].DataCodewords;
    return n;
  }
};

class TVersion {
 public:
  // The version's entry of the constant table; nullptr for a number outside 1..40.
  static const TVersion* GetVersionForNumber(int versionNumber);
  // Side of the symbol in modules: 17 + 4 x version. A version outside 1..40 raises
  // EArgumentOutOfRangeException.
  static int GetDimensionForVersion(int versionNumber);

  constexpr int VersionNumber() const { return FVersionNumber; }
  constexpr std::span<const uint8_t> AlignmentPatternCenters() const {
    return {FAlignment.data(), static_cast<size_t>(FAlignmentCount)};
  }
  // Blocks of the four levels in level order L, M, Q, H.
  constexpr const std::array<TECBlocks, 4>& ECBlocks() const { return FECBlocks; }
  constexpr const TECBlocks& GetECBlocksForLevel(const TErrorCorrectionLevel& level) const {
    return FECBlocks[static_cast<size_t>(level.Ordinal())];
  }
  // Every codeword of the symbol, data and error correction (the same at every level).
  constexpr int TotalCodewords() const { return FTotalCodewords; }
  // Error-correction codewords per block at level L.
  constexpr int ECCodewords() const { return FECBlocks[0].ECCodewordsPerBlock; }
  constexpr int GetDimension() const { return 17 + 4 * FVersionNumber; }

  // Built only by the table.
  constexpr TVersion(int number, std::array<uint8_t, 7> alignment, int alignmentCount,
                     std::array<TECBlocks, 4> blocks)
      : FVersionNumber(number),
        FAlignment(alignment),
        FAlignmentCount(alignmentCount),
        FECBlocks(blocks),
        FTotalCodewords(blocks[0].GetTotalDataCodewords() + blocks[0].GetTotalECCodewords()) {}

 private:
  int FVersionNumber;
  std::array<uint8_t, 7> FAlignment;
  int FAlignmentCount;
  std::array<TECBlocks, 4> FECBlocks;
  int FTotalCodewords;
};

}  // namespace pnd
