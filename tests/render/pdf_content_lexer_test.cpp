// The text layer's content lexer reads a stream as qpdf's tokenizer does (the same tokens, places
// and values up to the end or the first bad token) on the fuzz targets' seed files, their pages'
// content, random streams of every kind of token, glued and cut at random, and a page as Qt
// writes it mutated at random; its operator reader reads them as their tokens one by one give
// them; and it reads the values the page walk needs as PDF means them.
#include <gtest/gtest.h>

#include <algorithm>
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

// A page's content as Qt writes it (paths, a text object a glyph a move, a picture), mutated at
// random: bytes changed to others (syntax characters and blanks among them), taken out or doubled.
std::string MutatedPage(std::mt19937& aRandom) {
  static const std::string kPage =
      "/GSa gs /CSp cs /CSp CS\n0.060000000 0 0 -0.060000000 0 842 cm\nq q\nQ\nQ q\n"
      "/CSp cs 1 1 1 scn\n/GSa gs\n47.2440948 118.244094 m\n3259.84252 118.244094 l\nh\nf*\nQ\nq\n"
      "0 0 0 SCN\n4.72440958 w 0 J 4 M 0 j []0  d\nq\n1 0 0 1 189 440.980468 cm\n/CSp cs 0 0 0 scn\n"
      "BT\n/F7 148 Tf 1 0 0 -1 0 0 Tm\n0 0 Td <0001> Tj\n81.0937500 0 Td <0002> Tj\n-42.9218750 0 Td <000a> Tj\n"
      "ET\nQ\nq\n7.87500000 0 0 7.87500000 2315 1181 cm\n96 0 0 -96 0 96 cm /Im10  Do\nQ\n"
      "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xff EI Q\n/Span << /ActualText (a\\(b) >> BDC [(x) -20 (y)] TJ EMC\n";
  static const char kBytes[] = " \n\r\t\0/<>[](){}%#.+-0159aeETjQqd";
  std::string out = kPage;
  const int edits = std::uniform_int_distribution<int>(0, 6)(aRandom);
  for (int i = 0; i < edits && !out.empty(); ++i) {
    const size_t at = std::uniform_int_distribution<size_t>(0, out.size() - 1)(aRandom);
    const char byte = std::uniform_int_distribution<int>(0, 9)(aRandom) == 0
                          ? static_cast<char>(std::uniform_int_distribution<int>(0, 255)(aRandom))
                          : kBytes[std::uniform_int_distribution<size_t>(0, sizeof kBytes - 2)(aRandom)];
    switch (std::uniform_int_distribution<int>(0, 2)(aRandom)) {
      case 0: out[at] = byte; break;
      case 1: out.erase(at, std::uniform_int_distribution<size_t>(1, 4)(aRandom)); break;
      default: out.insert(at, 1, byte); break;
    }
  }
  return out;
}

// Every input the lexer is checked on: the fuzz targets' seed files (the PDF files' pages' content
// too), random streams and mutated pages.
const std::vector<std::string>& Inputs() {
  static const std::vector<std::string> inputs = [] {
    std::vector<std::string> out;
    const std::filesystem::path corpora = std::filesystem::path(PONDARI_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpora)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (out.back().rfind("%PDF", 0) == 0)
        for (const std::string& content : fuzz::ReadPdf(out.back()).contents) out.push_back(content);
    }
    std::mt19937 random(98);
    for (int i = 0; i < 4000; ++i) out.push_back(RandomStream(random));
    for (int i = 0; i < 2000; ++i) out.push_back(MutatedPage(random));
    return out;
  }();
  return inputs;
}

TEST(PdfContentLexer, ReadsAsQpdfsTokenizerDoes) {
  const std::vector<std::string>& inputs = Inputs();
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

// The operator reader gives the operators the lexer's tokens give one by one (the fuzz target's
// check), on streams read to their end and streams that are not.
TEST(PdfContentLexer, ReadsOperatorsAsTheTokensGo) {
  int complete = 0;
  for (const std::string& input : Inputs()) {
    ASSERT_EQ(fuzz::ContentOperatorsDiffer(input), "") << input;
    TContentOperators operators(input);
    while (operators.Next()) {
    }
    complete += operators.Complete();
  }
  // (Both ends are met: streams read to their end and streams that are not.)
  EXPECT_GT(complete, 100);
  EXPECT_LT(complete, static_cast<int>(Inputs().size()) - 100);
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
    if (c.number) {
      EXPECT_EQ(value, c.value);
    }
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
