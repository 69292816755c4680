#include "barcodes/datamatrix.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "barcodes/eci.h"
#include "foundation/exceptions.h"

namespace pnd {

// clang-format off
constexpr std::array<TECC200SizeInfo, kECC200SizeCount> kECC200Sizes = {{
  // size rows cols  rgR  rgC rgV rgH  mapR mapC  data  err  d/blk e/blk blocks
  { 1,   10,  10,    8,   8,  1,  1,    8,   8,    3,    5,    3,   5,   1},
  { 2,   12,  12,   10,  10,  1,  1,   10,  10,    5,    7,    5,   7,   1},
  { 3,   14,  14,   12,  12,  1,  1,   12,  12,    8,   10,    8,  10,   1},
  { 4,   16,  16,   14,  14,  1,  1,   14,  14,   12,   12,   12,  12,   1},
  { 5,   18,  18,   16,  16,  1,  1,   16,  16,   18,   14,   18,  14,   1},
  { 6,   20,  20,   18,  18,  1,  1,   18,  18,   22,   18,   22,  18,   1},
  { 7,   22,  22,   20,  20,  1,  1,   20,  20,   30,   20,   30,  20,   1},
  { 8,   24,  24,   22,  22,  1,  1,   22,  22,   36,   24,   36,  24,   1},
  { 9,   26,  26,   24,  24,  1,  1,   24,  24,   44,   28,   44,  28,   1},
  {10,   32,  32,   14,  14,  2,  2,   28,  28,   62,   36,   62,  36,   1},
  {11,   36,  36,   16,  16,  2,  2,   32,  32,   86,   42,   86,  42,   1},
  {12,   40,  40,   18,  18,  2,  2,   36,  36,  114,   48,  114,  48,   1},
  {13,   44,  44,   20,  20,  2,  2,   40,  40,  144,   56,  144,  56,   1},
  {14,   48,  48,   22,  22,  2,  2,   44,  44,  174,   68,  174,  68,   1},
  {15,   52,  52,   24,  24,  2,  2,   48,  48,  204,   84,  102,  42,   2},
  {16,   64,  64,   14,  14,  4,  4,   56,  56,  280,  112,  140,  56,   2},
  {17,   72,  72,   16,  16,  4,  4,   64,  64,  368,  144,   92,  36,   4},
  {18,   80,  80,   18,  18,  4,  4,   72,  72,  456,  192,  114,  48,   4},
  {19,   88,  88,   20,  20,  4,  4,   80,  80,  576,  224,  144,  56,   4},
  {20,   96,  96,   22,  22,  4,  4,   88,  88,  696,  272,  174,  68,   4},
  {21,  104, 104,   24,  24,  4,  4,   96,  96,  816,  336,  136,  56,   6},
  {22,  120, 120,   18,  18,  6,  6,  108, 108, 1050,  408,  175,  68,   6},
  {23,  132, 132,   20,  20,  6,  6,  120, 120, 1304,  496,  163,  62,   8},
  {24,  144, 144,   22,  22,  6,  6,  132, 132, 1558,  620,  156,  62,  10},
  {25,    8,  18,    6,  16,  1,  1,    6,  16,    5,    7,    5,   7,   1},
  {26,    8,  32,    6,  14,  1,  2,    6,  28,   10,   11,   10,  11,   1},
  {27,   12,  26,   10,  24,  1,  1,   10,  24,   16,   14,   16,  14,   1},
  {28,   12,  36,   10,  16,  1,  2,   10,  32,   22,   18,   22,  18,   1},
  {29,   16,  36,   14,  16,  1,  2,   14,  32,   32,   24,   32,  24,   1},
  {30,   16,  48,   14,  22,  1,  2,   14,  44,   49,   28,   49,  28,   1},
}};
// clang-format on

namespace {

// Largest counts of the table, which size the fixed working arrays of one encode.
constexpr int kMaxTotalCodewords = 1558 + 620;
constexpr int kMaxErrorPerBlock = 68;

constexpr bool TableFitsTheWorkingArrays() {
  for (const auto& s : kECC200Sizes) {
    if (s.DataCodewords + s.ErrorCodewords > kMaxTotalCodewords) return false;
    if (s.ErrorPerBlock > kMaxErrorPerBlock) return false;
    if (s.DataCodewords > kECC200WorkBuffer) return false;
  }
  return true;
}
static_assert(TableFitsTheWorkingArrays());

// ---- GF(256) over x^8 + x^5 + x^3 + x^2 + 1 ----------------------------------------------------

struct GFTables {
  uint8_t exp[512];  // doubled, so that a sum of two logarithms needs no reduction
  uint8_t log[256];
};

constexpr GFTables MakeGFTables() {
  GFTables t{};
  int v = 1;
  for (int i = 0; i < 255; ++i) {
    t.exp[i] = static_cast<uint8_t>(v);
    t.exp[i + 255] = static_cast<uint8_t>(v);
    t.log[v] = static_cast<uint8_t>(i);
    v <<= 1;
    if (v & 0x100) v ^= 0x12D;
  }
  t.exp[510] = t.exp[0];
  t.exp[511] = t.exp[1];
  return t;
}
constexpr GFTables kGF = MakeGFTables();

constexpr uint8_t GFMul(uint8_t a, uint8_t b) {
  return (a == 0 || b == 0) ? 0 : kGF.exp[kGF.log[a] + kGF.log[b]];
}

// ---- generator polynomials -----------------------------------------------------------------------

constexpr std::array<int, 16> kErrorCounts = {5, 7, 10, 11, 12, 14, 18, 20,
                                              24, 28, 36, 42, 48, 56, 62, 68};

struct Generator {
  int k = 0;
  uint8_t coef[kMaxErrorPerBlock + 1] = {};  // constant term first, leading 1 at [k]
  // Products of the coefficients with every low and every high nibble, laid out in the order of
  // the remainder register (highest coefficient first): a feedback f multiplies the whole
  // generator as mulLo[f & 15][i] ^ mulHi[f >> 4][i], one byte-wise XOR the compiler vectorises.
  uint8_t mulLo[16][kMaxErrorPerBlock] = {};
  uint8_t mulHi[16][kMaxErrorPerBlock] = {};
};

// (x + a^1)(x + a^2)...(x + a^k) with a = 2.
constexpr Generator MakeGenerator(int k) {
  Generator g;
  g.k = k;
  g.coef[0] = 1;
  for (int i = 1; i <= k; ++i) {
    const uint8_t root = kGF.exp[i];
    for (int j = i; j >= 1; --j) g.coef[j] = static_cast<uint8_t>(g.coef[j - 1] ^ GFMul(root, g.coef[j]));
    g.coef[0] = GFMul(root, g.coef[0]);
  }
  for (int n = 0; n < 16; ++n)
    for (int i = 0; i < k; ++i) {
      g.mulLo[n][i] = GFMul(g.coef[k - 1 - i], static_cast<uint8_t>(n));
      g.mulHi[n][i] = GFMul(g.coef[k - 1 - i], static_cast<uint8_t>(n << 4));
    }
  return g;
}

constexpr std::array<Generator, kErrorCounts.size()> MakeGenerators() {
  std::array<Generator, kErrorCounts.size()> all{};
  for (size_t i = 0; i < kErrorCounts.size(); ++i) all[i] = MakeGenerator(kErrorCounts[i]);
  return all;
}
constexpr auto kGenerators = MakeGenerators();

const Generator* FindGenerator(int k) {
  for (const auto& g : kGenerators)
    if (g.k == k) return &g;
  return nullptr;
}

// Remainder of data(x) * x^k divided by the generator, highest coefficient first, into ecc[0..k-1].
// The data codewords are read with a stride so that a block is taken straight from the
// interleaved stream.
void PloyMod(const uint8_t* data, int count, int stride, const Generator& g, uint8_t* ecc) {
  const int k = g.k;
  if (g.coef[k] != 1) throw EPondari("PloyMod Error");
  // Two registers in turn, so that each step reads one and writes the other without overlap.
  uint8_t reg[2][kMaxErrorPerBlock + 1] = {};
  int cur = 0;
  for (int n = 0; n < count; ++n) {
    const uint8_t* from = reg[cur];
    uint8_t* to = reg[cur ^ 1];
    const uint8_t feedback = static_cast<uint8_t>(data[n * stride] ^ from[0]);
    const uint8_t* lo = g.mulLo[feedback & 15];
    const uint8_t* hi = g.mulHi[feedback >> 4];
    // from[k] stays 0: the shifted-in term of the lowest coefficient.
    for (int i = 0; i < k; ++i) to[i] = static_cast<uint8_t>(from[i + 1] ^ lo[i] ^ hi[i]);
    cur ^= 1;
  }
  for (int i = 0; i < k; ++i) ecc[i] = reg[cur][i];
}

// ---- look-ahead ----------------------------------------------------------------------------------

enum class TLookAheadMode : uint8_t { ASCII, C40, Text, X12, EDIFACT, Base256 };
constexpr int kModes = 6;

// What one byte adds to each count, in twelfths: ASCII, C40, Text, X12, EDIFACT, Base256.
constexpr std::array<std::array<uint8_t, kModes>, 256> MakeByteCosts() {
  std::array<std::array<uint8_t, kModes>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const bool digit = b >= '0' && b <= '9';
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    const bool space = b == ' ';
    const bool high = b >= 128;
    auto& c = t[b];
    c[0] = digit ? 6 : high ? 24 : 12;
    c[1] = (space || digit || upper) ? 8 : high ? 32 : 16;
    c[2] = (space || digit || lower) ? 8 : high ? 32 : 16;
    c[3] = (b == 13 || b == '*' || b == '>' || space || digit || upper) ? 8 : high ? 52 : 40;
    c[4] = (b >= 32 && b <= 94) ? 9 : high ? 51 : 39;
    c[5] = 12;
  }
  return t;
}
constexpr auto kByteCosts = MakeByteCosts();

// Bytes with equal costs share a class, so that the additions come from one short row of
// constants.
struct TByteClasses {
  uint8_t classOf[256] = {};
  double add[16][kModes] = {};
  int count = 0;
};

constexpr TByteClasses MakeByteClasses() {
  TByteClasses t;
  std::array<std::array<uint8_t, kModes>, 16> seen{};
  for (int b = 0; b < 256; ++b) {
    int k = 0;
    while (k < t.count && seen[k] != kByteCosts[b]) ++k;
    if (k == t.count) {
      seen[k] = kByteCosts[b];
      for (int m = 0; m < kModes; ++m) t.add[k][m] = kByteCosts[b][m] / 12.0;
      ++t.count;
    }
    t.classOf[b] = static_cast<uint8_t>(k);
  }
  return t;
}
constexpr TByteClasses kByteClasses = MakeByteClasses();
static_assert(kByteClasses.count <= 16);

// Every cost is a whole number of quarters or of thirds; LookAheadChoosesBase256 relies on it.
constexpr bool AddsAreQuartersOrThirds() {
  for (const auto& costs : kByteCosts)
    for (int m = 0; m < kModes; ++m)
      if (costs[m] % 3 != 0 && costs[m] % 4 != 0) return false;
  return true;
}
static_assert(AddsAreQuartersOrThirds());

// True when counts[m] + plus < counts[o] (or <= when orEqual) for every other mode o in `others`.
template <size_t N>
bool Beats(const double* c, int m, double plus, const int (&others)[N], bool orEqual) {
  const double v = c[m] + plus;
  for (int o : others)
    if (orEqual ? !(v <= c[o]) : !(v < c[o])) return false;
  return true;
}

bool BeatsAll(const double* c, int m, double plus, bool orEqual) {
  const double v = c[m] + plus;
  for (int o = 0; o < kModes; ++o)
    if (o != m && (orEqual ? !(v <= c[o]) : !(v < c[o]))) return false;
  return true;
}

// Indexes of the counts, in the order of TLookAheadMode.
enum : int { kA, kC, kT, kX, kE, kB };

// How much a byte moves the ASCII count against the Base256 count, in halves of a codeword:
// a digit takes half a codeword in ASCII, a high byte two, any other byte one, as in Base256.
constexpr int HalfGain(uint8_t b) { return b >= '0' && b <= '9' ? -1 : b >= 128 ? 2 : 0; }

// reach[p], for every p up to data.size(): the most the ASCII count can gain on the Base256 count
// over the bytes from p on (over any number of them, none included), in halves of a codeword.
// The values are at most 2 x data.size(), which the caller bounds.
void ComputeReach(std::span<const uint8_t> data, int16_t* reach) {
  reach[data.size()] = 0;
  for (size_t p = data.size(); p-- > 0;)
    reach[p] = static_cast<int16_t>(std::max(0, HalfGain(data[p]) + reach[p + 1]));
}

// Whether the look-ahead weighing the six encodation modes over the bytes from `pos` on chooses
// Base256; reach is ComputeReach of data.
//
// The counts are kept as Single: each sum is the exact sum rounded to Single, as it always has
// been (exact fractions, or sums made in Single, tip some choices between ASCII and Base256 the
// other way). Double arithmetic gives exactly that rounding: quarters add exactly, and a third
// added to a Single is never within double's error of the middle of two Singles, as its distance
// from any such middle is a nonzero multiple of a third of the Singles' finest step. The rules
// compare Single values plus 0 or 1, which double holds exactly.
//
// Base256 is only ever chosen while the ASCII count is more than the Base256 count less one: its
// first rule (Base256 plus one at most ASCII) needs that, and its second (Base256 at most every
// other count) would otherwise let the ASCII rule, tried before it, win. Once the bytes left
// cannot bring the counts there, the answer is no without reading further.
bool LookAheadChoosesBase256(std::span<const uint8_t> data, size_t pos, TLookAheadMode current,
                             const int16_t* reach) {
  float count[kModes];
  if (current == TLookAheadMode::ASCII) {
    count[kA] = 0;
    count[kC] = count[kT] = count[kX] = count[kE] = 1;
    count[kB] = 1.25f;
  } else {
    count[kA] = 1;
    count[kC] = count[kT] = count[kX] = count[kE] = 2;
    count[kB] = 2.25f;
    count[static_cast<int>(current)] = 0;
  }

  double c[kModes];
  int counted = 0;
  for (size_t p = pos; p < data.size(); ++p) {
    // ASCII and Base256 counts are exact multiples of a quarter.
    if (count[kA] - count[kB] + 0.5f * reach[p] <= -1) return false;
    const double* add = kByteClasses.add[kByteClasses.classOf[data[p]]];
    for (int m = 0; m < kModes; ++m) {
      count[m] = static_cast<float>(count[m] + add[m]);
      c[m] = count[m];
    }
    if (++counted < 5) continue;

    // The first rule that holds decides; only Base256 matters here, but every other rule ends
    // the search as well.
    if (BeatsAll(c, kA, 1, true)) return false;  // ASCII
    if (c[kB] + 1 <= c[kA] || Beats(c, kB, 0, {kC, kT, kX, kE}, true)) return true;
    if (BeatsAll(c, kE, 1, false) || BeatsAll(c, kT, 1, false) || BeatsAll(c, kX, 1, false) ||
        Beats(c, kC, 1, {kA, kB, kE, kT}, false))
      return false;  // EDIFACT, Text, X12, C40
  }

  for (int m = 0; m < kModes; ++m) c[m] = std::trunc(static_cast<long double>(count[m]) + 0.9999999L);
  return !BeatsAll(c, kA, 0, true) && BeatsAll(c, kB, 0, false);
}

// ---- data encodation -----------------------------------------------------------------------------

// A run this long fits no symbol, not even as a field that runs to the symbol's end (latch, one
// length codeword and the run fill the largest symbol's 1558 data codewords at 1556 bytes).
constexpr int kBase256MaxRun = 1557;

// Every byte takes at least half a codeword, so longer data would overrun the working buffer.
constexpr size_t kMaxDataBytes = 2 * kECC200WorkBuffer;
static_assert(2 * kMaxDataBytes <= INT16_MAX, "ComputeReach keeps its values in 16 bits");

// The working buffer: writes beyond its end refuse the data instead of running past the array.
class TCodewordWriter {
 public:
  explicit TCodewordWriter(uint8_t* buffer) : buf_(buffer) {}
  void Put(int value) {
    if (count_ >= kECC200WorkBuffer) throw EPondari("MakeCodeword Error");
    buf_[count_++] = static_cast<uint8_t>(value);
  }
  // The value randomised with the 1-based position it takes in the stream.
  void PutRandomized255(int value) {
    const int r = (149 * (count_ + 1)) % 255 + 1;
    const int v = value + r;
    Put(v > 255 ? v - 256 : v);
  }
  int Count() const { return count_; }
  // Drops what was written from aCount on.
  void Truncate(int aCount) { count_ = aCount; }

