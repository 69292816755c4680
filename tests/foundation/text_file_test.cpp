#include "foundation/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/exceptions.h"
#include "support/test_support.h"
#include "support/utf16_bytes.h"

namespace pnd {
namespace {

using test::Utf16FileBytes;

// One text in every form a user's file may take reads as the same characters.
TEST(TextFile, EveryFormOfOneTextReadsAlike) {
  const std::string text = "Name;Gr\xC3\xB6\xC3\x9F" "e;Preis\r\n\"Zeile eins\r\nZeile zwei\";42;5 \xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C\r\n";
  const std::string win1252 = "Name;Gr\xF6\xDF" "e;Preis\r\n\"Zeile eins\r\nZeile zwei\";42;5 \x80 \x84\x93\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"UTF-8", text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 LE with its mark", Utf16FileBytes(text, true, true)},
      {"UTF-16 LE without a mark", Utf16FileBytes(text, true, false)},
      {"UTF-16 BE with its mark", Utf16FileBytes(text, false, true)},
      {"UTF-16 BE without a mark", Utf16FileBytes(text, false, false)},
      {"Windows-1252", win1252},
  };
  for (const auto& f : forms) EXPECT_EQ(UserTextFileAsUtf8(f.bytes), text) << f.name;
  // Letters of other scripts may stand in the first line beside Latin ones; a text of one line
  // without a break is all the first line.
  const std::string mixed = "Name;\xE5\x90\x8D\xE5\x89\x8D;\xD0\x98\xD0\xBC\xD1\x8F\r\n\xE4\xBE\xA1\xE6\xA0\xBC\r\n";
  EXPECT_EQ(UserTextFileAsUtf8(Utf16FileBytes(mixed, true, false)), mixed);
  EXPECT_EQ(UserTextFileAsUtf8(Utf16FileBytes(mixed, false, false)), mixed);
  EXPECT_EQ(UserTextFileAsUtf8(Utf16FileBytes("ab", false, false)), "ab");
}

// Bytes that read right without the rule of NUL bytes read exactly as before: valid UTF-8 stands,
// other bytes are Windows-1252, and a UTF-8 mark makes each malformed sequence U+FFFD.
TEST(TextFile, FilesWithoutNulBytesReadAsBefore) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xFF\xFE", ""},
      {"plain;ASCII\n", "plain;ASCII\n"},
      {"\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
      {"\xEF\xBB\xBF" "a\xFF" "b\xC3", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(UserTextFileAsUtf8(c.bytes), c.text) << test::HexDump(c.bytes);
}

// Unpaired surrogates become U+FFFD; an odd byte count and NUL bytes that are not UTF-16's are
// clear errors, never a one-byte reading full of controls.
TEST(TextFile, BrokenUtf16AndBinaryBytes) {
  EXPECT_EQ(UserTextFileAsUtf8(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8)), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(UserTextFileAsUtf8(std::string("a\0\x01\xDC\r\0", 6)), "a\xEF\xBF\xBD\r");
  EXPECT_EQ(UserTextFileAsUtf8(std::string("\xFE\xFF\xD8\x3D", 4)), "\xEF\xBF\xBD");
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } bad[] = {
      {"marked, odd", std::string("\xFF\xFE" "a\0b", 5), "The UTF-16 text ends inside a character"},
      {"unmarked, odd", std::string("a\0b\0c", 5), "The UTF-16 text ends inside a character"},
      {"UTF-8 with a NUL", std::string("Name;Preis\r\nTee\0;2\r\n", 20), "The file holds NUL bytes and is not a text file"},
      {"UTF-8, a NUL after the first line", std::string("Name\r\n\0", 7), "The file holds NUL bytes and is not a text file"},
      {"NULs on both byte positions", std::string("\x01\0\0\0\x02\0\0\0", 8), "The file holds NUL bytes and is not a text file"},
      {"a U+0000 unit", std::string("a\0\0\0b\0", 6), "The file holds NUL bytes and is not a text file"},
      {"only NUL", std::string(1, '\0'), "The file holds NUL bytes and is not a text file"},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(test::MessageOf([&] { UserTextFileAsUtf8(b.bytes); }), b.message) << b.name;
    EXPECT_THROW(UserTextFileAsUtf8(b.bytes), EConvertError) << b.name;
  }
}

}  // namespace
}  // namespace pnd
