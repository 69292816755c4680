// Eight threads painting texts in five faces and eight scripts for the first time, which registers
// each face file they draw from with Qt's font database (and so with fontconfig), while the main
// thread measures texts in families it has not measured before, which makes fontconfig sort a new
// fallback order for each. fontconfig's configuration is one per process: registering changes it
// while the sorting reads it. Run under ThreadSanitizer by scripts/tsan.sh (label "threads").
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QPainter>

#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "support/gui_environment.h"
#include "support/measured_width.h"
#include "support/script_samples.h"

namespace pnd {
namespace {

const char* const kFaces[] = {"DejaVu Sans", "Liberation Serif", "Liberation Mono", "DejaVu Serif", "Noto Sans"};

// The first eight scripts of the shop's samples: Arabic to emoji.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const test::TScriptSample& s : test::ScriptSamples())
    if (texts.size() < 8) texts.emplace_back(s.text);
  return texts;
}

// One text painted alone into a small image, as a label painter draws it.
QImage Painted(const char* aFace, bool aBold, const std::string& aText) {
  QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(4, 28);
  PaintText(painter, PaintFace(aFace, aBold, false), aText, 18.5, 0xFF000000, 0, false);
  painter.end();
  return image;
}

bool HasInk(const QImage& aImage) {
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      if (aImage.pixel(x, y) != 0xFFFFFFFFu) return true;
  return false;
}

// Families the main thread has not measured: each needs fontconfig's fallback order for itself
// (the texts hold scripts the family lacks), and each unknown name a new match.
const char* const kMeasured[] = {"Noto Sans Armenian", "Noto Sans Georgian", "Noto Sans Ethiopic", "Noto Sans Cherokee",
                                 "Noto Sans Bengali", "Noto Kufi Arabic", "Noto Rashi Hebrew", "DejaVu Sans Mono",
                                 "Noto Sans Glagolitic", "Noto Sans Coptic", "No such family 1", "No such family 2"};

TEST(FontRegistrationThreads, PaintersRegisterFacesWhileTheMainThreadSortsFallbacks) {
  const std::vector<std::string> texts = Texts();
  const std::string mixed = texts[0] + " " + texts[4] + " " + texts[2];
  constexpr int kThreads = 8;
  std::barrier start(kThreads + 1);
  std::vector<std::vector<QImage>> painted(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Each thread walks faces and scripts in its own order.
      for (size_t k = 0; k < std::size(kFaces) * texts.size(); ++k) {
        const size_t f = (k + static_cast<size_t>(t)) % std::size(kFaces);
        const size_t s = (k / std::size(kFaces) + static_cast<size_t>(t)) % texts.size();
        painted[static_cast<size_t>(t)].push_back(Painted(kFaces[f], t % 2 == 1, texts[s]));
      }
    });
  start.arrive_and_wait();
  std::vector<int32_t> widths;
  for (const char* family : kMeasured) widths.push_back(test::MeasuredWidth(family, mixed));
  for (std::thread& th : threads) th.join();

  // Each picture is the one this thread paints alone, and each width the one it measures again.
  for (int t = 0; t < kThreads; ++t) {
    for (size_t k = 0; k < painted[static_cast<size_t>(t)].size(); ++k) {
      const size_t f = (k + static_cast<size_t>(t)) % std::size(kFaces);
      const size_t s = (k / std::size(kFaces) + static_cast<size_t>(t)) % texts.size();
      const QImage& image = painted[static_cast<size_t>(t)][k];
      EXPECT_TRUE(HasInk(image)) << "thread " << t << ", " << kFaces[f] << ", " << texts[s];
      EXPECT_EQ(image, Painted(kFaces[f], t % 2 == 1, texts[s])) << "thread " << t << ", " << kFaces[f] << ", " << texts[s];
    }
  }
  for (size_t i = 0; i < std::size(kMeasured); ++i) {
    EXPECT_GT(widths[i], 0) << kMeasured[i];
    EXPECT_EQ(widths[i], test::MeasuredWidth(kMeasured[i], mixed)) << kMeasured[i];
  }
}

}  // namespace
}  // namespace pnd
