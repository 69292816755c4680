// Pictures on labels: decoding within the reader's allocation limit, the grey-scale and
// black-and-white filters (the screen's and the printer's tables) cached with the picture, and the
// painter of a picture item as functions over a decoded picture, the item's settings and its
// rectangle, so that the picture item and any kind that shows a picture paint it the same way.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/points.h"

namespace pnd {

class TPNDDraw;

// A picture to paint: pixels at hand, or encoded bytes or a file, of which only the header is
// read until the picture is drawn. A picture larger than it is drawn is then decoded at the size
// it is drawn at (the output's resolution), so that the memory it takes follows what is drawn,
// not the file: a valid picture of any pixel size draws. The pixels of the last size drawn and
// their filtered forms are kept; copies share them, and they may be asked from several threads.
class TPaintPicture {
 public:
  TPaintPicture() = default;
  explicit TPaintPicture(QImage aImage);
  static TPaintPicture FromBytes(const std::vector<uint8_t>& aBytes);
  static TPaintPicture FromFile(const std::string& aPath);
  // No picture: none given, or none whose header a decoder reads.
  bool Empty() const;
  // Whether its pixels decode: the whole picture when it is small, else a small rendition (a
  // truncated file has its header but not its pixels).
  bool Decodes() const;
  // The whole picture's pixel size.
  int Width() const;
  int Height() const;
  // The whole picture's pixels; empty when they cannot be decoded or exceed the reader's
  // allocation limit.
  QImage Image() const;
  // The pixels that paint aSize device pixels (the picture unturned), through a filter: the
  // screen's table (0.299, 0.587, 0.114 for grey) or, with aPaper, the printer's (0.3, 0.59,
  // 0.11); black and white is 1.5 x (R + G + B) in both, components clamped to 0 .. 255, alpha
  // kept. A picture of up to kWholePixels, or not larger than aSize, is decoded whole; a larger
  // one at aSize (never above the allocation limit). Empty when its bytes cannot be decoded.
  QImage Pixels(QSizeF aSize, TQZLImgFilter aFilter, bool aPaper) const;

  static constexpr int64_t kWholePixels = 4'000'000;

 private:
  struct TState;
  std::shared_ptr<TState> fState;
};

// Decodes encoded bytes (PNG, JPEG, GIF, BMP, ...); a picture whose size would exceed the reader's
// allocation limit, truncated or garbled bytes give an empty picture, never a partial one.
QImage DecodePicture(const std::vector<uint8_t>& aBytes);
// The same for a file; a missing file gives an empty picture.
QImage DecodePictureFile(const std::string& aPath);
// The picture encoded as PNG; empty for an empty picture.
std::vector<uint8_t> EncodePng(const QImage& aImage);

// What the image painter reads of an image item.
struct TImageSettings {
  TQZLImgFilter filter = TQZLImgFilter::ifNone;
  bool aspectRatio = true;
  TQZLImgAlign align = TQZLImgAlign::iaCenter;
  TQZLFrame frame = TQZLFrame::pfNone;
  int64_t radio = 0;       // corner radius in base points (the document-unit value converted)
  int64_t padding = 0;     // base points
  TQZLAngle angle = TQZLAngle::ag0;
  TAlphaColor color = 0xFF000000;
  float penWidth = 0;      // millimetres
  bool filled = false;
  TAlphaColor backColor = 0xFFFFFFFF;
  TQZLItemState state = TQZLItemState::isNormal;
  bool isData = false;
  TQZLPto anchor;          // where the data marker goes (point 1)
};

// The rectangles of one pass in device pixels: the frame's (the item's rectangle, or the largest
// centred square for the circle frames) and the picture's after the frame's inset and the
// aspect-ratio fitting, empty when the inset leaves no room. aPenHalf and the paddings are device
// pixels; aPicture is the picture's size after the turn.
struct TImageRects {
  QRectF frame;
  QRectF picture;
  double radius = 0;  // of the circle frames
};
TImageRects ImageRects(const QRectF& aItem, const TImageSettings& aSettings, QSizeF aPicture, double aPenHalf,
                       double aPadX, double aPadY);

// On the canvas of a screen, preview or export pass: frame, picture (filtered, turned, fitted) and
// the data marker in the label view. An empty picture paints only the data marker. The grey
// outline of a frameless picture shows in the label view only. Both painters return false when
// the picture's header was read but its pixels could not be decoded (a truncated file).
bool DrawImage(TPNDDraw& drw, const TPaintPicture& aPicture, const TImageSettings& aSettings, const TQZLPto& aP1,
               const TQZLPto& aP2);
// On paper: whole-pixel offsets, the printer's filter table, the circle crop always a circle.
bool PrintImage(TPNDDraw& drw, const TPaintPicture& aPicture, const TImageSettings& aSettings, const TQZLPto& aP1,
                const TQZLPto& aP2);

}  // namespace pnd
