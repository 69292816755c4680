/*
 * Implements a closed chain of vertices with a dash pattern, an outline and an optional fill: hit
 * testing, JSON and binary storage, SVG output and the choice of inspector groups. The writers let
 * the 2D item store its part first and then add the line type, and the readers take the parts back
 * in the same order. Both readers end with CalcBounds, because PickTest asks the bounds before it
 * looks at the edges.
 */
#include "items/lines/polygon.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/stored_id.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "items/lines/line_common.h"

namespace pnd {

// Sets fTakeFixedID, which the constructors with a point count leave false, so AfterCreate leaves
// the ID of their items alone.
TPNDBasePolygon::TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itPolygon), fTakeFixedID(true) {
  fPoints.clear();
}

TPNDBasePolygon::TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview, int nPoints)
    : TPNDBasePolygon(aOwner, aPreview, aOwner.GetLayer(1), nPoints) {}

TPNDBasePolygon::TPNDBasePolygon(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itPolygon, aLayer) {
  // A count of zero or less gives no points; cast directly, -1 would become a huge size_t.
  fPoints.assign(nPoints > 0 ? static_cast<size_t>(nPoints) : 0, TQZLPto{});
}

void TPNDBasePolygon::AfterCreate() {
  TPNDPointChain::AfterCreate();
  if (!fTakeFixedID || ReadsStoredID(this)) return;
  // Taking "Polygon" while another item holds it must not refuse the creation. The item is
  // registered already, so taking the fixed ID must not fail: it is taken only when the
  // uniqueness test would let it through.
  static const std::string kFixedID = "Polygon";
  if (!QZLab().Options().Contains(TPondariOption::loUniqueID) || !QZLab().IDInUse(kFixedID, this))
    SetID(kFixedID);
}

void TPNDBasePolygon::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // The command gets the item and an index but no value, so it is recorded while the field still
  // holds the old line type.
  TPNDEnumValueCmd::AddCommand(*this, 0);
  fLineType = aValue;
}

bool TPNDBasePolygon::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  const bool r = TPNDBaseItem::PickTest(bx, by, gap, aInt) && GetSegmentIndex(bx, by, gap) > 0;
  if (r || !aInt || !fFill) return r;
  // Even-odd rule over the edges from each vertex to the one before it, in extended precision.
  using L = long double;
  bool inside = false;
  const size_t n = fPoints.size();
  for (size_t i = 0; i < n; ++i) {
    const TQZLPto& pi = fPoints[i];
    // The vertex before the first is the last one, which supplies the closing edge. A lone vertex
    // pairs with itself and is skipped below.
    const TQZLPto& pj = fPoints[i == 0 ? n - 1 : i - 1];
    // A vertex exactly at by counts as one side, so a line through it is crossed once: with by =
    // 10 and heights 0, 10, 20 the first edge counts and the second does not. Horizontal edges
    // drop out here too, which keeps the division below from dividing by zero.
    if ((pi.bY >= by) == (pj.bY >= by)) continue;
    // Where the edge meets the height by. For pi = (100, 50), pj = (0, 0) and by = 20 this is 100
    // + 0.6 * -100 = 40, so a point at bx = 60 toggles and one at 30 does not.
    const L x = static_cast<L>(pi.bX) + (static_cast<L>(by) - pi.bY) / (static_cast<L>(pj.bY) - pi.bY) *
                                            (static_cast<L>(pj.bX) - pi.bX);
    if (static_cast<L>(bx) > x) inside = !inside;
  }
  return inside;
}

nlohmann::ordered_json TPNDBasePolygon::WriteJson() const {
  nlohmann::ordered_json j = TPND2DItem::WriteJson();
  JsonPut(j, "LineType", Ord(fLineType));
  return j;
}

void TPNDBasePolygon::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(aJson, "LineType"));
  CalcBounds();
}

void TPNDBasePolygon::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                               float Factor, bool attrID) const {
  const std::string sw = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor);
  // The points attribute is left without its closing quote; both branches below begin with it.
  std::string s = "<polygon" + GetAttrID(attrID) + " points=\"" + lines::SVGPointsText(*this, ExportType, Factor);
  if (fFill)
    s += "\" " + SVGFill(fBackColor, true) + " " + SVGStroke(GetColor()) + " stroke-width=\"" + sw + "\"" +
         SVGDashArray(fLineType) + "/>";
  else
    s += "\" fill=\"none\" " + SVGStroke(GetColor()) + " stroke-width=\"" + sw + "\"" + SVGDashArray(fLineType) + "/>";
  svg.push_back(std::move(s));
}

void TPNDBasePolygon::WriteData(TBinaryWriter& bW) const {
  // ReadData does not read the type back, so it must already be consumed when ReadData starts.
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  bW.WriteInt32(Ord(fLineType));
}

void TPNDBasePolygon::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  // Placed before CalcBounds, so the bounds come from the points as they stand after pasting.
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  CalcBounds();
}

void TPNDBasePolygon::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iy2D, B::iyBack, B::iyPoint, B::iyBorder};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyLine};
}

}  // namespace pnd