  // The last Base256 run written: where its length field starts, how many codewords that field
  // has, and the data bytes it holds.
  struct TRun {
    int lengthAt = -1;
    int lengthCodewords = 0;
    size_t first = 0, end = 0;
  };
  void MarkRun(TRun aRun) { run_ = aRun; }
  // The last run, when it is the last thing written.
  const TRun* FinalRun() const {
    if (run_.lengthAt < 0) return nullptr;
    const size_t written = static_cast<size_t>(run_.lengthAt + run_.lengthCodewords) + (run_.end - run_.first);
    return written == static_cast<size_t>(count_) ? &run_ : nullptr;
  }

 private:
  uint8_t* buf_;
  int count_ = 0;
  TRun run_;
};

constexpr bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// FNC1 in first position marks GS1 data.
constexpr int kFnc1 = 232;
// An ECI: the codeword, then for ECI values up to 126 the value plus one.
constexpr int kEci = 241;

// Writes one Base256 run starting at `pos` (after the latch) and returns the position after it.
size_t Base256_Encode(std::span<const uint8_t> data, size_t pos, const int16_t* reach, TCodewordWriter& out) {
  const size_t start = pos++;
  while (pos < data.size() && LookAheadChoosesBase256(data, pos, TLookAheadMode::Base256, reach)) {
    ++pos;
    if (pos - start >= static_cast<size_t>(kBase256MaxRun)) throw EPondari("Base256_Encode Error");
  }
  const int n = static_cast<int>(pos - start);
  const int lengthAt = out.Count();
  if (n <= 249) {
    out.PutRandomized255(n);
  } else {
    out.PutRandomized255(n / 250 + 249);
    out.PutRandomized255(n % 250);
  }
  for (size_t p = start; p < pos; ++p) out.PutRandomized255(data[p]);
  out.MarkRun({lengthAt, out.Count() - lengthAt - n, start, pos});
  return pos;
}

// reach is ComputeReach of data.
void ASCII_Encode(std::span<const uint8_t> data, const int16_t* reach, TCodewordWriter& out) {
  size_t pos = 0;
  while (pos < data.size()) {
    const uint8_t b = data[pos];
    if (IsDigit(b) && pos + 1 < data.size() && IsDigit(data[pos + 1])) {
      out.Put(130 + 10 * (b - '0') + (data[pos + 1] - '0'));
      pos += 2;
      continue;
    }
    if (LookAheadChoosesBase256(data, pos, TLookAheadMode::ASCII, reach)) {
      out.Put(231);
      pos = Base256_Encode(data, pos, reach, out);
      continue;
    }
    if (b >= 128) {
      out.Put(235);
      out.Put(b - 127);
    } else {
      out.Put(b + 1);
    }
    ++pos;
  }
}

// Pads buf[count..capacity-1]: 129 first, then 129 randomised with each codeword's position.
void Randomize253(uint8_t* buf, int count, int capacity) {
  if (count < capacity) buf[count++] = 129;
  for (; count < capacity; ++count) {
    const int r = (149 * (count + 1)) % 253 + 1;
    const int v = 129 + r;
    buf[count] = static_cast<uint8_t>(v > 254 ? v - 254 : v);
  }
}

const TECC200SizeInfo* ChooseSize(TECC200Size size, TECC200Shape shape, int needed) {
  if (size == TECC200Size::ecc200_Autosize) {
    int first, last;
    if (shape == TECC200Shape::ecc200_Square) {
      first = 0, last = kECC200SquareCount;
    } else if (shape == TECC200Shape::ecc200_Rectangle) {
      first = kECC200SquareCount, last = kECC200SizeCount;
    } else {
      return nullptr;
    }
    for (int i = first; i < last; ++i)
      if (kECC200Sizes[i].DataCodewords >= needed) return &kECC200Sizes[i];
    return nullptr;
  }
  if (!IsValidOrdinal<TECC200Size>(Ord(size))) return nullptr;
  const TECC200SizeInfo& info = kECC200Sizes[Ord(size) - 1];
  return info.DataCodewords >= needed ? &info : nullptr;
}

// A Base256 run that ends the data may instead count its length as 0, "to the end of the
// symbol", which saves the second codeword of a length above 249 but leaves no room for padding.
// Rewrites such a final run so when the data then fill some size of the asked shape (or the
// explicit size) exactly and fit none otherwise; returns that size, or nullptr.
const TECC200SizeInfo* RunToSymbolEnd(std::span<const uint8_t> data, TECC200Size size, TECC200Shape shape,
                                      TCodewordWriter& out) {
  const TCodewordWriter::TRun* run = out.FinalRun();
  if (run == nullptr || run->lengthCodewords != 2) return nullptr;
  const int count = out.Count() - 1;
  const TECC200SizeInfo* info = ChooseSize(size, shape, count);
  if (info == nullptr || info->DataCodewords != count) return nullptr;
  const TCodewordWriter::TRun r = *run;
  out.Truncate(r.lengthAt);
  out.PutRandomized255(0);
  for (size_t p = r.first; p < r.end; ++p) out.PutRandomized255(data[p]);
  return info;
}

// buffer holds kECC200WorkBuffer bytes; on return its first DataCodewords bytes are the codewords.
const TECC200SizeInfo& MakeCodewordInto(std::span<const uint8_t> data, TECC200Size size,
                                        TECC200Shape shape, uint8_t* buffer, bool gs1 = false,
                                        TCodeCharset charset = TCodeCharset::win1252) {
  // Longer data would overrun the working buffer in any case. Refusing it up front also bounds
  // the time: the look-ahead may scan to the end of the data from many positions.
  if (data.size() > kMaxDataBytes) throw EPondari("MakeCodeword Error");
  int16_t reach[kMaxDataBytes + 1];
  ComputeReach(data, reach);
  TCodewordWriter out(buffer);
  if (gs1) {
    out.Put(kFnc1);
  } else if (charset == TCodeCharset::utf8) {
    // Readers take bytes for ISO 8859-1 unless told: UTF-8 is always announced.
    out.Put(kEci);
    out.Put(kEciUtf8 + 1);
  } else if (NeedsWindows1252Eci(data, TSymbolDefaultCharset::latin1)) {
    // The euro sign, quotes, dashes and the ellipsis read as C1 controls in ISO 8859-1.
    out.Put(kEci);
    out.Put(kEciWindows1252 + 1);
  }
  ASCII_Encode(data, reach, out);
  const TECC200SizeInfo* info = ChooseSize(size, shape, out.Count());
  if (!info) info = RunToSymbolEnd(data, size, shape, out);
  if (!info) throw EPondari("MakeCodeword Error");
  Randomize253(buffer, out.Count(), info->DataCodewords);
  return *info;
}

// ---- error correction ----------------------------------------------------------------------------

// all receives DataCodewords + ErrorCodewords bytes.
void MakeECCInto(const uint8_t* data, const TECC200SizeInfo& info, uint8_t* all) {
  const int blocks = info.Blocks;
  const int k = info.ErrorPerBlock;
  const Generator* g = FindGenerator(k);
  if (!g) throw EPondari("PloyMod Error");
  for (int i = 0; i < info.DataCodewords; ++i) all[i] = data[i];
  uint8_t ecc[kMaxErrorPerBlock];
  for (int b = 0; b < blocks; ++b) {
    // Block b takes every blocks-th codeword from b on; where the data does not divide evenly
    // (144 x 144) the last blocks are one codeword shorter.
    const int dataInBlock = (info.DataCodewords - b + blocks - 1) / blocks;
    PloyMod(data + b, dataInBlock, blocks, *g, ecc);
    for (int e = 0; e < k; ++e) all[(dataInBlock + e) * blocks + b] = ecc[e];
  }
}

// ---- module placement ----------------------------------------------------------------------------

// The placement depends on the size alone, so it is worked out once per size as a map: each module
// holds the number of the codeword bit it shows, 8 x codeword + bit (bit 0 the most significant).
// Modules that show no codeword bit refer to two constant codewords placed after the last one, all
// dark and all light, so that filling a symbol is one lookup per module.
using TModuleSource = uint16_t;

constexpr TModuleSource DarkSource(int total) { return static_cast<TModuleSource>(8 * total); }
constexpr TModuleSource LightSource(int total) { return static_cast<TModuleSource>(8 * (total + 1)); }
static_assert(LightSource(kMaxTotalCodewords) + 7 <= UINT16_MAX, "a module source fits 16 bits");

// The codewords and the two constants after them.
constexpr int kMaxSourceCodewords = kMaxTotalCodewords + 2;

// The eight bits of every byte value, most significant first, one byte each.
constexpr std::array<std::array<uint8_t, 8>, 256> MakeBitBytes() {
  std::array<std::array<uint8_t, 8>, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit) t[v][bit] = static_cast<uint8_t>((v >> (7 - bit)) & 1);
  return t;
}
constexpr auto kBitBytes = MakeBitBytes();

