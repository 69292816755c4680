// The packaging drawings as SVG: the golden file of every style, well formed and rendered by
// rsvg-convert; the default item and the worked examples line by line; the same drawing at a
// drawing scale of 10; and the views that have nothing to draw.
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/number_format.h"
#include "foundation/svg_text.h"
#include "foundation/svg_writers.h"
#include "items/charts/package_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

std::string Stem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-pkg-" + aName;
}

std::vector<std::string> SvgOf(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_TRUE(defs.empty());
  return svg;
}

int Count(const std::vector<std::string>& aLines, const std::string& aStart) {
  int n = 0;
  for (const std::string& l : aLines) n += l.rfind(aStart, 0) == 0 ? 1 : 0;
  return n;
}

std::string N(float v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); }

// The number in attribute aName of an element line.
float Attr(const std::string& aLine, const std::string& aName) {
  std::smatch m;
  if (!std::regex_search(aLine, m, std::regex(" " + aName + "=\"([-0-9.e]+)\""))) return -1e9f;
  return std::stof(m[1].str());
}

TEST(PackageSvg, GoldenFileOfEveryStyleIsWellFormedAndRenders) {
  auto doc = ChartDocument(200, 150);
  const std::vector<TPNDPackage*> items = BuildPackages(*doc);
  // The metrics come from the face the measurement picked for Arial.
  ASSERT_EQ(items[0]->SVGFace().family, "Liberation Sans");
  const std::string path = Stem("golden.svg");
  doc->SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, true);
  ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/packaging.svg", ReadFileBytes(path));
  EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1"), "");
  const QImage picture = RenderSvg(path, 150);
  ASSERT_FALSE(picture.isNull());
  EXPECT_FALSE(InkBounds(picture).isEmpty());
  const std::string text = ReadFileBytes(path);
  EXPECT_EQ(text.find("alignment-baseline"), std::string::npos);
  EXPECT_EQ(text.find("dominant-baseline"), std::string::npos);
  EXPECT_NE(text.find(">W &amp; Co</text>"), std::string::npos);
  EXPECT_NE(text.find(">&lt;len&gt;</text>"), std::string::npos);
  EXPECT_NE(text.find("font-family=\"Arial, 'Liberation Sans', sans-serif\""), std::string::npos);
}

// The default item, read against the writer's rules: frame, four legend texts, the flat part in
// the box colour, its two values.
TEST(PackageSvg, DefaultItemLineByLine) {
  auto doc = ChartDocument(200, 150);
  TPNDPackage& p = *BuildPackages(*doc)[0];  // (5, 5) to (65, 39) mm
  const std::vector<std::string> svg = SvgOf(p);
  ASSERT_EQ(svg.size(), 8u);
  EXPECT_EQ(svg[0], "<rect x=\"5\" y=\"5\" width=\"60\" height=\"34\" " + SVGFill(0xFFFFFFFF, true) + " " +
                        SVGStroke(p.GetColor()) + " stroke-width=\"0.1\"/>");
  const TSVGFace& face = p.SVGFace();
  const float z = static_cast<float>(4.0 * p.RatioSizes());
  const float lh = static_cast<float>((p.AscSizes() + p.DesSizes()) / 1000.0L);
  const std::string head = "font-family=\"Arial, 'Liberation Sans', sans-serif\" font-size=\"" + N(z) + "\" " +
                           SVGFill(0xFF000000, true);
  const auto legend = [&](float x, float y, const std::string& aTail, const std::string& s) {
    return "<text x=\"" + N(x) + "\" y=\"" + N(SVGBaselineY(y, TSVGBaseline::sbTextBeforeEdge, z, face)) + "\" " +
           head + aTail + s + "</text>";
  };
  const std::string A = std::string(" xml:space=\"preserve\"") + SVGNoKerning() + ">",
                    E = std::string(" text-anchor=\"end\" xml:space=\"preserve\"") + SVGNoKerning() + ">";
  // Names at 2 mm in, values ending at 35 % of the width (26 mm), from the middle height (22 mm).
  EXPECT_EQ(svg[1], legend(7, 22, A, "lenght"));
  EXPECT_EQ(svg[2], legend(26, 22 + lh, E, "40 mm"));
  EXPECT_EQ(svg[3], legend(7, 22 - 2 * lh, A, "width"));
  EXPECT_EQ(svg[4], legend(26, 22 - lh, E, "50 mm"));
  // The flat part: 50 : 40 centred in the right-hand area less the box font's margins.
  const int64_t m = 2000 + p.AscBox() + p.DesBox();
  const long double left = 26000 + m, top = 5000 + m, right = 65000 - m, bottom = 39000 - m;
  const long double scale = std::min((right - left) / 50, (bottom - top) / 40);
  const int64_t qw = std::llround(50 * scale), qh = std::llround(40 * scale);
  const int64_t qx = static_cast<int64_t>(left) + (static_cast<int64_t>(right - left) - qw) / 2;
  const int64_t qy = static_cast<int64_t>(top) + (static_cast<int64_t>(bottom - top) - qh) / 2;
  const auto mm = [](int64_t b) { return static_cast<float>(b / 1000.0L); };
  EXPECT_EQ(svg[5], "<rect x=\"" + N(mm(qx)) + "\" y=\"" + N(mm(qy)) + "\" width=\"" + N(mm(qw)) + "\" height=\"" +
                        N(mm(qh)) + "\" " + SVGFill(0xFF808080, true) + " " + SVGStroke(0xFF808080) +
                        " stroke-width=\"0.1\"/>");
  // 50 mm under the part (the wider side), 40 mm along its left side, turned.
  const float ts = static_cast<float>(2.5 * p.RatioBox());
  EXPECT_EQ(Attr(svg[6], "x"), std::stof(N(mm(qx + qw / 2))));
  EXPECT_NE(svg[6].find(std::string(" text-anchor=\"middle\" xml:space=\"preserve\"") + SVGNoKerning() + ">50 mm</text>"),
            std::string::npos)
      << svg[6];
  EXPECT_EQ(svg[6].find("<text x=\"" + N(mm(qx + qw / 2)) + "\" y=\"" +
                        N(SVGBaselineY(mm(qy + qh + p.DesBox()), TSVGBaseline::sbTextBeforeEdge, ts, face)) + "\""),
            0u)
      << svg[6];
  const float xs = mm(qx - 1000), ys = mm(qy + qh / 2);
  EXPECT_EQ(svg[7], "<text x=\"" + N(xs) + "\" y=\"" + N(SVGBaselineY(ys, TSVGBaseline::sbTextAfterEdge, ts, face)) +
                        "\" font-family=\"Arial, 'Liberation Sans', sans-serif\" font-size=\"" + N(ts) + "\" " +
                        SVGFill(0xFF000000, true) + " transform=\"rotate(-90 " + N(xs) + " " + N(ys) +
                        ")\" text-anchor=\"middle\" xml:space=\"preserve\"" + SVGNoKerning() + ">40 mm</text>");
}

