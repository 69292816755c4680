#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "foundation/utf16_cursor.h"

namespace pnd {
namespace {

// "a" U+00E9 U+20AC U+1F600 "z": 1 + 2 + 3 + 4 + 1 bytes, 1 + 1 + 1 + 2 + 1 UTF-16 units.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";

TEST(TextEncoding, Utf8DecodesAndReplacesMalformedBytesOneAtATime) {
  EXPECT_EQ(Utf8ToUtf32(kMixed), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600, U'z'}));
  struct Case { std::string in; std::u32string out; };
  const Case cases[] = {
      {"\x80" "A", {0xFFFD, U'A'}},                        // stray continuation byte
      {"\xC3", {0xFFFD}},                                  // truncated at the end
      {"\xE2\x82" "A", {0xFFFD, 0xFFFD, U'A'}},            // truncated before an ASCII byte
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                      // overlong '/'
      {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},          // overlong three-byte form
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},          // encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xFF", {0xFFFD}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf32(c.in), c.out) << c.in;

  size_t pos = kMixed.size();
  char32_t cp = U'x';
  EXPECT_FALSE(NextCodePoint(kMixed, pos, cp));
  EXPECT_EQ(cp, U'x');
}

// Plain ASCII comes back as it is; a byte beyond ASCII anywhere, before, inside or after the
// blocks of eight that the check takes at once, is decoded, a malformed one replaced.
TEST(TextEncoding, ValidUtf8KeepsWellFormedTextAndReplacesMalformedBytes) {
  const std::string ascii = "The quick brown fox jumps over the lazy dog 0123456789";
  EXPECT_EQ(ValidUtf8(ascii), ascii);
  EXPECT_EQ(ValidUtf8(""), "");
  for (size_t at : {size_t{0}, size_t{5}, size_t{7}, size_t{8}, size_t{15}, size_t{16}, size_t{40}, ascii.size()}) {
    std::string good = ascii, bad = ascii;
    good.insert(at, "\xC3\xA9");
    bad.insert(at, "\xC3");
    std::string replaced = ascii;
    replaced.insert(at, "\xEF\xBF\xBD");
    EXPECT_EQ(ValidUtf8(good), good) << at;
    EXPECT_EQ(ValidUtf8(bad), replaced) << at;
  }
}

TEST(TextEncoding, RoundTripsThroughUtf32AndUtf16) {
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(kMixed)), kMixed);
  const std::u16string u16 = Utf8ToUtf16(kMixed);
  EXPECT_EQ(u16, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(Utf16ToUtf8(u16), kMixed);
  // Lone surrogates, in either order or at the end, become U+FFFD; code points that UTF-8
  // cannot carry are appended as U+FFFD too.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00, u'a', 0xD83D}), "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD");
  EXPECT_EQ(Utf32ToUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextEncoding, Utf16IndexHelpersCountSurrogatePairs) {
  EXPECT_EQ(Utf16Length(kMixed), 6u);
  // UTF-16 index -> byte offset; index 4 is the low half of the emoji's pair.
  const size_t offsets[] = {0, 1, 3, 6, 6, 10, 11, 11};
  for (size_t i = 0; i < std::size(offsets); ++i) EXPECT_EQ(Utf16IndexToByteOffset(kMixed, i), offsets[i]) << i;
  EXPECT_EQ(Utf16IndexToByteOffset(kMixed, SIZE_MAX), kMixed.size());
  // Byte offset -> UTF-16 index; an offset inside a sequence maps to its character.
  const size_t indexes[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 5, 6, 6};
  for (size_t b = 0; b < std::size(indexes); ++b) EXPECT_EQ(ByteOffsetToUtf16Index(kMixed, b), indexes[b]) << b;
}

TEST(TextEncoding, Utf16CopyBehavesLikeCopyOfTheUtf16Form) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case { size_t index1, count; std::string out; };
  const Case cases[] = {
      {1, 1, "a"},
      {0, 2, "a\xC3\xA9"},                           // index 0 counts as 1
      {3, 3, "\xE2\x82\xAC\xF0\x9F\x98\x80"},          // whole pair
      {4, 2, "\xF0\x9F\x98\x80"},
      {4, 1, fffd},                                   // only the high half
      {5, 2, fffd + "z"},                             // only the low half
      {2, 100, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
      {6, SIZE_MAX, "z"},
      {7, 1, ""},
      {2, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Copy(kMixed, c.index1, c.count), c.out) << c.index1 << "," << c.count;
  // One cursor through every case in turn (ranges going forward, back and cutting the pair) gives
  // the same copies as starting afresh each time.
  TUtf16Cursor cursor;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& c : cases)
      EXPECT_EQ(Utf16Copy(kMixed, c.index1, c.count, cursor), c.out) << "resumed " << c.index1 << "," << c.count;
}

// The byte ranges that the painters draw stored lines from: whole characters, a pair cut by the
// range's start left to the range before, one cut by its end kept whole; one cursor through
// ranges in any order gives what a fresh one gives.
TEST(TextEncoding, Utf16BytesViewWholeCharacters) {
  struct Case { size_t first, last, from, to; };
  // kMixed: a (1 byte), e-acute (2), euro (3), emoji (4, two units), z (1).
  const Case cases[] = {
      {0, 1, 0, 1},   {0, 3, 0, 6},   {2, 3, 3, 6},  {3, 5, 6, 10}, {3, 4, 6, 10},  // the pair kept whole
      {4, 5, 10, 10},                                                               // its second half: none
      {4, 6, 10, 11}, {5, 6, 10, 11}, {0, 99, 0, 11}, {6, 7, 11, 11}, {2, 2, 3, 3},
  };
  for (const Case& c : cases) {
    TUtf16Cursor fresh;
    const TUtf16Bytes b = Utf16Bytes(kMixed, c.first, c.last, fresh);
    EXPECT_EQ(b.from, c.from) << c.first << "," << c.last;
    EXPECT_EQ(b.to, c.to) << c.first << "," << c.last;
  }
  TUtf16Cursor cursor;
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      const TUtf16Bytes b = Utf16Bytes(kMixed, c.first, c.last, cursor);
      EXPECT_EQ(b.from, c.from) << "resumed " << c.first << "," << c.last;
      EXPECT_EQ(b.to, c.to) << "resumed " << c.first << "," << c.last;
    }
}

