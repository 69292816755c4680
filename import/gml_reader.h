// Reads the polygon coordinates of a GML file (a cadastral parcel, say): the EPSG code of its
// coordinate system, one ring per posList element and the bounding box of every point. No XML
// tree is built: a few patterns find what is needed, so any GML dialect or namespace prefix
// works as long as the coordinates sit in posList elements. The numbers are not interpreted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pnd {

// One coordinate tuple: its first and second number, in the file's order.
struct TQZLGMLPoint {
  double X = 0;
  double Y = 0;
};

// The points of one posList, at least 3.
struct TQZLGMLRing {
  std::vector<TQZLGMLPoint> Points;
};

struct TQZLGMLData {
  // The EPSG code, or -84 for CRS84; never 0 after a successful read.
  int32_t EPSG = 0;
  std::vector<TQZLGMLRing> Rings;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Clears aData and reads the file: UTF-8, else Windows-1252. Raises EFileNotFoundException
// "GML file not found: <name>", then whatever ParseGML raises.
bool LoadGMLFile(const std::string& aFileName, TQZLGMLData& aData);
// Fills aData and returns True, or raises EConvertError (no EPSG declaration, an unreadable
// coordinate, no posList of at least 3 points, a text too complex to search). aData must not be
// used after an exception.
bool ParseGML(std::string_view aText, TQZLGMLData& aData);
// The EPSG code the text declares in its first srsName of the EPSG kind, -84 for CRS84, 0 when
// none.
int32_t ExtractGMLEPSG(std::string_view aText);

}  // namespace pnd
