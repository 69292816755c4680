// Saving and loading a whole mixed document in both forms at 10,000, 100,000 and 1,000,000 items,
// each beside its baseline in the same run:
//
// - BinarySave: the binary form written (items per second).
// - BinaryLoad: the same bytes read into a fresh document with the default options (unique IDs and
//   undo on, as a host opens a file). "vs_save" is the load's time over the save's, both timed in
//   the same iteration (the save before the load, with no intersection search running);
//   "items_per_s" the load's rate; "free_ns_per_item" what freeing the loaded document costs
//   afterwards (untimed in the load, as a host that opens over a document pays it).
// - JsonLoadSave: the JSON text loaded, then the loaded document saved as JSON again, beside
//   nlohmann's own parse of the same text and dump of that DOM (indented with one tab, the file's
//   form), the DOM freed: the floor any JSON load or save stands on. "vs_nlohmann" is
//   (load + save) over (parse + dump); "load_ms", "save_ms", "parse_ms" and "dump_ms" are the
//   four parts per iteration, "save_us_per_item" the save's per-item cost.
// - JsonSave: the JSON text of the same document built as one string (GetJsonString), beside
//   nlohmann's dump of the DOM of that text (built once, untimed); "vs_dump" is save over dump.
// - JsonSaveFile: the document saved as a JSON file (SaveToFile: a temporary file renamed over the
//   target), beside nlohmann's dump of the same DOM written to a file with one write.
//   For both, "save_ns_per_item" and "dump_ns_per_item" at the three sizes show whether the cost
//   per item stays flat. The files go to the temporary folder (TMPDIR=/dev/shm keeps the disk out).
//
// The mix is a sixth each of lines, rectangles, four-point polygons, circles, texts and Code 128
// barcodes on a 100 mm grid; loading measures the texts and encodes the codes.
//
// Times are CPU seconds of the calling thread (manual time). Run pinned to one core, e.g.
//   taskset -c 3 document_file_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// Peak memory of a load is measured by document_file_peak (one load per process).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "document_file_mix.h"
#include "component/pondari_vcl.h"

namespace {

using pnd::TPondariVCL;

// Documents and their two forms, built once per count.
struct Forms {
  std::unique_ptr<TPondariVCL> doc;
  std::string bytes, text;
};

Forms& FormsOf(int aCount) {
  static std::map<int, Forms> cache;
  Forms& f = cache[aCount];
  if (!f.doc) {
    f.doc = pnd::bench::MixedDocument(aCount);
    // The intersection search that building started would run beside every save of the
    // document, on the same core; the saves measure the save alone.
    f.doc->StopIntersections();
    f.bytes = f.doc->SaveToStream();
    f.text = f.doc->GetJsonString(false);
  }
  return f;
}

// CPU time of the calling thread: the machine the figures come from is shared, and a pinned
// process that waits for its core would otherwise be charged for the wait. The intersection
// search that every load starts runs on the document's own thread and is left out (its own
// benchmark measures it); what the load does on the caller's thread to start it is counted.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BinarySave(benchmark::State& state) {
  Forms& f = FormsOf(static_cast<int>(state.range(0)));
  double save = 0;
  for (auto _ : state) {
    const auto t0 = Now();
    benchmark::DoNotOptimize(f.doc->SaveToStream());
    const auto t1 = Now();
    save += t1 - t0;
    state.SetIterationTime(t1 - t0);
  }
  const double n = static_cast<double>(state.range(0)) * static_cast<double>(state.iterations());
  state.counters["items_per_s"] = n / save;
  state.counters["save_ns_per_item"] = 1e9 * save / n;
}

void BinaryLoad(benchmark::State& state) {
  Forms& f = FormsOf(static_cast<int>(state.range(0)));
  double load = 0, save = 0, free = 0;
  for (auto _ : state) {
    // The save runs first, while no other document's intersection search is under way: after
    // the load, the search that the load starts would share the core and the caches with it, and
    // the two sides would no longer compare the same work.
    const auto t0 = Now();
    benchmark::DoNotOptimize(f.doc->SaveToStream());
    const auto t1 = Now();
    // Loaded into a fresh document, as the save writes from one: the freeing of a previous
    // content is no part of reading a record, and is reported apart ("free_ns_per_item").
    auto doc = pnd::TPNDBaseLabel::Create<TPondariVCL>();
    const auto t2 = Now();
    doc->LoadFromStream(f.bytes);
    const auto t3 = Now();
    doc.reset();
    const auto t4 = Now();
    save += t1 - t0;
    load += t3 - t2;
    free += t4 - t3;
    state.SetIterationTime(t3 - t2);
  }
  const double n = static_cast<double>(state.range(0)) * static_cast<double>(state.iterations());
  state.counters["items_per_s"] = n / load;
  state.counters["vs_save"] = load / save;
  state.counters["load_ns_per_item"] = 1e9 * load / n;
  state.counters["free_ns_per_item"] = 1e9 * free / n;
}

