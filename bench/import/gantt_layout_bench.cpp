// A Gantt chart is built whole when a text is loaded: the time per task stays flat from 100 to
// 10,000 tasks, the closing recalculation of every bar included.
#include <benchmark/benchmark.h>

#include <string>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "import/gantt_parser.h"

namespace {

using namespace pnd;

TDateTime FixedToday() { return EncodeDateTime(2024, 6, 10); }

std::string Chart(int64_t tasks) {
  std::string s = "@startgantt\nProject starts 2024-01-01\n";
  for (int64_t i = 0; i < tasks; ++i) {
    const std::string name = "[Task " + std::to_string(i) + "]";
    s += name + " lasts " + std::to_string(1 + i % 9) + " days\n";
    if (i > 0) s += "[Task " + std::to_string(i - 1) + "]->" + name + "\n";
    if (i % 4 == 0) s += name + " is " + std::to_string(i % 100) + "% complete\n";
  }
  return s + "@endgantt\n";
}

void BM_LoadGantt(benchmark::State& state) {
  static const bool started = [] {
    StartupComponent();
    SetGanttToday(&FixedToday);
    return true;
  }();
  (void)started;
  const std::string text = Chart(state.range(0));
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  for (auto _ : state) benchmark::DoNotOptimize(TPNDFactory::LoadGantt(*doc, text));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadGantt)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
