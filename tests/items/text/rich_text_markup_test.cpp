// Rich-text mark-up: the parse into formats and segments, the normal form, the line model, the two
// layouts and the position mappings, with a fixed fake measure (1000 base units per UTF-16 unit).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/text_encoding.h"
#include "items/text/rich_text_markup.h"
#include "tests/support/test_support.h"

namespace pnd::test {
namespace {

using H = TQZLHorzAlign;

TRichTextFormat Base() {
  TRichTextFormat f;
  f.FontName = "Arial";
  f.FontSize = 6000;
  return f;
}

struct TParsed {
  TRichTextFormats formats;
  TRichTextParsed parsed;
};

TParsed Parse(const std::string& aText, bool aIgnoreBreaks = false, H aAlign = H::haLeft) {
  TParsed p;
  ParseMarkup(aText, Base(), aAlign, p.formats, p.parsed, aIgnoreBreaks);
  return p;
}

// The segments as "text|format|break flag|alignment" joined by ";".
std::string Segments(const TParsed& p) {
  std::string s;
  for (const TRichTextParsedSegment& seg : p.parsed) {
    if (!s.empty()) s += ";";
    s += seg.Text + "|" + std::to_string(seg.FormatIdx) + "|" + (seg.IsLineBreak ? "1" : "0") + "|" +
         std::to_string(static_cast<int>(seg.HorzAlign));
  }
  return s;
}

int32_t FakeMeasure(const std::string& aText, const TRichTextFormat&) {
  return static_cast<int32_t>(Utf16Length(aText)) * 1000;
}

TEST(RichTextMarkup, ParseSplitsSegmentsAndFormats) {
  struct Case {
    const char* markup;
    size_t formats;
    const char* segments;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"plain", 1, "plain|0|0|0"},
      {"a<B>b</B>c", 2, "a|0|0|0;b|1|0|0;c|0|0|0"},
      // A closing tag pops whatever was pushed last: "/I" undoes the bold.
      {"<B>x</I>y", 2, "x|0|0|0;y|1|0|0"},
      // Closing tags on an empty stack, unknown names and a slashed break are ignored.
      {"</B>a<X>b</Q>c<BR/>d", 1, "a|0|0|0;b|0|0|0;c|0|0|0;d|0|0|0"},
      {"a<br>b", 1, "a|0|0|0;|0|1|0;b|0|0|0"},
      {"a\r\nb\n\rc\r\rd", 1, "a|0|1|0;b|0|1|0;c|0|1|0;|0|1|0;d|0|0|0"},
      // An unterminated tag at the end is still read; a lone "<" swallows text to the next ">".
      {"a<B", 1, "a|0|0|0"},
      {"a<b then c>d", 1, "a|0|0|0;d|0|0|0"},
      {"ab<", 1, "ab|0|0|0"},
      {"<C>mid<BR><R>right</R><BR>back", 1, "mid|0|0|1;|0|1|1;right|0|0|2;|0|1|0;back|0|0|0"},
      // Tags still open at the end change nothing after them.
      {"<B><I>x", 1, "x|0|0|0"},
      {"<B>a</B><B>b", 1, "a|0|0|0;b|0|0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    const TParsed p = Parse(c.markup);
    EXPECT_EQ(p.formats.size(), c.formats);
    EXPECT_EQ(Segments(p), c.segments);
  }
  // The printing parse drops line characters; "BR" still breaks.
  EXPECT_EQ(Segments(Parse("a\r\nb<BR>c", true)), "ab|0|0|0;|0|1|0;c|0|0|0");
  EXPECT_EQ(Segments(Parse("</R>x", false, H::haCenter)), "x|0|0|1");
}

TEST(RichTextMarkup, TagValuesConvertOrKeepThePreviousValue) {
  struct Case {
    const char* markup;
    int32_t size;
    TAlphaColor font, back;
  };
  const Case cases[] = {
      {"<FS:12>x", 12000, 0xFF000000, 0},
      {"<FS=4500>x", 4500, 0xFF000000, 0},
      {"<FS:big>x", 6000, 0xFF000000, 0},
      {"<FS:0>x", 6000, 0xFF000000, 0},
      {"<FS:-3>x", 6000, 0xFF000000, 0},
      {"<FS:2147483648>x", 6000, 0xFF000000, 0},
      {"<FS:2147483647>x", 2147483647, 0xFF000000, 0},
      {"<FC:ff0000>x", 6000, 0xFFFF0000, 0},
      {"<FC:80FF0000>x", 6000, 0x80FF0000, 0},
      {"<FC:F00>x", 6000, 0x00000F00, 0},
      {"<FC:GG0000>x", 6000, 0xFF000000, 0},
      {"<FC:>x", 6000, 0xFF000000, 0},
      {"<FC:1FFFFFFFF>x", 6000, 0xFF000000, 0},
      {"<BC:00FF00>x", 6000, 0xFF000000, 0xFF00FF00},
      {"<BC:zz>x", 6000, 0xFF000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    const TParsed p = Parse(c.markup);
    ASSERT_EQ(p.parsed.size(), 1u);
    const TRichTextFormat& f = p.formats[static_cast<size_t>(p.parsed[0].FormatIdx)];
    EXPECT_EQ(f.FontSize, c.size);
    EXPECT_EQ(f.FontColor, c.font);
    EXPECT_EQ(f.BackColor, c.back);
  }
  const TParsed p = Parse("<fn:Times New Roman><b><i><u><s>x");
  const TRichTextFormat& f = p.formats.at(static_cast<size_t>(p.parsed.at(0).FormatIdx));
  EXPECT_EQ(f.FontName.str(), "Times New Roman");
  EXPECT_TRUE(f.Bold && f.Italic && f.Underline && f.Strikeout);
}

TEST(RichTextMarkup, NormalFormDropsRepeatsMergesRunsAndClosesInnerTags) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"no tags", "no tags"},
      {"<B><B>x</B>", "<B>x"},  // the outer B is still open
      {"<b><B>x", "<b>x"},
      {"<FS:12>x<FS:12>y", "<FS:12>xy"},
      {"<B>a</B> \r\n<B>b</B>", "<B>a \r\nb</B>"},
      {"<FC:ff0000>a</FC> <FC:FF0000>b", "<FC:ff0000>a b"},
      {"<FC:ff0000>a</FC> <FC:00FF00>b", "<FC:ff0000>a</FC> <FC:00FF00>b"},
      {"<B><I>x</B>y", "<B><I>x</I></B>y"},
      {"x</U>y", "xy"},
      {"<X><X>a", "<X>a"},
      // A break is content: two make an empty line and both stay.
      {"a<BR><BR>b", "a<BR><BR>b"},
      {"ab<", "ab<"},
      {"<B>open", "<B>open"},
      {"a<B", "a<B"},
      // A dropped repetition takes its closing tag with it, so the text after it keeps the format.
      {"<B>a<B>b</B>c</B>d", "<B>abc</B>d"},
      {"<I>a<i>b</I>c</I>d", "<I>abc</I>d"},
      {"<U>a<U>b</U>c</U>d", "<U>abc</U>d"},
      {"<S>a<S><S>b</S>c</S>d</S>e", "<S>abcd</S>e"},
      {"<FS:12>a<FS:12>b</FS>c</FS>d", "<FS:12>abc</FS>d"},
      {"<FC:ff0000>a<FC:FF0000>b</FC>c</FC>d", "<FC:ff0000>abc</FC>d"},
      {"<BC:00FF00>a<BC:00FF00>b</BC>c</BC>d", "<BC:00FF00>abc</BC>d"},
      {"<FN:Arial>a<FN:arial>b</FN>c</FN>d", "<FN:Arial>abc</FN>d"},
      // Another value is no repetition.
      {"<FS:12>a<FS:14>b</FS>c</FS>d", "<FS:12>a<FS:14>b</FS>c</FS>d"},
      // A closing tag closes the innermost tag of its name, the repetition, and what was opened
      // inside it: the outer one stays open.
      {"<B>a<B>b<I>c</B>d", "<B>ab<I>c</I>d"},
      // Runs merge back through several closing tags.
      {"<I>a<B>b</B> </I><I><B>c", "<I>a<B>b c"},
      // Two equal closing tags in a row close two formats.
      {"<B>x<I>y<B>z</B></B>w", "<B>x<I>y<B>z</B></I></B>w"},
      // Runs merge over dropped tags between them too.
      {"<I><B>a</B> <I><B>b", "<I><B>a b"},
      {"<B><I>x</B> <B>y", "<B><I>x</I> y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeMarkup(c.in), c.out);
    // The normal form is its own normal form.
    EXPECT_EQ(NormalizeMarkup(NormalizeMarkup(c.in)), NormalizeMarkup(c.in));
  }
}

// The format and alignment of every character that is not blank, and the plain text: what a
// reader of the mark-up sees. Font names compare without regard to case, as fonts are matched.
std::vector<std::string> ShownFormats(const std::string& aMarkup) {
  const TParsed p = Parse(aMarkup, false, H::haCenter);
  std::vector<std::string> shown{MarkupPlainText(p.parsed)};
  for (const TRichTextParsedSegment& seg : p.parsed) {
    const TRichTextFormat& f = p.formats.at(static_cast<size_t>(seg.FormatIdx));
    for (const char c : seg.Text) {
      if (c == ' ' || c == '\t') continue;
      char buf[160];
      std::snprintf(buf, sizeof buf, "%c %s %d %08X %08X %d%d%d%d %d", c, UpperCaseAscii(f.FontName.str()).c_str(),
                    f.FontSize, f.FontColor, f.BackColor, f.Bold, f.Italic, f.Underline, f.Strikeout,
                    static_cast<int>(seg.HorzAlign));
      shown.emplace_back(buf);
    }
  }
  return shown;
}

// Random mark-up whose closing tags close what they name, with repetitions of every format at
// every depth, other tags, breaks and blanks between runs.
class TMarkupMaker {
 public:
  explicit TMarkupMaker(uint32_t aSeed) : fState(aSeed) {}

