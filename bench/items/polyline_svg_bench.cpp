// The SVG element of a polyline of 100 000 points beside snprintf "%.2f" of the same coordinate
// pairs (paper millimetres, as the writer computes them) in the same binary: the cost of the
// project's number formatting against the C library's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/base_label.h"
#include "foundation/startup.h"
#include "items/lines/polyline.h"

namespace {

using namespace pnd;

constexpr int kPoints = 100000;

class TBenchLabel : public TPNDBaseLabel {};

struct TFixture {
  std::unique_ptr<TBenchLabel> doc;
  TPNDBasePolyLine* line = nullptr;
  std::vector<float> mm;  // x, y, x, y ... in millimetres
};

const TFixture& Fixture() {
  static const TFixture f = [] {
    StartupFoundation();
    TFixture t;
    t.doc = std::make_unique<TBenchLabel>();
    t.line = &TPNDBaseItem::Create<TPNDBasePolyLine>(*t.doc, false, kPoints);
    // Coordinates with whole, one- and two-decimal millimetres, as drawings have them.
    for (int i = 1; i <= kPoints; ++i) {
      const int64_t x = (int64_t{i} * 7919) % 200000, y = (int64_t{i} * 104729) % 150000;
      t.line->SetBase(i, x, y);
      t.mm.push_back(t.line->GetValMM(x));
      t.mm.push_back(t.line->GetValMM(y));
    }
    t.line->Update();
    return t;
  }();
  return f;
}

void BM_PolylineWriteSVG(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    std::vector<std::string> svg, defs;
    f.line->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    benchmark::DoNotOptimize(svg);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineWriteSVG)->Unit(benchmark::kMillisecond);

void BM_SnprintfPairs(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    std::string out;
    out.reserve(f.mm.size() * 8);
    char buf[64];
    for (size_t i = 0; i < f.mm.size(); i += 2) {
      const int n = std::snprintf(buf, sizeof buf, "%.2f,%.2f ", static_cast<double>(f.mm[i]),
                                  static_cast<double>(f.mm[i + 1]));
      out.append(buf, static_cast<size_t>(n));
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SnprintfPairs)->Unit(benchmark::kMillisecond);

}  // namespace
