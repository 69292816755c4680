/*
 * Stateless helpers that line-like items call to write SVG lines, widen extents, answer snapping
 * tests and place pasted copies. Results come back as return values or through reference
 * parameters, and PlacePasted alone changes the item it is given.
 */
#include "items/lines/line_common.h"

#include <cmath>
#include <numbers>

#include "document/base_label.h"
#include "foundation/draw2d.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"

namespace pnd::lines {

std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TQZLineType aLineType,
                           TQZLExportSVG ExportType, float Factor, bool attrID) {
  return SVGLineElement(aItem, aFrom, aTo, aItem.GetColor(), aItem.GetPenWidth(), aLineType, ExportType, Factor,
                        aItem.GetAttrID(attrID));
}

std::string SVGLineElement(const TPNDBaseItem& aItem, int aFrom, int aTo, TAlphaColor aColor, float aPenWidth,
                           TQZLineType aLineType, TQZLExportSVG ExportType, float Factor, const std::string& aIdAttr) {
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  // The id text follows "<line" directly, so a non-empty aIdAttr must bring its own leading space;
  // the dash array text at the end is joined in the same way.
  return "<line" + aIdAttr + " x1=\"" + n(aItem.GetPointMMX(aFrom)) + "\" y1=\"" + n(aItem.GetPointMMY(aFrom)) +
         "\" x2=\"" + n(aItem.GetPointMMX(aTo)) + "\" y2=\"" + n(aItem.GetPointMMY(aTo)) + "\" " + SVGStroke(aColor) +
         " stroke-width=\"" + SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, aPenWidth, Factor) + "\"" +
         SVGDashArray(aLineType) + "/>";
}

void WidenByQuarterPoints(int64_t cx, int64_t cy, int64_t r, double aStart, double aEnd, bool aClockWise, bool aAll,
                          int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) {
  constexpr double kPi = std::numbers::pi;
  for (double a : {0.0, kPi / 2, kPi, 3 * kPi / 2}) {
    // For centre (0, 0), r 1000 and an arc spanning 45 to 135 degrees only pi / 2 lies on it. That
    // adds (0, 1000), while the end points reach no further than y = 707.
    if (!aAll && !TDraw2D::ArcContainsAngle(aStart, aEnd, a, aClockWise)) continue;
    // The cosine of the stored pi / 2 is a tiny non-zero number, so the products need rounding
    // rather than an exact match with the axis.
    const long double la = a;
    TPNDBaseItem::WidenFit(Round(std::cos(la) * r + cx), Round(std::sin(la) * r + cy), 0, aMinX, aMaxX, aMinY,
                           aMaxY);
  }
}

TSVGBaseline TextPosBaseline(TQZLTextPos aPos) {
  switch (aPos) {
    case TQZLTextPos::tpAbove: return TSVGBaseline::sbTextAfterEdge;
    case TQZLTextPos::tpBelow: return TSVGBaseline::sbTextBeforeEdge;
    default: return TSVGBaseline::sbCentral;
  }
}

bool WithinSquare(int64_t cx, int64_t cy, int64_t bx, int64_t by, int32_t gap) {
  // Both edges count as inside: with cx 100 and gap 5, bx from 95 to 105 matches and 106 does not.
  return SatSub(cx, gap) <= bx && bx <= SatAdd(cx, gap) && SatSub(cy, gap) <= by && by <= SatAdd(cy, gap);
}

bool FoundRef(int64_t x, int64_t y, TQZLRef& aRef) {
  aRef.bX = x;
  aRef.bY = y;
  aRef.FindRef(TQZRefType::rtyRect);
  return true;
}

void PlacePasted(TPNDBaseItem& aItem) {
  // The step and the selection both come from the item's label, so the item must already belong to
  // one. It is moved before it joins the selection.
  const int64_t step = aItem.QZLab().BaseMoveInc();
  aItem.MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
  aItem.QZLab().AddToSelection(&aItem, false);
}


}  // namespace pnd::lines