  std::string Make() {
    std::string m;
    Nest(m, 0);
    return m;
  }

  // Any sequence of tags and text, closing or not, well formed or not.
  std::string Junk() {
    static const char* const kPieces[] = {"<B>", "</B>", "<b>", "</I>", "<I>", "<FS:12>", "<fs:12>", "</FS>",
                                          "<FC:F00>", "</fc>", "<BR>", "<C>", "</C>", "<X>", "</X>", "<",
                                          " ", "\r\n", "a", "b", "<B:1>", "</U>", "<U>", "<FN:a>", "</FN>"};
    std::string m;
    const uint32_t n = Next(40);
    for (uint32_t k = 0; k < n; ++k) m += kPieces[Next(sizeof kPieces / sizeof kPieces[0])];
    return m;
  }

 private:
  uint32_t Next(uint32_t aBelow) {
    fState = fState * 1103515245u + 12345u;
    return (fState >> 16) % aBelow;
  }

  void Nest(std::string& m, int aDepth) {
    static const char* const kOpen[][2] = {
        {"B", ""}, {"b", ""}, {"I", ""}, {"U", ""}, {"S", ""}, {"FN", ":Arial"}, {"FN", ":arial"},
        {"FN", ":Liberation Serif"}, {"FS", ":12"}, {"FS", ":5"}, {"FC", ":FF0000"}, {"FC", ":ff0000"},
        {"BC", ":00FF00"}, {"bc", ":00ff00"}};
    static const char* const kOther[] = {"a", "bc", " ", "  ", "\r\n", "<BR>", "<C>", "</C>", "<X>"};
    const uint32_t n = 1 + Next(4);
    for (uint32_t k = 0; k < n; ++k) {
      if (aDepth < 5 && Next(3) != 0) {
        const auto& tag = kOpen[Next(sizeof kOpen / sizeof kOpen[0])];
        m += std::string("<") + tag[0] + tag[1] + ">";
        Nest(m, aDepth + 1);
        m += std::string("</") + tag[0] + ">";
      } else {
        m += kOther[Next(sizeof kOther / sizeof kOther[0])];
      }
    }
  }

