// Codewords, grid sizing and error correction of the PDF417 encoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "barcodes/pdf417.h"
#include "foundation/exceptions.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using Level = TQZLPdf417CorrectionLevel;
using Words = std::vector<int>;

// The data codewords after the length descriptor.
Words DataWords(const std::string& code, TPdf417Error* error = nullptr) {
  TPDF417 enc;
  TCodeWords words;
  words.fill(kPdf417Pad);
  const bool ok = enc.Encode(words, code);
  if (error) *error = enc.LastError();
  if (!ok) return {};
  EXPECT_EQ(words[0], kPdf417Pad) << "the length descriptor is the caller's";
  return Words(words.begin() + 1, words.begin() + enc.UsedCodeWords());
}

// Base-900 digits of a number, most significant first (for numeric compaction of <= 18 digits).
Words Base900(uint64_t v) {
  Words out;
  do {
    out.insert(out.begin(), static_cast<int>(v % 900));
    v /= 900;
  } while (v != 0);
  return out;
}

Words Concat(std::initializer_list<Words> parts) {
  Words out;
  for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Pdf417Compaction, CodewordsOfTypicalTexts) {
  const Words fifteen = Concat({{902}, Base900(1123456789012345ull)});
  struct Case {
    const char* code;
    Words expected;
  } cases[] = {
      {"A", {901, 65}},                              // one character: byte compaction
      {"ABC", {1, 89}},                              // (0, 1) and (2, 29), no latch at the start
      {"123456789012345", fifteen},                  // numeric with a leading 1
      {"123456789012345ABC", Concat({fifteen, {900, 1, 89}})},
      {"123456789012345A", Concat({fifteen, {901, 65}})},
      // Fourteen digits: the digit run stops before the last character, so text.
      {"12345678901234", {841, 63, 125, 187, 249, 1, 63, 149}},
      // Sub-mode latches and shifts.
      {"abc", {810, 32}},            // ll a | b c
      {"aBc", {810, 811, 89}},       // ll a | as B | c ps
      {"aBC", {810, 868, 32}},       // ll a | ml al | B C
      {"A;B", {29, 1}},              // A ps | ; B
      {"A;;", {28, 750, 29}},        // A ml | pl ; | ; al
      {";;A", {865, 0, 870}},        // ml pl | ; ; | al A
      {"1a", {841, 810}},            // ml 1 | ll a
      {"1A", {841, 840}},            // ml 1 | al A
      {"1;", {841, 870}},            // ml 1 | ps ;
      {"1;;", {841, 750, 29}},       // ml 1 | pl ; | ; al
      {";a", {865, 29, 810}},        // ml pl | ; al | ll a
      {";1", {865, 29, 841}},        // ml pl | ; al | ml 1
      {"a1", {810, 841}},            // ll a | ml 1
      {"a;", {810, 870}},            // ll a | ps ;
      {"a;;", {810, 865, 0}},        // ll a | ml pl | ; ;
      {"A B", {26, 1 * 30 + 29}},    // space in Alpha
      // Escapes.
      {"\\\\", {875}},                        // one backslash: ps \ (punctuation 5)
      {"\\065B", {1}},                        // decimal code of A
      {"\\x41b", {27, 59}},                   // hexadecimal code of A, then ll b
      {"\\X4a", {9 * 30 + 29}},               // J: upper-case escape letter, digits either case
      {"\\009", {852}},                       // tab: ml 12
      {"\\010", {885}},                       // line feed: ps 15
      {"\\q", {865, 179, 826}},               // a lone backslash stays one: ml pl | \ al | ll q
      {"\\C123", {123}},                      // codeword written as it stands
      {"\\c928", {928}},
      {"\\C12x", {0}},                        // conversion error gives 0
      {"\\G000003", {927, 3}},                // ECI below 900
      {"\\G000900", {926, 0, 0}},
      {"\\g810899", {926, 899, 899}},
      {"\\G810900", {925, 0}},
      {"\\G811799", {925, 899}},
      // An open pair before an ECI is completed with a latch, so no shift stays pending.
      {"A\\G000003B", {28, 927, 3, 841}},     // A ml | ECI | al B
  };
  for (const Case& c : cases) {
    TPdf417Error error;
    EXPECT_EQ(DataWords(c.code, &error), c.expected) << c.code;
    EXPECT_EQ(error, TPdf417Error::peNone) << c.code;
  }
}

