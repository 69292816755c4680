// The building blocks of the QR Code encoder: field arithmetic, Reed-Solomon, the version table,
// bit arrays, matrices, the symbol layout and the mask penalty.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barcodes/qr_encoder.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

// Listed in ordinal order, so kLevels[i].Ordinal() is i, which a later test checks; rng() % 4 can
// therefore pick a level by index.
const TErrorCorrectionLevel kLevels[] = {TErrorCorrectionLevel::L(), TErrorCorrectionLevel::M(),
                                         TErrorCorrectionLevel::Q(), TErrorCorrectionLevel::H()};

// ---- Field and Reed-Solomon ------------------------------------------------------------------------

TEST(QRGalois, FieldArithmetic) {
  const TGenericGF gf = TGenericGF::CreateQRCodeField256();
  EXPECT_EQ(gf.Exp(0), 1);
  EXPECT_EQ(gf.Exp(8), 0x1D);  // x^8 reduces by the primitive 0x11D
  // The nonzero elements form a cycle of 255 powers, so exponent 255 is back at the value of
  // exponent 0.
  EXPECT_EQ(gf.Exp(255), 1);
  for (int a = 1; a < 256; ++a) {
    // Log and Exp undo each other only for nonzero values, which is why the loop starts at 1.
    ASSERT_EQ(gf.Exp(gf.Log(a)), a);
    ASSERT_EQ(gf.Multiply(a, gf.Inverse(a)), 1) << a;
    ASSERT_EQ(gf.Multiply(a, 0), 0);
  }
  // 2 times 0x80 is 0x100, which leaves the byte range; XOR with 0x11D brings it back to 0x1D.
  EXPECT_EQ(gf.Multiply(2, 0x80), 0x1D);
  // Addition and subtraction are the same XOR in this field: 0x53 ^ 0xCA = 0x99.
  EXPECT_EQ(TGenericGF::AddOrSubtract(0x53, 0xCA), 0x99);
  // Zero is no power of the generator element, so it has neither inverse nor logarithm. Operands
  // must lie in 0..255, so 256 is refused rather than wrapped.
  EXPECT_THROW(gf.Inverse(0), EArgumentOutOfRangeException);
  EXPECT_THROW(gf.Log(0), EArgumentOutOfRangeException);
  EXPECT_THROW(gf.Multiply(256, 1), EArgumentOutOfRangeException);
}

TEST(QRGalois, Polynomials) {
  const TGenericGF gf = TGenericGF::CreateQRCodeField256();
  // Coefficients run from the highest power down, so after stripping this is 3x^2 + 7.
  const TGenericGFPoly p(gf, {0, 0, 3, 0, 7});  // leading zeros are removed
  EXPECT_EQ(p.GetDegree(), 2);
  EXPECT_EQ(p.Coefficients(), (std::vector<int>{3, 0, 7}));
  // GetCoefficient takes a power of x, not an index into the vector: power 0 is the last element,
  // and a power above the degree reads as 0.
  EXPECT_EQ(p.GetCoefficient(0), 7);
  EXPECT_EQ(p.GetCoefficient(2), 3);
  EXPECT_EQ(p.GetCoefficient(5), 0);
  // A list of zeros collapses to the zero polynomial, which still reports degree 0. Callers have
  // to use IsZero to tell it from a nonzero constant.
  EXPECT_TRUE(TGenericGFPoly(gf, {0, 0}).IsZero());
  EXPECT_EQ(TGenericGFPoly(gf, {0, 0}).GetDegree(), 0);
  // Adding a polynomial to itself cancels every coefficient, because addition is XOR.
  EXPECT_EQ(p.AddOrSubtract(p), gf.GetZero());
  EXPECT_EQ(p.Multiply(gf.GetOne()), p);
  // Multiplying by 1x^2 shifts the coefficients up two powers, which shows as two zeros appended
  // at the low end.
  EXPECT_EQ(p.MultiplyByMonomial(2, 1).Coefficients(), (std::vector<int>{3, 0, 7, 0, 0}));
  EXPECT_EQ(gf.BuildMonomial(3, 5).Coefficients(), (std::vector<int>{5, 0, 0, 0}));

  // (q x d + r) / d gives back q and r.
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) {
    // The remainder gets one coefficient fewer than the divisor, so its degree stays below the
    // divisor's and the division is unique. A one-coefficient divisor would leave an empty list,
    // which the constructor refuses, so the size is kept at 1 at least.
    std::vector<int> qc(1 + rng() % 6), dc(1 + rng() % 5), rc(dc.size() - 1 > 0 ? dc.size() - 1 : 1);
    for (auto* v : {&qc, &dc, &rc})
      for (int& c : *v) c = static_cast<int>(rng() % 256);
    // The leading coefficient is forced into 1..255. A zero there would be stripped, lowering the
    // divisor's degree, and r could then no longer be the true remainder.
    dc[0] = 1 + static_cast<int>(rng() % 255);
    // Dividing by a nonzero constant leaves nothing over, so the only valid remainder here is 0.
    if (dc.size() == 1) rc = {0};
    const TGenericGFPoly q(gf, qc), d(gf, dc), r(gf, rc);
    // Builds the dividend from known parts, so quotient and remainder can be compared directly
    // without a second division routine.
    const auto div = q.Multiply(d).AddOrSubtract(r).Divide(d);
    EXPECT_EQ(div.Quotient, q);
    EXPECT_EQ(div.Remainder, r);
  }
  // Division by zero, an empty coefficient list and a coefficient above 255 are refused with the
  // same exception type.
  EXPECT_THROW(p.Divide(gf.GetZero()), EArgumentOutOfRangeException);
  EXPECT_THROW(TGenericGFPoly(gf, {}), EArgumentOutOfRangeException);
  EXPECT_THROW(TGenericGFPoly(gf, {1, 256}), EArgumentOutOfRangeException);
}

