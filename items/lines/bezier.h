// The cubic Bezier curve (item type itBezier): a chain of cubic segments through control points,
// points 1-4, 4-7, 7-10 ..., optionally closed by a chord and filled, with a dash pattern and a
// marker at each open end. The model never paints: the component's TPNDBezier draws and prints
// it.
#pragma once

#include <cstdint>

#include "document/item_2d.h"
#include "items/lines/line_ends.h"
#include "items/lines/point_chain.h"

namespace pnd {

class TPNDBaseBezier : public TPNDPointChain<TPND2DItem>, public TPNDLineEnds {
 public:
  // Build through TPNDBaseItem::Create: without points, or with nPoints points at (0, 0). The
  // marker sizes come from the document settings through the size setters.
  TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview, int nPoints);
  TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints);

  // The bounds test, then each segment sampled (a trailing incomplete segment runs towards
  // (0, 0)); a filled curve is also hit along its closing chord. Interiors are never hit.
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  // Nothing for fewer than two points; otherwise the path and the markers that are set.
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void WriteData(TBinaryWriter& bW) const override;
  // Marker sizes are taken as stored.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
};

}  // namespace pnd
