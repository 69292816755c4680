// What the diagram layout tests read back from a drawn document.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "render/chart_components.h"

namespace pnd::test {

// The items of the component class T, in stacking order.
template <class T>
std::vector<T*> ItemsOf(const TPNDBaseLabel& aDoc) {
  std::vector<T*> items;
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (auto* item = dynamic_cast<T*>(&aDoc.ItemAt(i))) items.push_back(item);
  return items;
}

// A connector's bends.
inline std::vector<TQZLPto> Bends(const TPNDBaseLink& aLink) {
  std::vector<TQZLPto> points;
  for (int32_t i = 1; i <= aLink.NumLinkPoints(); ++i) points.push_back(aLink.GetLinkPoint(i));
  return points;
}

// A fresh component document per test.
class DiagramDocTest : public ::testing::Test {
 protected:
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

}  // namespace pnd::test
