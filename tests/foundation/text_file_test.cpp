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

// Headers that tools write in UTF-16 without a mark (spreadsheet exports, iconv) in scripts whose
// units have no NUL byte at all, or a NUL low byte (U+3000, U+0400, U+4E00), read in both byte
// orders: the whole file decides, not its first line.
TEST(TextFile, UnmarkedUtf16OfEveryScriptReads) {
  const char* texts[] = {
      "\xD0\x98\xD0\xBC\xD1\x8F;\xD0\x9A\xD0\xBE\xD0\xB4;\xE5\x90\x8D\xE5\x89\x8D\r\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD;7;\xE5\xA4\xAA\xE9\x83\x8E\r\n",
      "\xE5\x90\x8D\xE7\xA7\xB0;\xE4\xBB\xB7\xE6\xA0\xBC\n\xE8\x8C\xB6;12\n",
      "\xD8\xA7\xD9\x84\xD8\xA7\xD8\xB3\xD9\x85;\xD8\xA7\xD9\x84\xD8\xB3\xD8\xB9\xD8\xB1\r\n\xD8\xB4\xD8\xA7\xD9\x8A;5\r\n",
      "Name\xE3\x80\x80\xD0\x80;\xE4\xB8\x80\r\nA;B\r\n",                       // U+3000, U+0400, U+4E00
      "\xF0\x9F\x98\x80;\xE4\xB8\x80\r\n",                                      // a surrogate pair
      "\xD0\x80;1\r\n",                                                     // a NUL low byte beside Latin
  };
  for (const char* text : texts)
    for (const bool little : {true, false}) {
      SCOPED_TRACE(std::string(text) + (little ? " LE" : " BE"));
      EXPECT_EQ(UserTextFileAsUtf8(Utf16FileBytes(text, little, false)), text);
    }
}

// Unmarked UTF-16 is known by its line ends and blanks, which stand as whole units with their NUL
// on the high side: short texts whose characters put NULs on both parities (U+B300, U+AC00) read
// in their own order, also with CR line ends only, and line ends and blanks that are bytes of other
// characters (U+20AC, U+4E0A, U+0420, U+2026) do not turn the order. A text without any line end
// or blank goes by the parity of its NUL bytes.
TEST(TextFile, UnmarkedUtf16IsKnownByItsLineEndsAndBlanks) {
  const char* texts[] = {
      "\xEB\x8C\x80\xEA\xB0\x80\n\xEA\xB0\x80\xEB\x8C\x80\n",          // LF only
      "\xEB\x8C\x80\xEA\xB0\x80\r\xEA\xB0\x80\xEB\x8C\x80\r",          // CR only
      "\xEB\x8C\x80 \xEA\xB0\x80",                                      // one blank
      "\xE4\xB8\x8A\xE6\xB5\xB7;12 \xE2\x82\xAC\n\xD0\xA0\xE2\x80\xA6 A\n",  // U+4E0A, U+20AC, U+0420
      "A", "ab", "A\r",
  };
  for (const char* text : texts)
    for (const bool little : {true, false}) {
      SCOPED_TRACE(test::HexDump(text) + (little ? " LE" : " BE"));
      EXPECT_EQ(UserTextFileAsUtf8(Utf16FileBytes(text, little, false)), text);
    }
}

// A one-byte text with a stray NUL (the end of a C string) is no UTF-16 whatever its length and
// wherever its line ends fall: its LF and space bytes stand between letters. An even length used
// to read it as UTF-16 (CJK characters, or nothing a reader knew).
TEST(TextFile, AStrayNulIsRefused) {
  const std::string names[] = {
      "Anna Schmidt\nBob Meier\nCarla Braun\n", "Anna\nBob\nCarla\n", "Ann\nBob\nCarl\n",
      "Anna Schmidt\nBob Meier\nCarla Braun", "<?xml version=\"1.0\"?>\n<gpx></gpx>\n",
      "graph TD\n  A --> B\n", "{\"Items\":[{\"Code\":\"A\"}]}\n", "A;B\n",
  };
  for (const std::string& text : names)
    for (const std::string& bytes : {text + '\0', text + std::string(2, '\0'), 'x' + text + '\0',
                                     '\0' + text, text.substr(0, 4) + '\0' + text.substr(4)}) {
      SCOPED_TRACE(test::HexDump(bytes));
      EXPECT_EQ(test::MessageOf([&] { UserTextFileAsUtf8(bytes); }), kNulBytesRefused);
    }
  for (const size_t size : {2, 4, 64})  // all NUL bytes
    EXPECT_EQ(test::MessageOf([&] { UserTextFileAsUtf8(std::string(size, '\0')); }), kNulBytesRefused);
}

// Unpaired surrogates after a mark become U+FFFD; an odd byte count after a mark is named. Without
// a mark, NUL bytes that do not make the whole file UTF-16 (an odd count, NULs on both parities, a
// U+0000 unit, a lone surrogate, a picture), and a NUL character after a mark, are refused with
// what would make the file read.
TEST(TextFile, BrokenUtf16AndBinaryBytes) {
  EXPECT_EQ(UserTextFileAsUtf8(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8)), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(UserTextFileAsUtf8(std::string("\xFE\xFF\xD8\x3D", 4)), "\xEF\xBF\xBD");
  const std::string refused = kNulBytesRefused;
  EXPECT_EQ(refused,
            "The file holds NUL bytes and is not read as text: if it is UTF-16, save it with a byte-order mark or as UTF-8");
  const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89", 33);
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } bad[] = {
      {"marked, odd", std::string("\xFF\xFE" "a\0b", 5), "The UTF-16 text ends inside a character"},
      {"unmarked, odd", std::string("a\0b\0c", 5), refused},
      {"UTF-8 with NULs on both byte positions alike", std::string("Name;Preis\r\nTee\0\0;\r\n", 20), refused},
      {"UTF-8, a NUL after the first line", std::string("Name\r\n\0", 7), refused},
      {"NULs on both byte positions", std::string("\x01\0\0\0\x02\0\0\0", 8), refused},
      {"a U+0000 unit", std::string("a\0\0\0b\0", 6), refused},
      {"only NUL", std::string(1, '\0'), refused},
      {"unmarked, a lone low surrogate", std::string("a\0\x01\xDC\r\0", 6), refused},
      {"unmarked, a lone high surrogate at the end", std::string("a\0\x3D\xD8", 4), refused},
      {"unmarked, two high surrogates", std::string("\xD8\x3D\xD8\x3D\x00\x41", 6), refused},
      {"a PNG", png, refused},
      {"a NUL after a UTF-8 mark", std::string("\xEF\xBB\xBF" "Name\0", 8), refused},
      {"a U+0000 unit after a UTF-16 mark", Utf16FileBytes("Name", true, true) + std::string(2, '\0'), refused},
      {"a U+0000 unit after a big-endian mark", Utf16FileBytes("Name", false, true) + std::string(2, '\0'), refused},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(test::MessageOf([&] { UserTextFileAsUtf8(b.bytes); }), b.message) << b.name;
    EXPECT_THROW(UserTextFileAsUtf8(b.bytes), EConvertError) << b.name;
  }
}

}  // namespace
}  // namespace pnd
