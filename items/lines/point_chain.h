// What the kinds with a free number of points share (the polyline, the polygon and the Bezier
// curve): a new point inserted on the segment picked, the centre as the mean of the points, and
// the points as the "x,y x,y" text of their SVG elements. TPNDPointChain<Base> derives from the
// kind's item base (TPNDBaseItem or TPND2DItem) and adds these.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_base.h"
#include "foundation/enums.h"

namespace pnd {

namespace lines {

// "x1,y1 x2,y2 ..." of every point in paper millimetres through SVGNumber; empty without points.
std::string SVGPointsText(const TPNDBaseItem& aItem, TQZLExportSVG ExportType, float Factor);
// The mean of the points, each sum divided by the count with truncation towards zero; (0, 0)
// without points. The sums are formed wider than 64 bits, so that far points cannot overflow.
TQZLBase MeanPoint(std::span<const TQZLPto> aPoints);

}  // namespace lines

template <class Base>
class TPNDPointChain : public Base {
 public:
  using Base::Base;

  // (aBx, aBy) becomes point k + 1 when segment k is the first whose line passes within aGap
  // (for a polygon the closing edge counts as segment n); false and nothing changed otherwise.
  // No undo command; the bounds stay. A chain as long as a record can count stays as it is.
  bool InsertPoint(int64_t aBx, int64_t aBy, int32_t aGap) override {
    if (this->fPoints.size() >= static_cast<size_t>(INT16_MAX)) return false;
    const int k = this->GetSegmentIndex(aBx, aBy, aGap);
    if (k < 1) return false;
    this->fPoints.insert(this->fPoints.begin() + k, TQZLPto{aBx, aBy});
    return true;
  }
  TQZLBase CenterPoint() const override { return lines::MeanPoint(this->fPoints); }
  // Recomputes the bounds; the factory calls it after setting the points.
  void Update() { this->CalcBounds(); }
};

}  // namespace pnd