TEST(Pdf417Compaction, NumericGroupsOf44Digits) {
  // 45 digits: one group of 44 and one of a single digit, each with its leading 1.
  std::string digits;
  for (int i = 0; i < 45; ++i) digits += static_cast<char>('0' + (i * 7) % 10);
  const Words w = DataWords(digits);
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.front(), 902);
  EXPECT_EQ(w.size(), 1u + 15u + 1u);  // 10^44 < 900^15; "1d" < 900
  EXPECT_EQ(w.back(), 10 + (44 * 7) % 10);
  // A 44-digit group: check the base-900 digits by evaluating them back modulo a few primes.
  for (uint64_t p : {1000003ull, 998244353ull}) {
    uint64_t fromWords = 0, fromDigits = 1;
    for (size_t i = 1; i <= 15; ++i) fromWords = (fromWords * 900 + w[i]) % p;
    for (int i = 0; i < 44; ++i) fromDigits = (fromDigits * 10 + (digits[i] - '0')) % p;
    EXPECT_EQ(fromWords, fromDigits) << p;
  }
}

// Codes of characters 32 to 126 keep the codewords they were always given: a printed symbol
// and a stored document's symbol stay as they were.
TEST(Pdf417Compaction, PrintableCodesKeepTheirCodewords) {
  struct Case {
    const char* code;
    Words expected;
  } cases[] = {
      {"A", {901, 65}},
      {"ab", {810, 59}},
      {"PdfCode", {477, 95, 812, 423, 149}},
      {"Hello, World!", {237, 131, 344, 853, 808, 687, 437, 333, 880}},
      {"https://example.com/path?x=1&y=2",
       {817, 589, 468, 854, 589, 814, 690, 375, 334, 857, 812, 432, 859, 825, 19, 239, 773, 863, 40, 834, 863, 89}},
      {"12345678901234567890", {902, 211, 358, 354, 304, 269, 753, 190}},
      {"Order 12345678901234 lot A-7", {447, 513, 137, 809, 902, 171, 209, 269, 12, 434, 900, 807, 344, 596, 868, 28, 487}},
      {R"(~`!@#$%^&*()_+-={}[]|\:;"'<>,.?/)",
       {865, 278, 303, 898, 468, 654, 322, 773, 727, 898, 616, 715, 807, 126, 635, 420, 628, 32, 407, 769}},
      {R"(\065\x42\\)", {1, 875}},
      {"MiXeD cAsE 0123 text; with PUNCT!!",
       {387, 267, 694, 813, 782, 810, 567, 146, 840, 32, 116, 829, 143, 599, 26, 668, 577, 808, 855, 613, 79, 865, 310}},
      {"x1", {833, 841}},
      {"0123456789012345678901234567890123456789012345X",
       {902, 442, 468, 658, 254, 249, 833, 72, 640, 676, 489, 54, 267, 648, 11, 223, 145, 901, 88}},
      {"a1b2c3d4e5", {810, 841, 811, 842, 812, 843, 813, 844, 814, 845}},
      {"The quick brown fox jumps over the lazy dog 1234567890",
       {597, 214, 796, 608, 70, 781, 524, 673, 785, 443, 789, 612, 468, 794, 634, 536, 577, 146, 330, 774, 783, 426,
        808, 32, 94, 156, 218, 270}},
  };
  for (const Case& c : cases) EXPECT_EQ(DataWords(c.code), c.expected) << c.code;
}

