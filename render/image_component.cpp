#include "render/image_component.h"

#include "document/base_label.h"
#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "render/draw_context.h"

namespace pnd {

namespace {

using TSource = TPNDBaseImage::TRecordPicture::TSource;

[[noreturn]] void RefuseUnreadable(const std::string& aField) {
  throw EPictureNotReadable("field " + aField + " holds no picture that can be read");
}

}  // namespace

TPaintPicture TPNDImage::SourcePicture() const {
  if (!fArrayB.empty()) return TPaintPicture::FromBytes(fArrayB);
  return TPaintPicture::FromFile(ImagePath());
}

void TPNDImage::ReadPicture(bool aStoreBytes) {
  const bool fromFile = fArrayB.empty();
  fPicture = SourcePicture();
  if (!fPicture.Decodes()) fPicture = TPaintPicture();
  if (fromFile && fEmbeded && aStoreBytes && !fPicture.Empty()) {
    // Kept as PNG bytes; a picture too large to decode whole keeps its file's own bytes.
    std::vector<uint8_t> png = EncodePng(fPicture.Image());
    if (png.empty()) {
      try {
        const std::string file = ReadWholeFile(ImagePath());
        png.assign(file.begin(), file.end());
      } catch (const EPondari&) {
        // (a file gone since its header was read: the item keeps referring to it)
      }
    }
    StoreBytes(std::move(png));
  }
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
  // A print copy shows what the sheet walk's record gave it (FillData); an export refuses a
  // record whose picture cannot be drawn, the preview leaves its place empty.
  const bool exporting = d->State == TQZLDrawState::dsExport;
  const bool copy = FromPreview();
  if (copy && ShownSource() == TSource::Refused) {
    if (exporting) throw EPictureNotReadable(Refusal());
    return;
  }
  if (!fDecoded || fNeedRead) ReadPicture(!exporting);
  const bool record = copy && ShownSource() == TSource::Record;
  if (record && exporting && fPicture.Empty()) RefuseUnreadable(fField);
  if (!DrawImage(*d, fPicture, Settings(), GetPoint(1), GetPoint(2))) {
    // Its header was read, its pixels were not: it shows nothing, as a picture of no size.
    SetDecodedSize(0, 0);
    if (record && exporting) RefuseUnreadable(fField);
  }
}

void TPNDImage::Print(TPNDBaseDraw& drw) {
  TPNDDraw* d = TPNDDraw::Of(drw);
  if (d == nullptr) return;
  // The record the sheet walk is on decides, as it decides for the print copies.
  TRecordPicture shown = RecordPicture();
  if (shown.source == TSource::Refused) throw EPictureNotReadable(shown.why);
  if (shown.source == TSource::Record) {
    const TPaintPicture picture = TPaintPicture::FromBytes(shown.bytes);
    if (picture.Empty() || !PrintImage(*d, picture, Settings(), GetPoint(1), GetPoint(2))) RefuseUnreadable(fField);
    return;
  }
  const TPaintPicture picture = fDecoded && !fNeedRead ? fPicture : SourcePicture();
  PrintImage(*d, picture, Settings(), GetPoint(1), GetPoint(2));
}

}  // namespace pnd
