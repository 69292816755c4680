// The frame and colour filter of a picture item, for the undo commands that restore them: the
// document records and applies enumeration commands 21 (frame) and 22 (filter) through this facet,
// since the picture's class lives above the document.
#pragma once

#include "foundation/enums.h"

namespace pnd {

class IQZLImageLook {
 public:
  virtual TQZLFrame GetFrame() const = 0;
  virtual void SetFrame(TQZLFrame Value) = 0;
  virtual TQZLImgFilter GetFilter() const = 0;
  virtual void SetFilter(TQZLImgFilter Value) = 0;

 protected:
  ~IQZLImageLook() = default;
};

}  // namespace pnd
