#include "render/pdf/deflate_edit.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

namespace pnd::pdfedit {

namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr int kLitLenSymbols = 286, kDistanceSymbols = 30, kMaxBits = 15;
constexpr uint32_t kWindow = 32768;
constexpr size_t kLargest = size_t{1} << 30;  // positions stay 32-bit

// A copy of the decoded data: `length` bytes at `at` repeat those `distance` before.
struct TMatch {
  uint32_t at;
  uint16_t length, distance;
};

// The input's bits, least significant first. Past its end it reads zeros: a parse that runs
// into them is caught by where the stream's end falls.
class TBitReader {
 public:
  explicit TBitReader(std::string_view aIn) : fIn(reinterpret_cast<const uint8_t*>(aIn.data())), fSize(aIn.size()) {}
  void Need(int aBits) {
    while (fCount < aBits) {
      fBits |= uint64_t{fAt < fSize ? fIn[fAt] : uint8_t{0}} << fCount;
      ++fAt;
      fCount += 8;
    }
  }
  uint32_t Peek() const { return static_cast<uint32_t>(fBits); }
  void Drop(int aBits) {
    fBits >>= aBits;
    fCount -= aBits;
  }
  uint32_t Bits(int aBits) {
    if (aBits == 0) return 0;
    Need(aBits);
    const uint32_t v = static_cast<uint32_t>(fBits & ((uint64_t{1} << aBits) - 1));
    Drop(aBits);
    return v;
  }
  void Align() { Drop(fCount % 8); }
  // After Align: the byte the next read takes; SkipTo moves it on.
  size_t Byte() const { return fAt - static_cast<size_t>(fCount / 8); }
  void SkipTo(size_t aByte) {
    fAt = aByte;
    fBits = 0;
    fCount = 0;
  }
  bool Overrun() const { return Byte() > fSize; }
  const uint8_t* Data() const { return fIn; }
  size_t Size() const { return fSize; }

