// The value an 8-bit code kind keeps of a typed text, and how the Data Matrix and PDF417 encoders
// announce a value kept as UTF-8: ECI 26 before its bytes, capacity counted on those bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodes/code_value.h"
#include "barcodes/datamatrix.h"
#include "barcodes/pdf417.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(CodeValue, WindowsBytesWhereTheyHoldTheTextElseTheTextAsTyped) {
  const struct {
    const char* name;
    std::string text;
    TCodeValue value;
    std::string typed;  // what the value gives back as text
  } cases[] = {
      {"ASCII", "AB-12 ?", {"AB-12 ?", false}, "AB-12 ?"},
      {"accents and euro", "Crème €", {"Cr\xE8me \x80", false}, "Crème €"},
      {"C1 control at an unassigned position", "\xC2\x81", {"\x81", false}, "\xC2\x81"},
      {"C1 control whose position holds the euro", "\xC2\x80", {"\xC2\x80", true}, "\xC2\x80"},
      {"Greek", "Ελληνικό", {"Ελληνικό", true}, "Ελληνικό"},
      {"euro beside Cyrillic", "€Ж", {"€Ж", true}, "€Ж"},
      {"emoji with a joiner", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3", {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3", true},
       "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3"},
      {"malformed bytes", "a\xFF" "b", {"a\xEF\xBF\xBD" "b", true}, "a\xEF\xBF\xBD" "b"},
      {"empty", "", {"", false}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCodeValue v = CodeValueOfText(c.text);
    EXPECT_EQ(v.bytes, c.value.bytes);
    EXPECT_EQ(v.utf8, c.value.utf8);
    EXPECT_EQ(CodeValueText(v), c.typed);
  }
}

TEST(CodeValue, DataMatrixAnnouncesUtf8AndCountsItsBytes) {
  TECC200Size chosen{};
  std::vector<uint8_t> words, plain;
  // ECI 26 (codeword 241, then 27), then the UTF-8 bytes.
  MakeCodeword(Bytes("Ж"), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, chosen, words,
               TCodeCharset::utf8);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0], 241);
  EXPECT_EQ(words[1], 27);
  // Windows-1252 data keep the codewords they have always had.
  MakeCodeword(Bytes("Cr\xE8me"), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, chosen, words);
  MakeCodeword(Bytes("Cr\xE8me"), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, chosen, plain,
               TCodeCharset::win1252);
  EXPECT_EQ(words, plain);
  // 800 characters of one byte fit the largest symbol; 800 of two bytes do not.
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  EXPECT_NO_THROW(ECC200_Encode(Bytes(std::string(800, '\xE9')), TECC200Size::ecc200_Autosize,
                                TECC200Shape::ecc200_Square, modules, cols, rows));
  std::string cyrillic;
  for (int i = 0; i < 800; ++i) cyrillic += "Ж";
  EXPECT_THROW(ECC200_Encode(Bytes(cyrillic), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols,
                             rows, false, TCodeCharset::utf8),
               EPondari);
  // GS1 data are ASCII: a value kept as UTF-8 is refused.
  EXPECT_THROW(ECC200_Encode(Bytes("01Ж"), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols,
                             rows, true, TCodeCharset::utf8),
               EPondari);
}

TEST(CodeValue, Pdf417AnnouncesUtf8AndCountsItsBytes) {
  TPDF417 encoder;
  TCodeWords words{};
  ASSERT_TRUE(encoder.Encode(words, "Ελληνικό", TCodeCharset::utf8));
  // ECI 26 after the length descriptor's place, then byte compaction of the UTF-8 bytes.
  EXPECT_EQ(words[1], 927);
  EXPECT_EQ(words[2], 26);
  // A value of characters 32 to 126 given as UTF-8 is announced too; as Windows-1252 it is not.
  ASSERT_TRUE(encoder.Encode(words, "ABC", TCodeCharset::utf8));
  EXPECT_EQ(words[1], 927);
  ASSERT_TRUE(encoder.Encode(words, "ABC"));
  EXPECT_NE(words[1], 927);
  TPdf417Symbol symbol;
  std::string cyrillic;
  for (int i = 0; i < 600; ++i) cyrillic += "Ж";
  EXPECT_EQ(encoder.EncodeSymbol(std::string(600, '\xE9'), TQZLPdf417CorrectionLevel::Auto, 0, 0, symbol),
            TPdf417Error::peNone);
  EXPECT_EQ(encoder.EncodeSymbol(cyrillic, TQZLPdf417CorrectionLevel::Auto, 0, 0, symbol, TCodeCharset::utf8),
            TPdf417Error::peTooManyCodeWords);
}

}  // namespace
}  // namespace pnd
