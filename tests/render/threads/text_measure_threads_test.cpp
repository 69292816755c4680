// Measuring on several threads at once. Built and run under ThreadSanitizer too
// (bash scripts/tsan.sh), since the address and undefined-behaviour sanitizers do not see races.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "render/text/text_measure.h"

namespace pnd {
namespace {

struct TFont {
  const char* family;
  int32_t height;
  bool bold, italic;
};

const TFont kFonts[] = {
    {"Arial", 3000, false, false},
    {"Verdana", 8000, true, false},
    {"Times New Roman", 4233, false, true},
    {"Courier New", 2320, false, false},
    {"Segoe UI", 3527, true, true},
};

const char* const kTexts[] = {
    "10 cm",
    "Pondari label with a paragraph of several words that wraps in a narrow box",
    "Zeile eins\r\nZeile zwei\n\nGrüße \xF0\x9F\x98\x80 und mehr",
};

// Everything one font gives: metrics, widths and the laid-out lines of every wrap, as numbers.
std::vector<int64_t> MeasureAll(const TFont& f) {
  std::vector<int64_t> out;
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(f.family, f.height, f.bold, f.italic, asc, des, und, lh, ratio);
  out.insert(out.end(), {asc, des, und, lh, static_cast<int64_t>(ratio * 1e12)});
  for (const char* text : kTexts) {
    out.push_back(TPNDCalc::CalcTxtSize(text));
    TxtLines lines;
    auto keep = [&](int32_t result) {
      out.push_back(result);
      for (const TQZLTxtInf& l : lines) out.insert(out.end(), {l.txF, l.txT, l.bX, l.bY});
    };
    keep(TPNDCalc::CalcTxtPts(text, lines, 60000, 0, 1000, 500, TQZLHorzAlign::haCenter,
                              TQZLVertAlign::vaTop, 1.2f));
    keep(TPNDCalc::CalcTxtPts(text, lines, 80000, 40000, 0, 0, TQZLHorzAlign::haRight,
                              TQZLVertAlign::vaCenter, 1.0f));
    keep(TPNDCalc::CalcFlowTxtPoints(text, lines, 90000, 50000, 0, 1000,
                                     TQZLFlowType::ftEllipse, 1.0f));
    TPNDCalc::BitmapFontSettings(f.family, f.height, f.bold, f.italic, asc, des, und);
    out.insert(out.end(), {asc, des});
    keep(TPNDCalc::CalcBitmapTxtPts(text, lines, 70000, 0, 500, 500, TQZLHorzAlign::haLeft,
                                    TQZLVertAlign::vaTop));
  }
  return out;
}

TEST(TextMeasureThreads, ThreadsMeasuringDifferentFontsAtOnceGiveTheSingleThreadNumbers) {
  constexpr size_t kFontCount = std::size(kFonts);
  std::vector<std::vector<int64_t>> reference;
  for (const TFont& f : kFonts) reference.push_back(MeasureAll(f));

  constexpr int kThreads = 6;
  constexpr int kRounds = 40;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the fonts in its own order, so that at any moment the threads hold
      // different fonts and every call interleaves with other threads' calls.
      for (int round = 0; round < kRounds; ++round) {
        const size_t i = (static_cast<size_t>(t) * 3 + static_cast<size_t>(round)) % kFontCount;
        if (MeasureAll(kFonts[i]) != reference[i]) ++mismatches[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(TextMeasureThreads, AFontSetOnAnotherThreadDoesNotChangeWhatThisThreadMeasures) {
  // The steps are forced into the order that broke a process-wide cache: A sets its font, B sets
  // another one, then A measures in what it set.
  std::barrier sync(2);
  int32_t widthA = 0, widthB = 0;
  double ratioA = 0;
  std::thread a([&] {
    int32_t asc, des, und, lh;
    TPNDCalc::FontSettings("Arial", 3000, false, false, asc, des, und, lh, ratioA);
    sync.arrive_and_wait();  // B sets its font now
    sync.arrive_and_wait();
    widthA = TPNDCalc::CalcTxtSize("10 cm");
    // The same key is still cached here, whatever B did.
    double again = 0;
    TPNDCalc::FontSettings("Arial", 3000, false, false, asc, des, und, lh, again);
    EXPECT_EQ(again, ratioA);
  });
  std::thread b([&] {
    sync.arrive_and_wait();
    int32_t asc, des, und, lh;
    double ratio;
    TPNDCalc::FontSettings("Verdana", 8000, true, false, asc, des, und, lh, ratio);
    widthB = TPNDCalc::CalcTxtSize("10 cm");
    sync.arrive_and_wait();
  });
  a.join();
  b.join();

  int32_t asc, des, und, lh;
  double ratio;
  TPNDCalc::FontSettings("Arial", 3000, false, false, asc, des, und, lh, ratio);
  EXPECT_EQ(widthA, TPNDCalc::CalcTxtSize("10 cm"));
  EXPECT_EQ(ratioA, ratio);
  TPNDCalc::FontSettings("Verdana", 8000, true, false, asc, des, und, lh, ratio);
  EXPECT_EQ(widthB, TPNDCalc::CalcTxtSize("10 cm"));
  EXPECT_NE(widthA, widthB);
}

}  // namespace
}  // namespace pnd
