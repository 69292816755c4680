#include "support/image_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "support/test_support.h"

namespace pnd::test {

namespace {

constexpr int kTaps = 9;
constexpr int kHalf = kTaps / 2;
constexpr double kFull = 65535.0;

// A Gaussian of sigma 1 sampled at thirds of a pixel (27 samples), each pixel's three summed, then
// the nine normalised to 1.
std::array<double, kTaps> Kernel() {
  constexpr int kRank = 3;
  constexpr int kReach = (kTaps * kRank - 1) / 2;
  std::array<double, kTaps> k{};
  for (int i = -kReach; i <= kReach; ++i)
    k[(i + kReach) / kRank] += std::exp(-static_cast<double>(i * i) / (2.0 * kRank * kRank));
  double sum = 0;
  for (const double v : k) sum += v;
  for (double& v : k) v /= sum;
  return k;
}

const std::array<double, kTaps>& TheKernel() {
  static const std::array<double, kTaps> k = Kernel();
  return k;
}

std::uint16_t Channel(std::uint64_t aPixel, int aChannel) {
  return static_cast<std::uint16_t>(aPixel >> (16 * aChannel));
}

std::uint64_t Quantum(double aV) {
  if (!(aV > 0)) return 0;
  if (aV >= kFull) return 65535;
  return static_cast<std::uint64_t>(std::floor(aV + 0.5));
}

// The kernel over nine pixels: colour weighted by opacity, each channel rounded to a 16-bit step.
std::uint64_t Smoothed(const std::uint64_t (&aTaps)[kTaps]) {
  const auto& k = TheKernel();
  // Where all nine are opaque the weights are the kernel's own: the same sums, half the work.
  static const double kernelSum = [&] {
    double sum = 0;
    for (int t = 0; t < kTaps; ++t) sum += k[t] * (kFull / kFull);
    return sum;
  }();
  static const double opaqueAlpha = [&] {
    double sum = 0;
    for (int t = 0; t < kTaps; ++t) sum += k[t] * kFull;
    return sum;
  }();
  constexpr std::uint64_t kOpaque = std::uint64_t{65535} << 48;
  bool opaque = true;
  for (int t = 0; t < kTaps && opaque; ++t) opaque = (aTaps[t] & kOpaque) == kOpaque;
  double colour[3] = {0, 0, 0};
  if (opaque) {
    for (int t = 0; t < kTaps; ++t) {
      const std::uint64_t p = aTaps[t];
      for (int ch = 0; ch < 3; ++ch) colour[ch] += k[t] * Channel(p, ch);
    }
    std::uint64_t out = Quantum(opaqueAlpha) << 48;
    for (int ch = 0; ch < 3; ++ch) out |= Quantum(colour[ch] / kernelSum) << (16 * ch);
    return out;
  }
  double alpha = 0, weight = 0;
  double plain[3] = {0, 0, 0};
  for (int t = 0; t < kTaps; ++t) {
    const std::uint64_t p = aTaps[t];
    const double a = Channel(p, 3);
    const double wa = k[t] * (a / kFull);
    alpha += k[t] * a;
    weight += wa;
    for (int ch = 0; ch < 3; ++ch) {
      colour[ch] += wa * Channel(p, ch);
      plain[ch] += k[t] * Channel(p, ch);
    }
  }
  std::uint64_t out = Quantum(alpha) << 48;
  for (int ch = 0; ch < 3; ++ch) out |= Quantum(weight > 0 ? colour[ch] / weight : plain[ch]) << (16 * ch);
  return out;
}

// Whether the nine taps around a pixel differ at all: where they are all that pixel, the kernel
// (its weights sum to 1) gives it again. Most of a page is one flat colour; that is the fast path.
bool Varied(const std::uint64_t (&aTaps)[kTaps]) {
  std::uint64_t diff = 0;
  for (int t = 0; t < kTaps; ++t) diff |= aTaps[t] ^ aTaps[kHalf];
  return diff != 0;
}

// Pictures are tens of megabytes, so each pass writes into a buffer of the caller's: a blur reuses
// one scratch buffer instead of mapping (and faulting in) a fresh one per pass.
// Along rows: each row is copied once with its edge pixels repeated kHalf times on both sides, so
// the nine taps of every pixel lie side by side.
void RowPass(const std::vector<std::uint64_t>& aIn, std::vector<std::uint64_t>& aOut, int aW, int aH,
             std::vector<std::uint64_t>& aLine) {
  aOut.resize(aIn.size());
  aLine.resize(static_cast<std::size_t>(aW) + 2 * kHalf);
  for (int y = 0; y < aH; ++y) {
    const std::uint64_t* in = aIn.data() + static_cast<std::ptrdiff_t>(y) * aW;
    std::uint64_t* o = aOut.data() + static_cast<std::ptrdiff_t>(y) * aW;
    std::fill_n(aLine.begin(), kHalf, in[0]);
    std::copy_n(in, aW, aLine.begin() + kHalf);
    std::fill_n(aLine.begin() + kHalf + aW, kHalf, in[aW - 1]);
    const std::uint64_t* line = aLine.data();
    for (int x = 0; x < aW; ++x) {
      std::uint64_t taps[kTaps];
      for (int t = 0; t < kTaps; ++t) taps[t] = line[x + t];
      o[x] = Varied(taps) ? Smoothed(taps) : taps[kHalf];
    }
  }
}

// Along columns, row by row: the nine rows around each output row, the edge rows repeated.
void ColumnPass(const std::vector<std::uint64_t>& aIn, std::vector<std::uint64_t>& aOut, int aW, int aH) {
  aOut.resize(aIn.size());
  for (int y = 0; y < aH; ++y) {
    const std::uint64_t* rows[kTaps];
    for (int t = 0; t < kTaps; ++t)
      rows[t] = aIn.data() + static_cast<std::ptrdiff_t>(std::clamp(y + t - kHalf, 0, aH - 1)) * aW;
    std::uint64_t* o = aOut.data() + static_cast<std::ptrdiff_t>(y) * aW;
    for (int x = 0; x < aW; ++x) {
      std::uint64_t taps[kTaps];
      for (int t = 0; t < kTaps; ++t) taps[t] = rows[t][x];
      o[x] = Varied(taps) ? Smoothed(taps) : taps[kHalf];
    }
  }
}

// One blur of aPicture in place: along rows into aScratch, then along columns back.
void Blur(TQuantumPicture& aPicture, std::vector<std::uint64_t>& aScratch, std::vector<std::uint64_t>& aLine) {
  if (aPicture.px.empty()) return;
  RowPass(aPicture.px, aScratch, aPicture.w, aPicture.h, aLine);
  ColumnPass(aScratch, aPicture.px, aPicture.w, aPicture.h);
}

}  // namespace

// Straight (not premultiplied) 8-bit channels, as a PNG of the picture holds them.
TQuantumPicture QuantumPicture(const QImage& aImage) {
  const QImage img = aImage.convertToFormat(QImage::Format_ARGB32);
  TQuantumPicture p{img.width(), img.height(), {}};
  p.px.reserve(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = row[x];
      p.px.push_back(std::uint64_t{qRed(c) * 257u} | std::uint64_t{qGreen(c) * 257u} << 16 |
                     std::uint64_t{qBlue(c) * 257u} << 32 | std::uint64_t{qAlpha(c) * 257u} << 48);
    }
  }
  return p;
}

