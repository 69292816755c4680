#include "barcodes/qr_matrix.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/exceptions.h"

namespace pnd {

// ---- TByteMatrix ---------------------------------------------------------------------------------

TByteMatrix::TByteMatrix(int width, int height) { Reset(width, height, 0); }

void TByteMatrix::Reset(int width, int height, uint8_t value) {
  if (width < 0 || height < 0)
    throw EArgumentOutOfRangeException("Matrix size " + std::to_string(width) + " x " +
                                       std::to_string(height) + " is negative");
  FWidth = width;
  FHeight = height;
  FBytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
}

void TByteMatrix::Clear(uint8_t value) { std::fill(FBytes.begin(), FBytes.end(), value); }

size_t TByteMatrix::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    throw ERangeError("Cell (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") is outside the " + std::to_string(FWidth) + " x " +
                      std::to_string(FHeight) + " matrix");
  return static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x);
}

std::span<const uint8_t> TByteMatrix::Row(int y) const {
  if (FWidth == 0) return {};
  return {FBytes.data() + Index(0, y), static_cast<size_t>(FWidth)};
}

std::span<uint8_t> TByteMatrix::Row(int y) {
  if (FWidth == 0) return {};
  return {FBytes.data() + Index(0, y), static_cast<size_t>(FWidth)};
}

// ---- TBitArray -----------------------------------------------------------------------------------

bool TBitArray::Get(int i) const {
  if (i < 0 || i >= FSize)
    throw ERangeError("Bit " + std::to_string(i) + " is outside the array of " +
                      std::to_string(FSize) + " bits");
  return (FBits[static_cast<size_t>(i) >> 5] >> (i & 31)) & 1u;
}

void TBitArray::EnsureCapacity(int bits) {
  const size_t words = (static_cast<size_t>(bits) + 31) / 32;
  if (FBits.size() < words) FBits.resize(words, 0);
}

void TBitArray::AppendBit(bool bit) {
  EnsureCapacity(FSize + 1);
  if (bit) FBits[static_cast<size_t>(FSize) >> 5] |= 1u << (FSize & 31);
  ++FSize;
}

namespace {
constexpr std::array<uint8_t, 256> MakeByteReversal() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int b = 0; b < 8; ++b) r |= ((i >> b) & 1) << (7 - b);
    t[static_cast<size_t>(i)] = static_cast<uint8_t>(r);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kByteReversal = MakeByteReversal();

uint32_t ReverseBits(uint32_t v) {
  return static_cast<uint32_t>(kByteReversal[v & 0xFF]) << 24 | static_cast<uint32_t>(kByteReversal[(v >> 8) & 0xFF]) << 16 |
         static_cast<uint32_t>(kByteReversal[(v >> 16) & 0xFF]) << 8 | kByteReversal[v >> 24];
}
}  // namespace

void TBitArray::AppendBits(uint32_t value, int numBits) {
  if (numBits < 0 || numBits > 32)
    throw EArgumentOutOfRangeException("Number of bits " + std::to_string(numBits) +
                                       " is outside 0 to 32");
  if (numBits == 0) return;
  EnsureCapacity(FSize + numBits);
  // The value's most significant bit goes first, that is to the lowest position: reverse the
  // bits, then place them all at once (the words beyond the size are still zero).
  const uint64_t placed = static_cast<uint64_t>(ReverseBits(value) >> (32 - numBits)) << (FSize & 31);
  const size_t word = static_cast<size_t>(FSize) >> 5;
  FBits[word] |= static_cast<uint32_t>(placed);
  if ((FSize & 31) + numBits > 32) FBits[word + 1] |= static_cast<uint32_t>(placed >> 32);
  FSize += numBits;
}

void TBitArray::AppendBitArray(const TBitArray& other) {
  EnsureCapacity(FSize + other.FSize);
  for (int i = 0; i < other.FSize; ++i) {
    if ((other.FBits[static_cast<size_t>(i) >> 5] >> (i & 31)) & 1u)
      FBits[static_cast<size_t>(FSize) >> 5] |= 1u << (FSize & 31);
    ++FSize;
  }
}