TEST(PackageSvg, WorkedExamplesOfTheViews) {
  auto doc = ChartDocument(200, 150);
  const std::vector<TPNDPackage*> items = BuildPackages(*doc);
  // Height 30: nine lines or three polygons, three texts, no legend.
  const std::vector<std::string> wire = SvgOf(*items[1]), solid = SvgOf(*items[3]);
  EXPECT_EQ(wire.size(), 13u);
  EXPECT_EQ(Count(wire, "<line "), 9);
  EXPECT_EQ(Count(wire, "<text "), 3);
  EXPECT_NE(wire[0].find(SVGDashArray(TQZLineType::ii41)), std::string::npos);
  EXPECT_NE(wire[0].find(" fill=\"none\" "), std::string::npos);
  EXPECT_EQ(solid.size(), 7u);
  EXPECT_EQ(Count(solid, "<polygon "), 3);
  EXPECT_EQ(Count(solid, "<text "), 3);
  EXPECT_NE(solid.back().find(">50</text>"), std::string::npos);  // empty format: "0"
  // The rounded frame and the two-decimal values with the legend's height rows.
  const std::vector<std::string> legend = SvgOf(*items[2]);
  EXPECT_NE(legend[0].find(" rx=\"3\" "), std::string::npos) << legend[0];
  EXPECT_EQ(Count(legend, "<text "), 9);
  EXPECT_NE(legend[1].find(">40.00</text>"), std::string::npos);
  // The drill style: outline, two circles and two polygons, no text.
  const std::vector<std::string> drill = SvgOf(*items[5]);
  ASSERT_EQ(drill.size(), 6u);
  EXPECT_EQ(Count(drill, "<circle "), 2);
  EXPECT_EQ(Count(drill, "<polygon "), 2);
  EXPECT_EQ(Count(drill, "<text "), 0);
  const float qx = Attr(drill[1], "x"), qy = Attr(drill[1], "y"), qw = Attr(drill[1], "width"),
              qh = Attr(drill[1], "height");
  // Written at x 10 on a width of 100: 10 % in from the right; y 5 with f set: 45 up from the bottom.
  EXPECT_NEAR(Attr(drill[2], "cx"), qx + 0.9f * qw, 0.011);
  EXPECT_NEAR(Attr(drill[2], "cy"), qy + qh - 0.9f * qh, 0.011);
  EXPECT_NEAR(Attr(drill[2], "r"), qw * 8 / 100 / 2, 0.011);
  // Written at (100, 50) with f set: X 0, Y 0, at the bottom-left corner.
  EXPECT_NEAR(Attr(drill[3], "cx"), qx, 0.011);
  EXPECT_NEAR(Attr(drill[3], "cy"), qy + qh, 0.011);
  // A slot with coincident ends is a square of its width around the point.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(drill[5], m, std::regex("points=\"([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+) "
                                                        "([-0-9.]+),([-0-9.]+) ([-0-9.]+),([-0-9.]+)\"")));
  EXPECT_NEAR(std::stof(m[3]) - std::stof(m[1]), qw * 5 / 100, 0.011);
  EXPECT_NEAR(std::stof(m[6]) - std::stof(m[4]), qw * 5 / 100, 0.011);
  // The dimensioned part: two values in the size font beside the outline.
  const std::vector<std::string> dim = SvgOf(*items[6]);
  EXPECT_EQ(Count(dim, "<text "), 2);
  EXPECT_NE(dim[2].find(">80.00</text>"), std::string::npos) << dim[2];
  EXPECT_NE(dim[3].find(">120.00</text>"), std::string::npos) << dim[3];
  // No width: frame and legend only.
  const std::vector<std::string> none = SvgOf(*items[10]);
  EXPECT_EQ(none.size(), 5u);
  EXPECT_EQ(Count(none, "<text "), 4);
}