// out[i] receives the module that map[i] names, taken from the `total` codewords (1 dark).
void FillModules(const uint8_t* codewords, int total, std::span<const TModuleSource> map, uint8_t* out) {
  // Each codeword bit as a byte first, so that each module is one lookup.
  uint8_t bits[8 * kMaxSourceCodewords];
  for (int i = 0; i < total; ++i) std::copy_n(kBitBytes[codewords[i]].data(), 8, bits + 8 * i);
  std::copy_n(kBitBytes[0xFF].data(), 8, bits + DarkSource(total));
  std::copy_n(kBitBytes[0x00].data(), 8, bits + LightSource(total));
  for (size_t i = 0; i < map.size(); ++i) out[i] = bits[map[i]];
}

// Lays the codewords of a rows x cols mapping matrix out along the diagonal walk, in Utah shapes
// and the four corner shapes, into a map of module sources.
class TPlacer {
 public:
  // total: the codewords of the size, whose constants follow them.
  TPlacer(int rows, int cols, int total, TModuleSource* map) : rows_(rows), cols_(cols), total_(total), m_(map) {}

  void Run() {
    for (int i = 0; i < rows_ * cols_; ++i) m_[i] = kFree;
    int row = 4, col = 0;
    do {
      if (row == rows_ && col == 0) Corner1();
      if (row == rows_ - 2 && col == 0 && cols_ % 4 != 0) Corner2();
      if (row == rows_ - 2 && col == 0 && cols_ % 8 == 4) Corner3();
      if (row == rows_ + 4 && col == 2 && cols_ % 8 == 0) Corner4();
      do {
        if (Free(row, col)) Utah(row, col);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < cols_);
      row += 1;
      col += 3;
      do {
        if (Free(row, col)) Utah(row, col);
        row += 2;
        col -= 2;
      } while (row < rows_ && col >= 0);
      row += 3;
      col += 1;
    } while (row < rows_ || col < cols_);
    // Sizes whose matrix has four modules to spare fill the lower-right corner's diagonal dark.
    TModuleSource& last = m_[rows_ * cols_ - 1];
    if (last == kFree) {
      last = DarkSource(total_);
      m_[(rows_ - 2) * cols_ + cols_ - 2] = DarkSource(total_);
    }
    for (int i = 0; i < rows_ * cols_; ++i)
      if (m_[i] == kFree) m_[i] = LightSource(total_);
  }

