// The picture comparisons the painting tests and the SVG viewer check make, computed in process
// exactly as ImageMagick 6 (Q16) computes them for `-blur 0x1`, `-metric AE -fuzz N%` and
// `-colorspace Gray -depth 8`, whose counts the tests' limits were set with: its 16-bit quantum,
// its nine-tap Gaussian of sigma 1 (sampled three times per pixel, each pass rounded to the
// quantum, the edge pixels repeated past the border), a pixel that differs when any channel
// differs by more than the fuzz, and its grey level of Rec. 709 weights. Calling ImageMagick for
// each region cost more than the tests' own painting; scripts/svg-viewer-check.py keeps the
// ImageMagick path as the reference (--pixels-reference) to check this against.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

namespace pnd::test {

// Red, green and blue of each pixel, row by row, in ImageMagick's 16-bit quantum (an 8-bit
// channel v is v * 257).
struct TQuantumPicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> rgb;
};

// The region of an image (clipped to the image) as quantum values. The pictures compared are opaque
// (painted on white); alpha is not looked at.
TQuantumPicture QuantumPicture(const QImage& aImage, const QRect& aRegion);

// ImageMagick's `-blur 0x1`.
TQuantumPicture BlurOnePixel(const TQuantumPicture& aPicture);

// The picture as an 8-bit file holds it (ImageMagick writing the quantum to 8 bits), back in the
// quantum: what a blurred page saved as PPM and read again holds.
TQuantumPicture EightBit(const TQuantumPicture& aPicture);

// ImageMagick's AE count at the given fuzz (0.25 for 25 %): the pixels of which one channel
// differs by more than the fuzz. The pictures must have the same size (else -1).
long DifferingPixels(const TQuantumPicture& aA, const TQuantumPicture& aB, double aFuzz);

// ImageMagick's `-colorspace Gray -depth 8` of a whole image (alpha ignored), row by row.
std::vector<uint8_t> GreyLevels(const QImage& aImage);

}  // namespace pnd::test
