/*
 * Keeps the block structure and alignment-pattern centres of the forty QR Code versions in a
 * compile-time table and answers lookups on it. Two constexpr builders turn each row into a
 * TVersion, whose constructor takes the codeword total from level L; a static_assert then holds
 * the other levels to that total. Table lookups hand out pointers to constant entries, so callers
 * own nothing and no call has to come first. A version outside the range gives nullptr from the
 * table lookup but an exception from the functions that compute a width or a side.
 */
#include "barcodes/qr_version.h"

#include <string>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

// Guards the functions that return a plain number and so have no value to spare for a bad version.
// GetVersionForNumber makes its own test because it answers nullptr instead of throwing.
void CheckVersion(int version) {
  if (version < 1 || version > 40)
    throw EArgumentOutOfRangeException("QR Code version " + std::to_string(version) +
                                       " is outside 1 to 40");
}

// One level's blocks: error codewords per block, then up to two groups (count, data codewords).
constexpr TECBlocks B(int ec, int c1, int d1, int c2 = 0, int d2 = 0) {
  // Version 5 at level Q, B(18, 2, 15, 2, 16), has 2 x 15 + 2 x 16 = 62 data codewords and 4 x 18
  // = 72 for error correction, 134 in all.
  TECBlocks b;
  b.ECCodewordsPerBlock = ec;
  b.Groups = {TECB{c1, d1}, TECB{c2, d2}};
  // A second count of 0 means one group. GroupCount then keeps the zero-filled second entry out of
  // the block list and the sums.
  b.GroupCount = c2 > 0 ? 2 : 1;
  return b;
}

// The centres come as a trailing pack, so a row lists just those it has, and the pack's size
// becomes the alignment count. Version 1 passes none and gets an empty span; version 40 passes 6
// to 170 and fills all seven places. An eighth centre would not compile.
template <typename... C>
constexpr TVersion V(int number, std::array<TECBlocks, 4> blocks, C... centres) {
  // The cast is needed because brace initialisation rejects narrowing from int. The largest
  // centre, 170, fits in a byte; unused places become 0 and stay outside the span that
  // AlignmentPatternCenters returns.
  return TVersion(number, std::array<uint8_t, 7>{static_cast<uint8_t>(centres)...},
                  static_cast<int>(sizeof...(centres)), blocks);
}

