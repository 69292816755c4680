#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unicode/ubidi.h>

#include "foundation/text_encoding.h"
#include "render/text/font_match.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace pnd {
namespace {

struct TScriptSample {
  const char* name;
  const char* text;
  bool rtl;  // the paragraph's direction
};

const TScriptSample kSamples[] = {
    {"Arabic", "منتج عربي ١٢٣", true},
    {"Hebrew", "מוצר עברי", true},
    {"Hindi", "उत्पाद हिन्दी", false},
    {"Thai", "สินค้าไทย", false},
    {"Chinese", "中文产品名称", false},
    {"Japanese", "日本語の製品", false},
    {"Korean", "한국어 제품", false},
    {"Emoji", "Box 📦 ✓", false},
    {"Combining", "e\u0301te\u0301", false},
    {"Mixed", "Price: 12 € — מחיר", false},
};

// Whether some installed face covers every character of the text (the machine may lack the
// faces of a script; what is then drawn is the primary face's missing-glyph box).
bool Covered(const TShapeFace& aPrimary, const std::string& aText) {
  for (char32_t c : Utf8ToUtf32(aText))
    if (c != U' ' && FallbackFontFile(aPrimary.family, aPrimary.bold, aPrimary.italic, &c, &c + 1).path.empty())
      return false;
  return true;
}

class ScriptSamples : public ::testing::TestWithParam<TScriptSample> {};

// Every byte of the text belongs to exactly one run, runs keep their face's advances, the paragraph
// direction comes from the first strong character, and where a face covers a character no missing
// glyph is drawn.
TEST_P(ScriptSamples, RunsCoverTheTextOnceInFacesThatHaveItsGlyphs) {
  const TScriptSample& s = GetParam();
  for (const char* family : {"DejaVu Sans", "Verdana", "Liberation Serif"}) {
    SCOPED_TRACE(family);
    const TShapeFace* primary = ShapeFaceFor(family, false, false);
    ASSERT_NE(primary, nullptr);
    const std::string text = s.text;
    const auto shaped = ShapeText(text, primary);
    EXPECT_EQ(shaped->rtl, s.rtl);
    std::vector<int> owner(text.size(), 0);
    long double ems = 0;
    for (const TShapedRun& run : shaped->runs) {
      ASSERT_NE(run.face, nullptr);
      ASSERT_LE(run.begin, run.end);
      ASSERT_LE(run.end, text.size());
      for (uint32_t b = run.begin; b < run.end; ++b) ++owner[b];
      int64_t sum = 0;
      for (const TShapedGlyph& g : run.glyphs) {
        sum += g.advance;
        EXPECT_GE(g.cluster, run.begin);
        EXPECT_LT(g.cluster, run.end);
      }
      EXPECT_EQ(sum, run.advance);
      ems += run.Ems();
    }
    EXPECT_TRUE(std::all_of(owner.begin(), owner.end(), [](int n) { return n == 1; }));
    EXPECT_GT(ems, 0.5L);
    EXPECT_DOUBLE_EQ(static_cast<double>(ems), static_cast<double>(shaped->Ems()));
    if (Covered(*primary, text)) {
      for (const TShapedRun& run : shaped->runs)
        for (const TShapedGlyph& g : run.glyphs) EXPECT_NE(g.glyph, 0u) << run.face->family;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptSamples, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<TScriptSample>& i) { return std::string(i.param.name); });

// Arabic letters join: the shaped glyphs are not the letters' isolated forms; a right-to-left run
// lists its glyphs left to right, so the text's first letter is drawn last.
TEST(TextShape, ArabicJoinsAndRunsRightToLeft) {
  const TShapeFace* primary = ShapeFaceFor("DejaVu Sans", false, false);
  ASSERT_NE(primary, nullptr);
  const std::string word = "منتج";
  const auto shaped = ShapeText(word, primary);
  ASSERT_EQ(shaped->runs.size(), 1u);
  const TShapedRun& run = shaped->runs.front();
  EXPECT_TRUE(run.Rtl());
  ASSERT_EQ(run.glyphs.size(), 4u);
  EXPECT_EQ(run.glyphs.back().cluster, 0u);
  EXPECT_EQ(run.glyphs.front().cluster, word.size() - 2);
  const auto isolated = ShapeText("م", run.face);
  ASSERT_EQ(isolated->runs.size(), 1u);
  EXPECT_NE(run.glyphs.back().glyph, isolated->runs.front().glyphs.front().glyph);
}

// Latin text in a face that covers it is one plain run: its width is the sum of the characters'
// own advances, with no kerning and no ligatures.
TEST(TextShape, LatinMeasuresAsPlainAdvances) {
  const TShapeFace* primary = ShapeFaceFor("Liberation Sans", false, false);
  ASSERT_NE(primary, nullptr);
  for (const std::string text : {"AVAWAY office", "Größe Ähre", "  x  "}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ShapesPlain(text, primary));
    const auto shaped = ShapeText(text, primary);
    ASSERT_EQ(shaped->runs.size(), 1u);
    int64_t sum = 0;
    for (char32_t c : Utf8ToUtf32(text)) sum += PlainAdvance(primary, c);
    EXPECT_EQ(shaped->runs.front().advance, sum);
  }
}

// A measured width is the shaped width at the font's em size, whatever faces the text takes; a
// colour emoji face set on the item measures its text too (its letters from a fallback face).
TEST(TextShape, MeasuredWidthIsTheShapedWidth) {
  const int32_t height = 6000;
  for (const char* font : {"", "Verdana", "Noto Sans Arabic", "Noto Color Emoji"}) {
    const TShapeFace* primary = ShapeFaceFor(font, false, false);
    ASSERT_NE(primary, nullptr);
    for (const TScriptSample& s : kSamples) {
      SCOPED_TRACE(std::string(font) + " / " + s.name);
      int32_t asc = 0, des = 0, wid = 0, plainAsc = 0, plainDes = 0, und = 0, lh = 0;
      double ratio = 0;
      TPNDCalc::FontSettings(font, height, false, false, plainAsc, plainDes, und, lh, ratio);
      TPNDCalc::FontSettings(s.text, font, height, false, false, asc, des, wid, ratio);
      const long double em =
          static_cast<long double>(height) * primary->unitsPerEm / (primary->winAscent + primary->winDescent);
      const long double expected = ShapeText(s.text, primary)->Ems() * em;
      EXPECT_GT(wid, height / 2);
      EXPECT_NEAR(wid, static_cast<double>(expected), 1.0);
      EXPECT_EQ(TPNDCalc::CalcTxtSize(s.text), wid);
      // A line is at least as tall as the primary face makes it.
      EXPECT_GE(asc, plainAsc);
      EXPECT_GE(des, plainDes);
    }
  }
}

// A cluster that asks for emoji presentation (U+FE0F) takes the colour emoji face even where the
// item's face has its base character, as the viewers draw it; one that asks for text presentation
// (U+FE0E) takes a face without colour glyphs, even for a character shown as an emoji by default.
// The measured width is the width of the faces taken, and the SVG names the face taken.
TEST(TextShape, PresentationSelectorsChooseTheFace) {
  struct TCase {
    const char* family;
    const char* text;
    const char* cluster;  // the cluster whose face is checked
    bool colour;          // it takes a colour face
  };
  const TCase cases[] = {
      {"Verdana", "I \u2764\uFE0F it", "\u2764\uFE0F", true},
      {"Verdana", "OK \u2714\uFE0F", "\u2714\uFE0F", true},
      {"Verdana", "\u263A\uFE0F hi", "\u263A\uFE0F", true},
      {"Liberation Sans", "\u00A9\uFE0F 2026", "\u00A9\uFE0F", true},
      {"Liberation Sans", "I \u2764\uFE0F it", "\u2764\uFE0F", true},
      {"Verdana", "I \u2764 it", "\u2764", false},
      {"Liberation Sans", "\u00A9 2026", "\u00A9", false},
      {"Verdana", "I \u2764\uFE0E it", "\u2764\uFE0E", false},
      {"Verdana", "\u231A\uFE0E 10:00", "\u231A\uFE0E", false},
      {"Noto Color Emoji", "\u2764\uFE0E", "\u2764\uFE0E", false},
  };
  const TShapeFace* emoji = ShapeFaceOfFile(MatchFontFile("emoji", false, false).path, 0);
  if (!emoji || !emoji->color) GTEST_SKIP() << "no colour emoji face installed";
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.text);
    const TShapeFace* primary = ShapeFaceFor(c.family, false, false);
    ASSERT_NE(primary, nullptr);
    const std::string text = c.text, cluster = c.cluster;
    const uint32_t at = static_cast<uint32_t>(text.find(cluster));
    const auto shaped = ShapeText(text, primary);
    const TShapedRun* run = nullptr;
    for (const TShapedRun& r : shaped->runs)
      if (r.begin <= at && at < r.end) run = &r;
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->face, nullptr);
    EXPECT_EQ(run->face->color, c.colour) << run->face->family;
    if (c.colour) EXPECT_EQ(run->end - run->begin, cluster.size()) << "the colour face takes the cluster alone";

    // Measured as shaped, and the SVG names the face that drew the cluster.
    int32_t asc = 0, des = 0, wid = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(text, c.family, 6000, false, false, asc, des, wid, ratio);
    const long double em =
        6000.0L * primary->unitsPerEm / static_cast<long double>(primary->winAscent + primary->winDescent);
    EXPECT_NEAR(wid, static_cast<double>(shaped->Ems() * em), 1.0);
    const std::string family = SVGFontFamily(c.family, TPNDCalc::CurrentSVGFace(), text);
    if (run->face != primary)
      EXPECT_NE(family.find(run->face->family), std::string::npos) << family;
    if (primary != emoji) EXPECT_EQ(family.find(emoji->family) != std::string::npos, c.colour) << family;
  }
}

