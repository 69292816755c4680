// How far two pictures of the same size are apart once small misplacements no longer count: each
// is smoothed by a Gaussian of one pixel's standard deviation, then the pixels whose colour moved by
// a quarter of the full range or more are counted. Painters check themselves against the SVG export
// with this (through DifferentShare), and the SVG viewer check compares the viewers' renders with
// it (pondari_viewer_pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace pnd::test {

// The steps the count is made of, for counts made another way (the SVG viewer check compares
// pages cropped, blurred once each and written to 8-bit files, as its ImageMagick commands did).
// A picture as 16-bit channels, one pixel in one word: red, green, blue and opacity from the low
// bits up (8-bit values times 257, not premultiplied).
struct TQuantumPicture {
  int w = 0, h = 0;
  std::vector<std::uint64_t> px;
};
TQuantumPicture QuantumPicture(const QImage& aImage);
// The smoothing described below, once (ImageMagick's -blur 0x1).
TQuantumPicture BlurOnePixel(const TQuantumPicture& aPicture);
// The picture as an 8-bit file without opacity (PPM) holds it, read back into 16-bit channels.
TQuantumPicture EightBitOpaque(const TQuantumPicture& aPicture);
// The differing pixels of two pictures of the same size (else std::invalid_argument), as below.
std::int64_t DifferingPixels(const TQuantumPicture& aA, const TQuantumPicture& aB);
// The grey level of each pixel, row by row, as ImageMagick's -colorspace Gray -depth 8 gives it
// (Rec. 709 weights on the 16-bit channels, rounded, then cut to 8 bits; opacity ignored).
std::vector<std::uint8_t> GreyLevels(const QImage& aImage);

// The count of pixels where aA and aB (same size) differ after smoothing; aA is smoothed twice,
// aB once (a misplaced edge of the first picture is forgiven a little more than one of the second).
//   Smoothing: a 9-tap kernel, a Gaussian of sigma 1 sampled at thirds of a pixel and summed per
//   pixel, normalised to 1; applied along rows, then along columns; outside the picture the edge
//   pixel repeats. Channels are 16-bit (8-bit values times 257); colour is weighted by opacity, and
//   after each pass every channel is rounded to the nearest 16-bit step.
//   Differing: some colour channel, multiplied by the pixel's opacity, is apart by at least a
//   quarter of the full range (opacity itself is not compared).
std::int64_t BlurredDifferingPixels(const QImage& aA, const QImage& aB);

// The same count from ImageMagick's convert, through PNG files named after aTmp; -1 when convert is
// missing. Used to check the count above: in "convert a -blur 0x1 b -blur 0x1 -metric AE -fuzz 25%
// -compare" the second blur applies to both pictures, so the first is blurred twice.
std::int64_t ImageMagickDifferingPixels(const QImage& aA, const QImage& aB, const std::string& aTmp);

// Whether DifferentShare also asks ImageMagick and fails where the two counts disagree
// (PONDARI_TEST_IMAGEMAGICK_COMPARE=1).
bool CrossCheckWithImageMagick();

}  // namespace pnd::test