TEST(QRReedSolomon, GeneratorHasItsRootsAndEncodesTheKnownBlock) {
  TReedSolomonEncoder rs;
  const TGenericGF gf = TGenericGF::CreateQRCodeField256();
  const TGenericGFPoly& g7 = rs.BuildGenerator(7);
  EXPECT_EQ(g7.GetDegree(), 7);
  // The generator of degree 7 is the product of (x - 2^i) for i = 0..6, so it vanishes at those
  // seven powers and not at the next one, Exp(7).
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g7.EvaluateAt(gf.Exp(i)), 0) << i;
  EXPECT_NE(g7.EvaluateAt(gf.Exp(7)), 0);

  // "01234567" at version 1-M: 16 data codewords and their 10 error codewords.
  std::vector<uint8_t> block = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                                0x11, 0xEC, 0x11, 0xEC, 0x11, 0,    0,    0,    0,    0,    0,
                                0,    0,    0,    0};
  // The second argument is the number of error codewords, written over the end of the block: 26
  // bytes less 10 leaves 16 bytes of data in front. The trailing zeros are just room for the
  // result.
  rs.Encode(block, 10);
  const std::vector<uint8_t> ec(block.begin() + 16, block.end());
  EXPECT_EQ(ec, (std::vector<uint8_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));

  // There must be at least one error codeword and at least one data codeword; 26 would take up the
  // whole 26-byte block.
  EXPECT_THROW(rs.Encode(block, 0), EArgumentOutOfRangeException);
  EXPECT_THROW(rs.Encode(block, 26), EArgumentOutOfRangeException);
}

// The register-based encoder agrees with the remainder of the polynomial division it stands for.
TEST(QRReedSolomon, MatchesPolynomialRemainder) {
  const TGenericGF gf = TGenericGF::CreateQRCodeField256();
  TReedSolomonEncoder rs;
  std::mt19937 rng(99);
  for (int i = 0; i < 100; ++i) {
    const int k = 1 + static_cast<int>(rng() % 30);
    const int n = 1 + static_cast<int>(rng() % 120);
    std::vector<uint8_t> block(static_cast<size_t>(n + k));
    std::vector<int> data(static_cast<size_t>(n));
    // The same random codewords go into the byte block for the encoder and into an int vector for
    // the polynomial class.
    for (int j = 0; j < n; ++j) data[static_cast<size_t>(j)] = block[static_cast<size_t>(j)] = static_cast<uint8_t>(rng() % 256);
    // Every tenth round uses all-zero data, whose remainder is zero. The comma operator keeps both
    // fills under the one condition, so block and data stay equal.
    if (i % 10 == 0) std::fill(block.begin(), block.begin() + n, 0), std::fill(data.begin(), data.end(), 0);
    rs.Encode(block, k);
    // Multiplying by x^k makes room for k error codewords below the data; the remainder modulo the
    // generator of degree k is then what the encoder must write.
    const TGenericGFPoly remainder =
        TGenericGFPoly(gf, data).MultiplyByMonomial(k, 1).Divide(rs.BuildGenerator(k)).Remainder;
    // Error codewords are stored highest power first, so byte n + j is the coefficient of
    // x^(k-1-j). Powers above the remainder's degree read as 0, which covers remainders with
    // leading zeros.
    for (int j = 0; j < k; ++j)
      ASSERT_EQ(block[static_cast<size_t>(n + j)], remainder.GetCoefficient(k - 1 - j)) << i << " " << j;
  }
}

// ---- Version table -----------------------------------------------------------------------------