  uint32_t fState;
};

TEST(RichTextMarkup, NormalFormShowsWhatTheMarkupShowedAndIsAFixedPoint) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    TMarkupMaker maker(seed);
    const std::string markup = maker.Make();
    const std::string normal = NormalizeMarkup(markup);
    SCOPED_TRACE(markup + "  =>  " + normal);
    ASSERT_EQ(ShownFormats(normal), ShownFormats(markup));
    ASSERT_EQ(NormalizeMarkup(normal), normal);
    const std::string junk = maker.Junk();
    const std::string junkNormal = NormalizeMarkup(junk);
    SCOPED_TRACE(junk + "  =>  " + junkNormal);
    ASSERT_EQ(NormalizeMarkup(junkNormal), junkNormal);
  }
  // Text without tags never changes.
  for (const char* plain : {"", "a b", " \r\n x > y", "\xC3\xA4 > \xE2\x82\xAC"})
    EXPECT_EQ(NormalizeMarkup(plain), plain);
}

// The plain text a reader of the mark-up gets: its characters and one line feed per break.
std::string PlainText(const std::string& aMarkup) { return MarkupPlainText(Parse(aMarkup).parsed); }

// A carriage return and a line feed side by side are one break; with a tag between them, two. The
// normal form must not bring them together by dropping the tags between.
TEST(RichTextMarkup, NormalFormKeepsBreaksThatTagsKeptApart) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a\r</B>\nb", "a\r<>\nb"},                      // a closing tag with nothing open
      {"a\n</B>\rb", "a\n<>\rb"},                      // the other order
      {"<I>a\r</B>\nb</I>c", "<I>a\r<>\nb</I>c"},       // a closing tag of a name not open
      {"a\r</B></FS>\nb", "a\r<>\nb"},                 // several dropped tags: one empty tag
      {"<B>a\r<B>\nb", "<B>a\r<>\nb"},                 // a repeated opening tag
      {"<B>a<B>\r</B>\nb", "<B>a\r<>\nb"},             // the closing tag of a dropped repetition
      {"<B>x</B>\r<B>\ny", "<B>x\r<>\ny"},             // a run merged over the return
      {"<B>x\r</B><B>\ny", "<B>x\r<>\ny"},
      {"<B>x\r</B>\n<B>y", "<B>x\r</B>\n<B>y"},         // not merged: the closing tag parts them
      // Breaks that were one stay one; two returns never merge.
      {"a\r\n</B>b", "a\r\nb"},
      {"a</B>\r\nb", "a\r\nb"},
      {"a\r</B>\rb", "a\r\rb"},
      {"a\r</B>\r\nb", "a\r\r\nb"},
      {"<B>a</B> \r\n<B>b</B>", "<B>a \r\nb</B>"},
      // An empty tag typed between them stays.
      {"a\r<>\nb", "a\r<>\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string normal = NormalizeMarkup(c.in);
    EXPECT_EQ(normal, c.out);
    EXPECT_EQ(NormalizeMarkup(normal), normal);
    EXPECT_EQ(PlainText(normal), PlainText(c.in));
  }
}

