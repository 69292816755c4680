/*
 * Pins the linear barcode engine with tables of literal inputs and results, from the raw text to
 * the widths that are drawn. A code passes through three steps: the validity check, the
 * preparation that pads it, adds check characters and picks the Code 128 subset sequence, and the
 * builder that turns the result into a string with one character per bar or space. The helpers
 * chain the last two steps, because the builder needs the subset sequence that preparation found.
 * Other helpers read a pattern back into widths or symbol values, so that expectations can be
 * written as numbers. The remaining tests cover element decoding, total widths, digit positions
 * and text helpers, with sums computed here for very long inputs.
 */
#include "barcodes/linear_barcode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "foundation/exceptions.h"

namespace pnd {
namespace {

using BT = TQZLBarType;
using AT = TQZL128AutoType;

// Gathers what PrepareBarcode hands back in three places: the return value and its two output
// parameters. auto128 has to travel with the code, since an automatic Code 128 text can't be built
// without its subset sequence.
struct Prepared {
  std::string code;
  std::string check;
  AT auto128 = AT::at128None;
};

Prepared Prepare(std::string_view code, BT type, bool check, bool ignoreParentheses = false) {
  Prepared p;
  // The fifth argument stays false here, so a test that needs it set must call PrepareBarcode
  // itself.
  p.code = TBarcode::PrepareBarcode(code, type, check, ignoreParentheses, false, p.check, p.auto128);
  return p;
}

// The check flag goes to both steps. Preparation uses it to append the check character, and the
// builder to know that the last character is one: full-ASCII Code 39 writes that character as it
// is instead of expanding it.
std::string Pattern(std::string_view code, BT type, bool check, bool showNumber = false,
                    bool ignoreParentheses = false) {
  Prepared p = Prepare(code, type, check, ignoreParentheses);
  return TBarcode::FillBarPattern(p.code, type, p.auto128, showNumber, check);
}

// Width of each element in modules, for a pattern without wide or 1.5-module elements.
std::string Widths(std::string_view pattern) {
  std::string out;
  // Bars and spaces count alike, so "3D1N" gives "3211". Elements whose width depends on the
  // factor (M, 6, B) or is 1.5 modules (F, 7) come out as '?', which makes a comparison fail
  // instead of passing on a guessed width.
  for (char c : pattern) {
    switch (c) {
      case 'N': case '9': case 'A': case '1': case '5': case 'e': out += '1'; break;
      case 'D': case 'C': case '2': out += '2'; break;
      case 'T': case '3': case '8': out += '3'; break;
      case 'W': case '4': out += '4'; break;
      default: out += '?'; break;
    }
  }
  return out;
}

// Validity is asked on the raw text, before preparation. The same text can therefore be valid with
// the check flag and invalid without it, because the flag decides how many digits must be there
// and whether the last one is compared or replaced.
TEST(LinearBarcode, ValidityFollowsEachSymbologysCharacterSetAndLength) {
  struct Case {
    std::string code;
    BT type;
    bool check;
    bool ignoreParentheses;
    bool valid;
  };
  // The EAN rows can be checked by hand. For 400638133393 the digits in odd places sum to 20 and
  // those in even places to 23, so 20 + 3 x 23 = 89 and the check digit that reaches 90 is 1. That
  // makes 4006381333931 valid and 4006381333932 invalid, unless the check flag has the last digit
  // replaced.
  const Case cases[] = {
      {"123456789012", BT::btEAN13, true, false, true},
      {"123456789012", BT::btEAN13, false, false, false},  // without check exactly 13 digits
      {"1234567890128", BT::btEAN13, false, false, true},
      {"12345678901234", BT::btEAN13, true, false, false},
      {"", BT::btEAN13, true, false, true},  // prepared as zeros with a check digit
      {"12a", BT::btEAN13, true, false, false},
      {"1234567", BT::btEAN8, true, false, true},
      {"12345678901", BT::btUPCA, true, false, true},
      {"12345678901", BT::btUPCA, false, false, false},
      // UPC-E knows number systems 0 and 1 only.
      {"0123456", BT::btUPCE0, true, false, true},
      {"1123456", BT::btUPCE0, true, false, true},
      {"2123456", BT::btUPCE0, true, false, false},
      {"21234565", BT::btUPCE0, false, false, false},
      {"11234502", BT::btUPCE0, false, false, true},
      // Without Checksum the last digit is the code's own check digit and must be right; with
      // it the last digit is replaced.
      {"4006381333931", BT::btEAN13, false, false, true},
      {"4006381333932", BT::btEAN13, false, false, false},
      {"4006381333932", BT::btEAN13, true, false, true},
      {"96385074", BT::btEAN8, false, false, true},
      {"96385075", BT::btEAN8, false, false, false},
      {"036000291452", BT::btUPCA, false, false, true},
      {"036000291459", BT::btUPCA, false, false, false},
      {"04252614", BT::btUPCE0, false, false, true},
      {"04252610", BT::btUPCE0, false, false, false},
      {"11234501", BT::btUPCE0, false, false, false},
      {"ABCDEFGHIJKLM", BT::btEAN13, false, false, false},
      {"ABCDEFGHIJKLM", BT::btEAN13, true, false, false},
      {"923456", BT::btUPCE0, true, false, true},  // padded: number system 0
      {"A*B", BT::btCODE39, false, false, false},
      {"abc -$%./+", BT::btCODE39, true, false, true},
      {std::string("a\x01\x7F", 3), BT::btCODE39EX, true, false, true},
      {"\x80", BT::btCODE39EX, false, false, false},
      {"TEST93", BT::btCODE93, false, false, true},
      {"test", BT::btCODE93, false, false, false},
      {"test", BT::btCODE93EX, false, false, true},
      {"12:$+-./", BT::btCODABAR, false, false, true},
      {"A12", BT::btCODABAR, false, false, false},  // start and stop letters are not data
      {std::string("AB\x01", 3), BT::btCODE128A, false, false, true},
      {"ab", BT::btEAN128A, false, false, false},
      {"\x01", BT::btCODE128B, false, false, false},
      {"\xE9", BT::btEAN128AUTO, false, false, false},
      {"a\xE9", BT::btCODE128AUTO, false, false, true},
      {"\xA0", BT::btCODE128AUTO, false, false, false},
      {"\xAD", BT::btCODE128AUTO, false, false, false},
      {"(12)34", BT::btCODE128C, false, true, true},
      {"(12)34", BT::btCODE128C, false, false, false},
      {"(12)34", BT::btEAN128C, false, true, true},
      {"12a", BT::btINTER_25, false, false, false},
      {"123", BT::btMSI, true, false, true},
      {"12-3", BT::btCODE11, true, false, true},
      {"12A", BT::btCODE11, true, false, false},
      {"", BT::btPOSTNET, false, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBarcode::IsValidCode(c.code, c.type, c.check, c.ignoreParentheses), c.valid)
        << c.code << " type " << Ord(c.type) << " check " << c.check;
}

// Each row pins all three results of preparation together. An empty digitCtrl means that no check
// character was reported, which also happens with the check flag set for types such as Code 93,
// Codabar and POSTNET.
TEST(LinearBarcode, PreparationAddsCheckCharactersAndChoosesSubsets) {
  struct Case {
    std::string code;
    BT type;
    bool check;
    bool ignoreParentheses;
    std::string prepared;
    std::string digitCtrl;
    AT auto128;
  };
  // Code 39 sums character values modulo 43: ABC is 10 + 11 + 12 = 33, the value of X. The
  // full-ASCII type sums the expanded text, so abc is 3 x 41 + 33 = 156, and 156 mod 43 = 27 is R.
  // Types that write digits in pairs are padded after the check digit is known: 1234 in set C gets
  // 8, and the five digits then become 012348, while 123 in Interleaved 2 of 5 gets 6 and needs no
  // zero.
  const Case cases[] = {
      {"123456789012", BT::btEAN13, true, false, "1234567890128", "8", AT::at128None},
      {"1234567890120", BT::btEAN13, true, false, "1234567890128", "8", AT::at128None},
      {"", BT::btEAN13, true, false, "0000000000000", "0", AT::at128None},
      {"1234567890120", BT::btEAN13, false, false, "1234567890120", "", AT::at128None},
      {"1234567", BT::btEAN8, true, false, "12345670", "0", AT::at128None},
      {"12345678901", BT::btUPCA, true, false, "123456789012", "2", AT::at128None},
      // UPC-E carries the check digit of its UPC-A form; for 0123456 both rules give 5.
      {"0123456", BT::btUPCE0, true, false, "01234565", "5", AT::at128None},
      {"0123450", BT::btUPCE0, true, false, "01234505", "5", AT::at128None},  // 3 by seven digits
      {"0123453", BT::btUPCE0, true, false, "01234531", "1", AT::at128None},  // 4 by seven digits
      {"0123454", BT::btUPCE0, true, false, "01234543", "3", AT::at128None},  // 1 by seven digits
      {"1123450", BT::btUPCE0, true, false, "11234502", "2", AT::at128None},  // 0 by seven digits
      {"123450", BT::btUPCE0, true, false, "01234505", "5", AT::at128None},
      {"01234509", BT::btUPCE0, true, false, "01234505", "5", AT::at128None},  // last digit replaced
      {"ABC", BT::btCODE39, true, false, "ABCX", "X", AT::at128None},
      {"abc", BT::btCODE39, true, false, "ABCX", "X", AT::at128None},
      {"abc", BT::btCODE39, false, false, "ABC", "", AT::at128None},
      {"Z4", BT::btCODE39, true, false, "Z4$", "$", AT::at128None},
      {"Z3", BT::btCODE39, true, false, "Z3 ", " ", AT::at128None},
      {"Z7", BT::btCODE39, true, false, "Z7%", "%", AT::at128None},
      {"abc", BT::btCODE39EX, true, false, "abcR", "R", AT::at128None},  // over "+A+B+C"
      {"Z1", BT::btCODE39EX, true, false, "Z1-", "-", AT::at128None},
      {"TEST93", BT::btCODE93, true, false, "TEST93", "", AT::at128None},
      {"1234", BT::btCODABAR, true, false, "1234", "", AT::at128None},
      {"12345", BT::btCODE128C, false, false, "012345", "", AT::at128None},
      {"1234", BT::btCODE128C, true, false, "012348", "8", AT::at128None},
      {"(12)34", BT::btCODE128C, false, true, "1234", "", AT::at128None},
      {"(12)34", BT::btEAN128C, false, false, "(12)34", "", AT::at128None},
      {"123", BT::btCODE128A, true, false, "1236", "6", AT::at128None},
      {"AB", BT::btCODE128B, true, false, "AB", "", AT::at128None},
      {"123", BT::btCODE128AUTO, false, false, "123", "", AT::at128a},
      {"", BT::btCODE128AUTO, false, false, "", "", AT::at128a},
      {"12", BT::btCODE128AUTO, false, false, "12", "", AT::at128c},
      {"1234", BT::btEAN128AUTO, true, false, "1234", "", AT::at128c},  // no check digit
      {"12345", BT::btCODE128AUTO, false, false, "12345", "", AT::at128nac},
      {"ABC123456", BT::btCODE128AUTO, false, false, "ABC123456", "", AT::at128a},
      {"abc123456", BT::btCODE128AUTO, false, false, "abc123456", "", AT::at128bc},
      {"1234abc", BT::btCODE128AUTO, false, false, "1234abc", "", AT::at128cb},
      {"1234", BT::btCODE128AUTO, false, false, "1234", "", AT::at128c},
      {"ab12cd", BT::btCODE128AUTO, false, false, "ab12cd", "", AT::at128bc},
      {"(01)ab", BT::btEAN128AUTO, false, true, "01ab", "", AT::at128bc},
      {"\xE9", BT::btCODE128AUTO, false, false, "\xE9", "", AT::at128e},
      {"a\xE9", BT::btCODE128AUTO, false, false, "a\xE9", "", AT::at128be},
      {"a\xE9", BT::btEAN128AUTO, false, false, "a\xE9", "", AT::at128None},
      {"12", BT::btINTER_25, true, false, "0123", "3", AT::at128None},
      {"123", BT::btINTER_25, true, false, "1236", "6", AT::at128None},
      {"123", BT::btINTER_25, false, false, "0123", "", AT::at128None},
      {"123", BT::btINDUS_25, true, false, "1236", "6", AT::at128None},
      {"123", BT::btMATRIX_25, false, false, "123", "", AT::at128None},
      {"123-45", BT::btCODE11, true, false, "123-455", "5", AT::at128None},
      {"18", BT::btCODE11, true, false, "18-", "-", AT::at128None},
      {"1234", BT::btMSI, true, false, "12344", "4", AT::at128None},
      {"1234", BT::btPOSTNET, true, false, "1234", "", AT::at128None},
  };
  for (const auto& c : cases) {
    Prepared p = Prepare(c.code, c.type, c.check, c.ignoreParentheses);
    EXPECT_EQ(p.code, c.prepared) << c.code << " type " << Ord(c.type);
    // Compared apart from the code because the check character is also returned by itself, and a
    // wrong value there would not show in the prepared text.
    EXPECT_EQ(p.check, c.digitCtrl) << c.code << " type " << Ord(c.type);
    EXPECT_EQ(p.auto128, c.auto128) << c.code << " type " << Ord(c.type);
  }
}

TEST(LinearBarcode, CheckSumModByMethod) {
  struct Case {
    std::string code;
    TQZLCheckType check;
    std::string full;
    std::string dc;
  };
  // Mod 11 weights run from the right: 123-45 gives 5x1 + 4x2 + 10x3 + 3x4 + 2x5 + 1x6 = 71, and
  // 71 mod 11 = 5, with "-" counting as 10. For 1234567890 the first sum is 210, so C is 1; the
  // second includes C and is 229, so K is 9. MSI doubles every other digit from the right and adds
  // the digits of the products: 80523 gives 6 + 2 + 1 + 0 + 7 = 16, hence 4.
  const Case cases[] = {
      {"123", TQZLCheckType::ctNone, "123", ""},
      {"123", TQZLCheckType::ctMSI, "123", ""},  // no symbology uses it
      {"01234", TQZLCheckType::ctMod10, "012348", "8"},
      {"01234", TQZLCheckType::ctMod10Right, "012348", "8"},
      {"0123450", TQZLCheckType::ctMod10UPCE, "01234505", "5"},
      {"123-45", TQZLCheckType::ctMod11, "123-455", "5"},
      {"18", TQZLCheckType::ctMod11, "18-", "-"},
      // From 10 characters on, a second character K follows C; the weights wrap at 10 and 9.
      {"1234567890", TQZLCheckType::ctMod11, "123456789019", "9"},
      {"1234", TQZLCheckType::ctMSI10, "12344", "4"},
      {"80523", TQZLCheckType::ctMSI10, "805234", "4"},
  };
  for (const auto& c : cases) {
    TDigitControl r = TBarcode::CheckSumMod(c.code, c.check);
    EXPECT_EQ(r.Code, c.full) << c.code << " " << Ord(c.check);
    EXPECT_EQ(r.DC, c.dc) << c.code << " " << Ord(c.check);
  }
  // The UPC-E method has to expand its input to the UPC-A form first, which needs the number
  // system and six digits. Three characters can't be expanded, so the call throws instead of
  // returning a digit.
  EXPECT_THROW(TBarcode::CheckSumMod("123", TQZLCheckType::ctMod10UPCE), EArgumentOutOfRangeException);
}

TEST(LinearBarcode, GuardsAndElementCountsOfEanAndUpc) {
  struct Case {
    std::string code;
    BT type;
    size_t elements;
    int modules;
  };
  // The counts follow from the layout, with four elements and seven modules per digit. EAN-13 has
  // guards of 3, 5 and 3 around two halves of six digits: 11 + 12 x 4 = 59 elements and 11 + 12 x
  // 7 = 95 modules. UPC-E has guards of 3 and 6 around six digits: 9 + 24 = 33 elements and 9 + 42
  // = 51 modules.
  const Case cases[] = {
      {"123456789012", BT::btEAN13, 59, 95},
      {"1234567", BT::btEAN8, 43, 67},
      {"12345678901", BT::btUPCA, 59, 95},
      {"0123456", BT::btUPCE0, 33, 51},
  };
  for (const auto& c : cases) {
    const std::string plain = Pattern(c.code, c.type, true, false);
    const std::string shown = Pattern(c.code, c.type, true, true);
    EXPECT_EQ(plain.size(), c.elements) << c.code;
    // A module of 1 makes the width a plain module count. The factor of 3 has no effect, because
    // these patterns hold no wide elements.
    EXPECT_EQ(TBarcode::BarCodeWidth(plain, 1, 3.0f, true), c.modules) << c.code;
    EXPECT_EQ(plain.substr(0, 3), "N1N");
    EXPECT_EQ(shown.substr(0, 3), "919");
    // Only the guards differ: each long guard bar replaces a normal bar.
    ASSERT_EQ(shown.size(), plain.size());
    // The lengths were asserted equal just above, so one index is in range for both strings.
    // Showing the number may turn an N into a 9 but must not move or resize an element, which is
    // why the total width is the same either way.
    for (size_t i = 0; i < plain.size(); ++i)
      if (shown[i] != plain[i]) {
        EXPECT_TRUE(shown[i] == '9' && plain[i] == 'N') << c.code << " @" << i;
      }
  }
  // The last guard of UPC-E is space, bar, space, bar, space, bar.
  EXPECT_EQ(Pattern("0123456", BT::btUPCE0, true, true).substr(27), "191919");
  // L set digit 0 begins with a space, its G form is read backwards and its R form starts with a bar.
  EXPECT_EQ(Pattern("0000000000000", BT::btEAN13, false).substr(3, 4), "3D1N");
  // Offset 11 lies past the 3 guard elements and two digits of 4 elements, so this reads the third
  // digit of the left half. The leading 1 is not drawn itself; it is carried by which left-hand
  // digits use the G set.
  EXPECT_EQ(Pattern("1000000000000", BT::btEAN13, false).substr(11, 4), "1N2T");  // second digit G
  // Offset 32 is the first digit of the right half: 3 guard elements, 24 for the left half and 5
  // for the centre guard.
  EXPECT_EQ(Pattern("0000000000000", BT::btEAN13, false).substr(32, 4), "T2N1");
}

// The six drawn digits are all 1, so the parity row is the only thing that varies between the two
// symbols. The number system and the check digit have no bars of their own and can be read only
// from that row.
TEST(LinearBarcode, UpcEParityCarriesCheckDigitAndNumberSystem) {
  // Digit 1 is 2221 in L and 1222 in G; the parity row of check digit 5 is EOOEEO for number
  // system 0 and its complement OEEOOE for number system 1.
  auto parities = [](const std::string& pattern) {
    std::string p;
    for (size_t d = 0; d < 6; ++d) {
      // Digit d starts after the 3 guard elements, at 3 + 4 x d. The L and G forms of 1 are mirror
      // images, so the widths alone tell them apart.
      const std::string w = Widths(pattern.substr(3 + 4 * d, 4));
      p += w == "2221" ? 'O' : (w == "1222" ? 'E' : '?');
    }
    return p;
  };
  // The builder is called directly, so that no preparation step can replace the last digit. It
  // encodes the check digit it is given: 5 selects the row here, although the UPC-A form of
  // 0111111 would give 8.
  EXPECT_EQ(parities(TBarcode::FillBarPattern("01111115", BT::btUPCE0, AT::at128None, false, false)),
            "EOOEEO");
  EXPECT_EQ(parities(TBarcode::FillBarPattern("11111115", BT::btUPCE0, AT::at128None, false, false)),
            "OEEOOE");
}

// Symbol values of a Code 128 pattern, using the engine's own patterns of single characters.
std::vector<int> Code128Values(const std::string& pattern) {
  // Built once, on first use, by encoding texts whose symbol values are known and cutting out the
  // six elements at the right index. Since the shapes come from the engine, the tests using this
  // map pin the sequence of values and the check character, not the bars of each data symbol. Only
  // the start symbols below and the stop are literal.
  static const std::map<std::string, int> byPattern = [] {
    std::map<std::string, int> m;
    // Each symbol but the stop is six elements long. Index 0 is the start symbol, so the first
    // data symbol is at index 1.
    auto element = [](const std::string& p, size_t index) { return p.substr(6 * index, 6); };
    // In set B the value is the character code less 32, so 'A' (65) is 33 and the loop covers the
    // codes 32 to 127. The remaining values are reached by other means below.
    for (int v = 0; v < 96; ++v) {
      std::string c(1, static_cast<char>(v + 32));
      m[element(TBarcode::FillBarPattern(c, BT::btCODE128B, AT::at128None, false, false), 1)] = v;
    }
    // The set changes and the function character are found by their place in a known sequence.
    // "a123456" is start, a, change, so the change to C is at index 2; "1234a" and "12345" hold
    // two digit pairs first, so theirs is at index 3.
    m[element(TBarcode::FillBarPattern("a123456", BT::btCODE128AUTO, AT::at128bc, false, false), 2)] = 99;
    m[element(TBarcode::FillBarPattern("1234a", BT::btCODE128AUTO, AT::at128cb, false, false), 3)] = 100;
    m[element(TBarcode::FillBarPattern("12345", BT::btCODE128AUTO, AT::at128nac, false, false), 3)] = 101;
    m[element(TBarcode::FillBarPattern("", BT::btEAN128B, AT::at128None, false, false), 1)] = 102;
    // 96 to 98 are never written as data; reach them as check characters.
    m[element(TBarcode::FillBarPattern("\x7F", BT::btCODE128B, AT::at128None, false, false), 2)] = 96;
    // The check value is the start value plus each symbol times its place, modulo 103. For " P"
    // that is 104 + 0x1 + 48x2 = 200, giving 97, and "!P" adds one more for 98. The DEL character
    // before them has the value 95, so 104 + 95 = 199 gives 96.
    m[element(TBarcode::FillBarPattern(" P", BT::btCODE128B, AT::at128None, false, false), 3)] = 97;
    m[element(TBarcode::FillBarPattern("!P", BT::btCODE128B, AT::at128None, false, false), 3)] = 98;
    m["D1N4N2"] = 103;
    m["D1N2N4"] = 104;
    m["D1N2T2"] = 105;
    return m;
  }();
  std::vector<int> values;
  // The stop symbol has seven elements, one more than the others, so it is taken off before the
  // rest is cut into sixes. A pattern shorter than that would make substr throw.
  EXPECT_EQ(pattern.substr(pattern.size() - 7), "D3T1N1D");
  const std::string body = pattern.substr(0, pattern.size() - 7);
  for (size_t i = 0; i + 6 <= body.size(); i += 6) {
    auto it = byPattern.find(body.substr(i, 6));
    // A group of elements that is not in the map becomes -1, so it shows up as a mismatch in the
    // list of values.
    values.push_back(it == byPattern.end() ? -1 : it->second);
  }
  // Drop the check character after verifying it.
  if (!values.empty() && values.front() >= 103) {
    // The start symbol and the first symbol after it both have weight 1. For start B, FNC1, A, B
    // the sum is 104 + 102x1 + 33x2 + 34x3 = 374, and 374 mod 103 = 65. The loop stops one short,
    // as the last value is the check character itself.
    int64_t sum = values.front();
    for (size_t i = 1; i + 1 < values.size(); ++i) sum += static_cast<int64_t>(values[i]) * static_cast<int64_t>(i);
    EXPECT_EQ(values.back(), sum % 103) << "check character";
  }
  // The check character is dropped in every case, also when no start symbol was found and the sum
  // was not verified. The pattern must therefore hold at least one symbol before the stop.
  values.pop_back();
  return values;
}

TEST(LinearBarcode, Code128SymbolCharactersBySubsetSequence) {
  struct Case {
    std::string code;
    BT type;
    bool check;
    std::vector<int> values;  // start, data and set changes; the check character is verified apart
  };
  // In set C a value is a digit pair, and an odd digit left over is written after the change of
  // set: 12345abc is 12, 34, change to B, 21 for the 5, then the letters. A high byte is written
  // as its code less 128, after FNC4 (100 while in set B): \xE9 becomes 'i', value 73. One FNC4
  // covers one character; two in a row hold until two more end it, as the rows with several high
  // bytes show.
  const Case cases[] = {
      {"AB", BT::btEAN128B, false, {104, 102, 33, 34}},
      {"AB\x01", BT::btCODE128A, false, {103, 33, 34, 65}},
      {"1234", BT::btCODE128C, true, {105, 1, 23, 48}},  // prepared 012348
      {"12", BT::btEAN128C, false, {105, 102, 12}},
      {"123", BT::btCODE128AUTO, false, {103, 17, 18, 19}},
      {"12345", BT::btCODE128AUTO, false, {105, 12, 34, 101, 21}},
      {"1234", BT::btEAN128AUTO, false, {105, 102, 12, 34}},
      {"abc123456", BT::btCODE128AUTO, false, {104, 65, 66, 67, 99, 12, 34, 56}},
      {"1234abc", BT::btCODE128AUTO, false, {105, 12, 34, 100, 65, 66, 67}},
      {"12345abc", BT::btCODE128AUTO, false, {105, 12, 34, 100, 21, 65, 66, 67}},
      {"ab12cd", BT::btCODE128AUTO, false, {104, 65, 66, 17, 18, 67, 68}},
      {"ab12c", BT::btCODE128AUTO, false, {104, 65, 66, 99, 12, 100, 67}},
      {"ab12345", BT::btCODE128AUTO, false, {104, 65, 66, 99, 12, 34, 100, 21}},
      {"ab123", BT::btCODE128AUTO, false, {104, 65, 66, 17, 99, 23}},  // "23" ends the code,
      {"a1234567b", BT::btCODE128AUTO, false, {104, 65, 99, 12, 34, 56, 100, 23, 66}},
      {"\xE9", BT::btCODE128AUTO, false, {104, 100, 73}},
      {"\xE9\xE9", BT::btCODE128AUTO, false, {104, 100, 100, 73, 73}},
      {"a\xE9" "b", BT::btCODE128AUTO, false, {104, 65, 100, 73, 66}},
      {"a\xE9\xE9\xE9\xE9" "b", BT::btCODE128AUTO, false, {104, 65, 100, 100, 73, 73, 73, 73, 100, 100, 66}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Code128Values(Pattern(c.code, c.type, c.check)), c.values) << c.code;
  // A subset sequence that no valid code reaches writes only the check character 0 and the stop.
  EXPECT_EQ(TBarcode::FillBarPattern("x", BT::btCODE128AUTO, AT::at128None, false, false),
            "D1D2D2D3T1N1D");
  // The same result as above for a high-byte sequence asked of the EAN type, for which preparation
  // leaves the sequence at at128None.
  EXPECT_EQ(TBarcode::FillBarPattern("\xE9", BT::btEAN128AUTO, AT::at128e, false, false),
            "D1D2D2D3T1N1D");
}

TEST(LinearBarcode, PatternsOfTheOtherSymbologies) {
  struct Case {
    std::string code;
    BT type;
    bool check;
    std::string pattern;
  };
  // The literals are split at symbol boundaries to make them readable. In Interleaved 2 of 5 the
  // bars of "M1N6N1N1M6" carry the 1 and its spaces the 2. MSI writes a bit as N6 for 0 and M1 for
  // 1, so digit 1 is N6N6N6M1 between start and stop. POSTNET digit 1 is three A bars and two N
  // bars, inside one framing N at each end.
  const Case cases[] = {
      // Start "*", gap, A, gap, stop "*".
      {"A", BT::btCODE39, false, "N6N1M1M1N" "1" "M1N1N6N1M" "1" "N6N1M1M1N"},
      {"", BT::btCODE93, false, "N1N1W1" "N3N1N2" "N3N1N2" "N1N1W1N"},  // start, C 0, K 0, stop
      {"1", BT::btCODABAR, false, "N1M6N6N" "1" "N1N1M6N" "1" "N6N6N1M"},
      {"12", BT::btINTER_25, false, "N1N1" "M1N6N1N1M6" "M1N"},
      {"1", BT::btINDUS_25, false, "M1M1N1M1N1N1N1M1M1N1M1"},
      {"1", BT::btMATRIX_25, false, "F1N1N1" "M1N1M" "1" "F1N1N"},
      {"1", BT::btCODE11, false, "N1M6N" "1" "M1N1M" "1" "N1M6N"},
      {"1", BT::btMSI, false, "M1N6N6N6M1N6N"},
      {"1", BT::btPOSTNET, false, "N6A6A6A6N6N6N"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pattern(c.code, c.type, c.check), c.pattern) << c.code << " type " << Ord(c.type);

  // Code 93 of TEST93 carries the check characters "+" (41) and "6".
  const std::string test93 = Pattern("TEST93", BT::btCODE93, true);
  // The checks follow the start symbol and six data symbols of six elements each. C weights the
  // values 29, 14, 28, 29, 9, 3 by 6 down to 1: the sum is 464, and 464 mod 47 = 41. K includes C
  // with weight 1: 617 mod 47 = 6.
  EXPECT_EQ(test93.substr(6 + 36, 12), Pattern("+6", BT::btCODE93, false).substr(6, 12));
  // Full-ASCII Code 93 writes the shift sequences of the lower-case letters.
  EXPECT_EQ(Pattern("a", BT::btCODE93EX, false).substr(0, 18), Pattern("}A", BT::btCODE93, false).substr(0, 18));
}

TEST(LinearBarcode, FullAsciiCode39WritesItsCheckCharacterUnexpanded) {
  // "Z1" has the check character "-", whose full-ASCII form would be "/M".
  const Prepared p = Prepare("Z1", BT::btCODE39EX, true);
  // Asserted, not just expected, because both comparisons below are about how the builder treats
  // this last "-". Its value is 36, from Z (35) plus 1.
  ASSERT_EQ(p.code, "Z1-");
  EXPECT_EQ(TBarcode::FillBarPattern(p.code, BT::btCODE39EX, p.auto128, false, true),
            Pattern("Z1-", BT::btCODE39, false));
  // With the check flag off the same "-" counts as data and is expanded. A caller that prepares
  // with a check character but builds without the flag gets a different symbol.
  EXPECT_EQ(TBarcode::FillBarPattern(p.code, BT::btCODE39EX, p.auto128, false, false),
            Pattern("Z1/M", BT::btCODE39, false));
  // Letters and controls expand; characters from 128 on are dropped.
  EXPECT_EQ(TBarcode::FillBarPattern("a\x01\xE9-", BT::btCODE39EX, AT::at128None, false, false),
            Pattern("+A$A/M", BT::btCODE39, false));
}

// The builder has its own guard and throws even when the validity test was skipped. The rows cover
// wrong lengths, characters outside the set, and number system 2 in UPC-E.
TEST(LinearBarcode, PatternBuilderRefusesCodesItCannotEncode) {
  struct Case {
    std::string code;
    BT type;
  };
  const Case cases[] = {
      {"123", BT::btEAN13},      {"123456789012a", BT::btEAN13}, {"21234565", BT::btUPCE0},
      {"1234567", BT::btUPCE0},  {"a", BT::btCODE39},            {"*", BT::btCODE39},
      {"a", BT::btCODE93},       {"A", BT::btCODABAR},           {"1a", BT::btINTER_25},
      {"x", BT::btCODE11},       {"x", BT::btMSI},               {"x", BT::btPOSTNET},
  };
  for (const auto& c : cases)
    EXPECT_THROW(TBarcode::FillBarPattern(c.code, c.type, AT::at128None, false, false),
                 EArgumentOutOfRangeException)
        << c.code;
  // The refusal names the code in UTF-8.
  try {
    // The code is given as a single byte per character, 0xE9, while the message is expected to
    // hold the two UTF-8 bytes of the same letter.
    TBarcode::FillBarPattern("\xE9", BT::btCODE39, AT::at128None, false, false);
    ADD_FAILURE() << "no exception";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Code \"\xC3\xA9\" cannot be encoded as Code 39");
  }
  // Code 128 writes what a set lacks as a space and a broken pair as "00".
  EXPECT_EQ(Code128Values(TBarcode::FillBarPattern("a", BT::btCODE128A, AT::at128None, false, false)),
            (std::vector<int>{103, 0}));
  // Code 128 behaves differently from the types above: it raises no error here. In set C "12" is
  // read as a pair, and the lone 3 left over becomes the value 0.
  EXPECT_EQ(Code128Values(TBarcode::FillBarPattern("123", BT::btCODE128C, AT::at128None, false, false)),
            (std::vector<int>{105, 12, 0}));
}

TEST(LinearBarcode, FillBarDataDecodesTheAlphabet) {
  using W = TQZLDrawWidth;
  using K = TQZLDrawBar;
  struct Case {
    char element;
    W width;
    K kind;
  };
  const Case cases[] = {
      {'N', W::dw1, K::dbB},   {'M', W::dw1F, K::dbB},  {'D', W::dw2, K::dbB},  {'T', W::dw3, K::dbB},
      {'W', W::dw4, K::dbB},   {'F', W::dw32, K::dbB},  {'9', W::dw1, K::dbEB}, {'A', W::dw1, K::dbB2},
      {'B', W::dw1F, K::dbB2}, {'C', W::dw2, K::dbB2},  {'1', W::dw1, K::dbW},  {'5', W::dw1, K::dbW},
      {'6', W::dw1F, K::dbW},  {'2', W::dw2, K::dbW},   {'3', W::dw3, K::dbW},  {'8', W::dw3, K::dbW},
      {'7', W::dw32, K::dbW},  {'4', W::dw4, K::dbEW},  {'e', W::dw1, K::dbEW},
  };
  for (const auto& c : cases) {
    W w = W::dw4;
    K k = K::dbEW;
    TBarcode::FillBarData(c.element, w, k);
    EXPECT_EQ(w, c.width) << c.element;
    EXPECT_EQ(k, c.kind) << c.element;
  }
  // The length is passed explicitly so that the NUL at the end is tested as well. A character
  // outside the alphabet leaves both outputs as they were, so callers have to set them beforehand
  // or filter such characters out.
  for (char other : std::string("0xZ*\0", 5)) {
    W w = W::dw3;
    K k = K::dbB2;
    TBarcode::FillBarData(other, w, k);
    EXPECT_EQ(w, W::dw3);
    EXPECT_EQ(k, K::dbB2);
  }
}

TEST(LinearBarcode, WidthsInBaseUnits) {
  const std::string ean13 = Pattern("123456789012", BT::btEAN13, true);
  // 95 modules of 300 units make 28500. With the last argument false the expected width is 18000,
  // both for this pattern and for an empty one.
  EXPECT_EQ(TBarcode::BarCodeWidth(ean13, 300, 3.0f, true), 28500);
  EXPECT_EQ(TBarcode::BarCodeWidth(ean13, 300, 3.0f, false), 18000);
  EXPECT_EQ(TBarcode::BarCodeWidth("", 300, 2.0f, false), 18000);
  struct Case {
    std::string pattern;
    int32_t module;
    float factor;
    int32_t width;
  };
  // The wide width is rounded to a whole unit before it is added up: at module 7 and factor 2.5
  // one wide element is 18, so two make 36 and not 35. The 1.5-module elements are cut off one at
  // a time, so two of them at module 5 make 7 + 7 = 14 and not 15.
  const Case cases[] = {
      {"M", 5, 2.5f, 12},   // 12.5: the half goes to the even neighbour
      {"M", 7, 2.5f, 18},   // 17.5
      {"6B", 7, 2.5f, 36},  // rounded once, counted per element
      {"F", 5, 3.0f, 7},    // (3 x 5) div 2
      {"7F", 5, 3.0f, 14},
      {"ND2T3W4e5x", 1, 3.0f, 21},  // an unknown character adds nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBarcode::BarCodeWidth(c.pattern, c.module, c.factor, true), c.width) << c.pattern;
  // 1000 elements of 4 modules at 1,000,000 units would be 4,000,000,000, more than a signed
  // 32-bit width can hold.
  EXPECT_THROW(TBarcode::BarCodeWidth(std::string(1000, 'W'), 1000000, 2.0f, true), ERangeError);
  // Factors far beyond any symbol are refused as a width out of range, not summed past 64 bits.
  for (float factor : {1e30f, -1e30f, std::numeric_limits<float>::infinity()})
    EXPECT_THROW(TBarcode::BarCodeWidth("NMM", 300, factor, true), ERangeError) << factor;
  // A factor that is not a number makes the wide element count as nothing, so only the N adds its
  // 300.
  EXPECT_EQ(TBarcode::BarCodeWidth("NM", 300, std::numeric_limits<float>::quiet_NaN(), true), 300);
  // The sum is refused once it leaves the 32-bit range, also when later elements would bring it
  // back (a negative factor makes the wide elements count backwards), and at its very bounds.
  EXPECT_EQ(TBarcode::BarCodeWidth("NN", 1'000'000'000, 3.0f, true), 2'000'000'000);
  EXPECT_THROW(TBarcode::BarCodeWidth("NNN", 1'000'000'000, 3.0f, true), ERangeError);
  EXPECT_EQ(TBarcode::BarCodeWidth("MN", 1'000'000'000, -2.0f, true), -1'000'000'000);
  // The W alone is 4,000,000,000. The wide bar after it would bring the sum back to 2,000,000,000,
  // which fits, but the width is still refused.
  EXPECT_THROW(TBarcode::BarCodeWidth("WM", 1'000'000'000, -2.0f, true), ERangeError);
  EXPECT_EQ(TBarcode::BarCodeWidth("N", INT32_MAX, 3.0f, true), INT32_MAX);
  EXPECT_THROW(TBarcode::BarCodeWidth("N1", INT32_MAX, 3.0f, true), ERangeError);
  EXPECT_THROW(TBarcode::BarCodeWidth(std::string(3'000'000, 'N'), 1000, 3.0f, true), ERangeError);
  // Two million elements of 4 x 250 units give exactly 2,000,000,000. Length alone must not cause
  // a refusal while the sum still fits.
  EXPECT_EQ(TBarcode::BarCodeWidth(std::string(2'000'000, 'W'), 250, 3.0f, true), 2'000'000'000);
}

// The width of a pattern as the elements add up one by one, refused once the running sum leaves
// the 32-bit range: what BarCodeWidth must give however it counts.
int64_t RunningWidth(std::string_view aPattern, int32_t aModule, float aFactor) {
  using W = TQZLDrawWidth;
  const int64_t module = aModule;
  // Rounded once per pattern. In the default rounding mode nearbyint sends halves to the even
  // neighbour, so 12.5 becomes 12 and 17.5 becomes 18.
  const auto wide = static_cast<int64_t>(std::nearbyint(static_cast<long double>(aModule) * aFactor));
  int64_t total = 0;
  for (char e : aPattern) {
    W w = W::dw1;
    TQZLDrawBar k = TQZLDrawBar::dbB;
    // Skipped before decoding, because FillBarData leaves w untouched for such characters and they
    // would otherwise count as one module. The list has to name every element of the alphabet.
    if (std::string_view("NMDTWF9ABC15623874e").find(e) == std::string_view::npos) continue;
    TBarcode::FillBarData(e, w, k);
    switch (w) {
      case W::dw1: total += module; break;
      case W::dw1F: total += wide; break;
      case W::dw2: total += 2 * module; break;
      case W::dw3: total += 3 * module; break;
      case W::dw4: total += 4 * module; break;
      // Divided for each element, not on the total, to keep the truncation described by the width
      // cases above.
      case W::dw32: total += 3 * module / 2; break;
    }
    // Tested after each element, so a sum that leaves the range and would come back is refused
    // too. INT64_MAX can't be mistaken for a width, since accepted sums fit 32 bits.
    if (total > INT32_MAX || total < INT32_MIN) return INT64_MAX;  // refused
  }
  return total;
}

TEST(LinearBarcode, WidthOfLongAndMixedPatternsMatchesTheRunningSum) {
  // Patterns over the whole alphabet and some characters that are no elements, with lengths
  // around the points where a long pattern is summed in parts, and runs of the widest element.
  std::mt19937 random(20261214);
  const std::string alphabet = "NMDTWF9ABC1562387 4e0xZ*";
  struct Case {
    size_t length;
    std::string only;  // the characters drawn from
    int32_t module;
    float factor;
  };
  // The lengths around 262,144 step over a boundary by one on either side. The last row is the one
  // that must be refused: 70,000 x 4 x 7,700 = 2,156,000,000, just above the 32-bit limit of
  // 2,147,483,647.
  const Case cases[] = {
      {0, alphabet, 300, 2.5f},          {1, alphabet, 300, 2.5f},        {7, alphabet, 254, 3.0f},
      {8, alphabet, 254, 3.0f},          {9, alphabet, 1, 2.25f},         {67, alphabet, 330, 2.0f},
      {262'143, "W", 1, 3.0f},           {262'144, "W", 1, 3.0f},        {262'145, "WT", 3, 3.0f},
      {600'001, alphabet, 7, 2.75f},     {1'000'000, "WMF", 250, 3.0f},   {262'150, "MF7B6", 1000, 3.0f},
      {5'000, alphabet, 0, 3.0f},        {5'000, alphabet, 300, 0.0f},    {70'000, "W", 7'700, 3.0f},
  };
  for (const auto& c : cases) {
    std::string pattern(c.length, ' ');
    // The seed is fixed, but the standard leaves the distribution's algorithm to the library, so
    // patterns may differ between platforms. That does no harm, because the expected width is
    // computed from the same pattern.
    std::uniform_int_distribution<size_t> pick(0, c.only.size() - 1);
    for (char& e : pattern) e = c.only[pick(random)];
    const int64_t expected = RunningWidth(pattern, c.module, c.factor);
    if (expected == INT64_MAX) {
      EXPECT_THROW(TBarcode::BarCodeWidth(pattern, c.module, c.factor, true), ERangeError) << c.length;
    } else {
      EXPECT_EQ(TBarcode::BarCodeWidth(pattern, c.module, c.factor, true), expected) << c.length << " " << c.only;
    }
  }
}

TEST(LinearBarcode, CheckCharactersOfVeryLongCodes) {
  // Millions of characters: the check sums must neither overflow nor lose the result. The
  // expectations are computed here in 64 bits.
  const std::string percent(5'000'000, '%');  // Code 93 value 42, Code 39 value 42
  int64_t c = 0, k = 0;
  for (int64_t j = 1; j <= static_cast<int64_t>(percent.size()); ++j) {
    // C weights run 1 to 20 and start again. K weights run 1 to 15, but C itself takes weight 1
    // there, so the first data character from the right starts at 2. The C sum reaches
    // 2,205,000,000, beyond a signed 32-bit integer.
    c += 42 * ((j - 1) % 20 + 1);
    k += 42 * (j % 15 + 1);
  }
  const int64_t cValue = c % 47, kValue = (k + cValue) % 47;
  const std::string pattern = Pattern(percent, BT::btCODE93, false);
  const std::string checks = pattern.substr(pattern.size() - 7 - 12, 12);
  // The index of a character is its value. The string covers 0 to 42, while a remainder modulo 47
  // can reach 46, so the length of the input matters: five million gives C = 29 and K = 28. Anyone
  // changing it should check that both stay below 43.
  const std::string kCode93Order = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  EXPECT_EQ(checks, Pattern(std::string{kCode93Order[static_cast<size_t>(cValue)],
                                        kCode93Order[static_cast<size_t>(kValue)]},
                            BT::btCODE93, false)
                        .substr(6, 12));
  // Code 39: 42 x 5,000,000 mod 43.
  const std::string kCode39Order = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  EXPECT_EQ(Prepare(percent, BT::btCODE39, true).check,
            std::string(1, kCode39Order[static_cast<size_t>(42 * 5'000'000LL % 43)]));
  // Code 11 over 40 million "-" (value 10): C and K, each summed with weights up to 10 and 9.
  const std::string dashes(40'000'000, '-');
  int64_t c11 = 0;
  for (int64_t pos = 1; pos <= static_cast<int64_t>(dashes.size()); ++pos) c11 += 10 * ((pos - 1) % 10 + 1);
  int64_t k11 = c11 % 11;  // C has weight 1 in K
  // Starts at 2 because position 1 belongs to C, already added above with weight 1. The C sum
  // itself is 2,200,000,000 and so also passes the 32-bit limit.
  for (int64_t pos = 2; pos <= static_cast<int64_t>(dashes.size()) + 1; ++pos) k11 += 10 * ((pos - 1) % 9 + 1);
  auto code11 = [](int64_t v) { return v == 10 ? std::string("-") : std::string(1, static_cast<char>('0' + v)); };
  const TDigitControl eleven = TBarcode::CheckSumMod(dashes, TQZLCheckType::ctMod11);
  EXPECT_EQ(eleven.Code.substr(dashes.size()), code11(c11 % 11) + code11(k11 % 11));
  // Mod 10 and MSI over three million nines.
  const std::string nines(3'000'000, '9');
  int64_t mod10 = 0, msi = 0;
  for (int64_t pos = 1; pos <= static_cast<int64_t>(nines.size()); ++pos) {
    mod10 += 9 * (pos % 2 ? 3 : 1);
    msi += 9;  // a doubled 9 gives 18, counted 1 + 8
  }
  auto digit = [](int64_t v) { return std::string(1, static_cast<char>('0' + v)); };
  // The outer remainder turns 10 into 0. It is needed here: both sums are multiples of ten, and
  // without it the helper would produce ':' instead of a digit.
  EXPECT_EQ(TBarcode::CheckSumMod(nines, TQZLCheckType::ctMod10).DC, digit((10 - mod10 % 10) % 10));
  EXPECT_EQ(TBarcode::CheckSumMod(nines, TQZLCheckType::ctMSI10).DC, digit((10 - msi % 10) % 10));
}

TEST(LinearBarcode, DigitPositionsOfEanAndUpc) {
  float t1 = -1, t2 = -1, t3 = -1;
  // The results are distances from the left edge of the symbol. 24 is the 3-module guard plus
  // three digits of 7, the middle of the left half; 71 is 3 + 42 + 5 + 21, the middle of the right
  // half. EAN-8 has two digits to each side of the middle, hence 17 and 50. The last output for
  // UPC-A and UPC-E is the full width, 95 and 51.
  TBarcode::Ean13Pos(Pattern("590123412345", BT::btEAN13, true, true), 1, 3, t1, t2);
  EXPECT_EQ(t1, 24.0f);
  EXPECT_EQ(t2, 71.0f);
  TBarcode::Ean8Pos(Pattern("9638507", BT::btEAN8, true), 1, 3, t1, t2);
  EXPECT_EQ(t1, 17.0f);
  EXPECT_EQ(t2, 50.0f);
  TBarcode::UPCAPos(Pattern("03600029145", BT::btUPCA, true), 1, 3, t1, t2, t3);
  EXPECT_EQ(t1, 24.0f);
  EXPECT_EQ(t2, 71.0f);
  EXPECT_EQ(t3, 95.0f);
  TBarcode::UPCEPos(Pattern("0654321", BT::btUPCE0, true), 1, 3, t1, t2);
  EXPECT_EQ(t1, 24.0f);
  EXPECT_EQ(t2, 51.0f);
  // Single precision with a fractional module.
  TBarcode::Ean13Pos(Pattern("590123412345", BT::btEAN13, true), 0.33f, 3, t1, t2);
  EXPECT_NEAR(t1, 24 * 0.33f, 1e-5f);
  // Wide and 1.5-module elements count by the factor.
  TBarcode::Ean8Pos("M7" + std::string(9, 'N') + std::string(21, '1'), 2, 2.5f, t1, t2);
  // The first EAN-8 position is summed over 11 elements, the guard and two digits. Here they are
  // one wide bar of 2 x 2.5 = 5, one 1.5-module space of 3 and nine bars of 2, together 26.
  EXPECT_EQ(t1, 5.0f + 3.0f + 9 * 2.0f);
  // A pattern shorter than the element count leaves later outputs unchanged.
  t1 = t2 = t3 = -1;
  // Twenty elements reach the first position, which needs 3 + 3 x 4 = 15, but end before the
  // second. The outputs are preset to -1 to show which ones were written.
  TBarcode::UPCAPos(std::string(20, 'N'), 1, 3, t1, t2, t3);
  EXPECT_EQ(t1, 15.0f);
  EXPECT_EQ(t2, -1.0f);
  EXPECT_EQ(t3, -1.0f);
}

TEST(LinearBarcode, TextHelpers) {
  // RemoveAccented works on UTF-8 text. It strips the accent from the vowels but keeps the N with
  // tilde, which is a letter of its own in Spanish.
  EXPECT_EQ(TBarcode::RemoveAccented("\xC3\x91" "and\xC3\xBA \xC3\x93scar"), "\xC3\x91" "andu Oscar");
  EXPECT_EQ(TBarcode::RemoveAccented("\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A"),
            "aeiouAEIOU");
  EXPECT_EQ(TBarcode::RemoveAccented(""), "");
  // UpperCase changes the string in place and touches only a to z. The high byte stays as it is,
  // in line with IsLowCaseLetter below, which doesn't count it as a lower-case letter.
  std::string code = "abz-AZ\xE9";
  TBarcode::UpperCase(code);
  EXPECT_EQ(code, "ABZ-AZ\xE9");
  EXPECT_TRUE(TBarcode::IsLowCaseLetter('q'));
  EXPECT_FALSE(TBarcode::IsLowCaseLetter('Q'));
  EXPECT_FALSE(TBarcode::IsLowCaseLetter('\xE9'));
}

}  // namespace
}  // namespace pnd