// Codewords of a version counted from its modules: the whole square less finders with separators
// and format information, timing patterns, alignment patterns and version information.
int CodewordsFromLayout(int v) {
  const int side = 17 + 4 * v;
  // Each finder with its separator takes 8 x 8 modules, the two format copies 15 each, the dark
  // module 1, and each timing line side - 16. For version 1: 441 - 192 - 30 - 1 - 10 = 208
  // modules, or 26 codewords.
  int modules = side * side - 3 * 64 - 2 * 15 - 1 - 2 * (side - 16);
  if (v >= 2) {
    const int n = v / 7 + 2;                  // alignment centres per axis
    const int patterns = n * n - 3;           // less the three under the finders
    // Each of the two timing lines passes through n - 2 alignment patterns, whose 5 shared modules
    // were already subtracted with the timing lines. At version 7, n is 3, so 6 patterns cost 150
    // - 10 = 140 modules.
    modules -= 25 * patterns - 2 * 5 * (n - 2);  // those on the timing lines overlap 5 modules each
  }
  // Two blocks of 3 x 6 modules hold the version information.
  if (v >= 7) modules -= 36;
  // The division drops remainder modules that do not fill a codeword: version 2 has 359 modules,
  // giving 44 codewords and 7 modules over.
  return modules / 8;
}

TEST(QRVersion, TableAgreesWithTheLayoutAndItsOwnRules) {
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    const TVersion* version = TVersion::GetVersionForNumber(v);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->VersionNumber(), v);
    EXPECT_EQ(version->TotalCodewords(), CodewordsFromLayout(v));
    EXPECT_EQ(TVersion::GetDimensionForVersion(v), 17 + 4 * v);
    const auto centres = version->AlignmentPatternCenters();
    // Version 1 has no alignment patterns. From version 2 on the centres start on the timing line
    // at 6 and end 7 modules from the far side.
    ASSERT_EQ(centres.size(), v == 1 ? 0u : static_cast<size_t>(v / 7 + 2));
    if (v > 1) {
      EXPECT_EQ(centres.front(), 6);
      EXPECT_EQ(centres.back(), version->GetDimension() - 7);
    }
    for (const TErrorCorrectionLevel& level : kLevels) {
      const TECBlocks& b = version->GetECBlocksForLevel(level);
      EXPECT_EQ(b.GetTotalDataCodewords() + b.GetTotalECCodewords(), version->TotalCodewords());
      // The blocks that hold one codeword more are the last (total mod blocks) ones.
      const int blocks = b.GetNumBlocks();
      // Blocks of one level have equally many error codewords, so the uneven part lies in the
      // data. Version 5 at level Q has 134 codewords in 4 blocks: 134 % 4 = 2 blocks are longer,
      // and 62 data codewords / 4 gives 15 for the shorter ones.
      const int longer = version->TotalCodewords() % blocks;
      const int shortData = b.GetTotalDataCodewords() / blocks;
      EXPECT_EQ(b.ECBlocks()[0].Count, blocks - longer);
      EXPECT_EQ(b.ECBlocks()[0].DataCodewords, shortData);
      if (longer > 0) {
        ASSERT_EQ(b.ECBlocks().size(), 2u);
        EXPECT_EQ(b.ECBlocks()[1].DataCodewords, shortData + 1);
      }
    }
  }
  // The lookup answers an unknown version with a null pointer, while the dimension function
  // throws, so callers of the lookup must test the pointer.
  EXPECT_EQ(TVersion::GetVersionForNumber(0), nullptr);
  EXPECT_EQ(TVersion::GetVersionForNumber(41), nullptr);
  EXPECT_THROW(TVersion::GetDimensionForVersion(0), EArgumentOutOfRangeException);
}

TEST(QRVersion, KnownEntries) {
  struct Case {
    // Level is the ordinal used as index into ECBlocks(). A count2 of 0 means that all blocks have
    // the same length and there is no second group.
    int version, level, ecPerBlock, count1, data1, count2, data2;
  };
  const Case cases[] = {
      {1, 0, 7, 1, 19, 0, 0},    {1, 3, 17, 1, 9, 0, 0},   {5, 2, 18, 2, 15, 2, 16},
      {7, 0, 20, 2, 78, 0, 0},   {10, 0, 18, 2, 68, 2, 69}, {27, 0, 30, 8, 122, 4, 123},
      {40, 0, 30, 19, 118, 6, 119}, {40, 3, 30, 20, 15, 61, 16},
  };
  for (const Case& c : cases) {
    const TVersion& v = *TVersion::GetVersionForNumber(c.version);
    // For version 40 at level L the row gives 19 x 118 + 6 x 119 = 2956 data codewords; 25 blocks
    // x 30 error codewords add 750, making the 3706 checked below.
    const TECBlocks& b = v.ECBlocks()[static_cast<size_t>(c.level)];
    EXPECT_EQ(b.ECCodewordsPerBlock, c.ecPerBlock) << c.version;
    EXPECT_EQ(b.ECBlocks()[0].Count, c.count1);
    EXPECT_EQ(b.ECBlocks()[0].DataCodewords, c.data1);
    EXPECT_EQ(b.ECBlocks().size(), c.count2 ? 2u : 1u);
    if (c.count2) {
      EXPECT_EQ(b.ECBlocks()[1].Count, c.count2);
      EXPECT_EQ(b.ECBlocks()[1].DataCodewords, c.data2);
    }
  }
  EXPECT_EQ(TVersion::GetVersionForNumber(1)->ECCodewords(), 7);
  EXPECT_EQ(TVersion::GetVersionForNumber(40)->TotalCodewords(), 3706);
}

