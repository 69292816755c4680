// The part notation of packaging drawings: every message with its line number, the state a
// failure leaves, the worked examples, and a randomised round trip of generated notations.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items/charts/package_notation.h"

namespace pnd::test {
namespace {

const std::string kZwsp2 = "\xE2\x80\x8B\xE2\x80\x8B";

// The message aText raises, or "" when it parses.
std::string MessageOf(const std::string& aText, bool aDrill, TPackagePart* aPart = nullptr) {
  TPackagePart local;
  TPackagePart& part = aPart ? *aPart : local;
  try {
    ParsePartNotation(aText, aDrill, part);
  } catch (const EWoodNotationError& e) {
    return e.what();
  }
  return "";
}

struct TMessageCase {
  const char* text;
  bool drill;
  std::string message;
};

TEST(PackageNotation, EveryMessageExactWithItsLineNumber) {
  const TMessageCase cases[] = {
      // Before a line's variable is handled: as raised.
      {"w 10", false, "Error on line 1: missing separator \":\" in \"w 10\""},
      {"\r\n\r\n  : 5", false, "Error on line 3: empty variable name"},
      {"w: 1\nl :   ", false, "Error at line 2: empty value for variable \"l\""},
      // While it is handled: the line number in front of the caught message.
      {"width: 5", false, "Line 1: Error at line 1: invalid width variable \"width\""},
      {"w: 5\nlen: 5", false, "Line 2: Error at line 2: invalid length variable \"len\""},
      {"hh: 5", true, "Line 1: Error at line 1: invalid height variable \"hh\""},
      {"dx: 5", true, "Line 1: Error on line 1: invalid drill variable \"dx\""},
      {"slot: 5", false, "Line 1: Error at line 1: invalid slot variable \"slot\""},
      {"f1: 1", false, "Line 1: Error on line 1: invalid f1 variable \"f1\""},
      {"W: 120", false, "Line 1: Error at line 1: unknown variable \"W\""},
      {"w: 1\nl: 1\nd: \"A\",1,2,3,4", false,
       "Line 3: Error on line 3: drill variable \"d\" only allowed in drill styles"},
      {"w: 1\ns: \"A\",1,2,3,4,5,6", false, "Line 2: Error on line 2: slot variable \"s\" only allowed in drill styles"},
      {"w: abc", false, "Line 1: Error converting \"abc\" to number in variable width"},
      {"w: 1\nl: 1\nh: 1e40", false, "Line 3: Error converting \"1e40\" to number in variable height"},
      {"w: 1\nd: \"A\",1,x,3,4", true, "Line 2: Error converting \"x\" to number in variable drill Y"},
      {"w: 1\nd: \"A\",1,2,3,", true, "Line 2: Error converting \"\" to number in variable drill depth"},
      // A slot reads x2 before y1.
      {"w: 1\ns: \"A\",1,y,x,2,3,4", true, "Line 2: Error converting \"x\" to number in variable slot X2"},
      {"w: 1\ns: \"A\",1,2,3,4,5,z", true, "Line 2: Error converting \"z\" to number in variable slot depth"},
      {"d: A\"B,1,2,3,4", true, "Line 1: Missing closing quote on drill point"},
      {"s: A\"B,1,2,3,4,5,6", true, "Line 1: Missing closing quote on slot"},
      {"d: \"A", true, "Line 1: Error in drill point format: closing quote missing"},
      {"s: \"", true, "Line 1: Error in slot format: closing quotation mark missing"},
      {"d: \"A\" 1,2,3,4", true, "Line 1: Error in drill point format: comma missing after name"},
      {"s: \"A\"", true, "Line 1: Error in slot format: comma missing after name"},
      {"d: \"A\",1,2,3", true, "Line 1: Drill point error: 4 numeric values " + kZwsp2 + "expected, 3 found"},
      {"d: \"A\",", true, "Line 1: Drill point error: 4 numeric values " + kZwsp2 + "expected, 1 found"},
      {"s: \"A\",1,2,3,4,5", true, "Line 1: Slot error: 6 numeric values expected 5 found"},
      // After the last line: as raised.
      {"l: 5\nh: 5", false, "The width needs to be defined (w)"},
      {"w: 5", true, "The length has yet to be defined (l)"},
      {"w: 0\nl: 5", false, "The width needs to be defined (w)"},
  };
  for (const TMessageCase& c : cases) EXPECT_EQ(MessageOf(c.text, c.drill), c.message) << c.text;
}

TEST(PackageNotation, NumbersArePlainDecimalsWithinTheirField) {
  const char* refused[] = {"inf", "nan", "-inf", "0x10", "1e39", "-3.5e38", "1e400", "1 2", "1..2", "e5",
                           ".", "+", "1e", "12,5,1", "--1", "1_0"};
  for (const char* v : refused) {
    EXPECT_EQ(MessageOf(std::string("w: ") + v + "\nl: 1", false),
              std::string("Line 1: Error converting \"") + v + "\" to number in variable width")
        << v;
  }
  struct { const char* text; float value; } accepted[] = {
      {"12,5", 12.5f}, {"+7", 7}, {"-2.25", -2.25f}, {"1e2", 100}, {".5", 0.5f}, {"3.", 3}, {"2E-1", 0.2f},
      {"3.4e38", 3.4e38f}};
  for (const auto& a : accepted) {
    TPackagePart part;
    EXPECT_EQ(MessageOf(std::string("w: ") + a.text + "\nl: 1", false, &part), "") << a.text;
    EXPECT_EQ(part.Width, a.value) << a.text;
  }
  // Drill numbers are Doubles: beyond a Single is fine, beyond a Double is not.
  TPackagePart part;
  EXPECT_EQ(MessageOf("w: 1\nl: 1\nd: \"A\",1e300,0,0,0", true, &part), "");
  EXPECT_EQ(part.DrillPoints.at(0).X, 1.0 - 1e300);
  EXPECT_EQ(MessageOf("w: 1\nl: 1\nd: \"A\",1e309,0,0,0", true),
            "Line 3: Error converting \"1e309\" to number in variable drill X");
}

TEST(PackageNotation, FailureLeavesEmptyArraysAndTheSizesOfEarlierLines) {
  TPackagePart part{50, 40, 7, true, {{"old", 1, 2, 3, 4}}, {{"old", 1, 2, 3, 4, 5, 6}}};
  EXPECT_NE(MessageOf("w: 10\nf: 1\nd: \"A\",1,2,3,4\nl: 20\ns: \"S\"", true, &part), "");
  EXPECT_EQ(part.Width, 10);
  EXPECT_EQ(part.Length, 20);
  EXPECT_EQ(part.Height, 0);  // reset at the start; the failing line set nothing
  EXPECT_TRUE(part.IsF1);
  EXPECT_TRUE(part.DrillPoints.empty());
  EXPECT_TRUE(part.Slots.empty());
  // Sizes nobody set are 0 and the flag False.
  part = TPackagePart{50, 40, 7, true, {}, {}};
  EXPECT_NE(MessageOf("l: 5\nq: 1", false, &part), "");
  EXPECT_EQ(part.Width, 0);
  EXPECT_EQ(part.Length, 5);
  EXPECT_FALSE(part.IsF1);
  // The end checks come after every line.
  part = TPackagePart{};
  EXPECT_EQ(MessageOf("l: 5\nh: 3", false, &part), "The width needs to be defined (w)");
  EXPECT_EQ(part.Height, 3);
}

TEST(PackageNotation, WorkedExamples) {
  // A text of blanks and breaks keeps the sizes and drops the holes.
  TPackagePart part{1, 2, 3, true, {{"A", 1, 1, 1, 1}}, {{"S", 1, 1, 1, 1, 1, 1}}};
  EXPECT_EQ(MessageOf(" \r\n\t\n ", true, &part), "");
  EXPECT_EQ(part.Width, 1);
  EXPECT_EQ(part.Length, 2);
  EXPECT_EQ(part.Height, 3);
  EXPECT_TRUE(part.IsF1);
  EXPECT_TRUE(part.DrillPoints.empty());
  EXPECT_TRUE(part.Slots.empty());
  // Box style keeps the height; a drill style drops it without an error.
  EXPECT_EQ(MessageOf("w: 120\nl: 80\nh: 40", false, &part), "");
  EXPECT_EQ(part.Width, 120);
  EXPECT_EQ(part.Length, 80);
  EXPECT_EQ(part.Height, 40);
  EXPECT_EQ(MessageOf("w: 120\nl: 80\nh: 40", true, &part), "");
  EXPECT_EQ(part.Height, 0);
  // In a drill style the height is not even read.
  EXPECT_EQ(MessageOf("w: 120\nl: 80\nh: junk", true, &part), "");
  // The f value 1 sets the flag, anything else clears it.
  for (const char* v : {"0", "10", "yes", "11"}) {
    EXPECT_EQ(MessageOf(std::string("f: 1\nw: 1\nl: 1\nf: ") + v, false, &part), "") << v;
    EXPECT_FALSE(part.IsF1) << v;
  }
  EXPECT_EQ(MessageOf("w: 1\nl: 1\nf:1", false, &part), "");
  EXPECT_TRUE(part.IsF1);
  // A drill point mirrored in x; with f before it, y from the far edge; f after it changes nothing.
  EXPECT_EQ(MessageOf("w: 100\nl: 50\nd: \"A\", 10, 5, 8, 12", true, &part), "");
  ASSERT_EQ(part.DrillPoints.size(), 1u);
  const TDrillPoint& a = part.DrillPoints[0];
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.X, 90);
  EXPECT_EQ(a.Y, 5);
  EXPECT_EQ(a.Diameter, 8);
  EXPECT_EQ(a.Depth, 12);
  EXPECT_EQ(MessageOf("w: 100\nl: 50\nf: 1\nd: \"A\",10,5,8,12", true, &part), "");
  EXPECT_EQ(part.DrillPoints.at(0).Y, 45);
  EXPECT_EQ(MessageOf("w: 100\nl: 50\nd: \"A\",10,5,8,12\nf: 1", true, &part), "");
  EXPECT_EQ(part.DrillPoints.at(0).Y, 5);
  // A drill line before the w line mirrors against a width of 0.
  EXPECT_EQ(MessageOf("d: \"A\",10,5,8,12\nw: 100\nl: 50", true, &part), "");
  EXPECT_EQ(part.DrillPoints.at(0).X, -10);
  // Slots: x mirrored and both coordinates lowered to the sizes; the f flag does not act on them.
  EXPECT_EQ(MessageOf("w: 100\nl: 50\nf: 1\ns: \"S\",-5,10,20,70,6,3", true, &part), "");
  ASSERT_EQ(part.Slots.size(), 1u);
  const TSlot& s = part.Slots[0];
  EXPECT_EQ(s.X1, 100);
  EXPECT_EQ(s.Y1, 10);
  EXPECT_EQ(s.X2, 80);
  EXPECT_EQ(s.Y2, 50);
  EXPECT_EQ(s.Diameter, 6);
  EXPECT_EQ(s.Depth, 3);
  // A slot is lowered to the sizes of the lines before it: a later w or l line changes the sizes,
  // not the slot, which may then reach past them.
  EXPECT_EQ(MessageOf("w: 100\nl: 80\ns: \"S\",-5,10,20,70,6,3\nw: 60\nl: 50", true, &part), "");
  ASSERT_EQ(part.Slots.size(), 1u);
  EXPECT_EQ(part.Width, 60);
  EXPECT_EQ(part.Length, 50);
  EXPECT_EQ(part.Slots[0].X1, 100);
  EXPECT_EQ(part.Slots[0].X2, 80);
  EXPECT_EQ(part.Slots[0].Y2, 70);
  // Names may hold commas and colons; a value may hold further colons; a later line overwrites.
  EXPECT_EQ(MessageOf("w: 1\nw: 100\nl: 50\nd: \"a, b: c\" , 1,2,3,4\nd:\"\",0,0,0,0", true, &part), "");
  ASSERT_EQ(part.DrillPoints.size(), 2u);
  EXPECT_EQ(part.DrillPoints[0].Name, "a, b: c");
  EXPECT_EQ(part.DrillPoints[0].X, 99);
  EXPECT_EQ(part.DrillPoints[1].Name, "");
  EXPECT_EQ(part.Width, 100);
  // Negative sizes pass.
  EXPECT_EQ(MessageOf("w: -5\nl: -1", false, &part), "");
  EXPECT_EQ(part.Width, -5);
}

// Generated notations parse to the values written.
TEST(PackageNotation, RandomisedRoundTrip) {
  std::mt19937 rng(20261212);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Quarters are exact in Single and Double.
  const auto quarter = [&](int lo, int hi) { return (lo * 4 + pick((hi - lo) * 4 + 1)) / 4.0; };
  const auto text = [](double v, bool aComma) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (aComma)
      for (char& c : s)
        if (c == '.') c = ',';
    return s;
  };
  const char* breaks[] = {"\n", "\r", "\r\n"};
  const char* names[] = {"A", "hole, left", "x:y", "", "B 2", "comma,colon:both"};
  for (int round = 0; round < 300; ++round) {
    const bool drill = pick(2) == 1;
    const double w = quarter(1, 500), l = quarter(1, 500), h = quarter(1, 90);
    const bool flagFirst = pick(2) == 1;
    std::vector<std::string> lines;
    const auto blank = [&]() {
      if (pick(4) == 0) lines.push_back(pick(2) ? "" : " \t ");
    };
    blank();
    lines.push_back("w: " + text(w, pick(2) == 1));
    blank();
    lines.push_back(" l :" + text(l, pick(2) == 1));
    lines.push_back("h:  " + text(h, pick(2) == 1) + " ");
    if (flagFirst) lines.push_back("f: 1");
    std::vector<TDrillPoint> drills;
    std::vector<TSlot> slots;
    if (drill) {
      const int n = pick(5);
      for (int k = 0; k < n; ++k) {
        TDrillPoint d{names[pick(6)], quarter(-10, 600), quarter(-10, 600), quarter(0, 20), quarter(0, 30)};
        lines.push_back("d: \"" + d.Name + "\", " + text(d.X, false) + "," + text(d.Y, false) + " ," +
                        text(d.Diameter, false) + ", " + text(d.Depth, false));
        d.X = static_cast<float>(w) - d.X;
        if (flagFirst) d.Y = static_cast<float>(l) - d.Y;
        drills.push_back(d);
        blank();
      }
      const int m = pick(3);
      for (int k = 0; k < m; ++k) {
        TSlot s{names[pick(6)], quarter(-10, 600), quarter(-10, 600), quarter(-10, 600), quarter(-10, 600),
                quarter(0, 20), quarter(0, 30)};
        lines.push_back("s:\"" + s.Name + "\"," + text(s.X1, false) + "," + text(s.Y1, false) + "," +
                        text(s.X2, false) + "," + text(s.Y2, false) + "," + text(s.Diameter, false) + "," +
                        text(s.Depth, false));
        s.X1 = std::min(w - s.X1, w);
        s.X2 = std::min(w - s.X2, w);
        s.Y1 = std::min(s.Y1, l);
        s.Y2 = std::min(s.Y2, l);
        slots.push_back(s);
      }
    }
    if (!flagFirst) lines.push_back("f: 1");
    std::string notation;
    for (const std::string& line : lines) notation += line + breaks[pick(3)];
    TPackagePart part;
    ASSERT_EQ(MessageOf(notation, drill, &part), "") << notation;
    EXPECT_EQ(part.Width, static_cast<float>(w)) << notation;
    EXPECT_EQ(part.Length, static_cast<float>(l)) << notation;
    EXPECT_EQ(part.Height, drill ? 0.0f : static_cast<float>(h)) << notation;
    EXPECT_TRUE(part.IsF1);
    ASSERT_EQ(part.DrillPoints.size(), drills.size()) << notation;
    for (size_t k = 0; k < drills.size(); ++k) {
      EXPECT_EQ(part.DrillPoints[k].Name, drills[k].Name);
      EXPECT_EQ(part.DrillPoints[k].X, drills[k].X) << notation;
      EXPECT_EQ(part.DrillPoints[k].Y, drills[k].Y) << notation;
      EXPECT_EQ(part.DrillPoints[k].Diameter, drills[k].Diameter);
      EXPECT_EQ(part.DrillPoints[k].Depth, drills[k].Depth);
    }
    ASSERT_EQ(part.Slots.size(), slots.size()) << notation;
    for (size_t k = 0; k < slots.size(); ++k) {
      EXPECT_EQ(part.Slots[k].Name, slots[k].Name);
      EXPECT_EQ(part.Slots[k].X1, slots[k].X1) << notation;
      EXPECT_EQ(part.Slots[k].Y1, slots[k].Y1) << notation;
      EXPECT_EQ(part.Slots[k].X2, slots[k].X2) << notation;
      EXPECT_EQ(part.Slots[k].Y2, slots[k].Y2) << notation;
      EXPECT_EQ(part.Slots[k].Diameter, slots[k].Diameter);
      EXPECT_EQ(part.Slots[k].Depth, slots[k].Depth);
    }
  }
}

}  // namespace
}  // namespace pnd::test
