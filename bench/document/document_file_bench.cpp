// Saving and loading whole documents in both forms, at 1,000, 10,000 and 100,000 items: lines and
// rectangles, and a mix with texts and barcodes whose loading measures their texts and encodes
// their codes. Beside the JSON cases, nlohmann's own parse and dump of the same text, the floor any
// JSON load or save stands on.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "component/component_startup.h"
#include "component/pondari_vcl.h"
#include "render/text_components.h"

namespace {

using pnd::TPondariVCL;

enum Mix { kShapes, kMixed };

// N items on a 100 mm grid: lines and rectangles, or a quarter each of lines, rectangles, texts
// and barcodes.
std::unique_ptr<TPondariVCL> Build(Mix aMix, int aCount) {
  pnd::StartupComponent();
  auto doc = pnd::TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetOptions(pnd::TPondariOptions{pnd::TPondariOption::loUniqueID});  // no undo history
  const int kinds = aMix == kShapes ? 2 : 4;
  for (int i = 0; i < aCount; ++i) {
    const int64_t x = (i % 100) * 1000, y = (i / 100) * 1000;
    switch (i % kinds) {
      case 0: doc->NewLine(x, y, x + 800, y + 500); break;
      case 1: doc->NewRectangle(x, y, 800, 600); break;
      case 2: dynamic_cast<pnd::TPNDText&>(*doc->NewText(x, y)).SetText("Item " + std::to_string(i)); break;
      default: doc->NewBarcode(x, y, "P" + std::to_string(100000 + i), pnd::TQZLBarType::btCODE128B); break;
    }
  }
  return doc;
}

// Documents and their two forms, built once per case.
struct Forms {
  std::unique_ptr<TPondariVCL> doc;
  std::string bytes, text;
};

Forms& FormsOf(Mix aMix, int aCount) {
  static std::map<std::pair<int, int>, Forms> cache;
  Forms& f = cache[{aMix, aCount}];
  if (!f.doc) {
    f.doc = Build(aMix, aCount);
    f.bytes = f.doc->SaveToStream();
    f.text = f.doc->GetJsonString(false);
  }
  return f;
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

template <Mix M>
void SaveBinary(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.doc->SaveToStream());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
  Finish(state);
}

template <Mix M>
void LoadBinary(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  auto doc = pnd::TPNDBaseLabel::Create<TPondariVCL>();
  for (auto _ : state) doc->LoadFromStream(f.bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
  Finish(state);
}

template <Mix M>
void SaveJson(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.doc->GetJsonString(false));
  Finish(state);
}

template <Mix M>
void LoadJson(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  auto doc = pnd::TPNDBaseLabel::Create<TPondariVCL>();
  for (auto _ : state) doc->LoadFromJson(f.text);
  Finish(state);
}

// The same text through nlohmann alone.
template <Mix M>
void NlohmannParse(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(f.text));
  Finish(state);
}

template <Mix M>
void NlohmannDump(benchmark::State& state) {
  Forms& f = FormsOf(M, static_cast<int>(state.range(0)));
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(f.text);
  for (auto _ : state) benchmark::DoNotOptimize(parsed.dump(1, '\t'));
  Finish(state);
}

#define PND_DOCUMENT_BENCH(fn)                                                                               \
  BENCHMARK_TEMPLATE(fn, kShapes)->Name(#fn "/shapes")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond); \
  BENCHMARK_TEMPLATE(fn, kMixed)->Name(#fn "/mixed")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)

PND_DOCUMENT_BENCH(SaveBinary);
PND_DOCUMENT_BENCH(LoadBinary);
PND_DOCUMENT_BENCH(SaveJson);
PND_DOCUMENT_BENCH(NlohmannDump);
PND_DOCUMENT_BENCH(LoadJson);
PND_DOCUMENT_BENCH(NlohmannParse);

}  // namespace
