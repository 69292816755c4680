// The polyline (item type itPolyLine): an open chain of straight segments through any number of
// points, point 1 the start and the last point the end, with a dash pattern and an optional
// marker at each end. The model never paints: the component's TPNDPolyLine draws and prints it.
#pragma once

#include <cstdint>

#include "document/item_base.h"
#include "items/lines/line_ends.h"
#include "items/lines/point_chain.h"

namespace pnd {

class TPNDBasePolyLine : public TPNDPointChain<TPNDBaseItem>, public TPNDLineEnds {
 public:
  // Build through TPNDBaseItem::Create: without points, or with nPoints points at (0, 0). The
  // marker sizes come from the document settings through the size setters, so a new polyline
  // records two size commands while undo is on.
  TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview, int nPoints);
  TPNDBasePolyLine(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints);

  // Appends a point given in the document's units, rounded to a micrometre. No undo command, no
  // report, the bounds stay.
  void AddPoint(float X, float Y);

  // The bounds test, then the line of some segment within gap.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  // A crossing rubber band selects the polyline when a segment touches the rectangle.
  bool InRect(const TQZLRect& aRect, bool aCross) const override;
  nlohmann::ordered_json WriteJson() const override;
  // Every point widened by the pen width, then the first and the last point by the marker sizes
  // where there are markers.
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void WriteData(TBinaryWriter& bW) const override;
  // Marker sizes are taken as stored.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
};

}  // namespace pnd