 private:
  static constexpr TModuleSource kFree = UINT16_MAX;

  bool Free(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_ && m_[row * cols_ + col] == kFree;
  }

  // Bit 1 is the codeword's most significant bit.
  void Module(int row, int col, int codeword, int bit) {
    if (row < 0) {
      row += rows_;
      col += 4 - ((rows_ + 4) % 8);
    }
    if (col < 0) {
      col += cols_;
      row += 4 - ((cols_ + 4) % 8);
    }
    m_[row * cols_ + col] = static_cast<TModuleSource>(8 * codeword + bit - 1);
  }

  int Next() { return next_++; }

  void Utah(int r, int c) {
    const int v = Next();
    Module(r - 2, c - 2, v, 1);
    Module(r - 2, c - 1, v, 2);
    Module(r - 1, c - 2, v, 3);
    Module(r - 1, c - 1, v, 4);
    Module(r - 1, c, v, 5);
    Module(r, c - 2, v, 6);
    Module(r, c - 1, v, 7);
    Module(r, c, v, 8);
  }

  void Corner1() {
    const int v = Next();
    const int R = rows_, C = cols_;
    Module(R - 1, 0, v, 1);
    Module(R - 1, 1, v, 2);
    Module(R - 1, 2, v, 3);
    Module(0, C - 2, v, 4);
    Module(0, C - 1, v, 5);
    Module(1, C - 1, v, 6);
    Module(2, C - 1, v, 7);
    Module(3, C - 1, v, 8);
  }
  void Corner2() {
    const int v = Next();
    const int R = rows_, C = cols_;
    Module(R - 3, 0, v, 1);
    Module(R - 2, 0, v, 2);
    Module(R - 1, 0, v, 3);
    Module(0, C - 4, v, 4);
    Module(0, C - 3, v, 5);
    Module(0, C - 2, v, 6);
    Module(0, C - 1, v, 7);
    Module(1, C - 1, v, 8);
  }
  void Corner3() {
    const int v = Next();
    const int R = rows_, C = cols_;
    Module(R - 3, 0, v, 1);
    Module(R - 2, 0, v, 2);
    Module(R - 1, 0, v, 3);
    Module(0, C - 2, v, 4);
    Module(0, C - 1, v, 5);
    Module(1, C - 1, v, 6);
    Module(2, C - 1, v, 7);
    Module(3, C - 1, v, 8);
  }
  void Corner4() {
    const int v = Next();
    const int R = rows_, C = cols_;
    Module(R - 1, 0, v, 1);
    Module(R - 1, C - 1, v, 2);
    Module(0, C - 3, v, 3);
    Module(0, C - 2, v, 4);
    Module(0, C - 1, v, 5);
    Module(1, C - 3, v, 6);
    Module(1, C - 2, v, 7);
    Module(1, C - 1, v, 8);
  }

