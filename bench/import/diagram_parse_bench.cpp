// Diagram texts are parsed whole when a document loads them, so parsing must stay linear in the
// text and cheap per line; the patterns are compiled once per process, never per line.
#include <benchmark/benchmark.h>

#include <string>

#include "import/diagram_parsers.h"
#include "import/regex.h"

namespace {

using namespace pnd;

std::string Flowchart(int64_t lines) {
  std::string s = "graph LR\n";
  for (int64_t i = 0; i < lines; ++i)
    s += "n" + std::to_string(i) + "[Step " + std::to_string(i) + "] -->|next| n" + std::to_string(i / 2) +
         "{Check &amp; go}\n";
  return s;
}

std::string Sequence(int64_t lines) {
  std::string s = "sequenceDiagram\n";
  for (int64_t i = 0; i < lines; ++i)
    s += "p" + std::to_string(i % 500) + "->>p" + std::to_string((i * 7) % 500) + ": message " +
         std::to_string(i) + "\n";
  return s;
}

std::string MindMap(int64_t lines) {
  std::string s = "mindmap\n  root((Centre))\n";
  for (int64_t i = 0; i < lines; ++i) s += std::string(4 + 2 * static_cast<size_t>(i % 4), ' ') + "Idea " + std::to_string(i) + "\n";
  return s;
}

template <std::string (*Make)(int64_t)>
void BM_Parse(benchmark::State& state) {
  const std::string text = Make(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ParseDiagram(text, TQZLDiagramFormat::dgAuto));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK_TEMPLATE(BM_Parse, Flowchart)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(BM_Parse, Sequence)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(BM_Parse, MindMap)->Arg(100)->Arg(1000)->Arg(10000);

// Side by side: one node reference matched with the shared compiled pattern, and with the same
// pattern compiled for the call, as a parser that compiled per line would do.
constexpr const char* kNodeRef =
    R"~(^\s*(\w+(?:[-.]\w+)*)\s*(\(\[[^\]]*\]\)|\[\[[^\]]*\]\]|\[\([^\)]*\)\]|\(\(\([^\)]*\)\)\)|\(\([^\)]*\)\)|\{\{[^\}]*\}\}|\[/[^\]]*\\\]|\[\\[^\]]*/\]|\[/[^\]]*/\]|\[\\[^\]]*\\\]|>[^\]]*\]|\[[^\]]*\]|\{[^\}]*\}|\([^\)]*\))?)~";
constexpr const char* kLine = "n42[Step 42] -->|next| n21{Check}";

void BM_NodeRefSharedPattern(benchmark::State& state) {
  static const TRegex re(kNodeRef);
  for (auto _ : state) benchmark::DoNotOptimize(re.Match(kLine));
}
BENCHMARK(BM_NodeRefSharedPattern);

void BM_NodeRefCompiledPerCall(benchmark::State& state) {
  for (auto _ : state) {
    const TRegex re(kNodeRef);
    benchmark::DoNotOptimize(re.Match(kLine));
  }
}
BENCHMARK(BM_NodeRefCompiledPerCall);

}  // namespace