void TBitArray::ToBytes(int bitOffset, std::span<uint8_t> source, int offset, int numBytes) const {
  if (bitOffset < 0 || offset < 0 || numBytes < 0 ||
      static_cast<int64_t>(bitOffset) + 8 * static_cast<int64_t>(numBytes) > FSize ||
      static_cast<int64_t>(offset) + numBytes > static_cast<int64_t>(source.size()))
    throw ERangeError("Bytes requested beyond the bit array or the target");
  for (int i = 0; i < numBytes; ++i) {
    uint32_t byte = 0;
    for (int j = 0; j < 8; ++j, ++bitOffset)
      byte = (byte << 1) | ((FBits[static_cast<size_t>(bitOffset) >> 5] >> (bitOffset & 31)) & 1u);
    source[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(byte);
  }
}

void TBitArray::XorOperation(const TBitArray& other) {
  if (FBits.size() != other.FBits.size())
    throw EArgumentOutOfRangeException("Bit arrays of different sizes cannot be combined");
  for (size_t i = 0; i < FBits.size(); ++i) FBits[i] ^= other.FBits[i];
}

namespace {

// ---- Masks ---------------------------------------------------------------------------------------

constexpr bool MaskBit(int pattern, int x, int y) {
  switch (pattern) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x * y) % 3 + (x + y) % 2) % 2 == 0;
  }
}

void CheckMaskPattern(int pattern) {
  if (pattern < 0 || pattern > 7)
    throw EArgumentOutOfRangeException("Mask pattern " + std::to_string(pattern) +
                                       " is outside 0 to 7");
}

// ---- Bit rows ------------------------------------------------------------------------------------
// A row (or column) of modules as N 64-bit words, bit x standing for module x; a set bit is dark.
// Bits beyond the line's length are always 0, which makes the cells beyond the edge light for the
// finder rule without any special case. The finder rule looks up to 10 modules ahead, so a line of
// n modules needs n + 3 < 64 N: one word serves versions 1 to 10, two words versions up to 26.

constexpr int kMaxSide = 177;

// Not initialised by default: the scoring arrays are large, and only their first lines are used.
template <int N>
struct TRow {
  uint64_t w[N];
};

template <int N>
constexpr TRow<N> operator&(const TRow<N>& a, const TRow<N>& b) {
  TRow<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = a.w[i] & b.w[i];
  return r;
}
template <int N>
constexpr TRow<N> operator|(const TRow<N>& a, const TRow<N>& b) {
  TRow<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = a.w[i] | b.w[i];
  return r;
}
template <int N>
constexpr TRow<N> operator^(const TRow<N>& a, const TRow<N>& b) {
  TRow<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = a.w[i] ^ b.w[i];
  return r;
}
template <int N>
constexpr TRow<N> operator~(const TRow<N>& a) {
  TRow<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = ~a.w[i];
  return r;
}

// Bit x of the result is bit x + k of r (looking ahead), 1 <= k <= 63.
template <int N>
constexpr TRow<N> Ahead(const TRow<N>& r, int k) {
  TRow<N> out;
  for (int i = 0; i < N; ++i) out.w[i] = (r.w[i] >> k) | (i + 1 < N ? r.w[i + 1] << (64 - k) : 0);
  return out;
}
// Bit x of the result is bit x - k of r (looking back; nothing before module 0), 1 <= k <= 63.
template <int N>
constexpr TRow<N> Behind(const TRow<N>& r, int k) {
  TRow<N> out;
  for (int i = 0; i < N; ++i) out.w[i] = (r.w[i] << k) | (i > 0 ? r.w[i - 1] >> (64 - k) : 0);
  return out;
}