// Two element lines alike but for their numbers, which differ by at most aTolerance.
void ExpectSameLine(const std::string& aA, const std::string& aB, double aTolerance) {
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  EXPECT_EQ(std::regex_replace(aA, number, "#"), std::regex_replace(aB, number, "#")) << aA << "\n" << aB;
  std::vector<double> a, b;
  for (std::sregex_iterator it(aA.begin(), aA.end(), number), end; it != end; ++it) a.push_back(std::stod(it->str()));
  for (std::sregex_iterator it(aB.begin(), aB.end(), number), end; it != end; ++it) b.push_back(std::stod(it->str()));
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], aTolerance) << aA << "\n" << aB;
}

// The legend's rows, margins and gaps keep their paper size: a drawing at 1:10 whose coordinates
// are ten times those of one at 1:1 writes the same file, every style, and paints the same
// picture. In the default item's legend no row overlaps another.
TEST(PackageSvg, DrawingScaleTenWritesTheDrawingOfScaleOne) {
  auto one = ChartDocument(200, 150);
  auto ten = ChartDocument(200, 150, 10);
  const std::vector<TPNDPackage*> a = BuildPackages(*one), b = BuildPackages(*ten);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    // The box view's projection is computed in Single: its last written digit may differ.
    const std::vector<std::string> la = SvgOf(*a[i]), lb = SvgOf(*b[i]);
    ASSERT_EQ(lb.size(), la.size());
    for (size_t k = 0; k < la.size(); ++k) ExpectSameLine(lb[k], la[k], 0.0101);
    EXPECT_EQ(Attr(SvgOf(*b[i])[0], "x"), b[i]->GetPointMMX(1));
    EXPECT_EQ(Attr(SvgOf(*b[i])[0], "width"), b[i]->GetPointMMX(2) - b[i]->GetPointMMX(1));
  }
  std::vector<float> rows;
  for (const std::string& line : SvgOf(*b[0]))
    if (line.rfind("<text", 0) == 0 && rows.size() < 4) rows.push_back(Attr(line, "y"));
  ASSERT_EQ(rows.size(), 4u);
  std::sort(rows.begin(), rows.end());
  const float size = Attr(SvgOf(*b[0])[1], "font-size");
  for (size_t k = 1; k < rows.size(); ++k) EXPECT_GE(rows[k] - rows[k - 1], size * 0.9f) << k;

  const QImage pa = PaintDocument(*one, TQZLDrawState::dsExport, 150), pb = PaintDocument(*ten, TQZLDrawState::dsExport, 150);
  EXPECT_LE(DifferentShare(pa, pb, pa.rect(), Stem("scales")), 0.002);
}

TEST(PackageSvg, ValuesUseTheUsersSeparators) {
  auto doc = ChartDocument(200, 150);
  TPNDPackage& p = *BuildPackages(*doc)[6];
  TFormatSettings comma = UserFormatSettings();
  const TFormatSettings saved = comma;
  comma.DecimalSeparator = ",";
  SetUserFormatSettings(comma);
  const std::vector<std::string> svg = SvgOf(p);
  SetUserFormatSettings(saved);
  EXPECT_NE(svg[2].find(">80,00</text>"), std::string::npos) << svg[2];
  // The coordinates stay invariant.
  EXPECT_EQ(svg[0].find(','), std::string::npos);
}

}  // namespace
}  // namespace pnd::test