// A right-to-left line in a family without its script draws the blanks and punctuation after its
// words in the words' fallback face where that face has them, up to the next word in that face or
// the line's end, so the line is one run; leading blanks, digits (at a level of their own), a
// character the face lacks and blanks before words of another script or face keep their faces.
// A prefix that one shaping of the whole line tells measures as shaped on its own (a prefix that
// ends after such a blank may give it another face).
TEST(TextShape, RightToLeftWordsInAFallbackFaceKeepTheirBlanks) {
  struct TCase {
    const char* family;
    const char* text;
    const char* primary;  // the characters drawn in the family's own face, in logical order
  };
  const TCase cases[] = {
      {"Liberation Sans", "يحفظ في مكان بارد", ""},
      {"Liberation Sans", "احفظه بعيدا عن الأطفال.", ""},
      {"Noto Sans", "לשמור במקום, קר ויבש", ""},
      {"Noto Sans", "در جای خشک", ""},
      {"Liberation Sans", " منتج عربي ", " "},
      {"Noto Sans", "שלום 📦 עולם", "  "},
      {"Liberation Sans", "منتج 123 عربي", " 123 "},
      {"Liberation Sans", "abc منتج عربي def", "abc  def"},
      {"Noto Sans", "שלום سلام", " "},
      {"Liberation Sans", "Box منتج عربي", "Box "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.text);
    const TShapeFace* primary = ShapeFaceFor(c.family, false, false);
    ASSERT_NE(primary, nullptr);
    const std::string text = c.text;
    const auto shaped = ShapeText(text, primary);
    std::vector<const TShapedRun*> logical;
    for (const TShapedRun& run : shaped->runs) logical.push_back(&run);
    std::sort(logical.begin(), logical.end(), [](auto* a, auto* b) { return a->begin < b->begin; });
    std::string own;
    for (const TShapedRun* run : logical)
      if (run->face == primary) own += text.substr(run->begin, run->end - run->begin);
    EXPECT_EQ(own, c.primary);

    const std::u32string chars = Utf8ToUtf32(text);
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), primary);
    for (size_t k = 1; k <= chars.size(); ++k) {
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      if (!prefixes.Cut(k, whole, last)) continue;
      long double ems = last.face ? static_cast<long double>(last.advance) / last.face->unitsPerEm : 0;
      for (size_t r = 0; r < whole; ++r)
        ems += static_cast<long double>(prefixes.Runs()[r].advance) / prefixes.Runs()[r].face->unitsPerEm;
      const std::string prefix = Utf32ToUtf8(chars.substr(0, k));
      EXPECT_NEAR(static_cast<double>(ems), static_cast<double>(ShapeText(prefix, primary)->Ems()), 1e-9)
          << "the first " << k << " characters";
    }
  }
}

