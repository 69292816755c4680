#include "items/lines/bezier.h"

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "items/lines/line_common.h"

namespace pnd {

TPNDBaseBezier::TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itBezier), TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  fPoints.clear();
  InitLineEnds();
}

TPNDBaseBezier::TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview, int nPoints)
    : TPNDBaseBezier(aOwner, aPreview, aOwner.GetLayer(1), nPoints) {}

TPNDBaseBezier::TPNDBaseBezier(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer, int nPoints)
    : TPNDPointChain(aOwner, aPreview, TQZLItemType::itBezier, aLayer),
      TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  fPoints.assign(nPoints > 0 ? static_cast<size_t>(nPoints) : 0, TQZLPto{});
  InitLineEnds();
}

bool TPNDBaseBezier::PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const {
  if (!TPNDBaseItem::PickTest(bx, by, gap, aInt)) return false;
  const int64_t x = bx, y = by;
  const int n = static_cast<int>(fPoints.size());
  for (int i = 1; i < n; i += 3) {
    const TQZLPto a = GetPoint(i), b = GetPoint(i + 1), c = GetPoint(i + 2), d = GetPoint(i + 3);
    if (TDraw2D::PointInBezier(a.bX, a.bY, b.bX, b.bY, c.bX, c.bY, d.bX, d.bY, x, y, gap)) return true;
  }
  if (!fFill || n == 0) return false;
  const TQZLPto& first = fPoints.front();
  const TQZLPto& last = fPoints.back();
  return TDraw2D::PointInLine(first.bX, first.bY, last.bX, last.bY, x, y, gap);
}

nlohmann::ordered_json TPNDBaseBezier::WriteJson() const {
  nlohmann::ordered_json j = TPND2DItem::WriteJson();
  WriteStyleAndEndsJson(j);
  return j;
}

void TPNDBaseBezier::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  ReadStyleAndEndsJson(aJson);
  CalcBounds();
}

void TPNDBaseBezier::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                              float Factor, bool attrID) const {
  const size_t n = fPoints.size();
  if (n < 2) return;
  auto mmX = [&](size_t i) { return GetValMM(fPoints[i].bX); };
  auto mmY = [&](size_t i) { return GetValMM(fPoints[i].bY); };
  auto num = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  std::string d = num(mmX(0)) + "," + num(mmY(0)) + " C ";
  for (size_t i = 1; i < n; ++i) {
    if (i > 1) d += ' ';
    d += num(mmX(i)) + "," + num(mmY(i));
  }
  const std::string sw = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor);
  std::string s = "<path" + GetAttrID(attrID) + " d=\"M " + d;
  if (fFill)
    s += " Z\" " + SVGFill(fBackColor, true) + " " + SVGStroke(GetColor()) + " stroke-width=\"" + sw + "\"" +
         SVGDashArray(fLineType) + "/>";
  else
    s += "\" " + SVGStroke(GetColor()) + " fill=\"none\" stroke-width=\"" + sw + "\"" + SVGDashArray(fLineType) +
         SVGLineCap(true) + "/>";
  svg.push_back(std::move(s));
  AppendSVGMarkers(svg, ExportType, Factor, mmX(0), mmY(0), mmX(1), mmY(1), mmX(n - 1), mmY(n - 1), mmX(n - 2),
                   mmY(n - 2), false);
}

void TPNDBaseBezier::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  WriteStyleAndEnds(bW);
}

void TPNDBaseBezier::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  ReadStyleAndEnds(bR);
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  CalcBounds();
}

void TPNDBaseBezier::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,   B::iyLayer, B::iy1D,     B::iy2D,
                                      B::iyBack, B::iyPoint, B::iyBorder, B::iySize};
  aProps *= TQZLInpectorTypes{P::iyLine, P::iyLink};
}

}  // namespace pnd
