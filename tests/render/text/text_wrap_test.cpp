// The word wraps, measured in the mono face that "Courier New" maps to. Every glyph there is 1229
// font units wide and ascent plus descent is 1705 + 615 = 2320 units, so at a font height of 2320
// a character is exactly C = 1229 base units wide and a text of k characters k * C: the tables
// below can name every position.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace pnd {

std::ostream& operator<<(std::ostream& os, const TQZLTxtInf& l) {
  return os << "{" << l.txF << "," << l.txT << "," << l.bX << "," << l.bY << "}";
}

namespace {

constexpr int32_t C = 1229;  // one character
constexpr int32_t L = 2320;  // the font height, one line step at interline 1

using HA = TQZLHorzAlign;
using VA = TQZLVertAlign;
using FT = TQZLFlowType;

class TextWrap : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t asc, des, und, lh;
    double ratio;
    TPNDCalc::FontSettings("Courier New", L, false, false, asc, des, und, lh, ratio);
    ASSERT_NE(TPNDCalc::CurrentFaceFile().find("LiberationMono-Regular.ttf"), std::string::npos);
    ASSERT_EQ(asc, 1705);
    ASSERT_EQ(des, 615);
    // Characters no face has (U+3FFFD below) take the missing glyph, of the same width.
    ASSERT_EQ(TPNDCalc::CalcTxtSize("ab\xF0\xBF\xBF\xBD"), 3 * C);
  }
};

struct TBoxCase {
  const char* name;
  const char* text;
  int32_t width, height, padH, padV;
  HA h;
  VA v;
  float inter;
  int32_t result;
  TxtLines lines;
};

