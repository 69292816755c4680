// What the interactive editor asks of the kinds whose grips are not their item points. The item
// classes live above the document; the editor's handle builder reaches them through these.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/enums.h"
#include "foundation/points.h"

namespace pnd {

// Everything an arc's point drag changes: its defining points, the analytic form and the square
// around the circle. The undo command of the drag keeps it whole, because the analytic form is not
// a function of the square alone and the defining points are not a function of the angles.
struct TQZArcShape {
  std::array<TQZLPto, 4> arcPoints{};
  TQZLPto corner1, corner2;
  double startAngle = 0, endAngle = 0, sweepAngle = 0;
  bool clockWise = false, calcPoints = false;
  int64_t centerX = 0, centerY = 0, radius = 0;
};

// An arc's three defining points (start, middle, end), which its grips show, and their drag.
class IQZLArcGrips {
 public:
  // Arc point 1 to 3 in base points; (0, 0) for other indexes.
  virtual TQZLPto GripArcPoint(int aIndex) const = 0;
  // Arc point 1 to 3 moves to (bx, by) and the arc follows; other indexes change nothing.
  virtual void DragArcPoint(int aIndex, int64_t bx, int64_t by) = 0;
  virtual TQZArcShape GripArcShape() const = 0;
  // Puts the shape back as it was kept, with the bounds that follow from it.
  virtual void SetGripArcShape(const TQZArcShape& aShape) = 0;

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
  // Route point aIndex moves to (bx, by), the route and the bounds following with aCalc; false
  // (nothing changed) outside 1 .. GripRouteCount.
  virtual bool DragRoutePoint(int32_t aIndex, int64_t bx, int64_t by, bool aCalc) = 0;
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
