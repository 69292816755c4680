// Memory of the text layer's caches under many distinct inputs, as a busy host brings them: the
// shaped-text cache (a budget of 8 MiB per thread, render/text/text_shape.cpp) after a million distinct
// short texts on one thread and on eight threads at once, and the per-name face maps of the
// measurement and the shaper after many distinct font names. It reports the growth of
// the resident set (VmRSS) and its peak (VmHWM, reset before each case) over the state before the
// case, in MiB, and the growth per thread against the budget.
//
//   render_text_cache_memory [texts per thread (1000000)] [font names (200000)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "render/render_startup.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace {

using namespace pnd;

constexpr double kBudgetMiB = 8;

// A field of /proc/self/status in MiB.
double StatusMiB(const char* aField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(aField) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024;
  return 0;
}

void ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
}

// The n-th distinct text: a label text in Latin, Arabic or Chinese with a serial number.
std::string Text(size_t aThread, size_t aN) {
  static const char* const kStems[] = {"Lot ", "\xD9\x85\xD9\x86\xD8\xAA\xD8\xAC ", "\xE4\xBA\xA7\xE5\x93\x81 "};
  return kStems[aN % 3] + std::to_string(aThread) + "-" + std::to_string(aN);
}

void ShapeMany(size_t aThread, size_t aCount) {
  const TShapeFace* face = ShapeFaceFor("DejaVu Sans", false, false);
  for (size_t i = 0; i < aCount; ++i) ShapeText(Text(aThread, i), face);
}

struct TFigures {
  double rss, peak, seconds;
};

template <class F>
TFigures Measure(F&& aCase) {
  ResetPeak();
  const double before = StatusMiB("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  aCase();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {StatusMiB("VmRSS") - before, StatusMiB("VmHWM") - before, seconds};
}

void Report(const char* aCase, int aThreads, const TFigures& f) {
  std::printf("%-46s threads %d  RSS +%7.1f MiB  peak +%7.1f MiB  per thread +%6.1f MiB (%.2f x budget)  %.1f s\n",
              aCase, aThreads, f.rss, f.peak, f.peak / aThreads, f.peak / aThreads / kBudgetMiB, f.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t texts = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const size_t names = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200000;
  StartupRender();
  // Faces loaded and fallback orders sorted before anything is counted.
  ShapeMany(0, 300);
  ClearShapeCache();
  std::printf("shaped-text cache budget %.0f MiB per thread; %zu distinct texts per thread\n", kBudgetMiB, texts);

  Report("distinct texts shaped", 1, Measure([&] { ShapeMany(1, texts); }));
  Report("distinct texts shaped", 8, Measure([&] {
           std::vector<std::thread> threads;
           for (size_t t = 0; t < 8; ++t)
             threads.emplace_back([t, texts] {
               ShapeMany(10 + t, 300);  // the thread's own faces first
               ShapeMany(10 + t, texts);
             });
           for (std::thread& th : threads) th.join();
         }));

  // Distinct font names: measured and shaped faces asked by name.
  const TFigures f = Measure([&] {
    for (size_t i = 0; i < names; ++i) {
      const std::string name = "Family " + std::to_string(i);
      int32_t asc = 0, des = 0, und = 0, lh = 0;
      double ratio = 0;
      TPNDCalc::FontSettings(name, 4000, false, false, asc, des, und, lh, ratio);
      ShapeFaceFor(name, true, false);
    }
  });
  std::printf("%-46s %zu names  RSS +%7.1f MiB  peak +%7.1f MiB  %.3f ms a name\n", "distinct font names", names,
              f.rss, f.peak, f.seconds * 1000 / static_cast<double>(names));
  return 0;
}
