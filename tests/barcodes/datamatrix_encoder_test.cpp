// Data Matrix encoder: codewords, size choice, error correction, placement, symbol frame and the
// refusals of data that no symbol holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/datamatrix.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

using Codewords = std::vector<uint8_t>;

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

Codewords Encode(const std::string& data, TECC200Size size = TECC200Size::ecc200_Autosize,
                 TECC200Shape shape = TECC200Shape::ecc200_Square, TECC200Size* chosen = nullptr) {
  TECC200Size c{};
  Codewords cw;
  MakeCodeword(Bytes(data), size, shape, c, cw);
  if (chosen) *chosen = c;
  return cw;
}

// The message an encode raises, or "" when it succeeds.
std::string EncodeError(const std::string& data, TECC200Size size = TECC200Size::ecc200_Autosize,
                        TECC200Shape shape = TECC200Shape::ecc200_Square) {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  try {
    ECC200_Encode(Bytes(data), size, shape, modules, cols, rows);
  } catch (const EPondari& e) {
    return e.what();
  }
  return "";
}

// Independent arithmetic for the checks: carry-less product reduced by x^8+x^5+x^3+x^2+1.
uint8_t SlowMul(uint8_t a, uint8_t b) {
  unsigned p = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1u << i)) p ^= static_cast<unsigned>(a) << i;
  for (int i = 15; i >= 8; --i)
    if (p & (1u << i)) p ^= 0x12Du << (i - 8);
  return static_cast<uint8_t>(p);
}

uint8_t SlowPow2(int e) {
  uint8_t v = 1;
  for (int i = 0; i < e; ++i) v = SlowMul(v, 2);
  return v;
}

// Remainder of msg(x) * x^k modulo gen (constant term first, leading 1 last) by schoolbook long
// division; returns the k remainder coefficients, highest first.
Codewords SlowRemainder(const Codewords& msg, const std::span<const uint8_t> gen) {
  const size_t k = gen.size() - 1;
  std::vector<uint8_t> r(msg);  // highest first
  r.resize(msg.size() + k, 0);
  for (size_t i = 0; i < msg.size(); ++i) {
    const uint8_t f = r[i];
    if (!f) continue;
    for (size_t j = 0; j <= k; ++j) r[i + j] ^= SlowMul(f, gen[k - j]);
  }
  return Codewords(r.end() - k, r.end());
}

std::string Hex(const Codewords& cw) {
  std::string s;
  for (auto v : cw) s += std::to_string(v) + " ";
  return s;
}

// ---- the size table and the field ----------------------------------------------------------------

TEST(DataMatrixTables, SizeRowsAreConsistent) {
  for (int i = 0; i < kECC200SizeCount; ++i) {
    const auto& s = kECC200Sizes[i];
    SCOPED_TRACE("size " + std::to_string(s.Size));
    EXPECT_EQ(s.Size, i + 1);
    EXPECT_EQ(&ECC200SizeInfo(static_cast<TECC200Size>(i + 1)), &s);
    EXPECT_EQ(s.SymbolRows, s.RegionsV * (s.RegionRows + 2));
    EXPECT_EQ(s.SymbolCols, s.RegionsH * (s.RegionCols + 2));
    EXPECT_EQ(s.MatrixRows, s.RegionsV * s.RegionRows);
    EXPECT_EQ(s.MatrixCols, s.RegionsH * s.RegionCols);
    EXPECT_EQ(s.ErrorCodewords, s.ErrorPerBlock * s.Blocks);
    // Only 144 x 144 has blocks of unequal length (two hold one codeword less).
    EXPECT_EQ(s.DataCodewords, s.DataPerBlock * s.Blocks - (s.Size == 24 ? 2 : 0));
    // Every module of the mapping matrix carries a codeword bit, bar the 2 x 2 corner some sizes fill.
    const int spare = s.MatrixRows * s.MatrixCols - 8 * (s.DataCodewords + s.ErrorCodewords);
    EXPECT_TRUE(spare == 0 || spare == 4) << spare;
    EXPECT_EQ(ECC200Generator(s.ErrorPerBlock).size(), static_cast<size_t>(s.ErrorPerBlock + 1));
  }
  // Capacities rise along the square rows and along the rectangular rows.
  for (int i = 1; i < kECC200SizeCount; ++i) {
    if (i == kECC200SquareCount) continue;  // the first rectangle starts a new series
    EXPECT_LT(kECC200Sizes[i - 1].DataCodewords, kECC200Sizes[i].DataCodewords) << i;
  }
}

