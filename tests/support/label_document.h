// A component document with a 200 x 150 mm label on paper of the same size, as the editing tests
// and fuzz targets start from.
#pragma once

#include <memory>

#include "component/pondari_vcl.h"
#include "document/measure.h"

namespace pnd::test {

inline std::unique_ptr<TPondariVCL> NewLabelDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  return doc;
}

}  // namespace pnd::fuzz
