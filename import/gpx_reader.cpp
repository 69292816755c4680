/*
 * Cuts GPX text with regular expressions into waypoints, routes and track segments and stores them
 * with a bounding box. ParseGPX checks the encoding once, takes the content of the gpx element and
 * matches waypoints, routes and tracks in it. Each point found goes through PointOf, then widens
 * the box through TGPXReader, whose Path also gathers the points of a route or segment. The
 * exported single-item functions check their own input first and then share the same inner
 * routines.
 */
#include "import/gpx_reader.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/float_text.h"
#include "foundation/text_encoding.h"
#include "import/geodata_text.h"

namespace pnd {

namespace {

constexpr uint32_t kOptions = TRegex::kCaseless | TRegex::kDotAll | TRegex::kWholeText;

// The routines below take text already known to be valid UTF-8 (ParseGPX checks it once), so
// that no search re-checks the rest of a long file.

const TRegex& ChildPattern(std::string_view aTag) {
  // The word boundary keeps a tag from matching a longer one: trk does not match trkseg. The lazy
  // group ends at the first closing tag.
  return NamedPattern(R"(<(?:\w+:)?TAG\b[^>]*>(.*?)</(?:\w+:)?TAG\s*>)", aTag);
}
const TRegex& AttrPattern(std::string_view aName) { return NamedPattern(R"re(\bTAG\s*=\s*(["'])(.*?)\1)re", aName); }

std::string ChildText(TCheckedUtf8 aXml, const TRegex& aPattern) {
  const TRegexMatch m = aPattern.Match(aXml);
  return m.Success() ? DecodeXMLEntities(m.GroupView(1)) : std::string();
}

std::string AttrValue(TCheckedUtf8 aAttributes, const TRegex& aPattern) {
  const TRegexMatch m = aPattern.Match(aAttributes);
  return m.Success() ? DecodeXMLEntities(m.GroupView(2)) : std::string();
}

// Fails in two ways: false when a coordinate is missing or unreadable, which leaves the wording of
// the error to the caller, and an exception when it is out of range.
bool PointOf(TCheckedUtf8 aAttributes, TCheckedUtf8 aBody, TQZLGPXPoint& aPoint) {
  static const TRegex& latPattern = AttrPattern("lat");
  static const TRegex& lonPattern = AttrPattern("lon");
  static const TRegex& elePattern = ChildPattern("ele");
  static const TRegex& namePattern = ChildPattern("name");
  static const TRegex& timePattern = ChildPattern("time");
  aPoint = TQZLGPXPoint();
  const std::string lat = AttrValue(aAttributes, latPattern);
  const std::string lon = AttrValue(aAttributes, lonPattern);
  if (!TryParseInvariantFloat(lat, aPoint.Latitude) || !TryParseInvariantFloat(lon, aPoint.Longitude)) return false;
  // The limits themselves are valid: latitude 90 passes, 90.5 raises. The message quotes the
  // attribute text, not the parsed number.
  if (aPoint.Latitude < -90 || aPoint.Latitude > 90 || aPoint.Longitude < -180 || aPoint.Longitude > 180)
    throw EConvertError("Invalid GPX coordinate: latitude=" + lat + " longitude=" + lon);
  const std::string ele = ChildText(aBody, elePattern);
  // Elevation is optional: a missing or unreadable one does not reject the point but leaves
  // HasElevation false and Elevation at 0.
  aPoint.HasElevation = !ele.empty() && TryParseInvariantFloat(ele, aPoint.Elevation);
  if (!aPoint.HasElevation) aPoint.Elevation = 0;
  aPoint.Name = ChildText(aBody, namePattern);
  aPoint.Time = ChildText(aBody, timePattern);
  return true;
}

const TRegex& PointPattern(std::string_view aTag) {
  // The first alternative takes a self-closing element, whose body group stays empty; the second
  // reads up to the closing tag. The lazy attribute group leaves the final slash out of group 1.
  return NamedPattern(R"(<(?:\w+:)?TAG\b([^>]*?)(?:/\s*>|>(.*?)</(?:\w+:)?TAG\s*>))", aTag);
}

class TGPXReader {
 public:
  explicit TGPXReader(TQZLGPXData& aData) : fData(aData) {}

  void Include(const TQZLGPXPoint& p) {
    // The first point sets both ends of each range. Starting from the zeros in fData would give a
    // lone point at latitude 48 the range 0 to 48.
    if (fFirst) {
      fData.MinLatitude = fData.MaxLatitude = p.Latitude;
      fData.MinLongitude = fData.MaxLongitude = p.Longitude;
      fFirst = false;
      return;
    }
    fData.MinLatitude = std::min(fData.MinLatitude, p.Latitude);
    fData.MaxLatitude = std::max(fData.MaxLatitude, p.Latitude);
    fData.MinLongitude = std::min(fData.MinLongitude, p.Longitude);
    fData.MaxLongitude = std::max(fData.MaxLongitude, p.Longitude);
  }

  void Path(TCheckedUtf8 aText, std::string_view aTag, TQZLGPXPathKind aKind, std::string aName) {
    static const TRegex& routePoint = PointPattern("rtept");
    static const TRegex& trackPoint = PointPattern("trkpt");
    const TRegex& re = aKind == TQZLGPXPathKind::gpkRoute ? routePoint : trackPoint;
    std::vector<TQZLGPXPoint> points;
    for (const TRegexMatch& m : re.Matches(aText)) {
      TQZLGPXPoint p;
      if (!PointOf(TCheckedUtf8{m.GroupView(1)}, TCheckedUtf8{m.GroupView(2)}, p))
        throw EConvertError("Invalid coordinate in GPX " + std::string(aTag));
      Include(p);
      points.push_back(std::move(p));
    }
    // A path with fewer than two points is dropped, though its point has already widened the box.
    if (points.size() >= 2) fData.Paths.push_back({aKind, std::move(aName), std::move(points)});
  }

 private:
  TQZLGPXData& fData;
  // Shared by waypoints, routes and tracks, so one reader must serve the whole parse; a second one
  // would restart the box.
  bool fFirst = true;
};

}  // namespace

std::string DecodeXMLEntities(std::string_view aText) {
  std::string s(TrimBlanks(aText));
  if (s.find('&') == std::string::npos) return s;
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // The entities are replaced in table order, with the ampersand last: &amp;lt; becomes &lt; and
  // stays so, where an earlier ampersand pass would have let it turn into a bare less-than sign.
  for (const auto& [entity, text] : kEntities) {
    std::string out;
    size_t last = 0;
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, last)) {
      out.append(s, last, at - last).append(text);
      last = at + entity.size();
    }
    out.append(s, last, std::string::npos);
    s = std::move(out);
  }
  return s;
}

bool TryParseInvariantFloat(std::string_view aText, double& aValue) {
  return TryDataTextToFloat(TrimBlanks(aText), TFormatSettings::Invariant(), aValue);
}

std::string GroupText(const TRegexMatch& aMatch, int aIndex) {
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= aMatch.GroupCount()) return {};
  return aMatch.Group(static_cast<size_t>(aIndex));
}