// Bit count of a row. Written out rather than std::popcount, which without a popcnt instruction
// in the baseline target becomes a library call per word; the words share the last steps.
template <int N>
inline int Pop(const TRow<N>& r) {
  constexpr uint64_t k1 = 0x5555555555555555, k2 = 0x3333333333333333, k4 = 0x0F0F0F0F0F0F0F0F;
  uint64_t sum = 0;
  for (uint64_t x : r.w) {
    x -= (x >> 1) & k1;
    x = (x & k2) + ((x >> 2) & k2);
    sum += (x + (x >> 4)) & k4;  // at most 8 per byte and word, 24 for three words
  }
  return static_cast<int>((sum * 0x0101010101010101) >> 56);
}
template <int N>
inline bool Any(const TRow<N>& r) {
  uint64_t any = 0;
  for (uint64_t x : r.w) any |= x;
  return any != 0;
}

template <int N>
constexpr TRow<N> LowBits(int n) {
  TRow<N> r;
  for (int i = 0; i < N; ++i) {
    const int bits = std::clamp(n - 64 * i, 0, 64);
    r.w[i] = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  }
  return r;
}
template <int N>
constexpr void SetBit(TRow<N>& r, int x) { r.w[x >> 6] |= uint64_t{1} << (x & 63); }
template <int N>
constexpr void FlipBit(TRow<N>& r, int x) { r.w[x >> 6] ^= uint64_t{1} << (x & 63); }
template <int N>
constexpr bool TestBit(const TRow<N>& r, int x) { return (r.w[x >> 6] >> (x & 63)) & 1u; }
// The first N words of a wider row.
template <int N>
constexpr TRow<N> Narrow(const TRow<3>& r) {
  TRow<N> out;
  for (int i = 0; i < N; ++i) out.w[i] = r.w[i];
  return out;
}

// Every mask repeats after 12 rows and 12 columns, so the mask of a row is the row of its phase.
struct TMaskTables {
  TRow<3> Rows[8][12];  // [pattern][y mod 12], bits over x
  TRow<3> Cols[8][12];  // [pattern][x mod 12], bits over y
};

constexpr TMaskTables MakeMaskTables() {
  TMaskTables t{};
  for (int m = 0; m < 8; ++m)
    for (int p = 0; p < 12; ++p)
      for (int i = 0; i < 192; ++i) {
        if (MaskBit(m, i, p)) SetBit(t.Rows[m][p], i);
        if (MaskBit(m, p, i)) SetBit(t.Cols[m][p], i);
      }
  return t;
}
constexpr TMaskTables kMaskTables = MakeMaskTables();

// Rule 1 on one line: valid1 has the bits 0..n-2 of a line of n modules. A run of length L >= 5
// covers L - 4 windows of five equal modules and has one start, so windows + 2 x starts gives
// 3 + (L - 5) for every run.
template <int N>
inline int LineRuns(const TRow<N>& d, const TRow<N>& valid1) {
  const TRow<N> same = ~(d ^ Ahead(d, 1)) & valid1;
  const TRow<N> five = same & Ahead(same, 1) & Ahead(same, 2) & Ahead(same, 3);
  if (!Any(five)) return 0;
  const TRow<N> starts = five & ~Behind(five, 1);
  return Pop(five) + 2 * Pop(starts);
}

// Rule 3 on one line: number of 1011101 sequences with four light modules before or after.
template <int N>
inline int LineFinders(const TRow<N>& d) {
  const TRow<N> l = ~d;
  const TRow<N> pattern = d & Ahead(l, 1) & Ahead(d, 2) & Ahead(d, 3) & Ahead(d, 4) & Ahead(l, 5) & Ahead(d, 6);
  if (!Any(pattern)) return 0;
  const TRow<N> darkAfter = Ahead(d, 7) | Ahead(d, 8) | Ahead(d, 9) | Ahead(d, 10);
  const TRow<N> darkBefore = Behind(d, 1) | Behind(d, 2) | Behind(d, 3) | Behind(d, 4);
  return Pop(pattern & ~(darkAfter & darkBefore));
}

