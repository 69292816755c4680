/*
 * Verifies the barcode symbols of several libraries and then times those libraries against one
 * another with Google Benchmark. CheckAndRun sends each check through CheckSymbols, which writes
 * the modules as images, has them decoded where the tool is present and compares size and text. If
 * all checks pass, RunInterleaved runs the benchmarks, which must already be registered, through
 * TMedianReporter. The reporter gathers medians during the run, so its summary comes last.
 */
#include "bench/barcodes/barcode_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "support/barcode_reader.h"
#include "support/test_support.h"

namespace pnd::bench {

const std::string& Text100() {
  static const std::string text = [] {
    const std::string base =
        "Lot 2024-06-01/A17; Qty=42 pcs. Ref <X9-ab> Pondari Ltd, Main St 7! Batch 12345678901234567";
    std::string s = base;
    while (s.size() < 100) s += " z";
    // The base has 91 characters and each round adds two, so five rounds reach 101 and this cut
    // brings the text to exactly 100.
    s.resize(100);
    return s;
  }();
  return text;
}

// A view without a copy: the string must outlive the span and stay unmodified while it is used.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

namespace {

// PDF417 rows are one module high in the symbol; the image gives each three pixel rows' worth so
// that the reader sees the row structure.
test::ModuleRows ImageRows(const std::string& format, const std::vector<std::string>& rows) {
  // Affects the image alone; CheckSymbols measures the original rows, so 13 codeword rows still
  // count as 13 although the image gets 39.
  if (format != "PDF417") return rows;
  test::ModuleRows out;
  for (const auto& r : rows)
    for (int i = 0; i < 3; ++i) out.push_back(r);
  return out;
}

}  // namespace

bool CheckSymbols(const std::string& aFormat, int aRows, int aCols, const std::vector<TSymbol>& aSymbols,
                  const std::string& aText) {
  const bool canDecode = test::HaveTool("ZXingReader");
  // The process id keeps benchmark programs running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("pondari-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> files;
  for (size_t i = 0; i < aSymbols.size(); ++i) {
    files.push_back((dir / (aFormat + "_" + std::to_string(i) + ".pgm")).string());
    test::WriteModulesPgm(files.back(), ImageRows(aFormat, aSymbols[i].rows), 3, 10);
  }
  std::vector<test::DecodeResult> decoded;
  if (canDecode) decoded = test::DecodeFiles(files);
  // The images are done with once decoding returns; below, the paths serve just as keys.
  std::filesystem::remove_all(dir);

  bool ok = true;
  std::printf("%s symbols of %zu bytes, expected %d x %d modules:\n", aFormat.c_str(), aText.size(), aRows, aCols);
  for (size_t i = 0; i < aSymbols.size(); ++i) {
    const TSymbol& s = aSymbols[i];
    const int rows = static_cast<int>(s.rows.size());
    // A symbol without rows counts as 0 columns, which avoids reading a first row that does not
    // exist.
    const int cols = rows ? static_cast<int>(s.rows[0].size()) : 0;
    const bool sized = rows == aRows && cols == aCols &&
                       std::all_of(s.rows.begin(), s.rows.end(), [&](const auto& r) { return r.size() == s.rows[0].size(); });
    bool decodes = false;
    if (canDecode) {
      // Matched by file name, so the order of the results does not matter and an absent result
      // counts as not decoded.
      const auto it = std::find_if(decoded.begin(), decoded.end(), [&](const auto& d) { return d.file == files[i]; });
      decodes = it != decoded.end() && it->found && it->format == aFormat && it->bytes == aText;
    }
    // The loop goes on after a failure so that each library gets its line. Differing modules are
    // reported but do not fail the check.
    ok = ok && sized && (decodes || !canDecode);
    std::printf("  %-12s %3d x %-3d %s  %s  %s\n", s.library.c_str(), rows, cols, sized ? "size ok" : "WRONG SIZE",
                !canDecode ? "not decoded (no ZXingReader)" : decodes ? "decodes" : "DOES NOT DECODE",
                i == 0 ? "" : s.rows == aSymbols[0].rows ? "same modules as the first" : "other modules");
  }
  // Brings the lines out before CheckAndRun writes its failure message to stderr.
  std::fflush(stdout);
  return ok;
}

namespace {

// Keeps the median of each benchmark's repetitions while the console shows every aggregate.
class TMedianReporter : public benchmark::ConsoleReporter {
 public:
  struct TMedian {
    double cpu = 0, real = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.str()] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary(const std::string& ours) const {
    // The unit holds while the benchmarks keep the library's default time unit.
    std::printf("\nmedians (ns per symbol):\n");
    for (const auto& [name, m] : medians_) std::printf("  %-28s cpu %10.0f  real %10.0f\n", name.c_str(), m.cpu, m.real);
    for (const auto& [name, m] : medians_) {
      const auto slash = name.find('/');
      // All text after the first slash must equal ours, so a name with a further part is listed
      // above but starts no comparison.
      if (slash == std::string::npos || name.substr(slash + 1) != ours) continue;
      const std::string family = name.substr(0, slash);
      // The prefix test must come first: it ensures that the other name is long enough for substr.
      // A ratio of 0.5 means ours needs half the CPU time.
      for (const auto& [other, o] : medians_)
        // Variants of ours ("<ours>Fresh") are shown, not compared.
        if (other.rfind(family + "/", 0) == 0 && other.substr(slash + 1).rfind(ours, 0) != 0 && o.cpu > 0)
          std::printf("ratio %s: %s / %s = %.3f\n", family.c_str(), ours.c_str(), other.substr(slash + 1).c_str(),
                      m.cpu / o.cpu);
    }
  }

 private:
  std::map<std::string, TMedian> medians_;
};

}  // namespace

int RunInterleaved(int argc, char** argv, const std::string& aOurs) {
  // Defaults first, so that the caller's own --benchmark_* arguments, parsed later, win.
  std::vector<char*> args = {argv[0]};
  // Writable arrays rather than literals, because Initialize takes char**.
  static char repetitions[] = "--benchmark_repetitions=15";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.05";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  for (char* a : {repetitions, interleave, minTime, aggregates}) args.push_back(a);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  // Added after count is taken, so the list ends in a null pointer as argv does without counting
  // it.
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  // Initialize has removed the arguments it knows and lowered count; anything left besides the
  // program name ends the run with code 1.
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(aOurs);
  benchmark::Shutdown();
  return 0;
}

int CheckAndRun(int argc, char** argv, const std::vector<TSymbolCheck>& aChecks) {
  bool ok = true;
  // The call stands left of && so that later checks still run and print after one has failed.
  for (const auto& c : aChecks) ok = CheckSymbols(c.format, c.rows, c.cols, c.symbols, c.text) && ok;
  if (!ok) {
    std::fprintf(stderr, "a symbol is not the expected one; nothing timed\n");
    return 1;
  }
  return RunInterleaved(argc, argv, "Pondari");
}

}  // namespace pnd::bench
