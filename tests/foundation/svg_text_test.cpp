// Baselines moved into y and the font-family list with the measured face's family.
#include "foundation/svg_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/svg_writers.h"
#include "support/svg_text_fragments.h"

namespace pnd {
namespace {

using B = TSVGBaseline;

TEST(SvgText, EveryEdgeMovesTheBaselineByTheFaceMetricsOfTheSizeWritten) {
  // A face with ascent 0.75 and descent 0.25 per em: every shift is exact in binary.
  const TSVGFace face{"Some Sans", TSVGGenericFamily::gfSansSerif, 0.75, 0.25};
  struct Case {
    B baseline;
    float y;
  };
  const Case cases[] = {
      {B::sbAlphabetic, 20.0f},      // y is the baseline
      {B::sbTextBeforeEdge, 23.0f},  // down by 0.75 x 4
      {B::sbTextAfterEdge, 19.0f},   // up by 0.25 x 4
      {B::sbCentral, 21.0f},         // down by (3 - 1) / 2
      {B::sbMiddle, 21.0f},
      {B::sbHanging, 22.4f},         // down by 0.8 x 3
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SVGBaselineY(20, c.baseline, 4, face), c.y) << static_cast<int>(c.baseline);

  // Liberation Sans at the barcode digits' 8.95: the top edge 8.1022 above the baseline, the
  // bottom edge 1.8966 below it. Nothing measured: no shift at all.
  EXPECT_NEAR(SVGBaselineShift(B::sbTextBeforeEdge, 8.95f, test::LiberationSansFace()), 8.10220, 1e-5);
  EXPECT_NEAR(SVGBaselineShift(B::sbTextAfterEdge, 8.95f, test::LiberationSansFace()), -1.89663, 1e-5);
  EXPECT_EQ(SVGBaselineY(12.5f, B::sbTextBeforeEdge, 8.95f, TSVGFace{}), 12.5f);
  EXPECT_EQ(SVGBaselineY(-3.0f, B::sbTextBeforeEdge, 4, face), 0.0f);
}

TEST(SvgText, FontFamilyNamesTheMeasuredFaceAndTheGenericFamily) {
  struct Case {
    const char* name;
    TSVGFace face;
    const char* expected;
  };
  const Case cases[] = {
      {"Verdana", test::DejaVuSansFace(), "Verdana, 'DejaVu Sans', sans-serif"},
      {"Times New Roman", {"Liberation Serif", TSVGGenericFamily::gfSerif, 0.89, 0.22},
       "Times New Roman, 'Liberation Serif', serif"},
      {"Courier New", {"Liberation Mono", TSVGGenericFamily::gfMonospace, 0.83, 0.3},
       "Courier New, 'Liberation Mono', monospace"},
      // The face of the font itself: no second name, whatever the ASCII case.
      {"dejavu SANS", test::DejaVuSansFace(), "dejavu SANS, sans-serif"},
      // Nothing measured: the name and the generic family.
      {"Arial", {}, "Arial, sans-serif"},
      {"", test::DejaVuSansFace(), "'DejaVu Sans', sans-serif"},
      // Names are escaped for the attribute; a quote in a family is escaped for the CSS string.
      {"A&B \"<Sans>\"", {"O'Brien \\ Sans", TSVGGenericFamily::gfSansSerif, 0.9, 0.2},
       "A&amp;B &quot;&lt;Sans&gt;&quot;, 'O\\'Brien \\\\ Sans', sans-serif"},
      {"Ma\x01rk", {"F<1>", TSVGGenericFamily::gfSerif, 0.9, 0.2}, "Mark, 'F&lt;1&gt;', serif"},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGFontFamily(c.name, c.face), c.expected) << c.name;
}

// A face whose every glyph advances half an em, except "W" (a whole em), and that kerns "AV",
// "VA" and "W" after anything.
class THalfEmGlyphs final : public TSVGGlyphs {
 public:
  long double Advance(char32_t c) const override { return c == U'W' ? 1.0L : 0.5L; }
  bool Kerns(char32_t a, char32_t b) const override {
    return (a == U'A' && b == U'V') || (a == U'V' && b == U'A') || b == U'W';
  }
};

TEST(SvgText, RunsBreakAtKernedPairsWithMeasuredPositionsForEveryAnchor) {
  TSVGFace face = test::LiberationSansFace();
  face.glyphs = std::make_shared<THalfEmGlyphs>();
  const auto N = [](float v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); };
  struct Case {
    const char* text;
    TSVGAnchor anchor;
    const char* expected;
  };
  // At font size 4 a glyph advances 2 ("W" 4); "xAVA&x" is 12 wide, broken before V and the
  // second A.
  const Case cases[] = {
      {"xAVA&x", TSVGAnchor::saStart, "xA<tspan x=\"14\">V</tspan><tspan x=\"16\">A&amp;x</tspan>"},
      // Centred on 10: the text spans 4 to 16, each piece is centred on its own middle.
      {"xAVA&x", TSVGAnchor::saMiddle,
       "<tspan x=\"6\">xA</tspan><tspan x=\"9\">V</tspan><tspan x=\"13\">A&amp;x</tspan>"},
      // Ending at 10: the text spans -2 to 10, each piece named by its end.
      {"xAVA&x", TSVGAnchor::saEnd,
       "<tspan x=\"2\">xA</tspan><tspan x=\"4\">V</tspan><tspan x=\"10\">A&amp;x</tspan>"},
      // A kerned pair at the very start, and characters beyond ASCII counted as one each.
      {"W\xC3\xA9W", TSVGAnchor::saStart, "W\xC3\xA9<tspan x=\"16\">W</tspan>"},
      // Nothing kerned: the escaped text alone.
      {"a<b", TSVGAnchor::saMiddle, "a&lt;b"},
      {"", TSVGAnchor::saEnd, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SVGTextRun(c.text, 10, c.anchor, 4, face, N), c.expected) << c.text << static_cast<int>(c.anchor);
  // The run's advance is the plain sum; without glyphs there is no break and no advance.
  EXPECT_EQ(SVGTextAdvance("xAVA&x", 4, face), 12);
  EXPECT_EQ(SVGTextRun("xAVA&x", 10, TSVGAnchor::saMiddle, 4, test::LiberationSansFace(), N), "xAVA&amp;x");
  EXPECT_EQ(SVGTextAdvance("xAVA&x", 4, test::LiberationSansFace()), 0);
  // The attribute that asks viewers not to kern, in both forms.
  EXPECT_STREQ(SVGNoKerning(), " style=\"font-kerning:none;font-feature-settings:'kern' 0\"");
  EXPECT_EQ(SVGAnchorOf(TQZLHorzAlign::haJustify), TSVGAnchor::saStart);
  EXPECT_EQ(SVGAnchorOf(TQZLHorzAlign::haRight), TSVGAnchor::saEnd);
}

// A face whose layouts are given whole, as the shaping measurement gives them.
class TGivenLayouts final : public TSVGGlyphs {
 public:
  explicit TGivenLayouts(std::vector<std::pair<std::string, TSVGLayout>> aLayouts) : layouts_(std::move(aLayouts)) {}
  long double Advance(char32_t) const override { return 0.5L; }
  bool Kerns(char32_t, char32_t) const override { return false; }
  TSVGLayout Layout(std::string_view aText, TParaDirection aDirection) const override {
    for (const auto& [text, layout] : layouts_)
      if (text == aText) return layout;
    return TSVGGlyphs::Layout(aText, aDirection);
  }