 private:
  const uint8_t* fIn;
  size_t fSize, fAt = 0;
  uint64_t fBits = 0;
  int fCount = 0;
};

// A canonical Huffman code as read: its codes of up to kFast bits by one table look-up, longer
// ones bit by bit. A code may be incomplete (a symbol it lacks is an error when read), never
// over-subscribed.
class TDecoder {
 public:
  bool Build(const uint8_t* aLengths, int aCount) {
    std::fill(std::begin(fCount), std::end(fCount), uint16_t{0});
    for (int s = 0; s < aCount; ++s) ++fCount[aLengths[s]];
    fCount[0] = 0;
    int left = 1;
    uint16_t offset[kMaxBits + 2] = {};
    for (int len = 1; len <= kMaxBits; ++len) {
      left = left * 2 - fCount[len];
      if (left < 0) return false;
      offset[len + 1] = static_cast<uint16_t>(offset[len] + fCount[len]);
    }
    for (int s = 0; s < aCount; ++s)
      if (aLengths[s]) fSymbols[offset[aLengths[s]]++] = static_cast<uint16_t>(s);
    std::fill(std::begin(fFast), std::end(fFast), uint16_t{0});
    uint32_t code = 0;
    int k = 0;
    for (int len = 1; len <= kFast; ++len, code <<= 1)
      for (int i = 0; i < fCount[len]; ++i, ++code, ++k) {
        uint32_t reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
        for (uint32_t fill = reversed; fill < (1u << kFast); fill += 1u << len)
          fFast[fill] = static_cast<uint16_t>(fSymbols[k] << 4 | len);
      }
    return true;
  }
  // The next symbol, or -1 for a code the table lacks.
  int Decode(TBitReader& aIn) const {
    aIn.Need(kMaxBits);
    const uint32_t bits = aIn.Peek();
    if (const uint16_t e = fFast[bits & ((1u << kFast) - 1)]) {
      aIn.Drop(e & 15);
      return e >> 4;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>((bits >> (len - 1)) & 1u);
      const int count = fCount[len];
      if (code - count < first) {
        aIn.Drop(len);
        return fSymbols[index + (code - first)];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  static constexpr int kFast = 10;
  uint16_t fFast[1 << kFast] = {};  // symbol << 4 | length; 0 where the code is longer or none
  uint16_t fCount[kMaxBits + 1] = {};
  uint16_t fSymbols[288] = {};
};

// Code lengths of at most aLimit bits for the aCount symbols with frequencies aFreq (none for a
// symbol that does not occur). Two symbols at least get a code, so that every code is complete:
// all readers take it.
void CodeLengths(const uint32_t* aFreq, int aCount, int aLimit, uint8_t* aLengths,
                 std::vector<std::pair<uint32_t, int>>& aSorted) {
  aSorted.clear();
  for (int s = 0; s < aCount; ++s)
    if (aFreq[s]) aSorted.push_back({aFreq[s], s});
  for (int s = 0; aSorted.size() < 2; ++s)
    if (!aFreq[s]) aSorted.push_back({1, s});
  std::sort(aSorted.begin(), aSorted.end());
  std::fill(aLengths, aLengths + aCount, uint8_t{0});
  // Optimal lengths in place (Moffat and Katajainen), from the frequencies in rising order.
  const int n = static_cast<int>(aSorted.size());
  uint32_t a[kLitLenSymbols];  // (no code has more symbols)
  for (int i = 0; i < n; ++i) a[i] = aSorted[i].first;
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int available = 1, used = 0, depth = 0, next = n - 1;
  root = n - 2;
  while (available > 0) {
    while (root >= 0 && static_cast<int>(a[root]) == depth) ++used, --root;
    while (available > used) a[next--] = static_cast<uint32_t>(depth), --available;
    available = 2 * used;
    ++depth;
    used = 0;
  }
  // Lengths past the limit are cut to it, and codes moved down a level until the code fits again.
  uint32_t count[kMaxBits + 2] = {};
  for (int i = 0; i < n; ++i) ++count[std::min<uint32_t>(a[i], static_cast<uint32_t>(aLimit))];
  uint32_t total = 0;
  for (int len = 1; len <= aLimit; ++len) total += count[len] << (aLimit - len);
  for (; total > (1u << aLimit); --total) {
    --count[aLimit];
    for (int len = aLimit - 1; len > 0; --len)
      if (count[len]) {
        --count[len];
        count[len + 1] += 2;
        break;
      }
  }
  // The most frequent symbols take the shortest codes.
  int i = n - 1;
  for (int len = 1; len <= aLimit; ++len)
    for (uint32_t c = 0; c < count[len]; ++c) aLengths[aSorted[i--].second] = static_cast<uint8_t>(len);
}

// Codes (bit-reversed, as written) of the lengths aLengths.
void Codes(const uint8_t* aLengths, int aCount, uint16_t* aCodes) {
  uint16_t count[kMaxBits + 1] = {}, next[kMaxBits + 2] = {};
  for (int s = 0; s < aCount; ++s) ++count[aLengths[s]];
  count[0] = 0;
  for (int len = 1; len <= kMaxBits; ++len) next[len + 1] = static_cast<uint16_t>((next[len] + count[len]) << 1);
  for (int s = 0; s < aCount; ++s) {
    const int len = aLengths[s];
    if (!len) continue;
    const uint32_t code = next[len]++;
    uint32_t reversed = 0;
    for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
    aCodes[s] = static_cast<uint16_t>(reversed);
  }
}

class TBitWriter {
 public:
  explicit TBitWriter(std::string& aOut) : fOut(aOut) {}
  void Put(uint32_t aValue, int aBits) {
    fBits |= uint64_t{aValue} << fCount;
    fCount += aBits;
    if (fCount >= 32) {
      const char b[4] = {static_cast<char>(fBits), static_cast<char>(fBits >> 8), static_cast<char>(fBits >> 16),
                         static_cast<char>(fBits >> 24)};
      fOut.append(b, 4);
      fBits >>= 32;
      fCount -= 32;
    }
  }
  void Flush() {
    for (; fCount > 0; fCount -= 8, fBits >>= 8) fOut += static_cast<char>(fBits);
    fCount = 0;
  }

 private:
  std::string& fOut;
  uint64_t fBits = 0;
  int fCount = 0;
};

// Whether a copy of aLength bytes aDistance back costs less than its bytes as literals: in a
// page's text a literal takes about 5 bits, a copy about 14 and as many more as its distance has
// (a zlib parse's copies of 3 bytes far back make the page larger).
bool Pays(uint32_t aLength, uint32_t aDistance) { return aLength * 5 >= 14 + std::bit_width(aDistance); }

// How many of the first aLimit bytes at aA and aB agree.
uint32_t Common(const uint8_t* aA, const uint8_t* aB, uint32_t aLimit) {
  uint32_t n = 0;
  for (; std::endian::native == std::endian::little && n + 8 <= aLimit; n += 8) {
    uint64_t a, b;
    std::memcpy(&a, aA + n, 8);
    std::memcpy(&b, aB + n, 8);
    if (a != b) return n + static_cast<uint32_t>(__builtin_ctzll(a ^ b) / 8);
  }
  while (n < aLimit && aA[n] == aB[n]) ++n;
  return n;
}

}  // namespace

struct TEditDeflater::TImpl {
  TImpl() {
    uint8_t lengths[288 + 32];
    std::fill(lengths, lengths + 144, uint8_t{8});
    std::fill(lengths + 144, lengths + 256, uint8_t{9});
    std::fill(lengths + 256, lengths + 280, uint8_t{7});
    std::fill(lengths + 280, lengths + 288, uint8_t{8});
    std::fill(lengths + 288, lengths + 320, uint8_t{5});
    fixedLitLen.Build(lengths, 288);
    fixedDistance.Build(lengths + 288, 32);
    for (int s = 0; s < 29; ++s)
      for (int len = kLengthBase[s]; len < kLengthBase[s] + (1 << kLengthExtra[s]) && len <= 258; ++len)
        lengthSymbol[len] = static_cast<uint8_t>(s);
    lengthSymbol[258] = 28;
    for (int s = 0; s < 30; ++s)
      for (int d = kDistanceBase[s]; d < kDistanceBase[s] + (1 << kDistanceExtra[s]); ++d)
        if (d <= 256)
          distanceSymbol[d - 1] = static_cast<uint8_t>(s);
        else
          distanceSymbol[256 + ((d - 1) >> 7)] = static_cast<uint8_t>(s);
  }
  ~TImpl() {
    if (inflater) libdeflate_free_decompressor(inflater);
    if (compressor) libdeflate_free_compressor(compressor);
  }

  bool Parse(std::string_view aStream, std::string_view aOld);
  bool Stretches(std::string_view aOld, const std::vector<TStreamEdit>& aEdits, std::string_view aText,
                 std::string_view aEdited);
  bool Map(std::string_view aEdited);
  void Join();
  void Encode(std::string_view aEdited);
  bool Verify(std::string_view aEdited);
  bool Afresh(std::string_view aEdited);

  // The copies of the new stream, in order (every other byte a literal).
  void Emit(uint32_t aAt, uint32_t aLength, uint32_t aDistance) {
    tokens.push_back({aAt, static_cast<uint16_t>(aLength), static_cast<uint16_t>(aDistance)});
  }
  // [aFrom, aTo) is free (see below); free stretches that meet are matched as one.
  void Free(uint32_t aFrom, uint32_t aTo) {
    if (aFrom == aTo) return;
    if (aFrom != freeTo) FindMatches();
    if (aFrom != freeTo) freeFrom = aFrom;
    freeTo = aTo;
  }
  void FindMatches();
  void Hash(uint32_t aAt) {
    if (aAt + 3 > edited.size()) return;
    const auto* e = reinterpret_cast<const uint8_t*>(edited.data()) + aAt;
    const uint32_t h = ((uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2]) * 2654435761u) >> (32 - kHashBits);
    previous[aAt & (kWindow - 1)] = head[h];
    head[h] = aAt + 1;
  }

  TDecoder fixedLitLen, fixedDistance, litLen, distance, codeLengths;
  uint8_t lengthSymbol[259] = {};
  uint8_t distanceSymbol[512] = {};
  std::vector<TMatch> matches;
  std::vector<TMatch> tokens;
  // The stretches of the old data that the edits keep: old [a, b) moved by shift.
  struct TStretch {
    size_t a, b;
    int64_t shift;
  };
  std::vector<TStretch> stretches;
  // The free stretches of the edited data, those that no kept copy covers (the inserted texts and
  // what lost its copy), get matches of their own: greedily, among the positions hashed so far,
  // which are the free ones and kBefore bytes of kept data before each (hashing the whole page
  // would cost as much as deflating it, for a file a fraction of a percent smaller). Copies of
  // kGood bytes or more are taken as found, and their insides not hashed: in a page of labels,
  // they are the copies of the label before, which the distance of the copy before finds.
  static constexpr int kHashBits = 14;
  static constexpr uint32_t kGood = 32, kBefore = 64, kChain = 16;
  std::string_view edited;
  uint32_t freeFrom = 0, freeTo = 0, hashedTo = 0;
  // Position + 1 (0 for none) of the last position hashed alike, and per position (by its place in
  // the window: only positions within the window are followed) of the one before it.
  std::vector<uint32_t> head, previous;
  std::vector<std::pair<uint32_t, int>> sorted;
  std::string out, check;
  libdeflate_decompressor* inflater = nullptr;
  libdeflate_compressor* compressor = nullptr;
  // The bytes of the old data that the parse found poorly coded: in stored blocks, and in blocks
  // whose copies cover less than half of what they decode to.
  size_t poor = 0;
  // How the file's pages are written, as the first page of some size tells (see Deflate).
  enum class TWay { kUntold, kCarried, kAfresh } way = TWay::kUntold;
  static constexpr size_t kSample = 4096;
  std::string carried;
};

TEditDeflater::TEditDeflater() : fImpl(std::make_unique<TImpl>()) {}
TEditDeflater::~TEditDeflater() = default;

// The matches of aStream, a zlib stream that must inflate to aOld exactly: every literal and copy
// is checked against aOld as it is read, and so are the trailer and the stream's end.
bool TEditDeflater::TImpl::Parse(std::string_view aStream, std::string_view aOld) {
  matches.clear();
  poor = 0;
  if (aStream.size() < 7) return false;
  const auto cmf = static_cast<uint8_t>(aStream[0]), flg = static_cast<uint8_t>(aStream[1]);
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256u + flg) % 31 != 0 || (flg & 0x20)) return false;
  TBitReader in(aStream.substr(2));
  const auto* old = reinterpret_cast<const uint8_t*>(aOld.data());
  const size_t size = aOld.size();
  size_t at = 0;
  for (bool last = false; !last;) {
    if (in.Overrun()) return false;
    last = in.Bits(1) != 0;
    const uint32_t type = in.Bits(2);
    const size_t blockFrom = at, copiesFrom = matches.size();
    // (Counted once the block has been read.)
    const auto poorly = [&] {
      size_t copied = 0;
      for (size_t i = copiesFrom; i < matches.size(); ++i) copied += matches[i].length;
      if (type == 0 || 2 * copied < at - blockFrom) poor += at - blockFrom;
    };
    const TDecoder* lit = &fixedLitLen;
    const TDecoder* dist = &fixedDistance;
    if (type == 0) {
      in.Align();
      const uint32_t len = in.Bits(16), nlen = in.Bits(16);
      const size_t from = in.Byte();
      if (len != (~nlen & 0xFFFF) || from > in.Size() || len > in.Size() - from || len > size - at ||
          std::memcmp(in.Data() + from, old + at, len) != 0)
        return false;
      at += len;
      in.SkipTo(from + len);
      poorly();
      continue;
    }
    if (type == 2) {
      const int nlit = static_cast<int>(in.Bits(5)) + 257, ndist = static_cast<int>(in.Bits(5)) + 1;
      const int nclen = static_cast<int>(in.Bits(4)) + 4;
      if (nlit > kLitLenSymbols || ndist > kDistanceSymbols) return false;
      uint8_t lengths[kLitLenSymbols + kDistanceSymbols] = {};
      for (int i = 0; i < nclen; ++i) lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.Bits(3));
      if (!codeLengths.Build(lengths, 19)) return false;
      std::fill(lengths, lengths + 19, uint8_t{0});
      for (int i = 0; i < nlit + ndist;) {
        const int s = codeLengths.Decode(in);
        if (s < 0) return false;
        if (s < 16) {
          lengths[i++] = static_cast<uint8_t>(s);
          continue;
        }
        if (s == 16 && i == 0) return false;
        const uint8_t value = s == 16 ? lengths[i - 1] : 0;
        const int repeat = s == 16   ? 3 + static_cast<int>(in.Bits(2))
                           : s == 17 ? 3 + static_cast<int>(in.Bits(3))
                                     : 11 + static_cast<int>(in.Bits(7));
        if (repeat > nlit + ndist - i) return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
      }
      if (!lengths[256] || !litLen.Build(lengths, nlit) || !distance.Build(lengths + nlit, ndist)) return false;
      lit = &litLen;
      dist = &distance;
    } else if (type != 1) {
      return false;
    }
    for (;;) {
      const int s = lit->Decode(in);
      if (s < 0) return false;
      if (s < 256) {
        if (at >= size || old[at] != s) return false;
        ++at;
        continue;
      }
      if (s == 256) break;
      if (s - 257 >= 29) return false;
      const uint32_t len = kLengthBase[s - 257] + in.Bits(kLengthExtra[s - 257]);
      const int d = dist->Decode(in);
      if (d < 0 || d >= 30) return false;
      const uint32_t back = kDistanceBase[d] + in.Bits(kDistanceExtra[d]);
      // (Bytes equal to those `back` before, one by one, are what the copy makes, overlapping or not.)
      if (back > at || len > size - at || std::memcmp(old + at, old + at - back, len) != 0) return false;
      matches.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(len), static_cast<uint16_t>(back)});
      at += len;
    }
    poorly();
  }
  in.Align();
  const size_t end = in.Byte();
  if (at != size || end + 4 != in.Size()) return false;
  const uint8_t* trailer = in.Data() + end;
  const uint32_t adler =
      uint32_t{trailer[0]} << 24 | uint32_t{trailer[1]} << 16 | uint32_t{trailer[2]} << 8 | trailer[3];
  return adler == libdeflate_adler32(1, aOld.data(), aOld.size());
}

