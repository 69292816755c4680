// The float spin edit's text rules without a widget: keys on a text and selection, reading and
// writing the number, the limits and stepping, under "." and "," as the decimal separator.
#include "component/dialogs/spin_text_model.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/text_encoding.h"

namespace pnd {
namespace {

// The thousands separator is always the other mark of the pair, so the two can never be the same
// character.
TFormatSettings Separators(char aDecimal, std::string aCurrency = "") {
  TFormatSettings s;
  s.DecimalSeparator = std::string(1, aDecimal);
  s.ThousandSeparator = aDecimal == ',' ? "." : ",";
  s.CurrencyString = std::move(aCurrency);
  return s;
}

// Keys by name ("Up", "Down", "Del", "BS", "Enter", "SEP" for the locale's separator); any other
// token is one typed character.
struct TKeysOutcome {
  std::string text;
  int32_t selStart = 0;
  int32_t selLength = 0;
  int beeps = 0;
  bool enter = false;
};

// Sends the keys one after another to the same model. Beeps add up and an Enter is remembered,
// while text and selection are read once, after the last key; a row with several keys therefore
// checks where they end, not the steps between.
TKeysOutcome Press(TSpinTextModel& m, const std::vector<std::string>& keys) {
  TKeysOutcome out;
  for (const std::string& k : keys) {
    TSpinKeyResult r;
    if (k == "Up") {
      r = m.KeyDown(TSpinKey::Up);
    } else if (k == "Down") {
      r = m.KeyDown(TSpinKey::Down);
    } else if (k == "Del") {
      r = m.KeyDown(TSpinKey::Delete);
    } else if (k == "BS") {
      r = m.KeyDown(TSpinKey::Backspace);
    } else if (k == "Enter") {
      // Enter arrives as character 13 through KeyPress, unlike the named keys above, which go
      // through KeyDown.
      r = m.KeyPress(13);
    } else if (k == "SEP") {
      r = m.KeyPress(m.DecimalSeparator());
    } else {
      // Decoding to UTF-32 makes a sign of several bytes, such as the euro sign, one typed
      // character. An empty token would throw here.
      r = m.KeyPress(Utf8ToUtf32(k).at(0));
    }
    out.beeps += r.Beep ? 1 : 0;
    out.enter = out.enter || r.Enter;
  }
  out.text = Utf16ToUtf8(m.State.Text);
  out.selStart = m.State.SelStart;
  out.selLength = m.State.SelLength;
  return out;
}

// The last three fields have defaults, so a row names them just when it leaves the two-decimal,
// enabled, writable edit.
struct TKeyCase {
  const char* name;
  std::string text;  // written with "."; the case runs again with "," in its place
  int32_t selStart, selLength;
  std::vector<std::string> keys;
  std::string expect;
  int32_t caret;
  int beeps;
  int32_t digits = 2;
  bool editorEnabled = true;
  bool readOnly = false;
};

// Both marks are swapped in one pass, so a text with thousands would turn from 1,234.50 into
// 1.234,50. Replacing one mark after the other would merge them.
std::string WithSeparator(std::string text, char sep) {
  if (sep == '.') return text;
  for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
  return text;
}

TEST(SpinTextModel, KeysUnderBothSeparators) {
  // Caret positions count characters from 0. In the third row the caret at 3 stands behind the
  // separator of 12.34: 5 overwrites the 3 (12.54, caret 4), 6 overwrites the 4 (12.56, caret 5),
  // and 7 finds no decimal left and beeps once.
  const std::vector<TKeyCase> cases = {
      {"a digit behind the last decimal is refused", "12.34", 5, 0, {"5"}, "12.34", 5, 1},
      {"right behind the separator a digit overwrites", "12.34", 3, 0, {"9"}, "12.94", 4, 0},
      {"overwriting runs to the last decimal", "12.34", 3, 0, {"5", "6", "7"}, "12.56", 5, 1},
      {"the whole text selected starts again from 0", "12.34", 0, 5, {"7"}, "7.00", 1, 0},
      {"a part selected: the caret goes to its end", "12.34", 0, 1, {"9"}, "192.34", 2, 0},
      {"a leading zero is replaced", "0.00", 1, 0, {"3", "5"}, "35.00", 2, 0},
      {"a point jumps to the decimals", "0.00", 0, 0, {"."}, "0.00", 2, 0},
      {"the separator itself jumps as well", "15.00", 0, 0, {"SEP"}, "15.00", 3, 0},
      {"backspace before the separator keeps one digit", "5.00", 1, 0, {"BS"}, "0.00", 1, 0},
      {"the same behind a minus", "-5.00", 2, 0, {"BS"}, "-0.00", 2, 0},
      {"backspace before the separator of two digits moves left", "12.50", 2, 0, {"BS"}, "12.50", 1, 0},
      {"backspace behind the separator moves left", "12.50", 3, 0, {"BS"}, "12.50", 2, 0},
      {"backspace elsewhere deletes", "12.50", 5, 0, {"BS"}, "12.5", 4, 0},
      {"delete before the separator steps over it", "12.50", 2, 0, {"Del"}, "12.50", 3, 0},
      {"delete elsewhere deletes", "12.50", 1, 0, {"Del"}, "1.50", 1, 0},
      {"a minus passes untested", "5.00", 0, 0, {"-"}, "-5.00", 1, 0},
      {"letters and symbols are refused", "5.00", 0, 0, {"a", "€", " "}, "5.00", 0, 3},
      {"up steps by the increment", "1.00", 4, 0, {"Up", "Up"}, "2.00", 0, 0},
      {"down stops at the lower limit", "0.00", 0, 0, {"Down"}, "0.00", 0, 0},
      {"an integer edit takes digits", "0", 1, 0, {"4", "2"}, "42", 2, 0, 0},
      {"an integer edit accepts a separator", "12", 2, 0, {"."}, "12.", 3, 0, 0},
      {"without the editor digits and backspace are refused", "5.00", 4, 0, {"7", "BS", "-", "Del"},
       "5.00", 4, 4, 2, false},
      {"without the editor the keys still step", "5.00", 0, 0, {"Up"}, "5.50", 0, 0, 2, false},
      {"read-only: stepping beeps, typing does nothing", "5.00", 0, 0, {"Up", "7", "BS"}, "5.00", 0, 1, 2,
       true, true},
  };
  for (const char sep : {'.', ','}) {
    for (const TKeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + sep);
      // A new model for every row keeps text, caret and properties of one case out of the next.
      TSpinTextModel m(Separators(sep));
      m.Props.Digits = c.digits;
      m.Props.EditorEnabled = c.editorEnabled;
      m.Props.ReadOnly = c.readOnly;
      // The state is set directly, without the limits being applied, so a row can start from -5.00
      // although the default lower limit is 0.
      m.State = {Utf8ToUtf16(WithSeparator(c.text, sep)), c.selStart, c.selLength};
      // Typed keys stand as written: a plain "." acts as the separator in both locales.
      const TKeysOutcome out = Press(m, c.keys);
      EXPECT_EQ(out.text, WithSeparator(c.expect, sep));
      EXPECT_EQ(out.selStart, c.caret);
      EXPECT_EQ(out.beeps, c.beeps);
    }
  }
}

TEST(SpinTextModel, EnterIsLeftToTheWidgetAndCopyKeysPass) {
  TSpinTextModel m(Separators('.'));
  EXPECT_TRUE(Press(m, {"Enter"}).enter);
  // An unhandled key is left to the widget, which can then run its own shortcut or move the focus.
  EXPECT_FALSE(m.KeyPress(22).Handled);  // Ctrl+V
  EXPECT_FALSE(m.KeyPress(9).Handled);   // Tab
  EXPECT_TRUE(m.Paste(u"12.5"));
  // Paste does not check the text: 12.5 lands in front of the initial 0.00, and the result has two
  // separators. Such a text is sorted out when it is read or normalised.
  EXPECT_EQ(Utf16ToUtf8(m.State.Text), "12.50.00");
  m.Props.EditorEnabled = false;
  EXPECT_FALSE(m.Paste(u"9"));
  EXPECT_FALSE(m.Cut());
}

TEST(SpinTextModel, ReadsTheTextAsANumber) {
  struct Case {
    char sep;
    std::string text;
    long double expect;
  };
  // Parentheses mean a negative number, and currency sign, thousands separators and spaces are
  // dropped before reading. The last row is a number too large for the type and counts as no
  // number.
  const std::vector<Case> cases = {
      {'.', "(1,234.50)", -1234.5L},
      {',', "(1.234,50)", -1234.5L},
      {'.', "$1,000.25", 1000.25L},
      {'.', "1 234.5", 1234.5L},
      {'.', "-7.25", -7.25L},
      {'.', "1.5E3", 1500.0L},
      {',', "2,5", 2.5L},
      {',', "2.5", 25.0L},  // "." is the thousands separator there
      {'.', "123456789012345678901234567890", 123456789012345678901234567890.0L},
      // No number: the lower limit.
      {'.', "abc", 3},
      {'.', "-", 3},
      {'.', "()", 3},
      {'.', "", 3},
      {'.', "\x01\x02", 3},
      {'.', "1.2.3", 3},
      {'.', "1e999999", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSpinTextModel m(Separators(c.sep, "$"));
    // A lower limit of 3 tells the fallback for unreadable text apart from a real 0. It also shows
    // that reading does not clamp: -1234.5 comes back as it is.
    m.Props.MinValue = 3;
    m.State.Text = Utf8ToUtf16(c.text);
    EXPECT_EQ(m.Value(), c.expect);
  }
}

TEST(SpinTextModel, WritesWithinTheLimits) {
  struct Case {
    char sep;
    int32_t digits;
    long double min, max, value;
    std::string expect;
  };
  // Nine significant digits are shared by both sides of the separator: 12345678.456 has eight
  // whole digits, which leaves one decimal, so it becomes 12,345,678.5 and is padded to two. 1e12
  // has more whole digits than that and turns to exponent form. Without decimals 2.5 is written as
  // 3.
  const std::vector<Case> cases = {
      {'.', 2, 0, 0, 1234.5L, "1,234.50"},
      {',', 2, 0, 0, 1234.5L, "1.234,50"},
      {'.', 2, 0, 0, -3, "0.00"},  // the lower limit holds with equal limits
      {'.', 2, 1, 10, 25, "10.00"},
      {'.', 2, 1, 10, 0, "1.00"},
      {'.', 2, 5, 5, 3, "5.00"},
      {'.', 2, 5, 5, 100, "100.00"},  // equal limits: no upper one
      {'.', 2, 0, 0, 123456789.126L, "123,456,789.00"},  // nine significant digits
      {'.', 2, 0, 0, 12345678.456L, "12,345,678.50"},
      {'.', 2, 0, 0, 1e12L, "1.00000000E+12"},
      {'.', 0, 0, 0, 2.5L, "3"},
      {'.', 0, 0, 0, -4, "-4"},  // whole numbers are written unclamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    TSpinTextModel m(Separators(c.sep));
    m.Props.Digits = c.digits;
    m.Props.MinValue = c.min;
    m.Props.MaxValue = c.max;
    m.SetValue(c.value);
    EXPECT_EQ(Utf16ToUtf8(m.State.Text), c.expect);
  }
}

TEST(SpinTextModel, DigitsAndIntegerMode) {
  TSpinTextModel m(Separators('.'));
  EXPECT_EQ(Utf16ToUtf8(m.State.Text), "0.00");
  // Digits are held between 0 and 12, so 15 gives 12 and -1 gives 0.
  m.SetDigits(15);
  EXPECT_EQ(m.Props.Digits, 12);
  m.SetDigits(-1);
  EXPECT_EQ(m.Props.Digits, 0);
  // Going to whole numbers also sets the increment to 1, as the default step of 0.5 has no place
  // there.
  EXPECT_EQ(m.Props.Increment, 1);

  TSpinTextModel n(Separators('.'));
  n.State.Text = u"1.50";
  n.SetDigits(0);
  // The old text is not converted: 1.50 becomes neither 1 nor 2.
  EXPECT_EQ(Utf16ToUtf8(n.State.Text), "0");
  n.SetAsInteger(42);
  EXPECT_EQ(n.AsInteger(), 42);
  n.State.Text = u"9x";
  // A text that is a number just in part is not read up to the bad character; it gives 0, not 9.
  EXPECT_EQ(n.AsInteger(), 0);
  n.SetDigits(2);
  // With decimals the integer access is out of use: reading gives 0, and writing 5 below does not
  // put a 5 into the text.
  EXPECT_EQ(n.AsInteger(), 0);
  n.SetAsInteger(5);
  EXPECT_EQ(Utf16ToUtf8(n.State.Text), "0");
}

TEST(SpinTextModel, IntegerStepsSaturateAtTheLimits) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  TSpinTextModel m(Separators('.'));
  m.SetDigits(0);
  // Limits far outside 64 bits leave the integer range itself as the one thing that can stop a
  // step.
  m.Props.MinValue = -1e30L;
  m.Props.MaxValue = 1e30L;
  m.SetAsInteger(kMax - 1);
  m.StepUp();
  // The first step reaches the largest value; the second would overflow and has to stay there.
  m.StepUp();
  EXPECT_EQ(m.AsInteger(), kMax);
  m.SetAsInteger(kMin + 1);
  m.StepDown();
  m.StepDown();
  EXPECT_EQ(m.AsInteger(), kMin);
  // An increment beyond the range counts as the largest 64-bit value. From the lowest value the
  // steps go to -1, then to the maximum less 1, and the third is held at the maximum.
  m.Props.Increment = 1e25L;
  m.StepUp();
  EXPECT_EQ(m.AsInteger(), -1);  // kMin + kMax
  m.StepUp();
  EXPECT_EQ(m.AsInteger(), kMax - 1);
  m.StepUp();
  EXPECT_EQ(m.AsInteger(), kMax);
  // Limits beyond the 64-bit range hold a value at the range's end.
  m.Props.MinValue = 1e25L;
  m.SetAsInteger(0);
  EXPECT_EQ(m.AsInteger(), kMax);
}

TEST(SpinTextModel, LeavingNormalisesTheText) {
  TSpinTextModel m(Separators('.'));
  m.Props.MinValue = 1;
  m.Props.MaxValue = 10;
  // The typed texts go straight into the state, as if left behind in the control: one above the
  // limits, one below, one unreadable and one with a decimal too many, which is rounded.
  for (const auto& [typed, shown] : std::vector<std::pair<std::u16string, std::string>>{
           {u"25", "10.00"}, {u"0", "1.00"}, {u"garbage\x7f", "1.00"}, {u"3.456", "3.46"}}) {
    m.State.Text = typed;
    m.Normalise();
    EXPECT_EQ(Utf16ToUtf8(m.State.Text), shown);
  }
  m.SetDigits(0);
  m.State.Text = u"12345678901234567890123";
  m.Normalise();
  EXPECT_EQ(Utf16ToUtf8(m.State.Text), "1");  // no whole number of 64 bits: 0, then the limit
}

}  // namespace
}  // namespace pnd
