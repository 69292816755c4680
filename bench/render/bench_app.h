// The GUI application and the measuring services the painting benchmarks need, started once.
#pragma once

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

// A case beside its plain baseline in one run: every iteration runs aPrepare untimed, then aCase,
// then aPlain, each timed on its own, so that both meet the same machine state. The iteration time
// reported is the case's (the benchmark uses manual time); the counters give the plain code's time
// per iteration (plain_ms) and the case over the plain code (ratio).
template <class P, class F, class G>
void Beside(benchmark::State& state, P&& aPrepare, F&& aCase, G&& aPlain) {
  using Clock = std::chrono::steady_clock;
  double caseSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    aPrepare();
    const auto t0 = Clock::now();
    aCase();
    const auto t1 = Clock::now();
    aPlain();
    const auto t2 = Clock::now();
    const double c = std::chrono::duration<double>(t1 - t0).count();
    caseSeconds += c;
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(c);
  }
  if (state.iterations() == 0 || plainSeconds <= 0) return;
  state.counters["plain_ms"] = 1000 * plainSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = caseSeconds / plainSeconds;
}

template <class F, class G>
void Beside(benchmark::State& state, F&& aCase, G&& aPlain) {
  Beside(state, [] {}, std::forward<F>(aCase), std::forward<G>(aPlain));
}

}  // namespace pnd::bench