// The check says valid exactly when decoding and encoding again gives the same bytes, for the
// malformed forms above, for short strings of random bytes and for sequences cut at either end,
// inside or beside the blocks of eight plain bytes the check skips at once.
TEST(TextEncoding, IsValidUtf8AgreesWithDecoding) {
  auto decodesBack = [](const std::string& s) { return Utf32ToUtf8(Utf8ToUtf32(s)) == s; };
  std::vector<std::string> texts = {"", kMixed, "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF", "\xC0\xAF", "\xED\xA0\x80",
                                    "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF", "\xC3\xA9\xC3"};
  const std::string pieces[] = {"abcdefgh", "x", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xC3", "\xE9"};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    for (int n = static_cast<int>(next() % 6); n > 0; --n) {
      if (next() % 3 == 0) s.push_back(static_cast<char>(next() & 0xFF));
      else s += pieces[next() % std::size(pieces)];
    }
    texts.push_back(s);
  }
  for (const std::string& s : texts) EXPECT_EQ(IsValidUtf8(s), decodesBack(s)) << testing::PrintToString(s);
}

// Bytes without a byte-order mark: valid UTF-8 stands, anything else is read as Windows-1252.
TEST(TextEncoding, UnmarkedTextIsUtf8WhenValidElseWindows1252) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\xE2\x82\xAC 1,99", "\xE2\x82\xAC 1,99"},                                   // UTF-8 euro sign
      {"\xD8\xAF\xD9\x82\xD9\x8A\xD9\x82", "\xD8\xAF\xD9\x82\xD9\x8A\xD9\x82"},  // Arabic
      {"caf\xE9 \x80 Stra\xDF" "e", "caf\xC3\xA9 \xE2\x82\xAC Stra\xC3\x9F" "e"},    // Windows-1252
      // One byte that is no UTF-8 makes the whole text Windows-1252, the valid pairs included.
      {"\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
      {"\x81\xFF", "\xC2\x81\xC3\xBF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnmarkedTextAsUtf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(TextEncoding, Windows1252) {
  EXPECT_EQ(Utf8ToWin1252("\xE2\x82\xAC"), "\x80");                  // euro sign
  EXPECT_EQ(Utf8ToWin1252("\xE4\xB8\xAD"), "?");                     // CJK character
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80"), "?");                 // outside the BMP: one '?'
  EXPECT_EQ(Utf8ToWin1252("A\xC3\xA9\xC5\xB8\xE2\x84\xA2"), "A\xE9\x9F\x99");
  EXPECT_EQ(Utf8ToWin1252("\xC2\x80"), "?");                         // C1 control whose byte holds the euro
  // Plain ASCII before, between and after the eight-byte blocks it is copied in.
  EXPECT_EQ(Utf8ToWin1252("ABCDEFGHIJ\xE2\x82\xAC!"), "ABCDEFGHIJ\x80!");
  EXPECT_EQ(Utf8ToWin1252("12345678\xC3\xA9"), "12345678\xE9");
  EXPECT_EQ(Utf8ToWin1252("P1000005 plain ASCII code"), "P1000005 plain ASCII code");
  EXPECT_EQ(Utf8ToWin1252(""), "");

  EXPECT_EQ(Win1252ToUtf8("\x80\x9F\xFF"), "\xE2\x82\xAC\xC5\xB8\xC3\xBF");
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(every)), every);             // undefined bytes survive too
}

TEST(TextEncoding, AsciiCaseHandlingFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameTextAscii("Arial Bold", "aRIAL bOLD"));
  EXPECT_FALSE(SameTextAscii("\xC3\xA9", "\xC3\x89"));  // é and É stay different
  EXPECT_FALSE(SameTextAscii("abc", "abcd"));
  EXPECT_EQ(CompareTextAscii("abc", "ABC"), 0);
  EXPECT_LT(CompareTextAscii("abc", "ABD"), 0);
  EXPECT_GT(CompareTextAscii("b", "A"), 0);
  EXPECT_LT(CompareTextAscii("ab", "AB_"), 0);
  EXPECT_GT(CompareTextAscii("_", "a"), 0);  // letters fold to upper case, and '_' > 'A'
  EXPECT_GT(CompareTextAscii("\xC3\xA9", "z"), 0);  // bytes compare unsigned
  EXPECT_EQ(UpperCaseAscii("mm \xC3\xA9z"), "MM \xC3\xA9Z");
  EXPECT_EQ(LowerCaseAscii("MM \xC3\x89Z"), "mm \xC3\x89z");
  EXPECT_TRUE(StartsTextAscii("CLA", "claNavy"));
  EXPECT_TRUE(StartsTextAscii("", "x"));
  EXPECT_FALSE(StartsTextAscii("clNavyX", "clNavy"));
}

}  // namespace
}  // namespace pnd
