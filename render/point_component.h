// The component's class of the point item: the class the factory and the loaders create. A point
// carries no measured layout: it draws a ring and never prints.
#pragma once

#include "document/point_item.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDPoint : public TPNDBasePoint, public TComponentCreators<TPNDPoint> {
 public:
  using TPNDBasePoint::TPNDBasePoint;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
