// Deleting items with their carried connectors and undoing it, deleting points, the selection's
// extent, unit values and the arrow lines that show their measured length.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "support/item_records.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::ItemRecords;
using test::TUserDecimal;

std::vector<std::string> SortedRecords(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> r = ItemRecords(aDoc);
  std::sort(r.begin(), r.end());
  return r;
}

// Three flow boxes; the first carries two connectors to the others, and a third connector joins
// the other two.
struct TFlowFixture {
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDFlow* hub = TPNDFactory::AddBaseFlow(*doc, 10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
  TPNDFlow* left = TPNDFactory::AddBaseFlow(*doc, 0, 40000, 15000, 8000, TQZLFlowType::ftProcess);
  TPNDFlow* right = TPNDFactory::AddBaseFlow(*doc, 40000, 40000, 15000, 8000, TQZLFlowType::ftDecision);
  TPNDLink* toLeft = TPNDFactory::AddBaseLink(*doc, hub->InID(), left->InID(), 3, 1, TQZLinkType::ltStepLineTwoPto);
  TPNDLink* toRight = TPNDFactory::AddBaseLink(*doc, hub->InID(), right->InID(), 2, 1, TQZLinkType::ltDirLine);
  TPNDLink* between = TPNDFactory::AddBaseLink(*doc, left->InID(), right->InID(), 2, 4, TQZLinkType::ltDirLine);
};

TPNDLink* LinkByID(TPNDBaseLabel& aDoc, int32_t aInID) { return dynamic_cast<TPNDLink*>(aDoc.FindItemByInID(aInID)); }

TEST(DeleteItem, CarriedConnectorsGoWithTheBoxAndOneUndoBringsAllBackBound) {
  TFlowFixture f;
  TPNDBaseLabel& doc = *f.doc;
  doc.Clear({TQZLClear::cleUndoRedo}, false);
  const std::vector<std::string> before = SortedRecords(doc);
  const int32_t hubID = f.hub->InID(), leftLinkID = f.toLeft->InID(), rightLinkID = f.toRight->InID();
  doc.SetSelection(f.hub, TQZLItemState::isSelected);
  doc.CollectLinks();
  std::vector<TPNDBaseItem*> unselected;
  doc.OnUnSelectItem = [&](TObject*, TPNDBaseItem* item) {
    // Reported while it is still an item of the document.
    EXPECT_EQ(doc.FindItemByInID(item->InID()), item);
    unselected.push_back(item);
  };

  doc.DeleteItem(f.hub, true);
  EXPECT_EQ(doc.ItemsCount(), 3);
  EXPECT_EQ(doc.FindItemByInID(hubID), nullptr);
  EXPECT_EQ(LinkByID(doc, leftLinkID), nullptr);
  EXPECT_EQ(LinkByID(doc, rightLinkID), nullptr);
  EXPECT_EQ(doc.SelectionCount(), 0);
  EXPECT_EQ(unselected, std::vector<TPNDBaseItem*>{f.hub});
  EXPECT_TRUE(f.between->Bound()) << "a connector between other boxes stays";

  doc.Undo();
  EXPECT_TRUE(doc.IsUndoEmpty()) << "the box and its connectors are one step";
  EXPECT_EQ(SortedRecords(doc), before) << "routes and ids as they were";
  for (int32_t id : {leftLinkID, rightLinkID}) {
    TPNDLink* link = LinkByID(doc, id);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->Bound());
    EXPECT_EQ(link->FromItem(), dynamic_cast<IQZLLink*>(doc.FindItemByInID(hubID)));
  }

  doc.Redo();
  EXPECT_EQ(doc.ItemsCount(), 3);
  EXPECT_EQ(doc.FindItemByInID(hubID), nullptr);
  EXPECT_EQ(LinkByID(doc, leftLinkID), nullptr);
  EXPECT_EQ(LinkByID(doc, rightLinkID), nullptr);
  doc.Undo();
  EXPECT_EQ(SortedRecords(doc), before);
}

