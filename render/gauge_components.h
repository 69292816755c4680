// The component classes of the level gauge, the rating and the Nutri-Score label: the classes
// the factory and the document's loaders create. Each paints on the screen canvas (Draw) and on
// paper (Print); printing reads the current record into its own state and never into the item.
#pragma once

#include <cstdint>

#include "items/charts/level_gauge.h"
#include "items/charts/nutri_score.h"
#include "items/charts/rating.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDLevel : public TPNDBaseLevel, public TComponentCreators<TPNDLevel> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDLevel(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDLevel(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The centre text's metrics and face, for the SVG text.
  void Recalc(uint16_t aReason) override;
  // Preview and export show the filled record's value and text; the label view the design value.
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDRank : public TPNDBaseRank, public TComponentCreators<TPNDRank> {
 public:
  TPNDRank(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDRank(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDNutriScore : public TPNDBaseNutri, public TComponentCreators<TPNDNutriScore> {
 public:
  TPNDNutriScore(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDNutriScore(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  void Recalc(uint16_t aReason) override;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
