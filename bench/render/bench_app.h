// The GUI application and the measuring services the painting benchmarks need, started once.
#pragma once

#include <time.h>

#include <chrono>
#include <utility>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "render/render_startup.h"

namespace pnd::bench {

inline QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupRender();
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// One PDF page of aWidthMM x aHeightMM at aDpi, painted by aPaint into memory; its size in bytes.
template <class F>
qint64 PdfPageBytes(double aWidthMM, double aHeightMM, int aDpi, F&& aPaint) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(aDpi);
  writer.setPageSize(QPageSize(QSizeF(aWidthMM, aHeightMM), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  {
    QPainter painter(&writer);
    aPaint(painter);
  }
  return buffer.size();
}

// The CPU time of the whole process (the jobs' worker threads included), in seconds.
inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A case beside its plain baseline in one run: every iteration runs aPrepare untimed, then aCase
// and aPlain, each timed on its own, so that both meet the same machine state. Which of the two
// runs first alternates from iteration to iteration: the first pass after the preparation pays for
// what the preparation disturbed, whichever code it is. The iteration time reported is the case's
// (the benchmark uses manual time); the counters give the plain code's time per iteration
// (plain_ms), the case over the plain code (ratio) and the same for the CPU time the process spent
// (cpu_ratio), which time taken by other programs on a shared core does not blur. Both run once
// untimed before the iterations.
template <class P, class F, class G>
void Beside(benchmark::State& state, P&& aPrepare, F&& aCase, G&& aPlain) {
  using Clock = std::chrono::steady_clock;
  struct TSpent {
    double wall = 0, cpu = 0;
  };
  auto timed = [](auto& aBody, TSpent& aSpent) {
    const double c0 = ProcessSeconds();
    const auto t0 = Clock::now();
    aBody();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    aSpent.cpu += ProcessSeconds() - c0;
    aSpent.wall += wall;
    return wall;
  };
  // Once untimed: what either code does only once in a process (loading fonts) is no iteration's.
  aPrepare();
  aCase();
  aPlain();
  TSpent spentCase, spentPlain;
  bool caseFirst = true;
  for (auto _ : state) {
    aPrepare();
    double c = 0;
    if (caseFirst) {
      c = timed(aCase, spentCase);
      timed(aPlain, spentPlain);
    } else {
      timed(aPlain, spentPlain);
      c = timed(aCase, spentCase);
    }
    caseFirst = !caseFirst;
    state.SetIterationTime(c);
  }
  if (state.iterations() == 0 || spentPlain.wall <= 0 || spentPlain.cpu <= 0) return;
  state.counters["plain_ms"] = 1000 * spentPlain.wall / static_cast<double>(state.iterations());
  state.counters["ratio"] = spentCase.wall / spentPlain.wall;
  state.counters["cpu_ratio"] = spentCase.cpu / spentPlain.cpu;
}

template <class F, class G>
void Beside(benchmark::State& state, F&& aCase, G&& aPlain) {
  Beside(state, [] {}, std::forward<F>(aCase), std::forward<G>(aPlain));
}

}  // namespace pnd::bench
