/*
 * Pins the paper table and the lookups built on it. The first test compares row count, order,
 * names, sizes and codes with a full copy of the table, then feeds each name back through
 * FindPaper, which returns the code and writes the sizes through its last two arguments. The other
 * tests cover fixed lookups, names that must miss, and the index of the User row.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "foundation/paper_table.h"

namespace pnd {
namespace {

TEST(PaperTable, EveryRowInOrder) {
  struct Row {
    const char* name;
    float width;
    float height;
    uint16_t code;
  };
  const Row expected[] = {
      {"A4", 210, 297, 9},
      {"STATEMENT", 139.7f, 215.9f, 6},
      {"EXECUTIVE", 184.15f, 266.7f, 7},
      {"LETTER", 215.9f, 279.4f, 1},
      {"LEGAL", 215.9f, 355.6f, 5},
      {"A5", 148, 210, 11},
      {"A3", 297, 420, 8},
      {"TABLOID", 279.4f, 431.8f, 3},
      {"LEDGER", 431.8f, 279.4f, 4},
      {"B4", 250, 354, 12},
      {"B5", 182, 257, 13},
      {"Quarto", 215, 275, 15},
      {"Sobre DL", 110, 220, 27},
      {"Sobre C5", 162, 229, 28},
      {"Sobre C3", 324, 458, 29},
      {"Sobre C4", 229, 324, 30},
      {"Sobre C6", 114, 162, 31},
      {"Sobre C65", 114, 229, 32},
      {"Sobre B4", 250, 353, 33},
      {"Sobre B5", 176, 250, 34},
      {"Sobre B6", 176, 125, 35},
      {"Italy", 110, 230, 36},
      {"B4 (ISO)", 250, 353, 42},
      {"Japanese Postcard", 100, 148, 43},
      {"Japanese Doble", 200, 148, 82},
      {"Sobre Invite", 220, 220, 47},
      {"User", 200, 200, 256},
  };
  // Ends the test when the counts differ, because the loop indexes expected by the table's size
  // and would read past its end if the table were longer.
  ASSERT_EQ(std::size(expected), PaperTable.size());
  for (size_t i = 0; i < PaperTable.size(); ++i) {
    const TPaperInfo& row = PaperTable[i];
    EXPECT_EQ(row.Name, expected[i].name) << i;
    EXPECT_EQ(row.Width, expected[i].width) << i;
    EXPECT_EQ(row.Height, expected[i].height) << i;
    EXPECT_EQ(row.Code, expected[i].code) << i;

    // Every row is found by its own name, also in another letter case.
    float w = -1, h = -1;
    std::string lower(row.Name);
    // tolower accepts only EOF or values that fit an unsigned char, so the cast keeps a byte above
    // 0x7F from arriving as a negative number.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindPaper(lower, w, h), row.Code) << lower;
    EXPECT_EQ(w, row.Width);
    EXPECT_EQ(h, row.Height);
  }
}

TEST(PaperTable, FindPaper) {
  float w = 1, h = 2;
  EXPECT_EQ(FindPaper("a4", w, h), 9);
  EXPECT_EQ(w, 210.0f);
  EXPECT_EQ(h, 297.0f);
  EXPECT_EQ(FindPaper("letter", w, h), 1);
  EXPECT_EQ(w, 215.9f);  // the Single nearest to 215.9
  EXPECT_EQ(h, 279.4f);

  // No match: $FFFF and the sizes stay as they were.
  const char* misses[] = {"A0", "", "A4 ", "Sobre", "b4(iso)", "\xC3\xA4" "4"};
  for (const char* name : misses) {
    // Set again for each name, so that a miss which writes a size is reported at that name.
    w = 7;
    h = 8;
    EXPECT_EQ(FindPaper(name, w, h), kNoPaperCode) << name;
    EXPECT_EQ(w, 7.0f);
    EXPECT_EQ(h, 8.0f);
  }
}

TEST(PaperTable, UserPaperIndex) {
  // Counts from zero: 27 rows with User last give 26, and a row added before it moves the number.
  EXPECT_EQ(UserPaperIndex(), 26);
  EXPECT_EQ(PaperTable[static_cast<size_t>(UserPaperIndex())].Name, "User");
}

}  // namespace
}  // namespace pnd
