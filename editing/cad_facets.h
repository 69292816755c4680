// What the construction tools (trim, extend, join, offset copy) read of kinds that live above the
// document, and the properties they copy onto the pieces and copies they create.
#pragma once

#include "foundation/enums.h"

namespace pnd {

// A sector's start and sweep in degrees.
class IQZLSectorAngles {
 public:
  virtual float GetStartAngle() const = 0;
  virtual float GetSweepAngle() const = 0;
  virtual void SetStartAngle(float aValue) = 0;
  virtual void SetSweepAngle(float aValue) = 0;

 protected:
  ~IQZLSectorAngles() = default;
};

// Where an arrow line shows its text and whether the text is its measured length.
class IQZLArrowText {
 public:
  virtual TQZLTextPos GetTextPos() const = 0;
  virtual void SetTextPos(TQZLTextPos aValue) = 0;
  virtual bool GetTextMeasure() const = 0;
  virtual void SetTextMeasure(bool aValue) = 0;

 protected:
  ~IQZLArrowText() = default;
};

}  // namespace pnd
