/*
 * Makes the white canvas for a raster export and encodes the painted result. NewExportImage checks
 * the size and fills the page; after the drawing, WriteExportImage sends GIF through giflib in
 * WriteGif and the other formats through QImageWriter. Transparency is decided by colour alone:
 * with the flag set, pixels equal to kWhite become transparent, drawn white as well as bare page.
 * The device must be open for writing before a GIF is written, as WriteToDevice passes the bytes
 * straight to it.
 */
#include "component/raster_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

// Alpha, red, green and blue are all 255. A near white such as 0xFFFEFEFE does not match, so the
// softened edges of a drawing stay opaque.
constexpr QRgb kWhite = 0xFFFFFFFFu;
// The palette entry that stands for transparent pixels in a GIF.
constexpr int kGifTransparent = 255;

// Used for messages only. The value is rounded to a whole number, and snprintf cuts a huge one to
// 63 characters.
std::string Number(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0Lf", v);
  return buf;
}

// giflib takes a return value other than length as a failed write, so a short write or the
// device's -1 stops the encoding.
int WriteToDevice(GifFileType* gif, const GifByteType* data, int length) {
  auto* device = static_cast<QIODevice*>(gif->UserData);
  return static_cast<int>(device->write(reinterpret_cast<const char*>(data), length));
}

std::string GifError(int aCode) {
  // Null for a code giflib does not know, and a std::string must not be built from null.
  const char* text = GifErrorString(aCode);
  return "The GIF image could not be written: " + std::string(text ? text : "unknown error");
}

void WriteGif(const QImage& aImage, bool aTransparent, QIODevice& aDevice) {
  const QImage image = aImage.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  // Widened before multiplying: 50000 x 50000 would overflow an int.
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Pixels lie row by row: with a width of 100, x = 3 and y = 2 give 203. The transparency
      // pass and EGifPutLine below rely on the same order.
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      red[i] = static_cast<GifByteType>(qRed(line[x]));
      green[i] = static_cast<GifByteType>(qGreen(line[x]));
      blue[i] = static_cast<GifByteType>(qBlue(line[x]));
    }
  }
  // 255 colours at most: the last entry stays free for transparency.
  GifColorType colours[256] = {};
  // Giflib reads this as the number of colours allowed and writes back the number it used, so the
  // indices stay within 0 to 254.
  int size = 255;
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, red.data(), green.data(),
                        blue.data(), indices.data(), colours) != GIF_OK)
    throw EInvalidOpException("The GIF image's colours could not be reduced");
  // White, so that a viewer that ignores transparency still shows a white page.
  colours[kGifTransparent] = GifColorType{255, 255, 255};
  // Tests the source pixels, not the reduced colours: a near white that was merged into a white
  // palette entry stays opaque.
  if (aTransparent)
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < w; ++x)
        if (line[x] == kWhite) indices[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = kGifTransparent;
    }

  int error = 0;
  GifFileType* gif = EGifOpen(&aDevice, WriteToDevice, &error);
  if (!gif) throw EInvalidOpException(GifError(error));
  // Closes the file on every path; a failed close after a failed step adds nothing.
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int e = 0;
    EGifCloseFile(g, &e);
  });
  // Selects GIF89a, which the transparency extension needs. It has to come before the screen
  // descriptor, because the version is written with it.
  EGifSetGifVersion(gif, true);
  // giflib accepts only a power of two as the number of entries, hence 256 even if fewer colours
  // are used.
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (!map) throw EInvalidOpException("The GIF palette could not be made");
  const int put = EGifPutScreenDesc(gif, w, h, 8, 0, map);
  // giflib keeps its own copy of the map. Freeing it before the check on put covers the failure
  // path as well.
  GifFreeMapObject(map);
  if (put != GIF_OK) throw EInvalidOpException(GifError(gif->Error));
  if (aTransparent) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = kGifTransparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&gcb, extension);
    // The control block applies to the image that follows it, so it must be written before the
    // image descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
      throw EInvalidOpException(GifError(gif->Error));
  }
  // The null map makes the image use the global palette; without interlacing the rows follow from
  // top to bottom.
  if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_OK) throw EInvalidOpException(GifError(gif->Error));
  for (int y = 0; y < h; ++y)
    if (EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w) != GIF_OK)
      throw EInvalidOpException(GifError(gif->Error));
  // Released first, or the closer would close the file a second time. This close is checked
  // because it writes the end of the file, and its error comes through the variable since gif is
  // gone afterwards.
  closer.release();
  if (EGifCloseFile(gif, &error) != GIF_OK) throw EInvalidOpException(GifError(error));
}

}  // namespace

QImage NewExportImage(long double aWidth, long double aHeight) {
  // The same ceiling as Qt's image reader: a page larger than an image Qt would read is refused.
  const long double limitMB = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : 1024;
  const std::string size = Number(aWidth) + " x " + Number(aHeight);
  // Written as a negated condition so that NaN, which fails every comparison, is refused too. At 4
  // bytes a pixel and a limit of 256 MB, 8192 x 8192 is exactly 268435456 bytes and passes, while
  // 8193 x 8192 does not.
  if (!(aWidth >= 1 && aHeight >= 1 && aWidth * aHeight * 4 <= limitMB * 1024 * 1024))
    throw EArgumentOutOfRangeException("An image of " + size + " pixels is beyond the image limit of " +
                                       Number(limitMB) + " MB");
  QImage image(static_cast<int>(aWidth), static_cast<int>(aHeight), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) throw EArgumentOutOfRangeException("An image of " + size + " pixels could not be made");
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  return image;
}

void WriteExportImage(const QImage& aImage, TQZLExport aType, int16_t aQuality, bool aTransparent,
                      QIODevice& aDevice) {
  if (aType == TQZLExport::exGIF) {
    WriteGif(aImage, aTransparent, aDevice);
    return;
  }
  // A shared copy: converting it or writing to its scan lines detaches it, so the caller's image
  // stays unchanged.
  QImage image = aImage;
  const char* format = "bmp";
  QImageWriter writer;
  switch (aType) {
    case TQZLExport::exPNG:
      format = "png";
      if (aTransparent) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < image.width(); ++x)
            if (line[x] == kWhite) line[x] = 0;
        }
      }
      break;
    case TQZLExport::exJPEG:
      format = "jpeg";
      // 75 stays 75 and 336 becomes 80 (336 - 256), while 200 and -1 (low byte 255) both end at
      // 100.
      writer.setQuality(std::min(static_cast<int>(static_cast<uint16_t>(aQuality) & 0xFF), 100));
      // JPEG has no alpha channel.
      image = image.convertToFormat(QImage::Format_RGB32);
      break;
    case TQZLExport::exBMP: image = image.convertToFormat(QImage::Format_RGB32); break;
    // Raised before the writer gets the device, so nothing has been written.
    default: throw EArgumentOutOfRangeException("Not a raster export type");
  }
  writer.setDevice(&aDevice);
  writer.setFormat(format);
  if (!writer.write(image))
    throw EInvalidOpException("The " + std::string(format) + " image could not be written: " +
                              writer.errorString().toStdString());
}

}  // namespace pnd
