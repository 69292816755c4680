// The background intersection search over 1,000 to 400,000 visible items at one density: lines,
// 5-point polylines, rectangles and polygons, and a tenth circles, arcs and ellipses. The whole
// run as the document does it (the copy of the items on the main thread, the worker's indexed
// loop, the swap; wall time), and the loop alone with the index beside the plain all-pairs loop
// over the same copy (CPU time). Targets on one core: 1,000 items under 100 ms, 10,000 under 1 s,
// and each tenfold count within fifteen times the time and memory. The counter "points" is the
// published list's length, "capped" 1 when the search stopped at its limit.
//
// Memory: "peak_mb" is how far the run raised the process's peak resident size above the peak it
// had reached before (the document and its copy included); run one count per process
// (--benchmark_filter=Scale/items:400000/) for a figure of that count alone.
//
// BM_IntersectionLong: a long drawing, as a parcel map or a long sheet gives: item i at column
// i mod 100 and row i / 100 of a 1 mm grid, in turn a line, a rectangle, a text, a Code 128
// barcode, a circle of 0.3 mm radius and a QR code. The drawing keeps its width of 100 columns
// as it grows, so every vertical side's line runs the whole drawing's length past circles it
// never meets, while the crossings grow with the count. Target: 400,000 items within ten times
// the time of 100,000. Building the drawing of 1,000,000 items takes longer than its search.
//
// BM_IntersectionStopAfterLoad: a document is loaded (which starts a run), and 10 ms later the
// search is stopped as the document's destruction does; the time is that stop's alone.
// BM_IntersectionDestroyAfterLoad: the same document destroyed 10 ms after its load, the whole
// destruction, beside the destruction of one whose worker had already ended.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/intersections.h"
#include "render/text_components.h"

namespace pnd {
namespace {

// The mixes: every tenth item a curve (kMixed); no curves (kStraight); only curves (kCurves).
enum TMix { kMixed, kStraight, kCurves };

std::unique_ptr<TPondariVCL> Drawing(int aItems, TMix aMix = kMixed) {
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  // About 100 items per 100 mm square, whatever the count.
  const int64_t side = static_cast<int64_t>(std::sqrt(aItems / 100.0) * 100000);
  doc->Measure().SetPaperSizeMM(float(side / 1000 + 50), float(side / 1000 + 50));
  doc->Measure().SetLabelSizeMM(float(side / 1000 + 50), float(side / 1000 + 50));
  std::mt19937 rng(42);
  const auto at = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  doc->BeginUpdate(false);
  for (int i = 0; i < aItems; ++i) {
    const int64_t x = at(10000, side), y = at(10000, side);
    const auto near = [&] { return at(-15000, 15000); };
    if (aMix == kCurves || (aMix == kMixed && i % 10 == 9)) {
      switch (i / 10 % 3) {
        case 0: doc->NewCircle(x, y, at(1000, 8000)); break;
        case 1: doc->NewArc3P(x, y, x + at(1000, 8000), y + at(-8000, 8000), x + at(2000, 12000), y); break;
        default: doc->NewEllipse(x, y, at(1000, 8000), at(1000, 8000)); break;
      }
      continue;
    }
    switch (i % 4) {
      case 0: doc->NewLine(x, y, x + near(), y + near()); break;
      case 1: {
        std::vector<int64_t> p{x, y};
        for (int k = 0; k < 4; ++k) p.insert(p.end(), {p[p.size() - 2] + near() / 2, p[p.size() - 1] + near() / 2});
        doc->NewPolyLine(p);
        break;
      }
      case 2: doc->NewRectangle(x, y, at(1000, 12000), at(1000, 12000)); break;
      default: doc->NewPolygon({x, y, x + near(), y + near(), x + near(), y + near(), x + near(), y + near()}); break;
    }
  }
  doc->EndUpdate();
  return doc;
}

std::unique_ptr<TPondariVCL> LongDrawing(int aItems) {
  StartupComponent();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const float length = float(aItems / 100 + 10);
  doc->Measure().SetPaperSizeMM(110, length);
  doc->Measure().SetLabelSizeMM(110, length);
  // Without undo history and the unique-ID test, whose scan over the items per fixed-ID kind
  // would make building a large drawing quadratic; the items are the same.
  const TPondariOptions options = doc->Options();
  doc->SetOptions(TPondariOptions{});
  doc->BeginUpdate(false);
  for (int i = 0; i < aItems; ++i) {
    const int64_t x = (i % 100) * 1000 + 1000, y = (i / 100) * 1000 + 1000;
    switch (i % 6) {
      case 0: doc->NewLine(x, y, x + 800, y + 500); break;
      case 1: doc->NewRectangle(x, y, 800, 600); break;
      case 2: dynamic_cast<TPNDText&>(*doc->NewText(x, y)).SetText("Item " + std::to_string(i)); break;
      case 3: doc->NewBarcode(x, y, "P" + std::to_string(100000 + i), TQZLBarType::btCODE128B); break;
      case 4: doc->NewCircle(x + 400, y + 400, 300); break;
      default: doc->NewQRCode(x, y, "Q" + std::to_string(i)); break;
    }
  }
  doc->EndUpdate();
  doc->SetOptions(options);
  return doc;
}

double PeakMB() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return double(use.ru_maxrss) / 1024.0;
}

// Whole runs on aDoc as the document does them: the counter "process_cpu_ms" is the process's CPU
// time per run, which covers the worker too (on a loaded machine wall time does not show what the
// run costs).
void TimeRuns(benchmark::State& state, TPondariVCL& aDoc) {
  std::clock_t cpu = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    aDoc.CheckIntersetions();
    aDoc.WaitIntersections();
    cpu += std::clock() - start;
  }
  state.counters["points"] = aDoc.IntersectionCount();
  state.counters["process_cpu_ms"] = 1000.0 * double(cpu) / CLOCKS_PER_SEC / double(state.iterations());
}

