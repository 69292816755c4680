/*
 * Exercises number parsing, range tests, distances, step rounding, medians, DPI scaling and the
 * number format keys of a JSON row, mostly through tables of inputs and expected results. The
 * tables lean on the edges: ends of the integer ranges, exact halves, zero or negative steps,
 * empty input and NaN. Arithmetic results that do not fit are expected to be limited, whereas text
 * that does not convert must raise EConvertError. The tests share only constants, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/exceptions.h"
#include "foundation/units.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Conversions, StrToCardinal) {
  struct Case { const char* text; uint32_t want; };
  // Both "$" and "0x" introduce hexadecimal, so "0x10" is 16. A minus sign is accepted only where
  // the value is still in range, as in "-0".
  const Case ok[] = {{"0", 0}, {"4294967295", 4294967295u}, {"$FFFFFFFF", 4294967295u},
                     {"0x10", 16}, {"+7", 7}, {"-0", 0}, {"000123", 123}};
  for (const auto& c : ok) EXPECT_EQ(StrToCardinal(c.text), c.want) << c.text;

  // These are well-formed numbers outside 0 to 4294967295; "$100000000" is just one too high. They
  // get a fixed message that does not quote the text.
  for (const char* text : {"4294967296", "18446744073709551615", "99999999999999999999999", "-1",
                           "$100000000"}) {
    try {
      StrToCardinal(text);
      // Reached only if nothing was thrown; without it a missing exception would let the test
      // pass.
      ADD_FAILURE() << text << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "StrToCardinal invalid value") << text;
    }
  }
  // These are not numbers at all, and the message quotes the text. Blanks are not trimmed, "FF"
  // needs a prefix to count as hexadecimal, and a prefix or sign alone is not enough.
  for (const char* text : {"", "abc", " 1", "1 ", "1.0", "FF", "$", "-"}) {
    try {
      StrToCardinal(text);
      ADD_FAILURE() << '"' << text << "\" did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + std::string(text) + "\" is not a valid number");
    }
  }
}

TEST(Conversions, IsBetweenAndSameSingle) {
  // The two bounds may come in either order, and both belong to the range.
  EXPECT_TRUE(IsBetween(5, 10, 0));
  EXPECT_TRUE(IsBetween(10, 10, 0));
  EXPECT_TRUE(IsBetween(0, 10, 0));
  EXPECT_FALSE(IsBetween(11, 0, 10));
  EXPECT_FALSE(IsBetween(-1, 10, 0));
  EXPECT_TRUE(IsBetween(kMin, kMin, kMax));

  // The tolerance must lie between these two differences, 0.00005 and 0.0002. NaN differs even
  // from itself.
  EXPECT_TRUE(SameSingle(1.0f, 1.00005f));
  EXPECT_FALSE(SameSingle(1.0f, 1.0002f));
  EXPECT_TRUE(SameSingle(-3.0f, -3.0f));
  EXPECT_FALSE(SameSingle(std::nanf(""), std::nanf("")));
}

TEST(Conversions, BaseDistance) {
  struct Case { int64_t x1, y1, x2, y2, want; };
  // For the pair 4e9 and 3e9 apart, the squares add up to 2.5e19, beyond even an unsigned 64-bit
  // integer, although the root 5e9 fits easily.
  const Case cases[] = {
      {0, 0, 3000, 4000, 5000}, {0, 0, 0, -7, 7}, {5, 9, -2, 9, 7}, {1, 1, 1, 1, 0},
      {0, 0, 1, 1, 1},                                      // sqrt 2 rounds down
      {0, 0, 3, 3, 4},                                      // sqrt 18 = 4.24
      // squares beyond 64 bits: 4e9 and 3e9 micrometres apart
      {0, 0, 4000000000LL, 3000000000LL, 5000000000LL},
      {-3000000000LL, 0, 0, 4000000000LL, 5000000000LL},
      {kMin, 0, kMax, 0, kMax},                             // an axis span beyond Int64 saturates
      {kMin, kMin, kMax, kMax, kMax}, {0, 0, kMax, kMax, kMax},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BaseDistance(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(Conversions, RoundToStep) {
  struct Case { int64_t value, step, want; };
  // The value goes up only if the remainder exceeds step div 2: 1500 leaves 500 and drops to 1000,
  // 1501 leaves 501 and rises to 2000. Negative values move toward zero however large the
  // remainder, so -1700 gives -1000. kMax ends in 807, which would round up, but that multiple
  // does not fit and the lower one is returned.
  const Case cases[] = {
      {1500, 1000, 1000}, {1501, 1000, 2000}, {-1700, 1000, -1000}, {-1400, 1000, -1000},
      {-1500, 1000, -1000}, {0, 1000, 0}, {2000, 1000, 2000}, {499, 1000, 0}, {501, 1000, 1000},
      {7, 3, 6}, {8, 3, 9},                      // odd step: 3 div 2 = 1, so a remainder of 2 goes up
      {1234, 0, 1234}, {1234, -10, 1234},        // no grid: unchanged
      {kMax, 1000, kMax - 807},                  // the next multiple up would leave Int64
      {kMin, 1000, kMin + 808},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToStep(c.value, c.step), c.want) << c.value << " / " << c.step;
}

TEST(Conversions, NextStepValue) {
  struct Case { bool up; int64_t value, step, want; };
  // Going down from a multiple takes a full step, 2000 to 1000, but from between multiples only
  // the part step, 2500 to 2000. Results stop at 0, so negative values give 0 in both directions.
  // Near kMax the next multiple does not fit, and going up from kMax - 5 yields kMax - 807, which
  // is below the starting value.
  const Case cases[] = {
      {true, 2000, 1000, 3000}, {false, 2000, 1000, 1000}, {false, 2500, 1000, 2000},
      {false, 500, 1000, 0},    {false, 0, 1000, 0},       {true, 0, 1000, 1000},
      {true, 2500, 1000, 3000}, {true, -2500, 1000, 0},    {false, -2500, 1000, 0},
      {true, 10, 0, 10},        {false, 10, -5, 10},
      {true, kMax, 1, kMax},    {true, kMax - 5, 1000, kMax - 807},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextStepValue(c.up, c.value, c.step), c.want) << c.up << " " << c.value << " / " << c.step;
}

TEST(Conversions, MedianValueSortsInPlace) {
  std::vector<double> odd{3, 1, 2};
  EXPECT_DOUBLE_EQ(MedianValue(odd), 2.0);
  // The caller's vector is left sorted, so a caller that needs the original order must pass a
  // copy.
  EXPECT_EQ(odd, (std::vector<double>{1, 2, 3}));

  std::vector<double> even{4, 1, 3, 2};
  // With an even count the two middle values are averaged: (2 + 3) / 2.
  EXPECT_DOUBLE_EQ(MedianValue(even), 2.5);
  EXPECT_EQ(even, (std::vector<double>{1, 2, 3, 4}));

  std::vector<double> one{-7.5};
  EXPECT_DOUBLE_EQ(MedianValue(one), -7.5);

  std::vector<double> empty;
  EXPECT_EQ(MedianValue(empty), 0.0);  // an empty column has median 0

  std::vector<double> withNaN{std::nan(""), 5, 1};
  // NaN has to sort behind the numbers, giving 1, 5, NaN with 5 in the middle. A plain less-than
  // comparison gives std::sort no valid order when NaN is present.
  EXPECT_DOUBLE_EQ(MedianValue(withNaN), 5.0);
  EXPECT_EQ(withNaN[0], 1.0);
  EXPECT_TRUE(std::isnan(withNaN[2]));
}

TEST(Conversions, ScaleDPI) {
  struct Case { int32_t pixels, dpi, want; };
  constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
  // The result is pixels * dpi / 96, rounded half to even: 25 at 120 is 31.25 and gives 31, -3 at
  // 48 is -1.5 and gives -2.
  const Case cases[] = {
      {1, 48, 0}, {3, 48, 2},                         // 0.5 and 1.5 go to the even neighbour
      {20, 96, 20}, {20, 144, 30}, {25, 120, 31}, {-3, 48, -2}, {0, 600, 0}, {10, 0, 0},
      {kIntMax, 96, kIntMax},                         // unchanged at 96
      {50000, 600000, 312500000},                     // product 3e10 needs 64 bits
      {1000000, 9600, 100000000},
      {kIntMax, 192, kIntMax}, {kIntMin, 192, kIntMin},  // results beyond Integer are limited
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleDPI(c.pixels, c.dpi), c.want) << c.pixels << " @ " << c.dpi;
}

TEST(Conversions, SetNumberFormatWritesTheEditorKeys) {
  json row = json::object();
  row["Name"] = "Width";
  SetNumberFormat(row, 1, TQZLUnits::unCM, 0, 15000, 1);
  // The column number is the suffix of each key. Limits are passed in micrometres and stored in
  // the unit, so 15000 becomes 1.5 cm. Comparing the dump also fixes the key order, since the JSON
  // type is ordered, and shows that "Name" survives.
  EXPECT_EQ(row.dump(), R"({"Name":"Width","F1":"0.00 cm","FE1":"0.00","M1":0.0,"X1":1.5,"I1":0.1})");
  EXPECT_TRUE(row["M1"].is_number_float());

  json m;
  SetNumberFormat(m, 12, TQZLUnits::unM, -1000000, 2500000, 100);
  EXPECT_EQ(m["F12"], "0.00 m");
  EXPECT_EQ(m["M12"], -1.0);
  EXPECT_EQ(m["X12"], 2.5);
  // The increment depends on the scale argument: metres at 100 give 0.5, as in the table of the
  // next test.
  EXPECT_EQ(m["I12"], 0.5);

  // A unit outside the seven writes only the texts.
  json bad;
  SetNumberFormat(bad, 3, static_cast<TQZLUnits>(42), 0, 1000, 1);
  EXPECT_EQ(bad.dump(), R"({"F3":"0.00 mm","FE3":"0.00"})");
}

TEST(Units, SpinIncrementFollowsTheDrawingScale) {
  struct Case { TQZLUnits unit; int64_t scale; double want; };
  // Each threshold belongs to the larger increment. Decimetres change at 10, 20 and 50, so 19
  // still gives 0.2 and 20 gives 0.5; metres change at 50, 100 and 500. A unit outside the
  // enumeration gives 0.
  const Case cases[] = {
      {TQZLUnits::unMM, 1000, 0.1},  {TQZLUnits::unCM, 1, 0.1},    {TQZLUnits::unINCH, 500, 0.05},
      {TQZLUnits::unDM, 9, 0.1},     {TQZLUnits::unDM, 10, 0.2},   {TQZLUnits::unDM, 19, 0.2},
      {TQZLUnits::unDM, 20, 0.5},    {TQZLUnits::unDM, 49, 0.5},   {TQZLUnits::unDM, 50, 1.0},
      {TQZLUnits::unM, 49, 0.1},     {TQZLUnits::unM, 50, 0.2},    {TQZLUnits::unM, 99, 0.2},
      {TQZLUnits::unM, 100, 0.5},    {TQZLUnits::unM, 499, 0.5},   {TQZLUnits::unM, 500, 1.0},
      {TQZLUnits::unFt, 100, 0.5},   {TQZLUnits::unYd, 500, 1.0},  {TQZLUnits::unYd, 1, 0.1},
      {static_cast<TQZLUnits>(7), 100, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnitSpinIncrement(c.unit, c.scale), c.want) << Ord(c.unit) << " @ " << c.scale;
}

}  // namespace
}  // namespace pnd
