/*
 * Pins down how box coordinates become drawing points and how the box sketch is built from them.
 * Corners are addressed by 0 or 1 per dimension and must agree with projecting the full lengths
 * directly. The origin corner lies at {80, 60} and y grows downwards, so the third dimension moves
 * a point down. Sketch rows are compared by position, which makes their order part of the
 * contract.
 */
#include "app/iso_projection.h"

#include <gtest/gtest.h>

namespace pnd {
namespace {

TEST(IsoProjection, CornersOfTheInitialBox) {
  const TBoxCorners c = BoxCorners(40, 30, 25);
  struct Case {
    int a, b, h;
    TIsoPoint expected;
  };
  // A length of 40 gives 40 * 0.3464 = 13.86 across and 40 * 0.2 = 8 up, so {80, 60} becomes {94,
  // 52}; a height of 25 adds 25 * 0.4 = 10 down.
  const Case cases[] = {
      {0, 0, 0, {80, 60}}, {1, 0, 0, {94, 52}}, {1, 1, 0, {83, 46}}, {0, 1, 0, {70, 54}},
      {0, 0, 1, {80, 70}}, {1, 0, 1, {94, 62}}, {1, 1, 1, {83, 56}}, {0, 1, 1, {70, 64}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << k.a << k.b << k.h);
    EXPECT_EQ(c.Corner(k.a, k.b, k.h), k.expected);
    EXPECT_EQ(IsoCorner(k.a * 40, k.b * 30, k.h * 25), k.expected);
  }
}

// Rounding happens once per coordinate, to the nearest integer on both sides of the origin
// (truncation would pull negative offsets towards the origin).
TEST(IsoProjection, SingleRoundingBothSigns) {
  struct Case {
    int a, b, c;
    TIsoPoint expected;
  };
  const Case cases[] = {
      {13, 0, 0, {85, 57}},     // 4.503 across, 2.6 up
      {0, 13, 0, {75, 57}},     // -4.503 across
      {10, 10, 5, {80, 58}},    // 4 up, 2 down
      {100, 100, 100, {80, 60}},
      {100, 0, 100, {115, 80}}, // 34.64 across, -20 up
      {0, 100, 0, {45, 40}},
      {-7, 0, 0, {78, 61}},     // -2.42 across, -1.4 up
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << "," << k.b << "," << k.c);
    EXPECT_EQ(IsoCorner(k.a, k.b, k.c), k.expected);
  }
}

TEST(IsoProjection, SketchOfTheInitialBox) {
  const auto sketch = BoxSketch(40, 30, 25);
  const TAlphaColor brown = 0xFFA52A2A, silver = 0xFFC0C0C0, grey = 0xFF808080;
  const TSketchStroke L = TSketchStroke::Line, A = TSketchStroke::ArrowLine;
  // The three silver edges meet at {83, 56}, the far bottom corner. Each arrow runs beside an
  // edge, moved off it by 5: the height arrow is the edge {94, 52} to {94, 62} shifted to x 99.
  const TSketchItem expected[15] = {
      {L, {80, 60}, {94, 52}, brown, ""},  {L, {94, 52}, {83, 46}, brown, ""},
      {L, {83, 46}, {70, 54}, brown, ""},  {L, {70, 54}, {80, 60}, brown, ""},
      {L, {80, 60}, {80, 70}, brown, ""},  {L, {94, 52}, {94, 62}, brown, ""},
      {A, {99, 52}, {99, 62}, grey, "25 cm"},
      {L, {83, 46}, {83, 56}, silver, ""}, {L, {70, 54}, {70, 64}, brown, ""},
      {L, {80, 70}, {94, 62}, brown, ""},
      {A, {85, 75}, {99, 67}, grey, "40 cm"},
      {L, {94, 62}, {83, 56}, silver, ""}, {L, {83, 56}, {70, 64}, silver, ""},
      {L, {70, 64}, {80, 70}, brown, ""},
      {A, {65, 69}, {75, 75}, grey, "30 cm"},
  };
  for (size_t i = 0; i < sketch.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i + 1);
    EXPECT_EQ(sketch[i].kind, expected[i].kind);
    EXPECT_EQ(sketch[i].from, expected[i].from);
    EXPECT_EQ(sketch[i].to, expected[i].to);
    EXPECT_EQ(sketch[i].color, expected[i].color);
    EXPECT_EQ(sketch[i].text, expected[i].text);
  }
}

TEST(IsoProjection, ArrowTextsAreTheSizesInCentimetres) {
  const auto big = BoxSketch(100, 100, 100);
  EXPECT_EQ(big[6].text, "100 cm");
  EXPECT_EQ(big[10].text, "100 cm");
  EXPECT_EQ(big[14].text, "100 cm");
  // Three different sizes show which arrow carries which: index 6 the third argument, 10 the
  // first, 14 the second.
  const auto mixed = BoxSketch(10, 99, 5);
  EXPECT_EQ(mixed[6].text, "5 cm");
  EXPECT_EQ(mixed[10].text, "10 cm");
  EXPECT_EQ(mixed[14].text, "99 cm");
}

}  // namespace
}  // namespace pnd
