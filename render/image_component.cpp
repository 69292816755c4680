#include "render/image_component.h"

#include "document/base_label.h"
#include "render/draw_context.h"

namespace pnd {

QImage TPNDImage::DecodeSource() const {
  if (!fArrayB.empty()) return DecodePicture(fArrayB);
  if (fFile.empty()) return {};
  return DecodePictureFile(ImagePath());
}

void TPNDImage::ReadPicture(bool aStoreBytes) {
  const bool fromFile = fArrayB.empty();
  fPicture = TPaintPicture(DecodeSource());
  if (fromFile && fEmbeded && aStoreBytes && !fPicture.Empty()) StoreBytes(EncodePng(fPicture.Image()));
  SetDecodedSize(fPicture.Width(), fPicture.Height());
  ClearNeedRead();
  fDecoded = true;
}

TImageSettings TPNDImage::Settings() const {
  TImageSettings s;
  s.filter = fFilter;
  s.aspectRatio = fAspectRatio;
  s.align = fImgAlign;
  s.frame = fFrame;
  s.radio = fRadio;
  s.padding = fPadding;
  s.angle = TPNDBaseItem::GetAngle();
  s.color = GetColor();
  s.penWidth = GetPenWidth();
  s.filled = fFill;
  s.backColor = fBackColor;
  s.state = State();
  s.isData = IsData();
  s.anchor = GetPoint(1);
  return s;
}

void TPNDImage::Draw(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  if (!fDecoded || fNeedRead) ReadPicture(d->State != TQZLDrawState::dsExport);
  DrawImage(*d, fPicture, Settings(), GetPoint(1), GetPoint(2));
}

void TPNDImage::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  if (fDecoded && !fNeedRead) {
    PrintImage(*d, fPicture, Settings(), GetPoint(1), GetPoint(2));
    return;
  }
  PrintImage(*d, TPaintPicture(DecodeSource()), Settings(), GetPoint(1), GetPoint(2));
}

}  // namespace pnd