// Greedy matches over the free stretch [freeFrom, freeTo); the last may run on past its end (Join
// trims what it covers).
void TEditDeflater::TImpl::FindMatches() {
  if (freeFrom == freeTo) return;
  const auto* e = reinterpret_cast<const uint8_t*>(edited.data());
  for (uint32_t p = std::max(hashedTo, freeFrom > kBefore ? freeFrom - kBefore : 0); p < freeFrom; ++p) Hash(p);
  uint32_t q = std::max(freeFrom, hashedTo);
  while (q < freeTo) {
    const uint32_t limit = std::min<uint32_t>(258, static_cast<uint32_t>(edited.size()) - q);
    uint32_t best = 0, back = 0;
    // The distance of the copy before first: text inserted alike in repeated stretches repeats
    // at the stretches' distance.
    if (const uint32_t last = tokens.empty() ? 0 : tokens.back().distance; last && last <= q) {
      best = Common(e + q - last, e + q, limit);
      back = last;
    }
    if (best < kGood && limit >= 3 && q + 3 <= edited.size()) {
      const uint32_t h =
          ((uint32_t{e[q]} << 16 | uint32_t{e[q + 1]} << 8 | e[q + 2]) * 2654435761u) >> (32 - kHashBits);
      uint32_t chain = kChain;
      for (uint32_t c = head[h]; c && q - (c - 1) <= kWindow && chain--; c = previous[(c - 1) & (kWindow - 1)]) {
        const uint32_t from = c - 1;
        if (e[from + best] != e[q + best]) continue;
        const uint32_t len = Common(e + from, e + q, limit);
        if (len > best) {
          best = len;
          back = q - from;
          if (len == limit) break;
        }
      }
    }
    if (best >= 3 && Pays(best, back)) {
      Emit(q, best, back);
      if (best < kGood)
        for (uint32_t p = q; p < q + best; ++p) Hash(p);
      q += best;
    } else {
      Hash(q++);
    }
  }
  hashedTo = std::max(q, freeTo);
  freeFrom = freeTo;
}

