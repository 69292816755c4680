// How far two pictures of the same size are apart once small misplacements no longer count: each
// is smoothed by a Gaussian of one pixel's standard deviation, then the pixels whose colour moved by
// a quarter of the full range or more are counted. Painters check themselves against the SVG export
// with this (through DifferentShare).
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

namespace pnd::test {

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