TEST(QRVersion, ModesAndLevels) {
  struct Case {
    TMode mode;
    // The indicator is the mode's number in the bit stream; w1, w2 and w3 are the widths of the
    // character count field for versions 1 to 9, 10 to 26 and 27 to 40. Modes without a count
    // field have width 0.
    int indicator, w1, w2, w3;
  };
  const Case cases[] = {
      {TMode::qmTerminator, 0, 0, 0, 0},       {TMode::qmNumeric, 1, 10, 12, 14},
      {TMode::qmAlphanumeric, 2, 9, 11, 13},   {TMode::qmStructuredAppend, 3, 0, 0, 0},
      {TMode::qmByte, 4, 8, 16, 16},           {TMode::qmECI, 7, 0, 0, 0},
      {TMode::qmKanji, 8, 8, 10, 12},          {TMode::qmFNC1FirstPosition, 5, 0, 0, 0},
      {TMode::qmFNC1SecondPosition, 9, 0, 0, 0}, {TMode::qmHanzi, 13, 8, 10, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModeBits(c.mode), c.indicator);
    // Versions 9, 10, 26 and 27 are the edges of the three ranges, where a comparison off by one
    // would show.
    EXPECT_EQ(CharacterCountBits(c.mode, 9), c.w1);
    EXPECT_EQ(CharacterCountBits(c.mode, 10), c.w2);
    EXPECT_EQ(CharacterCountBits(c.mode, 26), c.w2);
    EXPECT_EQ(CharacterCountBits(c.mode, 27), c.w3);
  }
  EXPECT_THROW(CharacterCountBits(TMode::qmByte, 41), EArgumentOutOfRangeException);

  // Bits and Ordinal are different numberings: L has bits 1 but ordinal 0, H has bits 2 but
  // ordinal 3. Tables are indexed by the ordinal.
  EXPECT_EQ(TErrorCorrectionLevel().Bits(), 1);  // level L by default
  const int ordinals[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kLevels[i].Ordinal(), ordinals[i]);
  TErrorCorrectionLevel copy;
  copy.Assign(TErrorCorrectionLevel::H());
  EXPECT_EQ(copy.Bits(), 2);
  EXPECT_THROW(TErrorCorrectionLevel(4), EArgumentOutOfRangeException);
}

// ---- Bit array and byte matrix -------------------------------------------------------------------

TEST(QRBitArray, AppendsMostSignificantFirstAndReadsBytes) {
  TBitArray bits;
  bits.AppendBits(0b101, 3);
  bits.AppendBit(true);
  bits.AppendBits(0xABCD, 16);
  // A count of 0 appends nothing, whatever the value holds, so the total is 3 + 1 + 16 + 32 = 52
  // bits, which round up to 7 bytes.
  bits.AppendBits(0xFFFFFFFF, 0);
  bits.AppendBits(0x80000001u, 32);
  EXPECT_EQ(bits.GetSize(), 52);
  EXPECT_EQ(bits.GetSizeInBytes(), 7);
  EXPECT_TRUE(bits.Get(0));
  EXPECT_FALSE(bits.Get(1));
  EXPECT_TRUE(bits.Get(3));
  // The stream starts 1, 0, 1, 1. Values are appended from their highest bit, but the first bit of
  // the stream is the lowest bit of the word, so the word reads 1101.
  EXPECT_EQ(bits.Bits()[0] & 0xF, 0b1101u);  // bit i is bit i mod 32 of its word
  std::vector<uint8_t> out(6, 0);
  // Reads five bytes from bit 4 on, which need not be a byte boundary, and writes them from
  // out[1]; out[0] stays as it was. Within each byte the first stream bit is the highest.
  bits.ToBytes(4, out, 1, 5);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0xAB, 0xCD, 0x80, 0x00, 0x00}));

  TBitArray other;
  other.AppendBitArray(bits);
  EXPECT_EQ(other.Bits(), bits.Bits());
  other.XorOperation(bits);
  for (uint32_t w : other.Bits()) EXPECT_EQ(w, 0u);

  EXPECT_THROW(bits.Get(52), ERangeError);
  EXPECT_THROW(bits.Get(-1), ERangeError);
  EXPECT_THROW(bits.AppendBits(1, 33), EArgumentOutOfRangeException);
  // Bits 48 to 55 would be needed, but the array ends at 52; a partial last byte is refused, not
  // padded.
  EXPECT_THROW(bits.ToBytes(48, out, 0, 1), ERangeError);  // past the bits
  // Four bytes from index 3 would need 7 places in a target of 6.
  EXPECT_THROW(bits.ToBytes(0, out, 3, 4), ERangeError);   // past the target
  TBitArray shorter;
  shorter.AppendBit(true);
  // XOR needs two arrays of the same size.
  EXPECT_THROW(bits.XorOperation(shorter), EArgumentOutOfRangeException);
}

