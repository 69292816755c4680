// The component classes of the flow-chart box and the connector: the classes the factory and the
// document's loaders create. The box measures its font and lays its text out inside the shape in
// Recalc; both paint on the screen canvas and print on paper.
#pragma once

#include <cstdint>

#include "items/charts/connector.h"
#include "items/charts/flow_box.h"
#include "render/component_creators.h"

class QPainterPath;

namespace pnd {

class TPNDDraw;

// The outline of a box shape in the device rectangle l, t, r, b, as the screen (aPaper false) or
// the printer draws it.
QPainterPath FlowShapePath(TQZLFlowType aType, double l, double t, double r, double b, bool aPaper);
// The drawn route of a connector on the screen canvas of drw; empty while an end is unbound.
QPainterPath LinkScreenPath(const TPNDBaseLink& aLink, const TPNDDraw& drw);

class TPNDFlow : public TPNDBaseFlow, public TComponentCreators<TPNDFlow> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDFlow(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDFlow(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The font metrics, then the text wrapped inside the shape into the stored lines.
  void Recalc(uint16_t aReason) override;
  // The shape (fill, then the dashed border) and the stored lines from the padded corner, with a
  // 1-pixel glyph outline. Writes nothing into the item.
  void Draw(TPNDBaseDraw& drw) override;
  // The shape on paper from the ordered corners, its border dashed by its line type and the pen
  // left solid; the lines at a whole-pixel character height.
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDLink : public TPNDBaseLink, public TComponentCreators<TPNDLink> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDLink(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDLink(TPNDBaseLabel& aOwner, bool aPreview, int32_t aNumPoints);
  TPNDLink(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The route and its markers; nothing while an end is unbound.
  void Draw(TPNDBaseDraw& drw) override;
  // The same on paper: markers in the settings' marker colour at the full marker size.
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