// Rule 2 on two neighbouring lines: the number of 2 x 2 squares of one colour.
template <int N>
inline int PairBlocks(const TRow<N>& a, const TRow<N>& b, const TRow<N>& valid1) {
  const TRow<N> vertical = ~(a ^ b);
  return Pop(vertical & Ahead(vertical, 1) & ~(a ^ Ahead(a, 1)) & valid1);
}

// The modules of a symbol by rows and by columns.
template <int N>
struct TBitPlane {
  int Width = 0;
  int Height = 0;
  std::array<TRow<N>, kMaxSide> Rows;
  std::array<TRow<N>, kMaxSide> Cols;
};

void CheckPenaltySize(const TByteMatrix& m) {
  if (m.Width() > kMaxSide || m.Height() > kMaxSide)
    throw EArgumentOutOfRangeException("Mask penalty is defined for matrices of at most 177 x 177");
}

void PlaneFromMatrix(const TByteMatrix& m, TBitPlane<3>& plane) {
  CheckPenaltySize(m);
  plane.Width = m.Width();
  plane.Height = m.Height();
  plane.Rows.fill(TRow<3>{});
  plane.Cols.fill(TRow<3>{});
  for (int y = 0; y < m.Height(); ++y) {
    const std::span<const uint8_t> row = m.Row(y);
    for (int x = 0; x < m.Width(); ++x)
      if (row[static_cast<size_t>(x)] == 1) {
        SetBit(plane.Rows[static_cast<size_t>(y)], x);
        SetBit(plane.Cols[static_cast<size_t>(x)], y);
      }
  }
}

template <int N>
int Rule1(const TBitPlane<N>& p) {
  int score = 0;
  const TRow<N> rowValid = LowBits<N>(p.Width - 1);
  const TRow<N> colValid = LowBits<N>(p.Height - 1);
  for (int y = 0; y < p.Height; ++y) score += LineRuns(p.Rows[static_cast<size_t>(y)], rowValid);
  for (int x = 0; x < p.Width; ++x) score += LineRuns(p.Cols[static_cast<size_t>(x)], colValid);
  return score;
}

template <int N>
int Rule2(const TBitPlane<N>& p) {
  int blocks = 0;
  const TRow<N> valid = LowBits<N>(p.Width - 1);
  for (int y = 0; y + 1 < p.Height; ++y)
    blocks += PairBlocks(p.Rows[static_cast<size_t>(y)], p.Rows[static_cast<size_t>(y) + 1], valid);
  return 3 * blocks;
}

template <int N>
int Rule3(const TBitPlane<N>& p) {
  int found = 0;
  for (int y = 0; y < p.Height; ++y) found += LineFinders(p.Rows[static_cast<size_t>(y)]);
  for (int x = 0; x < p.Width; ++x) found += LineFinders(p.Cols[static_cast<size_t>(x)]);
  return 40 * found;
}

template <int N>
int Rule4(const TBitPlane<N>& p) {
  const int64_t total = static_cast<int64_t>(p.Width) * p.Height;
  if (total == 0) return 0;
  int64_t dark = 0;
  for (int y = 0; y < p.Height; ++y) dark += Pop(p.Rows[static_cast<size_t>(y)]);
  const int64_t steps = (dark * 2 > total ? dark * 2 - total : total - dark * 2) * 10 / total;
  return static_cast<int>(steps * 10);
}

template <int N>
int Penalty(const TBitPlane<N>& p) {
  return Rule1(p) + Rule2(p) + Rule3(p) + Rule4(p);
}

// ---- Symbol layout -------------------------------------------------------------------------------

