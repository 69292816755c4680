// Reads a GPS exchange file into plain records: waypoints, routes and track segments, each point
// with latitude, longitude, optional elevation, name and time, and the bounding box of all
// points. Like the GML reader it cuts the text with patterns instead of building an XML tree, so
// namespace prefixes, upper-case tags and any attribute order are accepted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/regex.h"

namespace pnd {

enum class TQZLGPXPathKind { gpkTrack, gpkRoute };

struct TQZLGPXPoint {
  double Latitude = 0;   // -90..90 in every point the reader returns
  double Longitude = 0;  // -180..180
  double Elevation = 0;
  bool HasElevation = false;
  std::string Name;
  std::string Time;  // as written
};

struct TQZLGPXPath {
  TQZLGPXPathKind Kind = TQZLGPXPathKind::gpkTrack;
  std::string Name;
  std::vector<TQZLGPXPoint> Points;  // at least 2
};

struct TQZLGPXData {
  // Every route, then every track segment, each group in document order.
  std::vector<TQZLGPXPath> Paths;
  std::vector<TQZLGPXPoint> Waypoints;
  double MinLatitude = 0, MinLongitude = 0, MaxLatitude = 0, MaxLongitude = 0;
};

// Clears aData and reads the file: UTF-8, else Windows-1252. Raises EFileNotFoundException
// "GPX file not found: <name>", then whatever ParseGPX raises.
bool LoadGPXFile(const std::string& aFileName, TQZLGPXData& aData);
// Fills aData and returns True, or raises EConvertError; aData must not be used after one.
bool ParseGPX(std::string_view aText, TQZLGPXData& aData);
// One point from the attribute text and the content of its element: False when lat or lon is
// missing or no number; EConvertError when either is out of range.
bool ParseGPXPoint(std::string_view aAttributes, std::string_view aBody, TQZLGPXPoint& aPoint);
// The decoded content of the first aTag element anywhere in aXml, or "".
std::string GPXChildText(std::string_view aXml, std::string_view aTag);
// The decoded value of the first aName attribute, or "".
std::string GPXAttrValue(std::string_view aAttributes, std::string_view aName);
// Trimmed, then &lt; &gt; &quot; &apos; and last &amp; decoded (one level); numeric references
// stay.
std::string DecodeXMLEntities(std::string_view aText);
// The trimmed text as a number with "." as decimal separator.
bool TryParseInvariantFloat(std::string_view aText, double& aValue);
// The text of capture group aIndex, "" for a negative index or one beyond the match's groups.
std::string GroupText(const TRegexMatch& aMatch, int aIndex);

}  // namespace pnd