// Every byte is encoded: characters text compaction lacks go through byte compaction, and bytes
// above 127 are announced as Windows-1252 (ECI 23) before the data.
TEST(Pdf417Compaction, BytesOutsideTextCompaction) {
  struct Case {
    std::string code;
    Words expected;
  } cases[] = {
      // Tab and line feed are text characters: A ml | tab al | B ps | lf C.
      {"A\tB\nC", {28, 388, 59, 452}},
      // Text, a byte text compaction lacks, text again.
      {std::string("ABCDEF\x01GHIJKL"), {1, 63, 125, 901, 1, 900, 187, 249, 311}},
      // Too short a text run around the byte: all of it bytes up to the text that qualifies.
      {std::string("ab\x01" "cd"), {901, 97, 98, 1, 900, 812, 119}},
      {std::string(1, '\0'), {901, 0}},
      // Above 127: the character-set ECI first, then the bytes (six of them in base 900).
      {"\xe9", {927, 23, 901, 0xe9}},
      {"\x80\x81\x82\x83\x84\x85", {927, 23, 924, 215, 318, 502, 193, 33}},
      // An escape is never taken into a byte run: \065 stays the letter A.
      {"\xe9\\065", {927, 23, 901, 0xe9, 900, 29}},
  };
  for (const Case& c : cases) {
    TPdf417Error error;
    EXPECT_EQ(DataWords(c.code, &error), c.expected) << test::HexDump(c.code);
    EXPECT_EQ(error, TPdf417Error::peNone) << test::HexDump(c.code);
  }
  // Only the empty code has nothing to encode; it writes nothing.
  TPDF417 enc;
  TCodeWords words;
  words.fill(kPdf417Pad);
  EXPECT_FALSE(enc.Encode(words, ""));
  EXPECT_EQ(enc.LastError(), TPdf417Error::peNothingToEncode);
  EXPECT_EQ(enc.UsedCodeWords(), 0);
  for (uint16_t w : words) ASSERT_EQ(w, kPdf417Pad);
  // 2,000 bytes of every value are more than one symbol holds: refused, never cut short.
  std::string all;
  for (int i = 0; i < 2000; ++i) all += static_cast<char>((i * 37) % 256);
  TPdf417Symbol symbol;
  EXPECT_EQ(enc.EncodeSymbol(all, Level::Auto, 0, 0, symbol), TPdf417Error::peTooManyCodeWords);
}

TEST(Pdf417Compaction, RefusedEscapesWriteNothing) {
  struct Case {
    const char* code;
    TPdf417Error error;
  } cases[] = {
      {"\\000", TPdf417Error::peEscapeWithoutTextValue},
      {"AB\\x01CD", TPdf417Error::peEscapeWithoutTextValue},
      {"\\200", TPdf417Error::peEscapeWithoutTextValue},
      {"\\127", TPdf417Error::peEscapeWithoutTextValue},
      {"\\999", TPdf417Error::peEscapeWithoutTextValue},
      {"\\xff", TPdf417Error::peEscapeWithoutTextValue},
      {"\\x7F", TPdf417Error::peEscapeWithoutTextValue},
      {"\\xzz", TPdf417Error::peEscapeWithoutTextValue},  // conversion error gives 0
      {"A\\1", TPdf417Error::peEscapeWithoutTextValue},   // cut short at the end
      {"\\C929", TPdf417Error::peCodeWordAbove928},
      {"abc\\c999", TPdf417Error::peCodeWordAbove928},
      {"\\G811800", TPdf417Error::peEciOutOfRange},
      {"\\G999999", TPdf417Error::peEciOutOfRange},
  };
  for (const Case& c : cases) {
    TPDF417 enc;
    TCodeWords words;
    words.fill(kPdf417Pad);
    EXPECT_FALSE(enc.Encode(words, c.code)) << c.code;
    EXPECT_EQ(enc.LastError(), c.error) << c.code;
    EXPECT_STRNE(Pdf417ErrorText(c.error), "");
    for (uint16_t w : words) ASSERT_EQ(w, kPdf417Pad) << c.code;
  }
  // Every character code through a decimal escape: those without a text value are refused,
  // the others encode.
  for (int code = 0; code < 1000; ++code) {
    char esc[16];
    std::snprintf(esc, sizeof esc, "\\%03d", code);
    TPdf417Error error;
    DataWords(esc, &error);
    const bool hasValue = code == 9 || code == 10 || code == 13 || (code >= 32 && code <= 126);
    EXPECT_EQ(error, hasValue ? TPdf417Error::peNone : TPdf417Error::peEscapeWithoutTextValue)
        << esc;
  }
}

