// The documents the editing benchmarks start from: a started component and a label of one square
// metre, on which item i sits in cell i of a 100-column grid of 9 mm cells.
#pragma once

#include <cstdint>
#include <memory>

#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"

namespace pnd::bench {

inline std::unique_ptr<TPondariVCL> SquareMetreDocument() {
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(1000, 1000);
  doc->Measure().SetLabelSizeMM(1000, 1000);
  return doc;
}

inline int64_t GridX(int i) { return (i % 100) * 9000 + 1000; }
inline int64_t GridY(int i) { return (i / 100) * 9000 + 1000; }

}  // namespace pnd::bench