TQuantumPicture BlurOnePixel(const TQuantumPicture& aPicture) {
  TQuantumPicture out = aPicture;
  std::vector<std::uint64_t> scratch, line;
  Blur(out, scratch, line);
  return out;
}

TQuantumPicture EightBitOpaque(const TQuantumPicture& aPicture) {
  TQuantumPicture out = aPicture;
  for (std::uint64_t& p : out.px) {
    std::uint64_t q = std::uint64_t{65535} << 48;
    for (int ch = 0; ch < 3; ++ch) q |= std::uint64_t{(Channel(p, ch) + 128u) / 257u * 257u} << (16 * ch);
    p = q;
  }
  return out;
}

std::int64_t DifferingPixels(const TQuantumPicture& aA, const TQuantumPicture& aB) {
  if (aA.w != aB.w || aA.h != aB.h) throw std::invalid_argument("pictures of different sizes");
  // Colour times opacity, both in 16-bit steps: a quarter of the full range is 16384 * 65535.
  constexpr std::int64_t kApart = std::int64_t{16384} * 65535;
  std::int64_t differing = 0;
  for (std::size_t i = 0; i < aA.px.size(); ++i) {
    const std::uint64_t p = aA.px[i], q = aB.px[i];
    if (p == q) continue;
    for (int ch = 0; ch < 3; ++ch) {
      const std::int64_t d = std::int64_t{Channel(p, ch)} * Channel(p, 3) - std::int64_t{Channel(q, ch)} * Channel(q, 3);
      if (d >= kApart || -d >= kApart) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

std::int64_t BlurredDifferingPixels(const QImage& aA, const QImage& aB) {
  if (aA.size() != aB.size()) throw std::invalid_argument("pictures of different sizes");
  std::vector<std::uint64_t> scratch, line;
  TQuantumPicture a = QuantumPicture(aA), b = QuantumPicture(aB);
  Blur(a, scratch, line);
  Blur(a, scratch, line);
  Blur(b, scratch, line);
  return DifferingPixels(a, b);
}

std::vector<std::uint8_t> GreyLevels(const QImage& aImage) {
  const QImage img = aImage.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const double luma = 257.0 * (0.212656 * qRed(row[x]) + 0.715158 * qGreen(row[x]) + 0.072186 * qBlue(row[x]));
      out.push_back(static_cast<std::uint8_t>(Quantum(luma) / 257u));
    }
  }
  return out;
}

std::int64_t ImageMagickDifferingPixels(const QImage& aA, const QImage& aB, const std::string& aTmp) {
  if (!HaveTool("convert")) return -1;
  const std::string a = aTmp + "-a.png", b = aTmp + "-b.png";
  aA.save(QString::fromStdString(a));
  aB.save(QString::fromStdString(b));
  const std::string out = RunCommand("convert '" + a + "' -blur 0x1 '" + b +
                                     "' -blur 0x1 -metric AE -fuzz 25% -compare -format '%[distortion]' info: 2>&1");
  return std::llround(std::atof(out.c_str()));
}

bool CrossCheckWithImageMagick() {
  static const bool on = [] {
    const char* v = std::getenv("PONDARI_TEST_IMAGEMAGICK_COMPARE");
    return v != nullptr && std::string(v) == "1";
  }();
  return on;
}

}  // namespace pnd::test
