// The word wraps in scripts written without blanks between words, and in those with blanks but
// not in Latin letters: Chinese and Japanese break between characters, Thai between the words of
// ICU's dictionary, Arabic at its blanks only, and every line fits its box, measured as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "render/text/line_breaks.h"
#include "render/rich_text_component.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/document_fixture.h"
#include "support/rich_text_samples.h"

namespace pnd {
namespace {

using HA = TQZLHorzAlign;
using VA = TQZLVertAlign;

TEST(LineBreaks, OnlyScriptsWithoutBlanksBreakInsideWords) {
  struct TCase {
    const char* name;
    const char* text;
    std::vector<size_t> breaks;  // byte offsets
  };
  const TCase cases[] = {
      {"Latin punctuation opens nothing", "well-known/path-name e.g. 3.5%", {}},
      {"Arabic", "منتج عربي ١٢٣", {}},
      {"Hebrew", "מוצר עברי", {}},
      {"Hindi", "उत्पाद हिन्दी", {}},
      {"combining accents", "e\u0301te\u0301", {}},
      {"between ideographs", "中文产品", {3, 6, 9}},
      {"Japanese", "日本語の製品", {3, 6, 9, 12, 15}},
      {"Hangul syllables", "한국어", {3, 6}},
      // No line starts with a closing mark; one may start after it.
      {"closing punctuation stays with its character", "中文。中", {3, 9}},
      {"Latin next to an ideograph", "ABC中文", {3, 6}},
      // ICU's dictionary: "goods" and "Thai" are two words.
      {"Thai words", "สินค้าไทย", {18}},
      {"empty", "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InWordBreaks(c.text), c.breaks);
  }
}

// A paragraph, a flow box and the pixel wrap of one text.
struct TScriptWrap {
  const char* name;
  const char* text;
  const char* face;  // a face that covers the script
  bool betweenWords;  // breaks only at blanks
  std::vector<const char*> whole;  // words no line may cut
};

const TScriptWrap kWraps[] = {
    {"Chinese", "中文产品名称在标签上必须完整地显示，每一行都不能超出段落的宽度。", "Noto Sans CJK SC", false, {}},
    {"Japanese", "日本語の製品名はラベルの上で正しく折り返されなければなりません。", "Noto Sans CJK JP", false, {}},
    {"Korean", "한국어 제품 이름은 라벨에서 올바르게 줄바꿈되어야 합니다", "Noto Sans CJK KR", false, {}},
    {"Thai", "สินค้าไทยคุณภาพดีราคาถูกส่งฟรีทั่วประเทศ", "Noto Sans Thai", false, {"สินค้า", "คุณภาพ", "ประเทศ"}},
    {"Arabic", "منتج عربي ١٢٣ منتج عربي ١٢٣ منتج عربي ١٢٣ منتج عربي ١٢٣", "Noto Sans Arabic", true, {}},
    {"Chinese among Latin", "Taldor 标签 prints 中文产品名称 and more words", "Noto Sans CJK SC", false, {}},
};

constexpr int32_t kWidth = 30000;  // a 30 mm paragraph
constexpr int32_t kHeight = 6000;  // the font's cell height

bool Blank(char c) { return c == ' '; }

std::string Trimmed(std::string s) {
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

// Whether the face and its fallbacks have a glyph for every character of the text.
bool Drawable(const char* aFace, const std::string& aText) {
  const TShapeFace* primary = ShapeFaceFor(aFace, false, false);
  if (!primary) return false;
  for (const TShapedRun& run : ShapeText(aText, primary)->runs)
    for (const TShapedGlyph& g : run.glyphs)
      if (g.glyph == 0) return false;
  return true;
}

// The lines laid out follow each other over the whole text and come back as its characters.
std::vector<std::string> LineTexts(const std::string& aText, const TxtLines& aLines) {
  std::vector<std::string> out;
  int32_t next = 1;
  std::string joined;
  for (const TQZLTxtInf& line : aLines) {
    EXPECT_EQ(line.txF, next);
    next += line.txT;
    out.push_back(Utf16Copy(aText, static_cast<size_t>(line.txF), static_cast<size_t>(line.txT)));
    joined += out.back();
  }
  EXPECT_EQ(joined, aText);
  return out;
}

class ScriptWraps : public ::testing::TestWithParam<TScriptWrap> {};

TEST_P(ScriptWraps, ParagraphLinesFitBreakWhereAllowedAndLoseNothing) {
  const TScriptWrap& w = GetParam();
  const std::string text = w.text;
  if (!Drawable(w.face, text)) GTEST_SKIP() << "no installed face covers " << w.name;
  const std::vector<size_t> inWord = InWordBreaks(text);
  EXPECT_EQ(inWord.empty(), w.betweenWords);
  for (const char* font : {"Arial", "Verdana", w.face}) {
    SCOPED_TRACE(font);
    int32_t asc = 0, des = 0, und = 0, lh = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(font, kHeight, false, false, asc, des, und, lh, ratio);
    TxtLines lines;
    ASSERT_NE(TPNDCalc::CalcTxtPts(text, lines, kWidth, 0, 0, 0, HA::haRight, VA::vaTop, 1), 0);
    const std::vector<std::string> texts = LineTexts(text, lines);
    ASSERT_GE(texts.size(), 2u);
    size_t at = 0;  // byte offset of the line in the text
    for (size_t k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE(texts[k]);
      // Right-aligned by the width of the whole line (its blanks at the end left out), measured as
      // one text.
      const int32_t width = TPNDCalc::CalcTxtSize(Trimmed(texts[k]));
      EXPECT_EQ(lines[k].bX, kWidth - width);
      EXPECT_LE(width, kWidth);
      at += texts[k].size();
      if (k + 1 == texts.size()) break;
      const bool afterBlank = Blank(text[at - 1]);
      const bool inside = std::binary_search(inWord.begin(), inWord.end(), at);
      EXPECT_TRUE(afterBlank || inside) << "a line ends at byte " << at;
      for (const char* word : w.whole) {
        for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
          EXPECT_FALSE(at > p && at < p + std::string(word).size()) << word;
        }
      }
      if (inside) {
        // Greedy: the line could not take the next piece of the word.
        const auto next = std::upper_bound(inWord.begin(), inWord.end(), at);
        size_t end = next == inWord.end() ? text.size() : *next;
        end = std::min(end, text.find(' ', at));
        EXPECT_GT(TPNDCalc::CalcTxtSize(texts[k] + text.substr(at, end - at)), kWidth);
      }
    }
  }
}

TEST_P(ScriptWraps, FlowBoxAndPixelWrapsFitTheirBox) {
  const TScriptWrap& w = GetParam();
  const std::string text = w.text;
  if (!Drawable(w.face, text)) GTEST_SKIP() << "no installed face covers " << w.name;
  for (const char* font : {"Arial", w.face}) {
    SCOPED_TRACE(font);
    int32_t asc = 0, des = 0, und = 0, lh = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(font, kHeight, false, false, asc, des, und, lh, ratio);
    TxtLines lines;
    ASSERT_NE(TPNDCalc::CalcFlowTxtPoints(text, lines, kWidth, 0, 0, 0, TQZLFlowType::ftProcess, 1), 0);
    const std::vector<std::string> texts = LineTexts(text, lines);
    EXPECT_GE(texts.size(), 2u);
    for (const std::string& line : texts) EXPECT_LE(TPNDCalc::CalcTxtSize(Trimmed(line)), kWidth) << line;

    // 20 pixels high, widths in tenths of a pixel: a box of 100 pixels.
    TPNDCalc::BitmapFontSettings(font, 200, false, false, asc, des, und);
    ASSERT_NE(TPNDCalc::CalcBitmapTxtPts(text, lines, 1000, 0, 0, 0, HA::haLeft, VA::vaTop), 0);
    EXPECT_GE(LineTexts(text, lines).size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptWraps, ::testing::ValuesIn(kWraps),
                         [](const ::testing::TestParamInfo<TScriptWrap>& i) {
                           std::string name = i.param.name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// A box narrower than one ideograph still holds nothing, as a too-long Latin word does; two
// ideographs wide, the sentence wraps two by two.
TEST(ScriptWrap, OnlyASingleClusterCanBeTooWide) {
  if (!Drawable("Noto Sans CJK SC", "中")) GTEST_SKIP() << "no installed face covers Chinese";
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Noto Sans CJK SC", kHeight, false, false, asc, des, und, lh, ratio);
  const int32_t one = TPNDCalc::CalcTxtSize("中"), two = TPNDCalc::CalcTxtSize("中文");
  TxtLines lines;
  EXPECT_EQ(TPNDCalc::CalcTxtPts("中文产品名称", lines, one - 1, 0, 0, 0, HA::haLeft, VA::vaTop, 1), 0);
  EXPECT_TRUE(lines.empty());
  ASSERT_NE(TPNDCalc::CalcTxtPts("中文产品名称", lines, two, 0, 0, 0, HA::haLeft, VA::vaTop, 1), 0);
  EXPECT_EQ(lines, (TxtLines{{1, 2, 0, 0}, {3, 2, 0, kHeight}, {5, 2, 0, 2 * kHeight}}));
}

// An ideograph and the closing mark that may not start a line are one piece: in a box narrower
// than the two, the piece fits no line, whether it starts the text or follows an ideograph that
// fits. Every wrap says so as it does for a word wider than its box.
TEST(ScriptWrap, AnIdeographWithItsClosingMarkWiderThanTheBox) {
  if (!Drawable("Noto Sans CJK SC", "\u4e16\u754c\uff0c")) GTEST_SKIP() << "no installed face covers Chinese";
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Noto Sans CJK SC", kHeight, false, false, asc, des, und, lh, ratio);
  const int32_t one = TPNDCalc::CalcTxtSize("\u4e16");
  const int32_t width = one * 3 / 2;
  struct TCase {
    const char* text;
    TxtLines box;  // the lines laid out before the piece
  };
  const TCase cases[] = {
      {"\u754c\uff0c", {}},
      {"\u4e16\u754c\uff0c", {{1, 1, 0, 0}}},
      {"\u4e16 \u754c\uff0c", {{1, 2, 0, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TxtLines lines;
    EXPECT_EQ(TPNDCalc::CalcTxtPts(c.text, lines, width, 0, 0, 0, HA::haLeft, VA::vaTop, 1), 0);
    EXPECT_EQ(lines, c.box);
    EXPECT_EQ(TPNDCalc::CalcFlowTxtPoints(c.text, lines, width, 0, 0, 0, TQZLFlowType::ftProcess, 1), 0);
    EXPECT_EQ(lines.size(), c.box.size());
    // 20 pixels to the em: an ideograph of 200 tenths in a box of 300.
    TPNDCalc::BitmapFontSettings("Noto Sans CJK SC", 200, false, false, asc, des, und);
    EXPECT_EQ(TPNDCalc::CalcBitmapTxtPts(c.text, lines, 300, 0, 0, 0, HA::haLeft, VA::vaTop), 0);
    EXPECT_EQ(lines.size(), c.box.size());
  }
}

// A rich text of Chinese, a word of it bold, in a 30 mm box: the lines keep to the box, every
// character stays, and the pieces of a line in one format are one segment.
TEST(ScriptWrap, RichTextLinesFitTheBox) {
  const std::string sentence = "中文产品名称在标签上必须完整地显示，每一行都不能超出段落的宽度。";
  if (!Drawable("Noto Sans CJK SC", sentence)) GTEST_SKIP() << "no installed face covers Chinese";
  test::TTestLabel doc;
  doc.BeginUpdate(true);
  TPNDRichText& r = test::AddRichText(doc, 10000, 10000, kWidth, 60000);
  r.SetFontName("Noto Sans CJK SC");
  r.SetText("中文<B>产品名称</B>在标签上必须完整地显示，每一行都不能超出段落的宽度。");
  doc.EndUpdate();
  int64_t uw = 0, uh = 0;
  r.UsableSize(uw, uh, true);
  std::string joined;
  std::set<int64_t> lines;
  for (size_t k = 0; k < r.DrawSegments().size(); ++k) {
    const TRichTextDrawSegment& s = r.DrawSegments()[k];
    EXPECT_LE(s.bX + s.Width, uw) << s.Text;
    if (k > 0 && r.DrawSegments()[k - 1].bY == s.bY) {
      EXPECT_NE(r.DrawSegments()[k - 1].FormatIdx, s.FormatIdx);
    }
    lines.insert(s.bY);
    joined += s.Text;
  }
  EXPECT_EQ(joined, sentence);
  EXPECT_GE(lines.size(), 3u);
}

}  // namespace
}  // namespace pnd
