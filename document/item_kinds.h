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
// Kinds laid out from their own record and the document's settings alone: none is bound to other
// items or to definitions after a read, and none creates or changes another item when recalculated.
constexpr bool LaysOutAlone(K t) {
  switch (t) {
    case K::itPoint: case K::itLine: case K::itArrowLine: case K::itPolyLine: case K::itArc:
    case K::itRectangle: case K::itPolygon: case K::itCircle: case K::itEllipse: case K::itBezier:
    case K::itSector: case K::itText: case K::itPara: case K::itRichText: case K::itBarcode:
    case K::itPDF417: case K::itDataMatrix: case K::itQRCode:
      return true;
    default:
      return false;
  }
}
// Two-point kinds whose points are not corners of a box.
constexpr bool KeepsPointOrder(K t) {
  return t == K::itLine || t == K::itArrowLine || t == K::itText || t == K::itPolyText || t == K::itDim;
}

}  // namespace pnd::item_kinds
