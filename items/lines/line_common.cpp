#include "items/lines/line_common.h"

#include "document/base_label.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"

namespace pnd::lines {

std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TQZLineType aLineType,
                           TQZLExportSVG ExportType, float Factor, bool attrID) {
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  return "<line" + aItem.GetAttrID(attrID) + " x1=\"" + n(aItem.GetPointMMX(aFrom)) + "\" y1=\"" +
         n(aItem.GetPointMMY(aFrom)) + "\" x2=\"" + n(aItem.GetPointMMX(aTo)) + "\" y2=\"" +
         n(aItem.GetPointMMY(aTo)) + "\" " + SVGStroke(aItem.GetColor()) + " stroke-width=\"" +
         SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, aItem.GetPenWidth(), Factor) + "\"" +
         SVGDashArray(aLineType) + "/>";
}

void PlacePasted(TPNDBaseItem& aItem) {
  const int64_t step = aItem.QZLab().BaseMoveInc();
  aItem.MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
  aItem.QZLab().AddToSelection(&aItem, false);
}


}  // namespace pnd::lines