 private:
  std::vector<std::pair<std::string, TSVGLayout>> layouts_;
};

TEST(SvgText, ShapedLayoutsCutWhereTheyAllowAndKeepRightToLeftParagraphsWhole) {
  const std::string hebrew = "\xD7\xA2\xD7\x91 A&B";  // two Hebrew letters, then " A&B": a right-to-left paragraph
  const std::string accents = "e\xCC\x81te\xCC\x81";  // e, acute, t, e, acute: cut before "t" only
  TSVGLayout rtl;
  rtl.rtl = true;
  rtl.advance = 3;
  rtl.fallbacks = {"Noto Sans Hebrew"};
  TSVGLayout ltr;
  ltr.advance = 1.75L;  // the shaped advance, not the sum of Advance (2.5)
  ltr.cuts = {{3, 0.5L}};
  TSVGFace face = test::DejaVuSansFace();
  face.glyphs = std::make_shared<TGivenLayouts>(std::vector<std::pair<std::string, TSVGLayout>>{{hebrew, rtl}, {accents, ltr}});
  const auto N = [](float v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); };
  struct Case {
    const std::string text;
    TSVGAnchor anchor;
    std::string expected;
  };
  // A right-to-left paragraph: one piece with the writer's x, its direction and the mirrored
  // anchor (the viewers anchor such a chunk from its right end), the text escaped in logical order.
  const std::string rtlHead = "<tspan x=\"10\" direction=\"rtl\" unicode-bidi=\"embed\" text-anchor=\"";
  const std::string rtlText = "\">\xD7\xA2\xD7\x91 A&amp;B</tspan>";
  const Case cases[] = {
      {hebrew, TSVGAnchor::saStart, rtlHead + "end" + rtlText},
      {hebrew, TSVGAnchor::saMiddle, rtlHead + "middle" + rtlText},
      {hebrew, TSVGAnchor::saEnd, rtlHead + "start" + rtlText},
      // Cut where the layout says, with its advances: at size 4 the text is 7 wide, "te´" starts at 2.
      {accents, TSVGAnchor::saStart, "e\xCC\x81<tspan x=\"12\">te\xCC\x81</tspan>"},
      {accents, TSVGAnchor::saEnd, "<tspan x=\"5\">e\xCC\x81</tspan><tspan x=\"10\">te\xCC\x81</tspan>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SVGTextRun(c.text, 10, c.anchor, 4, face, N), c.expected) << c.text << static_cast<int>(c.anchor);
  EXPECT_EQ(SVGTextAdvance(hebrew, 4, face), 12);
  EXPECT_EQ(SVGTextAdvance(accents, 4, face), 7);

  // The fallback faces of the texts follow the measured face, each once and in order; a family
  // that is the font name or the measured face (in any ASCII case) is not named again.
  TSVGLayout arabic;
  arabic.fallbacks = {"Noto Sans Arabic", "dejavu sans", "Noto Sans Hebrew"};
  face.glyphs = std::make_shared<TGivenLayouts>(
      std::vector<std::pair<std::string, TSVGLayout>>{{hebrew, rtl}, {"ar", arabic}, {"q", {false, 0, {}, {"O'Q"}}}});
  struct FamilyCase {
    const char* name;
    std::vector<std::string_view> texts;
    const char* expected;
  };
  const FamilyCase families[] = {
      {"Verdana", {hebrew}, "Verdana, 'DejaVu Sans', 'Noto Sans Hebrew', sans-serif"},
      {"Verdana", {"ar", hebrew}, "Verdana, 'DejaVu Sans', 'Noto Sans Arabic', 'Noto Sans Hebrew', sans-serif"},
      {"noto sans arabic", {"ar", "", "Latin"}, "noto sans arabic, 'DejaVu Sans', 'Noto Sans Hebrew', sans-serif"},
      {"A&B", {"q"}, "A&amp;B, 'DejaVu Sans', 'O\\'Q', sans-serif"},
      {"Verdana", {"Latin"}, "Verdana, 'DejaVu Sans', sans-serif"},
      {"Verdana", {}, "Verdana, 'DejaVu Sans', sans-serif"},
  };
  for (const FamilyCase& c : families) EXPECT_EQ(SVGFontFamily(c.name, face, c.texts), c.expected) << c.name;
  EXPECT_EQ(SVGFontFamily("Verdana", face, hebrew), "Verdana, 'DejaVu Sans', 'Noto Sans Hebrew', sans-serif");
  // Without a measured face nothing is laid out.
  EXPECT_EQ(SVGFontFamily("Verdana", test::DejaVuSansFace(), hebrew), "Verdana, 'DejaVu Sans', sans-serif");
}

}  // namespace
}  // namespace pnd
