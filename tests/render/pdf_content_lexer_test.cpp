// The text layer's content lexer reads a stream as qpdf's tokenizer does (the same tokens, places
// and values up to the end or the first bad token) on the fuzz targets' seed files, their pages'
// content and random streams of every kind of token, glued and cut at random; and it reads the
// values the page walk needs as PDF means them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "render/pdf/pdf_content_lexer.h"
#include "tests/fuzz/content_tokens_check.h"
#include "tests/fuzz/pdf_read_check.h"

namespace pnd::pdfedit {
namespace {

// A random content stream: tokens of every kind, well and badly formed, between blanks of every
// kind or none; inline images with data that holds EI or not; now and then junk bytes or a cut.
std::string RandomStream(std::mt19937& aRandom) {
  static const std::vector<std::string> kTokens = {
      "0", "12", "-3", "+4", "5.", "-.5", "+.25", ".", "-", "+", "--5", "1.2.3", "1e5", "0x10", "00012.500",
      "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
      "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
      "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999.5",
      "true", "false", "null", "truex", "/F5", "/N#41#42", "/#G", "/A#4", "/#00", "/a#2300", "/", "//x", "/\x80\xff",
      "(a)", "(a (nested (deep)) b)", "(esc \\( \\) \\\\ \\n\\r\\t\\b\\f \\101\\7\\0777 \\x)", "(line\r\nend\rcr\\\r\nx)",
      "(\\\nsplit)", "()", "(unbalanced ( )", "<>", "<0001>", "<41 42\n43>", "<4>", "<4g>", "<<", ">>", "<< /K 1 >>",
      "[", "]", "{", "}", ")", ">", "% comment\n", "%c\r", "q", "Q", "BT", "ET", "Tf", "Td", "Tj", "TJ", "'", "\"",
      "cm", "Do", "BDC", "EMC", "T*", "ab1", "\x01\x02", "BI /W 1 /H 1 ID \x01 EI", "BI ID\nEI", "ID \x01EI EI",
      "ID EIx EI", "ID \nEI\x01", "ID  EI BT", "ID\x01 EI", "EI"};
  static const char kBlanks[] = {' ', '\n', '\r', '\t', '\f', '\v', '\0'};
  std::string out;
  const int count = std::uniform_int_distribution<int>(0, 40)(aRandom);
  for (int i = 0; i < count; ++i) {
    const int pick = std::uniform_int_distribution<int>(0, 99)(aRandom);
    if (pick < 4) {
      out += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(aRandom));
    } else {
      out += kTokens[std::uniform_int_distribution<size_t>(0, kTokens.size() - 1)(aRandom)];
    }
    const int gap = std::uniform_int_distribution<int>(0, 9)(aRandom);
    if (gap < 7) out += kBlanks[gap == 0 ? std::uniform_int_distribution<int>(0, 6)(aRandom) : 0];
  }
  if (!out.empty() && std::uniform_int_distribution<int>(0, 4)(aRandom) == 0)
    out.resize(std::uniform_int_distribution<size_t>(0, out.size())(aRandom));
  return out;
}

TEST(PdfContentLexer, ReadsAsQpdfsTokenizerDoes) {
  std::vector<std::string> inputs;
  // Every fuzz target's seeds, read as content; the PDF files' pages' content too.
  const std::filesystem::path corpora = std::filesystem::path(PONDARI_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpora)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (inputs.back().rfind("%PDF", 0) == 0)
      for (const std::string& content : fuzz::ReadPdf(inputs.back()).contents) inputs.push_back(content);
  }
  std::mt19937 random(98);
  for (int i = 0; i < 4000; ++i) inputs.push_back(RandomStream(random));
  int bad = 0;
  for (const std::string& input : inputs) {
    const std::string problem = fuzz::ContentTokensDiffer(input);
    EXPECT_EQ(problem, "") << input;
    TContentLexer lexer(input);
    TContentToken t;
    do t = lexer.Next();
    while (t.kind != TContentTokenKind::kEnd && t.kind != TContentTokenKind::kBad);
    bad += t.kind == TContentTokenKind::kBad;
  }
  // (Both ends are met: streams that read to their end and streams that do not.)
  EXPECT_GT(bad, 100);
  EXPECT_LT(bad, static_cast<int>(inputs.size()) - 100);
}

TEST(PdfContentLexer, ReadsValuesAsPdfMeansThem) {
  struct TNumber {
    const char* text;
    bool number;
    double value;
  };
  for (const TNumber& c : std::vector<TNumber>{{"12", true, 12}, {"+4", true, 4}, {"-.5", true, -0.5}, {"5.", true, 5},
                                               {"00012.500", true, 12.5}, {"1e400", false, 0}, {"--5", false, 0}}) {
    SCOPED_TRACE(c.text);
    double value = 0;
    EXPECT_EQ(ContentNumber(c.text, value), c.number);
    if (c.number) EXPECT_EQ(value, c.value);
  }
  // Read as from_chars reads them, short or long, every digit count and point.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 19);
    const int point = static_cast<int>(random() % (digits + 2));
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    double fast = 0, exact = 0;
    ASSERT_TRUE(ContentNumber(text, fast)) << text;
    std::from_chars(text.data(), text.data() + text.size(), exact);
    ASSERT_EQ(fast, exact) << text;
    ASSERT_EQ(std::signbit(fast), std::signbit(exact)) << text;
  }
  struct TString {
    const char* token;
    std::string bytes;
  };
  for (const TString& c : std::vector<TString>{{"<0001>", std::string("\0\1", 2)},
                                               {"<4 1\n4>", "A@"},
                                               {"(a(b)\\)\\\\)", "a(b))\\"},
                                               {"(\\101\\1012\\0777)", std::string("AA2\x3f" "7", 5)},
                                               {"(x\r\ny\rz\\\r\nw\\\nv)", "x\ny\nzwv"},
                                               {"(\\q\\n)", "q\n"}}) {
    SCOPED_TRACE(c.token);
    char buffer[16];
    const size_t count = ContentStringBytes(c.token, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, count), c.bytes);
  }
  EXPECT_EQ(ContentName("/F#35#2f#G"), std::string("/F5/\0G", 6));
  static_assert(TContentLexer::Op("Tj") != TContentLexer::Op("TJ") && TContentLexer::Op("BDCX") == 0);
}

}  // namespace
}  // namespace pnd::pdfedit