// The stretches of the old data that the edits keep: false where the edits do not fit aOld and
// aEdited's length.
bool TEditDeflater::TImpl::Stretches(std::string_view aOld, const std::vector<TStreamEdit>& aEdits,
                                     std::string_view aText, std::string_view aEdited) {
  stretches.clear();
  size_t from = 0;
  int64_t shift = 0;
  for (const TStreamEdit& e : aEdits) {
    if (e.begin < from || e.end < e.begin || e.end > aOld.size() || e.from > e.to || e.to > aText.size()) return false;
    stretches.push_back({from, e.begin, shift});
    shift += static_cast<int64_t>(e.to - e.from) - static_cast<int64_t>(e.end - e.begin);
    from = e.end;
  }
  stretches.push_back({from, aOld.size(), shift});
  return static_cast<int64_t>(aOld.size()) + shift == static_cast<int64_t>(aEdited.size());
}

// The tokens of aEdited: the parse's copies carried through the edits (Stretches) where what they
// copy is kept, new matches in what the edits insert and what lost its copies.
bool TEditDeflater::TImpl::Map(std::string_view aEdited) {
  edited = aEdited;
  tokens.clear();
  freeFrom = freeTo = hashedTo = 0;
  head.assign(size_t{1} << kHashBits, 0);
  previous.resize(kWindow);
  size_t m = 0;
  uint32_t newEnd = 0;  // where the last stretch ended in the edited data
  for (size_t k = 0; k < stretches.size(); ++k) {
    const TStretch& s = stretches[k];
    const auto moved = [&](size_t aOldAt) { return static_cast<uint32_t>(static_cast<int64_t>(aOldAt) + s.shift); };
    Free(newEnd, moved(s.a));  // the text inserted before it
    for (size_t i = m; i < matches.size() && matches[i].at < s.b; ++i) {
      const TMatch& match = matches[i];
      size_t x = std::max<size_t>(match.at, s.a);
      const size_t y = std::min<size_t>(match.at + match.length, s.b);
      while (x < y) {
        // The source's stretch: the last that begins at or before it (at most this one).
        const size_t source = x - match.distance;
        const size_t j = static_cast<size_t>(
            std::upper_bound(stretches.begin(), stretches.begin() + static_cast<std::ptrdiff_t>(k) + 1, source,
                             [](size_t aAt, const TStretch& aStretch) { return aAt < aStretch.a; }) -
            stretches.begin() - 1);
        const TStretch& t = stretches[j];
        if (source >= t.a && source < t.b) {
          const size_t n = std::min(y - x, t.b - source);
          const int64_t back = match.distance + s.shift - t.shift;
          if (n >= 3 && back <= kWindow && Pays(static_cast<uint32_t>(n), static_cast<uint32_t>(back))) {
            FindMatches();
            Emit(moved(x), static_cast<uint32_t>(n), static_cast<uint32_t>(back));
          } else {
            Free(moved(x), moved(x + n));
          }
          x += n;
        } else {
          // Its source was edited away: up to where the next stretch begins (one does: the source
          // comes before this piece).
          const size_t n = std::min(y - x, stretches[j + 1].a - source);
          Free(moved(x), moved(x + n));
          x += n;
        }
      }
    }
    while (m < matches.size() && matches[m].at + matches[m].length <= s.b) ++m;
    newEnd = moved(s.b);
  }
  Free(newEnd, static_cast<uint32_t>(aEdited.size()));
  FindMatches();
  Join();
  return true;
}

