// PDF417 symbols read back by an independent decoder (ZXingReader): the decoded bytes must be
// the code with its escapes resolved.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "barcodes/pdf417.h"
#include "foundation/text_encoding.h"
#include "support/barcode_reader.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using Level = TQZLPdf417CorrectionLevel;

struct Input {
  std::string code;
  Level level = Level::Auto;
  int cols = 0, rows = 0;
  bool truncated = false;
};

std::string Describe(const Input& in) {
  std::string s = in.code.size() > 60 ? in.code.substr(0, 60) + "...(" +
                                            std::to_string(in.code.size()) + ")"
                                      : in.code;
  return "\"" + s + "\" level " + std::to_string(Ord(in.level)) + " grid " +
         std::to_string(in.cols) + "x" + std::to_string(in.rows) +
         (in.truncated ? " truncated" : "");
}

// What a reader should return: every byte, escapes resolved, ECIs removed. Only escapes that the
// encoder accepts appear in these tests.
std::string Resolve(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    const char d = text[i + 1];
    if (std::isdigit(static_cast<unsigned char>(d))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 3)));
      i += 4;
    } else if (d == 'x' || d == 'X') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 4;
    } else if (d == 'g' || d == 'G') {
      i += 8;
    } else if (d == '\\') {
      out += '\\';
      i += 2;
    } else {
      out += '\\';
      i += 1;
    }
  }
  return out;
}

// Row height of three modules, as a printed symbol has it (the item's default is two).
test::ModuleRows Image(const std::vector<std::string>& rows) {
  test::ModuleRows out;
  for (const std::string& r : rows)
    for (int i = 0; i < 3; ++i) out.push_back(r);
  return out;
}

class Pdf417Decode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveTool("ZXingReader")) GTEST_SKIP() << "ZXingReader is not installed";
  }

  // Encodes every input, reads all images back in a few parallel batches and compares. Inputs
  // the encoder refuses fail the test unless `allowRefusal`; answers how many were decoded.
  int EncodeAndDecode(const std::vector<Input>& inputs, const std::string& tag,
                      bool allowRefusal = false) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(PONDARI_TEST_TMP) + "/" + info->name() + "_" + tag;
    test::RunCommand("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    std::vector<std::string> files;
    std::map<std::string, size_t> inputOf;
    TPDF417 enc;
    TPdf417Symbol symbol;
    for (size_t i = 0; i < inputs.size(); ++i) {
      const Input& in = inputs[i];
      const TPdf417Error error = enc.EncodeSymbol(in.code, in.level, static_cast<int16_t>(in.cols),
                                                  static_cast<int16_t>(in.rows), symbol);
      if (error != TPdf417Error::peNone) {
        EXPECT_TRUE(allowRefusal) << Describe(in) << ": " << Pdf417ErrorText(error);
        continue;
      }
      const std::string file = dir + "/" + std::to_string(i) + ".pgm";
      test::WriteModulesPgm(file,
                            Image(PDF417ModuleRows(symbol.words, symbol.xCount, symbol.yCount,
                                                   symbol.errorLevel, in.truncated)),
                            2, 4);
      files.push_back(file);
      inputOf[file] = i;
    }
    // A handful of reader processes at once keeps the run short.
    const size_t batches = std::min<size_t>(8, files.size());
    std::vector<std::future<std::vector<test::DecodeResult>>> jobs;
    for (size_t b = 0; b < batches; ++b) {
      std::vector<std::string> part;
      for (size_t i = b; i < files.size(); i += batches) part.push_back(files[i]);
      jobs.push_back(std::async(std::launch::async,
                                [part] { return test::DecodeFiles(part, "-format PDF417"); }));
    }
    std::map<std::string, test::DecodeResult> results;
    for (auto& job : jobs)
      for (test::DecodeResult& r : job.get()) results.emplace(r.file, r);
    int decoded = 0;
    for (const std::string& file : files) {
      const Input& in = inputs[inputOf[file]];
      auto it = results.find(file);
      if (it == results.end() || !it->second.found) {
        ADD_FAILURE() << "not decoded: " << Describe(in) << " (" << file << ")";
        continue;
      }
      EXPECT_EQ(it->second.format, "PDF417") << Describe(in);
      EXPECT_EQ(test::HexDump(it->second.bytes), test::HexDump(Resolve(in.code))) << Describe(in);
      ++decoded;
    }
    return decoded;
  }
};

