// What the interactive editor asks of the kinds whose grips are not their item points. The item
// classes live above the document; the editor's handle builder reaches them through these.
#pragma once

#include <cstdint>

#include "foundation/enums.h"
#include "foundation/points.h"

namespace pnd {

// An arc's three defining points (start, middle, end), which its grips show.
class IQZLArcGrips {
 public:
  // Arc point 1 to 3 in base points; (0, 0) for other indexes.
  virtual TQZLPto GripArcPoint(int aIndex) const = 0;

 protected:
  ~IQZLArcGrips() = default;
};

// A text's frame shortened to its display width, the display-width grip and its drag.
class IQZLDispWidthGrips {
 public:
  virtual TQZLRect GripDisplayBounds() const = 0;
  virtual TQZLRect GripDispWidthHandle() const = 0;
  // The stored display width (base points, 0 for none) as the undo command keeps it.
  virtual int32_t GripDispWidth() const = 0;
  virtual void SetGripDispWidth(int32_t aValue) = 0;
  // The width the pointer at (bx, by) gives.
  virtual void DragDispWidth(int64_t bx, int64_t by) = 0;

 protected:
  ~IQZLDispWidthGrips() = default;
};

// A connector's routing, route points and the internal ids of its two end items.
class IQZLRouteGrips {
 public:
  virtual TQZLinkType GripLinkType() const = 0;
  virtual int32_t GripRouteCount() const = 0;
  // Route point 1 .. GripRouteCount in base points.
  virtual TQZLPto GripRoutePoint(int32_t aIndex) const = 0;
  // The internal id of the bound end item; false for an unbound end.
  virtual bool GripEndID(bool aFrom, int32_t& aInID) const = 0;

 protected:
  ~IQZLRouteGrips() = default;
};

// An arrow line that shows its own measured length, which a change of units formats anew.
class IQZLMeasuredLength {
 public:
  virtual bool ShowsMeasuredLength() const = 0;

 protected:
  ~IQZLMeasuredLength() = default;
};

}  // namespace pnd
