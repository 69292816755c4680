#include "items/lines/point_chain.h"

#include "foundation/svg_writers.h"

namespace pnd::lines {

std::string SVGPointsText(const TPNDBaseItem& aItem, TQZLExportSVG ExportType, float Factor) {
  // The points themselves, not NumPoints: the count of a record is 16 bits, a drawing's is not.
  const TItemPoints& points = aItem.Points();
  std::string out;
  out.reserve(points.size() * 16);
  for (const TQZLPto& p : points) {
    if (!out.empty()) out += ' ';
    out += SVGNumber(ExportType, aItem.GetValMM(p.bX), Factor);
    out += ',';
    out += SVGNumber(ExportType, aItem.GetValMM(p.bY), Factor);
  }
  return out;
}

TQZLBase MeanPoint(std::span<const TQZLPto> aPoints) {
  if (aPoints.empty()) return TQZLBase{};
  __int128 sx = 0, sy = 0;
  for (const TQZLPto& p : aPoints) {
    sx += p.bX;
    sy += p.bY;
  }
  const auto n = static_cast<__int128>(aPoints.size());
  return TQZLBase::Create(static_cast<int64_t>(sx / n), static_cast<int64_t>(sy / n));
}

}  // namespace pnd::lines
