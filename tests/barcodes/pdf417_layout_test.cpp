// Module rows of PDF417 symbols: start and stop patterns, row indicators and clusters by row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "barcodes/pdf417.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

const char* kStart = "11111111010101000";      // 8 1 1 1 1 1 1 3
const char* kStop = "111111101000101001";      // 7 1 1 3 1 1 1 2 1

std::string Bits(uint32_t pattern) {
  std::string s;
  for (int bit = 16; bit >= 0; --bit) s += (pattern >> bit) & 1 ? '1' : '0';
  return s;
}

// Reads the 17 modules at `at` back to the codeword of that cluster.
int CodeWordAt(const std::string& row, size_t at, int cluster) {
  static std::map<std::pair<int, std::string>, int> reverse = [] {
    std::map<std::pair<int, std::string>, int> m;
    for (int c : {0, 3, 6})
      for (int w = 0; w <= 928; ++w) m[{c, Bits(PDF417Pattern(c, w))}] = w;
    return m;
  }();
  auto it = reverse.find({cluster, row.substr(at, 17)});
  return it == reverse.end() ? -1 : it->second;
}

TEST(Pdf417Patterns, TableEntriesAndClusterProperty) {
  // Entries as the standard's table lists them.
  struct Case {
    int cluster, codeWord;
    const char* modules;
  } cases[] = {
      {0, 0, "11101010111000000"},
      {0, 1, "11110101011110000"},
      {0, 56, "11010011000111000"},
      {6, 924, "10000011110010100"},
      {6, 928, "11100011111101010"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bits(PDF417Pattern(c.cluster, c.codeWord)), c.modules);

  // Every pattern: four bars and four spaces over 17 modules, its cluster given by its bar
  // widths, and distinct within its cluster.
  for (int cluster : {0, 3, 6}) {
    std::map<uint32_t, int> seen;
    for (int w = 0; w <= 928; ++w) {
      const std::string m = Bits(PDF417Pattern(cluster, w));
      std::vector<int> widths;
      for (size_t i = 0; i < m.size(); ++i) {
        if (i == 0 || m[i] != m[i - 1]) widths.push_back(0);
        ++widths.back();
      }
      ASSERT_EQ(m[0], '1');
      ASSERT_EQ(widths.size(), 8u) << cluster << " " << w;
      ASSERT_EQ((widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9, cluster) << w;
      ASSERT_TRUE(seen.emplace(PDF417Pattern(cluster, w), w).second) << cluster << " " << w;
    }
  }
  EXPECT_THROW(PDF417Pattern(1, 0), EArgumentOutOfRangeException);
  EXPECT_THROW(PDF417Pattern(0, 929), EArgumentOutOfRangeException);
}

TEST(Pdf417Rows, RowIndicatorsAndClusters) {
  // Six rows of three columns at level 2: the indicators carry the row count, the level and the
  // column count in turn.
  const int cols = 3, rows = 6, level = 2;
  TCodeWords words{};
  for (int i = 0; i < cols * rows; ++i) words[i] = static_cast<uint16_t>(100 + i);
  const std::vector<std::string> out = PDF417ModuleRows(words, cols, rows, level, false);
  ASSERT_EQ(out.size(), 6u);
  struct Expect {
    int cluster, left, right;
  } expected[] = {
      {0, 1, 2},   {3, 8, 1},   {6, 2, 8},     // q = 0: (R-1)/3 = 1, L*3 + (R-1)%3 = 8, C-1 = 2
      {0, 31, 32}, {3, 38, 31}, {6, 32, 38},   // q = 30
  };
  for (int r = 0; r < rows; ++r) {
    const std::string& row = out[r];
    ASSERT_EQ(row.size(), 17u * cols + 69);
    EXPECT_EQ(row.substr(0, 17), kStart);
    EXPECT_EQ(row.substr(row.size() - 18), kStop);
    const Expect& e = expected[r];
    EXPECT_EQ(CodeWordAt(row, 17, e.cluster), e.left) << r;
    for (int j = 0; j < cols; ++j)
      EXPECT_EQ(CodeWordAt(row, 34 + 17 * j, e.cluster), 100 + r * cols + j) << r << " " << j;
    EXPECT_EQ(CodeWordAt(row, 34 + 17 * cols, e.cluster), e.right) << r;
  }

  // Truncated: no right indicator, the stop is one bar.
  const std::vector<std::string> compact = PDF417ModuleRows(words, cols, rows, level, true);
  for (int r = 0; r < rows; ++r) {
    ASSERT_EQ(compact[r].size(), 17u * cols + 35);
    EXPECT_EQ(compact[r].substr(0, compact[r].size() - 1), out[r].substr(0, 17 * cols + 34));
    EXPECT_EQ(compact[r].back(), '1');
  }
}

TEST(Pdf417Rows, WidthsOfGrids) {
  TCodeWords words;
  words.fill(kPdf417Pad);
  for (auto [cols, rows] : std::vector<std::pair<int, int>>{{1, 3}, {30, 3}, {1, 90}, {30, 90}, {7, 11}}) {
    for (bool truncated : {false, true}) {
      const auto out = PDF417ModuleRows(words, cols, rows, 8, truncated);
      ASSERT_EQ(static_cast<int>(out.size()), rows);
      for (const std::string& row : out)
        ASSERT_EQ(row.size(), static_cast<size_t>(17 * cols + (truncated ? 35 : 69)));
    }
  }
}

TEST(Pdf417Rows, RefusesWhatCannotBeDrawn) {
  TCodeWords words;
  words.fill(kPdf417Pad);
  struct Case {
    int cols, rows, level;
  } cases[] = {{0, 3, 0}, {31, 3, 0}, {1, 2, 0}, {1, 91, 0}, {1, 3, -1}, {1, 3, 9}};
  for (const Case& c : cases)
    EXPECT_THROW(PDF417ModuleRows(words, c.cols, c.rows, c.level, false),
                 EArgumentOutOfRangeException)
        << c.cols << " " << c.rows << " " << c.level;
  std::vector<uint16_t> few(8, 900);
  EXPECT_THROW(PDF417ModuleRows(few, 3, 3, 0, false), EArgumentOutOfRangeException);
  words[5] = 929;
  EXPECT_THROW(PDF417ModuleRows(words, 3, 3, 0, false), EArgumentOutOfRangeException);
  EXPECT_NO_THROW(PDF417ModuleRows(words, 1, 5, 0, false));  // 929 lies outside the grid
}

}  // namespace
}  // namespace pnd