// Every input of the rich-text fuzz corpus: its normal form is a fixed point and reads as the
// same plain text.
TEST(RichTextMarkup, NormalFormOfTheFuzzCorpusKeepsThePlainText) {
  namespace fs = std::filesystem;
  const fs::path corpus = fs::path(PONDARI_TEST_DATA) / ".." / ".." / ".." / "fuzz" / "corpus" / "rich_text";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string markup = ReadFileBytes(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    const std::string normal = NormalizeMarkup(markup);
    EXPECT_EQ(NormalizeMarkup(normal), normal);
    EXPECT_EQ(PlainText(normal), PlainText(markup));
    ++files;
  }
  EXPECT_GT(files, 20);
}

TEST(RichTextMarkup, LineModelStartsALineAfterEachBreak) {
  const TParsed p = Parse("<C>a<B>b</B>\r\n<R>c");
  std::vector<TRichTextLine> lines;
  BuildMarkupLines(p.formats, p.parsed, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].HorzAlign, H::haCenter);
  // The break after the closing tag is a segment of its own, with no text.
  ASSERT_EQ(lines[0].Segments.size(), 3u);
  EXPECT_TRUE(lines[0].Segments[1].Format.Bold);
  EXPECT_EQ(lines[0].Segments[2].Text, "");
  EXPECT_EQ(lines[0].Segments[1].Height, 6000);
  EXPECT_EQ(lines[1].HorzAlign, H::haCenter);
  ASSERT_EQ(lines[1].Segments.size(), 1u);
  EXPECT_EQ(lines[1].Segments[0].Text, "c");
  BuildMarkupLines(p.formats, TRichTextParsed{}, lines);
  EXPECT_TRUE(lines.empty());
}

