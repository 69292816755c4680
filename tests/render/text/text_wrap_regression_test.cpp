// The word wraps keep their lines: a fixed table of generated inputs (shapes, boxes, paddings,
// spacings, fonts and texts with breaks and runs of blanks, many of them reaching the downward
// search of the shapes whose width varies by line) and the lines each gave when the table was
// made. Any change to how the wraps search or measure must leave every one of them as it was.
//
// The table is data/text_wrap_cases.txt. To make it again after a deliberate change of the
// lines, run this program with PONDARI_WRITE_WRAP_CASES=1 and review the difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/text/text_measure.h"

namespace pnd {
namespace {

const std::string kTable = std::string(PONDARI_TEST_DATA) + "/text_wrap_cases.txt";

struct TWrapInput {
  bool flow = false;
  int font = 0;
  int32_t fontHeight = 0;
  std::string text;
  int32_t width = 0, height = 0, padH = 0, padV = 0;
  int kind = 0;  // flow type, or horizontal * 3 + vertical alignment
  float inter = 1;
};

const char* const kFonts[] = {"Courier New", "Arial", "Times New Roman"};

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

// The inputs: reproducible from the generator's raw output alone, so the table never depends on
// a library's distributions.
std::vector<TWrapInput> Inputs() {
  std::mt19937 gen(20261212);
  auto pick = [&](uint32_t n) { return static_cast<int32_t>(gen() % n); };
  const char* const pieces[] = {"a", "b", "W", "i", " ", "  ", "\r", "\n", "\r\n", "\xC3\xA9",
                                "word", "longerword", "\xE2\x82\xAC", "m", "."};
  const float inters[] = {1.0f, 0.5f, 1.5f, 0.0f, 0.01f, 0.001f, 2.0f, -1.0f, 0.2f, 0.75f};
  std::vector<TWrapInput> out;
  for (int n = 0; n < 900; ++n) {
    TWrapInput in;
    in.flow = n % 3 != 0;
    in.font = pick(3);
    in.fontHeight = 500 + pick(6000);
    const int parts = pick(12);
    for (int k = 0; k < parts; ++k) in.text += pieces[pick(15)];
    switch (pick(4)) {
      case 0: in.width = pick(20000); break;
      case 1: in.width = 2000 + pick(100000); break;
      case 2: in.width = -pick(5000); break;
      default: in.width = pick(400000); break;
    }
    switch (pick(5)) {
      case 0: in.height = 0; break;
      case 1: in.height = pick(30000); break;
      case 2: in.height = pick(300000); break;
      case 3: in.height = -pick(3000); break;
      default: in.height = 100000 + pick(900000); break;
    }
    in.padH = pick(4) == 0 ? pick(3000) - 500 : 0;
    in.padV = pick(3) == 0 ? pick(3000) - 500 : 0;
    in.kind = in.flow ? pick(15) : pick(12);
    in.inter = inters[pick(10)];
    out.push_back(in);
  }
  // Tall shapes that vary by line, small line steps and words about as wide as the shape: the
  // downward search for a wide enough band runs over many thousands of steps, in both halves,
  // and with negative paddings past the bottom of the shape.
  const int varying[] = {0, 4, 10, 11, 12};
  const char* const words[] = {"WWWW", "a WWWWWW", "mmmmmmmmmm b", "W\nWWWWWWWW", "i iii WWWWW"};
  for (int n = 0; n < 150; ++n) {
    TWrapInput in;
    in.flow = true;
    in.font = pick(3);
    in.fontHeight = 1000 + pick(3000);
    in.text = words[pick(5)];
    in.kind = varying[pick(5)];
    in.width = 2000 + pick(40000);
    in.height = 10000 + pick(250000);
    in.padV = pick(3) == 0 ? -pick(60000) : pick(2000);
    in.inter = 0.0005f + static_cast<float>(pick(3000)) / 1000000.0f;
    out.push_back(in);
  }
  return out;
}

// One line of the table: the input, the result and every line of the wrap.
std::string Wrap(const TWrapInput& in) {
  int32_t asc, des, und, lh;
  double ratio;
  TPNDCalc::FontSettings(kFonts[in.font], in.fontHeight, false, false, asc, des, und, lh, ratio);
  TxtLines lines;
  int32_t result = 0;
  if (in.flow)
    result = TPNDCalc::CalcFlowTxtPoints(in.text, lines, in.width, in.height, in.padH, in.padV,
                                         static_cast<TQZLFlowType>(in.kind), in.inter);
  else
    result = TPNDCalc::CalcTxtPts(in.text, lines, in.width, in.height, in.padH, in.padV,
                                  static_cast<TQZLHorzAlign>(in.kind / 3),
                                  static_cast<TQZLVertAlign>(in.kind % 3), in.inter);
  std::ostringstream os;
  os << (in.flow ? "flow " : "box ") << in.font << ' ' << in.fontHeight << ' ' << Hex(in.text)
     << ' ' << in.width << ' ' << in.height << ' ' << in.padH << ' ' << in.padV << ' ' << in.kind
     << ' ' << in.inter << " = " << result;
  for (const TQZLTxtInf& l : lines) os << " " << l.txF << "," << l.txT << "," << l.bX << "," << l.bY;
  return os.str();
}

TEST(TextWrapRegression, EveryTabledInputGivesTheSameLines) {
  const std::vector<TWrapInput> inputs = Inputs();
  if (std::getenv("PONDARI_WRITE_WRAP_CASES")) {
    std::ofstream table(kTable, std::ios::binary);
    for (const TWrapInput& in : inputs) table << Wrap(in) << "\n";
    GTEST_SKIP() << "table written to " << kTable;
  }
  std::ifstream table(kTable, std::ios::binary);
  ASSERT_TRUE(table) << kTable;
  std::string expected;
  size_t n = 0;
  for (; n < inputs.size() && std::getline(table, expected); ++n)
    EXPECT_EQ(Wrap(inputs[n]), expected) << "case " << n;
  EXPECT_EQ(n, inputs.size()) << "the table is shorter than the generated inputs";
}

}  // namespace
}  // namespace pnd
