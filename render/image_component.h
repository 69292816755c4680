// The component's class of the picture item: it reads the picture (from the item's bytes, or
// from its file in the image folder), records the picture's size in the item, keeps the picture
// until the item asks for a new read, and paints it through the image painter, which decodes it
// at the size drawn. Print, export and preview show what RecordPicture gives the label's record.
#pragma once

#include "items/lines/image_item.h"
#include "render/component_creators.h"
#include "render/image_painter.h"

namespace pnd {

class TPNDImage : public TPNDBaseImage, public TComponentCreators<TPNDImage> {
 public:
  using TPNDBaseImage::TPNDBaseImage;

  // Reads the picture when none is held or the item asks for it, then paints. An export of a
  // print copy whose record's picture cannot be drawn raises EPictureNotReadable naming the field.
  void Draw(TPNDBaseDraw& drw) override;
  // Paints the picture of the record the print is on (RecordPicture): the field's, raising
  // EPictureNotReadable when it holds text or bytes no decoder reads, or the item's own (read for
  // this print alone unless the held picture is current). Writes nothing into the item.
  void Print(TPNDBaseDraw& drw) override;

  // Reads the picture as a first Draw does: from the bytes, or from the file; an embedded item
  // without bytes then keeps the picture as PNG bytes when aStoreBytes (an export pass stores
  // none). Sets the item's picture size (0 when unreadable) and clears its need-read flag.
  void ReadPicture(bool aStoreBytes);
  const TPaintPicture& Picture() const { return fPicture; }

 private:
  TImageSettings Settings() const;
  TPaintPicture SourcePicture() const;

  TPaintPicture fPicture;
  bool fDecoded = false;
};

}  // namespace pnd