TEST_F(TextWrap, BoxWrap) {
  const TBoxCase cases[] = {
      {"empty text", "", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 0, {}},
      {"CR LF is one break", "A\r\nB", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 2 * L,
       {{1, 3, 0, 0}, {4, 1, 0, L}}},
      {"LF CR is one break", "A\n\rB", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 2 * L,
       {{1, 3, 0, 0}, {4, 1, 0, L}}},
      {"LF LF makes an empty line", "A\n\nB", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 3 * L,
       {{1, 2, 0, 0}, {3, 1, 0, L}, {4, 1, 0, 2 * L}}},
      {"CR CR makes an empty line", "A\r\rB", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 3 * L,
       {{1, 2, 0, 0}, {3, 1, 0, L}, {4, 1, 0, 2 * L}}},
      {"a final break counts the empty line after it", "A\n", 10 * C, 0, 0, 0, HA::haLeft,
       VA::vaTop, 1, 2 * L, {{1, 2, 0, 0}}},
      // "aaa bbb" is exactly 7 C: it fits; the blank before "ccc" stays in the first line.
      {"breaks at blanks", "aaa bbb ccc", 7 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 2 * L,
       {{1, 8, 0, 0}, {9, 3, 0, L}}},
      // The fit test counts one blank (2 C + 4 C fits 6 C); the line keeps both and is 7 C wide.
      {"two blanks stay, the test counts one", "aa  bbb", 6 * C, 0, 0, 0, HA::haRight,
       VA::vaTop, 1, L, {{1, 7, -C, 0}}},
      {"two blanks, one unit narrower", "aa  bbb", 6 * C - 1, 0, 0, 0, HA::haRight, VA::vaTop,
       1, 2 * L, {{1, 4, 6 * C - 1 - 2 * C, 0}, {5, 3, 6 * C - 1 - 3 * C, L}}},
      // Leading blanks are measured at the start and after a hard break, not on a wrapped line.
      {"leading blanks", "  ab\n  cd ef", 5 * C, 0, 0, 0, HA::haRight, VA::vaTop, 1, 3 * L,
       {{1, 5, C, 0}, {6, 5, C, L}, {11, 2, 3 * C, 2 * L}}},
      {"blanks only", "   ", 10 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, L, {{1, 3, 0, 0}}},
      {"blanks wider than the line", "      ", 5 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 0, {}},
      {"a first word longer than the line", "abcdefgh ab", 5 * C, 0, 0, 0, HA::haLeft,
       VA::vaTop, 1, 0, {}},
      {"a long word after a break keeps the lines before", "ab\nabcdefgh", 5 * C, 0, 0, 0,
       HA::haLeft, VA::vaTop, 1, 0, {{1, 3, 0, 0}}},
      // A piece that moves to a new line is tested there as on any empty line.
      {"a long word after a short one", "ab abcdefgh", 5 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1,
       0, {{1, 3, 0, 0}}},
      {"a long word after a full line", "abcd abcde abcdef ab", 5 * C, 0, 0, 0, HA::haLeft, VA::vaTop,
       1, 0, {{1, 5, 0, 0}, {6, 6, 0, L}}},
      {"a word exactly as wide as the line after a wrap", "ab abcde", 5 * C, 0, 0, 0, HA::haLeft,
       VA::vaTop, 1, 2 * L, {{1, 3, 0, 0}, {4, 5, 0, L}}},
      // Below the box the piece is never laid out: the walk stops as for any line that does not fit.
      {"a long word that would wrap below the box", "ab abcdefgh", 5 * C, L, 0, 0, HA::haLeft,
       VA::vaTop, 1, L, {{1, 3, 0, 0}}},
      // e-acute is one UTF-16 unit, U+3FFFD two: "é\\u{3FFFD} ab " is 7 units.
      {"non-ASCII and non-BMP positions", "\xC3\xA9\xF0\xBF\xBF\xBD ab \xF0\xBF\xBF\xBD" "c",
       5 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1, 2 * L, {{1, 7, 0, 0}, {8, 3, 0, L}}},
      {"overflow stays top-aligned", "aa bb cc dd", 2 * C, 2 * L, 0, 0, HA::haLeft,
       VA::vaCenter, 1, 2 * L, {{1, 3, 0, 0}, {4, 3, 0, L}}},
      // Block = ascent + descent + one step = 2 L, in a box of 4 L.
      {"centred", "aa bb", 2 * C, 4 * L, 0, 0, HA::haLeft, VA::vaCenter, 1, 4 * L,
       {{1, 3, 0, L}, {4, 2, 0, 2 * L}}},
      {"bottom", "aa bb", 2 * C, 4 * L, 0, 0, HA::haLeft, VA::vaBottom, 1, 4 * L,
       {{1, 3, 0, 2 * L}, {4, 2, 0, 3 * L}}},
      {"bottom with padding", "aa bb", 2 * C, 4 * L, 0, 100, HA::haLeft, VA::vaBottom, 1,
       4 * L, {{1, 3, 0, 2 * L - 100}, {4, 2, 0, 3 * L - 100}}},
      {"box lower than a step and two paddings", "ab", 10 * C, L + 199, 0, 100, HA::haLeft,
       VA::vaTop, 1, L + 199, {}},
      {"box exactly a step and two paddings", "ab", 10 * C, L + 200, 0, 100, HA::haLeft,
       VA::vaTop, 1, L + 200, {{1, 2, 0, 100}}},
      {"paddings wider than the box", "abc", 3 * C, 0, 2 * C, 0, HA::haLeft, VA::vaTop, 1, L,
       {{1, 3, 2 * C, 0}}},
      {"needed height counts both paddings", "ab\n", 10 * C, 0, 0, 100, HA::haLeft, VA::vaTop,
       1, 100 + 2 * L + 100, {{1, 3, 0, 100}}},
      {"centred line", "ab", 5 * C, 0, 0, 0, HA::haCenter, VA::vaTop, 1, L,
       {{1, 2, (5 * C - 2 * C) / 2, 0}}},
      {"justified lines start at the padding", "ab", 5 * C, 0, 7, 0, HA::haJustify, VA::vaTop,
       1, L, {{1, 2, 7, 0}}},
      {"interline", "a\nb", 5 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1.5f, 3 * L,
       {{1, 2, 0, 0}, {3, 1, 0, 3 * L / 2}}},
  };
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    TxtLines lines{{9, 9, 9, 9}};  // stale content is cleared
    EXPECT_EQ(TPNDCalc::CalcTxtPts(c.text, lines, c.width, c.height, c.padH, c.padV, c.h, c.v,
                                   c.inter),
              c.result);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(TextWrap, LinePositionsCoverTheTextInUtf16Units) {
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F" "e \xF0\xBF\xBF\xBD\xF0\xBF\xBF\xBD aus\r\nK\xC3\xB6ln \xE2\x82\xAC 25";
  TxtLines lines;
  ASSERT_NE(TPNDCalc::CalcTxtPts(text, lines, 6 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1), 0);
  int32_t next = 1;
  for (const TQZLTxtInf& line : lines) {
    EXPECT_EQ(line.txF, next);
    next += line.txT;
  }
  EXPECT_EQ(static_cast<size_t>(next - 1), Utf16Length(text));
  // A line's text, taken by its positions, is whole characters.
  EXPECT_EQ(Utf16Copy(text, lines[1].txF, lines[1].txT), "\xF0\xBF\xBF\xBD\xF0\xBF\xBF\xBD aus\r\n");
  // The painters look the same lines up as views without the breaks and blanks that end them, in
  // order, out of order and again; a stored line that cuts a pair leaves the pair to the line it
  // starts and keeps it whole where it ends (lines of a damaged document); one outside the text is
  // empty.
  const TWrappedLines wrapped(text);
  std::vector<std::string> drawn;
  for (const TQZLTxtInf& line : lines) drawn.emplace_back(wrapped.Line(line).text);
  EXPECT_EQ(drawn[1], "\xF0\xBF\xBF\xBD\xF0\xBF\xBF\xBD aus");
  for (size_t i = lines.size(); i-- > 0;) EXPECT_EQ(wrapped.Line(lines[i]).text, drawn[i]) << i;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(wrapped.Line(lines[i]).text, drawn[i]) << i;
  const int32_t pair = lines[1].txF;  // the first pair's two units
  EXPECT_EQ(wrapped.Line(TQZLTxtInf{pair, 1}).text, "\xF0\xBF\xBF\xBD");
  EXPECT_EQ(wrapped.Line(TQZLTxtInf{pair + 1, 2}).text, "\xF0\xBF\xBF\xBD");
  EXPECT_EQ(wrapped.Line(TQZLTxtInf{pair + 1, 1}).text, "");
  EXPECT_EQ(wrapped.Line(TQZLTxtInf{next, 1}).text, "");
  EXPECT_EQ(wrapped.Line(TQZLTxtInf{0, 3}).text, "");
}

struct TFlowCase {
  const char* name;
  FT shape;
  const char* text;
  int32_t width, height, padV;
  float inter;
  int32_t result;
  TxtLines lines;
};

TEST_F(TextWrap, FlowWrapEdgeCases) {
  const int32_t mid = (10 * C - C) / 2;  // a one-character line centred in 10 C
  const TFlowCase cases[] = {
      {"empty text", FT::ftProcess, "", 10 * C, 0, 0, 1, 0, {}},
      {"two line feeds are one break", FT::ftProcess, "A\n\nB", 10 * C, 0, 0, 1, 2 * L,
       {{1, 3, mid, 0}, {4, 1, mid, L}}},
      // The third line feed is an empty paragraph: Y advances, no line is added, and its break
      // character belongs to the next line's range.
      {"an empty paragraph adds no line", FT::ftProcess, "A\n\n\nB", 10 * C, 0, 0, 1, 3 * L,
       {{1, 3, mid, 0}, {4, 2, mid, 2 * L}}},
      {"CR LF CR LF", FT::ftProcess, "A\r\n\r\nB", 10 * C, 0, 0, 1, 3 * L,
       {{1, 3, mid, 0}, {4, 3, mid, 2 * L}}},
      {"a fixed shape ends at a piece wider than the line", FT::ftProcess, "ab\nabcd", 3 * C,
       0, 0, 1, 0, {{1, 3, (3 * C - 2 * C) / 2, 0}}},
      {"the same when the piece moves to a new line", FT::ftProcess, "ab abcd", 3 * C, 0, 0, 1,
       0, {{1, 3, (3 * C - 2 * C) / 2, 0}}},
      // At half spacing the bands widen from the top: "a" moves down to the band of 6900, and
      // "bbbbbbbb" (9832) from the band of 9415 below it to the next, of 10671. Two lines in the
      // height of 9280 leave 6960, and both move down half of it.
      {"a varying shape moves a wrapped piece down to a band that holds it", FT::ftEllipse,
       "a bbbbbbbb", 10 * C, 4 * L, 0, 0.5f, 4 * L,
       {{1, 2, (10 * C - C) / 2, L / 2 + 3480}, {3, 8, (10 * C - 8 * C) / 2, 3 * L / 2 + 3480}}},
      // The ellipse is narrowest at its top and bottom: the word fits nowhere and is dropped.
      {"a varying shape drops a piece that fits no line", FT::ftEllipse, "abcdefghijklmnop",
       10 * C, 4 * L, 0, 1, 4 * L, {}},
      // Without a line step the band never changes: the piece is dropped instead of looping.
      {"a varying shape with a zero step", FT::ftDecision, "ab", 10 * C, 4 * L, 0, 0, 4 * L, {}},
      {"one line is centred on the height", FT::ftProcess, "ab", 10 * C, 4 * L, 0, 1, 4 * L,
       {{1, 2, 4 * C, 2 * L - L / 2}}},
      {"one line in a document shape", FT::ftDocument, "ab", 10 * C, 4 * L, 0, 1,
       4 * L - 10 * C / 15, {{1, 2, 4 * C, (4 * L - 10 * C / 15) / 2 - L / 2}}},
      // 1536.25 - 3480 * 1536.25 / 9280 = 960.16, and (9525 - 2458) div 2 = 3533.
      {"one line in a data shape", FT::ftData, "ab", 10 * C, 4 * L, 0, 1, 4 * L,
       {{1, 2, 960 + 3533, 3480}}},
      // (3480 + 2320) * 1536.25 / 4640 = 1920.3, and (8296 - 2458) div 2 = 2919.
      {"one line in a step shape", FT::ftStep, "ab", 10 * C, 4 * L, 0, 1, 4 * L,
       {{1, 2, 2919 + 1920, 3480}}},
  };
  for (const TFlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TxtLines lines{{9, 9, 9, 9}};
    EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints(c.text, lines, c.width, c.height, 12345, c.padV,
                                          c.shape, c.inter),
              c.result);
    EXPECT_EQ(lines, c.lines);
  }
}

