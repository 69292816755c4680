// The PCRE2 wrapper: ASCII character classes on UTF-8 subjects, options, groups, positions,
// all matches, replace and split, and the match limits.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "import/regex.h"

namespace pnd {
namespace {

TEST(Regex, ClassesStayAsciiOnUtf8Subjects) {
  struct TCase {
    const char* pattern;
    const char* subject;
    bool matches;
    const char* found;  // group 0 when it matches
  } const cases[] = {
      {R"(\w+)", "\xC3\xA9t\xC3\xA9", true, "t"},        // "été": only the ASCII t is a word char
      {R"(^\w)", "\xC3\xA9", false, ""},                 // "é" is no word character
      {R"(\bt\b)", "\xC3\xA9t\xC3\xA9", true, "t"},      // boundaries on both sides of t
      {R"(\b\xC3\xA9)", "a\xC3\xA9", false, ""},         // no boundary between a and é
      {R"(\s)", "\xC2\xA0", false, ""},                  // no-break space is no \s
      {R"(\d)", "\xD9\xA3", false, ""},                  // Arabic-Indic digit is no \d
      {R"(^[\x{2500}-\x{257F}\s]+)", "\xE2\x94\x82   \xE2\x94\x94\xE2\x94\x80 x", true,
       "\xE2\x94\x82   \xE2\x94\x94\xE2\x94\x80 "},
      {R"([\x{2500}-\x{257F}])", "\xE2\x95\xBF", true, "\xE2\x95\xBF"},  // U+257F, last of range
      {R"([\x{2500}-\x{257F}])", "\xE2\x96\x80", false, ""},            // U+2580 is outside
      {R"(b+)", "aaabbbc", true, "bbb"},                 // without ^ the first match anywhere
      {R"(^b+)", "aaabbbc", false, ""},
      {R"(x.y)", "x\xE2\x82\xACy", true, "x\xE2\x82\xACy"},  // "." is one character, not a byte
  };
  for (const TCase& c : cases) {
    const TRegex re(c.pattern);
    const TRegexMatch m = re.Match(c.subject);
    EXPECT_EQ(m.Success(), c.matches) << c.pattern << " on " << c.subject;
    EXPECT_EQ(m.Group(0), c.found) << c.pattern << " on " << c.subject;
  }
}

TEST(Regex, OptionsCaselessMultiLineDotAll) {
  EXPECT_FALSE(TRegex("^graph").IsMatch("GRAPH"));
  EXPECT_TRUE(TRegex("^graph", TRegex::kCaseless).IsMatch("GRAPH"));
  // Caseless folds ASCII letters; non-ASCII letters keep their case without Unicode properties.
  EXPECT_TRUE(TRegex("stra\xC3\x9F" "e", TRegex::kCaseless).IsMatch("STRA\xC3\x9F" "E"));
  EXPECT_FALSE(TRegex("^b$").IsMatch("a\nb\nc"));
  EXPECT_TRUE(TRegex("^b$", TRegex::kMultiLine).IsMatch("a\nb\nc"));
  // A lone CR ends a line as LF and CR LF do.
  for (const char* text : {"a\rb\rc", "a\r\nb\r\nc", "a\rb"}) EXPECT_TRUE(TRegex("^b$", TRegex::kMultiLine).IsMatch(text)) << text;
  EXPECT_FALSE(TRegex("a.b").IsMatch("a\nb"));
  EXPECT_TRUE(TRegex("a.b", TRegex::kDotAll).IsMatch("a\nb"));
}

TEST(Regex, GroupsPositionsAndUnsetGroups) {
  const TRegex re(R"((\d+)(?:-(\d+))?(x)?)");
  const TRegexMatch m = re.Match("ab 12-34 56");
  ASSERT_TRUE(m.Success());
  EXPECT_EQ(m.Position(), 3u);
  EXPECT_EQ(m.Length(), 5u);
  EXPECT_EQ(m.Group(1), "12");
  EXPECT_EQ(m.Group(2), "34");
  EXPECT_EQ(m.Group(3), "");  // took no part in the match
  EXPECT_EQ(m.Group(9), "");  // the pattern has no such group
  const TRegexMatch second = re.Match("ab 12-34 56", m.End());
  EXPECT_EQ(second.Position(), 9u);
  EXPECT_EQ(second.Group(2), "");
  const TRegexMatch none = re.Match("none");
  EXPECT_FALSE(none.Success());
  EXPECT_EQ(none.Group(0), "");
}

TEST(Regex, AllMatchesReplaceAndSplit) {
  const TRegex digits(R"(\d+)");
  std::vector<std::string> found;
  for (const TRegexMatch& m : digits.Matches("a1b22c333")) found.push_back(m.Group(0));
  EXPECT_EQ(found, (std::vector<std::string>{"1", "22", "333"}));
  EXPECT_EQ(digits.ReplaceAll("a1b22c333d", "#"), "a#b#c#d");
  EXPECT_EQ(TRegex(R"(\s*,\s*)").Split("a , b,c,"), (std::vector<std::string>{"a", "b", "c", ""}));
  // Empty matches advance by whole characters and never loop.
  EXPECT_EQ(TRegex("x*").ReplaceAll("a\xC3\xA9", "-"), "-a-\xC3\xA9-");
  EXPECT_EQ(TRegex(R"(\s*:::\S+\s*$)").ReplaceAll("C:::urgent ", ""), "C");
  // The replacement is literal text.
  EXPECT_EQ(digits.ReplaceAll("a1", "$0\\1"), "a$0\\1");
}

TEST(Regex, LimitHitReadsAsNoMatch) {
  // The first branch backtracks exponentially before it fails; without limits the second branch
  // would then match. The match limit stops the search, and the hit reads as no match.
  const TRegex re(R"(^(?:(a+)+x|a*y))");
  EXPECT_TRUE(re.IsMatch("aaay"));
  EXPECT_FALSE(re.IsMatch(std::string(40, 'a') + "y"));
  // A capturing group repeated beyond the depth limit: no match either, although it would match.
  const TRegex deep(R"(^(?:(a)|b)*$)");
  EXPECT_TRUE(deep.IsMatch(std::string(TRegex::kDepthLimit / 4, 'a')));
  EXPECT_FALSE(deep.IsMatch(std::string(TRegex::kDepthLimit * 2, 'a')));
}

TEST(Regex, MalformedSubjectNeverMatchesAndValidUtf8MendsIt) {
  const TRegex re("a");
  EXPECT_FALSE(re.IsMatch("a\xFF"));
  EXPECT_TRUE(re.IsMatch(ValidUtf8("a\xFF")));
  struct TCase {
    std::string in, out;
  } const cases[] = {
      {"plain", "plain"},
      {std::string("n\0l", 3), std::string("n\0l", 3)},                   // NUL stays
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"},                                         // truncated
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                           // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},           // surrogate
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                                   // a real U+FFFD
  };
  for (const TCase& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out);
}

TEST(Regex, CheckedTextMatchesLikeAnyText) {
  const TRegex re(R"(^\s*(\w+)\s*&)");
  const std::string text = ValidUtf8("  caf\xE9 & b");  // mended first, so it may be trusted
  const TRegexMatch plain = re.Match(text);
  const TRegexMatch checked = re.Match(TCheckedUtf8{text});
  EXPECT_FALSE(plain.Success());  // "é" (now U+FFFD) ends the word before "&"
  EXPECT_EQ(checked.Success(), plain.Success());
  const std::string_view rest = std::string_view(text).substr(2);
  EXPECT_EQ(TRegex(R"(^\w+)").Match(TCheckedUtf8{rest}).Group(0), "caf");
}

TEST(Regex, BadPatternIsAProgrammingError) {
  EXPECT_THROW(TRegex("(unclosed"), std::logic_error);
}

}  // namespace
}  // namespace pnd