TEST(DataMatrixTables, RowsToCheck) {
  auto row = [](TECC200Size s) {
    const auto& r = ECC200SizeInfo(s);
    return std::vector<int>{r.SymbolRows,    r.SymbolCols,    r.RegionRows,    r.RegionCols, r.RegionsV,
                            r.RegionsH,      r.MatrixRows,    r.MatrixCols,    r.DataCodewords,
                            r.ErrorCodewords, r.DataPerBlock, r.ErrorPerBlock, r.Blocks};
  };
  using V = std::vector<int>;
  EXPECT_EQ(row(TECC200Size::ecc200_10x10), (V{10, 10, 8, 8, 1, 1, 8, 8, 3, 5, 3, 5, 1}));
  EXPECT_EQ(row(TECC200Size::ecc200_52x52), (V{52, 52, 24, 24, 2, 2, 48, 48, 204, 84, 102, 42, 2}));
  EXPECT_EQ(row(TECC200Size::ecc200_144x144),
            (V{144, 144, 22, 22, 6, 6, 132, 132, 1558, 620, 156, 62, 10}));
  EXPECT_EQ(row(TECC200Size::ecc200_8x32), (V{8, 32, 6, 14, 1, 2, 6, 28, 10, 11, 10, 11, 1}));
  std::vector<int> rect;
  for (int s = kECC200SquareCount; s < kECC200SizeCount; ++s) rect.push_back(kECC200Sizes[s].DataCodewords);
  EXPECT_EQ(rect, (V{5, 10, 16, 22, 32, 49}));
  EXPECT_THROW(ECC200SizeInfo(TECC200Size::ecc200_Autosize), EArgumentOutOfRangeException);
  EXPECT_THROW(ECC200SizeInfo(static_cast<TECC200Size>(31)), EArgumentOutOfRangeException);
}

TEST(DataMatrixTables, GeneratorPolynomials) {
  // The five-codeword generator as the standard prints it.
  const auto g5 = ECC200Generator(5);
  EXPECT_EQ(Codewords(g5.begin(), g5.end()), (Codewords{228, 48, 15, 111, 62, 1}));
  for (int k : {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68}) {
    SCOPED_TRACE(k);
    const auto g = ECC200Generator(k);
    ASSERT_EQ(g.size(), static_cast<size_t>(k + 1));
    EXPECT_EQ(g[k], 1);
    // a^1 .. a^k are its roots.
    for (int i = 1; i <= k; ++i) {
      const uint8_t root = SlowPow2(i);
      uint8_t v = 0;
      for (int j = k; j >= 0; --j) v = static_cast<uint8_t>(SlowMul(v, root) ^ g[j]);
      EXPECT_EQ(v, 0) << "root a^" << i;
    }
  }
  EXPECT_TRUE(ECC200Generator(6).empty());
}

// ---- data encodation -----------------------------------------------------------------------------

// Base256 randomisation of a codeword at its 1-based position.
uint8_t R255(int value, int position) {
  const int v = value + (149 * position) % 255 + 1;
  return static_cast<uint8_t>(v > 255 ? v - 256 : v);
}

