// The component's class of the picture item: it decodes the picture (from the item's bytes, or
// from its file in the image folder), records the picture's size in the item, keeps the decoded
// picture until the item asks for a new decode, and paints it through the image painter.
#pragma once

#include "items/lines/image_item.h"
#include "render/component_creators.h"
#include "render/image_painter.h"

namespace pnd {

class TPNDImage : public TPNDBaseImage, public TComponentCreators<TPNDImage> {
 public:
  using TPNDBaseImage::TPNDBaseImage;

  // Decodes when no picture is held or the item asks for it, then paints.
  void Draw(TPNDBaseDraw& drw) override;
  // Decodes for this print alone unless the held picture is current; writes nothing into the item.
  void Print(TPNDBaseDraw& drw) override;

  // Decodes the picture as a first Draw does: from the bytes, or from the file; an embedded item
  // without bytes then keeps the picture as PNG bytes when aStoreBytes (an export pass stores
  // none). Sets the item's picture size (0 when unreadable) and clears its need-read flag.
  void ReadPicture(bool aStoreBytes);
  const TPaintPicture& Picture() const { return fPicture; }

 private:
  TImageSettings Settings() const;
  QImage DecodeSource() const;

  TPaintPicture fPicture;
  bool fDecoded = false;
};

}  // namespace pnd
