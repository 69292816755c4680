#include "import/gpx_reader.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/text_file.h"
#include "support/test_support.h"

namespace pnd {
namespace {

std::string Gpx(const std::string& aBody) {
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
         aBody + "\n</gpx>\n";
}

std::string GpxErrorOf(const std::string& aText) {
  TQZLGPXData data;
  try {
    ParseGPX(aText, data);
  } catch (const EConvertError& e) {
    return e.what();
  }
  return "(read)";
}

TEST(GPXReader, RoutesTracksAndWaypoints) {
  TQZLGPXData data;
  const std::string text = Gpx(R"(
  <wpt lat="40.5" lon="-3.7"/>
  <wpt lon = '-3.6' lat = '40.6'><ele>650.5</ele><name>Fuente &amp;amp; plaza</name><time>2024-05-01T10:00:00Z</time></wpt>
  <trk><name>Morning</name>
    <trkseg><trkpt lat="40.1" lon="-3.1"><ele>x</ele></trkpt><trkpt lat="40.2" lon="-3.2"/><trkpt lat="40.3" lon="-3.3"/></trkseg>
    <trkseg><trkpt lat="41.1" lon="-3.1"/><trkpt lat="41.2" lon="-3.2"/><trkpt lat="41.3" lon="-3.3"></trkpt></trkseg>
  </trk>
  <rte><rtept lat="39.0" lon="-4.0"><name>Start</name></rtept><rtept lat="39.5" lon="-4.5"/></rte>
  <rte><name>Lonely</name><rtept lat="-10" lon="170"/></rte>)");
  ASSERT_TRUE(ParseGPX(text, data));
  ASSERT_EQ(data.Waypoints.size(), 2u);
  EXPECT_EQ(data.Waypoints[0].Latitude, 40.5);
  EXPECT_EQ(data.Waypoints[0].Longitude, -3.7);
  EXPECT_EQ(data.Waypoints[0].Name, "");
  EXPECT_FALSE(data.Waypoints[0].HasElevation);
  EXPECT_EQ(data.Waypoints[1].Latitude, 40.6);
  EXPECT_TRUE(data.Waypoints[1].HasElevation);
  EXPECT_EQ(data.Waypoints[1].Elevation, 650.5);
  EXPECT_EQ(data.Waypoints[1].Name, "Fuente &amp; plaza");  // one level of escaping decoded
  EXPECT_EQ(data.Waypoints[1].Time, "2024-05-01T10:00:00Z");
  // The route first (named after its first named point), the single-point route dropped, then
  // both segments named after their track.
  ASSERT_EQ(data.Paths.size(), 3u);
  EXPECT_EQ(data.Paths[0].Kind, TQZLGPXPathKind::gpkRoute);
  EXPECT_EQ(data.Paths[0].Name, "Start");
  EXPECT_EQ(data.Paths[0].Points.size(), 2u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(data.Paths[i].Kind, TQZLGPXPathKind::gpkTrack);
    EXPECT_EQ(data.Paths[i].Name, "Morning");
    EXPECT_EQ(data.Paths[i].Points.size(), 3u);
  }
  EXPECT_FALSE(data.Paths[1].Points[0].HasElevation);
  // The dropped route's point still counts in the bounds.
  EXPECT_EQ(data.MinLatitude, -10);
  EXPECT_EQ(data.MaxLatitude, 41.3);
  EXPECT_EQ(data.MinLongitude, -4.5);
  EXPECT_EQ(data.MaxLongitude, 170);
}

TEST(GPXReader, PrefixesCaseAndEntities) {
  TQZLGPXData data;
  ASSERT_TRUE(ParseGPX(R"(<g:GPX xmlns:g="x"><g:WPT LAT="1" LON="2"><g:NAME> &lt;a&gt; &quot;b&quot; &apos;c&apos; &#38; </g:NAME></g:WPT></g:Gpx>)",
                       data));
  ASSERT_EQ(data.Waypoints.size(), 1u);
  EXPECT_EQ(data.Waypoints[0].Name, "<a> \"b\" 'c' &#38;");
  EXPECT_EQ(DecodeXMLEntities("  &amp;lt;  "), "&lt;");
  EXPECT_EQ(GPXAttrValue(R"( a="1" lat = '2'  lon="3")", "lat"), "2");
  EXPECT_EQ(GPXAttrValue(R"( mylat="9")", "lat"), "");
  EXPECT_EQ(GPXChildText("<x><y:ele>12</y:ele></x>", "ele"), "12");
  double v = 0;
  EXPECT_TRUE(TryParseInvariantFloat(" -1.5e2 ", v));
  EXPECT_EQ(v, -150);
  for (const char* bad : {"", "1,5", "nan", "INF", "1e400", "abc"}) EXPECT_FALSE(TryParseInvariantFloat(bad, v)) << bad;
}

TEST(GPXReader, Errors) {
  EXPECT_EQ(GpxErrorOf("<kml></kml>"), "The file does not contain a GPX document");
  EXPECT_EQ(GpxErrorOf(Gpx("")), "The GPX does not contain tracks, routes or waypoints");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<rte><rtept lat="1" lon="2"/></rte>)")),
            "The GPX does not contain tracks, routes or waypoints");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<wpt lat="91" lon="-3.70"/>)")), "Invalid GPX coordinate: latitude=91 longitude=-3.70");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<wpt lat="1" lon="-180.5"/>)")), "Invalid GPX coordinate: latitude=1 longitude=-180.5");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<wpt lat="40,5" lon="-3.7"/>)")), "Invalid coordinate in GPX waypoint");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<wpt lon="-3.7"/>)")), "Invalid coordinate in GPX waypoint");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<wpt lat="nan" lon="-3.7"/>)")), "Invalid coordinate in GPX waypoint");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<rte><rtept lat="1" lon="x"/><rtept lat="1" lon="2"/></rte>)")),
            "Invalid coordinate in GPX rtept");
  EXPECT_EQ(GpxErrorOf(Gpx(R"(<trk><trkseg><trkpt lat="1e999" lon="2"/></trkseg></trk>)")),
            "Invalid coordinate in GPX trkpt");
  TQZLGPXData data;
  try {
    LoadGPXFile(std::string(PONDARI_TEST_TMP) + "/none.gpx", data);
    ADD_FAILURE();
  } catch (const EFileNotFoundException& e) {
    EXPECT_EQ(std::string(e.what()), std::string("GPX file not found: ") + PONDARI_TEST_TMP + "/none.gpx");
  }
  // A file that ends in a stray NUL (a C string's end) is no text, of either length: never read as
  // UTF-16 and then found holding no GPX document.
  const std::string points = Gpx(R"(<wpt lat="1" lon="2"/>)");
  for (const std::string& bytes : {points + '\0', points + " " + '\0'}) {
    const std::string file = std::string(PONDARI_TEST_TMP) + "/stray_nul.gpx";
    test::WriteFileBytes(file, bytes);
    EXPECT_EQ(test::MessageOf([&] { LoadGPXFile(file, data); }), file + ": " + kNulBytesRefused) << bytes.size();
  }
}