void BM_IntersectionRun(benchmark::State& state) { TimeRuns(state, *Drawing(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_IntersectionRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Whole runs on aDoc with the memory they take and whether they reached the limit.
void TimeScaleRuns(benchmark::State& state, TPondariVCL& aDoc) {
  const double before = PeakMB();
  TimeRuns(state, aDoc);
  state.counters["capped"] = aDoc.IntersectionsCapped() ? 1 : 0;
  state.counters["peak_mb"] = PeakMB() - before;
}

// The whole run at growing counts, with its memory.
void BM_IntersectionScale(benchmark::State& state) { TimeScaleRuns(state, *Drawing(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_IntersectionScale)->ArgName("items")->Arg(10000)->Arg(100000)->Arg(400000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The whole run on the long drawing, with its memory.
void BM_IntersectionLong(benchmark::State& state) { TimeScaleRuns(state, *LongDrawing(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_IntersectionLong)->ArgName("items")->Arg(100000)->Arg(400000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same over the two halves of the mix. A straight item crosses a curve wherever its whole
// line does, and at one density a line across a page of n items meets about sqrt(n) times as
// many curves: the mixed drawing's crossings grow about 32 times per tenfold count, the list
// the search must give. Straight items among themselves and curves among themselves cross only
// nearby, so their crossings, and the work of the index, grow with the count.
void BM_IntersectionScaleMix(benchmark::State& state) {
  TimeScaleRuns(state, *Drawing(static_cast<int>(state.range(0)), static_cast<TMix>(state.range(1))));
}
BENCHMARK(BM_IntersectionScaleMix)->ArgNames({"items", "mix"})->ArgsProduct({{10000, 100000, 400000}, {kStraight, kCurves}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// Waits 10 ms into the run aDoc started, then stops it as the document's destruction does: the
// time of that stop alone. Answers the CPU time both threads spent in the stop, in milliseconds:
// the rest of the wall time is waiting for a core.
double TimeStopAfter10ms(benchmark::State& state, TPondariVCL& aDoc) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::clock_t cpu = std::clock();
  const auto start = std::chrono::steady_clock::now();
  aDoc.StopIntersections();
  state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
}

void BM_IntersectionStopAfterLoad(benchmark::State& state) {
  const std::string stream = Drawing(static_cast<int>(state.range(0)))->SaveToStream();
  double cpu = 0;
  for (auto _ : state) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromStream(stream);
    cpu += TimeStopAfter10ms(state, *doc);
  }
  state.counters["stop_cpu_ms"] = cpu / double(state.iterations());
}
// The same stop 10 ms after a run was asked for on a built document, as the end of a load asks
// for one: a load of that many items takes minutes of its own.
void BM_IntersectionStopAfterStart(benchmark::State& state) {
  auto doc = Drawing(static_cast<int>(state.range(0)));
  double cpu = 0;
  for (auto _ : state) {
    doc->CheckIntersetions();
    cpu += TimeStopAfter10ms(state, *doc);
  }
  state.counters["stop_cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK(BM_IntersectionStopAfterStart)->ArgName("items")->Arg(400000)->Iterations(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_IntersectionStopAfterLoad)->ArgName("items")->Arg(400000)->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The document destroyed 10 ms after a load (range 1), or after its run has been stopped and has
// had a second to end (range 0: the destruction of the items alone, with no worker to wait for).
// The time is the whole destruction; the difference between the two is the wait for the worker.
void BM_IntersectionDestroyAfterLoad(benchmark::State& state) {
  const std::string stream = Drawing(static_cast<int>(state.range(0)))->SaveToStream();
  for (auto _ : state) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromStream(stream);
    if (state.range(1) == 0) {
      doc->StopIntersections();
      std::this_thread::sleep_for(std::chrono::seconds(1));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    doc.reset();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_IntersectionDestroyAfterLoad)->ArgNames({"items", "running"})->Args({400000, 1})->Args({400000, 0})
    ->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The loop alone over the same copy, on the benchmark's own thread (so that its CPU time is the
// loop's): with the index (range 1) and plain (range 0).
void BM_IntersectionLoop(benchmark::State& state) {
  auto doc = Drawing(static_cast<int>(state.range(0)));
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  size_t points = 0;
  for (auto _ : state) {
    std::vector<TIntSecPoint> list;
    CrossSnapshot(shots, state.range(1) != 0, nullptr, list);
    points = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["points"] = double(points);
}
BENCHMARK(BM_IntersectionLoop)->ArgNames({"items", "indexed"})->Args({1000, 1})->Args({1000, 0})->Args({10000, 1})
    ->Args({10000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace pnd
