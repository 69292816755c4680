#include <gtest/gtest.h>

#include <random>
#include <string>

#include "barcodes/qr_encoder.h"
#include "foundation/exceptions.h"
#include "tests/barcodes/qr_test_support.h"

namespace pnd {
namespace {

using test::EncodeQR;
using test::U16;
using E = TQRCodeEncoding;

TEST(QREncoder, AutomaticPicksTheModeAndTheOptionItStandsFor) {
  struct Case {
    std::u16string text;
    TMode mode;
    E standsFor;  // the explicit option that gives the same symbol
    int version;
  };
  const Case cases[] = {
      {u"QR", TMode::qmAlphanumeric, E::Alphanumeric, 1},
      {u"0123456789", TMode::qmNumeric, E::Numeric, 1},
      {u"HELLO WORLD $%*+-./:", TMode::qmAlphanumeric, E::Alphanumeric, 1},
      {u"Hello", TMode::qmByte, E::ISO88591, 1},         // one lower-case letter
      {U16("Cancion 2024 \u00f1"), TMode::qmByte, E::ISO88591, 1},  // all below 256
      {U16("5 \u20ac"), TMode::qmByte, E::UTF8NoBOM, 1},  // a character of 256 or more
      {u"", TMode::qmByte, E::UTF8NoBOM, 1},              // empty: the byte-order mark alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    const TQRCode automatic = EncodeQR(c.text, E::Automatic);
    EXPECT_EQ(automatic.GetMode(), c.mode);
    EXPECT_EQ(automatic.GetVersion(), c.version);
    ASSERT_TRUE(automatic.GetECLevel().has_value());
    EXPECT_EQ(*automatic.GetECLevel(), TErrorCorrectionLevel::L());
    EXPECT_EQ(automatic.GetMatrix().Width(), 17 + 4 * c.version);
    EXPECT_EQ(automatic.GetMatrix().Height(), 17 + 4 * c.version);
    EXPECT_EQ(automatic.GetMatrix(), EncodeQR(c.text, c.standsFor).GetMatrix());
  }
  // Options 4 and 5 differ by the three bytes of the byte-order mark.
  EXPECT_NE(EncodeQR(u"", E::UTF8NoBOM).GetMatrix(), EncodeQR(u"", E::UTF8BOM).GetMatrix());
}

TEST(QREncoder, OptionsDropTheCharactersTheirModeCannotCarry) {
  struct Case {
    std::u16string text;
    E option;
    std::u16string same;  // encodes to the same symbol
  };
  const Case cases[] = {
      {u"Ab-c1", E::Alphanumeric, u"A-1"},  // lower case is dropped, not converted
      {u"a1b2c3", E::Numeric, u"123"},
      {U16("x\u20acy"), E::ISO88591, u"xy"},
      {u"abc", E::Numeric, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    EXPECT_EQ(EncodeQR(c.text, c.option).GetMatrix(), EncodeQR(c.same, c.option).GetMatrix());
  }
}

// Largest text of one character repeated that each version and level holds; one more character
// needs the next version, or is refused beyond version 40.
TEST(QREncoder, CapacitiesOfVersionsOneAndForty) {
  struct Case {
    TErrorCorrectionLevel level;
    int version;
    E option;
    int capacity;
  };
  const auto L = TErrorCorrectionLevel::L(), M = TErrorCorrectionLevel::M(),
             Q = TErrorCorrectionLevel::Q(), H = TErrorCorrectionLevel::H();
  const Case cases[] = {
      {L, 1, E::Numeric, 41},   {L, 1, E::Alphanumeric, 25},   {L, 1, E::ISO88591, 17},
      {M, 1, E::Numeric, 34},   {M, 1, E::Alphanumeric, 20},   {M, 1, E::ISO88591, 14},
      {Q, 1, E::Numeric, 27},   {Q, 1, E::Alphanumeric, 16},   {Q, 1, E::ISO88591, 11},
      {H, 1, E::Numeric, 17},   {H, 1, E::Alphanumeric, 10},   {H, 1, E::ISO88591, 7},
      {L, 40, E::Numeric, 7089}, {L, 40, E::Alphanumeric, 4296}, {L, 40, E::ISO88591, 2953},
      {M, 40, E::Numeric, 5596}, {M, 40, E::Alphanumeric, 3391}, {M, 40, E::ISO88591, 2331},
      {Q, 40, E::Numeric, 3993}, {Q, 40, E::Alphanumeric, 2420}, {Q, 40, E::ISO88591, 1663},
      {H, 40, E::Numeric, 3057}, {H, 40, E::Alphanumeric, 1852}, {H, 40, E::ISO88591, 1273},
  };
  TEncoder encoder;
  for (const Case& c : cases) {
    SCOPED_TRACE("level ordinal " + std::to_string(c.level.Ordinal()) + ", version " +
                 std::to_string(c.version) + ", option " + std::to_string(Ord(c.option)));
    const char16_t ch = c.option == E::Numeric ? u'7' : c.option == E::Alphanumeric ? u'A' : u'a';
    TQRCode code;
    encoder.Encode(std::u16string(static_cast<size_t>(c.capacity), ch), Ord(c.option), c.level, code);
    EXPECT_EQ(code.GetVersion(), c.version);
    const std::u16string onePast(static_cast<size_t>(c.capacity) + 1, ch);
    if (c.version < 40) {
      encoder.Encode(onePast, Ord(c.option), c.level, code);
      EXPECT_EQ(code.GetVersion(), c.version + 1);
      EXPECT_EQ(code.GetMatrix().Width(), 21 + 4 * c.version);
    } else {
      EXPECT_THROW(encoder.Encode(onePast, Ord(c.option), c.level, code), EArgumentOutOfRangeException);
    }
  }
  // Version 40 at level L has 2956 data codewords.
  EXPECT_EQ(TVersion::GetVersionForNumber(40)->GetECBlocksForLevel(L).GetTotalDataCodewords(), 2956);
}

// Texts that fit version 40 with the narrow count field of the first pass but not with the wide
// field of version 40, and texts far too long: refused, and the result keeps what it held.
TEST(QREncoder, TextsNoVersionHoldsAreRefusedAndLeaveTheResultAlone) {
  struct Case {
    std::u16string text;
    E option;
    TErrorCorrectionLevel level;
  };
  const auto L = TErrorCorrectionLevel::L();
  const Case cases[] = {
      {std::u16string(7090, u'1'), E::Automatic, L},
      {std::u16string(4297, u'Z'), E::Automatic, L},
      {std::u16string(2954, u'z'), E::Automatic, L},
      {std::u16string(2951, u'z'), E::UTF8NoBOM, L},            // 2954 bytes with the mark
      {std::u16string(1477, u'\u00e9'), E::UTF8BOM, L},          // 2954 bytes, two per character
      {std::u16string(1274, u'z'), E::ISO88591, TErrorCorrectionLevel::H()},
      {std::u16string(100000, u'9'), E::Numeric, L},
      {std::u16string(300000, u'\u4e2d'), E::Automatic, L},
  };
  TEncoder encoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " characters, option " + std::to_string(Ord(c.option)));
    TQRCode code;
    encoder.Encode(u"QR", Ord(E::Automatic), L, code);
    const TByteMatrix before = code.GetMatrix();
    try {
      encoder.Encode(c.text, Ord(c.option), c.level, code);
      ADD_FAILURE() << "not refused";
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "The text is too long for any QR Code version at this error-correction level");
    }
    EXPECT_EQ(code.GetVersion(), 1);
    EXPECT_EQ(code.GetMode(), TMode::qmAlphanumeric);
    EXPECT_EQ(code.GetMatrix(), before);
  }
  // The longest texts still go into version 40, and the encoder works on after a refusal.
  TQRCode code;
  for (const auto& [text, option] : {std::pair{std::u16string(7089, u'1'), E::Automatic},
                                     std::pair{std::u16string(4296, u'Z'), E::Automatic},
                                     std::pair{std::u16string(2953, u'z'), E::Automatic},
                                     std::pair{std::u16string(2950, u'z'), E::UTF8NoBOM}}) {
    encoder.Encode(text, Ord(option), L, code);
    EXPECT_EQ(code.GetVersion(), 40);
  }
}

