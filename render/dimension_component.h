// The component's class of the dimension: the class the factory and the loaders create. It
// measures and places the text after the document's placement of the construction points, and
// paints extension lines, the dimension line or arc, the heads and the text.
#pragma once

#include <cstdint>

#include "items/lines/dimension.h"
#include "render/component_creators.h"

namespace pnd {

struct TArrowLinePaint;

// A record read from a stream or JSON starts as a horizontal dimension until its record sets the
// stored kind.
class TPNDDim : public TPNDBaseDim, public TComponentCreators<TPNDDim, TQZDimType::dmtHorz> {
 public:
  using TPNDBaseDim::TPNDBaseDim;
  // Text (unless aReason is 3), placement of points 3 to 8, text measurement and layout (text
  // origins, angle, points 9 and 10), then the bounds. A call from inside its own run returns at
  // once.
  void Recalc(uint16_t aReason) override;
  // Text first, then lines and heads; horizontal and vertical measurements without anti-aliasing
  // outside the preview.
  void Draw(TPNDBaseDraw& drw) override;
  // Lines and heads in whole printer pixels, then the text placed by its top-left corner.
  void Print(TPNDBaseDraw& drw) override;

 private:
  TArrowLinePaint TextPaint() const;
};

}  // namespace pnd
