/*
 * Turns images into 16-bit colour triples, smooths them and counts the pixels that still differ.
 * QuantumPicture cuts a region out of an image, BlurOnePixel runs Pass over it once in each
 * direction, and DifferingPixels compares two such results; EightBit can stand between the blur
 * and the count. ToQuantum does the rounding for both the blur and GreyLevels, which works
 * straight from an image. The only state kept between calls is the kernel, built on first use and
 * constant afterwards.
 */
#include "support/image_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pnd::test {

namespace {

constexpr int kTaps = 9;  // the width ImageMagick finds for sigma 1 in a 16-bit quantum
constexpr int kRank = 3;  // samples of the Gaussian per tap

// The kernel's weights, normalised: each tap sums the Gaussian at three points inside it.
const std::array<double, kTaps>& Kernel() {
  static const std::array<double, kTaps> kernel = [] {
    std::array<double, kTaps> k{};
    // Here bias is 27 / 2 = 13, so i takes 27 samples from -13 to 13 and (i + 13) / 3 spreads them
    // over taps 0 to 8; the middle tap, 4, gets i = -1, 0 and 1.
    const int bias = kRank * kTaps / 2;
    for (int i = -bias; i <= bias; ++i)
      k[static_cast<size_t>((i + bias) / kRank)] += std::exp(-static_cast<double>(i * i) / (2.0 * kRank * kRank));
    double sum = 0;
    for (const double w : k) sum += w;
    // Weights that sum to 1 leave an evenly coloured area at its value.
    for (double& w : k) w /= sum;
    return k;
  }();
  return kernel;
}

// Rounds halves up; the clamp keeps a sum that floating-point error pushes past 65535 from leaving
// the range of the cast.
uint16_t ToQuantum(double aValue) {
  return static_cast<uint16_t>(std::clamp(std::floor(aValue + 0.5), 0.0, 65535.0));
}

// One pass of the kernel along rows (aStep 3: the next pixel) or columns (aStep 3 * width).
void Pass(const TQuantumPicture& aIn, TQuantumPicture& aOut, bool aAlongRows) {
  // aOut must already have the size of aIn and be another picture, since later pixels still read
  // the unsmoothed neighbours.
  const std::array<double, kTaps>& k = Kernel();
  const int half = kTaps / 2;
  const int w = aIn.width, h = aIn.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum[3] = {0, 0, 0};
      for (int t = -half; t <= half; ++t) {
        const int sx = aAlongRows ? std::clamp(x + t, 0, w - 1) : x;
        const int sy = aAlongRows ? y : std::clamp(y + t, 0, h - 1);
        const uint16_t* p = &aIn.rgb[(static_cast<size_t>(sy) * w + sx) * 3];
        const double weight = k[static_cast<size_t>(t + half)];
        sum[0] += weight * p[0];
        sum[1] += weight * p[1];
        sum[2] += weight * p[2];
      }
      uint16_t* q = &aOut.rgb[(static_cast<size_t>(y) * w + x) * 3];
      for (int c = 0; c < 3; ++c) q[c] = ToQuantum(sum[c]);
    }
  }
}

}  // namespace

TQuantumPicture QuantumPicture(const QImage& aImage, const QRect& aRegion) {
  const QRect r = aRegion.intersected(aImage.rect());
  const QImage image = aImage.format() == QImage::Format_ARGB32 || aImage.format() == QImage::Format_RGB32
                           ? aImage
                           : aImage.convertToFormat(QImage::Format_ARGB32);
  TQuantumPicture out;
  out.width = std::max(r.width(), 0);
  // A region wholly outside the image leaves an empty picture.
  out.height = std::max(r.height(), 0);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(r.top() + y)) + r.left();
    uint16_t* q = &out.rgb[static_cast<size_t>(y) * out.width * 3];
    for (int x = 0; x < out.width; ++x) {
      *q++ = static_cast<uint16_t>(qRed(row[x]) * 257);
      *q++ = static_cast<uint16_t>(qGreen(row[x]) * 257);
      *q++ = static_cast<uint16_t>(qBlue(row[x]) * 257);
    }
  }
  return out;
}

TQuantumPicture BlurOnePixel(const TQuantumPicture& aPicture) {
  // The copies serve to give both targets their size; the passes overwrite every value.
  TQuantumPicture across = aPicture, out = aPicture;
  if (aPicture.width == 0 || aPicture.height == 0) return out;
  Pass(aPicture, across, true);
  Pass(across, out, false);
  return out;
}

TQuantumPicture EightBit(const TQuantumPicture& aPicture) {
  TQuantumPicture out = aPicture;
  // Rounds to the nearest multiple of 257: 128 becomes 0, 129 becomes 257, and 65535 stays as it
  // is.
  for (uint16_t& v : out.rgb) v = static_cast<uint16_t>((v + 128u) / 257u * 257u);
  return out;
}

long DifferingPixels(const TQuantumPicture& aA, const TQuantumPicture& aB, double aFuzz) {
  if (aA.width != aB.width || aA.height != aB.height) return -1;
  const double fuzz = aFuzz * 65535.0;
  long count = 0;
  for (size_t i = 0; i < aA.rgb.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) {
      // The difference must exceed the fuzz: at 0.25 the bound is 16383.75, so 16383 passes and
      // 16384 counts. The break counts a pixel once however many channels differ.
      if (std::abs(static_cast<double>(aA.rgb[i + c]) - aB.rgb[i + c]) > fuzz) {
        ++count;
        break;
      }
    }
  }
  return count;
}

std::vector<uint8_t> GreyLevels(const QImage& aImage) {
  const QImage image = aImage.format() == QImage::Format_ARGB32 || aImage.format() == QImage::Format_RGB32
                           ? aImage
                           : aImage.convertToFormat(QImage::Format_ARGB32);
  std::vector<uint8_t> out(static_cast<size_t>(image.width()) * image.height());
  size_t i = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const double luma = 257.0 * (0.212656 * qRed(row[x]) + 0.715158 * qGreen(row[x]) + 0.072186 * qBlue(row[x]));
      // Rounding comes before the cut, so white, whose sum may fall a hair below 65535, still
      // gives 255. Pure red gives 13936, and 13936 / 257 is cut to 54.
      out[i++] = static_cast<uint8_t>(ToQuantum(luma) / 257u);
    }
  }
  return out;
}

}  // namespace pnd::test
