// The QR Code module matrix, the bit stream that fills it, the builder that lays out function
// patterns, format and version information and data, and the data masks with their penalty.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "barcodes/qr_version.h"

namespace pnd {

// A grid of cells, each 0 (light), 1 (dark) or 255 (not yet set), stored row after row.
class TByteMatrix {
 public:
  TByteMatrix() = default;
  // A width x height grid of light cells; a negative size raises EArgumentOutOfRangeException.
  TByteMatrix(int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // The cell at column x, row y: 0, 1, or -1 for a cell not yet set. Outside the grid raises
  // ERangeError (as do the setters).
  int Get(int x, int y) const { return FBytes[Index(x, y)] == 255 ? -1 : FBytes[Index(x, y)]; }
  void SetBoolean(int x, int y, bool value) { FBytes[Index(x, y)] = value ? 1 : 0; }
  // Stores the low byte of value, so -1 marks the cell as not set.
  void SetInteger(int x, int y, int value) { FBytes[Index(x, y)] = static_cast<uint8_t>(value); }
  void Clear(uint8_t value);
  // Changes the size; every cell becomes value.
  void Reset(int width, int height, uint8_t value);

  // All cells row after row (Width() cells per row).
  const std::vector<uint8_t>& GetArray() const { return FBytes; }
  std::span<const uint8_t> Row(int y) const;
  std::span<uint8_t> Row(int y);
  // All cells, writable, row after row.
  std::span<uint8_t> Cells() { return FBytes; }

  friend bool operator==(const TByteMatrix&, const TByteMatrix&) = default;

 private:
  size_t Index(int x, int y) const;

  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FBytes;
};

// A growable sequence of bits; bit i is bit (i mod 32) of word (i div 32).
class TBitArray {
 public:
  int GetSize() const { return FSize; }
  int GetSizeInBytes() const { return (FSize + 7) / 8; }
  // Bit i (0-based); outside 0..GetSize()-1 raises ERangeError.
  bool Get(int i) const;
  const std::vector<uint32_t>& Bits() const { return FBits; }

  void Clear() {
    FBits.clear();
    FSize = 0;
  }
  void Reserve(int bits) { FBits.reserve(static_cast<size_t>(bits + 31) / 32); }
  void AppendBit(bool bit);
  // The numBits low bits of value, most significant first. numBits outside 0..32 raises
  // EArgumentOutOfRangeException.
  void AppendBits(uint32_t value, int numBits);
  void AppendBitArray(const TBitArray& other);
  // Writes numBytes bytes taken from bitOffset on, most significant bit first, into
  // source[offset...]. Bits beyond the array or bytes beyond source raise ERangeError.
  void ToBytes(int bitOffset, std::span<uint8_t> source, int offset, int numBytes) const;
  // XOR word by word; arrays of different word counts raise EArgumentOutOfRangeException.
  void XorOperation(const TBitArray& other);

 private:
  void EnsureCapacity(int bits);

  std::vector<uint32_t> FBits;
  int FSize = 0;
};

class TMatrixUtil {
 public:
  // Builds a complete symbol of the version in matrix (resized to the version's side): function
  // patterns, format information for the level and mask pattern, version information from
  // version 7 on, and the data bits under the mask. A version outside 1..40, a mask pattern
  // outside 0..7 or more data bits than the symbol has data cells raise
  // EArgumentOutOfRangeException; missing bits are filled with 0.
  static void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                          int version, int maskPattern, TByteMatrix& matrix);

  // Builds the symbol under each of the eight masks, keeps the one with the lowest penalty (the
  // lower pattern on a tie) in matrix and returns its pattern. The result equals BuildMatrix with
  // that pattern; the eight candidates are scored on bit rows without building eight matrices.
  static int BuildBestMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int version, TByteMatrix& matrix);

  // The 15 format-information bits: level bits and mask pattern with their BCH code, XORed with
  // the fixed pattern 0x5412.
  static int MakeTypeInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern);
  // The 18 version-information bits: version and its BCH code (versions 7 to 40).
  static int MakeVersionInfoBits(int version);
};

class TMaskUtil {
 public:
  // True where mask pattern 0..7 inverts the module at column x, row y; another pattern raises
  // EArgumentOutOfRangeException.
  static bool GetDataMaskBit(int maskPattern, int x, int y);

  // Penalty rules over a matrix of at most 177 x 177 cells (larger raises
  // EArgumentOutOfRangeException); any cell that is not 1 counts as light, and so do the cells
  // beyond the edges.
  // Runs of five or more modules of one colour in a row or column: 3, plus 1 per further module.
  static int ApplyMaskPenaltyRule1(const TByteMatrix& matrix);
  // Each 2 x 2 square of one colour: 3.
  static int ApplyMaskPenaltyRule2(const TByteMatrix& matrix);
  // Each dark-light-dark-dark-dark-light-dark sequence in a row or column with four light
  // modules right before or right after it: 40.
  static int ApplyMaskPenaltyRule3(const TByteMatrix& matrix);
  // 10 per full 5 % step by which the share of dark modules departs from one half.
  static int ApplyMaskPenaltyRule4(const TByteMatrix& matrix);
  static int CalculateMaskPenalty(const TByteMatrix& matrix);
};

}  // namespace pnd
