// Byte-exact SVG files of every kind of dimension (linear ones at every text position with and
// without a text, heads of kind ttNone, an escaped prefix and font name, the radial, diameter and
// angle kinds, an angle without arc) in labelling mode and at a drawing scale of 10, read back line
// by line against the elements a dimension is made of, each built here from the item's points and
// style: LINE (an extension or dimension line), HEAD (a line end, empty for ttNone), TEXT (with its
// baseline in y, from the measured face) and the arc of an angle. The files are well-formed
// (xmllint) and render (rsvg-convert).
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/dim_style.h"
#include "foundation/draw2d.h"
#include "foundation/svg_text.h"
#include "foundation/svg_writers.h"
#include "render/text/text_measure.h"
#include "support/golden_file.h"
#include "support/svg_text_fragments.h"
#include "support/test_support.h"
#include "tests/items/lines/dimension_fixture.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::TDimLabel;

// ---- The elements as a dimension is defined to write them ----

struct TExpect {
  // Both references point into the document, so an instance must not outlive the item or its
  // style. Points are counted from 1 here: GetPoint(5) is the element a fixture's vector holds at
  // index 4.
  const TPNDDim& d;
  const TPNDDimStyle& s;
  std::string id;  // the id attribute where an element carries it; empty here

  // Uses the same unit as the SaveSVG call in the test; the two have to change together, or every
  // coordinate differs.
  std::string N(float v) const { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); }
  // The width goes through SVGMeasure with svCurUnitNoMed, unlike the coordinates, which use
  // svCurrentUnit. With id empty, withId makes no difference to the text; it marks which element
  // would carry the attribute.
  std::string Line(int a, int b, TAlphaColor colour, float width, TQZLineType type, bool withId) const {
    return "<line" + (withId ? id : std::string()) + " x1=\"" + N(d.GetPointMMX(a)) + "\" y1=\"" + N(d.GetPointMMY(a)) +
           "\" x2=\"" + N(d.GetPointMMX(b)) + "\" y2=\"" + N(d.GetPointMMY(b)) + "\" " + SVGStroke(colour) +
           " stroke-width=\"" + SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, width, 1) + "\"" +
           SVGDashArray(type) + "/>";
  }
  std::string DimLine(int a, int b, bool withId) const {
    return Line(a, b, s.DimColor(), s.DimPenWidth(), s.DimLineType(), withId);
  }
  // (tx, ty) is the tip and (x1, y1) a point the head is aimed from. The pen width is the item's
  // own, while colours, size and kind come from the style.
  std::string Head(float tx, float ty, float x1, float y1) const {
    return SVGTerminator(s.HeadType(), TQZLExportSVG::svCurrentUnit, s.HeadColor(), tx, ty, x1, y1, d.GetPenWidth(), 1,
                         s.HeadSize(), s.FillColor(), s.ArrowOpen(), false);
  }
  std::string HeadAt(int tip, int from) const {
    return Head(d.GetPointMMX(tip), d.GetPointMMY(tip), d.GetPointMMX(from), d.GetPointMMY(from));
  }
  float FontSize() const { return static_cast<float>(s.FontHeight() * d.Ratio()); }
  // The text as first defined (with its baseline attribute), then as written: the baseline moved
  // into y by the measured face.
  std::string Text(float x, float y, const char* baseline, TSVGBaseline edge, const std::string& transform) const {
    // Each piece first closes the quote left open before it and leaves its own value open, so
    // pieces chain in any combination. Bold alone gives font-family="Arial" font-weight="bold",
    // whose last quote is closed by the font-size part that follows.
    std::string style;
    if (s.Bold()) style += "\" font-weight=\"bold";
    if (s.Italic()) style += "\" font-style=\"italic";
    const std::string defined = "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" font-family=\"" + XMLEscape(s.FontName()) +
                                style + "\" font-size=\"" + N(FontSize()) + "\" " + SVGFill(s.FontColor(), true) +
                                " xml:space=\"preserve\"  text-anchor=\"middle\" alignment-baseline=\"" + baseline +
                                "\" " + transform + ">" + XMLEscape(d.DText()) + "</text>";
    // The edge passed here has to name the same baseline as the attribute string in the defined
    // text, since the new y is computed from the edge and the attribute is only text.
    return test::AsWritten(defined, d.SVGFace(), {N(SVGBaselineY(y, edge, FontSize(), d.SVGFace()))});
  }
  // The leading space is part of the expected bytes: together with the space Text puts before the
  // transform it makes two.
  std::string Rotate(float radians, float cx, float cy) const {
    return " transform=\"rotate(" + SVGDegrees(radians) + " " + N(cx) + " " + N(cy) + ")\"";
  }

  // The order of the entries is the order of lines expected in the file, so moving a push_back
  // changes the expectation. A head that comes out as an empty string still stays in the list,
  // because it takes up an empty line.
  std::vector<std::string> Entries() const {
    std::vector<std::string> e;
    switch (d.DimType()) {
      case TQZDimType::dmtRadial1:
      case TQZDimType::dmtDiameter1: {
        e.push_back(DimLine(1, 2, true));
        e.push_back(DimLine(3, 4, false));
        if (d.DimType() == TQZDimType::dmtDiameter1) e.push_back(HeadAt(1, 2));
        e.push_back(HeadAt(2, 1));
        const float x1 = d.GetPointMMX(1), y1 = d.GetPointMMY(1), x2 = d.GetPointMMX(2), y2 = d.GetPointMMY(2);
        float a = std::atan2(y2 - y1, x2 - x1);
        // Turns a direction that points left by half a circle so that the text does not stand
        // upside down: 135 degrees becomes 315, which reads like -45. Directions up to 90 degrees
        // either way stay as they are.
        if (std::fabs(a) > std::numbers::pi_v<float> / 2) a += std::numbers::pi_v<float>;
        const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, h = FontSize();
        if (!d.DText().empty())
          e.push_back(Text(cx - h / 2 * std::sin(a), cy + h / 2 * std::cos(a), "central", TSVGBaseline::sbCentral,
                           Rotate(a, cx, cy)));
        break;
      }
      case TQZDimType::dmtRadial2:
      case TQZDimType::dmtDiameter2:
        e.push_back(DimLine(3, 2, true));
        e.push_back(DimLine(3, 4, false));
        e.push_back(HeadAt(2, 3));
        // The text is centred between points 3 and 4 at the height of point 3 and is not rotated.
        // There is no test for an empty text here, so an empty DText would still expect a text
        // element.
        e.push_back(Text((d.GetPointMMX(3) + d.GetPointMMX(4)) / 2, d.GetPointMMY(3), "text-after-edge",
                         TSVGBaseline::sbTextAfterEdge, ""));
        break;
      case TQZDimType::dmtAngle: {
        const TQZLPto p5 = d.GetPoint(5), p6 = d.GetPoint(6), p7 = d.GetPoint(7);
        int64_t cx = 0, cy = 0, r = 0;
        double start = 0, end = 0, sweep = 0;
        bool cw = false;
        // The arc runs from point 5 through point 7 to point 6, hence the order of the arguments.
        // Points on one line give no circle: in the drawing's last dimension they lie at x 140,
        // 160 and 180, all at y 160, so the arc and both heads are left out and only the text
        // remains.
        if (TDraw2D::ArcThreePoints(p5.bX, p5.bY, p7.bX, p7.bY, p6.bX, p6.bY, cx, cy, r, start, end, sweep, cw)) {
          // The ends are computed again from the centre, radius and angles, which can differ
          // slightly from points 5 and 6 because centre and radius are whole base points. The
          // flags follow the path syntax: a sweep of 90 degrees gives large-arc 0, one of 270
          // gives 1, and the last flag is 1 when the arc runs with the clock.
          e.push_back("<path d=\"M " + N(d.ArcPointMMX(static_cast<float>(start), r, cx)) + "," +
                      N(d.ArcPointMMY(static_cast<float>(start), r, cy)) + " A " + N(d.GetValMM(r)) + "," +
                      N(d.GetValMM(r)) + " 0 " + (std::fabs(sweep) <= std::numbers::pi ? "0" : "1") + "," +
                      (cw ? "1" : "0") + " " + N(d.ArcPointMMX(static_cast<float>(end), r, cx)) + "," +
                      N(d.ArcPointMMY(static_cast<float>(end), r, cy)) + "\" " + SVGStroke(s.DimColor()) +
                      " fill=\"none\" stroke-width=\"" +
                      SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, s.DimPenWidth(), 1) + "\"" +
                      SVGDashArray(s.DimLineType()) + "/>");
          for (int i : {5, 6}) {
            const TQZLPto p = d.GetPoint(i);
            const double t = std::atan2(static_cast<double>(p.bY - cy), static_cast<double>(p.bX - cx));
            const double u = std::atan2(static_cast<double>(p7.bY - p.bY), static_cast<double>(p7.bX - p.bX));
            // Measures the shorter way round the circle: a raw difference of 340 degrees counts as
            // 20.
            auto dist = [](double a, double b) {
              double v = std::fabs(TDraw2D::NormalizeAngle(a) - TDraw2D::NormalizeAngle(b));
              return v > std::numbers::pi ? 2 * std::numbers::pi - v : v;
            };
            const double plus = t + std::numbers::pi / 2, minus = t - std::numbers::pi / 2;
            // Of the two tangents at the arc's end, takes the one nearer to the chord towards
            // point 7. With the end at angle 0 and point 7 at 45 degrees, the chord points at
            // 112.5 degrees; plus (90) is 22.5 away and minus (-90) is 157.5 away, so plus wins.
            // When point 7 lies straight across the centre both are equally far, and the arc's
            // direction decides.
            const double dir = dist(plus, u) < dist(minus, u) ? plus : dist(minus, u) < dist(plus, u) ? minus
                               : cw                           ? minus
                                                              : plus;
            const float x = d.GetPointMMX(i), y = d.GetPointMMY(i);
            // No second point lies on the tangent, so one is made at a head's length from the tip;
            // the head then follows the arc and not the chord.
            e.push_back(Head(x, y, x + static_cast<float>(std::cos(dir)) * s.HeadSize(),
                             y + static_cast<float>(std::sin(dir)) * s.HeadSize()));
          }
        }
        e.push_back(Text(d.GetValMM(d.TextOrigin().bX), d.GetValMM(d.TextOrigin().bY), "central",
                         TSVGBaseline::sbCentral, ""));
        break;
      }
      default: {
        e.push_back(Line(3, 7, s.ExtColor(), s.ExtPenWidth(), s.ExtLineType(), true));
        e.push_back(Line(4, 8, s.ExtColor(), s.ExtPenWidth(), s.ExtLineType(), true));
        const TQZLTextPos pos = s.TextPos();
        // The line is broken only when there is a text to make room for. A dimension without text
        // keeps one whole line even at tpMiddleRemove, tpHorz or tpVert.
        const bool split = !d.DText().empty() && (pos == TQZLTextPos::tpMiddleRemove || pos == TQZLTextPos::tpHorz ||
                                                  pos == TQZLTextPos::tpVert);
        if (split) {
          // Points 9 and 10 lie beyond the eight that are assigned; they bound the gap around the
          // text.
          e.push_back(DimLine(5, 9, false));
          e.push_back(DimLine(10, 6, false));
        } else {
          e.push_back(DimLine(5, 6, true));
        }
        e.push_back(HeadAt(5, 6));
        e.push_back(HeadAt(6, 5));
        const float cx = (d.GetPointMMX(5) + d.GetPointMMX(6)) / 2, cy = (d.GetPointMMY(5) + d.GetPointMMY(6)) / 2;
        const char* baseline = pos == TQZLTextPos::tpAbove   ? "text-after-edge"
                               : pos == TQZLTextPos::tpBelow ? "text-before-edge"
                                                             : "central";
        // Must pick the same case as the baseline string above. For tpAbove the bottom edge of the
        // text is held at the line's middle, so the text stands over the line; for tpBelow it is
        // the top edge.
        const TSVGBaseline edge = pos == TQZLTextPos::tpAbove   ? TSVGBaseline::sbTextAfterEdge
                                  : pos == TQZLTextPos::tpBelow ? TSVGBaseline::sbTextBeforeEdge
                                                                : TSVGBaseline::sbCentral;
        if (!d.DText().empty()) e.push_back(Text(cx, cy, baseline, edge, Rotate(d.AngleText(), cx, cy)));
        break;
      }
    }
    return e;
  }
};

