// Deleting a layer and the active dimension style: their users move to the first one, the active
// entry stays the same object or falls back to the first, and the first is never deleted.
#include <gtest/gtest.h>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/dim_item.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "render/dimension_component.h"
#include "render/line_components.h"

namespace pnd {
namespace {

TEST(DeleteLayer, ItemsMoveToTheFirstLayerAndTheActiveLayerStaysOrFallsBack) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetLayerZOrder(true);
  TPNDLayer& second = doc->AddLayer();
  TPNDLayer& third = doc->AddLayer();
  TPNDLayer& fourth = doc->AddLayer();
  TPNDLayer* first = doc->FirstLayer();
  ASSERT_TRUE(doc->SetActiveLayer(4));
  auto* onThird = TPNDFactory::AddBaseRectangle(*doc, 0, 0, 1000, 1000);
  onThird->SetLayer(&third);
  auto* onFirst = TPNDFactory::AddBaseRectangle(*doc, 0, 0, 1000, 1000);
  onFirst->SetLayer(first);
  // The first layer and indexes outside the list are refused.
  for (int16_t idx : {0, 1, 5, -1}) EXPECT_FALSE(doc->DeleteLayer(idx)) << idx;
  EXPECT_EQ(doc->LayersCount(), 4);

  ASSERT_TRUE(doc->DeleteLayer(3));
  EXPECT_EQ(doc->LayersCount(), 3);
  EXPECT_EQ(onThird->Layer(), first);
  // The active layer is still the fourth one, now at position 3.
  EXPECT_EQ(&doc->ActiveLayer(), &fourth);
  EXPECT_EQ(&doc->ItemAt(0), static_cast<TPNDBaseItem*>(onFirst));  // the sort is stable

  ASSERT_TRUE(doc->DeleteLayer(3));
  EXPECT_EQ(&doc->ActiveLayer(), first);
  ASSERT_TRUE(doc->DeleteLayer(2));
  EXPECT_EQ(doc->LayersCount(), 1);
  static_cast<void>(second);
}

TEST(DeleteActiveDimStyle, DimensionsTakeTheFirstStyleAndTheDefaultIsRefused) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  TPNDDimStyle& base = doc->DimStyleAt(0);
  ASSERT_EQ(base.ID(), 1);
  EXPECT_THROW(
      {
        try {
          doc->DeleteActiveDimStyle();
        } catch (const EPondari& e) {
          EXPECT_EQ(std::string(e.what()), TPNDMsg::GetErrorValue("DelDefStyle"));
          throw;
        }
      },
      EPondari);

  TPNDDimStyle& wide = TPNDDimStyle::Create(*doc, "Wide", 0xFF808080, 0xFF808080, true, true);
  wide.SetExtSize(20);
  TPNDDim* dim = TPNDFactory::AddBaseDim(*doc, 0, 0, 50000, 0, 25000, 10000);
  ASSERT_EQ(&dim->DimStyle(), &wide);
  TPNDDimStyle::Create(*doc, "Other", 0xFF808080, 0xFF808080, true, false);
  ASSERT_EQ(doc->DimStylesCount(), 3);
  ASSERT_EQ(&doc->ActiveDimStyle(), &wide);
  EXPECT_TRUE(doc->DeleteActiveDimStyle());
  EXPECT_EQ(doc->DimStylesCount(), 2);
  EXPECT_EQ(&doc->ActiveDimStyle(), &base);
  EXPECT_EQ(&dim->DimStyle(), &base);
  EXPECT_EQ(doc->DimStyleAt(1).Name(), "Other");
}

}  // namespace
}  // namespace pnd
