// What the document needs of a dimension item: its kind and its style. The item classes live
// above the document; the document's placement, style binding and recalculation of dimensions
// reach them through this interface.
#pragma once

#include <cstdint>

#include "foundation/enums.h"
#include "foundation/points.h"

namespace pnd {

class TPNDBaseLabel;
class TPNDDimStyle;

class IQZLDimension {
 public:
  virtual TQZDimType DimType() const = 0;
  // Never null while the item is used.
  virtual TPNDDimStyle& DimStyle() const = 0;
  // Refuses nullptr (EInvalidOpException); the item keeps its style.
  virtual void SetDimStyle(TPNDDimStyle* aValue) = 0;
  // The style ID read from a file or set with the style.
  virtual int16_t IdDim() const = 0;

 protected:
  ~IQZLDimension() = default;
};

// The style a stored ID names; the document's first style when none has it (as when a style is
// deleted).
TPNDDimStyle& DimStyleForID(const TPNDBaseLabel& aDoc, int16_t aID);

// The arc of an angle dimension between the line through p1, p2 and the line through p3, p4, on
// the side of p8 and through it: its ends p5 (start) and p6 (end) and its point p7 towards p8.
// False for parallel lines (outputs untouched).
bool DimAngleArc(const TQZLPto& p1, const TQZLPto& p2, const TQZLPto& p3, const TQZLPto& p4, const TQZLPto& p8,
                 TQZLPto& p5, TQZLPto& p6, TQZLPto& p7);

}  // namespace pnd