void JsonLoadSave(benchmark::State& state) {
  Forms& f = FormsOf(static_cast<int>(state.range(0)));
  double load = 0, save = 0, parse = 0, dump = 0;
  for (auto _ : state) {
    auto doc = pnd::TPNDBaseLabel::Create<TPondariVCL>();  // as BinaryLoad: a fresh document
    const auto t0 = Now();
    doc->LoadFromJson(f.text);
    const auto t1 = Now();
    std::string saved = doc->GetJsonString(false);
    const auto t2 = Now();
    benchmark::DoNotOptimize(saved.data());
    doc.reset();
    // The baseline frees its DOM within its time, as the load frees the one it reads.
    const auto t3 = Now();
    auto parsed = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::parse(f.text));
    const auto t4 = Now();
    std::string dumped = parsed->dump(1, '\t');
    parsed.reset();
    const auto t5 = Now();
    benchmark::DoNotOptimize(dumped.data());
    parse += t4 - t3;
    dump += t5 - t4;
    load += t1 - t0;
    save += t2 - t1;
    state.SetIterationTime(t2 - t0);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["vs_nlohmann"] = (load + save) / (parse + dump);
  state.counters["load_ms"] = 1e3 * load / it;
  state.counters["save_ms"] = 1e3 * save / it;
  state.counters["parse_ms"] = 1e3 * parse / it;
  state.counters["dump_ms"] = 1e3 * dump / it;
  state.counters["save_us_per_item"] = 1e6 * save / (it * static_cast<double>(state.range(0)));
}

// The save's and the dump's times per item, and their ratio.
void SaveCounters(benchmark::State& state, double aSave, double aDump) {
  const double n = static_cast<double>(state.range(0)) * static_cast<double>(state.iterations());
  state.counters["vs_dump"] = aSave / aDump;
  state.counters["save_ns_per_item"] = 1e9 * aSave / n;
  state.counters["dump_ns_per_item"] = 1e9 * aDump / n;
}

void JsonSave(benchmark::State& state) {
  Forms& f = FormsOf(static_cast<int>(state.range(0)));
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(f.text);
  double save = 0, dump = 0;
  for (auto _ : state) {
    const auto t0 = Now();
    std::string saved = f.doc->GetJsonString(false);
    const auto t1 = Now();
    std::string dumped = parsed.dump(1, '\t');
    const auto t2 = Now();
    benchmark::DoNotOptimize(saved.data());
    benchmark::DoNotOptimize(dumped.data());
    save += t1 - t0;
    dump += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  SaveCounters(state, save, dump);
}

void JsonSaveFile(benchmark::State& state) {
  Forms& f = FormsOf(static_cast<int>(state.range(0)));
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(f.text);
  const auto dir = std::filesystem::temp_directory_path();
  const std::string name = "document_file_bench-" + std::to_string(::getpid());
  const std::string saved = (dir / (name + ".json")).string(), dumped = (dir / (name + "-dump.json")).string();
  double save = 0, dump = 0;
  for (auto _ : state) {
    const auto t0 = Now();
    f.doc->SaveToFile(saved);
    const auto t1 = Now();
    {
      const std::string text = parsed.dump(1, '\t');
      std::ofstream(dumped, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const auto t2 = Now();
    save += t1 - t0;
    dump += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  std::filesystem::remove(saved);
  std::filesystem::remove(dumped);
  SaveCounters(state, save, dump);
}

BENCHMARK(BinarySave)->ArgName("items")->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryLoad)->ArgName("items")->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JsonLoadSave)->ArgName("items")->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JsonSave)->ArgName("items")->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JsonSaveFile)->ArgName("items")->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