// Every shape with W = 10 C = 12290 and H = 4 L = 9280 (h = 4640) and the words of 4 C each, so
// that where the text breaks shows the usable width, the tops show the first top and the
// centring, and the result shows the effective height. The usable widths at Y = 0: process,
// document and database 12290; multi-document 11471; data 9525; predefined 10652; manual
// operation 9218; step and end 8296. "aaaa bbbb" needs 11061.
TEST_F(TextWrap, FlowShapes) {
  const char* text = "aaaa bbbb cccc";
  const int32_t wide = (10 * C - 9 * C) / 2;  // "aaaa bbbb" centred: 614
  const int32_t word = (10 * C - 4 * C) / 2;  // one word centred: 3687
  const TFlowCase cases[] = {
      // free = 9280 - 2 * 2320 = 4640: both lines move down 2320.
      {"process", FT::ftProcess, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 10, wide, L}, {11, 4, word, 2 * L}}},
      // Effective height 9280 - 819 = 8461; free 3821 moves the lines by 1910 (half to even).
      {"document", FT::ftDocument, text, 10 * C, 4 * L, 0, 1, 8461,
       {{1, 10, wide, 1910}, {11, 4, word, L + 1910}}},
      // First top 819, lines shifted left by 12290 div 30 = 409.
      {"multi-document", FT::ftMultiDocument, text, 10 * C, 4 * L, 0, 1, 8461,
       {{1, 10, wide - 409, 819 + 1910}, {11, 4, word - 409, 819 + L + 1910}}},
      // The slanted sides: each line starts Round(1536.25 - Y * 0.1655) + (9525 - 4916) div 2.
      {"data", FT::ftData, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, 1536 + 2304, 1160}, {6, 5, 1152 + 2304, L + 1160}, {11, 4, 768 + 2304, 2 * L + 1160}}},
      {"database", FT::ftDatabase, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 10, wide, 464 + L}, {11, 4, word, 464 + 2 * L}}},
      {"predefined", FT::ftPredefined, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, 1160}, {6, 5, word, L + 1160}, {11, 4, word, 2 * L + 1160}}},
      {"manual input", FT::ftManualInput, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 10, wide, 1160 + L}, {11, 4, word, 1160 + 2 * L}}},
      {"manual operation", FT::ftManualOperation, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, 1160}, {6, 5, word, L + 1160}, {11, 4, word, 2 * L + 1160}}},
      // Notched sides: (8296 - 4916) div 2 = 1690 plus Round((Y + 2320) * 1536.25 / 4640).
      {"step", FT::ftStep, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, 1690 + 768, 1160}, {6, 5, 1690 + 1536, L + 1160}, {11, 4, 1690 + 2304, 2 * L + 1160}}},
      {"end", FT::ftEnd, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, 1690 + 768, 1160}, {6, 5, 1690 + 1536, L + 1160}, {11, 4, 1690 + 2304, 2 * L + 1160}}},
      // Usable 3010 at the top (the end circles leave W - H), so "aaaa" moves down to Y = 2320
      // (3010 + Trunc(2 * 4018.4) = 11046, too narrow for "aaaa bbbb"); at the middle 12290.
      // Lines stay where the shape put them.
      {"terminator", FT::ftTerminator, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, L}, {6, 9, wide, 2 * L}}},
      // No width at the tip; at Y = 2320 Trunc(2 * 3072.5) - 1229 = 4916 holds one word.
      {"decision", FT::ftDecision, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, L}, {6, 9, wide, 2 * L}}},
      // 4916 + Trunc(2 * x), x = Y * 3072.5 / 4640: 4916, 7988, 11061.
      {"preparation", FT::ftPreparation, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, 1160}, {6, 5, word, L + 1160}, {11, 4, word, 2 * L + 1160}}},
      // 7989 + Trunc(2 * x), x = Y * 1536.25 / 4640: 7989, 9525, 11061.
      {"start", FT::ftStart, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, 1160}, {6, 5, word, L + 1160}, {11, 4, word, 2 * L + 1160}}},
      // No width at the top; 9414 at Y = 2320, 11061 at the middle; the lines are centred.
      {"ellipse", FT::ftEllipse, text, 10 * C, 4 * L, 0, 1, 9280,
       {{1, 5, word, 2 * L}, {6, 9, wide, 3 * L}}},
  };
  for (const TFlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TxtLines lines;
    EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints(c.text, lines, c.width, c.height, 0, c.padV, c.shape,
                                          c.inter),
              c.result);
    EXPECT_EQ(lines, c.lines);
  }
}

