// PlantUML texts go through the same parse entry as Mermaid texts: every kind routine reads its
// lines once, so the time per line stays flat from 1,000 to 100,000 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "import/diagram_parsers.h"

namespace {

using namespace pnd;

std::string N(int64_t i) { return std::to_string(i); }

std::string ClassFamily(int64_t lines) {
  std::string s = "@startuml\n";
  for (int64_t i = 0; i < lines; ++i)
    s += i % 2 ? "class C" + N(i) + " as K" + N(i) + "\n" : "K" + N(i / 2) + " <|-- [C" + N(i) + "] : is\n";
  return s + "@enduml\n";
}

// A cycle of six lines: an if, one step in each branch, the endif and a step after the join.
std::string Activity(int64_t lines) {
  std::string s = "@startuml\nstart\n";
  for (int64_t i = 0; i < lines; ++i) {
    switch (i % 6) {
      case 0: s += "if (check " + N(i) + ") then (yes)\n"; break;
      case 1: s += ":work " + N(i) + ";\n"; break;
      case 2: s += "else (no)\n"; break;
      case 3: s += ":other " + N(i) + ";\n"; break;
      case 4: s += "endif\n"; break;
      default: s += ":join " + N(i) + ";\n"; break;
    }
  }
  return s + "stop\n@enduml\n";
}

std::string MindMap(int64_t lines) {
  std::string s = "@startmindmap\n* Root\n";
  for (int64_t i = 0; i < lines; ++i)
    s += std::string(2 + static_cast<size_t>(i % 4), i % 3 ? '*' : '-') + " Idea " + N(i) + "\n";
  return s + "@endmindmap\n";
}

// In each group of four lines three keys open an object and the fourth holds a value, indented by
// 2, 4, 6 and 8 spaces.
std::string Json(int64_t lines) {
  std::string s = "@startjson\n{\n";
  for (int64_t i = 0; i < lines; ++i)
    s += std::string(2 + 2 * static_cast<size_t>(i % 4), ' ') + "\"key" + N(i) + "\": " +
         (i % 4 == 3 ? "\"value\",\n" : "{\n");
  return s + "}\n@endjson\n";
}

std::string Sequence(int64_t lines) {
  std::string s = "@startuml\n";
  for (int64_t i = 0; i < lines; ++i)
    s += "p" + N(i % 500) + " -> p" + N((i * 7) % 500) + " : message " + N(i) + "\n";
  return s + "@enduml\n";
}

// The generator is a template argument, so one body serves all kinds, and its text is built before
// the timed loop.
template <std::string (*Make)(int64_t)>
void BM_PlantUML(benchmark::State& state) {
  const std::string text = Make(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ParseDiagram(text, TQZLDiagramFormat::dgAuto));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  // Items are the generated lines only; the few fixed lines around them are not counted.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Each size is ten times the one before, so a flat time per line shows as a steady items rate.
BENCHMARK_TEMPLATE(BM_PlantUML, ClassFamily)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlantUML, Activity)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlantUML, MindMap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlantUML, Json)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlantUML, Sequence)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
