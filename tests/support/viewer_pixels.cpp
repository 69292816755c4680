// pondari_viewer_pixels: the pixel work of scripts/svg-viewer-check.py for one file's renders, in
// one process instead of an ImageMagick run per render and per pair.
//
//   pondari_viewer_pixels LEFT TOP RIGHT BOTTOM RENDER.png...
//
// For each render it writes the grey levels beside it (RENDER.gray.pgm, binary PGM: ImageMagick's
// `-colorspace Gray -depth 8`); then, for each pair i < j of renders, prints "i j count": the pixels
// of the page (LEFT..RIGHT x TOP..BOTTOM, in pixels) that differ between the two, both blurred by
// one pixel and written to 8 bits first, at a fuzz of 25 % - ImageMagick's count for
// `-crop -blur 0x1` into a PPM file and `compare -metric AE -fuzz 25%` (support/image_difference.h).
// A count of -1: the page does not lie inside both renders. Exit status 2 when a render cannot be
// read or its grey levels written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "support/image_difference.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: pondari_viewer_pixels LEFT TOP RIGHT BOTTOM RENDER.png...\n");
    return 2;
  }
  const int left = std::atoi(argv[1]), top = std::atoi(argv[2]), right = std::atoi(argv[3]),
            bottom = std::atoi(argv[4]);
  const QRect page(left, top, right - left, bottom - top);
  std::vector<pnd::test::TQuantumPicture> blurred;
  std::vector<bool> fits;
  for (int i = 5; i < argc; ++i) {
    const std::string path = argv[i];
    const QImage image(QString::fromStdString(path));
    if (image.isNull()) {
      std::fprintf(stderr, "pondari_viewer_pixels: cannot read %s\n", path.c_str());
      return 2;
    }
    const std::vector<uint8_t> grey = pnd::test::GreyLevels(image);
    const std::string greyPath = path.substr(0, path.size() - (path.ends_with(".png") ? 4 : 0)) + ".gray.pgm";
    FILE* f = std::fopen(greyPath.c_str(), "wb");
    const bool written = f != nullptr && std::fprintf(f, "P5\n%d %d\n255\n", image.width(), image.height()) > 0 &&
                         std::fwrite(grey.data(), 1, grey.size(), f) == grey.size();
    if (f == nullptr || std::fclose(f) != 0 || !written) {
      std::fprintf(stderr, "pondari_viewer_pixels: cannot write %s\n", greyPath.c_str());
      return 2;
    }
    fits.push_back(!page.isEmpty() && image.rect().contains(page));
    blurred.push_back(fits.back() ? pnd::test::EightBitOpaque(pnd::test::BlurOnePixel(
                                        pnd::test::QuantumPicture(image.copy(page))))
                                  : pnd::test::TQuantumPicture{});
  }
  for (size_t i = 0; i < blurred.size(); ++i)
    for (size_t j = i + 1; j < blurred.size(); ++j)
      std::printf("%zu %zu %lld\n", i, j,
                  fits[i] && fits[j] ? static_cast<long long>(pnd::test::DifferingPixels(blurred[i], blurred[j])) : -1LL);
  return 0;
}