// Error-correction characteristics and alignment-pattern centres of the forty versions; the
// blocks are in level order L, M, Q, H.
constexpr std::array<TVersion, 40> kVersions = {{
    V(1, {B(7, 1, 19), B(10, 1, 16), B(13, 1, 13), B(17, 1, 9)}),
    V(2, {B(10, 1, 34), B(16, 1, 28), B(22, 1, 22), B(28, 1, 16)}, 6, 18),
    V(3, {B(15, 1, 55), B(26, 1, 44), B(18, 2, 17), B(22, 2, 13)}, 6, 22),
    V(4, {B(20, 1, 80), B(18, 2, 32), B(26, 2, 24), B(16, 4, 9)}, 6, 26),
    V(5, {B(26, 1, 108), B(24, 2, 43), B(18, 2, 15, 2, 16), B(22, 2, 11, 2, 12)}, 6, 30),
    V(6, {B(18, 2, 68), B(16, 4, 27), B(24, 4, 19), B(28, 4, 15)}, 6, 34),
    V(7, {B(20, 2, 78), B(18, 4, 31), B(18, 2, 14, 4, 15), B(26, 4, 13, 1, 14)}, 6, 22, 38),
    V(8, {B(24, 2, 97), B(22, 2, 38, 2, 39), B(22, 4, 18, 2, 19), B(26, 4, 14, 2, 15)}, 6, 24, 42),
    V(9, {B(30, 2, 116), B(22, 3, 36, 2, 37), B(20, 4, 16, 4, 17), B(24, 4, 12, 4, 13)}, 6, 26,
      46),
    V(10, {B(18, 2, 68, 2, 69), B(26, 4, 43, 1, 44), B(24, 6, 19, 2, 20), B(28, 6, 15, 2, 16)}, 6,
      28, 50),
    V(11, {B(20, 4, 81), B(30, 1, 50, 4, 51), B(28, 4, 22, 4, 23), B(24, 3, 12, 8, 13)}, 6, 30,
      54),
    V(12, {B(24, 2, 92, 2, 93), B(22, 6, 36, 2, 37), B(26, 4, 20, 6, 21), B(28, 7, 14, 4, 15)}, 6,
      32, 58),
    V(13, {B(26, 4, 107), B(22, 8, 37, 1, 38), B(24, 8, 20, 4, 21), B(22, 12, 11, 4, 12)}, 6, 34,
      62),
    V(14, {B(30, 3, 115, 1, 116), B(24, 4, 40, 5, 41), B(20, 11, 16, 5, 17), B(24, 11, 12, 5, 13)},
      6, 26, 46, 66),
    V(15, {B(22, 5, 87, 1, 88), B(24, 5, 41, 5, 42), B(30, 5, 24, 7, 25), B(24, 11, 12, 7, 13)}, 6,
      26, 48, 70),
    V(16, {B(24, 5, 98, 1, 99), B(28, 7, 45, 3, 46), B(24, 15, 19, 2, 20), B(30, 3, 15, 13, 16)},
      6, 26, 50, 74),
    V(17, {B(28, 1, 107, 5, 108), B(28, 10, 46, 1, 47), B(28, 1, 22, 15, 23),
           B(28, 2, 14, 17, 15)},
      6, 30, 54, 78),
    V(18, {B(30, 5, 120, 1, 121), B(26, 9, 43, 4, 44), B(28, 17, 22, 1, 23), B(28, 2, 14, 19, 15)},
      6, 30, 56, 82),
    V(19, {B(28, 3, 113, 4, 114), B(26, 3, 44, 11, 45), B(26, 17, 21, 4, 22),
           B(26, 9, 13, 16, 14)},
      6, 30, 58, 86),
    V(20, {B(28, 3, 107, 5, 108), B(26, 3, 41, 13, 42), B(30, 15, 24, 5, 25),
           B(28, 15, 15, 10, 16)},
      6, 34, 62, 90),
    V(21, {B(28, 4, 116, 4, 117), B(26, 17, 42), B(28, 17, 22, 6, 23), B(30, 19, 16, 6, 17)}, 6,
      28, 50, 72, 94),
    V(22, {B(28, 2, 111, 7, 112), B(28, 17, 46), B(30, 7, 24, 16, 25), B(24, 34, 13)}, 6, 26, 50,
      74, 98),
    V(23, {B(30, 4, 121, 5, 122), B(28, 4, 47, 14, 48), B(30, 11, 24, 14, 25),
           B(30, 16, 15, 14, 16)},
      6, 30, 54, 78, 102),
    V(24, {B(30, 6, 117, 4, 118), B(28, 6, 45, 14, 46), B(30, 11, 24, 16, 25),
           B(30, 30, 16, 2, 17)},
      6, 28, 54, 80, 106),
    V(25, {B(26, 8, 106, 4, 107), B(28, 8, 47, 13, 48), B(30, 7, 24, 22, 25),
           B(30, 22, 15, 13, 16)},
      6, 32, 58, 84, 110),
    V(26, {B(28, 10, 114, 2, 115), B(28, 19, 46, 4, 47), B(28, 28, 22, 6, 23),
           B(30, 33, 16, 4, 17)},
      6, 30, 58, 86, 114),
    V(27, {B(30, 8, 122, 4, 123), B(28, 22, 45, 3, 46), B(30, 8, 23, 26, 24),
           B(30, 12, 15, 28, 16)},
      6, 34, 62, 90, 118),
    V(28, {B(30, 3, 117, 10, 118), B(28, 3, 45, 23, 46), B(30, 4, 24, 31, 25),
           B(30, 11, 15, 31, 16)},
      6, 26, 50, 74, 98, 122),
    V(29, {B(30, 7, 116, 7, 117), B(28, 21, 45, 7, 46), B(30, 1, 23, 37, 24),
           B(30, 19, 15, 26, 16)},
      6, 30, 54, 78, 102, 126),
    V(30, {B(30, 5, 115, 10, 116), B(28, 19, 47, 10, 48), B(30, 15, 24, 25, 25),
           B(30, 23, 15, 25, 16)},
      6, 26, 52, 78, 104, 130),
    V(31, {B(30, 13, 115, 3, 116), B(28, 2, 46, 29, 47), B(30, 42, 24, 1, 25),
           B(30, 23, 15, 28, 16)},
      6, 30, 56, 82, 108, 134),
    V(32, {B(30, 17, 115), B(28, 10, 46, 23, 47), B(30, 10, 24, 35, 25), B(30, 19, 15, 35, 16)},
      6, 34, 60, 86, 112, 138),
    V(33, {B(30, 17, 115, 1, 116), B(28, 14, 46, 21, 47), B(30, 29, 24, 19, 25),
           B(30, 11, 15, 46, 16)},
      6, 30, 58, 86, 114, 142),
    V(34, {B(30, 13, 115, 6, 116), B(28, 14, 46, 23, 47), B(30, 44, 24, 7, 25),
           B(30, 59, 16, 1, 17)},
      6, 34, 62, 90, 118, 146),
    V(35, {B(30, 12, 121, 7, 122), B(28, 12, 47, 26, 48), B(30, 39, 24, 14, 25),
           B(30, 22, 15, 41, 16)},
      6, 30, 54, 78, 102, 126, 150),
    V(36, {B(30, 6, 121, 14, 122), B(28, 6, 47, 34, 48), B(30, 46, 24, 10, 25),
           B(30, 2, 15, 64, 16)},
      6, 24, 50, 76, 102, 128, 154),
    V(37, {B(30, 17, 122, 4, 123), B(28, 29, 46, 14, 47), B(30, 49, 24, 10, 25),
           B(30, 24, 15, 46, 16)},
      6, 28, 54, 80, 106, 132, 158),
    V(38, {B(30, 4, 122, 18, 123), B(28, 13, 46, 32, 47), B(30, 48, 24, 14, 25),
           B(30, 42, 15, 32, 16)},
      6, 32, 58, 84, 110, 136, 162),
    V(39, {B(30, 20, 117, 4, 118), B(28, 40, 47, 7, 48), B(30, 43, 24, 22, 25),
           B(30, 10, 15, 67, 16)},
      6, 26, 54, 82, 110, 138, 166),
    V(40, {B(30, 19, 118, 6, 119), B(28, 18, 47, 31, 48), B(30, 34, 24, 34, 25),
           B(30, 20, 15, 61, 16)},
      6, 30, 58, 86, 114, 142, 170),
}};

