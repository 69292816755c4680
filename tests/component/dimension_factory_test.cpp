// Dimensions in the component: the factory's six builders and their document forms, and a
// dimension re-created by undo of its deletion, which comes back on its own style.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "render/dimension_component.h"

namespace pnd {
namespace {

// Checks dimension building at three levels: direct factory calls compared point by point, the
// document's own creation calls compared by displayed text, and an undone deletion compared by
// identity and style. GoogleTest constructs the fixture anew for each test, so doc starts as a new
// document, and the table test also replaces it for each row. Coordinates are in thousandths of a
// millimetre, except in calls that take document units, where 4 cm becomes 40000.
class DimensionFactoryTest : public ::testing::Test {
 protected:
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

std::vector<TQZLPto> Points(const TPNDBaseItem& aItem, int aCount) {
  std::vector<TQZLPto> p;
  // GetPoint counts from 1, so the result's index 0 holds point 1.
  for (int i = 1; i <= aCount; ++i) p.push_back(aItem.GetPoint(i));
  return p;
}

TEST_F(DimensionFactoryTest, BuildersPlaceEightPointsWithTheLayersPen) {
  doc->ActiveLayer().SetColor(0xFF112233);
  doc->ActiveLayer().SetPenWidth(0.7f);
  // The expected points stand in GetPoint order, 1 to 8, and are compared exactly, so a rounding
  // change of one unit fails the row.
  struct Case {
    const char* name;
    std::function<TPNDDim*(TPondariVCL&)> build;
    TQZDimType type;
    std::vector<TQZLPto> points;
  };
  const double half = std::numbers::pi / 2;
  const Case cases[] = {
      {"AddBaseDim", [](TPondariVCL& d) { return TPNDFactory::AddBaseDim(d, 0, 0, 50000, 0, 25000, 10000); },
       TQZDimType::dmtHorz,
       {{0, 0}, {50000, 0}, {0, 0}, {50000, 0}, {0, 3500}, {50000, 3500}, {0, 5000}, {50000, 5000}}},
      {"AddDim in cm", [](TPondariVCL& d) {
         d.SetUnits(TQZLUnits::unCM);
         return TPNDFactory::AddDim(d, 0, 0, 0, 4, 1, 2);
       },
       TQZDimType::dmtVert,
       {{0, 0}, {0, 40000}, {0, 0}, {0, 40000}, {3500, 0}, {3500, 40000}, {5000, 0}, {5000, 40000}}},
      {"AddBaseDimAngle, arc on the far side", [](TPondariVCL& d) {
         return TPNDFactory::AddBaseDimAngle(d, 0, 0, 10000, 0, 0, 0, 0, 10000, -5000, -5000);
       },
       TQZDimType::dmtAngle,
       {{0, 0}, {10000, 0}, {0, 0}, {0, 10000}, {-7071, 0}, {0, -7071}, {-5000, -5000}, {-5000, -5000}}},
      {"AddBaseDimRadial1", [](TPondariVCL& d) { return TPNDFactory::AddBaseDimRadial1(d, 50000, 50000, 12500, 0); },
       TQZDimType::dmtRadial1,
       {{50000, 50000}, {62500, 50000}, {62500, 50000}, {72500, 50000}, {50000, 50000}, {62500, 50000},
        {62500, 50000}, {72500, 50000}}},
      {"AddBaseDimRadial2 to the left", [](TPondariVCL& d) {
         // At angle pi the rim point is 50000 - 12500 = 37500; the line runs 5000 further to 32500
         // and its shoulder another 10000 to 22500.
         return TPNDFactory::AddBaseDimRadial2(d, 50000, 50000, 12500, static_cast<float>(std::numbers::pi));
       },
       TQZDimType::dmtRadial2,
       {{50000, 50000}, {37500, 50000}, {32500, 50000}, {22500, 50000}, {50000, 50000}, {37500, 50000},
        {37500, 50000}, {22500, 50000}}},
      // The Single nearest pi/2 lies just past the quarter turn: its cosine is negative, so the
      // shoulder goes to the left.
      {"AddBaseDimDiameter1", [=](TPondariVCL& d) {
         // A const double, unlike a const integer, cannot be read in a lambda without capture,
         // hence [=].
         return TPNDFactory::AddBaseDimDiameter1(d, 50000, 50000, 12500, static_cast<float>(half));
       },
       TQZDimType::dmtDiameter1,
       {{50000, 62500}, {50000, 37500}, {50000, 62500}, {40000, 62500}, {50000, 62500}, {50000, 37500},
        {50000, 37500}, {40000, 62500}}},
      {"AddDimDiameter2", [](TPondariVCL& d) { return TPNDFactory::AddDimDiameter2(d, 50, 50, 12.5f, 0); },
       TQZDimType::dmtDiameter2,
       {{50000, 50000}, {62500, 50000}, {67500, 50000}, {77500, 50000}, {50000, 50000}, {62500, 50000},
        {62500, 50000}, {77500, 50000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each row keeps the centimetre setting of one row out of the next and lets
    // the item count be 1; the layer's pen must therefore be set again.
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->ActiveLayer().SetColor(0xFF112233);
    doc->ActiveLayer().SetPenWidth(0.7f);
    TPNDDim* d = c.build(*doc);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DimType(), c.type);
    EXPECT_EQ(Points(*d, 8), c.points);
    EXPECT_EQ(d->GetColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(d->GetPenWidth(), 0.7f);
    EXPECT_EQ(doc->ItemsCount(), 1);
  }
}

TEST_F(DimensionFactoryTest, TheDocumentCreatesDimensionsThroughTheFactory) {
  TPNDUpdateGuard bracket(*doc, true);
  TPNDBaseItem* lin = doc->NewDim(10000, 20000, 60000, 20000, 30000, 30000);
  TPNDBaseItem* ang = doc->NewDimAngle(0, 0, 10000, 0, 0, 0, 0, 10000, 5000, 5000);
  TPNDBaseItem* r1 = doc->NewDimRadial1(50000, 50000, 12500, 0);
  TPNDBaseItem* r2 = doc->NewDimRadial2(50000, 50000, 12500, 0);
  TPNDBaseItem* d1 = doc->NewDimDiameter1(50000, 50000, 12500, 0);
  TPNDBaseItem* d2 = doc->NewDimDiameter2(50000, 50000, 12500, 0);
  // Both legs are horizontal, at y 0 and y 5000, so they have no corner to measure at. The null
  // result must add no item, which the count of 6 confirms.
  EXPECT_EQ(doc->NewDimAngle(0, 0, 10000, 0, 0, 5000, 10000, 5000, 5000, 9000), nullptr) << "parallel legs";
  bracket.Commit();
  ASSERT_EQ(doc->ItemsCount(), 6);
  // Texts follow from the geometry: 60000 - 10000 gives 50.00, the radius 12500 gives R12.50, and
  // its double gives 25.00.
  const std::pair<TPNDBaseItem*, const char*> texts[] = {{lin, "50.00"},         {ang, "90.00\u00B0"},
                                                         {r1, "R12.50"},         {r2, "R12.50"},
                                                         {d1, "\u00D825.00"}, {d2, "\u00D825.00"}};
  for (const auto& [item, text] : texts) EXPECT_EQ(dynamic_cast<TPNDDim&>(*item).DText(), text);
}

// Undo of a deletion re-creates the dimension from its record outside a read: it comes back on
// the style it had, not on the active one, and a style deleted since gives the first style.
TEST_F(DimensionFactoryTest, UndoOfADeletionRestoresTheStyle) {
  TPNDDimStyle& second = TPNDDimStyle::Create(*doc, "Red", 0xFFFF0000, 0xFFFF0000, true, true);
  second.SetSuffix(" mm");
  TPNDDim* d = TPNDFactory::AddBaseDim(*doc, 10000, 20000, 60000, 20000, 30000, 30000);
  doc->RecalcQueued();
  // Creating a style also makes it the active one, which the new dimension takes.
  ASSERT_EQ(&d->DimStyle(), &second);
  const int32_t id = d->InID();
  doc->DeleteItem(d, true);
  // With another style active, a dimension wrongly re-created on the active style would fail the
  // checks below.
  ASSERT_TRUE(doc->SetActiveDimStyle(int16_t{0}));
  doc->Undo();
  ASSERT_EQ(doc->ItemsCount(), 1);
  auto& back = dynamic_cast<TPNDDim&>(doc->ItemAt(0));
  EXPECT_EQ(back.InID(), id);
  // Comparing addresses proves it is the same style object, not an equal copy.
  EXPECT_EQ(&back.DimStyle(), &second);
  EXPECT_EQ(back.DText(), "50.00 mm");
  // No RecalcQueued call follows the undo, so the bounds must already be measured when Undo
  // returns.
  EXPECT_EQ(back.BoundsRect().Left, 10000);
}

}  // namespace
}  // namespace pnd