  int rows_, cols_, total_;
  TModuleSource* m_;
  int next_ = 0;
};

// The placement map of a size's mapping matrix.
std::vector<TModuleSource> MatrixMap(const TECC200SizeInfo& info) {
  std::vector<TModuleSource> map(static_cast<size_t>(info.MatrixRows) * info.MatrixCols);
  TPlacer(info.MatrixRows, info.MatrixCols, info.DataCodewords + info.ErrorCodewords, map.data()).Run();
  return map;
}

// ---- symbol assembly -----------------------------------------------------------------------------

// Frames the regions of the mapping matrix with finder and clock edges. Works on module colours
// and, with the constant sources for dark and light, on maps.
template <typename TCell>
void BuildSymbolInto(const TCell* matrix, const TECC200SizeInfo& info, TCell* modules, TCell dark, TCell light) {
  const int cols = info.SymbolCols;
  const int regionH = info.RegionRows + 2;
  const int regionW = info.RegionCols + 2;
  for (int y = 0; y < info.SymbolRows; ++y) {
    TCell* out = modules + y * cols;
    const int r = y % regionH;
    if (r == 0) {  // top edge of a region: dark on even columns
      for (int x = 0; x < cols; ++x) out[x] = (x & 1) == 0 ? dark : light;
      continue;
    }
    if (r == regionH - 1) {  // bottom edge: solid
      for (int x = 0; x < cols; ++x) out[x] = dark;
      continue;
    }
    const TCell right = (y & 1) ? dark : light;  // right edge: dark on odd rows
    const TCell* in = matrix + ((y / regionH) * info.RegionRows + r - 1) * info.MatrixCols;
    for (int h = 0; h < info.RegionsH; ++h) {
      TCell* region = out + h * regionW;
      region[0] = dark;
      for (int x = 0; x < info.RegionCols; ++x) region[x + 1] = in[h * info.RegionCols + x];
      region[regionW - 1] = right;
    }
  }
}