TEST(DeleteItem, ConnectorsNotCarriedStayUnboundAndAnUnlistedItemOnlyLeavesTheSelection) {
  TFlowFixture f;
  TPNDBaseLabel& doc = *f.doc;
  const int32_t rightID = f.right->InID();
  doc.DeleteItem(f.right, true);  // nothing carried: the selection is empty
  EXPECT_EQ(doc.ItemsCount(), 5);
  EXPECT_FALSE(f.toRight->Bound());
  EXPECT_FALSE(f.between->Bound());
  EXPECT_TRUE(f.toLeft->Bound());
  doc.Undo();
  EXPECT_NE(doc.FindItemByInID(rightID), nullptr);
  EXPECT_TRUE(f.toRight->Bound()) << "the connector binds again to the box undo brings back";

  // A selected item that is no item of the document only leaves the selection, with change 8.
  auto other = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDBaseItem* stranger = other->NewRectangle(0, 0, 1000, 1000);
  doc.SetSelection(f.left, TQZLItemState::isSelected);
  doc.AddToSelection(stranger, false);
  const int items = doc.ItemsCount();
  const bool undoEmpty = doc.IsUndoEmpty();
  doc.DeleteItem(stranger, true);
  EXPECT_EQ(doc.ItemsCount(), items);
  EXPECT_FALSE(doc.IsSelected(stranger));
  EXPECT_TRUE(doc.IsSelected(f.left));
  EXPECT_EQ(doc.IsUndoEmpty(), undoEmpty);
  EXPECT_EQ(other->ItemsCount(), 1);
}

TEST(DeleteSelection, ReportsEachItemFirstDropsItsCrossingsAndIsOneUndoStep) {
  TFlowFixture f;
  TPNDBaseLabel& doc = *f.doc;
  TPNDBaseItem* line = doc.NewLine(0, 0, 50000, 50000);
  doc.Clear({TQZLClear::cleUndoRedo}, false);
  const std::vector<std::string> before = SortedRecords(doc);
  const int32_t hub = f.hub->InID(), left = f.left->InID(), lineID = line->InID(), right = f.right->InID();
  doc.PublishIntersections({{{1, 1}, hub, lineID}, {{2, 2}, left, right}, {{3, 3}, lineID, right},
                            {{4, 4}, right, f.between->InID()}});
  // The connector to the right box is selected and carried; the line after the hub.
  doc.SetSelection(f.hub, TQZLItemState::isSelected);
  doc.AddToSelection(f.toRight, false);
  doc.AddToSelection(line, false);
  doc.CollectLinks();
  std::vector<TPNDBaseItem*> reported;
  doc.OnUnSelectItem = [&](TObject*, TPNDBaseItem* item) {
    EXPECT_EQ(doc.FindItemByInID(item->InID()), item);
    reported.push_back(item);
  };
  doc.DeleteSelection();
  EXPECT_EQ(reported, (std::vector<TPNDBaseItem*>{f.hub, f.toRight, line}));
  EXPECT_EQ(doc.SelectionCount(), 0);
  EXPECT_EQ(doc.SelPointCount(), 0);
  EXPECT_EQ(doc.ItemsCount(), 3);  // left, right and the connector between them
  EXPECT_EQ(doc.IntersectionCount(), 2) << "only the crossings of items that stay";
  EXPECT_TRUE(doc.Modified());

  doc.Undo();
  EXPECT_TRUE(doc.IsUndoEmpty());
  EXPECT_EQ(SortedRecords(doc), before);
  for (int i = 0; i < doc.ItemsCount(); ++i)
    if (auto* link = dynamic_cast<TPNDLink*>(&doc.ItemAt(i))) {
      EXPECT_TRUE(link->Bound());
    }
}

