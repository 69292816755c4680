// The mixed document the file benchmarks save and load: a sixth each of lines, rectangles,
// four-point polygons, circles, texts and Code 128 barcodes on a 100 mm grid.
#pragma once

#include <memory>
#include <string>

#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "render/text_components.h"

namespace pnd::bench {

inline std::unique_ptr<TPondariVCL> MixedDocument(int aCount) {
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  // Built without undo history and without the unique-ID test, whose scan over every item per
  // fixed-ID kind would make building a million items quadratic; the files are the same.
  const TPondariOptions options = doc->Options();
  doc->SetOptions(TPondariOptions{});
  for (int i = 0; i < aCount; ++i) {
    const int64_t x = (i % 100) * 100000, y = (i / 100) * 100000;
    switch (i % 6) {
      case 0: doc->NewLine(x, y, x + 80000, y + 50000); break;
      case 1: doc->NewRectangle(x, y, 80000, 60000); break;
      case 2: doc->NewPolygon({x, y, x + 80000, y, x + 60000, y + 50000, x + 10000, y + 40000}); break;
      case 3: doc->NewCircle(x + 40000, y + 40000, 30000); break;
      case 4: dynamic_cast<TPNDText&>(*doc->NewText(x, y)).SetText("Item " + std::to_string(i)); break;
      default: doc->NewBarcode(x, y, "P" + std::to_string(100000 + i), TQZLBarType::btCODE128B); break;
    }
  }
  doc->SetOptions(options);
  return doc;
}

}  // namespace pnd::bench
