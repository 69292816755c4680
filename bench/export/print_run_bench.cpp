// A long non-Latin print run into one PDF file, three ways side by side in one process:
//  - Qt alone: the engine's painters drawing the sheet straight into a plain QPrinter's PDF file;
//  - the component's print job with its PDF text layer off (nothing recorded, the file as Qt
//    wrote it): the job's own cost beside Qt alone;
//  - the component's print job as it is (the text layer recorded and added).
// The labels: an A4 sheet of 3 x 7, each a frame, a Devanagari and an Arabic text and a picture,
// the texts bound to a CSV file whose every record differs (its number in both texts). Both
// texts are set in Liberation Sans, as a user who types them leaves it: their faces are found by
// fallback. Each pass runs on a thread of its own, as the print job does, so that no pass finds
// the per-thread caches warm from the one before. Every iteration runs the three passes, in an
// order that turns round from one iteration to the next. Counters (medians over the iterations):
// seconds of each pass (qt_s, off_s, full_s), the ratios to Qt alone (of the wall time, and of
// the process's CPU time, which other programs on a shared core do not blur), each pass's peak resident
// memory above what the process held before it (MB) and the files' bytes. Run one case a
// process (bench/export/print_run_side_by_side.sh), so that the cases do not share a heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QPrinter>

#include "bench/export/component_bench.h"
#include "bench/export/non_latin_sheet.h"
#include "render/pdf/pdf_text_layer.h"
#include "tests/component/print_sheet.h"

namespace {

using namespace pnd;

std::string Scratch(const std::string& aName) { return bench::Scratch("print_run_bench", aName); }

// The printer list of the print job: one printer writing aFile, with the text layer on or off.
class TPrinters : public test::TPdfPrinters {
 public:
  TPrinters(std::string aFile, bool aLayer) : TPdfPrinters(std::move(aFile)), fLayer(aLayer) {}
  void PreparePrinter(QPrinter& aPrinter, int aIndex) const override {
    TPdfPrinters::PreparePrinter(aPrinter, aIndex);
    if (auto* record = dynamic_cast<TPdfTextRecord*>(&aPrinter)) record->SetRecording(fLayer);
  }

 private:
  bool fLayer;
};

// The process's peak resident memory (MB) from the last ResetPeak on, and what it holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double StatusMB(const char* aKey) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(aKey, 0) == 0) return std::stod(line.substr(std::string(aKey).size())) / 1024;
  return 0;
}

struct TPass {
  std::vector<double> seconds, cpuSeconds, peakMB;
  uint64_t bytes = 0;
  double Median(std::vector<double> v) const {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
};

// aBody on a thread of its own, timed, with its peak memory above the process's before it.
template <class F>
void Measure(TPass& aPass, const std::string& aFile, F&& aBody) {
  ResetPeak();
  const double before = StatusMB("VmRSS:");
  const double c0 = bench::ProcessSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  std::thread(aBody).join();
  aPass.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  aPass.cpuSeconds.push_back(bench::ProcessSeconds() - c0);
  aPass.peakMB.push_back(StatusMB("VmHWM:") - before);
  aPass.bytes = static_cast<uint64_t>(std::filesystem::file_size(aFile));
}

void BM_NonLatinPrintRun(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const std::string plainFile = Scratch("plain.pdf"), offFile = Scratch("off.pdf"), fullFile = Scratch("full.pdf");
  const auto off = std::make_shared<TPrinters>(offFile, false), full = std::make_shared<TPrinters>(fullFile, true);
  auto job = [](TPondariVCL& aDoc, const std::shared_ptr<TPrinters>& aPrinters) {
    return [&aDoc, aPrinters] {
      aDoc.SetPrinterList(aPrinters);
      aDoc.PrintInfo().SetPrinterIndex(0);
      aDoc.Print();
      aDoc.WaitIdle();
    };
  };
  // Once untimed, on one sheet's worth of labels: the fonts loaded, the picture read.
  {
    auto sheet = bench::NonLatinSheet(21, "print_run_bench");
    std::thread(job(*sheet, full)).join();
    std::thread([&] { bench::PrintPlain(*sheet, plainFile); }).join();
  }
  auto doc = bench::NonLatinSheet(labels, "print_run_bench");
  TPass qt, layerOff, layerOn;
  const std::vector<std::pair<TPass*, std::function<void()>>> passes = {
      {&qt, [&] { bench::PrintPlain(*doc, plainFile); }}, {&layerOff, job(*doc, off)}, {&layerOn, job(*doc, full)}};
  size_t turn = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < passes.size(); ++k) {
      const auto& [pass, body] = passes[(turn + k) % passes.size()];
      Measure(*pass, pass == &qt ? plainFile : pass == &layerOff ? offFile : fullFile, body);
      if (!doc->LastJobError().empty()) state.SkipWithError(doc->LastJobError().c_str());
    }
    ++turn;
    state.SetIterationTime(layerOn.seconds.back());
  }
  const double q = qt.Median(qt.seconds), o = layerOff.Median(layerOff.seconds), f = layerOn.Median(layerOn.seconds);
  state.counters["qt_s"] = q;
  state.counters["off_s"] = o;
  state.counters["full_s"] = f;
  state.counters["off_ratio"] = q > 0 ? o / q : 0;
  state.counters["full_ratio"] = q > 0 ? f / q : 0;
  const double qc = qt.Median(qt.cpuSeconds);
  state.counters["off_cpu_ratio"] = qc > 0 ? layerOff.Median(layerOff.cpuSeconds) / qc : 0;
  state.counters["full_cpu_ratio"] = qc > 0 ? layerOn.Median(layerOn.cpuSeconds) / qc : 0;
  state.counters["qt_peak_mb"] = qt.Median(qt.peakMB);
  state.counters["off_peak_mb"] = layerOff.Median(layerOff.peakMB);
  state.counters["full_peak_mb"] = layerOn.Median(layerOn.peakMB);
  state.counters["qt_bytes"] = static_cast<double>(qt.bytes);
  state.counters["off_bytes"] = static_cast<double>(layerOff.bytes);
  state.counters["full_bytes"] = static_cast<double>(layerOn.bytes);
}
BENCHMARK(BM_NonLatinPrintRun)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(50000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