TEST(Pdf417Level, FixedAndAutomatic) {
  TPDF417 enc;
  for (int level = 0; level <= 8; ++level)
    EXPECT_EQ(enc.GetCorrecLevel(static_cast<Level>(level)), level);
  // Values beyond the enumeration are refused, by the level and by the whole encoding.
  for (int bad : {10, 31, 255}) {
    EXPECT_THROW(enc.GetCorrecLevel(static_cast<Level>(bad)), ERangeError) << bad;
    TPdf417Symbol s;
    EXPECT_THROW(enc.EncodeSymbol("ABC", static_cast<Level>(bad), 0, 0, s), ERangeError) << bad;
  }
  // "AA...": two letters per codeword after the length descriptor.
  struct Case {
    int count;
    int level;
  } cases[] = {{2, 2}, {40, 2}, {41, 3}, {160, 3}, {161, 4}, {320, 4}, {321, 5}, {900, 5}};
  for (const Case& c : cases) {
    TCodeWords words;
    ASSERT_TRUE(enc.Encode(words, std::string(2 * (c.count - 1), 'A')));
    ASSERT_EQ(enc.UsedCodeWords(), c.count);
    EXPECT_EQ(enc.GetCorrecLevel(Level::Auto), c.level) << c.count;
  }
}

TEST(Pdf417Level, EncoderObjectsKeepTheirOwnState) {
  TPDF417 small, large;
  TCodeWords words;
  ASSERT_TRUE(small.Encode(words, "AB"));
  ASSERT_TRUE(large.Encode(words, std::string(700, 'A')));
  EXPECT_EQ(small.GetCorrecLevel(Level::Auto), 2);
  EXPECT_EQ(large.GetCorrecLevel(Level::Auto), 5);
  EXPECT_EQ(small.EncodedText(), "AB");

  // Encoders on two threads at once give what one encoder gives alone.
  TPDF417 reference;
  TPdf417Symbol expectA, expectB;
  reference.EncodeSymbol("thread A 1234567890123456", Level::Auto, 0, 0, expectA);
  reference.EncodeSymbol(std::string(500, 'b'), Level::Auto, 0, 0, expectB);
  auto run = [](std::string code, const TPdf417Symbol* expected, bool* same) {
    TPDF417 enc;
    TPdf417Symbol s;
    *same = true;
    for (int i = 0; i < 200; ++i) {
      enc.EncodeSymbol(code, Level::Auto, 0, 0, s);
      *same = *same && s.words == expected->words && s.errorLevel == expected->errorLevel;
    }
  };
  bool sameA = false, sameB = false;
  std::thread a(run, "thread A 1234567890123456", &expectA, &sameA);
  std::thread b(run, std::string(500, 'b'), &expectB, &sameB);
  a.join();
  b.join();
  EXPECT_TRUE(sameA);
  EXPECT_TRUE(sameB);
}