struct TBitmapCase {
  const char* name;
  const char* text;
  int32_t width, height, padH, padV;
  HA h;
  VA v;
  int32_t result;
  TxtLines lines;
};

// The pixel variant at 2048 pixels: a character is Round(1229 * 2048 / 2048) * 10 = 12290 and a
// line 20480.
TEST_F(TextWrap, BitmapWrap) {
  constexpr int32_t P = 12290, S = 20480;
  int32_t asc, des, und;
  TPNDCalc::BitmapFontSettings("Courier New", 2048 * 10, false, false, asc, des, und);
  const TBitmapCase cases[] = {
      {"empty text", "", 5 * P, 0, 0, 0, HA::haLeft, VA::vaTop, 0, {}},
      {"two line feeds are one break", "A\n\nB", 5 * P, 0, 100, 50, HA::haLeft, VA::vaTop,
       2 * S, {{1, 3, 100, 50}, {4, 1, 100, S + 50}}},
      {"right", "aa bb cc", 5 * P, 0, 100, 0, HA::haRight, VA::vaTop, 2 * S,
       {{1, 6, 100, 0}, {7, 2, 5 * P + 100 - 2 * P, S}}},
      {"centre", "aa bb cc", 5 * P, 0, 100, 0, HA::haCenter, VA::vaTop, 2 * S,
       {{1, 6, 0, 0}, {7, 2, 3 * P / 2, S}}},
      {"justify", "aa bb cc", 5 * P, 0, 100, 0, HA::haJustify, VA::vaTop, 2 * S,
       {{1, 6, 0, 0}, {7, 2, 0, S}}},
      {"bottom", "aa bb cc", 5 * P, 5 * S, 0, 50, HA::haLeft, VA::vaBottom, 5 * S,
       {{1, 6, 0, 3 * S - 50}, {7, 2, 0, 4 * S - 50}}},
      // free = 5 S - S - 50 after the walk, divided by the number of lines.
      {"centre divides by the lines", "aa bb cc", 5 * P, 5 * S, 0, 50, HA::haLeft, VA::vaCenter,
       5 * S, {{1, 6, 0, 50 + 40935}, {7, 2, 0, S + 50 + 40935}}},
      {"a piece wider than the line", "abcdef", 5 * P, 0, 0, 0, HA::haLeft, VA::vaTop, 0, {}},
      {"the same after a wrap", "aa abcdef", 5 * P, 0, 0, 0, HA::haLeft, VA::vaTop, 0, {{1, 3, 0, 0}}},
      {"lines below the box are left out", "aa bb cc dd", 2 * P, 2 * S, 0, 0, HA::haLeft,
       VA::vaTop, 2 * S, {{1, 3, 0, 0}, {4, 3, 0, S}}},
  };
  for (const TBitmapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TxtLines lines{{9, 9, 9, 9}};
    EXPECT_EQ(TPNDCalc::CalcBitmapTxtPts(c.text, lines, c.width, c.height, c.padH, c.padV, c.h,
                                         c.v),
              c.result);
    EXPECT_EQ(lines, c.lines);
  }
}

