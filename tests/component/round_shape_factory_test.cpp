// The builders of circles, ellipses and sectors and the document's creation operations that call
// them: corners from centre and radius, from two points as a diameter and from three points
// (collinear ones give radius 0 at the first point), the unit forms' conversion of sums, the
// layer's style, the sector's angles, and the creation rows of the three kinds and the picture.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "foundation/binary_stream.h"
#include "render/image_component.h"
#include "render/line_components.h"

namespace pnd {
namespace {

class RoundShapeFactory : public ::testing::Test {
 protected:
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(RoundShapeFactory, CornersOfEveryForm) {
  struct Case {
    const char* name;
    std::function<TPNDBaseItem*(TPondariVCL&)> build;
    TQZLPto p1, p2;
  };
  const std::vector<Case> cases = {
      {"circle by centre", [](TPondariVCL& d) { return d.NewCircle(20000, 30000, 5000); }, {15000, 25000}, {25000, 35000}},
      {"circle by diameter", [](TPondariVCL& d) { return d.NewCircle2P(10000, 10000, 30000, 10000); },
       {10000, 0}, {30000, 20000}},
      {"circle by three points", [](TPondariVCL& d) { return d.NewCircle3P(0, 10000, 10000, 0, 20000, 10000); },
       {0, 0}, {20000, 20000}},
      {"circle by collinear points", [](TPondariVCL& d) { return d.NewCircle3P(1000, 2000, 3000, 4000, 5000, 6000); },
       {1000, 2000}, {1000, 2000}},
      {"ellipse", [](TPondariVCL& d) { return d.NewEllipse(20000, 30000, 8000, 4000); }, {12000, 26000}, {28000, 34000}},
      {"sector by centre", [](TPondariVCL& d) { return d.NewSector(20000, 30000, 5000, 10, 80); },
       {15000, 25000}, {25000, 35000}},
      {"sector by diameter", [](TPondariVCL& d) { return d.NewSector2P(0, 0, 0, 20000, 10, 80); },
       {-10000, 0}, {10000, 20000}},
      {"sector by collinear points", [](TPondariVCL& d) { return d.NewSector3P(7000, 7000, 8000, 8000, 9000, 9000, 10, 80); },
       {7000, 7000}, {7000, 7000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPNDBaseItem* item = c.build(*doc);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPoint(1), c.p1);
    EXPECT_EQ(item->GetPoint(2), c.p2);
    if (auto* sector = dynamic_cast<TPNDSector*>(item)) {
      EXPECT_FLOAT_EQ(sector->GetStartAngle(), 10);
      EXPECT_FLOAT_EQ(sector->GetSweepAngle(), 80);
    }
  }
}

TEST_F(RoundShapeFactory, LayerStyleAndUnitForms) {
  TPNDLayer& layer = doc->ActiveLayer();
  layer.SetColor(0xFF112233);
  layer.SetPenWidth(0.7f);
  layer.SetBackColor(0xFF445566);
  // In millimetres.
  TPNDCircle& circle = *TPNDFactory::AddCircle(*doc, 10, 20, 2.5f);
  EXPECT_EQ(circle.GetPoint(1), (TQZLPto{7500, 17500}));
  EXPECT_EQ(circle.GetPoint(2), (TQZLPto{12500, 22500}));
  TPNDEllipse& ellipse = *TPNDFactory::AddEllipse(*doc, 10, 20, 3, 1);
  EXPECT_EQ(ellipse.GetPoint(1), (TQZLPto{7000, 19000}));
  TPNDSector& sector = *TPNDFactory::AddSector3P(*doc, 0, 10, 10, 0, 20, 10, -30, 400);
  EXPECT_EQ(sector.GetPoint(2), (TQZLPto{20000, 20000}));
  EXPECT_FLOAT_EQ(sector.GetSweepAngle(), 330);  // cut to 360 - |start|
  for (TPND2DItem* item : std::vector<TPND2DItem*>{&circle, &ellipse, &sector}) {
    EXPECT_EQ(item->GetColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(item->GetPenWidth(), 0.7f);
    EXPECT_EQ(item->GetBackColor(), 0xFF445566u);
  }
}

// The rows of the creation table make the component classes from records and JSON objects.
TEST_F(RoundShapeFactory, CreationRows) {
  const std::vector<TPNDBaseItem*> made = {doc->NewCircle(20000, 20000, 4000), doc->NewEllipse(9000, 9000, 3000, 2000),
                                           doc->NewSector(30000, 30000, 5000, 0, 90)};
  for (TPNDBaseItem* item : made) {
    SCOPED_TRACE(ItemKindName(item->ItemType()));
    TBinaryWriter w;
    item->WriteData(w);
    const std::string record = w.TakeBytes();
    TBinaryReader reader(record);
    TPNDBaseItem* back = CreateItemFromStream(*doc, 3200, TQZLReadType::rdNormal, reader);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), typeid(*item));
    TPNDBaseItem* fromJson = CreateItemFromJson(*doc, 3200, item->WriteJson());
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(typeid(*fromJson), typeid(*item));
  }
  TPNDBaseItem* image = CreateItemFromJson(*doc, 3200, nlohmann::ordered_json{{"Type", 16}});
  ASSERT_NE(image, nullptr);
  EXPECT_NE(dynamic_cast<TPNDImage*>(image), nullptr);
}

}  // namespace
}  // namespace pnd
