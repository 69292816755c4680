// An item's SVG elements as WriteSVG writes them, for the tests of items that need no <defs>.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/item_base.h"

namespace pnd::test {

inline std::vector<std::string> ItemSvg(const TPNDBaseItem& aItem,
                                        TQZLExportSVG aMode = TQZLExportSVG::svCurrentUnit, float aFactor = 1,
                                        bool aID = false) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, aMode, aFactor, aID);
  EXPECT_TRUE(defs.empty());
  return svg;
}

}  // namespace pnd::test