TEST(Pdf417Grid, AdjustSizeCases) {
  using E = TPdf417Error;
  struct Case {
    int k, c, cols, rows;
    int x, y;
    E error;
  } cases[] = {
      {8, 10, 0, 0, 3, 6, E::peNone},
      {8, 10, 0, 3, 7, 3, E::peNone},    // 6 x 3 - 8 = 10 is not more than 10
      {8, 10, 2, 0, 2, 10, E::peNone},
      {8, 10, 5, 4, 5, 4, E::peNone},    // both asked and large enough: kept
      {8, 10, 0, 1, 7, 3, E::peNone},    // 1 or 2 rows are raised to 3
      {8, 10, 0, 2, 7, 3, E::peNone},
      {8, 10, 3, 2, 3, 3, E::peGridTooSmall},
      {8, 10, -1, 0, 3, 6, E::peNone},   // negative asks are free
      {8, 10, 3, 3, 3, 3, E::peGridTooSmall},
      {8, 10, 30, 90, 30, 90, E::peGridTooLarge},
      {8, 100, 0, 3, 30, 3, E::peGridTooSmall},   // 30 columns cannot hold 108 in 3 rows
      {16, 900, 30, 0, 30, 30, E::peGridTooSmall},  // 30 x 31 would pass 928
      {64, 865, 0, 0, 1, 3, E::peTooManyCodeWords},
      {2, 927, 0, 0, 1, 3, E::peTooManyCodeWords},
      {2, 1, 0, 0, 1, 3, E::peNone},
      {0, 0, 0, 0, 1, 3, E::peNone},
      // Counts passed in directly whose sum leaves the Integer range are refused, not wrapped.
      {2147483647, 1, 0, 0, 1, 3, E::peTooManyCodeWords},
      {1, 2147483647, 5, 0, 5, 3, E::peTooManyCodeWords},
      {2147483647, 2147483647, 0, 0, 1, 3, E::peTooManyCodeWords},
  };
  for (const Case& c : cases) {
    uint16_t x = 0, y = 0;
    const E error = TPDF417::AdjustSize(x, y, c.k, c.c, static_cast<int16_t>(c.cols),
                                        static_cast<int16_t>(c.rows));
    EXPECT_EQ(error, c.error) << c.k << " " << c.c << " " << c.cols << " " << c.rows;
    if (error == E::peNone) {
      EXPECT_EQ(x, c.x) << c.k << " " << c.c << " " << c.cols << " " << c.rows;
      EXPECT_EQ(y, c.y) << c.k << " " << c.c << " " << c.cols << " " << c.rows;
    }
  }
  uint16_t x = 0, y = 0;
  EXPECT_THROW(TPDF417::AdjustSize(x, y, -1, 10, 0, 0), EArgumentOutOfRangeException);
  EXPECT_THROW(TPDF417::AdjustSize(x, y, 8, -1, 0, 0), EArgumentOutOfRangeException);
}