TEST_F(Pdf417Decode, CharactersDigitsAndText) {
  std::vector<Input> inputs;
  for (const char* one : {"A", "z", "5", "~", " ", "\\", ";"}) inputs.push_back({one});
  std::string digits;
  for (int i = 0; i < 60; ++i) {
    digits += static_cast<char>('0' + (i * 3 + 1) % 10);
    inputs.push_back({digits});
  }
  for (int len : {88, 89, 90, 100, 133, 500, 1000}) {
    std::string d;
    for (int i = 0; i < len; ++i) d += static_cast<char>('0' + (i * 7 + len) % 10);
    inputs.push_back({d});
    inputs.push_back({"0" + d.substr(1)});  // a leading zero survives the leading 1
  }
  for (const char* text : {
           "ABC", "Hello, World!", "Pondari label 2024-06-01 Lot#A17/b Qty=42",
           "ABC12345678901234567xyz", "x12345678901234y", "12345678901234567A",
           "12345678901234567ABC", "lower UPPER MiXeD 09 ;<>@[]_`~!\"|()?{}' &,:#-.$/+%*=^",
           "a;b;c;;d;;;e", "aB cD eF", ";;;;;;;;", "@@@@aaaa@@@@AAAA1111@@@@",
           "The quick brown fox jumps over the lazy dog 0123456789 times."}) {
    inputs.push_back({text});
  }
  // Control characters and line ends typed as they are (no byte above 127, so no ECI).
  inputs.push_back({std::string("line 1\nline 2\r\n\ttab\x01\x02\x1f end\x7f")});
  inputs.push_back({std::string(1, '\0')});
  EncodeAndDecode(inputs, "text");
}

TEST_F(Pdf417Decode, Escapes) {
  std::vector<Input> inputs;
  for (const char* code : {"\\\\", "a\\\\b", "\\065\\066", "\\x41\\x62\\X7e", "tab\\009lf\\010cr\\013",
                           "\\q", "end\\", "\\G000003X", "12345678901234567\\065",
                           // An ECI after an odd or even number of values in every sub-mode.
                           "A\\G000003B", "AB\\G000003C", "a\\G000003b", "ab\\G000003c",
                           "abc\\G000003D", "1\\G000003A", "12\\G000003a", "1\\G0000032",
                           ";\\G000003;", ";;\\G000003a", ";\\G000003A", "A;\\G000003B",
                           "a;\\G000003;", "\\G000003A\\G000003b\\G0000031", "A\\G000026B",
                           "x\\G000900y", "x\\G810900y"}) {
    inputs.push_back({code});
  }
  // Every character that text compaction holds, through decimal and hexadecimal escapes.
  std::string dec, hex;
  for (int c : {9, 10, 13}) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\%03d", c);
    dec += buf;
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    hex += buf;
  }
  for (int c = 32; c <= 126; ++c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\%03d", c);
    dec += buf;
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    hex += buf;
  }
  inputs.push_back({dec});
  inputs.push_back({hex});
  EncodeAndDecode(inputs, "escapes");
}

TEST_F(Pdf417Decode, GridsLevelsAndTruncated) {
  const std::string text = "Grid test 1234567890123456789 mixed; Text <with> punctuation!";
  std::vector<Input> inputs;
  for (int level = 0; level <= 8; ++level) {
    inputs.push_back({text, static_cast<Level>(level)});
    inputs.push_back({text, static_cast<Level>(level), 0, 0, true});
  }
  for (int cols : {1, 2, 3, 5, 10, 20, 30}) inputs.push_back({text, Level::Auto, cols, 0});
  for (int rows : {1, 3, 10, 40, 90}) inputs.push_back({text, Level::Auto, 0, rows});
  for (auto [cols, rows] : std::vector<std::pair<int, int>>{{5, 20}, {30, 30}, {4, 90}, {10, 10}}) {
    inputs.push_back({text, Level::Level2, cols, rows});
    inputs.push_back({text, Level::Level2, cols, rows, true});
  }
  for (const char* t : {"A", "ABC", "12345678901234567", "truncated"})
    inputs.push_back({t, Level::Auto, 0, 0, true});
  EncodeAndDecode(inputs, "grids");
}

// The longest code of a kind that one symbol holds, and one character more is refused.
TEST_F(Pdf417Decode, LongestCodes) {
  struct Kind {
    const char* name;
    std::string unit;
    Level level;
  } kinds[] = {
      {"digits", "3141592653", Level::Auto},
      {"upper", "ABCDEFGHIJ", Level::Auto},
      {"lower", "abcdefghij", Level::Auto},
      {"mixed", "Ab1;xY 9-z", Level::Auto},
      {"punctuation", ";<>@[\\]_`~", Level::Auto},
      {"digits level 8", "2718281828", Level::Level8},
      {"text level 0", "Text Level", Level::Level0},
  };
  std::vector<Input> inputs;
  TPDF417 enc;
  TPdf417Symbol s;
  for (const Kind& k : kinds) {
    auto code = [&k](int len) {
      std::string out;
      while (static_cast<int>(out.size()) < len) out += k.unit;
      out.resize(len);
      // Never end inside an escape: a lone backslash at the end stays one.
      return out;
    };
    auto fits = [&](int len) { return enc.EncodeSymbol(code(len), k.level, 0, 0, s) == TPdf417Error::peNone; };
    int lo = 1, hi = 4000;  // fits(lo), !fits(hi)
    ASSERT_TRUE(fits(lo));
    ASSERT_FALSE(fits(hi));
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    ASSERT_TRUE(fits(lo)) << k.name;
    EXPECT_LE(s.xCount * s.yCount, kPdf417MaxSymbolCodeWords) << k.name;
    EXPECT_EQ(enc.EncodeSymbol(code(lo + 1), k.level, 0, 0, s), TPdf417Error::peTooManyCodeWords)
        << k.name << " " << lo + 1;
    inputs.push_back({code(lo), k.level});
    inputs.push_back({code(lo), k.level, 0, 0, true});
  }
  EncodeAndDecode(inputs, "longest");
}