// "text@x,y,w" for each draw segment, "/" after a line break.
std::string Placed(const TRichTextDraw& aDraw) {
  std::string s;
  for (const TRichTextDrawSegment& d : aDraw) {
    if (!s.empty()) s += " ";
    s += d.Text + "@" + std::to_string(d.bX) + "," + std::to_string(d.bY) + "," + std::to_string(d.Width) +
         (d.IsLineBreak ? "/" : "");
  }
  return s;
}

TEST(RichTextMarkup, PrintLayoutWrapsAlignsAndStops) {
  struct Case {
    const char* markup;
    int64_t width, height;
    const char* placed;
  };
  const Case cases[] = {
      {"ab cd", 10000, 100000, "ab@0,0,2000  @2000,0,1000 cd@3000,0,2000"},
      {"ab cd", 4000, 100000, "ab@0,0,2000 cd@0,6000,2000"},
      // Centred: shifted by half the free width; wider than the box: a negative offset.
      {"<C>ab", 10000, 100000, "ab@4000,0,2000"},
      {"<C>abcdefghijkl", 10000, 100000, "abcdefghijkl@-1000,0,12000"},
      {"<R>ab<BR>c", 10000, 100000, "ab@8000,0,2000 c@9000,6000,1000"},
      // A blank at the end of one segment joins it to the next.
      {"ab <B>cd", 10000, 100000, "ab@0,0,2000  @2000,0,1000 cd@3000,0,2000"},
      // The box height is used up: the rest is left out.
      {"ab cd ef", 3000, 13000, "ab@0,0,2000 cd@0,6000,2000"},
      {"a<BR>b<BR>c", 3000, 13000, "a@0,0,1000 b@0,6000,1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    const TParsed p = Parse(c.markup);
    TRichTextDraw draw;
    LayoutSegments(p.parsed, p.formats, draw, c.width, c.height, 6000, 1.0f, H::haLeft, FakeMeasure);
    EXPECT_EQ(Placed(draw), c.placed);
  }
}

TEST(RichTextMarkup, ScreenLayoutGivesEmptyLinesTheirHeight) {
  struct Case {
    const char* markup;
    int64_t uw, uh;
    int32_t extra;
    const char* placed;
  };
  const Case cases[] = {
      {"<BR>a", 10000, 0, 0, "@0,0,0/ a@0,6000,1000"},
      // Every empty line keeps an empty break segment, not only a first one.
      {"a<BR><BR>b", 10000, 0, 0, "a@0,0,1000/ @0,6000,0/ b@0,12000,1000"},
      {"a<BR>", 10000, 0, 0, "a@0,0,1000/"},
      {"ab <B>cd", 10000, 0, 0, "ab@0,0,2000  @2000,0,1000 cd@3000,0,2000"},
      {"ab <B>cd", 4000, 0, 0, "ab@0,0,2000 cd@0,6000,2000"},
      // Centred lines shift by half the free width; a line wider than the box is not shifted.
      {"<C>ab", 10000, 0, 0, "ab@4000,0,2000"},
      {"<C>abcdefghijkl", 10000, 0, 0, "abcdefghijkl@0,0,12000"},
      {"<R>a b", 10000, 0, 0, "a@7000,0,1000  @8000,0,1000 b@9000,0,1000"},
      {"a b c", 1000, 13000, 0, "a@0,0,1000 b@0,6000,1000"},
      {"a<FS:3>b c", 2000, 0, 0, "a@0,0,1000 b@1000,0,1000 c@0,6000,1000"},
      {"a b", 1000, 0, 1000, "a@0,0,1000 b@0,7000,1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    const TParsed p = Parse(c.markup);
    TRichTextDraw draw;
    LayoutDrawSegments(p.parsed, p.formats, draw, c.uw, c.uh, c.extra, FakeMeasure);
    EXPECT_EQ(Placed(draw), c.placed);
  }
}

// A stand-in for the line breaking of scripts without blanks: a line may break before every capital
// letter inside a word.
std::vector<size_t> BreakBeforeCapitals(const std::string& aWord) {
  std::vector<size_t> out;
  for (size_t k = 1; k < aWord.size(); ++k)
    if (aWord[k] >= 'A' && aWord[k] <= 'Z') out.push_back(k);
  return out;
}

// Both layouts break inside a word where the breaks allow it; the pieces that share a line form
// one segment measured as one text, and a piece after a change of format breaks as well.
TEST(RichTextMarkup, LayoutsBreakInsideWordsWhereAllowed) {
  struct Case {
    const char* markup;
    int64_t width;
    bool print;
    const char* placed;
  };
  const Case cases[] = {
      {"ABCDE", 3000, false, "ABC@0,0,3000 DE@0,6000,2000"},
      {"ABCDE", 3000, true, "ABC@0,0,3000 DE@0,6000,2000"},
      {"ab CDEF", 4000, false, "ab@0,0,2000  @2000,0,1000 C@3000,0,1000 DEF@0,6000,3000"},
      {"ab CDEF", 4000, true, "ab@0,0,2000  @2000,0,1000 C@3000,0,1000 DEF@0,6000,3000"},
      {"AB<B>CD", 3000, false, "AB@0,0,2000 C@2000,0,1000 D@0,6000,1000"},
      {"AB<B>CD", 3000, true, "AB@0,0,2000 C@2000,0,1000 D@0,6000,1000"},
      // The print layout stops at the height (13 mm: two lines).
      {"ABCDEFGHI", 3000, true, "ABC@0,0,3000 DEF@0,6000,3000"},
      // Words without a break stay whole, however wide.
      {"abcdefghijkl", 3000, false, "abcdefghijkl@0,0,12000"},
      {"abcdefghijkl", 3000, true, "abcdefghijkl@0,0,12000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.markup) + (c.print ? " print" : " screen"));
    const TParsed p = Parse(c.markup);
    TRichTextDraw draw;
    if (c.print)
      LayoutSegments(p.parsed, p.formats, draw, c.width, 13000, 6000, 1.0f, H::haLeft, FakeMeasure,
                     BreakBeforeCapitals);
    else
      LayoutDrawSegments(p.parsed, p.formats, draw, c.width, 0, 0, FakeMeasure, BreakBeforeCapitals);
    EXPECT_EQ(Placed(draw), c.placed);
  }
}

// A word whose letters change format part-way is wrapped as one: when the whole of it does not fit
// after what the line holds, all its pieces move to the next line; alone on a line it overflows.
// Both layouts place these alike.
TEST(RichTextMarkup, LayoutsWrapAWordOfSeveralFormatsAsOne) {
  struct Case {
    const char* markup;
    int64_t width;
    bool breaks;  // breaks before capitals inside words
    const char* placed;
  };
  const Case cases[] = {
      {"ab <B>cd</B>ef", 4000, false, "ab@0,0,2000 cd@0,6000,2000 ef@2000,6000,2000"},
      {"ab <B>cd</B>ef", 7000, false, "ab@0,0,2000  @2000,0,1000 cd@3000,0,2000 ef@5000,0,2000"},
      // A bold word and the comma after it.
      {"ab <B>cd</B>, e", 5000, false, "ab@0,0,2000 cd@0,6000,2000 ,@2000,6000,1000  @3000,6000,1000 e@4000,6000,1000"},
      // A segment's first word after a blank that ends the segment before, or starts its own.
      {"ab <B>cdef", 4000, false, "ab@0,0,2000 cdef@0,6000,4000"},
      {"ab<B> cdef", 4000, false, "ab@0,0,2000 cdef@0,6000,4000"},
      // The line it leaves keeps its own height.
      {"ab <FS:9>cdef", 4000, false, "ab@0,0,2000 cdef@0,6000,4000"},
      {"ab <I>c</I>d<FS:6>ef</FS>g h", 5000, false, "ab@0,0,2000 c@0,6000,1000 d@1000,6000,1000 ef@2000,6000,2000 "
                                                    "g@4000,6000,1000 h@0,12000,1000"},
      // Wider than the box: it moves once, then overflows.
      {"ab <B>cd</B>efghij", 4000, false, "ab@0,0,2000 cd@0,6000,2000 efghij@2000,6000,6000"},
      {"a<B>b</B>c<B>d</B>e", 3000, false, "a@0,0,1000 b@1000,0,1000 c@2000,0,1000 d@3000,0,1000 e@4000,0,1000"},
      // Aligned lines.
      {"<R>ab <B>cd</B>ef", 5000, false, "ab@3000,0,2000 cd@1000,6000,2000 ef@3000,6000,2000"},
      {"<C>ab <B>cd</B>ef", 6000, false, "ab@2000,0,2000 cd@1000,6000,2000 ef@3000,6000,2000"},
      // Where the line may break inside a word: before a piece that the next format writes on.
      {"AB<B>C</B>de", 3000, true, "AB@0,0,2000 C@0,6000,1000 de@1000,6000,2000"},
      {"xAB<B>cd", 3000, true, "xA@0,0,2000 B@0,6000,1000 cd@1000,6000,2000"},
      {"AB<B>CD", 3000, true, "AB@0,0,2000 C@2000,0,1000 D@0,6000,1000"},
  };
  for (const Case& c : cases) {
    for (const bool print : {false, true}) {
      SCOPED_TRACE(std::string(c.markup) + " " + std::to_string(c.width) + (print ? " print" : " screen"));
      const TParsed p = Parse(c.markup);
      const TRichTextBreaks breaks = c.breaks ? TRichTextBreaks(BreakBeforeCapitals) : TRichTextBreaks();
      TRichTextDraw draw;
      if (print)
        LayoutSegments(p.parsed, p.formats, draw, c.width, 100000, 6000, 1.0f, H::haLeft, FakeMeasure, breaks);
      else
        LayoutDrawSegments(p.parsed, p.formats, draw, c.width, 0, 0, FakeMeasure, breaks);
      EXPECT_EQ(Placed(draw), c.placed);
    }
  }
}

TEST(RichTextMarkup, PositionsCountUtf16UnitsAndClamp) {
  // "a" U+1D11E (two units) "<B>b</B><BR>c": plain "a𝄞b" + break + "c".
  const std::string m = "a\xF0\x9D\x84\x9E<B>b</B><BR>c";
  struct Case {
    int32_t plain, rich;
  };
  const Case toRich[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 6}, {4, 11}, {5, 15}, {6, 16}, {7, 16}};
  for (const Case& c : toRich) EXPECT_EQ(MarkupPlainToRich(m, c.plain), c.rich) << c.plain;
  const Case toPlain[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {6, 3}, {7, 4}, {14, 4}, {15, 5}, {16, 6}, {99, 6}};
  for (const Case& c : toPlain) EXPECT_EQ(MarkupRichToPlain(m, c.plain), c.rich) << c.plain;
  EXPECT_EQ(MarkupPlainToRich("", 3), 0);

  const TParsed p = Parse(m);
  EXPECT_EQ(MarkupPlainText(p.parsed), "a\xF0\x9D\x84\x9E" "b\nc");
  TRichTextDraw draw;
  LayoutDrawSegments(p.parsed, p.formats, draw, 100000, 0, 0, FakeMeasure);
  ASSERT_EQ(Placed(draw), "a\xF0\x9D\x84\x9E@0,0,3000 b@3000,0,1000/ c@0,6000,1000");
  struct Seg {
    int32_t pos, seg, in;
  };
  const Seg segs[] = {{-1, 0, 0}, {0, 0, 0}, {2, 0, 2}, {3, 0, 3}, {4, 1, 1}, {5, 2, 0}, {6, 2, 1}, {50, 2, 1}};
  for (const Seg& s : segs) {
    int32_t seg = 9, in = 9;
    EXPECT_TRUE(DrawSegmentAtPlainPos(draw, s.pos, seg, in));
    EXPECT_EQ(seg, s.seg) << s.pos;
    EXPECT_EQ(in, s.in) << s.pos;
  }
  int32_t seg = 9, in = 9;
  EXPECT_FALSE(DrawSegmentAtPlainPos(TRichTextDraw{}, 1, seg, in));
  EXPECT_EQ(seg, -1);
  EXPECT_EQ(in, 0);
}

TEST(RichTextMarkup, HostileMarkupStaysLinear) {
  // 1 MB of nested opening tags under a long font name: every stacked format shares the name.
  std::string m = "<FN:" + std::string(100000, 'F') + ">";
  while (m.size() < 1000000) m += "<B><I>";
  m += "x";
  TParsed p = Parse(m);
  ASSERT_EQ(p.parsed.size(), 1u);
  EXPECT_EQ(p.formats.size(), 1u);
  EXPECT_EQ(NormalizeMarkup(m), m);
  // Closing tags of a name that is not open, after a deep stack.
  std::string closes = "<B><I>";
  for (int k = 0; k < 100000; ++k) closes += "<B><I>";
  for (int k = 0; k < 100000; ++k) closes += "</FN>";
  EXPECT_EQ(NormalizeMarkup(closes).find("</FN>"), std::string::npos);

  // 100 000 distinct formats, each once.
  std::string many;
  for (int k = 1; k <= 100000; ++k) many += "<FS:" + std::to_string(100 + k) + ">x</FS>";
  p = Parse(many);
  EXPECT_EQ(p.formats.size(), 100000u);
  EXPECT_EQ(p.parsed.size(), 100000u);
  EXPECT_TRUE(p.formats[5].FontName.SameObject(p.formats[99999].FontName));

  // A word of 10 000 letters, a tag around every other one, after a short word: it moves to the
  // second line whole and overflows there; where every letter may start a line, it fills lines.
  for (const bool capitals : {false, true}) {
    std::string word = "x ";
    for (int k = 0; k < 5000; ++k) word += capitals ? "<B>A</B>B" : "<B>a</B>b";
    p = Parse(word);
    const TRichTextBreaks breaks = capitals ? TRichTextBreaks(BreakBeforeCapitals) : TRichTextBreaks();
    TRichTextDraw screen, print;
    LayoutDrawSegments(p.parsed, p.formats, screen, 10000, 0, 0, FakeMeasure, breaks);
    LayoutSegments(p.parsed, p.formats, print, 10000, INT64_MAX, 6000, 1.0f, H::haLeft, FakeMeasure, breaks);
    for (const TRichTextDraw* draw : {&screen, &print}) {
      // With breaks, the first line holds "x", a blank and eight letters, every later one ten.
      ASSERT_EQ(draw->size(), capitals ? 10002u : 10001u) << capitals;
      EXPECT_EQ(draw->front().bY, 0);
      EXPECT_EQ((*draw)[capitals ? 10 : 1].bY, 6000) << capitals;
      EXPECT_EQ(draw->back().bY, capitals ? 6000 * 1000 : 6000) << capitals;
    }
  }
}

}  // namespace
}  // namespace pnd::test
