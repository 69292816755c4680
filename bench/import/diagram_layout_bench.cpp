// Flow charts loaded from Mermaid texts: the whole load (parse, clear, layout and the closing
// recalculation of every box and label) beside the parse alone, for 50 nodes with 60 edges and
// 500 nodes with 600 edges. The layout's share is the difference of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "import/diagram_parsers.h"

namespace {

using namespace pnd;

// n nodes of varied shapes in a tree of forward edges, then n / 5 more edges, half of them back
// to an earlier node; every third edge has a label.
std::string Flowchart(int64_t n) {
  const char* const shapes[][2] = {{"[", "]"}, {"(", ")"}, {"{", "}"}, {"([", "])"}, {"[(", ")]"}, {"{{", "}}"}};
  std::string s = "flowchart TD\n";
  for (int64_t i = 0; i < n; ++i) {
    const auto& shape = shapes[i % 6];
    s += "N" + std::to_string(i) + shape[0] + "Step " + std::to_string(i) + " of the work" + shape[1] + "\n";
  }
  int64_t edges = 0;
  auto edge = [&](int64_t from, int64_t to) {
    s += "N" + std::to_string(from) + (edges % 3 == 0 ? " -->|case " + std::to_string(edges) + "| " : " --> ") + "N" +
         std::to_string(to) + "\n";
    ++edges;
  };
  for (int64_t i = 1; i < n; ++i) edge((i - 1) / 2, i);
  for (int64_t k = 0; edges < n + n / 5; ++k) {
    const int64_t a = (k * 7 + 3) % n, b = (k * 13 + 5) % n;
    if (k % 2 == 0) edge(std::max(a, b), std::min(a, b));  // back to an earlier node
    else edge(std::min(a, b), std::max(a, b));
  }
  return s;
}

void Start() {
  static const bool started = [] {
    StartupComponent();
    return true;
  }();
  (void)started;
}

void BM_LoadMermaidFlowchart(benchmark::State& state) {
  Start();
  const std::string text = Flowchart(state.range(0));
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  for (auto _ : state) benchmark::DoNotOptimize(TPNDFactory::LoadMermaid(*doc, text));
  state.counters["items"] = doc->ItemsCount();
}
BENCHMARK(BM_LoadMermaidFlowchart)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ParseFlowchart(benchmark::State& state) {
  const std::string text = Flowchart(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ParseDiagram(text, TQZLDiagramFormat::dgMermaid));
}
BENCHMARK(BM_ParseFlowchart)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