// Copies grown over the bytes around them that repeat at their distance, into what comes next:
// an edit splits the copies that ran through it, and where the same text was inserted at the
// same place in a repeated stretch (the next label's), one copy can run on through both.
void TEditDeflater::TImpl::Join() {
  const auto* e = reinterpret_cast<const uint8_t*>(edited.data());
  const auto size = static_cast<uint32_t>(edited.size());
  size_t kept = 0;
  uint32_t done = 0;  // where the last copy kept ends
  for (TMatch m : tokens) {
    if (m.at < done) {
      if (m.at + m.length <= done + 2) continue;
      m.length = static_cast<uint16_t>(m.at + m.length - done);
      m.at = done;
    }
    while (m.at > done && m.at > m.distance && m.length < 258 && e[m.at - 1] == e[m.at - 1 - m.distance])
      --m.at, ++m.length;
    m.length = static_cast<uint16_t>(m.length + Common(e + m.at + m.length - m.distance, e + m.at + m.length,
                                                       std::min<uint32_t>(258 - m.length, size - m.at - m.length)));
    tokens[kept++] = m;
    done = m.at + m.length;
  }
  tokens.resize(kept);
}

// One dynamic Huffman block of the tokens, between the zlib header and trailer.
void TEditDeflater::TImpl::Encode(std::string_view aEdited) {
  const auto* e = reinterpret_cast<const uint8_t*>(aEdited.data());
  const auto distanceOf = [&](uint32_t aBack) {
    return distanceSymbol[aBack <= 256 ? aBack - 1 : 256 + ((aBack - 1) >> 7)];
  };
  uint32_t litFreq[kLitLenSymbols] = {}, distFreq[kDistanceSymbols] = {};
  uint32_t at = 0;
  for (const TMatch& t : tokens) {
    for (; at < t.at; ++at) ++litFreq[e[at]];
    ++litFreq[257 + lengthSymbol[t.length]];
    ++distFreq[distanceOf(t.distance)];
    at += t.length;
  }
  for (; at < aEdited.size(); ++at) ++litFreq[e[at]];
  litFreq[256] = 1;
  uint8_t lengths[kLitLenSymbols + kDistanceSymbols];
  uint8_t* distLengths = lengths + kLitLenSymbols;
  CodeLengths(litFreq, kLitLenSymbols, kMaxBits, lengths, sorted);
  CodeLengths(distFreq, kDistanceSymbols, kMaxBits, distLengths, sorted);
  int nlit = kLitLenSymbols, ndist = kDistanceSymbols;
  while (!lengths[nlit - 1]) --nlit;
  while (ndist > 1 && !distLengths[ndist - 1]) --ndist;
  // The lengths of both codes as one run-length coded list: 16 repeats the last length 3-6
  // times, 17 and 18 write 3-10 and 11-138 zeros.
  uint8_t all[kLitLenSymbols + kDistanceSymbols];
  std::copy(lengths, lengths + nlit, all);
  std::copy(distLengths, distLengths + ndist, all + nlit);
  const int n = nlit + ndist;
  std::pair<uint8_t, uint8_t> runs[kLitLenSymbols + kDistanceSymbols];  // symbol, extra bits' value
  int nrun = 0;
  for (int i = 0; i < n;) {
    const uint8_t v = all[i];
    int run = 1;
    while (i + run < n && all[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      for (; run >= 11; run -= std::min(run, 138)) runs[nrun++] = {18, static_cast<uint8_t>(std::min(run, 138) - 11)};
      if (run >= 3) runs[nrun++] = {17, static_cast<uint8_t>(run - 3)}, run = 0;
    } else {
      runs[nrun++] = {v, 0}, --run;
      for (; run >= 3; run -= std::min(run, 6)) runs[nrun++] = {16, static_cast<uint8_t>(std::min(run, 6) - 3)};
    }
    for (; run > 0; --run) runs[nrun++] = {v, 0};
  }
  uint32_t clFreq[19] = {};
  for (int r = 0; r < nrun; ++r) ++clFreq[runs[r].first];
  uint8_t clLengths[19];
  uint16_t clCodes[19] = {};
  CodeLengths(clFreq, 19, 7, clLengths, sorted);
  Codes(clLengths, 19, clCodes);
  int nclen = 19;
  while (nclen > 4 && !clLengths[kCodeLengthOrder[nclen - 1]]) --nclen;
  uint16_t litCodes[kLitLenSymbols] = {}, distCodes[kDistanceSymbols] = {};
  Codes(lengths, kLitLenSymbols, litCodes);
  Codes(distLengths, kDistanceSymbols, distCodes);

  out.clear();
  out.reserve(aEdited.size() / 8 + 1024);
  out += '\x78';
  out += '\x9C';
  TBitWriter w(out);
  w.Put(1 | 2 << 1, 3);  // the last block, dynamic codes
  w.Put(static_cast<uint32_t>(nlit - 257), 5);
  w.Put(static_cast<uint32_t>(ndist - 1), 5);
  w.Put(static_cast<uint32_t>(nclen - 4), 4);
  for (int i = 0; i < nclen; ++i) w.Put(clLengths[kCodeLengthOrder[i]], 3);
  for (int r = 0; r < nrun; ++r) {
    const auto [s, extra] = runs[r];
    w.Put(clCodes[s], clLengths[s]);
    if (s >= 16) w.Put(extra, s == 16 ? 2 : s == 17 ? 3 : 7);
  }
  at = 0;
  const auto literal = [&](uint8_t aByte) { w.Put(litCodes[aByte], lengths[aByte]); };
  for (const TMatch& t : tokens) {
    for (; at < t.at; ++at) literal(e[at]);
    const int ls = lengthSymbol[t.length], ds = distanceOf(t.distance);
    w.Put(litCodes[257 + ls], lengths[257 + ls]);
    w.Put(t.length - kLengthBase[ls], kLengthExtra[ls]);
    w.Put(distCodes[ds], distLengths[ds]);
    w.Put(t.distance - kDistanceBase[ds], kDistanceExtra[ds]);
    at += t.length;
  }
  for (; at < aEdited.size(); ++at) literal(e[at]);
  w.Put(litCodes[256], lengths[256]);
  w.Flush();
  const uint32_t adler = libdeflate_adler32(1, aEdited.data(), aEdited.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(adler >> shift);
}

// Whether the stream written inflates to aEdited, byte for byte.
bool TEditDeflater::TImpl::Verify(std::string_view aEdited) {
  if (!inflater) inflater = libdeflate_alloc_decompressor();
  if (!inflater) return false;
  check.resize(std::max<size_t>(aEdited.size(), 1));
  size_t read = 0, written = 0;
  return libdeflate_zlib_decompress_ex(inflater, out.data(), out.size(), check.data(), aEdited.size(), &read,
                                       &written) == LIBDEFLATE_SUCCESS &&
         read == out.size() && written == aEdited.size() &&
         std::memcmp(check.data(), aEdited.data(), aEdited.size()) == 0;
}

// aEdited deflated anew, as every new stream is.
bool TEditDeflater::TImpl::Afresh(std::string_view aEdited) {
  if (!compressor) compressor = libdeflate_alloc_compressor(kStreamLevel);
  if (!compressor) return false;
  out.resize(libdeflate_zlib_compress_bound(compressor, aEdited.size()));
  out.resize(libdeflate_zlib_compress(compressor, aEdited.data(), aEdited.size(), out.data(), out.size()));
  return !out.empty();
}

std::string_view TEditDeflater::Deflate(std::string_view aStream, std::string_view aOld,
                                        const std::vector<TStreamEdit>& aEdits, std::string_view aText,
                                        std::string_view aEdited) {
  TImpl& d = *fImpl;
  if (aOld.size() > kLargest || aEdited.size() > kLargest || !d.Parse(aStream, aOld) ||
      !d.Stretches(aOld, aEdits, aText, aEdited))
    return {};
  // A poorly deflated page (another producer's, at zlib's level 0 or 1 or with Huffman codes
  // alone) would keep its poor coding: re-encoded, a stored page comes out some 70 % larger than
  // deflated anew, one of Huffman codes alone as much. What the parse read tells most of it at no
  // cost: where more than a thirty-second of the page was coded without copies, the page is
  // deflated anew (Qt's pages, deflated by zlib at its default level, have copies in every block).
  // Copies found by a fast compressor (zlib's level 1: some 8 % larger) are told once a file: its
  // first page of 4 KB or more is deflated both ways, and where the copies come out more than 5 %
  // larger, that page and the file's later ones are deflated anew (Qt's come out 1.5 to 2.5 %
  // larger and keep their copies, at the cost of one more deflate a file).
  const auto afresh = [&] { return d.Afresh(aEdited) ? std::string_view(d.out) : std::string_view(); };
  if (d.poor * 32 > aOld.size() || d.way == TImpl::TWay::kAfresh) return afresh();
  if (!d.Map(aEdited)) return {};
  d.Encode(aEdited);
  if (!d.Verify(aEdited)) return {};
  if (d.way == TImpl::TWay::kUntold && aOld.size() >= TImpl::kSample) {
    d.carried.swap(d.out);
    if (!d.Afresh(aEdited)) {
      d.out.swap(d.carried);
      return d.out;
    }
    d.way = d.carried.size() * 100 > d.out.size() * 105 ? TImpl::TWay::kAfresh : TImpl::TWay::kCarried;
    if (d.way == TImpl::TWay::kCarried) d.out.swap(d.carried);
  }
  return d.out;
}

}  // namespace pnd::pdfedit