TEST(QRByteMatrix, CellsAndBounds) {
  TByteMatrix m(3, 2);
  EXPECT_EQ(m.Get(2, 1), 0);
  m.SetBoolean(2, 1, true);
  m.SetInteger(0, 0, 255);
  EXPECT_EQ(m.Get(2, 1), 1);
  // A cell holding 255 reads as -1 through Get, while GetArray shows the raw byte. Tests elsewhere
  // use this to find cells that were never set.
  EXPECT_EQ(m.Get(0, 0), -1);  // not yet set
  // Cells are stored row by row, so column 2 of row 1 lies at 1 * 3 + 2 = 5.
  EXPECT_EQ(m.GetArray(), (std::vector<uint8_t>{255, 0, 0, 0, 0, 1}));
  m.Clear(1);
  EXPECT_EQ(m.Get(1, 1), 1);
  EXPECT_THROW(m.Get(3, 0), ERangeError);
  EXPECT_THROW(m.SetBoolean(0, 2, true), ERangeError);
  EXPECT_THROW(m.Get(-1, 0), ERangeError);
  EXPECT_THROW(TByteMatrix(-1, 2), EArgumentOutOfRangeException);
}

// ---- Layout --------------------------------------------------------------------------------------

TEST(QRMatrixUtil, FormatAndVersionInformationWords) {
  struct Case {
    TErrorCorrectionLevel level;
    int mask, word;
  };
  const Case format[] = {
      {TErrorCorrectionLevel::L(), 0, 0x77C4}, {TErrorCorrectionLevel::L(), 7, 0x6976},
      {TErrorCorrectionLevel::M(), 0, 0x5412}, {TErrorCorrectionLevel::M(), 5, 0x40CE},
      {TErrorCorrectionLevel::Q(), 2, 0x3F31}, {TErrorCorrectionLevel::H(), 4, 0x0762},
  };
  // The 15-bit word holds two level bits, three mask bits and ten check bits, XORed with 0x5412.
  // Level M with mask 0 has only zeros before that XOR, so its word is 0x5412 itself.
  for (const Case& c : format) EXPECT_EQ(TMatrixUtil::MakeTypeInfoBits(c.level, c.mask), c.word) << c.mask;
  // The upper six of the 18 bits are the version itself and the lower twelve are check bits:
  // 0x28C69 >> 12 is 0x28, or 40. Versions below 7 carry no such word and are refused.
  EXPECT_EQ(TMatrixUtil::MakeVersionInfoBits(7), 0x07C94);
  EXPECT_EQ(TMatrixUtil::MakeVersionInfoBits(8), 0x085BC);
  EXPECT_EQ(TMatrixUtil::MakeVersionInfoBits(40), 0x28C69);
  EXPECT_THROW(TMatrixUtil::MakeVersionInfoBits(6), EArgumentOutOfRangeException);
  EXPECT_THROW(TMatrixUtil::MakeTypeInfoBits(TErrorCorrectionLevel::L(), 8), EArgumentOutOfRangeException);
}

// Draws one number per bit from the caller's generator, so the fixed seeds give the same symbols
// on each run and successive calls give different bits.
TBitArray RandomBits(std::mt19937& rng, int count) {
  TBitArray bits;
  for (int i = 0; i < count; ++i) bits.AppendBit(rng() & 1u);
  return bits;
}