TEST(Pdf417Grid, EveryAcceptedGridHoldsTheCodewordsWithin928) {
  // All counts, every error level, free grids and every asked row and column count: a grid that
  // is accepted holds the data and error codewords, stays within 30 x 90 and 928 cells, and keeps
  // the asked dimension; a refusal happens only when no grid with that dimension could hold them.
  for (int level = 0; level <= 8; ++level) {
    const int k = 2 << level;
    for (int c = 1; c + k <= kPdf417MaxSymbolCodeWords + 1; c += (c < 100 ? 1 : 7)) {
      const int need = c + k;
      for (int cols = 0; cols <= kPdf417MaxColumns; ++cols) {
        for (int rows : {0, 1, 2, 3, 4, 7, 10, 29, 30, 31, 45, 89, 90}) {
          if (cols > 0 && rows > 0 && cols % 7 != 1) continue;  // a sample of fixed grids
          uint16_t x = 0, y = 0;
          const TPdf417Error error =
              TPDF417::AdjustSize(x, y, k, c, static_cast<int16_t>(cols), static_cast<int16_t>(rows));
          const int askedRows = rows > 0 ? std::max(rows, 3) : 0;
          if (need > kPdf417MaxSymbolCodeWords) {
            ASSERT_EQ(error, TPdf417Error::peTooManyCodeWords);
            continue;
          }
          if (error != TPdf417Error::peNone) {
            // Refused: no grid with the asked dimensions holds the codewords within 928.
            const int maxCells = cols > 0 && askedRows > 0 ? cols * askedRows
                                 : cols > 0 ? cols * std::min(90, 928 / cols)
                                 : askedRows * std::min(30, 928 / askedRows);
            ASSERT_TRUE(maxCells < need || (cols > 0 && askedRows > 0 && maxCells > 928))
                << k << " " << c << " " << cols << " " << rows;
            ASSERT_GT(cols + askedRows, 0) << "a free grid is never refused";
            continue;
          }
          ASSERT_GE(x, 1);
          ASSERT_LE(x, 30);
          ASSERT_GE(y, 3);
          ASSERT_LE(y, 90);
          ASSERT_GE(x * y, need) << k << " " << c << " " << cols << " " << rows;
          ASSERT_LE(x * y, kPdf417MaxSymbolCodeWords) << k << " " << c << " " << cols << " " << rows;
          if (cols > 0) {
            ASSERT_EQ(x, cols);
          }
          if (askedRows > 0) {
            ASSERT_EQ(y, askedRows);
          }
        }
      }
    }
  }
}

// The codeword polynomial (length descriptor first, highest power) with its error codewords
// vanishes at 3, 3^2, ..., 3^k.
void ExpectRootsOfGenerator(const TCodeWords& words, int n, int k) {
  int root = 1;
  for (int i = 1; i <= k; ++i) {
    root = root * 3 % 929;
    int value = 0;
    for (int j = 0; j < n + k; ++j) value = (value * root + words[j]) % 929;
    ASSERT_EQ(value, 0) << "root 3^" << i << " of k " << k;
  }
}

TEST(Pdf417Ecc, CoefficientRows) {
  // The rows quoted from the standard for levels 0 and 1.
  const auto r2 = TPDF417::ECCCoefficients(2);
  EXPECT_EQ(std::vector<int>(r2.begin(), r2.end()), (std::vector<int>{917, 27}));
  const auto r4 = TPDF417::ECCCoefficients(4);
  EXPECT_EQ(std::vector<int>(r4.begin(), r4.end()), (std::vector<int>{809, 723, 568, 522}));
  const auto r1 = TPDF417::ECCCoefficients(1);
  EXPECT_EQ(std::vector<int>(r1.begin(), r1.end()), (std::vector<int>{926}));  // x - 3

  // Every row is the generator: x^k + row has the roots 3^1 .. 3^k.
  std::vector<int> ks;
  for (int k = 1; k <= 64; ++k) ks.push_back(k);
  ks.insert(ks.end(), {128, 256, 512});
  for (int k : ks) {
    const auto row = TPDF417::ECCCoefficients(k);
    ASSERT_EQ(static_cast<int>(row.size()), k);
    int root = 1;
    for (int i = 1; i <= k; ++i) {
      root = root * 3 % 929;
      int value = 1;
      for (uint16_t a : row) value = (value * root + a) % 929;
      ASSERT_EQ(value, 0) << "k " << k << " root 3^" << i;
    }
  }
  for (int k : {0, 65, 100, 127, 129, 1024, -2}) EXPECT_TRUE(TPDF417::ECCCoefficients(k).empty());
}

