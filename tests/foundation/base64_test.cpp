/*
 * Checks the Base64 encoder and decoder against fixed texts and against each other. The encoder
 * has to pad with '=', put CR LF between lines of 76 characters and leave none at the end. The
 * decoder has to take such text back, skip whitespace and refuse damaged text with an exact
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/base64.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

// The same n gives the same bytes on each run. The step 37 is odd, so the first 256 bytes are all
// different and include zero and values above 127: 11, 48, 85 and so on.
std::string Bytes(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>((i * 37 + 11) & 0xFF);
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(Base64, KnownVectorsAndPadding) {
  struct Case { std::string bytes, text; };
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE", 3), "AP/+"}, {"\xFB\xFF", "+/8="},
  };
  // The vector that starts with a zero byte is built with an explicit length, since a plain
  // literal would end at that byte.
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
}

TEST(Base64, LinesOf76CharactersSeparatedByCrLf) {
  struct Case { size_t bytes, crlf, lastLine; };
  const Case cases[] = {
      {57, 0, 76},    // exactly one full line: no break after it
      {58, 1, 4},
      {100, 1, 60},
      {114, 1, 76},
      {300, 5, 20},
  };
  // Three bytes give four characters, so 57 bytes fill a line of 76. 58 bytes need 80 characters,
  // a line and 4 more; 300 bytes need 400, five lines and 20 more.
  for (const auto& c : cases) {
    const std::string data = Bytes(c.bytes);
    const std::string text = Base64Encode(data);
    EXPECT_EQ(Count(text, "\r\n"), c.crlf) << c.bytes;
    EXPECT_EQ(Count(text, "\n"), c.crlf) << c.bytes;  // no bare line feeds
    const size_t lastBreak = text.rfind("\r\n");
    EXPECT_EQ(lastBreak == std::string::npos ? text.size() : text.size() - lastBreak - 2, c.lastLine) << c.bytes;
    // A full line and its break take 78 characters, so p lands on each line start.
    for (size_t p = 0; p < text.size(); p += 78) EXPECT_TRUE(p + 76 >= text.size() || text.substr(p + 76, 2) == "\r\n");
    EXPECT_EQ(Base64Decode(text), data);
  }
}

// Writers embed the text in a longer line: the appended text is the encoded text, and the size
// they reserve is its size, for every remainder and line position.
TEST(Base64, AppendAndSizeAgreeWithTheEncoding) {
  // 232 bytes is four full lines of 57 and 4 more, so each remainder of three also meets the line
  // ends.
  for (size_t n = 0; n <= 232; ++n) {
    const std::string data = Bytes(n);
    std::string line = "href=\"";
    Base64EncodeAppend(line, data);
    // Breaks are counted from the start of the encoded text, not of the line it is appended to;
    // otherwise the six characters in front would shift them.
    EXPECT_EQ(line, "href=\"" + Base64Encode(data)) << n;
    EXPECT_EQ(Base64EncodedSize(n), Base64Encode(data).size()) << n;
    EXPECT_EQ(Base64Decode(line.substr(6)), data) << n;
  }
}

TEST(Base64, DecodingSkipsLineBreaksAndBlanks) {
  EXPECT_EQ(Base64Decode(" Zm9v\r\nYmFy\n\tZg==\r\n"), "foobarf");
  EXPECT_EQ(Base64Decode("Zg"), "f");  // padding may be left out
  EXPECT_EQ(Base64Decode("Zm8"), "fo");
  EXPECT_EQ(Base64Decode("Zm8 =\r\n"), "fo");
}

TEST(Base64, InvalidTextRaisesConvertError) {
  struct Case { std::string text, message; };
  const Case cases[] = {
      {"Zm9v!", "Invalid Base64 character '!' at position 4"},
      {"Zm-v", "Invalid Base64 character '-' at position 2"},
      {std::string("Zm\0v", 4), "Invalid Base64 character byte 0 at position 2"},
      {"Zm\xC3\xA9", "Invalid Base64 character byte 195 at position 2"},
      {"Zg==Zg==", "Invalid Base64 character 'Z' at position 4"},
      {"=Zg=", "Invalid Base64 character '=' at position 0"},
      {"Zm9v=", "Invalid Base64 character '=' at position 4"},
      {"Zm9===", "Invalid Base64 character '=' at position 4"},
      {"Zm9vY", "Invalid Base64 length: one character left over at the end"},
      {"Zg=", "Invalid Base64 padding at the end"},
  };
  // Positions count from 0 over the raw text. A lone last character carries 6 bits, too few for a
  // byte, hence its own message.
  for (const auto& c : cases) {
    try {
      Base64Decode(c.text);
      // Without this, a decoder that accepted the text would pass unnoticed.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace pnd
