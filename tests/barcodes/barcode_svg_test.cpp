#include "barcodes/barcode_svg.h"

#include <gtest/gtest.h>

#include <string>

#include "barcode_facet_fake.h"
#include "barcodes/linear_barcode.h"
#include "support/svg_text_fragments.h"

namespace pnd {
namespace {

using SV = TQZLExportSVG;
using test::FakeBarcode;

constexpr TAlphaColor kBlack = 0xFF000000;

std::string Svg(const FakeBarcode& bc, std::string_view code, std::string_view pattern, float x = 10,
                float y = 20, int32_t extent = 40000, SV mode = SV::svCurrentUnit, float factor = 1,
                const TFormatSettings& settings = TFormatSettings::Invariant()) {
  return SVGText(bc, kBlack, extent, 1, code, pattern, factor, x, y, bc.paddingX, bc.paddingY, 1.0,
                 test::LiberationSansFace(), mode, settings);
}

std::string Rect(const std::string& x, const std::string& y, const std::string& w, const std::string& h) {
  return "<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w + "\" height=\"" + h + "\"  fill=\"#000000\"/>";
}

TEST(BarcodeSvg, BarsOfEveryKindAtEachQuarterTurn) {
  // Module 0.5, wide 1, bar height 10, font height 4, reference (10, 20), paddings 1 and 2. The
  // pattern holds a bar, a space, a wide bar, a guard bar (3/4 of the font height longer) and a
  // short bar (the lower 2/5).
  struct Case {
    TQZLAngle angle;
    std::string rects;
  };
  const Case cases[] = {
      {TQZLAngle::ag0, Rect("11", "22", "0.50", "10") + Rect("12", "22", "1", "10") +
                           Rect("13", "22", "0.50", "13") + Rect("13.50", "28", "0.50", "4")},
      // Bars grow upwards from y0 = Y - PaddingX and lie right of x0 = X + PaddingY.
      {TQZLAngle::ag90, Rect("12", "18.50", "10", "0.50") + Rect("12", "17", "10", "1") +
                            Rect("12", "16.50", "13", "0.50") + Rect("18", "16", "4", "0.50")},
      {TQZLAngle::ag180, Rect("8.50", "8", "0.50", "10") + Rect("7", "8", "1", "10") +
                             Rect("6.50", "5", "0.50", "13") + Rect("6", "8", "0.50", "4")},
      {TQZLAngle::ag270, Rect("-2", "21", "10", "0.50") + Rect("-2", "22", "10", "1") +
                             Rect("-5", "23", "13", "0.50") + Rect("-2", "23.50", "4", "0.50")},
  };
  for (const auto& c : cases) {
    FakeBarcode bc;
    bc.angle = c.angle;
    EXPECT_EQ(Svg(bc, "X", "N1M9A"), c.rects) << Ord(c.angle);
  }
  // Spaces only: no rectangle; characters outside the alphabet neither draw nor advance.
  FakeBarcode bc;
  EXPECT_EQ(Svg(bc, "X", "1623"), "");
  EXPECT_EQ(Svg(bc, "X", "xNz"), Rect("11", "22", "0.50", "10"));
  // The export factor doubles every coordinate and size once.
  EXPECT_EQ(Svg(bc, "X", "N", 10, 20, 40000, SV::svFactor, 2), Rect("22", "44", "1", "20"));
}

TEST(BarcodeSvg, RowStartFollowsAlignment) {
  // Extent 40 mm: centred rows start half of it before the reference point, right-aligned ones
  // all of it; turned rows count along their own axis.
  struct Case {
    TQZLAngle angle;
    TQZLHorzAlign align;
    std::string firstRect;
  };
  const Case cases[] = {
      {TQZLAngle::ag0, TQZLHorzAlign::haCenter, Rect("-9", "22", "0.50", "10")},
      {TQZLAngle::ag0, TQZLHorzAlign::haRight, Rect("-29", "22", "0.50", "10")},
      {TQZLAngle::ag0, TQZLHorzAlign::haJustify, Rect("10", "22", "0.50", "10")},
      {TQZLAngle::ag90, TQZLHorzAlign::haCenter, Rect("12", "38.50", "10", "0.50")},
      {TQZLAngle::ag180, TQZLHorzAlign::haRight, Rect("48.50", "8", "0.50", "10")},
      {TQZLAngle::ag270, TQZLHorzAlign::haCenter, Rect("-2", "1", "10", "0.50")},
  };
  for (const auto& c : cases) {
    FakeBarcode bc;
    bc.angle = c.angle;
    bc.align = c.align;
    EXPECT_EQ(Svg(bc, "X", "N"), c.firstRect) << Ord(c.angle) << " " << Ord(c.align);
  }
  // The extent counts in base units at the drawing scale; a scale below 1 counts as 1 instead of
  // dividing by zero or mirroring the row.
  FakeBarcode bc;
  bc.align = TQZLHorzAlign::haCenter;
  auto firstRect = [&](int32_t extent, int32_t scale) {
    return SVGText(bc, kBlack, extent, scale, "X", "N", 1, 10, 20, bc.paddingX, bc.paddingY, 1.0,
                   test::LiberationSansFace(), SV::svCurrentUnit);
  };
  EXPECT_EQ(firstRect(80000, 2), Rect("-9", "22", "0.50", "10"));
  EXPECT_EQ(firstRect(40000, 0), Rect("-9", "22", "0.50", "10"));
  EXPECT_EQ(firstRect(40000, -5), Rect("-9", "22", "0.50", "10"));
}

TEST(BarcodeSvg, CentredCodeText) {
  FakeBarcode bc;
  bc.showNumber = true;
  bc.fontHeight = 3;
  bc.barHeight = 10;
  bc.paddingY = 5;
  bc.align = TQZLHorzAlign::haCenter;
  // Reference x 50 with a 40 mm box: the text sits at the box centre, its top edge on the bars'
  // ends at y 25, so its baseline lies the face's ascent lower (3 x 1854 / 2048 = 2.72).
  const std::string svg = Svg(bc, "ABC", "1", 50, 10);
  EXPECT_EQ(svg, test::AsWritten("<text x=\"50\" y=\"25\" font-family=\"Arial\" font-size=\"3\"  fill=\"#000000\" "
                                 "alignment-baseline=\"text-before-edge\" text-anchor=\"middle\"  "
                                 "xml:space=\"preserve\">ABC</text>",
                                 test::LiberationSansFace(), {"27.72"}));
  // Turned symbols turn their text about the box origin; the baseline moves along the turned text.
  bc.angle = TQZLAngle::ag90;
  bc.align = TQZLHorzAlign::haLeft;
  EXPECT_EQ(Svg(bc, "ABC", "1", 10, 20),
            test::AsWritten("<text x=\"30\" y=\"35\" font-family=\"Arial\" font-size=\"3\"  fill=\"#000000\" "
                            "alignment-baseline=\"text-before-edge\" text-anchor=\"middle\"  "
                            "transform=\"rotate(-90 10 20) \" xml:space=\"preserve\">ABC</text>",
                            test::LiberationSansFace(), {"37.72"}));
  bc.angle = TQZLAngle::ag270;
  EXPECT_NE(Svg(bc, "ABC", "1", 10, 20).find(" transform=\"rotate(-270 10 20) \" "), std::string::npos);
  // The same bytes under a comma-decimal locale, with fractional numbers.
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  bc.barWidth = 0.33f;
  EXPECT_EQ(Svg(bc, "ABC", "N1M9A", 10.25f, 20.5f, 33000, SV::svCurrentUnit, 1, comma),
            Svg(bc, "ABC", "N1M9A", 10.25f, 20.5f, 33000));
  bc.showNumber = false;
  EXPECT_EQ(Svg(bc, "ABC", "1"), "");
}

TEST(BarcodeSvg, DigitGroupsOfEanAndUpc) {
  // Module 1, reference x 10, padding 5: the first digit ends where the bars start (x 15) and the
  // groups sit at the offsets of the position routines.
  struct Case {
    TQZLBarType type;
    std::string code;
    std::vector<std::string> texts;  // x, anchor and content of each text
  };
  const Case cases[] = {
      {TQZLBarType::btEAN13, "5901234123457", {"15 end 5", "39 middle 901234", "86 middle 123457"}},
      {TQZLBarType::btEAN8, "96385074", {"32 middle 9638", "65 middle 5074"}},
      {TQZLBarType::btUPCA, "036000291452", {"15 end 0", "39 middle 36000", "86 middle 29145", "110 last 2"}},
      {TQZLBarType::btUPCE0, "01234505", {"15 end 0", "39 middle 123450", "66 last 5"}},
      {TQZLBarType::btCODE39, "ABC", {"30 middle ABC"}},
  };
  for (const auto& c : cases) {
    FakeBarcode bc;
    bc.type = c.type;
    bc.barWidth = 1;
    bc.paddingX = 5;
    bc.showNumber = true;
    const std::string pattern = TBarcode::FillBarPattern(c.code, c.type, TQZL128AutoType::at128None, true, false);
    const std::string svg = Svg(bc, c.code, pattern);
    std::vector<std::string> texts;
    for (size_t p = svg.find("<text x=\""); p != std::string::npos; p = svg.find("<text x=\"", p + 1)) {
      const size_t xs = p + 9;
      const std::string x = svg.substr(xs, svg.find('"', xs) - xs);
      const size_t close = svg.find("</text>", p);
      const size_t open = svg.rfind('>', close) + 1;
      const std::string element = svg.substr(p, close - p);
      std::string anchor = element.find("text-anchor=\"end\"") != std::string::npos ? "end"
                           : element.find("text-anchor=\"middle\"") != std::string::npos ? "middle" : "last";
      if (anchor == "last") {
        EXPECT_NE(element.find(std::string("\"  fill=\"#000000\" xml:space=\"preserve\"") + SVGNoKerning() + ">"),
                  std::string::npos)
            << element;
      }
      texts.push_back(x + " " + anchor + " " + svg.substr(open, close - open));
    }
    EXPECT_EQ(texts, c.texts) << c.code;
    // Guard bars reach 3/4 of the font height below the others.
    if (c.type != TQZLBarType::btCODE39) {
      EXPECT_NE(svg.find("height=\"13\""), std::string::npos);
    }
  }
}

TEST(BarcodeSvg, TextAndFontNameAreEscapedAndConvertedToUtf8) {
  FakeBarcode bc;
  bc.showNumber = true;
  bc.type = TQZLBarType::btCODE128AUTO;
  bc.fontName = "A&B \"<Sans>\"";
  const std::string svg = Svg(bc, "a&<\xE9\x01", "N");
  EXPECT_NE(svg.find("font-family=\"A&amp;B &quot;&lt;Sans&gt;&quot;, 'Liberation Sans', sans-serif\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">a&amp;&lt;\xC3\xA9</text>"), std::string::npos) << svg;
}

}  // namespace
}  // namespace pnd
