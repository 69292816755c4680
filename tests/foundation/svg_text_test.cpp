// Baselines moved into y and the font-family list with the measured face's family.
#include "foundation/svg_text.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace pnd
