/*
 * Extracts rings of coordinates and their bounds from GML text by regular expressions, without
 * building an XML tree. LoadGMLFile fetches the text and ParseGML does the work: it first settles
 * the coordinate system, then turns each posList element into a ring. Coordinates stay in the
 * file's own system and axis order; converting them is left to the caller.
 */
#include "import/gml_reader.h"

#include <cmath>
#include <limits>

#include "foundation/exceptions.h"
#include "foundation/float_text.h"
#include "foundation/text_encoding.h"
#include "import/geodata_text.h"
#include "import/regex.h"

namespace pnd {

namespace {

constexpr uint32_t kOptions = TRegex::kCaseless | TRegex::kWholeText;

// Returns the first EPSG code, else -84 for CRS84, else 0. For "urn:ogc:def:crs:EPSG::2180" the
// digits after the last colon give 2180.
int32_t ExtractEPSG(TCheckedUtf8 aText) {
  static const TRegex epsg(R"re(srsName\s*=\s*["'][^"']*EPSG[^"']*(?:[:/])(\d+)\s*["'])re", kOptions);
  static const TRegex crs84(R"re(srsName\s*=\s*["'][^"']*CRS(?:84|:84)["'])re", kOptions);
  if (const TRegexMatch m = epsg.Match(aText); m.Success()) {
    int64_t code = 0;
    for (const char c : m.GroupView(1)) {
      code = code * 10 + (c - '0');
      // A code too large for int32_t counts as undeclared, and stopping here also keeps the sum
      // from overflowing.
      if (code > std::numeric_limits<int32_t>::max()) return 0;
    }
    return static_cast<int32_t>(code);
  }
  return crs84.Match(aText).Success() ? -84 : 0;
}

bool IsPatternBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The pieces between runs of white space (as splitting at "\s+" gives them).
std::vector<std::string_view> SplitBlanks(std::string_view aText) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // The loop runs one step past the end, so the end closes the last piece like a blank would. An
  // empty text gives one empty piece.
  for (size_t i = 0; i <= aText.size(); ++i) {
    if (i == aText.size() || IsPatternBlank(aText[i])) {
      pieces.push_back(aText.substr(start, i - start));
      while (i + 1 < aText.size() && IsPatternBlank(aText[i + 1])) ++i;
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace

int32_t ExtractGMLEPSG(std::string_view aText) {
  const std::string text = ValidUtf8(aText);
  return ExtractEPSG(TCheckedUtf8{text});
}

bool ParseGML(std::string_view aText, TQZLGMLData& aData) {
  static const TRegex posList(R"re(<(?:\w+:)?posList\b([^>]*)>(.*?)</(?:\w+:)?posList\s*>)re",
                              kOptions | TRegex::kDotAll);
  static const TRegex dimension(R"re((?:srsDimension|dimension)\s*=\s*["'](\d+)["'])re", kOptions);
  aData = TQZLGMLData();
  // Must live as long as the matches, whose views may point into it.
  std::string copy;
  const TCheckedUtf8 checked{CheckedUtf8(aText, copy)};
  aData.EPSG = ExtractEPSG(checked);
  if (aData.EPSG == 0) throw EConvertError("The GML does not declare an EPSG coordinate system");
  const TFormatSettings& invariant = TFormatSettings::Invariant();
  bool first = true;
  for (const TRegexMatch& element : posList.Matches(checked)) {
    // Two values per point unless the element says otherwise; with srsDimension="3" the third
    // value of each point is skipped.
    size_t dim = 2;
    if (const TRegexMatch d = dimension.Match(TCheckedUtf8{element.GroupView(1)}); d.Success()) {
      dim = 0;
      for (const char c : d.GroupView(1)) {
        dim = dim * 10 + static_cast<size_t>(c - '0');
        if (dim > std::numeric_limits<uint32_t>::max()) break;  // no tuple can be that long
      }
    }
    if (dim < 2) continue;
    const std::vector<std::string_view> pieces = SplitBlanks(TrimBlanks(element.GroupView(2)));
    // Values left over from an incomplete last point are dropped: 7 values in pairs give 3 points.
    // Fewer than 3 points make no ring.
    const size_t count = pieces.size() / dim;
    if (count < 3) continue;
    TQZLGMLRing ring;
    ring.Points.resize(count);
    for (size_t j = 0; j < count; ++j) {
      TQZLGMLPoint& p = ring.Points[j];
      if (!TryDataTextToFloat(pieces[j * dim], invariant, p.X) ||
          !TryDataTextToFloat(pieces[j * dim + 1], invariant, p.Y))
        throw EConvertError("Invalid coordinate in GML posList at point " + std::to_string(j + 1));
      if (first) {
        aData.MinX = aData.MaxX = p.X;
        aData.MinY = aData.MaxY = p.Y;
        first = false;
      } else {
        aData.MinX = std::min(aData.MinX, p.X);
        aData.MaxX = std::max(aData.MaxX, p.X);
        aData.MinY = std::min(aData.MinY, p.Y);
        aData.MaxY = std::max(aData.MaxY, p.Y);
      }
    }
    const TQZLGMLPoint& a = ring.Points.front();
    const TQZLGMLPoint& b = ring.Points.back();
    // A closing point that repeats the first is removed, so A B C A becomes A B C. Requiring 4
    // points ensures that at least 3 remain.
    if (count >= 4 && std::abs(a.X - b.X) <= 1e-8 && std::abs(a.Y - b.Y) <= 1e-8) ring.Points.pop_back();
    aData.Rings.push_back(std::move(ring));
  }
  if (aData.Rings.empty()) throw EConvertError("The GML does not contain polygon posList coordinates");
  return true;
}

bool LoadGMLFile(const std::string& aFileName, TQZLGMLData& aData) {
  // Emptied before the file is read, so a failed read leaves no data of an earlier file.
  aData = TQZLGMLData();
  return ParseGML(ReadGeodataText(aFileName, "GML file not found: "), aData);
}

}  // namespace pnd