TEST(TextShape, GraphemeBoundariesKeepMarksWithTheirBase) {
  EXPECT_EQ(GraphemeBoundaries("e\u0301t"), (std::vector<uint32_t>{0, 3, 4}));
  EXPECT_EQ(GraphemeBoundaries(""), (std::vector<uint32_t>{0}));
  EXPECT_EQ(GraphemeBoundaries("สิ").size(), 2u);
}

}  // namespace
}  // namespace pnd

namespace pnd {
namespace {

// A tab and a line end (CR, LF, or CR LF together) are one blank and every other C0 control
// nothing, on the plain path (Latin) and through the shaper (Arabic beside it, a mark after it)
// alike: the text shapes to the glyphs of the same text with blanks, or without the controls, plus
// a blank glyph without advance per control; no missing-glyph box. The measured width and the SVG
// writers' advances agree.
TEST(TextShape, ControlsShapeAsBlanksOrNothing) {
  struct TCase {
    const char* text;
    const char* drawnAs;  // the same text as it is drawn
  };
  const TCase kCases[] = {
      {"Name:\tValue", "Name: Value"},
      {"\tA\t\tB\t", " A  B "},
      {"(01)09501101020917\x1D(10)ABC", "(01)09501101020917(10)ABC"},
      {"\x1D\x1E\x04" "A\r\nB\x01", "A B"},
      {"Omega\nlast", "Omega last"},
      {"Omega\rlast", "Omega last"},
      {"\r\nOmega\r\n\r\nlast\n\r", " Omega  last  "},
      {"\xD8\xA8\r\n\xD8\xA8\n\xD8\xA8", "\xD8\xA8 \xD8\xA8 \xD8\xA8"},
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\t42", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 42"},
      {"(21)A\x1D" "e\xCC\x81", "(21)Ae\xCC\x81"},
      {"e\t\xCC\x81x\x1F", "e \xCC\x81x"},
  };
  const TShapeFace* primary = ShapeFaceFor("Liberation Sans", false, false);
  ASSERT_NE(primary, nullptr);
  const uint32_t blank = NominalGlyph(primary, U' ');
  ASSERT_NE(blank, 0u);
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Liberation Sans", 4000, false, false, asc, des, und, lh, ratio);
  const TSVGFace svg = TPNDCalc::CurrentSVGFace();
  ASSERT_NE(svg.glyphs, nullptr);
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto shaped = ShapeText(c.text, primary);
    const auto drawn = ShapeText(c.drawnAs, primary);
    EXPECT_EQ(shaped->Ems(), drawn->Ems());
    // The glyphs with an advance are those of the text drawn; the rest are blanks.
    std::vector<std::pair<uint32_t, int32_t>> advancing, expected;
    std::set<uint32_t> clusters;
    for (const TShapedRun& run : shaped->runs)
      for (const TShapedGlyph& g : run.glyphs) {
        EXPECT_NE(g.glyph, 0u) << "a missing-glyph box at byte " << g.cluster;
        // A control's glyph (the first of its cluster, which a mark after a tab joins).
        if (clusters.insert(g.cluster).second && c.text[g.cluster] > 0 && c.text[g.cluster] < 0x20) {
          // The blank of the run's face, which may be the face of the words around it.
          EXPECT_EQ(g.glyph, NominalGlyph(run.face, U' '));
          const char32_t before = g.cluster > 0 ? static_cast<unsigned char>(c.text[g.cluster - 1]) : 0;
          EXPECT_EQ(g.advance, AdvancesAsBlank(static_cast<unsigned char>(c.text[g.cluster]), before)
                                   ? PlainAdvance(run.face, U' ')
                                   : 0);
        }
        if (g.advance != 0 || g.glyph != blank) advancing.emplace_back(g.glyph, g.advance);
      }
    for (const TShapedRun& run : drawn->runs)
      for (const TShapedGlyph& g : run.glyphs)
        if (g.advance != 0 || g.glyph != blank) expected.emplace_back(g.glyph, g.advance);
    EXPECT_EQ(advancing, expected);
    EXPECT_EQ(TPNDCalc::CalcTxtSize(c.text), TPNDCalc::CalcTxtSize(c.drawnAs));
    EXPECT_NEAR(static_cast<double>(svg.glyphs->Layout(c.text).advance),
                static_cast<double>(svg.glyphs->Layout(c.drawnAs).advance), 1e-9);
  }
  // A line of 100,000 tabs measures as as many blanks.
  EXPECT_EQ(TPNDCalc::CalcTxtSize(std::string(100000, '\t')), TPNDCalc::CalcTxtSize(std::string(100000, ' ')));
}