// Files written by an XML library with random prefixes, case, quotes, entities and
// self-closing points read back as written.
TEST(GPXReader, RandomDocumentsWrittenByAnXMLLibrary) {
  std::mt19937 random(4545);
  auto pick = [&](std::initializer_list<const char*> names) { return std::string(names.begin()[random() % names.size()]); };
  for (int round = 0; round < 40; ++round) {
    const std::string prefix = pick({"", "gpx:", "g:", "GPX:"});
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child((prefix + pick({"gpx", "GPX", "Gpx"})).c_str());
    root.append_attribute("version") = "1.1";
    std::vector<TQZLGPXPoint> written;
    auto point = [&](pugi::xml_node parent, const std::string& tag) {
      TQZLGPXPoint p;
      p.Latitude = static_cast<double>(static_cast<int>(random() % 17000001) - 8500000) / 100000;
      p.Longitude = static_cast<double>(static_cast<int>(random() % 36000001) - 18000000) / 100000;
      pugi::xml_node n = parent.append_child((prefix + tag).c_str());
      if (random() % 2) {
        n.append_attribute("lon") = p.Longitude;
        n.append_attribute("lat") = p.Latitude;
      } else {
        n.append_attribute("lat") = p.Latitude;
        n.append_attribute("lon") = p.Longitude;
      }
      if (random() % 2) {
        p.HasElevation = true;
        p.Elevation = static_cast<double>(random() % 40000) / 10;
        n.append_child((prefix + "ele").c_str()).text() = p.Elevation;
      }
      if (random() % 2) {
        p.Name = pick({"A & B", "<x>", "quote \"q\" 'a'", "Café", "plain"});
        n.append_child((prefix + "name").c_str()).text() = p.Name.c_str();
      }
      written.push_back(p);
    };
    const int waypoints = static_cast<int>(random() % 4);
    for (int i = 0; i < waypoints; ++i) point(root, pick({"wpt", "WPT"}));
    pugi::xml_node trk = root.append_child((prefix + "trk").c_str());
    pugi::xml_node seg = trk.append_child((prefix + "trkseg").c_str());
    const int points = 2 + static_cast<int>(random() % 5);
    for (int i = 0; i < points; ++i) point(seg, "trkpt");
    std::ostringstream out;
    const unsigned flags = (random() % 2 ? pugi::format_default : pugi::format_raw) |
                           (random() % 2 ? pugi::format_attribute_single_quote : 0u);
    doc.save(out, "\t", flags);
    TQZLGPXData data;
    ASSERT_TRUE(ParseGPX(out.str(), data)) << out.str();
    std::vector<TQZLGPXPoint> read = data.Waypoints;
    ASSERT_EQ(data.Paths.size(), 1u) << out.str();
    read.insert(read.end(), data.Paths[0].Points.begin(), data.Paths[0].Points.end());
    ASSERT_EQ(read.size(), written.size()) << out.str();
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].Latitude, written[i].Latitude) << out.str();
      EXPECT_EQ(read[i].Longitude, written[i].Longitude);
      EXPECT_EQ(read[i].HasElevation, written[i].HasElevation);
      EXPECT_EQ(read[i].Elevation, written[i].Elevation);
      EXPECT_EQ(read[i].Name, written[i].Name) << out.str();
    }
  }
}

// A track of 100,000 points: far beyond the fixed limits of the diagram parsers' searches.
TEST(GPXReader, HundredThousandPointTrack) {
  std::string body = "<trk><name>Long</name><trkseg>\n";
  for (int i = 0; i < 100000; ++i)
    body += "<trkpt lat=\"" + std::to_string(40 + i * 1e-6) + "\" lon=\"-3.5\"><ele>650</ele><time>2024-05-01T10:00:00Z</time></trkpt>\n";
  body += "</trkseg></trk>";
  TQZLGPXData data;
  ASSERT_TRUE(ParseGPX(Gpx(body), data));
  ASSERT_EQ(data.Paths.size(), 1u);
  EXPECT_EQ(data.Paths[0].Points.size(), 100000u);
  EXPECT_NEAR(data.MaxLatitude, 40.099999, 1e-9);
}

}  // namespace
}  // namespace pnd
