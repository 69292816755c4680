#include "foundation/svg_writers.h"

#include <gtest/gtest.h>

#include "support/test_scratch.h"
#include "support/test_support.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace pnd {
namespace {

using SV = TQZLExportSVG;

TEST(SvgWriters, ColourAttributes) {
  EXPECT_EQ(SVGStroke(0xFF000000), " stroke=\"#000000\"");
  EXPECT_EQ(SVGStroke(0x80FF0000), " stroke=\"#FF0000\" stroke-opacity=\"0.5\"");
  EXPECT_EQ(SVGStroke(0xFE0F80AB), " stroke=\"#0F80AB\" stroke-opacity=\"1.0\"");
  EXPECT_EQ(SVGStroke(0x00FFFFFF), " stroke=\"#FFFFFF\" stroke-opacity=\"0.0\"");
  EXPECT_EQ(SVGFill(0xFF0F80AB, true), " fill=\"#0F80AB\"");
  EXPECT_EQ(SVGFill(0x40000000, true), " fill=\"#000000\" fill-opacity=\"0.3\"");
  EXPECT_EQ(SVGFill(0xFF00FF00, false), " fill=\"none\"");
  EXPECT_EQ(SVGFill(0x00000000, false), " fill=\"none\"");
}

TEST(SvgWriters, DashArraysLineCapsAndFontStyles) {
  const std::string dashes[] = {"",
                                " stroke-dasharray=\"0.5 0.5\" ",
                                " stroke-dasharray=\"1\" ",
                                " stroke-dasharray=\"2 1\" ",
                                " stroke-dasharray=\"1 2\" ",
                                " stroke-dasharray=\"2 2\" ",
                                " stroke-dasharray=\"3 1\" ",
                                " stroke-dasharray=\"3 3\" ",
                                " stroke-dasharray=\"4 1\" ",
                                " stroke-dasharray=\"4 2\" ",
                                " stroke-dasharray=\"4 4\" ",
                                " stroke-dasharray=\"4 1 1 1\" "};
  for (int i = 0; i < EnumCount<TQZLineType>(); ++i)
    EXPECT_EQ(SVGDashArray(static_cast<TQZLineType>(i)), dashes[i]) << i;
  EXPECT_EQ(SVGDashArray(static_cast<TQZLineType>(12)), "");

  EXPECT_EQ(SVGLineCap(true), " stroke-linecap=\"round\" ");
  EXPECT_EQ(SVGLineCap(false), " stroke-linecap=\"butt\" ");

  struct Case {
    bool bold, italic, underline;
    std::string text;
  };
  const Case styles[] = {
      {false, false, false, ""},
      {true, false, false, "\" font-weight=\"bold"},
      {true, true, false, "\" font-weight=\"bold\" font-style=\"italic"},
      {true, true, true, "\" font-weight=\"bold\" font-style=\"italic\" text-decoration=\"underline"},
      {true, false, true, "\" font-weight=\"bold\" text-decoration=\"underline"},
      {false, true, false, "\" font-style=\"italic"},
      {false, true, true, "\" font-style=\"italic\" text-decoration=\"underline"},
      {false, false, true, "\" text-decoration=\"underline"},
  };
  for (const auto& s : styles) EXPECT_EQ(SVGFontStyle(s.bold, s.italic, s.underline), s.text);
}

TEST(SvgWriters, NumbersByExportMode) {
  struct Case {
    SV mode;
    float value;
    float factor;
    std::string text;
  };
  const Case cases[] = {
      {SV::svCurrentUnit, 120, 7, "120"},
      {SV::svCurrentUnit, 12.5f, 7, "12.50"},
      {SV::svCurrentUnit, -3, 7, "-3"},
      {SV::svCurrentUnit, 0.1f, 7, "0.10"},
      {SV::svCurUnitNoMed, 120, 7, "120"},
      {SV::svCurUnitNoMed, 12.5f, 7, "12.50"},
      {SV::svFactor, 10, 0.5f, "5"},
      {SV::svFactor, 3, 1.5f, "4.50"},
      {SV::svFactorPx, 3, 1.5f, "4.50"},
      {SV::svFactor, 10, 0.1f, "1.00"},  // 0.1f x 10 is close to 1 but not whole
      // Exact halves go away from zero on the binary value; 1.005f lies just below its decimal.
      {SV::svCurrentUnit, 0.125f, 1, "0.13"},
      {SV::svCurrentUnit, -0.125f, 1, "-0.13"},
      {SV::svCurrentUnit, 1.005f, 1, "1.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SVGNumber(c.mode, c.value, c.factor), c.text) << c.value << " x " << c.factor;
}

TEST(SvgWriters, MeasuresByUnitAndMode) {
  using U = TQZLUnits;
  struct Case {
    U unit;
    SV mode;
    float value;
    float factor;
    std::string text;
  };
  const Case cases[] = {
      {U::unMM, SV::svCurrentUnit, 120, 2, "120mm"},
      {U::unMM, SV::svCurrentUnit, 2.5f, 2, "2.5mm"},
      {U::unMM, SV::svCurUnitNoMed, 120, 2, "120"},
      {U::unMM, SV::svCurUnitNoMed, 2.5f, 2, "2.5"},
      {U::unMM, SV::svCurUnitNoMed, 0.5f, 2, "0.5"},
      {U::unMM, SV::svFactor, 1.25f, 2, "2.5mm"},
      {U::unMM, SV::svFactorPx, 120, 3.7795f, "453.54"},
      {U::unMM, SV::svFactorPx, 2.5f, 1, "2.50"},
      {U::unINCH, SV::svCurrentUnit, 1.5f, 2, "1.50in"},
      {U::unINCH, SV::svFactor, 1.5f, 2, "3in"},
      {U::unCM, SV::svCurrentUnit, 12.25f, 2, "12.25cm"},
      {U::unCM, SV::svCurUnitNoMed, 12.25f, 2, "12.25"},
      {U::unDM, SV::svCurrentUnit, 1, 2, ""},
      {U::unDM, SV::svCurUnitNoMed, 1, 2, ""},
      {U::unDM, SV::svFactor, 1, 2, ""},
      {U::unDM, SV::svFactorPx, 1.5f, 3, "4.50"},
      {U::unYd, SV::svFactorPx, 1, 3, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SVGMeasure(c.unit, c.mode, c.value, c.factor), c.text)
        << Ord(c.unit) << " " << Ord(c.mode) << " " << c.value;
}

TEST(SvgWriters, Degrees) {
  const float pi = std::numbers::pi_v<float>;
  EXPECT_EQ(SVGDegrees(pi / 2), "90.0");
  EXPECT_EQ(SVGDegrees(-pi / 4), "-45.0");
  EXPECT_EQ(SVGDegrees(0), "0.0");
  EXPECT_EQ(SVGDegrees(1), "57.3");
}

TEST(SvgWriters, NumbersCarryAPointUnderAnyDecimalSeparator) {
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  TFormatSettings arabic;
  arabic.DecimalSeparator = "\xD9\xAB";  // U+066B, two bytes
  arabic.ThousandSeparator = "\xD9\xAC";
  const std::vector<std::function<std::string(const TFormatSettings&)>> writers = {
      [](const TFormatSettings& s) { return SVGStroke(0x80FF0000, s); },
      [](const TFormatSettings& s) { return SVGFill(0x40000000, true, s); },
      [](const TFormatSettings& s) { return SVGDegrees(1, s); },
      [](const TFormatSettings& s) { return SVGNumber(SV::svCurrentUnit, 12.5f, 1, s); },
      [](const TFormatSettings& s) { return SVGNumber(SV::svFactor, 3, 1.5f, s); },
      [](const TFormatSettings& s) { return SVGNumber(SV::svCurrentUnit, 12345.5f, 1, s); },
      [](const TFormatSettings& s) { return SVGMeasure(TQZLUnits::unMM, SV::svCurrentUnit, 2.5f, 1, s); },
      [](const TFormatSettings& s) { return SVGMeasure(TQZLUnits::unMM, SV::svFactorPx, 120, 3.7795f, s); },
  };
  for (size_t i = 0; i < writers.size(); ++i) {
    const std::string invariant = writers[i](TFormatSettings::Invariant());
    EXPECT_NE(invariant.find('.'), std::string::npos) << i;
    EXPECT_EQ(writers[i](comma), invariant) << i;
    EXPECT_EQ(writers[i](arabic), invariant) << i;
  }
}

TEST(SvgWriters, XmlEscape) {
  EXPECT_EQ(XMLEscape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
  EXPECT_EQ(XMLEscape("x>y 'q'"), "x&gt;y 'q'");
  EXPECT_EQ(XMLEscape(""), "");
  EXPECT_EQ(XMLEscape("\xC3\xA9\xE2\x82\xAC"), "\xC3\xA9\xE2\x82\xAC");  // UTF-8 passes unchanged
  // Tab, line feed and carriage return stay; other C0 controls cannot appear in XML at all.
  EXPECT_EQ(XMLEscape(std::string("a\x01" "b\tc\nd\re\x1F\x0B\0f", 13)), "ab\tc\nd\ref");
  EXPECT_EQ(XMLEscape("&&&&&&"), "&amp;&amp;&amp;&amp;&amp;&amp;");
  // U+FFFE, U+FFFF and malformed bytes are no XML characters either: each becomes U+FFFD, the
  // noncharacters in their own three bytes. Other noncharacters are XML characters and stay.
  const struct {
    std::string in, out;
  } kCases[] = {
      {"a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c"},
      {"\xEF\xBF\xBD\xEF\xB7\x90\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
       "\xEF\xBF\xBD\xEF\xB7\x90\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF"},  // U+FFFD, U+FDD0, U+1FFFE, U+10FFFF
      {"x\xFFy\xC3", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},                    // stray and cut-off bytes
      {"\xED\xA0\x80<", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD&lt;"},     // an encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                           // an overlong "/"
  };
  for (const auto& c : kCases) EXPECT_EQ(XMLEscape(c.in), c.out) << c.in;
}

// An attribute keeps every character XML can hold: an XML reader gives back tabs, line feeds and
// carriage returns (which it would read as blanks where written as they are), also at either end.
TEST(SvgWriters, XmlAttributeEscapeKeepsTabsAndLineEnds) {
  EXPECT_EQ(XMLAttributeEscape(std::string("\ta<b\x01\r\n\"&\x1F\0z\n", 13)), "&#9;a&lt;b&#13;&#10;&quot;&amp;z&#10;");
  EXPECT_EQ(XMLAttributeEscape("a\xEF\xBF\xBE\xFF"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint missing";
  const std::string texts[] = {"Name:\tValue", "\tstarts and ends\t", "Line one\tTabbed\nLine two\r\n",
                               "\r\n\n\t \xC3\xA9<&>\""};
  const std::string file = test::Tmp("attribute.xml");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    test::WriteFileBytes(file, "<a v=\"" + XMLAttributeEscape(text) + "\"/>");
    int status = -1;
    // xmllint ends what it prints with a line feed.
    EXPECT_EQ(test::RunCommand("xmllint --xpath 'string(/a/@v)' '" + file + "'", &status), text + "\n");
    EXPECT_EQ(status, 0);
  }
}

// Ids made from names: valid XML names, one per name. The decoding below undoes the escape, so two
// names that gave one id would decode to the same name.
std::string NameOfId(const std::string& aId) {
  if (aId == "_") return "";
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  std::string name;
  for (size_t i = 0; i < aId.size(); ++i) {
    if (aId[i] == '_' && i + 3 < aId.size() && hex(aId[i + 1]) && hex(aId[i + 2]) && aId[i + 3] == '_') {
      name += static_cast<char>(std::stoi(aId.substr(i + 1, 2), nullptr, 16));
      i += 3;
    } else {
      name += aId[i];
    }
  }
  return name;
}

TEST(SvgWriters, IdsFromNamesAreValidNamesAndDistinct) {
  struct Case {
    const char* name;
    const char* id;
  };
  const Case cases[] = {
      {"Text001", "Text001"},
      {"A b&c", "A_20_b_26_c"},
      {"A_b", "A_b"},
      {"pascal_unit", "pascal_unit"},
      {"A_20_b", "A_5F_20_b"},  // what would read as an escape is escaped
      {"A_20", "A_20"},
      {"x_4A\x01", "x_5F_4A_01_"},
      {"_20_", "_5F_20_"},
      {"A b", "A_20_b"},
      {"Ab", "Ab"},
      {"E2E symbol", "E2E_20_symbol"},
      {"1st", "_31_st"},
      {"-x", "_2D_x"},
      {".5", "_2E_5"},
      {"a-b.c9", "a-b.c9"},
      {"x:y", "x_3A_y"},
      {"\"q\" <t>", "_22_q_22__20__3C_t_3E_"},
      {"", "_"},
      {"_", "_5F_"},
      {"__", "__"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},        // letters beyond ASCII stay
      {"\xC2\xB7" "a", "_C2__B7_a"},         // a middle dot cannot start a name
      {"a\xC2\xB7", "a\xC2\xB7"},            // but can follow
      {"a\xE2\x82\xAC", "a\xE2\x82\xAC"},    // the euro sign is a name character
      {"a\xC3\x97" "b", "a_C3__97_b"},      // the multiplication sign is none
      {"bad\xFF\xC3", "bad_FF__C3_"},       // bytes that are no UTF-8
  };
  std::vector<std::string> ids;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = SVGIdFromName(c.name);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(SVGIdFromName(c.name), id);  // the same name, the same id
    EXPECT_EQ(NameOfId(id), c.name);
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  // xmllint takes every id of the table as an id of a document.
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY>"
                    "<!ATTLIST e id ID #REQUIRED>]><r>";
  for (const std::string& id : ids) doc += "<e id=\"" + id + "\"/>";
  doc += "</r>";
  const std::string path = std::string(PONDARI_TEST_TMP) + "/ids.xml";
  test::WriteFileBytes(path, doc);
  int rc = -1;
  const std::string out = test::RunCommand("xmllint --noout --valid '" + path + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << out;
}

TEST(SvgWriters, LinksCarryBothSpellings) {
  EXPECT_EQ(SVGHref("#s"), " href=\"#s\" xlink:href=\"#s\"");
  std::string line = "<image";
  AppendSVGHref(line, "a&amp;b.png");
  EXPECT_EQ(line, "<image href=\"a&amp;b.png\" xlink:href=\"a&amp;b.png\"");
}

TEST(SvgWriters, UnitSuffixes) {
  using U = TQZLUnits;
  const std::string suffixes[] = {"mm", "in", "cm", "dm", "m", "ft", "yd"};
  for (int i = 0; i < EnumCount<U>(); ++i) {
    EXPECT_EQ(UnitSuffix(static_cast<U>(i)), suffixes[i]);
    EXPECT_EQ(UnitFromSuffix(suffixes[i]), static_cast<U>(i));
  }
  EXPECT_EQ(UnitSuffix(static_cast<U>(7)), "");
  struct Case {
    std::string text;
    U unit;
  };
  const Case cases[] = {{"MM", U::unMM}, {"In", U::unINCH}, {"YD", U::unYd}, {"cM", U::unCM},
                        {"Ft", U::unFt}, {"M", U::unM},     {"km", U::unMM}, {"", U::unMM},
                        {"mm ", U::unMM}, {"inch", U::unMM}};
  for (const auto& c : cases) EXPECT_EQ(UnitFromSuffix(c.text), c.unit) << c.text;
}

// The marker at (10, 20) of a line coming from the left: black, pen 0.5, size 2, divisor 8.
std::string Marker(TQZLTermType kind, float size = 2, float x1 = 0, float y1 = 20, bool useDirection = false,
                   int16_t divisor = 8, SV mode = SV::svCurrentUnit, float factor = 1,
                   const TFormatSettings& settings = TFormatSettings::Invariant()) {
  return SVGTerminator(kind, mode, 0xFF000000, 10, 20, x1, y1, 0.5f, factor, size, 0xFF000000, divisor,
                       useDirection, settings);
}

TEST(SvgWriters, LineEndMarkersOfEveryKind) {
  using T = TQZLTermType;
  const std::string tail = "  stroke=\"#000000\" stroke-width=\"0.5\"/>";
  const std::string filled = "  fill=\"#000000\"" + tail;
  // Wings of length 2 at pi/8 either side of the direction 0: (10 - 2 cos 22.5, 20 -+ 2 sin 22.5).
  const std::string expected[] = {
      "",
      "<circle cx=\"10\" cy=\"20\" r=\"1\" fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.5\"/>",
      "<circle cx=\"10\" cy=\"20\" r=\"1\"" + filled,
      "<line x1=\"10\" y1=\"20\" x2=\"8.15\" y2=\"20.77\"" + tail + "\r\n" +
          "<line x1=\"10\" y1=\"20\" x2=\"8.15\" y2=\"19.23\"" + tail,
      "<polygon points=\"10,20 8.15,20.77 8.15,19.23\"" + filled,
      "<rect x=\"9\" y=\"19\" width=\"2\" height=\"2\"  fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.5\"/>",
      "<rect x=\"9\" y=\"19\" width=\"2\" height=\"2\"" + filled,
      "<polygon points=\"10,19 11,20 10,21 9,20\" fill=\"none\"" + tail,
      "<polygon points=\"10,19 11,20 10,21 9,20\"" + filled,
      "<line x1=\"9\" y1=\"19\" x2=\"11\" y2=\"21\"" + tail,
      "<line x1=\"11\" y1=\"19\" x2=\"9\" y2=\"21\"" + tail,
      "<line x1=\"9\" y1=\"19\" x2=\"11\" y2=\"21\"" + tail + "\r\n" +
          "<line x1=\"11\" y1=\"19\" x2=\"9\" y2=\"21\"" + tail,
  };
  for (int i = 0; i < EnumCount<T>(); ++i) EXPECT_EQ(Marker(static_cast<T>(i)), expected[i]) << i;
  EXPECT_EQ(Marker(static_cast<T>(12)), "");

  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  for (int i = 0; i < EnumCount<T>(); ++i)
    EXPECT_EQ(Marker(static_cast<T>(i), 2, 0, 20, false, 8, SV::svCurrentUnit, 1, comma), expected[i]) << i;

  // Every marker is well-formed XML.
  if (test::HaveTool("xmllint")) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < EnumCount<T>(); ++i) svg += Marker(static_cast<T>(i)) + "\r\n";
    svg += "</svg>";
    const std::string path = std::string(PONDARI_TEST_TMP) + "/markers.svg";
    test::WriteFileBytes(path, svg);
    int rc = -1;
    test::RunCommand("xmllint --noout '" + path + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);
  }
}

TEST(SvgWriters, ArrowLengthDirectionAndFactor) {
  using T = TQZLTermType;
  auto points = [](const std::string& polygon) {
    const size_t a = polygon.find("points=\"") + 8;
    return polygon.substr(a, polygon.find('"', a) - a);
  };
  // The length is the size rounded half to even: 2.5 gives 2, 3.5 gives 4, 0.4 gives 0.
  EXPECT_EQ(points(Marker(T::ttFillArrow, 2.5f)), "10,20 8.15,20.77 8.15,19.23");
  EXPECT_EQ(points(Marker(T::ttFillArrow, 3.5f)), "10,20 6.30,21.53 6.30,18.47");
  EXPECT_EQ(points(Marker(T::ttFillArrow, 0.4f)), "10,20 10,20 10,20");
  // With the direction flag the neighbouring point is ignored; direction 0 puts the wings left of
  // the tip, pi/2 (downwards) above it.
  EXPECT_EQ(points(Marker(T::ttFillArrow, 2, 0, 99, true)), "10,20 8.15,20.77 8.15,19.23");
  EXPECT_EQ(points(Marker(T::ttFillArrow, 2, std::numbers::pi_v<float> / 2, 99, true)),
            "10,20 9.23,18.15 10.77,18.15");
  // A line coming from below (larger y) points upwards: wings below the tip.
  EXPECT_EQ(points(Marker(T::ttFillArrow, 2, 10, 30)), "10,20 10.77,21.85 9.23,21.85");
  // A divisor of 0 gives no opening angle: both wings on the tip instead of "NAN".
  EXPECT_EQ(points(Marker(T::ttFillArrow, 2, 0, 20, false, 0)), "10,20 10,20 10,20");
  // The export factor scales coordinates, never the stroke width.
  EXPECT_EQ(Marker(T::ttSquare, 2, 0, 20, false, 8, SV::svFactor, 2),
            "<rect x=\"18\" y=\"38\" width=\"4\" height=\"4\"  fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.5\"/>");
  // Negative sizes are not limited: the square mirrors and the radius turns negative.
  EXPECT_NE(Marker(T::ttCircle, -2).find(" r=\"-1\" "), std::string::npos);
  EXPECT_NE(Marker(T::ttSquare, -2).find("<rect x=\"11\" y=\"21\" width=\"-2\""), std::string::npos);
}

}  // namespace
}  // namespace pnd