// A text of many paragraphs resolved at the one level UniformParagraphLevel finds them all to take
// resolves as at the automatic direction: every level, the paragraphs with their levels and the
// direction ICU reports. Where their levels differ it finds none. Random texts of words of both
// directions, numbers, brackets, isolates (closed, left open, strong characters inside them that
// a paragraph's level passes over), embeddings, overrides, marks and paragraphs without a strong
// character, split by every kind of paragraph separator.
TEST(TextShape, ParagraphsOfOneLevelResolveAsAtTheAutomaticDirection) {
  const char* const pieces[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12", "\u0667\u0668",
                                " ", " (", ")", "[x]", "\u2067\u05d0", "\u2066a\u2069", "\u2068\u05d0\u2069", "\u2069",
                                "\u202b", "\u202e", "\u202c", "\u0301", "!", "\t"};
  const char* const separators[] = {"\x1e", "\u2029", "\r\n", "\n", "\r", "\x1c", "\u0085"};
  std::mt19937 gen(20261226);
  UBiDi* bidi = ubidi_open();
  UBiDi* given = ubidi_open();
  ASSERT_TRUE(bidi && given);
  int found[2] = {0, 0}, differing = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // Mostly of one direction, so that many texts take one level throughout.
    const bool hebrew = gen() % 2;
    for (uint32_t p = 1 + gen() % 20; p > 0; --p) {
      for (uint32_t k = gen() % 5; k > 0; --k) {
        const uint32_t pick = gen() % std::size(pieces);
        text += pick < 3 && gen() % 4 ? pieces[hebrew ? 1 : 0] : pieces[pick];
      }
      text += separators[gen() % std::size(separators)];
    }
    if (gen() % 2) text += pieces[gen() % std::size(pieces)];
    const std::u16string units = Utf8ToUtf16(text);
    const int32_t length = static_cast<int32_t>(units.size());
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(units.data()), length, UBIDI_DEFAULT_LTR, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << text;
    const int uniform = UniformParagraphLevel(units);
    const int32_t count = ubidi_countParagraphs(bidi);
    std::set<int> levels;
    for (int32_t i = 0; i < count; ++i) {
      int32_t start = 0, limit = 0;
      UBiDiLevel level = 0;
      ubidi_getParagraphByIndex(bidi, i, &start, &limit, &level, &status);
      levels.insert(level);
    }
    if (uniform < 0) {
      EXPECT_GT(levels.size(), 1u) << "one level, not found: " << text;
      ++differing;
      continue;
    }
    ++found[uniform];
    ubidi_setPara(given, reinterpret_cast<const UChar*>(units.data()), length, static_cast<UBiDiLevel>(uniform), nullptr,
                  &status);
    ASSERT_TRUE(U_SUCCESS(status)) << text;
    ASSERT_EQ(levels, std::set<int>{uniform}) << text;
    EXPECT_EQ(ubidi_getDirection(given), ubidi_getDirection(bidi)) << text;
    EXPECT_EQ(ubidi_getParaLevel(given), ubidi_getParaLevel(bidi)) << text;
    ASSERT_EQ(ubidi_countParagraphs(given), count) << text;
    for (int32_t i = 0; i < count; ++i) {
      int32_t start = 0, limit = 0, givenStart = 0, givenLimit = 0;
      UBiDiLevel level = 0, givenLevel = 0;
      ubidi_getParagraphByIndex(bidi, i, &start, &limit, &level, &status);
      ubidi_getParagraphByIndex(given, i, &givenStart, &givenLimit, &givenLevel, &status);
      EXPECT_TRUE(start == givenStart && limit == givenLimit && level == givenLevel) << text;
    }
    const UBiDiLevel* automatic = ubidi_getLevels(bidi, &status);
    const UBiDiLevel* atUniform = ubidi_getLevels(given, &status);
    ASSERT_TRUE(U_SUCCESS(status) && automatic && atUniform) << text;
    EXPECT_TRUE(std::equal(automatic, automatic + length, atUniform)) << text;
  }
  ubidi_close(given);
  ubidi_close(bidi);
  EXPECT_GT(found[0], 0);
  EXPECT_GT(found[1], 0);
  EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace pnd