TEST(QRMatrixUtil, FunctionPatternsAndVersionInformation) {
  std::mt19937 rng(5);
  // Picks the versions where the layout changes: 1 has no alignment pattern, 2 has the first, 6 is
  // the last without version information, 7 the first with it, and 40 is the largest.
  for (int v : {1, 2, 6, 7, 21, 40}) {
    SCOPED_TRACE(v);
    const int side = 17 + 4 * v;
    TByteMatrix m;
    TMatrixUtil::BuildMatrix(RandomBits(rng, 8 * TVersion::GetVersionForNumber(v)->TotalCodewords()),
                             TErrorCorrectionLevel::L(), v, 3, m);
    ASSERT_EQ(m.Width(), side);
    // An unset cell would be 255. The stream holds whole codewords only, so this also shows that
    // the remainder modules, such as the 7 of version 2, get a value.
    for (uint8_t cell : m.GetArray()) ASSERT_LE(cell, 1);
    // Finder centres and rings, separators, the dark module, timing.
    for (auto [x0, y0] : {std::pair{0, 0}, std::pair{side - 7, 0}, std::pair{0, side - 7}}) {
      EXPECT_EQ(m.Get(x0 + 3, y0 + 3), 1);
      EXPECT_EQ(m.Get(x0 + 1, y0 + 3), 0);
      EXPECT_EQ(m.Get(x0, y0 + 6), 1);
    }
    EXPECT_EQ(m.Get(7, 7), 0);
    EXPECT_EQ(m.Get(side - 8, 7), 0);
    // The dark module sits directly above the lower-left copy of the format information and is not
    // part of it.
    EXPECT_EQ(m.Get(8, side - 8), 1);
    // Timing modules are dark at even coordinates. Alignment patterns centred on the line do not
    // disturb this, since their middle row alternates with the same parity.
    for (int i = 8; i < side - 8; ++i) {
      EXPECT_EQ(m.Get(i, 6), i % 2 == 0 ? 1 : 0) << i;
      EXPECT_EQ(m.Get(6, i), i % 2 == 0 ? 1 : 0) << i;
    }
    // Format information: both copies read back the word for L with mask 3.
    int first = 0, second = 0;
    // Entry i is the column and row of bit i, lowest bit first, going down column 8 and then left
    // along row 8. Row 6 and column 6 are left out because the timing patterns run there.
    const int cells[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                              {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    for (int i = 0; i < 15; ++i) {
      first |= m.Get(cells[i][0], cells[i][1]) << i;
      // The second copy is split: bits 0 to 7 run left from the right edge in row 8, and bits 8 to
      // 14 run down column 8 from side - 7 to side - 1.
      second |= (i < 8 ? m.Get(side - 1 - i, 8) : m.Get(8, side - 15 + i)) << i;
    }
    EXPECT_EQ(first, 0x789D);
    EXPECT_EQ(second, 0x789D);
    // Version information, in both blocks, from version 7 on only.
    if (v >= 7) {
      int lowerLeft = 0, upperRight = 0;
      for (int k = 0; k < 18; ++k) {
        // Bit k lies in a block six by three: k / 3 counts the long way and k % 3 the short way.
        // The upper-right block is the same with column and row exchanged.
        lowerLeft |= m.Get(k / 3, side - 11 + k % 3) << k;
        upperRight |= m.Get(side - 11 + k % 3, k / 3) << k;
      }
      EXPECT_EQ(lowerLeft, TMatrixUtil::MakeVersionInfoBits(v));
      EXPECT_EQ(upperRight, lowerLeft);
    }
  }
}

TEST(QRMatrixUtil, DataBitsBeyondTheSymbolAreRefused) {
  std::mt19937 rng(3);
  TByteMatrix m;
  const int capacity = 8 * 26;  // version 1 has 26 codewords and 0 remainder bits
  EXPECT_NO_THROW(TMatrixUtil::BuildMatrix(RandomBits(rng, capacity), TErrorCorrectionLevel::L(), 1, 0, m));
  EXPECT_THROW(TMatrixUtil::BuildMatrix(RandomBits(rng, capacity + 1), TErrorCorrectionLevel::L(), 1, 0, m),
               EArgumentOutOfRangeException);
  // The empty stream cannot be too long, so these refusals come from the version and the mask
  // number.
  EXPECT_THROW(TMatrixUtil::BuildMatrix(TBitArray(), TErrorCorrectionLevel::L(), 41, 0, m),
               EArgumentOutOfRangeException);
  EXPECT_THROW(TMatrixUtil::BuildMatrix(TBitArray(), TErrorCorrectionLevel::L(), 1, -1, m),
               EArgumentOutOfRangeException);
}

// ---- Masks and penalty ---------------------------------------------------------------------------

TEST(QRMaskUtil, MaskConditions) {
  // Rows 0..5 of columns 0..5 for each mask ('1' inverts).
  const char* const expected[8] = {
      "101010010101101010010101101010010101", "111111000000111111000000111111000000",
      "100100100100100100100100100100100100", "100100001001010010100100001001010010",
      "111000111000000111000111111000111000", "111111100000100100101010100100100000",
      "111111111000110110101010101101100011", "101010000111100011010101111000011100",
  };
  for (int mask = 0; mask < 8; ++mask) {
    std::string got;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) got += TMaskUtil::GetDataMaskBit(mask, x, y) ? '1' : '0';
    // The cells are joined row by row, so character y * 6 + x belongs to column x of row y. Six by
    // six is enough because the conditions repeat within six cells in both directions.
    EXPECT_EQ(got, expected[mask]) << mask;
  }
  EXPECT_THROW(TMaskUtil::GetDataMaskBit(8, 0, 0), EArgumentOutOfRangeException);
}

// Straightforward counting of the four rules, cell by cell, as the reference for the bit-parallel
// scoring.
struct NaivePenalty {
  // Only a reference is held, so the matrix must outlive this object.
  const TByteMatrix& m;
  // With transposed set, x runs along a column, so the same loops score rows and columns. Cells
  // outside the matrix read as light, which rule 3 relies on at the edges.
  bool Dark(int x, int y, bool transposed) const {
    if (transposed) std::swap(x, y);
    if (x < 0 || y < 0 || x >= m.Width() || y >= m.Height()) return false;
    return m.Get(x, y) == 1;
  }
  int Lines(bool t) const { return t ? m.Width() : m.Height(); }
  int Length(bool t) const { return t ? m.Height() : m.Width(); }
  int Rule1() const {
    int score = 0;
    for (bool t : {false, true})
      for (int l = 0; l < Lines(t); ++l) {
        int run = 0;
        // The loop goes one step past the end so that the last run of a line is scored too. At i =
        // 0 the run is still 0, so nothing is scored and counting starts at 1.
        for (int i = 0; i <= Length(t); ++i) {
          if (i < Length(t) && i > 0 && Dark(i, l, t) == Dark(i - 1, l, t)) { ++run; continue; }
          if (run >= 5) score += run - 2;
          run = 1;
        }
      }
    return score;
  }
  int Rule2() const {
    int n = 0;
    for (int y = 0; y + 1 < m.Height(); ++y)
      for (int x = 0; x + 1 < m.Width(); ++x) {
        const bool c = Dark(x, y, false);
        // Blocks may overlap: each cell is tried as the upper-left corner of a 2 x 2 block of one
        // colour.
        if (Dark(x + 1, y, false) == c && Dark(x, y + 1, false) == c && Dark(x + 1, y + 1, false) == c) ++n;
      }
    return 3 * n;
  }
  int Rule3() const {
    int n = 0;
    const bool pattern[7] = {true, false, true, true, true, false, true};
    for (bool t : {false, true})
      for (int l = 0; l < Lines(t); ++l)
        for (int i = 0; i + 7 <= Length(t); ++i) {
          bool match = true;
          for (int k = 0; k < 7; ++k) match = match && Dark(i + k, l, t) == pattern[k];
          if (!match) continue;
          bool before = true, after = true;
          // Looks at the four cells just before the shape and the four just after its seventh
          // cell. One light side is enough, and two light sides still count as one hit.
          for (int k = 1; k <= 4; ++k) {
            before = before && !Dark(i - k, l, t);
            after = after && !Dark(i + 6 + k, l, t);
          }
          if (before || after) ++n;
        }
    return 40 * n;
  }
  int Rule4() const {
    const int total = m.Width() * m.Height();
    int dark = 0;
    for (int y = 0; y < m.Height(); ++y)
      for (int x = 0; x < m.Width(); ++x) dark += Dark(x, y, false);
    // Computes twice the distance from 50 % and drops fractions, so each full 5 % is a step worth
    // 10. With 44 of 100 dark: |8800 - 10000| / 100 = 12, 12 / 10 = 1, score 10.
    return total == 0 ? 0 : 10 * (std::abs(200 * dark - 100 * total) / total / 10);
  }
};

TEST(QRMaskUtil, PenaltyRulesMatchCellByCellCounting) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 300; ++i) {
    // The first 250 rounds stay at 40 or below, the rest go up to 177, the side of version 40.
    // Unequal widths and heights would expose rows and columns being mixed up.
    const int w = 1 + static_cast<int>(rng() % (i < 250 ? 40 : 177));
    const int h = i % 3 == 0 ? w : 1 + static_cast<int>(rng() % (i < 250 ? 40 : 177));
    TByteMatrix m(w, h);
    // Sparse, dense and balanced fills give long runs, finder shapes and blocks.
    const unsigned density = 1 + rng() % 7;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.SetBoolean(x, y, rng() % 8 < density);
    const NaivePenalty naive{m};
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    ASSERT_EQ(TMaskUtil::ApplyMaskPenaltyRule1(m), naive.Rule1());
    ASSERT_EQ(TMaskUtil::ApplyMaskPenaltyRule2(m), naive.Rule2());
    ASSERT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(m), naive.Rule3());
    ASSERT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(m), naive.Rule4());
    ASSERT_EQ(TMaskUtil::CalculateMaskPenalty(m),
              naive.Rule1() + naive.Rule2() + naive.Rule3() + naive.Rule4());
  }
}

