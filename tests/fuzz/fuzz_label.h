// The component document the editing targets start from: a 200 x 150 mm label on paper of the
// same size.
#pragma once

#include <memory>

#include "component/pondari_vcl.h"
#include "document/measure.h"

namespace pnd::fuzz {

inline std::unique_ptr<TPondariVCL> NewLabelDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  return doc;
}

}  // namespace pnd::fuzz