// The map of a whole symbol of the size, made on first use and kept; safe on several threads.
const std::vector<TModuleSource>& SymbolMap(const TECC200SizeInfo& info) {
  static std::array<std::once_flag, kECC200SizeCount> made;
  static std::array<std::vector<TModuleSource>, kECC200SizeCount> maps;
  const int i = info.Size - 1;
  std::call_once(made[i], [&] {
    const int total = info.DataCodewords + info.ErrorCodewords;
    std::vector<TModuleSource> symbol(static_cast<size_t>(info.SymbolRows) * info.SymbolCols);
    BuildSymbolInto(MatrixMap(info).data(), info, symbol.data(), DarkSource(total), LightSource(total));
    maps[i] = std::move(symbol);
  });
  return maps[i];
}

void RequireLength(std::span<const uint8_t> input, int64_t expected, const char* message) {
  if (static_cast<int64_t>(input.size()) != expected) throw EArgumentOutOfRangeException(message);
}

}  // namespace

const TECC200SizeInfo& ECC200SizeInfo(TECC200Size aSize) {
  const int ord = Ord(aSize);
  if (ord < 1 || ord > kECC200SizeCount)
    throw EArgumentOutOfRangeException("Invalid ECC 200 symbol size " + std::to_string(ord));
  return kECC200Sizes[ord - 1];
}