TEST(QRMaskUtil, PenaltyExamples) {
  const auto fromRows = [](std::vector<std::string> rows) {
    TByteMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) m.SetBoolean(static_cast<int>(x), static_cast<int>(y), rows[y][x] == '1');
    return m;
  };
  // A finder shape against the left edge: the light modules beyond the edge count, so it scores
  // even though only three light cells follow it.
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(fromRows({"1011101000"})), 40);
  // The shape starts at index 1, with a dark cell before it and only three light cells before the
  // next dark one, so neither side qualifies.
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(fromRows({"110111010001"})), 0);
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(fromRows({"00001011101"})), 40);
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(fromRows({"000010111010000"})), 40);  // once, not twice
  // Runs: 5 scores 3, 7 scores 5; a run does not go on into the next row.
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule1(fromRows({"1111101111111"})), 3 + 5);
  // The two 2 x 2 blocks share the middle column and score 3 each.
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule2(fromRows({"111", "111"})), 6);
  // Balance: 45 % dark is one step; 44 % is still one (full steps only); 40 % is two.
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(fromRows({std::string(45, '1') + std::string(55, '0')})), 10);
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(fromRows({std::string(44, '1') + std::string(56, '0')})), 10);
  EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(fromRows({std::string(40, '1') + std::string(60, '0')})), 20);
  // The scoring takes lines of 177 cells at most, the side of version 40.
  EXPECT_THROW(TMaskUtil::CalculateMaskPenalty(TByteMatrix(178, 1)), EArgumentOutOfRangeException);
}