std::string GPXChildText(std::string_view aXml, std::string_view aTag) {
  const std::string xml = ValidUtf8(aXml);
  return ChildText(TCheckedUtf8{xml}, ChildPattern(aTag));
}

std::string GPXAttrValue(std::string_view aAttributes, std::string_view aName) {
  const std::string attributes = ValidUtf8(aAttributes);
  return AttrValue(TCheckedUtf8{attributes}, AttrPattern(aName));
}

bool ParseGPXPoint(std::string_view aAttributes, std::string_view aBody, TQZLGPXPoint& aPoint) {
  const std::string attributes = ValidUtf8(aAttributes);
  const std::string body = ValidUtf8(aBody);
  return PointOf(TCheckedUtf8{attributes}, TCheckedUtf8{body}, aPoint);
}

bool ParseGPX(std::string_view aText, TQZLGPXData& aData) {
  static const TRegex document(R"(<(?:\w+:)?gpx\b[^>]*>(.*)</(?:\w+:)?gpx\s*>)", kOptions);
  static const TRegex& waypoint = PointPattern("wpt");
  static const TRegex& name = ChildPattern("name");
  static const TRegex route(R"(<(?:\w+:)?rte\b[^>]*>(.*?)</(?:\w+:)?rte\s*>)", kOptions);
  static const TRegex track(R"(<(?:\w+:)?trk\b[^>]*>(.*?)</(?:\w+:)?trk\s*>)", kOptions);
  static const TRegex segment(R"(<(?:\w+:)?trkseg\b[^>]*>(.*?)</(?:\w+:)?trkseg\s*>)", kOptions);
  aData = TQZLGPXData();
  std::string copy;
  const TRegexMatch doc = document.Match(TCheckedUtf8{CheckedUtf8(aText, copy)});
  if (!doc.Success()) throw EConvertError("The file does not contain a GPX document");
  const TCheckedUtf8 body{doc.GroupView(1)};
  TGPXReader reader(aData);
  for (const TRegexMatch& m : waypoint.Matches(body)) {
    TQZLGPXPoint p;
    if (!PointOf(TCheckedUtf8{m.GroupView(1)}, TCheckedUtf8{m.GroupView(2)}, p))
      throw EConvertError("Invalid coordinate in GPX waypoint");
    reader.Include(p);
    aData.Waypoints.push_back(std::move(p));
  }
  for (const TRegexMatch& m : route.Matches(body)) {
    const TCheckedUtf8 content{m.GroupView(1)};
    reader.Path(content, "rtept", TQZLGPXPathKind::gpkRoute, ChildText(content, name));
  }
  for (const TRegexMatch& t : track.Matches(body)) {
    const TCheckedUtf8 content{t.GroupView(1)};
    // One track gives one path per segment, each under the track's name, so a gap between segments
    // is not bridged.
    const std::string trackName = ChildText(content, name);
    for (const TRegexMatch& s : segment.Matches(content))
      reader.Path(TCheckedUtf8{s.GroupView(1)}, "trkpt", TQZLGPXPathKind::gpkTrack, trackName);
  }
  // Single-point paths were dropped above, so a file holding nothing but a one-point route ends
  // here too.
  if (aData.Paths.empty() && aData.Waypoints.empty())
    throw EConvertError("The GPX does not contain tracks, routes or waypoints");
  return true;
}

bool LoadGPXFile(const std::string& aFileName, TQZLGPXData& aData) {
  aData = TQZLGPXData();
  return ParseGPX(ReadGeodataText(aFileName, "GPX file not found: "), aData);
}

}  // namespace pnd