TEST(QREncoder, ForeignOptionValuesAreRefused) {
  TEncoder encoder;
  TQRCode code;
  for (int option : {-1, 6, 255}) {
    EXPECT_THROW(encoder.Encode(u"123", option, TErrorCorrectionLevel::L(), code), ERangeError) << option;
    EXPECT_FALSE(code.HasMatrix());
    EXPECT_EQ(code.GetVersion(), -1);
  }
  EXPECT_THROW(code.GetMatrix(), EInvalidOpException);
}

TEST(QREncoder, FreshResultHoldsNothing) {
  const TQRCode code;
  EXPECT_EQ(code.GetMode(), TMode::qmTerminator);
  EXPECT_FALSE(code.GetECLevel().has_value());
  EXPECT_FALSE(code.HasMatrix());
  for (int n : {code.GetVersion(), code.GetMaskPattern(), code.GetMatrixWidth(), code.GetNumTotalBytes(),
                code.GetNumDataBytes(), code.GetNumECBytes(), code.GetNumRSBlocks()})
    EXPECT_EQ(n, -1);
}

// One encoder reused for many texts gives what fresh encoders give (its scratch buffers and
// cached generators carry nothing over), and every cell of the result is set.
TEST(QREncoder, ReusedEncoderMatchesFreshOnes) {
  std::mt19937 rng(1406);
  TEncoder reused;
  for (int i = 0; i < 60; ++i) {
    const int length = static_cast<int>(rng() % (i % 10 == 0 ? 1200 : 120));
    std::u16string text;
    for (int k = 0; k < length; ++k) text += static_cast<char16_t>(32 + rng() % 95);
    const E option = static_cast<E>(rng() % 6);
    const TErrorCorrectionLevel level(static_cast<int>(rng() % 4));
    TQRCode a;
    reused.Encode(text, Ord(option), level, a);
    const TQRCode b = EncodeQR(text, option, level);
    ASSERT_EQ(a.GetMatrix(), b.GetMatrix()) << i;
    EXPECT_EQ(a.GetMaskPattern(), b.GetMaskPattern());
    for (uint8_t cell : a.GetMatrix().GetArray()) ASSERT_LE(cell, 1);
  }
}

TEST(QREncoder, AlphanumericCodeTable) {
  const std::string_view set = test::kAlphanumericSet;
  for (int c = -1; c < 300; ++c) {
    const size_t pos = c >= 0 && c < 128 ? set.find(static_cast<char>(c)) : std::string_view::npos;
    EXPECT_EQ(TEncoder::GetAlphanumericCode(c), pos == std::string_view::npos ? -1 : static_cast<int>(pos)) << c;
  }
}

}  // namespace
}  // namespace pnd
