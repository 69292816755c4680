// Replays fuzz inputs without libFuzzer: the first argument names the target, and every file named
// after it, and every regular file below every folder named there, goes once through the target's
// entry point, in name order so that a failure is reproducible. All targets link into this one
// program, each with its entry points renamed (replay_targets.h). The target's own checks abort on a violated property, and the
// sanitizers of the test build abort on memory and undefined-behaviour faults.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/replay_targets.h"

namespace {

std::vector<std::filesystem::path> CollectInputs(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    const fs::path arg(argv[i]);
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(arg)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
      std::exit(2);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const pnd::fuzz::TReplayTarget* target = argc > 1 ? pnd::fuzz::FindReplayTarget(argv[1]) : nullptr;
  if (!target) {
    std::fprintf(stderr, "replay: usage: %s TARGET INPUTS... (no target named %s)\n", argv[0],
                 argc > 1 ? argv[1] : "");
    return 2;
  }
  if (target->initialize) target->initialize(&argc, &argv);
  const auto files = CollectInputs(argc, argv);
  if (files.empty()) {
    std::fprintf(stderr, "replay: no corpus inputs found\n");
    return 2;
  }
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.string().c_str(), bytes.size());
    target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs passed\n", files.size());
  return 0;
}