// Where bit i (counted from the last) of the format information goes: copy 0 around the
// top-left finder, copy 1 split between the top-right and bottom-left finders.
struct TCell {
  int X, Y;
};
constexpr TCell kTypeInfoCells[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                      {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
constexpr TCell TypeInfoCell(int i, int copy, int side) {
  if (copy == 0) return kTypeInfoCells[i];
  return i < 8 ? TCell{side - 1 - i, 8} : TCell{8, side - 15 + i};
}

// Remainder of value x^degree(poly) divided by poly, over GF(2).
int CalculateBCHCode(int value, int poly) {
  const auto bits = [](int v) { return static_cast<int>(std::bit_width(static_cast<unsigned>(v))); };
  const int polyBits = bits(poly);
  value <<= polyBits - 1;
  while (bits(value) >= polyBits) value ^= poly << (bits(value) - polyBits);
  return value;
}

const TVersion& CheckedVersion(int version) {
  const TVersion* v = TVersion::GetVersionForNumber(version);
  if (!v)
    throw EArgumentOutOfRangeException("QR Code version " + std::to_string(version) +
                                       " is outside 1 to 40");
  return *v;
}

void SetIfUnset(TByteMatrix& m, int x, int y, int value) {
  if (m.Get(x, y) < 0) m.SetInteger(x, y, value);
}

// A finder pattern (7 x 7) with its top-left corner at (x0, y0).
void EmbedFinder(TByteMatrix& m, int x0, int y0) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
      m.SetInteger(x0 + x, y0 + y, ring == 2 ? 0 : 1);
    }
}

// The separators: a horizontal run of 8 and a vertical run of 7 light modules along the inner
// sides of each finder.
void EmbedSeparators(TByteMatrix& m) {
  const int side = m.Width();
  for (int i = 0; i < 8; ++i) {
    m.SetInteger(i, 7, 0);
    m.SetInteger(side - 8 + i, 7, 0);
    m.SetInteger(i, side - 8, 0);
  }
  for (int i = 0; i < 7; ++i) {
    m.SetInteger(7, i, 0);
    m.SetInteger(side - 8, i, 0);
    m.SetInteger(7, side - 7 + i, 0);
  }
}

void EmbedAlignment(TByteMatrix& m, int cx, int cy) {
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x)
      m.SetInteger(cx + x, cy + y, std::max(std::abs(x), std::abs(y)) == 1 ? 0 : 1);
}

void EmbedBasicPatterns(const TVersion& version, TByteMatrix& m) {
  const int side = m.Width();
  EmbedFinder(m, 0, 0);
  EmbedFinder(m, side - 7, 0);
  EmbedFinder(m, 0, side - 7);
  EmbedSeparators(m);
  m.SetInteger(8, side - 8, 1);
  for (uint8_t cy : version.AlignmentPatternCenters())
    for (uint8_t cx : version.AlignmentPatternCenters())
      if (m.Get(cx, cy) < 0) EmbedAlignment(m, cx, cy);
  for (int i = 8; i < side - 8; ++i) {
    SetIfUnset(m, i, 6, i % 2 == 0 ? 1 : 0);
    SetIfUnset(m, 6, i, i % 2 == 0 ? 1 : 0);
  }
}

void EmbedTypeInfo(int typeInfo, TByteMatrix& m) {
  for (int i = 0; i < 15; ++i) {
    const int bit = (typeInfo >> i) & 1;
    for (int copy = 0; copy < 2; ++copy) {
      const TCell c = TypeInfoCell(i, copy, m.Width());
      m.SetInteger(c.X, c.Y, bit);
    }
  }
}

void MaybeEmbedVersionInfo(int version, TByteMatrix& m) {
  if (version < 7) return;
  const int bits = TMatrixUtil::MakeVersionInfoBits(version);
  const int side = m.Width();
  for (int k = 0; k < 18; ++k) {
    const int bit = (bits >> k) & 1;
    const int a = k / 3;
    const int b = side - 11 + k % 3;
    m.SetInteger(a, b, bit);
    m.SetInteger(b, a, bit);
  }
}