std::span<const uint8_t> ECC200Generator(int aErrorCodewords) {
  const Generator* g = FindGenerator(aErrorCodewords);
  if (!g) return {};
  return {g->coef, static_cast<size_t>(g->k + 1)};
}

void MakeCodeword(std::span<const uint8_t> aData, TECC200Size aSize, TECC200Shape aShape,
                  TECC200Size& aChosen, std::vector<uint8_t>& aCodewords, TCodeCharset aCharset) {
  uint8_t work[kECC200WorkBuffer];
  const TECC200SizeInfo& info = MakeCodewordInto(aData, aSize, aShape, work, false, aCharset);
  aCodewords.assign(work, work + info.DataCodewords);
  aChosen = static_cast<TECC200Size>(info.Size);
}

void MakeECC(std::span<const uint8_t> aCodewords, TECC200Size aSize, std::vector<uint8_t>& aAll) {
  const TECC200SizeInfo& info = ECC200SizeInfo(aSize);
  RequireLength(aCodewords, info.DataCodewords, "MakeECC Error");
  uint8_t all[kMaxTotalCodewords];
  MakeECCInto(aCodewords.data(), info, all);
  aAll.assign(all, all + info.DataCodewords + info.ErrorCodewords);
}

void PlaceModules(std::span<const uint8_t> aAll, TECC200Size aSize, std::vector<uint8_t>& aMatrix) {
  const TECC200SizeInfo& info = ECC200SizeInfo(aSize);
  const int total = info.DataCodewords + info.ErrorCodewords;
  RequireLength(aAll, total, "PlaceModules Error");
  const std::vector<TModuleSource> map = MatrixMap(info);
  std::vector<uint8_t> matrix(map.size());
  FillModules(aAll.data(), total, map, matrix.data());
  aMatrix = std::move(matrix);
}

