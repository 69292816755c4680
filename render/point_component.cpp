#include "render/point_component.h"

namespace pnd {

// Painting comes with the painters; until then a point draws and prints nothing.
void TPNDPoint::Draw(TPNDBaseDraw&) {}
void TPNDPoint::Print(TPNDBaseDraw&) {}

}  // namespace pnd