TEST(Pdf417Ecc, CalculateEcc) {
  TCodeWords words;
  words.fill(kPdf417Pad);
  words[0] = 1;
  TPDF417::CalculateECC(words, 1, 2);
  EXPECT_EQ(words[1], 917);
  EXPECT_EQ(words[2], 27);
  EXPECT_EQ(words[3], kPdf417Pad);

  std::mt19937 rng(417);
  for (int k : {1, 2, 3, 8, 16, 33, 64, 128, 256, 512}) {
    for (int n : {1, 2, 10, 400}) {
      if (n + k > 928) continue;
      words.fill(kPdf417Pad);
      for (int i = 0; i < n; ++i) words[i] = static_cast<uint16_t>(rng() % 929);
      TPDF417::CalculateECC(words, n, k);
      ExpectRootsOfGenerator(words, n, k);
    }
  }
  for (auto [n, k] : std::vector<std::pair<int, int>>{{1, 0}, {1, 65}, {1, 1000}, {-1, 2},
                                                      {2700, 2}, {2200, 512}})
    EXPECT_THROW(TPDF417::CalculateECC(words, n, k), EArgumentOutOfRangeException) << n << " " << k;
  TPDF417::CalculateECC(words, 2699, 2);  // the last slot of the array
  EXPECT_EQ(words.back(), words.back() % 929);
}

TEST(Pdf417Ecc, BytesToBase900) {
  struct Case {
    uint8_t bytes[6];
    int digits[5];
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 3, 133}, {0, 0, 0, 1, 1}},                       // 901
      {{255, 255, 255, 255, 255, 255}, {429, 11, 71, 222, 855}},     // 2^48 - 1
  };
  for (const Case& c : cases) {
    int a[5];
    TPDF417::BytesToBase900(c.bytes, a);
    EXPECT_EQ(std::vector<int>(a, a + 5), std::vector<int>(c.digits, c.digits + 5));
  }
}

TEST(Pdf417Symbol, EncodeSymbolRunsTheWholeChain) {
  TPDF417 enc;
  TPdf417Symbol s;
  ASSERT_EQ(enc.EncodeSymbol("ABC", Level::Auto, 0, 0, s), TPdf417Error::peNone);
  EXPECT_EQ(s.usedCodeWords, 3);
  EXPECT_EQ(s.errorLevel, 2);
  EXPECT_EQ(s.numErrorCodeWords, 8);
  EXPECT_EQ(s.xCount * s.yCount, 15);
  const int n = s.xCount * s.yCount - 8;
  EXPECT_EQ(s.words[0], n);
  EXPECT_EQ(s.words[1], 1);
  EXPECT_EQ(s.words[2], 89);
  for (int i = 3; i < n; ++i) EXPECT_EQ(s.words[i], kPdf417Pad);
  ExpectRootsOfGenerator(s.words, n, 8);

  // The item's calling order, step by step, gives the same symbol.
  for (const char* code : {"ABC", "Mixed text 12345678901234567 ;<>", "x"}) {
    for (Level level : {Level::Level0, Level::Level4, Level::Auto}) {
      TPDF417 stepwise;
      TCodeWords words;
      words.fill(kPdf417Pad);
      ASSERT_TRUE(stepwise.Encode(words, code));
      const int lvl = stepwise.GetCorrecLevel(level);
      const int k = 1 << (lvl + 1);
      uint16_t x = 0, y = 0;
      ASSERT_EQ(TPDF417::AdjustSize(x, y, k, stepwise.UsedCodeWords(), 0, 4), TPdf417Error::peNone);
      words[0] = static_cast<uint16_t>(x * y - k);
      TPDF417::CalculateECC(words, x * y - k, k);
      ASSERT_EQ(enc.EncodeSymbol(code, level, 0, 4, s), TPdf417Error::peNone);
      EXPECT_EQ(words, s.words) << code;
      EXPECT_EQ(x, s.xCount);
      EXPECT_EQ(y, s.yCount);
      EXPECT_EQ(lvl, s.errorLevel);
    }
  }

  // Empty codes and refusals leave the empty 1 x 3 symbol and say why.
  struct Case {
    std::string code;
    int cols, rows;
    Level level;
    TPdf417Error error;
  } refusals[] = {
      {"", 0, 0, Level::Auto, TPdf417Error::peNothingToEncode},
      {"A\\x01", 0, 0, Level::Auto, TPdf417Error::peEscapeWithoutTextValue},
      {"\\C929", 0, 0, Level::Auto, TPdf417Error::peCodeWordAbove928},
      {std::string(2000, 'x'), 0, 0, Level::Auto, TPdf417Error::peTooManyCodeWords},
      {std::string(1000, 'x'), 0, 0, Level::Level8, TPdf417Error::peTooManyCodeWords},
      {std::string(200, 'x'), 1, 3, Level::Auto, TPdf417Error::peGridTooSmall},
      {std::string(200, 'x'), 0, 3, Level::Level5, TPdf417Error::peGridTooSmall},
      {"x", 30, 90, Level::Auto, TPdf417Error::peGridTooLarge},
  };
  for (const Case& c : refusals) {
    EXPECT_EQ(enc.EncodeSymbol(c.code, c.level, static_cast<int16_t>(c.cols),
                               static_cast<int16_t>(c.rows), s),
              c.error)
        << c.code.substr(0, 20);
    EXPECT_EQ(s.error, c.error);
    EXPECT_EQ(s.xCount, 1);
    EXPECT_EQ(s.yCount, 3);
    EXPECT_EQ(s.usedCodeWords, 0);
    for (uint16_t w : s.words) ASSERT_EQ(w, kPdf417Pad);
  }
}