TEST(DataMatrixCodewords, WorkedExamples) {
  // Bytes above 0x9F: ISO 8859-1 reads them as Windows-1252 does, so no ECI comes first.
  std::string fifteenHigh;
  for (int i = 0; i < 15; ++i) fifteenHigh += static_cast<char>(0xA0 + 6 * i);
  Codewords fifteenExpected = {231, 59};
  for (int i = 0; i < 15; ++i) fifteenExpected.push_back(R255(0xA0 + 6 * i, 3 + i));
  // 17 codewords: 18 x 18 holds 18, one pad at position 18.
  fifteenExpected.push_back(129);

  struct {
    const char* name;
    std::string data;
    Codewords expected;
    TECC200Size size;
  } cases[] = {
      {"empty", "", {129, 175, 70}, TECC200Size::ecc200_10x10},
      {"digits fill 10x10", "123456", {142, 164, 186}, TECC200Size::ecc200_10x10},
      {"one letter", "A", {66, 129, 70}, TECC200Size::ecc200_10x10},
      {"odd digit count", "123", {142, 52, 129}, TECC200Size::ecc200_10x10},
      {"upper shift", "\xE9", {235, 106, 129}, TECC200Size::ecc200_10x10},
      {"fifteen high bytes", fifteenHigh, fifteenExpected, TECC200Size::ecc200_18x18},
      {"HELLO WORLD stays ASCII", "HELLO WORLD", {73, 70, 77, 77, 80, 33, 88, 80, 83, 77, 69, 129},
       TECC200Size::ecc200_16x16},
      // The digit pair needs both bytes to be digits; a lone digit before a letter is ASCII.
      {"digit then letter", "1A23", {50, 66, 153}, TECC200Size::ecc200_10x10},
      {"byte 0 and 127", std::string("\0\x7F", 2), {1, 128, 129}, TECC200Size::ecc200_10x10},
      // A byte of 0x80..0x9F (the euro sign here) reads as a C1 control in ISO 8859-1: ECI 23
      // (241, 23 + 1) announces Windows-1252 first.
      {"euro sign", "\x80", {241, 24, 235, 1, 129}, TECC200Size::ecc200_12x12},
      // "Größe 42" holds no such byte and keeps the codewords it always had.
      {"Gr\xF6\xDF" "e 42", "Gr\xF6\xDF" "e 42", {231, 48, 8, 201, 226, 97, 102, 33, 172, 129, 251, 147},
       TECC200Size::ecc200_16x16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TECC200Size chosen{};
    EXPECT_EQ(Hex(Encode(c.data, TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, &chosen)),
              Hex(c.expected));
    EXPECT_EQ(chosen, c.size);
  }
  // The first randomised byte of the fifteen, worked by hand: 160 + 193 - 256.
  EXPECT_EQ(fifteenExpected[2], 97);
}

// The look-ahead keeps its counts as Single and adds in higher precision. For these inputs the
// rounded thirds tip the first choice to Base256; exact fractions, or sums made in Single, would
// start in ASCII instead (91, 231, 201, ... and 122, 231, 200, ...). The first holds 0x82, so ECI 23
// comes first and the run's bytes are randomised two positions later.
TEST(DataMatrixCodewords, LookAheadRoundsCountsToSingle) {
  struct {
    std::string data;
    Codewords expected;
  } cases[] = {
      {"ZFdCwze\x82p", {241, 24, 231, 96, 70, 200, 124, 240, 186, 82, 211, 134, 9}},
      {"yswHKQ\xF1h", {231, 52, 58, 202, 99, 202, 99, 254, 52, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    const Codewords cw = Encode(c.data);
    ASSERT_GE(cw.size(), c.expected.size() + 1);
    EXPECT_EQ(Hex(Codewords(cw.begin(), cw.begin() + c.expected.size())), Hex(c.expected));
    EXPECT_EQ(cw[c.expected.size()], 129);
  }
}

TEST(DataMatrixCodewords, PadCodewordsAreRandomised) {
  // Empty data in 16 x 48 (49 codewords): 129 first, then 129 + ((149 p) mod 253) + 1, wrapped.
  const Codewords cw = Encode("", TECC200Size::ecc200_16x48);
  ASSERT_EQ(cw.size(), 49u);
  EXPECT_EQ(cw[0], 129);
  for (int p = 2; p <= 49; ++p) {
    int v = 129 + (149 * p) % 253 + 1;
    if (v > 254) v -= 254;
    EXPECT_EQ(cw[p - 1], v) << "position " << p;
    EXPECT_GE(cw[p - 1], 1);
    EXPECT_LE(cw[p - 1], 254);
  }
}

TEST(DataMatrixCodewords, Base256RunLengths) {
  // One length codeword up to 249 bytes, two from 250 on; the run ends the data, then pads.
  for (int n : {249, 250, 251, 499, 500, 1555}) {
    SCOPED_TRACE(n);
    std::string data(n, '\xF0');
    const Codewords cw = Encode(data);
    ASSERT_EQ(cw[0], 231);
    const int lengthCodewords = n <= 249 ? 1 : 2;
    if (n <= 249) {
      EXPECT_EQ(cw[1], R255(n, 2));
    } else {
      EXPECT_EQ(cw[1], R255(n / 250 + 249, 2));
      EXPECT_EQ(cw[2], R255(n % 250, 3));
    }
    for (int i = 0; i < n; ++i) ASSERT_EQ(cw[1 + lengthCodewords + i], R255(0xF0, 2 + lengthCodewords + i));
  }
  // 1555 bytes in one run fill 144 x 144 exactly: latch, two lengths, the bytes.
  EXPECT_EQ(Encode(std::string(1555, '\xF0')).size(), 1558u);
}

// A final run that two length codewords would push past every size counts its length as 0, "to
// the end of the symbol", where the data then fill a size exactly; anything else keeps the counted
// length, so the symbols of data that fitted before are unchanged.
TEST(DataMatrixCodewords, Base256RunToTheSymbolEnd) {
  struct {
    const char* name;
    std::string data;
    TECC200Size size;
    int lengthAt;  // 0-based position of the length field
  } cases[] = {
      {"1556 bytes fill 144 x 144", std::string(1556, '\xF0'), TECC200Size::ecc200_Autosize, 1},
      {"after ECI 23, 1554 bytes", "\x80" + std::string(1553, '\xF0'), TECC200Size::ecc200_Autosize, 3},
      {"explicit 64 x 64, 278 bytes", std::string(278, '\xF0'), TECC200Size::ecc200_64x64, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TECC200Size chosen{};
    const Codewords cw = Encode(c.data, c.size, TECC200Shape::ecc200_Square, &chosen);
    ASSERT_EQ(cw.size(), static_cast<size_t>(ECC200SizeInfo(chosen).DataCodewords));
    EXPECT_EQ(cw[c.lengthAt - 1], 231);
    EXPECT_EQ(cw[c.lengthAt], R255(0, c.lengthAt + 1));
    const int n = static_cast<int>(c.data.size());
    ASSERT_EQ(cw.size(), static_cast<size_t>(c.lengthAt + 1 + n));
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(cw[c.lengthAt + 1 + i], R255(static_cast<uint8_t>(c.data[i]), c.lengthAt + 2 + i));
  }
  // 278 bytes with automatic size keep their counted length in 72 x 72, as they always had.
  TECC200Size chosen{};
  const Codewords cw = Encode(std::string(278, '\xF0'), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square,
                              &chosen);
  EXPECT_EQ(chosen, TECC200Size::ecc200_72x72);
  EXPECT_EQ(cw[1], R255(278 / 250 + 249, 2));
}

TEST(DataMatrixCodewords, LookAheadEndsARunAtDigits) {
  // Digits end a Base256 run; the encoder is in ASCII again without an unlatch codeword.
  const std::string data = std::string(10, '\xC4') + "1234567890";
  const Codewords cw = Encode(data);
  ASSERT_EQ(cw[0], 231);
  EXPECT_EQ(cw[1], R255(10, 2));
  EXPECT_EQ(Hex(Codewords(cw.begin() + 12, cw.begin() + 17)), Hex({142, 164, 186, 208, 220}));
  // Letters do not: once latched, the look-ahead keeps Base256 to the end of these data.
  const Codewords letters = Encode(std::string(10, '\xC4') + "ABCDEFGHIJ");
  EXPECT_EQ(letters[1], R255(20, 2));
  EXPECT_EQ(letters[21], R255('J', 22));
}

TEST(DataMatrixCodewords, SizeChoice) {
  struct {
    const char* name;
    std::string data;
    TECC200Size size;
    TECC200Shape shape;
    TECC200Size expected;
  } cases[] = {
      {"11 codewords as a rectangle", "HELLO WORLD", TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Rectangle, TECC200Size::ecc200_12x26},
      {"5 codewords as a rectangle", "ABCDE", TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Rectangle,
       TECC200Size::ecc200_8x18},
      {"49 codewords as a rectangle", std::string(98, '5'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Rectangle, TECC200Size::ecc200_16x48},
      {"explicit size ignores the shape", "A", TECC200Size::ecc200_8x18, TECC200Shape::ecc200_Square,
       TECC200Size::ecc200_8x18},
      {"explicit larger square", "A", TECC200Size::ecc200_144x144, TECC200Shape::ecc200_Rectangle,
       TECC200Size::ecc200_144x144},
      {"largest symbol filled", std::string(3116, '9'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, TECC200Size::ecc200_144x144},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TECC200Size chosen{};
    const Codewords cw = Encode(c.data, c.size, c.shape, &chosen);
    EXPECT_EQ(chosen, c.expected);
    EXPECT_EQ(cw.size(), static_cast<size_t>(ECC200SizeInfo(c.expected).DataCodewords));
  }
}

// ---- refusals ------------------------------------------------------------------------------------

TEST(DataMatrixErrors, DataThatNoSymbolHolds) {
  struct {
    const char* name;
    std::string data;
    TECC200Size size;
    TECC200Shape shape;
    const char* message;
  } cases[] = {
      {"1559 codewords of digit pairs", std::string(3118, '1'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"one digit past the largest symbol", std::string(3117, '1'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"1559 letters", std::string(1559, 'a'), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square,
       "MakeCodeword Error"},
      {"50 codewords as a rectangle", std::string(100, '1'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Rectangle, "MakeCodeword Error"},
      {"explicit size too small", "1234567", TECC200Size::ecc200_10x10, TECC200Shape::ecc200_Square,
       "MakeCodeword Error"},
      {"size outside the enumeration", "A", static_cast<TECC200Size>(31), TECC200Shape::ecc200_Square,
       "MakeCodeword Error"},
      {"shape outside the enumeration", "A", TECC200Size::ecc200_Autosize, static_cast<TECC200Shape>(2),
       "MakeCodeword Error"},
      {"Base256 run of 1557 bytes", std::string(1557, '\xF0'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "Base256_Encode Error"},
      // A run to the symbol's end leaves no room for the ECI before it, nor for anything after.
      {"1555 bytes after ECI 23", std::string(1554, '\xF0') + "\x80", TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"digits after a full run", std::string(1556, '\xF0') + "1234", TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"Base256 run far beyond", std::string(9000, '\x99'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "Base256_Encode Error"},
      // Data longer than twice the working buffer cannot fit it and is refused before encoding,
      // whatever it holds (a megabyte of spaces would otherwise keep the look-ahead scanning).
      {"a megabyte of spaces", std::string(1000000, ' '), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"10001 high bytes", std::string(10001, '\x99'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      // Encodation that outgrows the 5000-codeword working buffer is refused before it writes
      // past it: upper shifts take two codewords each, letters one.
      {"working buffer overrun by letters", std::string(5001, 'A'), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
      {"a long text in an explicit size", std::string(10000, 'x'), TECC200Size::ecc200_144x144,
       TECC200Shape::ecc200_Square, "MakeCodeword Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeError(c.data, c.size, c.shape), c.message);
  }
  // One less than each limit is accepted.
  EXPECT_EQ(EncodeError(std::string(3116, '1')), "");
  EXPECT_EQ(EncodeError(std::string(1558, 'a')), "");
  EXPECT_EQ(EncodeError(std::string(1556, '\xF0')), "");
  EXPECT_EQ(EncodeError(std::string(1553, '\xF0') + "\x80"), "");
}

TEST(DataMatrixErrors, Base256RunsBeyondTheWorkingBuffer) {
  // Runs of 1000 high bytes, each short enough to be allowed, separated by digits that bring the
  // encoder back to ASCII: the fifth run crosses the end of the working buffer while its bytes
  // are written.
  std::string data;
  for (int i = 0; i < 6; ++i) data += std::string(1000, '\xF0') + std::string(20, '4');
  EXPECT_EQ(EncodeError(data), "MakeCodeword Error");
  // Four such runs (4052 codewords) still fit the buffer; only the size choice refuses them.
  EXPECT_EQ(EncodeError(data.substr(0, 4 * 1020)), "MakeCodeword Error");
}

TEST(DataMatrixErrors, OutputsKeptOnError) {
  std::vector<uint8_t> modules = {7, 7, 7};
  int16_t cols = 11, rows = 13;
  const std::string tooLong(3117, '1');
  EXPECT_THROW(ECC200_Encode(Bytes(tooLong), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square,
                             modules, cols, rows),
               EPondari);
  EXPECT_EQ(modules, (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(cols, 11);
  EXPECT_EQ(rows, 13);
}

TEST(DataMatrixErrors, StepsRefuseInputOfTheWrongLength) {
  std::vector<uint8_t> out;
  const Codewords four(4, 1);
  EXPECT_THROW(MakeECC(four, TECC200Size::ecc200_10x10, out), EArgumentOutOfRangeException);
  EXPECT_THROW(MakeECC(four, TECC200Size::ecc200_Autosize, out), EArgumentOutOfRangeException);
  EXPECT_THROW(PlaceModules(four, TECC200Size::ecc200_10x10, out), EArgumentOutOfRangeException);
  EXPECT_THROW(BuildSymbol(four, TECC200Size::ecc200_10x10, out), EArgumentOutOfRangeException);
  EXPECT_TRUE(out.empty());
}

// Every byte value at every maximum: whatever the outcome, it is a result or one of the unit's
// errors, and the sanitizers see no access outside an array.
TEST(DataMatrixErrors, AdversarialInputsAreHandled) {
  std::vector<std::string> inputs;
  for (int b = 0; b < 256; ++b) {
    inputs.push_back(std::string(1, static_cast<char>(b)));
    inputs.push_back(std::string(1558, static_cast<char>(b)));
    inputs.push_back(std::string(1559, static_cast<char>(b)));
    inputs.push_back(std::string(3117, static_cast<char>(b)));
  }
  std::string cycle;
  for (int i = 0; i < 10000; ++i) cycle += static_cast<char>((i * 37) % 256);
  inputs.push_back(cycle);
  for (const auto& data : inputs) {
    for (auto shape : {TECC200Shape::ecc200_Square, TECC200Shape::ecc200_Rectangle}) {
      std::vector<uint8_t> modules;
      int16_t cols = 0, rows = 0;
      try {
        ECC200_Encode(Bytes(data), TECC200Size::ecc200_Autosize, shape, modules, cols, rows);
        ASSERT_EQ(modules.size(), static_cast<size_t>(cols) * rows);
      } catch (const EPondari& e) {
        const std::string m = e.what();
        ASSERT_TRUE(m == "MakeCodeword Error" || m == "Base256_Encode Error") << m;
        EXPECT_TRUE(modules.empty());
      }
    }
  }
}

// ---- error correction ----------------------------------------------------------------------------

TEST(DataMatrixECC, KnownSymbolCodewords) {
  // "123456" in 10 x 10: three data codewords, then five error codewords.
  Codewords all;
  MakeECC(Encode("123456"), TECC200Size::ecc200_10x10, all);
  EXPECT_EQ(Hex(all), Hex({142, 164, 186, 114, 25, 5, 88, 102}));
}

// Each block's error codewords are the remainder of its own data, checked with slow arithmetic,
// at the interleaved positions; 144 x 144 with its two shorter blocks is the telling case.
TEST(DataMatrixECC, InterleavedBlocksEverySize) {
  for (int s = 1; s <= kECC200SizeCount; ++s) {
    const auto size = static_cast<TECC200Size>(s);
    const auto& info = ECC200SizeInfo(size);
    SCOPED_TRACE(std::to_string(info.SymbolRows) + "x" + std::to_string(info.SymbolCols));
    Codewords data(info.DataCodewords);
    for (int i = 0; i < info.DataCodewords; ++i) data[i] = static_cast<uint8_t>((i * 91 + 17) % 256);
    Codewords all;
    MakeECC(data, size, all);
    ASSERT_EQ(all.size(), static_cast<size_t>(info.DataCodewords + info.ErrorCodewords));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), all.begin()));
    const int B = info.Blocks;
    for (int b = 0; b < B; ++b) {
      Codewords block;
      for (int i = b; i < info.DataCodewords; i += B) block.push_back(data[i]);
      const int expectedLength = (s == 24 && b >= 8) ? 155 : info.DataPerBlock;
      ASSERT_EQ(static_cast<int>(block.size()), expectedLength) << "block " << b;
      const Codewords ecc = SlowRemainder(block, ECC200Generator(info.ErrorPerBlock));
      for (int e = 0; e < info.ErrorPerBlock; ++e)
        ASSERT_EQ(all[(expectedLength + e) * B + b], ecc[e]) << "block " << b << " codeword " << e;
    }
  }
}

TEST(DataMatrixECC, LargestSymbolErrorCodewordPositions) {
  const auto& info = ECC200SizeInfo(TECC200Size::ecc200_144x144);
  Codewords data(info.DataCodewords);
  for (int i = 0; i < info.DataCodewords; ++i) data[i] = static_cast<uint8_t>(i * 13 + 5);
  Codewords all;
  MakeECC(data, TECC200Size::ecc200_144x144, all);
  auto firstError = [&](int b) {
    Codewords block;
    for (int i = b; i < info.DataCodewords; i += 10) block.push_back(data[i]);
    return SlowRemainder(block, ECC200Generator(62))[0];
  };
  EXPECT_EQ(all[1558], firstError(8));
  EXPECT_EQ(all[1559], firstError(9));
  for (int b = 0; b < 8; ++b) EXPECT_EQ(all[1560 + b], firstError(b)) << b;
}

// ---- placement and frame -------------------------------------------------------------------------

TEST(DataMatrixSymbol, PlacementUsesEveryBitOnce) {
  // A codeword stream with a single set bit must light exactly one module, each time another;
  // the corner fill of the sizes whose matrix has four spare modules adds its two dark ones.
  for (auto size : {TECC200Size::ecc200_10x10, TECC200Size::ecc200_12x12, TECC200Size::ecc200_14x14,
                    TECC200Size::ecc200_8x18, TECC200Size::ecc200_12x36}) {
    const auto& info = ECC200SizeInfo(size);
    SCOPED_TRACE(info.Size);
    const int total = info.DataCodewords + info.ErrorCodewords;
    const int spare = info.MatrixRows * info.MatrixCols - 8 * total;
    std::vector<uint8_t> matrix;
    PlaceModules(Codewords(total, 0), size, matrix);
    int base = 0;
    for (auto v : matrix) base += v;
    EXPECT_EQ(base, spare == 4 ? 2 : 0);
    std::vector<int> owner(matrix.size(), -1);
    for (int bit = 0; bit < 8 * total; ++bit) {
      Codewords cw(total, 0);
      cw[bit / 8] = static_cast<uint8_t>(0x80 >> (bit % 8));
      PlaceModules(cw, size, matrix);
      int lit = 0, where = -1;
      for (size_t i = 0; i < matrix.size(); ++i)
        if (matrix[i]) ++lit, where = static_cast<int>(i);
      ASSERT_EQ(lit, base + 1) << "bit " << bit;
      if (spare == 4) {
        // The fill is the lower-right 2 x 2 corner's diagonal; the lone other module is ours.
        where = -1;
        for (size_t i = 0; i < matrix.size(); ++i) {
          const int r = static_cast<int>(i) / info.MatrixCols, c = static_cast<int>(i) % info.MatrixCols;
          const bool fill = (r == info.MatrixRows - 1 && c == info.MatrixCols - 1) ||
                            (r == info.MatrixRows - 2 && c == info.MatrixCols - 2);
          if (matrix[i] && !fill) where = static_cast<int>(i);
        }
      }
      ASSERT_GE(where, 0);
      ASSERT_EQ(owner[where], -1) << "bit " << bit << " reuses the module of bit " << owner[where];
      owner[where] = bit;
    }
  }
}

TEST(DataMatrixSymbol, FinderAndClockEdges) {
  for (int s = 1; s <= kECC200SizeCount; ++s) {
    const auto size = static_cast<TECC200Size>(s);
    const auto& info = ECC200SizeInfo(size);
    SCOPED_TRACE(s);
    std::vector<uint8_t> modules;
    int16_t cols = 0, rows = 0;
    ECC200_Encode(Bytes("A"), size, TECC200Shape::ecc200_Square, modules, cols, rows);
    ASSERT_EQ(cols, info.SymbolCols);
    ASSERT_EQ(rows, info.SymbolRows);
    ASSERT_EQ(modules.size(), static_cast<size_t>(cols) * rows);
    auto at = [&](int y, int x) { return modules[y * cols + x]; };
    const int rh = info.RegionRows + 2, rw = info.RegionCols + 2;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        const int r = y % rh, c = x % rw;
        if (r == 0) ASSERT_EQ(at(y, x), x % 2 == 0) << y << "," << x;
        else if (r == rh - 1) ASSERT_EQ(at(y, x), 1) << y << "," << x;
        else if (c == 0) ASSERT_EQ(at(y, x), 1) << y << "," << x;
        else if (c == rw - 1) ASSERT_EQ(at(y, x), y % 2) << y << "," << x;
        else ASSERT_LE(at(y, x), 1);
      }
  }
}

TEST(DataMatrixSymbol, StepsComposeToTheEncode) {
  const std::string data = "Step by step: 0123456789 \xC4\xD6\xDC";
  TECC200Size chosen{};
  Codewords cw, all;
  std::vector<uint8_t> matrix, modules, direct;
  MakeCodeword(Bytes(data), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, chosen, cw);
  MakeECC(cw, chosen, all);
  PlaceModules(all, chosen, matrix);
  BuildSymbol(matrix, chosen, modules);
  int16_t cols = 0, rows = 0;
  // The caller's vector is reused whatever it held before.
  direct.assign(50000, 9);
  ECC200_Encode(Bytes(data), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, direct, cols, rows);
  EXPECT_EQ(direct, modules);
  EXPECT_EQ(cols, ECC200SizeInfo(chosen).SymbolCols);
}

}  // namespace
}  // namespace pnd