// What a damaged document carries: boxes hundreds of metres tall with line steps of a few
// micrometres, and spacings that are no number. The wrap's work follows the text, not the box, and
// a spacing that is not finite counts as single spacing.
TEST_F(TextWrap, HostileBoxesAndSpacings) {
  int32_t asc, des, und, lh;
  double ratio;
  TPNDCalc::FontSettings("Courier New", 44891, false, false, asc, des, und, lh, ratio);
  TxtLines lines;
  // One character is centred on a lone line; below, the first line lands on the first band of
  // 2 micrometres that is wide enough, close to the middle of the 795 m tall shape.
  EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints("_", lines, 53854, 795153327, 0, 0, FT::ftTerminator,
                                        4.58e-5f),
            795153327);
  EXPECT_EQ(lines, TxtLines({{1, 1, 15036, 397576662}}));
  EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints("_\n_", lines, 53854, 795153327, 0, 0, FT::ftTerminator,
                                        4.58e-5f),
            795153327);
  // Usable W - H + Trunc(2 * sqrt(h * h - d * d)) first reaches the 23782 of "_" at d = 3457757.
  EXPECT_EQ(lines, TxtLines({{1, 2, 15036, 394118906}, {3, 1, 15036, 394118908}}));

  // A negative font height gives a huge negative line step in a shape one micrometre low: the
  // notched shape's indent saturates, and the line's left edge with it, instead of overflowing.
  TPNDCalc::FontSettings("Courier New", -14358783, false, false, asc, des, und, lh, ratio);
  const std::string text("\x0d\x0d\x0d\x0d\x0d\x0d\x0d\x0d\x0d\x00\x00\x12\xc3\x0d\x0f\x0d\x0d\x0d\x0d\x0d\x0d\x0d\x82\x6f\x0a\x82\x67\x63\x0a\x23\x0a\x77\x0a\x0a\x30\x20\x00\x00\x00\x00\x20\x62\x31\x0b\x21\x0a\xb1\x0a\x77\x00\x30\x0a\xff\x30\x00\x3b\x2e\x82\x0a\x23\x0a\x77\x0a\x0a\x02\x00\x20\x62\x31\x0b\x23\x0a\xb1\x0a\x77\x00\x30\x0a\xff\x30\x00\x0a\x31\x0b\x23\x0a\xb1\x0a\x77\x00\x30\x0a\x00\x02\x30\x00\x3b\x84", 98);
  EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints(text, lines, 1627390463, -1, -134217729, 151191552, FT::ftEnd,
                                        1.41253689737216e14f),
            -1);
  for (const TQZLTxtInf& line : lines) EXPECT_GT(line.bX, 0);
  TPNDCalc::FontSettings("Courier New", 44891, false, false, asc, des, und, lh, ratio);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float inter : {nan, inf, -inf}) {
    SCOPED_TRACE(inter);
    TxtLines flow, single;
    EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints("aaaa bbbb cccc", flow, 10 * C, 4 * 44891, 0, 0,
                                          FT::ftEllipse, inter),
              TPNDCalc::CalcFlowTxtPoints("aaaa bbbb cccc", single, 10 * C, 4 * 44891, 0, 0,
                                          FT::ftEllipse, 1));
    EXPECT_EQ(flow, single);
    EXPECT_EQ(TPNDCalc::CalcTxtPts("aa\nbb cc", flow, 3 * C, 0, 0, 0, HA::haLeft, VA::vaTop,
                                   inter),
              TPNDCalc::CalcTxtPts("aa\nbb cc", single, 3 * C, 0, 0, 0, HA::haLeft, VA::vaTop, 1));
    EXPECT_EQ(flow, single);
  }
}

}  // namespace
}  // namespace pnd
