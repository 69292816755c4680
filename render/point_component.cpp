#include "render/point_component.h"

#include "render/line_painters.h"

namespace pnd {

void TPNDPoint::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  TShapeStyle s;
  s.color = GetColor();
  s.penWidth = GetPenWidth();
  s.state = State();
  DrawPointItem(*d, GetPoint(1), s);
}

// Points mark places while editing; they never reach paper.
void TPNDPoint::Print(TPNDBaseDraw&) {}

}  // namespace pnd
