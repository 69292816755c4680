#include "import/gml_reader.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <string>

#include "foundation/exceptions.h"
#include "support/test_support.h"
#include "support/utf16_bytes.h"

namespace pnd {
namespace {

std::string Gml(const std::string& aSrs, const std::string& aPosLists) {
  return "<?xml version=\"1.0\"?>\n<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\">"
         "<gml:Polygon " + aSrs + ">" + aPosLists + "</gml:Polygon></gml:FeatureCollection>";
}

std::string PosList(const std::string& aNumbers, const std::string& aAttributes = "") {
  return "<gml:posList" + aAttributes + ">" + aNumbers + "</gml:posList>";
}

std::string ErrorOf(const std::string& aText) {
  TQZLGMLData data;
  try {
    ParseGML(aText, data);
  } catch (const EConvertError& e) {
    return e.what();
  }
  return "(read)";
}

TEST(GMLReader, DeclarationsOfTheCoordinateSystem) {
  struct Case {
    const char* text;
    int32_t epsg;
  };
  const Case cases[] = {
      {R"(srsName="EPSG:25830")", 25830},
      {R"(srsName='urn:ogc:def:crs:EPSG::25830')", 25830},
      {R"(srsName = "http://www.opengis.net/def/crs/EPSG/0/4326 ")", 4326},
      {R"(SRSNAME="epsg:3857")", 3857},
      {R"(srsName="urn:ogc:def:crs:OGC:1.3:CRS84")", -84},
      {R"(srsName="CRS:84")", -84},
      {R"(srsName="EPSG:99999999999")", 0},  // no Integer
      {R"(srsName="WGS84")", 0},
      {R"(srsDimension="2")", 0},
      // Only the first srsName of the EPSG kind counts, wherever it is.
      {R"(srsName="CRS84" a srsName="EPSG:25831" b srsName="EPSG:25830")", 25831},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractGMLEPSG(c.text), c.epsg) << c.text;
}

TEST(GMLReader, RingsTuplesAndBounds) {
  TQZLGMLData data;
  const std::string text = Gml(R"(srsName="EPSG:25830")",
                               PosList("1 2 3  4 5 6  7 8 9", R"( srsDimension="3")") +  // three 3D points
                                   PosList("1 1 2 2 3") +                                  // two points: skipped
                                   PosList("\n 10 20\t11 21 12 22 99 \r\n") +              // seventh number ignored
                                   PosList("0 0 4 0 4 3 0 3 0 0") +                       // closed ring of five
                                   PosList("5 5 6 6 5 5") +                               // closed ring of three
                                   "<GML:POSLIST dimension='2'>-100 -200 0 1 1 0</Gml:PosList>" +
                                   PosList("0 0 1 1 2 2", R"( srsDimension="1")"));      // dimension below 2
  ASSERT_TRUE(ParseGML(text, data));
  EXPECT_EQ(data.EPSG, 25830);
  ASSERT_EQ(data.Rings.size(), 5u);
  auto points = [&](size_t r) {
    std::ostringstream out;
    for (const TQZLGMLPoint& p : data.Rings[r].Points) out << p.X << "," << p.Y << " ";
    return out.str();
  };
  EXPECT_EQ(points(0), "1,2 4,5 7,8 ");
  EXPECT_EQ(points(1), "10,20 11,21 12,22 ");
  EXPECT_EQ(points(2), "0,0 4,0 4,3 0,3 ");
  EXPECT_EQ(points(3), "5,5 6,6 5,5 ");
  EXPECT_EQ(points(4), "-100,-200 0,1 1,0 ");
  EXPECT_EQ(data.MinX, -100);
  EXPECT_EQ(data.MinY, -200);
  EXPECT_EQ(data.MaxX, 12);
  EXPECT_EQ(data.MaxY, 22);

  // A closing point within 1e-8 is dropped, but still widens the bounds.
  ASSERT_TRUE(ParseGML(Gml(R"(srsName="EPSG:4326")", PosList("0 0 1 0 1 1 0.000000005 -0.000000005")), data));
  EXPECT_EQ(data.Rings[0].Points.size(), 3u);
  EXPECT_EQ(data.MinY, -0.000000005);
  EXPECT_EQ(data.MaxX, 1);
}

TEST(GMLReader, Errors) {
  EXPECT_EQ(ErrorOf("<gml:posList>1 2 3 4 5 6</gml:posList>"), "The GML does not declare an EPSG coordinate system");
  EXPECT_EQ(ErrorOf("nothing at all"), "The GML does not declare an EPSG coordinate system");
  EXPECT_EQ(ErrorOf(Gml(R"(srsName="EPSG:25830")", "")), "The GML does not contain polygon posList coordinates");
  EXPECT_EQ(ErrorOf(Gml(R"(srsName="EPSG:25830")", PosList("1 2 3 4"))),
            "The GML does not contain polygon posList coordinates");
  for (const char* bad : {"1,5", "nan", "inf", "1e999", "0x10", "--1", "1..2"})
    EXPECT_EQ(ErrorOf(Gml(R"(srsName="EPSG:25830")", PosList(std::string("1 2 3 4 5 ") + bad + " 7 8"))),
              "Invalid coordinate in GML posList at point 3")
        << bad;
  // Bytes that are no UTF-8 are no reason to fail.
  TQZLGMLData data;
  EXPECT_TRUE(ParseGML(Gml(R"(srsName="EPSG:25830" name="\xFF\xFE")", PosList("1 2 3 4 5 6")), data));
}

TEST(GMLReader, Files) {
  const std::string dir = PONDARI_TEST_TMP;
  TQZLGMLData data;
  try {
    LoadGMLFile(dir + "/missing.gml", data);
    ADD_FAILURE();
  } catch (const EFileNotFoundException& e) {
    EXPECT_EQ(std::string(e.what()), "GML file not found: " + dir + "/missing.gml");
  }
  // A Windows-1252 file (an accented name) reads like its UTF-8 twin.
  test::WriteFileBytes(dir + "/ansi.gml", Gml(R"(srsName="EPSG:25830" name="Parcela \xE1")", PosList("1 2 3 4 5 6")));
  ASSERT_TRUE(LoadGMLFile(dir + "/ansi.gml", data));
  EXPECT_EQ(data.Rings.size(), 1u);
  test::WriteFileBytes(dir + "/bom.gml", "\xEF\xBB\xBF" + Gml(R"(srsName="EPSG:4258")", PosList("1 2 3 4 5 6")));
  ASSERT_TRUE(LoadGMLFile(dir + "/bom.gml", data));
  EXPECT_EQ(data.EPSG, 4258);
  // UTF-16 without its mark, known by its NUL bytes; NUL bytes of no UTF-16 make no text.
  test::WriteFileBytes(dir + "/utf16.gml", test::Utf16FileBytes(Gml(R"(srsName="EPSG:25831")", PosList("1 2 3 4 5 6")), true, false));
  ASSERT_TRUE(LoadGMLFile(dir + "/utf16.gml", data));
  EXPECT_EQ(data.EPSG, 25831);
  test::WriteFileBytes(dir + "/binary.gml", std::string("<?xml version=\"1.0\"?>\n\0\0", 24));
  EXPECT_THROW(LoadGMLFile(dir + "/binary.gml", data), EConvertError);
}

// Documents written by an XML library with random prefixes, case, quotes and layout read back
// what was written.
TEST(GMLReader, RandomDocumentsWrittenByAnXMLLibrary) {
  std::mt19937 random(45);
  for (int round = 0; round < 40; ++round) {
    const std::string prefix = std::vector<std::string>{"", "gml:", "g32:", "GML:"}[random() % 4];
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child((prefix + "FeatureCollection").c_str());
    pugi::xml_node poly = root.append_child((prefix + "Polygon").c_str());
    const int code = 25828 + static_cast<int>(random() % 4);
    poly.append_attribute("srsName") = ("urn:ogc:def:crs:EPSG::" + std::to_string(code)).c_str();
    std::vector<std::vector<std::pair<double, double>>> rings;
    const int ringCount = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < ringCount; ++r) {
      const bool upper = random() % 2;
      pugi::xml_node list = poly.append_child((prefix + (upper ? "POSLIST" : "posList")).c_str());
      const int dim = 2 + static_cast<int>(random() % 2);
      if (dim == 3) list.append_attribute("srsDimension") = 3;
      std::vector<std::pair<double, double>> pts;
      std::ostringstream numbers;
      numbers.precision(17);
      const int n = 3 + static_cast<int>(random() % 6);
      for (int i = 0; i < n; ++i) {
        const double x = 400000 + static_cast<double>(random() % 100000000) / 1000;
        const double y = 4000000 + static_cast<double>(random() % 100000000) / 1000;
        pts.emplace_back(x, y);
        numbers << x << (random() % 2 ? "\n" : " ") << y << " ";
        if (dim == 3) numbers << static_cast<double>(random() % 1000) / 10 << "  ";
      }
      list.text() = numbers.str().c_str();
      rings.push_back(pts);
    }
    std::ostringstream out;
    doc.save(out, random() % 2 ? "  " : "", random() % 2 ? pugi::format_default : pugi::format_raw);
    TQZLGMLData data;
    ASSERT_TRUE(ParseGML(out.str(), data)) << out.str();
    EXPECT_EQ(data.EPSG, code);
    ASSERT_EQ(data.Rings.size(), rings.size()) << out.str();
    for (size_t r = 0; r < rings.size(); ++r) {
      ASSERT_EQ(data.Rings[r].Points.size(), rings[r].size());
      for (size_t i = 0; i < rings[r].size(); ++i) {
        EXPECT_EQ(data.Rings[r].Points[i].X, rings[r][i].first);
        EXPECT_EQ(data.Rings[r].Points[i].Y, rings[r][i].second);
      }
    }
  }
}

// A posList of several megabytes: the search limits grow with the text.
TEST(GMLReader, LongPosListsAreRead) {
  std::string numbers;
  for (int i = 0; i < 200000; ++i) numbers += std::to_string(400000 + i) + ".125 " + std::to_string(4000000 + i) + ".5 ";
  TQZLGMLData data;
  ASSERT_TRUE(ParseGML(Gml(R"(srsName="EPSG:25830")", PosList(numbers)), data));
  ASSERT_EQ(data.Rings.size(), 1u);
  EXPECT_EQ(data.Rings[0].Points.size(), 200000u);
  EXPECT_EQ(data.MaxY, 4199999.5);
}

}  // namespace
}  // namespace pnd
