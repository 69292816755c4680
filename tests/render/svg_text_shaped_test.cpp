// SVG text content from the shaped measurement: logical order, pieces cut only between
// left-to-right clusters, right-to-left paragraphs whole, x and advances from the shaped runs, and
// the fallback faces named in font-family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "foundation/svg_text.h"
#include "foundation/svg_writers.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/paint_support.h"
#include "support/script_samples.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using test::TScriptSample;

// The shop's samples, and mixed directions.
const std::vector<TScriptSample> kSamples = [] {
  std::vector<TScriptSample> samples = test::ScriptSamples();
  const TScriptSample mixed[] = {
    // A left-to-right paragraph with a right-to-left run and kerned Latin pairs on both sides.
    {"Mixed", "AVAW מחיר 12 AVAW", "Noto Sans Hebrew"},
    // A right-to-left paragraph with Latin inside, with and without kerned pairs.
    {"MixedRtl", "מחיר AVAW 12", "Noto Sans Hebrew"},
    {"MixedRtlUnkerned", "מחיר Box 12", "Noto Sans Hebrew"},
  };
  samples.insert(samples.end(), std::begin(mixed), std::end(mixed));
  return samples;
}();

// One piece of written content: its x (none for the plain start) and its text, unescaped.
struct TPiece {
  bool positioned = false;
  double x = 0;
  bool rtl = false;
  std::string text;
};

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                           {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, c] : kEntities)
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1)) s.replace(at, strlen(entity), c);
  return s;
}