// Every level of a version must account for the same codewords; a slip in the table would
// otherwise only show as an unreadable symbol.
constexpr bool LevelsAgree() {
  // TotalCodewords comes from level L, so in effect this compares M, Q and H with L. For version 1
  // the sums are 19 + 7, 16 + 10, 13 + 13 and 9 + 17, each 26. Version numbers and alignment
  // centres take no part in the sums, so a change to those needs its own check.
  for (const TVersion& v : kVersions)
    for (const TECBlocks& b : v.ECBlocks())
      if (b.GetTotalDataCodewords() + b.GetTotalECCodewords() != v.TotalCodewords()) return false;
  return true;
}
// Evaluated while compiling, so it costs nothing at run time; the table, its builders and the
// TECBlocks sums must stay constexpr for it.
static_assert(LevelsAgree(), "QR version table: levels disagree on the codeword count");

}  // namespace

// The array is indexed by the enumerator's position, so its order must follow the declaration of
// TMode. The values do not simply count up: qmKanji at position 6 gives 8, and qmFNC1FirstPosition
// at position 7 gives 5.
int ModeBits(TMode mode) {
  static constexpr std::array<uint8_t, 10> kBits = {0, 1, 2, 3, 4, 7, 8, 5, 9, 13};
  return kBits[static_cast<size_t>(Ord(mode))];
}

int CharacterCountBits(TMode mode, int version) {
  // Comes before the band is chosen, because the comparisons below would quietly put version 0 in
  // the first band and version 41 in the last. It also applies to modes without a count.
  CheckVersion(version);
  // The field width changes at versions 10 and 27. A qmByte segment has an 8-bit count in version
  // 9 and a 16-bit one in version 10, so moving a segment to another version can change its length
  // in bits.
  const int band = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
  static constexpr uint8_t kWidths[][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
  switch (mode) {
    case TMode::qmNumeric: return kWidths[0][band];
    case TMode::qmAlphanumeric: return kWidths[1][band];
    case TMode::qmByte: return kWidths[2][band];
    case TMode::qmKanji:
    case TMode::qmHanzi: return kWidths[3][band];
    default: return 0;
  }
}

// Ordinal() uses the stored bits as an index into four entries without a test of its own, so this
// range check is what keeps that access in bounds.
TErrorCorrectionLevel::TErrorCorrectionLevel(int bits) : FBits(bits) {
  if (bits < 0 || bits > 3)
    throw EArgumentOutOfRangeException("Error-correction level bits " + std::to_string(bits) +
                                       " are outside 0 to 3");
}

const TVersion* TVersion::GetVersionForNumber(int versionNumber) {
  if (versionNumber < 1 || versionNumber > 40) return nullptr;
  // Entry i holds version i + 1, so the rows must stay in ascending order without gaps. The
  // pointer refers to static storage and stays valid for the whole run.
  return &kVersions[static_cast<size_t>(versionNumber - 1)];
}

int TVersion::GetDimensionForVersion(int versionNumber) {
  // Same formula as GetDimension(), but without needing a table entry. Version 1 gives 21 and
  // version 40 gives 177, the largest side the mask penalty rules accept.
  CheckVersion(versionNumber);
  return 17 + 4 * versionNumber;
}

}  // namespace pnd
