// The raster formats of the export: the white page painted on and its encoding as BMP, PNG, GIF or
// JPEG.
#pragma once

#include <cstdint>

#include "foundation/enums.h"

class QImage;
class QIODevice;

namespace pnd {

// A white ARGB32 (premultiplied) image of aWidth x aHeight pixels (whole numbers). A size that
// is not positive, not finite or beyond what an image can hold raises EArgumentOutOfRangeException.
QImage NewExportImage(long double aWidth, long double aHeight);

// Writes aImage to aDevice as aType (exBMP, exPNG, exGIF or exJPEG). JPEG takes the low byte of
// aQuality (above 100 counts as 100); with aTransparent, PNG and GIF make every exactly white
// pixel transparent. GIF reduces the colours to 255 and keeps the last palette entry for
// transparency. A failure raises EInvalidOpException.
void WriteExportImage(const QImage& aImage, TQZLExport aType, int16_t aQuality, bool aTransparent,
                      QIODevice& aDevice);

}  // namespace pnd
