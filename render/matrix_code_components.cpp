#include "render/matrix_code_components.h"

#include "render/matrix_code_painters.h"

namespace pnd {

void DrawCode2DItem(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) DrawCode2D(*d, aItem);
}

void PrintCode2DItem(TPNDBaseDraw& drw, const TPNDBase2DCode& aItem) {
  if (TPNDDraw* d = TPNDDraw::Of(drw)) PrintCode2D(*d, aItem);
}

}  // namespace pnd