TEST(Pdf417Symbol, AdversarialInputStaysInBounds) {
  // Arbitrary bytes, runs of backslashes, escapes cut short at the end and lengths around the
  // largest symbol: every answer is a valid symbol or a refusal, never an access out of range.
  std::mt19937 rng(929);
  std::vector<std::string> codes;
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  codes.push_back(every);
  for (const char* tail : {"\\", "\\C", "\\C9", "\\G", "\\G12", "\\x", "\\x4", "\\0", "\\\\"}) {
    codes.push_back(tail);
    codes.push_back(std::string("AB") + tail);
    codes.push_back(std::string(20, '7') + tail);
  }
  codes.push_back(std::string(5000, '\\'));
  for (int len : {1, 2, 5, 13, 14, 15, 100, 1000, 2000, 5000}) {
    std::string s;
    for (int i = 0; i < len; ++i) s += static_cast<char>(rng() % 256);
    codes.push_back(s);
    std::string t;
    const char alphabet[] = "\\CcGgXx0123456789AZaz;~ ";
    for (int i = 0; i < len; ++i) t += alphabet[rng() % (sizeof alphabet - 1)];
    codes.push_back(t);
  }
  for (int len = 2400; len <= 2700; len += 3) codes.push_back(std::string(len, '9'));
  for (int len = 1700; len <= 1740; ++len) codes.push_back(std::string(len, 'Q'));

  TPDF417 enc;
  TPdf417Symbol s;
  for (const std::string& code : codes) {
    for (Level level : {Level::Level0, Level::Auto, Level::Level8}) {
      for (auto [cols, rows] : std::vector<std::pair<int, int>>{{0, 0}, {30, 0}, {0, 90}, {1, 3}}) {
        if (enc.EncodeSymbol(code, level, static_cast<int16_t>(cols), static_cast<int16_t>(rows),
                             s) != TPdf417Error::peNone) {
          continue;
        }
        ASSERT_LE(s.xCount * s.yCount, kPdf417MaxSymbolCodeWords);
        ASSERT_GE(s.xCount * s.yCount, s.usedCodeWords + s.numErrorCodeWords);
        for (int i = 0; i < s.xCount * s.yCount; ++i) ASSERT_LE(s.words[i], kPdf417MaxCodeWord);
        const auto rowsOut = PDF417ModuleRows(s.words, s.xCount, s.yCount, s.errorLevel, false);
        ASSERT_EQ(static_cast<int>(rowsOut.size()), s.yCount);
      }
    }
  }
}

}  // namespace
}  // namespace pnd