// The encoder's mask choice: the symbol equals BuildMatrix with the chosen pattern, whose penalty
// is the lowest of the eight, the lowest pattern number winning a tie.
TEST(QRMaskUtil, BestMatrixIsTheFirstOfLowestPenalty) {
  std::mt19937 rng(77);
  // Lines of one, two and three words are scored by separate code: cover all three size ranges.
  std::vector<int> versions;
  // Versions 1 to 10 come ten times each; the larger ones that follow come three times each, as
  // they take longer to build and score.
  for (int i = 0; i < 100; ++i) versions.push_back(1 + i % 10);
  for (int v : {11, 14, 20, 26, 27, 33, 40}) versions.insert(versions.end(), 3, v);
  for (int v : versions) {
    const TErrorCorrectionLevel& level = kLevels[rng() % 4];
    const TBitArray bits = RandomBits(rng, 8 * TVersion::GetVersionForNumber(v)->TotalCodewords());
    TByteMatrix best;
    const int chosen = TMatrixUtil::BuildBestMatrix(bits, level, v, best);
    // Starting from INT_MAX makes mask 0 the first candidate in every round.
    int lowest = INT_MAX, first = -1;
    TByteMatrix candidate;
    for (int mask = 0; mask < 8; ++mask) {
      TMatrixUtil::BuildMatrix(bits, level, v, mask, candidate);
      const int penalty = TMaskUtil::CalculateMaskPenalty(candidate);
      // The strict comparison keeps the earlier mask on equal penalties; with <= the highest
      // number would win a tie and the check against chosen would fail.
      if (penalty < lowest) lowest = penalty, first = mask;
      if (mask == chosen) {
        ASSERT_EQ(candidate, best) << "version " << v;
      }
    }
    ASSERT_EQ(chosen, first) << "version " << v;
  }

  // A version-1 codeword stream under which masks 1 and 6 share the lowest penalty (1046).
  const uint8_t tie[26] = {0x76, 0x92, 0x61, 0x8B, 0x8B, 0x79, 0xB4, 0x4C, 0x44, 0xAD, 0xC0, 0x59, 0x28,
                           0x07, 0x07, 0xF6, 0x21, 0x3A, 0x07, 0xA2, 0x84, 0x85, 0xBD, 0x76, 0x67, 0xB2};
  TBitArray bits;
  // The 26 codewords give 208 bits, exactly the capacity of version 1.
  for (uint8_t b : tie) bits.AppendBits(b, 8);
  TByteMatrix m1, m6, best;
  TMatrixUtil::BuildMatrix(bits, TErrorCorrectionLevel::L(), 1, 1, m1);
  TMatrixUtil::BuildMatrix(bits, TErrorCorrectionLevel::L(), 1, 6, m6);
  // Both penalties are checked first, because the choice below only tests the tie rule while the
  // two are really equal.
  EXPECT_EQ(TMaskUtil::CalculateMaskPenalty(m1), 1046);
  EXPECT_EQ(TMaskUtil::CalculateMaskPenalty(m6), 1046);
  EXPECT_EQ(TMatrixUtil::BuildBestMatrix(bits, TErrorCorrectionLevel::L(), 1, best), 1);
  EXPECT_EQ(best, m1);
}

}  // namespace
}  // namespace pnd