// Returns only lines ended by CR LF; a tail without one is dropped, so "a\r\nb" gives just "a".
// Callers therefore append the line end to a single element, and an empty element yields one empty
// line.
std::vector<std::string> Lines(const std::string& aText) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = aText.find("\r\n"); at != std::string::npos; at = aText.find("\r\n", from)) {
    lines.push_back(aText.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

// The parameter is the drawing scale; 1 also stands for labelling mode.
class DimensionSvgTest : public ::testing::TestWithParam<int> {};

TEST_P(DimensionSvgTest, TheFileHoldsEveryElementAsDefined) {
  // The expected values come from this face.
  int32_t asc = 0, des = 0, wid = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("50.00", "Arial", 4000, false, false, asc, des, wid, ratio);
  // Stops the test at once, since with another face the text baselines would differ and bury the
  // real cause under many failures. The measured values themselves are not used; the call is made
  // to select the face.
  ASSERT_TRUE(TPNDCalc::CurrentFaceFile().ends_with("LiberationSans-Regular.ttf")) << TPNDCalc::CurrentFaceFile();

  const int64_t scale = GetParam();
  TDimLabel doc;
  if (scale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(scale);
  }
  // Mode and scale have to be set before this call, because MM multiplies by the scale at the
  // moment an item is built: 40 mm is 40000 base points at 1 and 400000 at 10.
  test::BuildDimensionDrawing(doc);
  const std::string name = scale == 1 ? "dimensions_labelling.svg" : "dimensions_drawing_scale10.svg";
  const fs::path out = fs::path(PONDARI_TEST_TMP) / name;
  doc.SaveSVG(out.string(), TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string bytes = test::ReadFileBytes(out.string());

  // Line by line: the root, then each dimension's elements in order, then the end.
  const std::vector<std::string> lines = Lines(bytes.substr(3));  // after the byte-order mark
  // Index 0 is the root element, which has to fit on one line.
  size_t at = 1;
  int texts = 0;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    // Casting to a reference throws for any other kind of item, so the drawing may hold dimensions
    // only.
    const auto& d = dynamic_cast<const TPNDDim&>(doc.ItemAt(i));
    SCOPED_TRACE("item " + std::to_string(i));
    for (const std::string& entry : TExpect{d, d.DimStyle(), ""}.Entries()) {
      // An element may span several lines, so it is split in the same way as the file.
      for (const std::string& line : Lines(entry + "\r\n")) {
        // Ends the test before an index past the end, should the file hold fewer lines than
        // expected.
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], line);
        ++at;
      }
      texts += entry.starts_with("<text");
    }
  }
  ASSERT_LT(at, lines.size());
  // An element too many after the last dimension shows up here, as the closing tag would then come
  // later.
  EXPECT_EQ(lines[at], "</svg>");
  // Of the 22 dimensions, six have their text switched off: 6 at the text positions, 4 further
  // linear ones, 4 radial and diameter ones and 2 angles remain. Adding a dimension to the drawing
  // changes this number.
  EXPECT_EQ(texts, 16) << "six linear dimensions show no text";
  EXPECT_NE(bytes.find("font-family=\"Sans &amp; Serif, "), std::string::npos);
  // The drawing's length: ten times the paper's at 1:10.
  EXPECT_NE(bytes.find(scale == 1 ? ">&lt;&amp;40.00</text>" : ">&lt;&amp;400.00</text>"), std::string::npos);

  // Compared after the elements, so that a difference is first reported by item and line. As this
  // does not stop the test, the file is still linted and rendered.
  EXPECT_EQ(bytes, test::ReadFileBytes(test::TestDataPath(name))) << "compare " << out << " with " << test::TestDataPath(name);
  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout '" + out.string() + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  const std::string png = out.string() + ".png";
  const std::string render =
      test::RunCommand("rsvg-convert -d 150 -p 150 -o '" + png + "' '" + out.string() + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << render;
  // Guards against a renderer that reports success but leaves next to nothing; a missing file
  // makes file_size throw, which also fails the test.
  EXPECT_GT(fs::file_size(png), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Scales, DimensionSvgTest, ::testing::Values(1, 10));

}  // namespace
}  // namespace pnd
