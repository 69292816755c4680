/*
 * Fixes the byte format that the binary writer produces and the reader takes back: little-endian
 * numbers, and strings with a length prefix in 7-bit groups. Reads have to follow the order of the
 * writes, as the stream carries no type marks. The later tests cover damaged input, where a failed
 * read raises EReadError and leaves the position where it was, and a writer that seeks back,
 * overwrites and reserves room.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using test::HexDump;
using test::HexParse;

// The layout is checked byte by byte first and read back second. A round trip alone would also
// pass if writer and reader shared the same wrong byte order.
TEST(BinaryStream, EveryPrimitiveRoundTripsLittleEndian) {
  TBinaryWriter w;
  w.WriteInt8(-2);
  w.WriteUInt8(0xFE);
  w.WriteInt16(-2);
  w.WriteUInt16(0xBEEF);
  w.WriteInt32(std::numeric_limits<int32_t>::min());
  w.WriteUInt32(0x80FF0000u);
  w.WriteInt64(-1234567890123456789LL);
  w.WriteUInt64(0x0102030405060708ull);
  w.WriteSingle(1.115f);
  w.WriteDouble(-0.1);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteString("");
  w.WriteString("mm \xE2\x82\xAC \xF0\x9F\x98\x80");  // euro sign and a character outside the BMP
  w.WriteBytes(std::string("\0\xFF", 2));

  // The fixed-size part, byte by byte.
  EXPECT_EQ(HexDump(w.Bytes().substr(0, 30)),
            HexDump(HexParse("FE FE FEFF EFBE 00000080 0000FF80 EB7E16820BEFDDEE 0807060504030201")));
  // The integers take 1+1+2+2+4+4+8+8 = 30 bytes, so the single is at 30, the double at 34, the
  // two Booleans at 42 and 43, the empty string's length at 44 and the next string's length at 45.
  EXPECT_EQ(HexDump(w.Bytes().substr(30, 4)), HexDump(HexParse("52B88E3F")));  // 1.115f
  EXPECT_EQ(w.Bytes().substr(42, 3), std::string("\x01\x00\x00", 3));           // true, false, ""
  // The prefix counts bytes, not characters: 3 for "mm ", 3 for the euro sign, 1 for the blank and
  // 4 for the last character.
  EXPECT_EQ(static_cast<unsigned char>(w.Bytes()[45]), 11u);                   // 11 UTF-8 bytes follow

  TBinaryReader r(w.Bytes());
  EXPECT_EQ(r.ReadInt8(), -2);
  EXPECT_EQ(r.ReadUInt8(), 0xFE);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
  EXPECT_EQ(r.ReadInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r.ReadUInt32(), 0x80FF0000u);
  EXPECT_EQ(r.ReadInt64(), -1234567890123456789LL);
  EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ull);
  // Exact comparison is right here: the stored bits come back unchanged, with no rounding through
  // text.
  EXPECT_EQ(r.ReadSingle(), 1.115f);
  EXPECT_EQ(r.ReadDouble(), -0.1);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadString(), "mm \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(r.ReadBytes(2), std::string("\0\xFF", 2));
  EXPECT_TRUE(r.AtEnd());
}

// The low seven bits go first, and the top bit of a byte says that another follows. 300 is 2 * 128
// + 44, so it becomes 44 with the top bit set (AC) and then 02. The rows sit on both sides of 128
// and 16384, where the prefix grows by a byte.
TEST(BinaryStream, StringLengthsUseSevenBitGroups) {
  struct Case { size_t length; const char* prefix; };
  const Case cases[] = {
      {0, "00"}, {127, "7F"}, {128, "80 01"}, {200, "C8 01"}, {300, "AC 02"}, {16383, "FF 7F"}, {16384, "80 80 01"},
  };
  for (const auto& c : cases) {
    const std::string text(c.length, 'x');
    TBinaryWriter w;
    w.WriteString(text);
    const std::string prefix = HexParse(c.prefix);
    EXPECT_EQ(HexDump(w.Bytes().substr(0, prefix.size())), HexDump(prefix)) << c.length;
    EXPECT_EQ(w.Size(), prefix.size() + c.length);
    TBinaryReader r(w.Bytes());
    EXPECT_EQ(r.ReadString(), text);
    EXPECT_TRUE(r.AtEnd());
  }
  // The largest length that fits five groups.
  TBinaryWriter w;
  // 32 bits are four groups of seven and 4 bits more, so the fifth byte is 0F. The length is
  // written alone because a string of that size is not practical in a test.
  w.Write7BitLength(0xFFFFFFFFu);
  EXPECT_EQ(HexDump(w.Bytes()), HexDump(HexParse("FF FF FF FF 0F")));
}

// A damaged record's text must not carry bytes that no JSON or SVG writer can write again.
TEST(BinaryStream, MalformedUtf8InStringsBecomesReplacementCharacters) {
  // The first byte of each hex text is the length prefix, which counts the stored bytes and not
  // the longer result. In these rows each rejected byte gives one U+FFFD of its own, so the
  // surrogate's three bytes give three. A stored U+FFFD is valid text and passes as it is.
  struct Case { const char* hex; const char* text; };
  const Case cases[] = {
      {"01 A3", "\xEF\xBF\xBD"},                                     // a stray continuation byte
      {"03 61 FF 62", "a\xEF\xBF\xBD" "b"},                           // a byte UTF-8 never uses
      {"02 E2 82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                        // a cut sequence
      {"02 C0 80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                        // an overlong NUL
      {"03 ED A0 80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // an encoded surrogate
      {"04 F0 9F 98 80", "\xF0\x9F\x98\x80"},                          // well-formed: unchanged
      {"03 EF BF BD", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    const std::string data = HexParse(c.hex);
    TBinaryReader r(data);
    EXPECT_EQ(r.ReadString(), c.text) << c.hex;
    EXPECT_TRUE(r.AtEnd()) << c.hex;
  }
}

TEST(BinaryStream, TruncatedOrMalformedInputRaisesReadErrors) {
  TBinaryWriter full;
  full.WriteInt32(7);
  full.WriteString("hello");
  full.WriteDouble(2.5);
  const std::string bytes = full.Bytes();
  // Every truncation of a valid record fails cleanly at the read that runs short.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // The record is 4 + 6 + 8 = 18 bytes. A cut at 0 to 3 fails in the integer, at 4 to 9 in the
    // string and at 10 to 17 in the double.
    TBinaryReader r(std::string_view(bytes).substr(0, cut));
    EXPECT_THROW(
        {
          r.ReadInt32();
          r.ReadString();
          r.ReadDouble();
        },
        EReadError)
        << cut;
  }

  // The messages are part of the contract and name the position at which the failing value or
  // length byte starts. The length 4294967295 is refused as out of range before it is compared
  // with the bytes that remain.
  struct Case { const char* hex; std::function<void(TBinaryReader&)> read; const char* message; };
  const Case cases[] = {
      {"01 02", [](TBinaryReader& r) { r.ReadInt32(); },
       "Stream read error: Int32 needs 4 byte(s) at position 0, but 2 remain"},
      {"05 61 62", [](TBinaryReader& r) { r.ReadString(); },
       "Stream read error: string length 5 at position 0 exceeds the 2 byte(s) that remain"},
      {"80 80 80 80 80 01", [](TBinaryReader& r) { r.ReadString(); },
       "Stream read error: a string length at position 0 runs over more than five 7-bit groups"},
      {"FF FF FF FF 0F", [](TBinaryReader& r) { r.ReadString(); },
       "Stream read error: string length 4294967295 at position 0 is out of range"},
      {"80 80", [](TBinaryReader& r) { r.ReadString(); },
       "Stream read error: string length needs 1 byte(s) at position 2, but 0 remain"},
      {"", [](TBinaryReader& r) { r.ReadBoolean(); },
       "Stream read error: Boolean needs 1 byte(s) at position 0, but 0 remain"},
      {"00", [](TBinaryReader& r) { r.Seek(2); },
       "Stream read error: seek to 2 beyond the end of the stream (1 bytes)"},
  };
  for (const auto& c : cases) {
    const std::string data = HexParse(c.hex);
    TBinaryReader r(data);
    try {
      c.read(r);
      ADD_FAILURE() << "no error for " << c.hex;
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message);
      // This also holds when part of the value was already consumed: for "05 61 62" the length
      // byte was read, yet the position is back at 0 and not at 1.
      EXPECT_EQ(r.Position(), 0u) << c.hex;  // a failed read leaves the position alone
    }
  }
}

// Writing in the middle replaces bytes and does not insert them. After the patch the position is 4
// while the size stays 7: four bytes of count, one of length and two of text.
TEST(BinaryStream, SeekAndOverwrite) {
  TBinaryWriter w;
  w.WriteInt32(0);  // a count patched once known
  w.WriteString("ab");
  w.Seek(0);
  w.WriteInt32(2);
  EXPECT_EQ(w.Position(), 4u);
  EXPECT_EQ(w.Size(), 7u);
  // Seeking to the size itself is allowed and means appending; one past it is refused.
  EXPECT_THROW(w.Seek(8), EArgumentOutOfRangeException);
  w.Seek(w.Size());
  w.WriteBoolean(true);

  const std::string bytes = w.TakeBytes();
  // Taking the bytes empties the writer, so the size has to be checked before that call.
  EXPECT_EQ(w.Size(), 0u);
  TBinaryReader r(bytes);
  EXPECT_EQ(r.ReadInt32(), 2);
  // Position 5 skips the count and the string's length byte, so the raw text follows without a
  // prefix.
  r.Seek(5);
  EXPECT_EQ(r.ReadBytes(2), "ab");
  EXPECT_EQ(r.Remaining(), 1u);
  EXPECT_TRUE(r.ReadBoolean());
  r.Seek(0);
  EXPECT_EQ(r.Position(), 0u);
}

TEST(BinaryStream, RoomMadeBeforehandChangesNoByte) {
  // Room made after some writes, smaller than what is written, or large enough for large pages:
  // the bytes, the size and the position stay those of plain writes.
  for (const size_t room : {size_t{0}, size_t{3}, size_t{100}, size_t{5} << 20}) {
    SCOPED_TRACE(room);
    TBinaryWriter plain, roomy;
    // The 5000 strings and the integer take 48894 bytes, so rooms of 3 and 100 have to grow while
    // 5 MiB is never filled.
    for (TBinaryWriter* w : {&plain, &roomy}) {
      w->WriteInt32(7);
      // Made after the first write, so that bytes already written have to survive it.
      if (w == &roomy) w->Reserve(room);
      for (int i = 0; i < 5000; ++i) w->WriteString("item " + std::to_string(i));
    }
    // Compared before TakeBytes, which empties both writers.
    EXPECT_EQ(roomy.Position(), plain.Position());
    EXPECT_EQ(roomy.TakeBytes(), plain.TakeBytes());
  }
}

}  // namespace
}  // namespace pnd