void BuildSymbol(std::span<const uint8_t> aMatrix, TECC200Size aSize, std::vector<uint8_t>& aModules) {
  const TECC200SizeInfo& info = ECC200SizeInfo(aSize);
  RequireLength(aMatrix, int64_t{info.MatrixRows} * info.MatrixCols, "BuildSymbol Error");
  std::vector<uint8_t> modules(static_cast<size_t>(info.SymbolRows) * info.SymbolCols);
  BuildSymbolInto<uint8_t>(aMatrix.data(), info, modules.data(), 1, 0);
  aModules = std::move(modules);
}

void ECC200_Encode(std::span<const uint8_t> aData, TECC200Size aSize, TECC200Shape aShape,
                   std::vector<uint8_t>& aModules, int16_t& aCols, int16_t& aRows, bool aGs1,
                   TCodeCharset aCharset) {
  // Every intermediate stays in fixed arrays on the stack; the only allocations are the result's,
  // none when the caller's vector already has the capacity, and a size's map on its first use.
  uint8_t work[kECC200WorkBuffer];
  uint8_t all[kMaxTotalCodewords];
  if (aGs1 && aCharset == TCodeCharset::utf8) throw EPondari("MakeCodeword Error");
  const TECC200SizeInfo& info = MakeCodewordInto(aData, aSize, aShape, work, aGs1, aCharset);
  MakeECCInto(work, info, all);
  const std::vector<TModuleSource>& map = SymbolMap(info);
  // resize either succeeds or leaves the vector as it was; what follows cannot fail.
  aModules.resize(map.size());
  FillModules(all, info.DataCodewords + info.ErrorCodewords, map, aModules.data());
  aCols = static_cast<int16_t>(info.SymbolCols);
  aRows = static_cast<int16_t>(info.SymbolRows);
}

}  // namespace pnd
