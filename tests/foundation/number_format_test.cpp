/*
 * Pins down how numbers and dates become text, and how day numbers and calendar parts convert into
 * one another. Most tests walk a table of inputs with expected results, and direct calls cover
 * what a table's types or shared settings cannot. Settings are passed into the formatting calls,
 * so a test chooses its own separators and names. The tests share nothing but one constant set of
 * settings, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/number_format.h"

namespace pnd {
namespace {

const TFormatSettings kInvariant = TFormatSettings::Invariant();

// Swaps the two separators. A pattern still writes its point and comma the usual way: "#,##0.00"
// turns 1234.5 into "1.234,50" under these settings.
TFormatSettings CommaDecimal() {
  TFormatSettings s;
  s.DecimalSeparator = ",";
  s.ThousandSeparator = ".";
  return s;
}

// The value is a double, so long double extremes cannot stand in such a table and are checked by
// direct calls.
struct FloatCase {
  const char* pattern;
  double value;
  const char* expected;
};

// Runs over the half-open range from begin to end. A mismatch does not stop the loop, and its
// message carries the pattern and value, since the line number is the same for all rows.
void CheckTable(const FloatCase* begin, const FloatCase* end, const TFormatSettings& settings) {
  for (const FloatCase* c = begin; c != end; ++c)
    EXPECT_EQ(FormatFloat(c->pattern, c->value, settings), c->expected)
        << "pattern \"" << c->pattern << "\" value " << c->value;
}

// A tie exists only when the stored binary value is exactly halfway. 0.125 is one, so two decimals
// give 0.13. 2.5 giving 3 and -2.5 giving -3 rule out rounding halves to the even digit, which
// would give 2 and -2.
TEST(FormatFloat, RoundsHalvesAwayFromZeroOnTheExactBinaryValue) {
  const FloatCase cases[] = {
      {"0.0", 0.25, "0.3"},     {"0.00", 0.125, "0.13"},   {"0", 0.5, "1"},          {"0", 1.5, "2"},
      {"0", 2.5, "3"},          {"0", -2.5, "-3"},         {"0.0", -0.25, "-0.3"},
      // 1.115 and 2.675 lie just below the half as doubles, so they round down.
      {"0.00", 1.115, "1.11"},  {"0.00", 2.675, "2.67"},   {"0.00", 1.005, "1.00"},
      // Carries run through every digit and add a new one.
      {"0.00", 9.995000001, "10.00"}, {"#,##0.0", 999999.96, "1,000,000.0"},
      // Exactness beyond the 17 digits that identify a double.
      {"0.000000000000000000000000000000", 0.1, "0.100000000000000005551115123126"},
      {"0", 1e20, "100000000000000000000"},
  };
  CheckTable(std::begin(cases), std::end(cases), kInvariant);
  // The same decimal as a float lies above the half: 1115 micrometres stored as Single millimetres.
  EXPECT_EQ(FormatFloat("0.00", 1.115f, kInvariant), "1.12");
  // The int is converted to float and the division done in float, which yields the same value as
  // 1.115f, so this too rounds up.
  EXPECT_EQ(FormatFloat("0.00", 1115 / 1000.0f, kInvariant), "1.12");
  EXPECT_EQ(FormatFloat("0.0", 0.25L, kInvariant), "0.3");
}

// A 0 forces a digit and a # shows one only if it is significant, so "#" turns 0 into an empty
// text. Integer digits beyond the placeholders are not cut: "000" gives 1234 whole. The minus goes
// before the number rather than before leading literal text, as in "Total: -3.50".
TEST(FormatFloat, PlaceholdersLiteralsAndThousands) {
  // In "0'.'00" the three zeros are all integer digits, so 1.5 rounds to 2, is padded to 002 and
  // has the literal point set after its first digit: "0.02". "00-00" splits 1234 the same way.
  const FloatCase cases[] = {
      {"000", 7, "007"},           {"000", 1234, "1234"},        {"000", -7, "-007"},
      {"0.00", -1.5, "-1.50"},     {"#", 0, ""},                 {"#.##", 1, "1"},
      {"0.##", 1.5, "1.5"},        {"#.00", 0.5, ".50"},         {"#.00", -0.5, "-.50"},
      {"0.0#", 1.234, "1.23"},     {"0.0#", 1, "1.0"},           {".00", 12.5, "12.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},                 {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0.5, "0.50"},   {"#,##0", 999.5, "1,000"},     {"#,##0.00", 100, "100.00"},
      {"0,0", 1234567, "1,234,567"},  // a comma anywhere in the section switches grouping on
      {"0 mm", 12.4, "12 mm"},     {"0.0 'mm'", 3, "3.0 mm"},    {"\"#\"0", 5, "#5"},
      {"'Total: '0.00", -3.5, "Total: -3.50"},                   {"0 'unclosed", 2, "2 unclosed"},
      {"0'.'00", 1.5, "0.02"},     // a quoted point is literal text between integer digits
      {"00-00", 1234, "12-34"},    {"abc", 5, "abc"},            {"\xC2\xB0" "0", 21, "\xC2\xB0" "21"},
  };
  CheckTable(std::begin(cases), std::end(cases), kInvariant);
}

// Sections stand for positive, negative and zero values, and a fourth is ignored. The choice
// follows the rounded value: 0.04 at one decimal is 0.0 and takes the zero section. A negative
// section supplies its own sign marks, so -1.25 becomes "(1.3)", while an empty one falls back to
// the first section with a minus.
TEST(FormatFloat, SectionsAndNegativeZero) {
  const FloatCase cases[] = {
      {"0.0;(0.0)", 1.25, "1.3"},            {"0.0;(0.0)", -1.25, "(1.3)"},
      {"0.0;(0.0)", -0.01, "0.0"},           // rounds to zero: the first section, no sign
      {"0.0;(0.0);'zero'", -0.01, "zero"},   {"0.0;(0.0);zero", 0, "zero"},
      {"0.0;(0.0);zero", 0.04, "zero"},      {"0.0;;zero", -2, "-2.0"},   // empty negative section
      {"0.00", -0.001, "0.00"},              {"0.00", -0.0, "0.00"},      {"0", -0.4, "0"},
      {"0;-0;'nil';extra", 1, "1"},          {"0;-0;'nil';extra", 0, "nil"},
      {"'a;b' 0", 1, "a;b 1"},               // a quoted ';' does not split
      {"", 2.5, "2.5"},                      {";(0)", 2.5, "2.5"},        // empty section: general form
  };
  CheckTable(std::begin(cases), std::end(cases), kInvariant);
}

// The integer placeholders fix how many digits precede the point, so "00E+0" writes 1 as 10E-1.
// Rounding can raise the exponent: 9.96 at one decimal becomes 10.0, hence 1.0E+1. E+ writes a
// plus sign where E- writes none, and zeros after it set the least exponent width.
TEST(FormatFloat, ScientificNotation) {
  const FloatCase cases[] = {
      {"0.00E+00", 1234.5, "1.23E+03"}, {"0.00E+00", 0.000123, "1.23E-04"}, {"0.00E+00", -1234.5, "-1.23E+03"},
      {"0.00E+00", 0, "0.00E+00"},      {"0.0E-0", 15000, "1.5E4"},           {"0.0e-0", 0.015, "1.5e-2"},
      {"0.0E+0", 9.96, "1.0E+1"},       {"00E+0", 1, "10E-1"},                {"0.###E+000", 1e100, "1E+100"},
      {"0E+", 1234, "1E+3"},            {"0E+0 'E+'", 5, "5E+0 E+"},          // only the first E+ counts
  };
  CheckTable(std::begin(cases), std::end(cases), kInvariant);
}

TEST(FormatFloat, SettingsChooseTheSeparators) {
  const FloatCase cases[] = {
      {"#,##0.00", 1234.5, "1.234,50"}, {"0.0", -0.25, "-0,3"}, {"0.00E+00", 1234.5, "1,23E+03"},
  };
  CheckTable(std::begin(cases), std::end(cases), CommaDecimal());
  TFormatSettings nbsp;
  nbsp.DecimalSeparator = ",";
  // A separator is a string, not a single char: this one takes two bytes in UTF-8.
  nbsp.ThousandSeparator = "\xC2\xA0";
  EXPECT_EQ(FormatFloat("#,##0.0", 1234567.25, nbsp), "1\xC2\xA0" "234\xC2\xA0" "567,3");
  // With no separator the digits run together even though the pattern asks for grouping.
  nbsp.ThousandSeparator.clear();
  EXPECT_EQ(FormatFloat("#,##0", 1234567, nbsp), "1234567");
}

// These values bypass the pattern: negative infinity gets a plain minus, not the parentheses of
// the negative section.
TEST(FormatFloat, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), kInvariant), "NAN");
  EXPECT_EQ(FormatFloat("0.00;(0.00)", inf, kInvariant), "INF");
  EXPECT_EQ(FormatFloat("0.00;(0.00)", -inf, kInvariant), "-INF");
  // Extremes of the extended type convert exactly without failing.
  EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<long double>::denorm_min(), kInvariant), "0.0");
  // Holds where long double has a wider exponent range than double. Were the two the same type,
  // the largest value would print as 1.8E+308.
  EXPECT_EQ(FormatFloat("0.0E+0", std::numeric_limits<long double>::max(), kInvariant), "1.2E+4932");
}

// The form is chosen after rounding to 15 digits: 999999999999999.9 rounds up to 1E15 and so gets
// an exponent, while 999999999999999 stays plain. At the small end 0.0001 is still plain and
// 0.00001 is not.
TEST(FloatToStr, FifteenSignificantDigitsInGeneralForm) {
  struct Case { long double value; const char* expected; };
  const Case cases[] = {
      {0, "0"}, {-0.0L, "0"}, {1.5, "1.5"}, {-1.5, "-1.5"}, {100, "100"},
      {0.1, "0.1"}, {0.3, "0.3"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
      {999999999999999.0, "999999999999999"}, {999999999999999.9, "1E15"}, {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"}, {1e100, "1E100"},
      {0.0001, "0.0001"}, {0.00012345, "0.00012345"}, {0.00001, "1E-5"}, {-1.5e-7, "-1.5E-7"},
      {1.115, "1.115"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, kInvariant), c.expected) << static_cast<double>(c.value);
  // A float's exact value shows beyond its own precision.
  EXPECT_EQ(FloatToStr(0.1f, kInvariant), "0.100000001490116");
  EXPECT_EQ(FloatToStr(1.115f, kInvariant), "1.11500000953674");
  EXPECT_EQ(FloatToStr(2.5, CommaDecimal()), "2,5");
  // The general form never groups digits, so the thousand separator does not appear.
  EXPECT_EQ(FloatToStr(1234567.5, CommaDecimal()), "1234567,5");
  EXPECT_EQ(FloatToStr(std::nan(""), kInvariant), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), kInvariant), "-INF");
}

TEST(DateTime, EncodeDecodeRoundTripsAcrossTheRange) {
  // n is the minute, as in date patterns. dow is an expected result, not an input, and runs from 1
  // for Sunday to 7 for Saturday.
  struct Case { int y, m, d, h, n, s, z, dow; };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 7},       {1899, 12, 29, 6, 0, 0, 0, 6},     {1800, 6, 15, 12, 30, 0, 0, 1},
      {2024, 2, 29, 23, 59, 59, 999, 5},   {2000, 1, 1, 0, 0, 0, 1, 7},       {1, 1, 1, 0, 0, 0, 0, 2},
      {9999, 12, 31, 23, 59, 59, 999, 6},
  };
  for (const auto& c : cases) {
    const TDateTime v = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z);
    const TDateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ((std::array<int, 8>{p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond, p.DayOfWeek}),
              (std::array<int, 8>{c.y, c.m, c.d, c.h, c.n, c.s, c.z, c.dow}))
        << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);  // the time of day counts forward before day 0
  // Two days after day 0, plus 18 of 24 hours, which is 0.75.
  EXPECT_EQ(EncodeDateTime(1900, 1, 1, 18), 2.75);
}

TEST(DateTime, RoundingToTheMillisecondCarriesIntoTheNextDay) {
  // Less than a microsecond short of midnight, so the nearest millisecond is 24:00 and the date
  // must move on, here into a new year.
  const TDateTime almostMidnight = EncodeDateTime(2023, 12, 31) + 0.99999999999;
  const TDateTimeParts p = DecodeDateTime(almostMidnight);
  EXPECT_EQ((std::array<int, 4>{p.Year, p.Month, p.Day, p.Hour}), (std::array<int, 4>{2024, 1, 1, 0}));
  // The fraction counts forward from day -1. Read as a plain number line, the value would land
  // next to day -2 instead.
  const TDateTimeParts q = DecodeDateTime(-1.99999999999);  // 1899-12-29 at 24:00 is 1899-12-30 00:00
  EXPECT_EQ((std::array<int, 4>{q.Year, q.Month, q.Day, q.Hour}), (std::array<int, 4>{1899, 12, 30, 0}));
}

TEST(DateTime, InvalidPartsAndValuesRaiseConvertErrors) {
  struct Case { int y, m, d, h, n, s, z; const char* message; };
  const Case cases[] = {
      {2023, 2, 29, 0, 0, 0, 0, "Invalid argument to date encode"},
      {1900, 2, 29, 0, 0, 0, 0, "Invalid argument to date encode"},
      {0, 1, 1, 0, 0, 0, 0, "Invalid argument to date encode"},
      {10000, 1, 1, 0, 0, 0, 0, "Invalid argument to date encode"},
      {2023, 13, 1, 0, 0, 0, 0, "Invalid argument to date encode"},
      {2023, 1, 0, 0, 0, 0, 0, "Invalid argument to date encode"},
      {2023, 1, 1, 24, 0, 0, 0, "Invalid argument to time encode"},
      {2023, 1, 1, 0, 60, 0, 0, "Invalid argument to time encode"},
      {2023, 1, 1, 0, 0, -1, 0, "Invalid argument to time encode"},
      {2023, 1, 1, 0, 0, 0, 1000, "Invalid argument to time encode"},
  };
  for (const auto& c : cases) {
    // A marker value: a failed attempt must leave the output untouched.
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z, out));
    EXPECT_EQ(out, 123);
    // The message is compared as well as the type, because it tells a bad date from a bad time.
    try {
      EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z);
      ADD_FAILURE() << "no error for " << c.y << "-" << c.m << "-" << c.d;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The last two values lie just outside the range: 2958466 is the day after 9999-12-31, and
  // -693594.5 falls on the day before 0001-01-01.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.5}) {
    EXPECT_THROW(DecodeDateTime(bad), EConvertError) << bad;
    EXPECT_THROW(FormatDateTime("yyyy", bad, kInvariant), EConvertError) << bad;
  }
  // About 86 seconds before the end of the last valid day, so rounding does not push it out of
  // range.
  EXPECT_NO_THROW(DecodeDateTime(2958465.999));
}

// An hour turns to the 12-hour form when an am/pm marker follows it; with the marker in front,
// "Am/Pm hh" keeps 14. The marker copies the letter case of the pattern. Letters that form no
// token pass through as text.
TEST(FormatDateTime, Tokens) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  struct Case { const char* pattern; const char* expected; };
  const Case cases[] = {
      {"dd-mm-yyyy HH:nn", "05-03-2024 14:07"},
      {"d/m/yy h:n:s.z", "5/3/24 14:7:9.45"},
      {"ddd dddd ddddd mmm mmmm mmmmm", "Tue Tuesday Tuesday Mar March March"},
      {"hh:mm:ss.zzz", "14:07:09.045"},      // m after h is the minute
      {"hh 'x' mm", "14 x 07"},             // a quoted literal between keeps it so
      {"mm/dd hh:mmm", "03/05 14:Mar"},     // mmm is always the month name
      {"y yyy zz", "24 2024 045"},
      {"h:mm am/pm", "2:07 pm"},            {"hh AM/PM", "02 PM"},       {"Am/Pm hh", "Pm 14"},
      {"yyyy-mm-dd'T'hh:nn:ss", "2024-03-05T14:07:09"},
      {"\"Day\" d, at hh", "Day 5, at 14"}, {"'unclosed d", "unclosed d"},
      {"Week: d \xE2\x80\x94 X", "Week: 5 \xE2\x80\x94 X"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t, kInvariant), c.expected) << c.pattern;

  // Year 7 shows the zero padding, half past midnight shows hour 0 as 12 am, and month 1 against
  // minute 30 tells the two readings of mm apart.
  const TDateTime early = EncodeDateTime(7, 1, 2, 0, 30);
  // After am/pm the last token is no longer h, so mm is the month again.
  EXPECT_EQ(FormatDateTime("yyyy yy h am/pm mm n", early, kInvariant), "0007 07 12 am 01 30");
  // The short a/p is no marker and is copied as it stands.
  EXPECT_EQ(FormatDateTime("h:nn a/p", EncodeDateTime(2024, 1, 1, 12, 5), kInvariant), "12:05 a/p");

  // The name lists count from 0, so index 2 is March among the months and Tuesday among the days,
  // which start at Sunday.
  TFormatSettings other = kInvariant;
  other.LongMonthNames[2] = "m\xC3\xA4rz";
  other.ShortDayNames[2] = "Di";
  EXPECT_EQ(FormatDateTime("ddd d mmmm", t, other), "Di 5 m\xC3\xA4rz");
}

}  // namespace
}  // namespace pnd
