// Groups of item kinds that the base-class operations treat alike.
#pragma once

#include "foundation/enums.h"

namespace pnd::item_kinds {

using K = TQZLItemType;

// Kinds whose point count follows their content; the others keep the count they start with.
constexpr bool VariablePoints(K t) { return t == K::itPolyLine || t == K::itPolygon || t == K::itBezier; }
// Kinds whose pick area is widened by the gap on both axes.
constexpr bool LineLike(K t) { return t == K::itLine || t == K::itArrowLine || t == K::itLink || t == K::itDim; }
// Kinds whose size follows from their content (CalcSize, not CalcBounds, after a point change).
constexpr bool SizedByContent(K t) {
  return t == K::itBarcode || t == K::itPDF417 || t == K::itDataMatrix || t == K::itQRCode || t == K::itTable ||
         t == K::itPolyText;
}
// Two-point kinds whose points are not corners of a box.
constexpr bool KeepsPointOrder(K t) {
  return t == K::itLine || t == K::itArrowLine || t == K::itText || t == K::itPolyText || t == K::itDim;
}

}  // namespace pnd::item_kinds
