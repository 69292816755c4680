/*
 * Checks how a label's items are stacked by layer. Items are created, put on layers, and then the
 * stack is read back as creation indexes through StackOrder. Layer ordering must be off while the
 * layers are assigned if the stack is to keep creation order, because once it is on, a change of
 * layer sorts at once.
 */
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/layer.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::AddItem;
using test::TTestItem;
using test::TTestLabel;

// Items on the layers given by index (into the layers the row creates), in creation order.
std::vector<int> StackOrder(TPNDBaseLabel& doc, const std::vector<TTestItem*>& items) {
  // Lists the items from the bottom of the stack up, each as its index in items; anything on the
  // label that isn't in items is left out.
  std::vector<int> order;
  for (int i = 0; i < doc.ItemsCount(); ++i)
    for (size_t k = 0; k < items.size(); ++k)
      if (&doc.ItemAt(i) == items[k]) order.push_back(static_cast<int>(k));
  return order;
}

TEST(SortItemsZLayer, ReSortsOnlyWithLayerOrderingAndTwoOrMoreLayers) {
  struct Row {
    const char* name;
    bool zOrder;
    int extraLayers;
    std::vector<int> itemLayers;  // layer index of each item, in creation order
    std::vector<int> expected;    // creation indexes in stacking order afterwards
  };
  // With layers {2, 0, 1, 0, 2, 1}, items 1 and 3 are on layer 0, 2 and 5 on layer 1, 0 and 4 on
  // layer 2. Read in that order they give the expected stack.
  const std::vector<Row> rows = {
      {"ordering off", false, 2, {2, 0, 1, 0}, {0, 1, 2, 3}},
      {"one layer", true, 0, {0, 0, 0}, {0, 1, 2}},
      {"two layers", true, 1, {1, 0, 1, 0}, {1, 3, 0, 2}},
      {"three layers, stable within a layer", true, 2, {2, 0, 1, 0, 2, 1}, {1, 3, 2, 5, 0, 4}},
      {"already sorted", true, 2, {0, 1, 2}, {0, 1, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = TPNDBaseLabel::Create<TTestLabel>();
    // The document already has a layer at index 0, so the added ones start at index 1.
    for (int i = 0; i < r.extraLayers; ++i) TPNDLayer::Create(*doc, "L" + std::to_string(i + 2), 0, 0);
    std::vector<TTestItem*> items;
    for (int layer : r.itemLayers) {
      TTestItem& item = AddItem(*doc);
      items.push_back(&item);
      item.SetLayer(&doc->LayerAt(layer));  // ordering is still off: the stack keeps creation order
    }
    doc->SetLayerZOrder(r.zOrder);
    doc->SortItemsZLayer();
    EXPECT_EQ(StackOrder(*doc, items), r.expected);
  }
}

TEST(SortItemsZLayer, TurningLayerOrderOnSortsAndChangingALayerReSorts) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer& top = TPNDLayer::Create(*doc, "Top", 0, 0);
  TTestItem& a = AddItem(*doc);
  TTestItem& b = AddItem(*doc);
  a.SetLayer(&top);
  EXPECT_EQ(StackOrder(*doc, {&a, &b}), (std::vector<int>{0, 1}));
  doc->SetLayerZOrder(true);
  EXPECT_EQ(StackOrder(*doc, {&a, &b}), (std::vector<int>{1, 0}));
  // Both items now share the upper layer; moving a down to layer 0 then puts it below b.
  b.SetLayer(&top);
  a.SetLayer(&doc->LayerAt(0));
  EXPECT_EQ(StackOrder(*doc, {&a, &b}), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace pnd