TEST(DeletePoint, RecordsThePointsFirstAndRecomputesTheBounds) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDBaseItem* poly = doc->NewPolyLine({0, 0, 10000, 0, 10000, 30000, 20000, 30000});
  TPNDBaseItem* rect = doc->NewRectangle(0, 0, 5000, 5000);
  const std::vector<std::string> before = ItemRecords(*doc);
  struct Case {
    const char* name;
    TPNDBaseItem* selected;
    int32_t pos;
  };
  const Case refused[] = {
      {"empty selection", nullptr, 1}, {"position 0", poly, 0},      {"past the end", poly, 5},
      {"negative", poly, -1},          {"fixed points", rect, 1},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    doc->ClearSelection(false);
    if (c.selected != nullptr) doc->SetSelection(c.selected, TQZLItemState::isSelected);
    doc->SetModified(false);
    doc->Clear({TQZLClear::cleUndoRedo}, false);
    EXPECT_FALSE(doc->DeletePoint(c.pos));
    EXPECT_EQ(ItemRecords(*doc), before);
    EXPECT_FALSE(doc->Modified());
    EXPECT_TRUE(doc->IsUndoEmpty());
  }

  doc->SetSelection(poly, TQZLItemState::isSelected);
  ASSERT_TRUE(doc->DeletePoint(4));
  EXPECT_EQ(poly->NumPoints(), 3);
  EXPECT_EQ(poly->BoundsRect().Right, 10000) << "the bounds follow";
  EXPECT_TRUE(doc->Modified());
  // An older point command still meets the vertex it was recorded for.
  ASSERT_TRUE(doc->DeletePoint(1));
  doc->Undo();
  EXPECT_EQ(poly->NumPoints(), 3);
  doc->Undo();
  EXPECT_EQ(ItemRecords(*doc), before);
  EXPECT_EQ(poly->BoundsRect().Right, 20000);
}

TEST(UnitValues, SetValAndSetValMMRoundHalfToEvenAndSaturate) {
  struct Case {
    TQZLUnits units;
    float value;
    bool restrict;
    int32_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {TQZLUnits::unINCH, 1.0f, false, 25400},
      {TQZLUnits::unM, 1.0f, true, 1000},
      {TQZLUnits::unM, 1.0f, false, 1000000},
      {TQZLUnits::unCM, 1.0f, false, 10000},
      {TQZLUnits::unCM, 1.0f, true, 10000},
      {TQZLUnits::unMM, 2.5f, false, 2500},
      {TQZLUnits::unFt, 1.0f, true, 1000},
      {TQZLUnits::unYd, 1.0f, false, 914000},
      {TQZLUnits::unDM, -1.0f, false, -100000},
      {TQZLUnits::unM, 3000.0f, false, INT32_MAX},  // 3 km does not fit: saturated, never wrapped
      {TQZLUnits::unM, -3000.0f, false, INT32_MIN},
      {TQZLUnits::unMM, inf, false, INT32_MAX},
      {TQZLUnits::unMM, -inf, false, INT32_MIN},
      {TQZLUnits::unMM, nan, false, 0},
      {TQZLUnits::unMM, 3.4e38f, false, INT32_MAX},
  };
  for (const Case& c : cases) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    doc->SetUnits(c.units);
    ASSERT_EQ(doc->Units(), c.units);
    EXPECT_EQ(doc->SetVal(c.value, c.restrict), c.expected) << Ord(c.units) << " " << c.value << " " << c.restrict;
  }
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const struct {
    float mm;
    int64_t expected;
  } mm[] = {{2.5f, 2500},     {0.0025f, 2},          {-1.0f, -1000},
            {nan, 0},         {inf, INT64_MAX},      {-inf, INT64_MIN},
            {3.4e38f, INT64_MAX}, {5.0e6f, 5000000000}};
  for (const auto& c : mm) EXPECT_EQ(doc->SetValMM(c.mm), c.expected) << c.mm;
}