// Accented letters and Windows-1252 characters come back as typed: the symbol names its
// character set, so a reader does not guess another.
TEST_F(Pdf417Decode, Windows1252TextsReadBackAsTyped) {
  std::vector<std::string> texts = {"https://bäckerei.example/brötchen?x=1", "Preis: 3,50 € – „gut“",
                                    "Zeile 1\nZeile 2 ÄÖÜß\r\nçà", "é"};
  std::string every;  // every character Windows-1252 has, twice, in a long code
  for (int round = 0; round < 2; ++round)
    for (int b = 32; b < 256; ++b)
      if (b != 127 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) every += Win1252ToUtf8(std::string(1, static_cast<char>(b)));
  texts.push_back(every);
  const std::string dir = std::string(PONDARI_TEST_TMP) + "/pdf417_win1252";
  test::RunCommand("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
  std::vector<std::string> files;
  for (size_t i = 0; i < texts.size(); ++i) {
    TPDF417 enc;
    TPdf417Symbol symbol;
    ASSERT_EQ(enc.EncodeSymbol(Utf8ToWin1252(texts[i]), Level::Auto, 0, 0, symbol), TPdf417Error::peNone) << texts[i];
    files.push_back(dir + "/" + std::to_string(i) + ".pgm");
    test::WriteModulesPgm(files.back(), Image(PDF417ModuleRows(symbol.words, symbol.xCount, symbol.yCount,
                                                               symbol.errorLevel, false)), 2, 4);
  }
  const std::vector<test::DecodeResult> results = test::DecodeFiles(files, "-format PDF417");
  ASSERT_EQ(results.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(results[i].found) << texts[i];
    // The reader's text stops at a line end; its bytes hold the whole code.
    if (texts[i].find('\n') == std::string::npos) EXPECT_EQ(results[i].text, texts[i]);
    EXPECT_EQ(test::HexDump(results[i].bytes), test::HexDump(Utf8ToWin1252(texts[i])));
  }
}

// Random codes from a fixed seed, mixing sub-modes, digit runs, escapes, ECIs, control bytes,
// levels, grids and truncation.
TEST_F(Pdf417Decode, RandomCodesReadBack) {
  std::mt19937 rng(15438);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = "abcdefghijklmnopqrstuvwxyz",
                    mixed = "0123456789&,:#-.$/+%*=^ ", punct = ";<>@[]_`~!,:-.$/\"|*()?{}'";
  std::vector<Input> inputs;
  for (int n = 0; n < 5000; ++n) {
    Input in;
    const int pieces = 1 + pick(n % 10 == 0 ? 60 : 12);
    for (int p = 0; p < pieces; ++p) {
      const int len = 1 + pick(8);
      switch (pick(12)) {
        case 0: case 1: for (int i = 0; i < len; ++i) in.code += upper[pick(26)]; break;
        case 2: case 3: for (int i = 0; i < len; ++i) in.code += lower[pick(26)]; break;
        case 4: for (int i = 0; i < len; ++i) in.code += mixed[pick(static_cast<int>(mixed.size()))]; break;
        case 5: for (int i = 0; i < len; ++i) in.code += punct[pick(static_cast<int>(punct.size()))]; break;
        case 6: for (int i = 0, m = 1 + pick(50); i < m; ++i) in.code += static_cast<char>('0' + pick(10)); break;
        case 7: {
          const int codes[] = {9, 10, 13, 32 + pick(95)};
          char buf[16];
          std::snprintf(buf, sizeof buf, pick(2) ? "\\%03d" : "\\x%02X", codes[pick(4)]);
          in.code += buf;
          break;
        }
        case 8: in.code += pick(2) ? "\\G000003" : "\\G000026"; break;
        case 9: in.code += pick(2) ? "\\\\" : "\\ "; break;  // a lone backslash stays one
        case 10: in.code += static_cast<char>(pick(2) ? pick(32) : 127 + pick(129)); break;
        default: in.code += ' '; break;
      }
    }
    if (Resolve(in.code).empty()) in.code += 'Z';
    const int level = pick(12);
    in.level = level >= 9 ? Level::Auto : static_cast<Level>(level);
    if (pick(5) == 0) in.cols = 1 + pick(30);
    else if (pick(5) == 0) in.rows = 3 + pick(40);
    in.truncated = pick(5) == 0;
    inputs.push_back(in);
  }
  // Random grids and high levels can be too small for long codes; those are refused, not drawn.
  const int decoded = EncodeAndDecode(inputs, "random", true);
  EXPECT_GT(decoded, 4500);
}

}  // namespace
}  // namespace pnd