// Fills every unset cell with the next data bit (0 once they run out), in the zig-zag order of
// column pairs from the right; maskPattern < 0 places the bits unmasked. A placed cell holds
// mark + bit, so that a mark of 2 tells data cells from function patterns afterwards.
void EmbedDataBits(const TBitArray& dataBits, int maskPattern, TByteMatrix& m, uint8_t mark = 0) {
  const int side = m.Width();
  const int size = dataBits.GetSize();
  const uint32_t* words = dataBits.Bits().data();
  uint8_t* cells = m.Cells().data();
  int bitIndex = 0;
  int direction = -1;
  int y = side - 1;
  for (int x = side - 1; x > 0; x -= 2) {
    if (x == 6) x = 5;  // the vertical timing pattern takes a whole column
    for (; y >= 0 && y < side; y += direction) {
      uint8_t* row = cells + static_cast<size_t>(y) * static_cast<size_t>(side);
      for (int xx = x; xx >= x - 1; --xx) {
        if (row[xx] != 255) continue;
        uint32_t bit = 0;
        if (bitIndex < size) {
          bit = (words[bitIndex >> 5] >> (bitIndex & 31)) & 1u;
          ++bitIndex;
        }
        if (maskPattern >= 0 && MaskBit(maskPattern, xx, y)) bit ^= 1u;
        row[xx] = static_cast<uint8_t>(mark + bit);
      }
    }
    direction = -direction;
    y += direction;
  }
  if (bitIndex != size)
    throw EArgumentOutOfRangeException("Data bits exceed the capacity of the symbol: " +
                                       std::to_string(bitIndex) + " of " + std::to_string(size) +
                                       " placed");
}

// The symbol without data: every cell set, except the data cells, which stay 255.
void BuildFunctionPatterns(const TVersion& version, int typeInfo, TByteMatrix& m) {
  const int side = version.GetDimension();
  m.Reset(side, side, 255);
  EmbedBasicPatterns(version, m);
  EmbedTypeInfo(typeInfo, m);
  MaybeEmbedVersionInfo(version.VersionNumber(), m);
}

}  // namespace

// ---- TMatrixUtil ---------------------------------------------------------------------------------

int TMatrixUtil::MakeTypeInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern) {
  CheckMaskPattern(maskPattern);
  const int typeInfo = (ecLevel.Bits() << 3) | maskPattern;
  return ((typeInfo << 10) | CalculateBCHCode(typeInfo, 0x537)) ^ 0x5412;
}

int TMatrixUtil::MakeVersionInfoBits(int version) {
  if (version < 7 || version > 40)
    throw EArgumentOutOfRangeException("QR Code version " + std::to_string(version) +
                                       " carries no version information");
  return (version << 12) | CalculateBCHCode(version, 0x1F25);
}

void TMatrixUtil::BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                              int version, int maskPattern, TByteMatrix& matrix) {
  const TVersion& v = CheckedVersion(version);
  CheckMaskPattern(maskPattern);
  TByteMatrix built;
  BuildFunctionPatterns(v, MakeTypeInfoBits(ecLevel, maskPattern), built);
  EmbedDataBits(dataBits, maskPattern, built);
  matrix = std::move(built);
}