std::vector<TPiece> Pieces(const std::string& aContent) {
  std::vector<TPiece> pieces;
  const std::regex tspan(R"re(<tspan x="([^"]*)"([^>]*)>([^<]*)</tspan>)re");
  size_t at = 0;
  for (auto it = std::sregex_iterator(aContent.begin(), aContent.end(), tspan); it != std::sregex_iterator(); ++it) {
    const size_t from = static_cast<size_t>(it->position());
    if (from > at) pieces.push_back({false, 0, false, Unescape(aContent.substr(at, from - at))});
    pieces.push_back({true, std::stod((*it)[1]), (*it)[2].str().find("direction=\"rtl\"") != std::string::npos,
                      Unescape((*it)[3])});
    at = from + static_cast<size_t>(it->length());
  }
  if (at < aContent.size()) pieces.push_back({false, 0, false, Unescape(aContent.substr(at))});
  return pieces;
}

// Whether fontconfig has the family itself (not a stand-in for it).
bool Installed(const std::string& aFamily) {
  const TShapeFace* face = ShapeFaceFor(aFamily, false, false);
  return face && face->family == aFamily;
}

class SvgTextShaped : public ::testing::TestWithParam<TScriptSample> {};

TEST_P(SvgTextShaped, PiecesKeepLogicalOrderAndTheShapedAdvances) {
  const TScriptSample& s = GetParam();
  if (!Installed(s.coveringFace)) GTEST_SKIP() << s.coveringFace << " is not installed";
  const std::string text = s.text;
  const auto N = [](float v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); };
  for (const char* font : {"Arial", "Verdana", s.coveringFace}) {
    SCOPED_TRACE(font);
    int32_t ascent = 0, descent = 0, underline = 0, lineHeight = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(font, 6000, false, false, ascent, descent, underline, lineHeight, ratio);
    const TSVGFace face = TPNDCalc::CurrentSVGFace();
    if (!face.glyphs) {
      // A face the measurement cannot read (a colour bitmap face) measures nothing: the text is
      // written whole, as typed.
      EXPECT_EQ(SVGTextRun(text, 0, TSVGAnchor::saStart, 1, face, N), XMLEscape(text));
      continue;
    }
    const float size = static_cast<float>(6000 * ratio);
    const int32_t width = TPNDCalc::CalcTxtSize(text);

    // The advance written for is the measured width (the size written rounds the em a little).
    const long double advance = SVGTextAdvance(text, size, face);
    EXPECT_NEAR(static_cast<double>(advance), width, 1 + 1e-3 * width);

    const TShapeFace* primary = ShapeFaceFor(font, false, false);
    const auto shaped = ShapeText(text, primary);
    const std::vector<uint32_t> graphemes = GraphemeBoundaries(text);
    // The bidirectional level of each byte, and the advance of everything logically before it.
    std::vector<int> level(text.size(), 0);
    for (const TShapedRun& run : shaped->runs)
      for (uint32_t b = run.begin; b < run.end; ++b) level[b] = run.level;
    auto before = [&](size_t at) {
      long double sum = 0;
      for (const TShapedRun& run : shaped->runs)
        for (const TShapedGlyph& g : run.glyphs)
          if (g.cluster < at) sum += static_cast<long double>(g.advance) / run.face->unitsPerEm;
      return static_cast<double>(sum * size);
    };

    for (TSVGAnchor anchor : {TSVGAnchor::saStart, TSVGAnchor::saMiddle, TSVGAnchor::saEnd}) {
      SCOPED_TRACE(static_cast<int>(anchor));
      const double x = 10000;
      const std::vector<TPiece> pieces = Pieces(SVGTextRun(text, x, anchor, size, face, N));
      ASSERT_FALSE(pieces.empty());
      // Logical order: the pieces give the text back as typed.
      std::string joined;
      for (const TPiece& p : pieces) joined += p.text;
      EXPECT_EQ(joined, text);
      if (shaped->rtl) {
        // One piece, with the writer's x, its direction and the mirrored anchor.
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_TRUE(pieces[0].positioned && pieces[0].rtl);
        EXPECT_EQ(pieces[0].x, x);
        continue;
      }
      const double left = anchor == TSVGAnchor::saStart ? x : anchor == TSVGAnchor::saMiddle ? x - advance / 2 : x - advance;
      size_t at = 0;
      for (size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& p = pieces[i];
        EXPECT_FALSE(p.rtl);
        if (i > 0) {
          // Cut at a grapheme boundary between two left-to-right clusters of the paragraph's level.
          EXPECT_TRUE(std::binary_search(graphemes.begin(), graphemes.end(), at)) << at;
          EXPECT_EQ(level[at - 1], 0) << at;
          EXPECT_EQ(level[at], 0) << at;
        }
        const double start = left + before(at), end = left + before(at + p.text.size());
        const double named = anchor == TSVGAnchor::saStart ? start : anchor == TSVGAnchor::saMiddle ? (start + end) / 2 : end;
        if (p.positioned) {
          EXPECT_NEAR(p.x, named, 0.01) << p.text;
        }
        // A text without cuts is plain content: the element's own x and anchor place it.
        EXPECT_EQ(p.positioned, pieces.size() > 1 && (i > 0 || anchor != TSVGAnchor::saStart));
        at += p.text.size();
      }
    }

    // Every face the text was measured with is named, the fallbacks after the measured face.
    const std::string family = SVGFontFamily(font, face, text);
    for (const TShapedRun& run : shaped->runs)
      EXPECT_NE(family.find(run.face == primary ? face.family : run.face->family), std::string::npos)
          << family << " lacks " << run.face->family;
    EXPECT_EQ(family.rfind(", sans-serif"), family.size() - 12) << family;
  }
}

// rsvg-convert draws the written text as the shaped runs lie: the same glyphs in the same order
// and places (the four viewers' agreement with rsvg-convert is the viewer check's). The reference
// is drawn glyph by glyph from the face files with the shaped ids and positions.
TEST_P(SvgTextShaped, RsvgDrawsTheShapedGlyphsInTheirOrder) {
  const TScriptSample& s = GetParam();
  if (!Installed(s.coveringFace)) GTEST_SKIP() << s.coveringFace << " is not installed";
  // A right-to-left paragraph is never cut, so a viewer that kerns whatever the style says
  // (rsvg-convert does) kerns its Latin pairs.
  if (std::string(s.name) == "MixedRtl") GTEST_SKIP() << "kerned pairs inside a right-to-left paragraph";
  // The measurement takes the first face fontconfig sorts for the package emoji (a black and white
  // symbols face), where the viewers draw emoji from a colour emoji face.
  if (std::string(s.name) == "Emoji") GTEST_SKIP() << "viewers take a colour emoji face of their own";
  test::EnsureGuiApp();
  const std::string text = s.text;
  const int dpi = 300;
  const double px = dpi / 25.4;
  const auto N = [](float v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, v, 1); };
  int drawn = 0;
  for (const char* font : {"Arial", "Verdana", s.coveringFace}) {
    SCOPED_TRACE(font);
    int32_t ascent = 0, descent = 0, underline = 0, lineHeight = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(font, 6000, false, false, ascent, descent, underline, lineHeight, ratio);
    const TSVGFace face = TPNDCalc::CurrentSVGFace();
    const auto shaped = ShapeText(text, ShapeFaceFor(font, false, false));
    // QRawFont reads the first face of a file and draws no colour glyphs: such texts are left to
    // the viewer check.
    if (std::any_of(shaped->runs.begin(), shaped->runs.end(),
                    [](const TShapedRun& r) { return r.face->index != 0 || r.face->color; }))
      continue;
    ++drawn;
    const std::string size = N(static_cast<float>(6 * ratio));
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90mm\" height=\"15mm\" viewBox=\"0 0 90 15\">"
        "<text x=\"5\" y=\"10\" font-family=\"" + SVGFontFamily(font, face, text) + "\" font-size=\"" + size +
        "\" xml:space=\"preserve\"" + SVGNoKerning() + ">" +
        SVGTextRun(text, 5, TSVGAnchor::saStart, std::stof(size), face, N) + "</text></svg>\n";
    const std::string path = std::string(PONDARI_TEST_TMP) + "/svg_text_order_" + s.name + "_" +
                             std::to_string(drawn) + ".svg";
    test::WriteFileBytes(path, svg);
    const QImage viewer = test::RenderSvg(path, dpi);

    QImage reference = test::BlankPage(90, 15, dpi);
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing);
    const double em = std::stod(size) * px;
    double pen = 5 * px;
    for (const TShapedRun& run : shaped->runs) {
      const QRawFont raw(QString::fromStdString(run.face->file), em, QFont::PreferNoHinting);
      const double scale = em / static_cast<double>(run.face->unitsPerEm);
      QVector<quint32> ids;
      QVector<QPointF> positions;
      for (const TShapedGlyph& g : run.glyphs) {
        ids.push_back(g.glyph);
        positions.push_back(QPointF(pen + g.xOffset * scale, 10 * px - g.yOffset * scale));
        pen += g.advance * scale;
      }
      QGlyphRun glyphs;
      glyphs.setRawFont(raw);
      glyphs.setGlyphIndexes(ids);
      glyphs.setPositions(positions);
      painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    painter.end();
    const QRect region = test::InkBounds(reference).united(test::InkBounds(viewer)).adjusted(-4, -4, 4, 4);
    // Rasterisers place outlines a pixel apart at most: the best of the small shifts counts.
    double share = 1;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) share = std::min(share, test::DifferentShare(reference, viewer, region, path, dx, dy));
    // Hinting and antialiasing differ; a glyph out of order or place differs on far more.
    EXPECT_LT(share, 0.15) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SvgTextShaped, ::testing::ValuesIn(kSamples),
                         [](const auto& aInfo) { return std::string(aInfo.param.name); });

TEST(SvgTextShapedLatin, CoveredLatinKeepsItsPiecesAndFamily) {
  // Latin in a face that covers it is written as before: cut at the face's kerning pairs, the font
  // name and the measured face only.
  int32_t ascent = 0, descent = 0, underline = 0, lineHeight = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Verdana", 6000, false, false, ascent, descent, underline, lineHeight, ratio);
  const TSVGFace face = TPNDCalc::CurrentSVGFace();
  ASSERT_TRUE(face.glyphs);
  const TSVGLayout layout = face.glyphs->Layout("AVAWAY & more");
  EXPECT_FALSE(layout.rtl);
  EXPECT_TRUE(layout.fallbacks.empty());
  EXPECT_EQ(layout.cuts.size(), face.glyphs->TSVGGlyphs::Layout("AVAWAY & more").cuts.size());
  EXPECT_EQ(SVGFontFamily("Verdana", face, "AVAWAY & more"), "Verdana, 'DejaVu Sans', sans-serif");
}

}  // namespace
}  // namespace pnd
