// Peak memory of loading a JSON document, beside the memory of nlohmann's DOM of the same file:
// one operation per process, so that nothing freed before it hides in the figure.
//
//   document_file_peak write <items> <file.json>   saves the benchmarks' mixed document
//   document_file_peak parse <file.json>           nlohmann parses the file (streamed) into a DOM
//   document_file_peak load <file.json>            the document loads the file
//
// Each prints the resident size before the operation, the peak resident size during it (the
// process's high-water mark) and the difference, in MB. The load's rise over the parse's rise is
// the load's memory in units of the DOM.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "document_file_mix.h"

namespace {

// A line "Key:   1234 kB" of /proc/self/status, in MB.
double StatusMB(const char* aKey) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(aKey) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
  return 0;
}

// Resets the high-water mark to the present resident size.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 4) {
    pnd::bench::MixedDocument(std::atoi(argv[2]))->SaveToFile(argv[3]);
    return 0;
  }
  if ((mode != "parse" && mode != "load") || argc != 3) {
    std::fprintf(stderr, "usage: %s write <items> <file.json> | parse <file.json> | load <file.json>\n", argv[0]);
    return 2;
  }
  pnd::StartupComponent();
  auto doc = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  ResetPeak();
  const double before = StatusMB("VmRSS");
  size_t count = 0;
  if (mode == "parse") {
    std::ifstream in(argv[2], std::ios::binary);
    const nlohmann::ordered_json dom = nlohmann::ordered_json::parse(in);
    count = dom["Items"].size();
  } else {
    doc->LoadFromFile(argv[2]);
    count = static_cast<size_t>(doc->ItemsCount());
  }
  const double peak = StatusMB("VmHWM");
  std::printf("%s items=%zu rss_before_mb=%.1f peak_mb=%.1f rise_mb=%.1f\n", mode.c_str(), count, before, peak,
              peak - before);
  return 0;
}