namespace {

// Scores the eight masks over a symbol whose data cells hold 2 + bit (see EmbedDataBits) and
// writes the winner into it; N words per line.
template <int N>
int ChooseMask(TByteMatrix& symbol, const TErrorCorrectionLevel& ecLevel, int typeInfo0) {
  const int side = symbol.Width();
  const size_t n = static_cast<size_t>(side);
  struct TWork {
    std::array<TRow<N>, kMaxSide> DataRows, DataCols;  // cells that take the mask
    std::array<TRow<N>, kMaxSide> BaseRows, BaseCols;  // unmasked symbol, format for mask 0
    std::array<TRow<N>, kMaxSide> BestRows;
    TBitPlane<N> Plane;
  };
  TWork w;
  std::fill_n(w.DataRows.begin(), n, TRow<N>{});
  std::fill_n(w.DataCols.begin(), n, TRow<N>{});
  std::fill_n(w.BaseRows.begin(), n, TRow<N>{});
  std::fill_n(w.BaseCols.begin(), n, TRow<N>{});
  const uint8_t* cells = symbol.Cells().data();
  for (int y = 0; y < side; ++y, cells += n)
    for (int x = 0; x < side; ++x) {
      const uint8_t v = cells[x];
      if (v >= 2) {
        SetBit(w.DataRows[static_cast<size_t>(y)], x);
        SetBit(w.DataCols[static_cast<size_t>(x)], y);
      }
      if (v & 1) {
        SetBit(w.BaseRows[static_cast<size_t>(y)], x);
        SetBit(w.BaseCols[static_cast<size_t>(x)], y);
      }
    }

  TBitPlane<N>& p = w.Plane;
  p.Width = side;
  p.Height = side;
  int bestPenalty = INT_MAX;
  int bestPattern = 0;
  for (int m = 0; m < 8; ++m) {
    for (size_t i = 0; i < n; ++i) {
      p.Rows[i] = w.BaseRows[i] ^ (Narrow<N>(kMaskTables.Rows[m][i % 12]) & w.DataRows[i]);
      p.Cols[i] = w.BaseCols[i] ^ (Narrow<N>(kMaskTables.Cols[m][i % 12]) & w.DataCols[i]);
    }
    // The format information differs from mask 0's in these bits.
    const int delta = TMatrixUtil::MakeTypeInfoBits(ecLevel, m) ^ typeInfo0;
    for (int i = 0; i < 15; ++i) {
      if (((delta >> i) & 1) == 0) continue;
      for (int copy = 0; copy < 2; ++copy) {
        const TCell c = TypeInfoCell(i, copy, side);
        FlipBit(p.Rows[static_cast<size_t>(c.Y)], c.X);
        FlipBit(p.Cols[static_cast<size_t>(c.X)], c.Y);
      }
    }
    const int penalty = Penalty(p);
    if (penalty < bestPenalty) {
      bestPenalty = penalty;
      bestPattern = m;
      std::copy_n(p.Rows.begin(), n, w.BestRows.begin());
    }
  }

  uint8_t* out = symbol.Cells().data();
  for (size_t y = 0; y < n; ++y, out += n) {
    const TRow<N>& bits = w.BestRows[y];
    for (int x = 0; x < side; ++x) out[x] = TestBit(bits, x) ? 1 : 0;
  }
  return bestPattern;
}

}  // namespace

int TMatrixUtil::BuildBestMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                                 int version, TByteMatrix& matrix) {
  const TVersion& v = CheckedVersion(version);
  const int typeInfo0 = MakeTypeInfoBits(ecLevel, 0);
  TByteMatrix symbol;
  BuildFunctionPatterns(v, typeInfo0, symbol);
  EmbedDataBits(dataBits, -1, symbol, 2);
  // A line of n modules needs n + 3 bits (see TRow).
  const int side = symbol.Width();
  const int pattern = side + 3 <= 64    ? ChooseMask<1>(symbol, ecLevel, typeInfo0)
                      : side + 3 <= 128 ? ChooseMask<2>(symbol, ecLevel, typeInfo0)
                                        : ChooseMask<3>(symbol, ecLevel, typeInfo0);
  matrix = std::move(symbol);
  return pattern;
}

// ---- TMaskUtil -----------------------------------------------------------------------------------

bool TMaskUtil::GetDataMaskBit(int maskPattern, int x, int y) {
  CheckMaskPattern(maskPattern);
  if (x < 0 || y < 0) throw EArgumentOutOfRangeException("Negative module position");
  return MaskBit(maskPattern, x, y);
}

namespace {
template <typename F>
int OnPlane(const TByteMatrix& m, F rule) {
  TBitPlane<3> plane;
  PlaneFromMatrix(m, plane);
  return rule(plane);
}
}  // namespace

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& m) { return OnPlane(m, Rule1<3>); }
int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& m) { return OnPlane(m, Rule2<3>); }
int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& m) { return OnPlane(m, Rule3<3>); }
int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& m) { return OnPlane(m, Rule4<3>); }
int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& m) { return OnPlane(m, Penalty<3>); }

}  // namespace pnd
