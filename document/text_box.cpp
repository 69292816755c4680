/*
 * Refreshes an item's box from its corner points and compares sizes only, so a pure move answers
 * false.
 */
#include "document/text_box.h"

#include "document/base_label.h"
#include "document/item_base.h"

namespace pnd {

bool PlaceTextBox(const TPNDBaseItem& aItem, TQZLRect& aBounds) {
  const TQZLRect previous = aBounds;
  const TQZLPto p1 = aItem.GetPoint(1), p2 = aItem.GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  aBounds = r;
  // During a read aBounds is already updated; only the answer is suppressed.
  if (aItem.QZLab().States().Contains(TPondariState::lsReading)) return false;
  return r.GetWidth() != previous.GetWidth() || r.GetHeight() != previous.GetHeight();
}

}  // namespace pnd