TEST(SelectionExtent, SizeSelectionAndSelectionBounds) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetUnits(TQZLUnits::unCM);
  TPNDBaseItem* a = doc->NewRectangle(10000, 20000, 30000, 5000);
  TPNDBaseItem* b = doc->NewRectangle(5000, 40000, 10000, 10000);
  a->SetPenWidth(0);
  b->SetPenWidth(0);
  a->CalcBounds();
  b->CalcBounds();
  const TQZLRect ra = a->BoundsRect();
  // Nothing selected, then one item, then two.
  for (int16_t t : {0, 1, 2, 3, 4, 5}) {
    EXPECT_EQ(doc->SizeSelection(t), -1.0f) << t;
    EXPECT_EQ(doc->SelectionBounds(t), -1) << t;
  }
  doc->SetSelection(a, TQZLItemState::isSelected);
  const struct {
    int16_t type;
    float size;
  } one[] = {{1, ra.Left / 10000.0f}, {2, ra.Right / 10000.0f}, {3, ra.Top / 10000.0f},
             {4, ra.Bottom / 10000.0f}, {0, -1.0f}, {5, -1.0f}};
  for (const auto& c : one) EXPECT_FLOAT_EQ(doc->SizeSelection(c.type), c.size) << c.type;
  doc->AddToSelection(b, false);
  EXPECT_EQ(doc->SizeSelection(2), -1.0f);
  const TQZLRect rb = b->BoundsRect();
  const struct {
    int16_t type;
    int64_t bound;
  } both[] = {{1, std::min(ra.Left, rb.Left)},     {2, std::max(ra.Right, rb.Right)},
              {3, std::min(ra.Top, rb.Top)},       {4, std::max(ra.Bottom, rb.Bottom)},
              {0, -1},                             {5, -1}};
  for (const auto& c : both) EXPECT_EQ(doc->SelectionBounds(c.type), c.bound) << c.type;
}

TEST(UpdateMeasureTexts, OnlyArrowLinesThatShowTheirLengthAreFormattedAgain) {
  TUserDecimal locale(".");
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->NewRectangle(0, 0, 1000, 1000);
  auto* plain = static_cast<TPNDArrowLine*>(doc->NewArrowLine(0, 0, 30000, 40000));
  plain->SetText("fixed");
  plain->Recalc(2);
  const std::vector<std::string> before = ItemRecords(*doc);
  EXPECT_FALSE(doc->UpdateMeasureTexts());
  EXPECT_EQ(ItemRecords(*doc), before);

  auto* measured = static_cast<TPNDArrowLine*>(doc->NewArrowLine(0, 0, 30000, 40000));
  measured->SetTextMeasure(true);
  measured->Recalc(2);
  doc->Measure().SetIncludeUnit(true);
  EXPECT_TRUE(doc->UpdateMeasureTexts());
  EXPECT_EQ(measured->DText(), "50.00 mm");
  doc->SetUnits(TQZLUnits::unCM);  // the change of units asks for it
  EXPECT_EQ(measured->DText(), "5.00 cm");
  EXPECT_EQ(plain->DText(), "fixed");
}

TEST(DeleteLayerAndStyle, RefusalsChangeNothingAndDeletionsMarkTheDocument) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->AddLayer();
  doc->AddLayer();
  ASSERT_TRUE(doc->SetActiveLayer(3));
  doc->SetModified(false);
  for (int idx : {0, -1, 1, 4, INT16_MIN, INT16_MAX}) {
    EXPECT_FALSE(doc->DeleteLayer(static_cast<int16_t>(idx))) << idx;
    EXPECT_EQ(doc->LayersCount(), 3);
    EXPECT_EQ(doc->ActiveLayerIndex(), 2);
    EXPECT_FALSE(doc->Modified());
  }
  // An earlier layer goes: the active one is still the same layer, one place lower.
  TPNDLayer* active = &doc->ActiveLayer();
  ASSERT_TRUE(doc->DeleteLayer(2));
  EXPECT_EQ(doc->ActiveLayerIndex(), 1);
  EXPECT_EQ(&doc->ActiveLayer(), active);
  EXPECT_TRUE(doc->Modified());

  doc->SetModified(false);
  EXPECT_THROW(doc->DeleteActiveDimStyle(), EPondari);
  EXPECT_FALSE(doc->Modified());
}

}  // namespace
}  // namespace pnd
