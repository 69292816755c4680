// The fuzz targets the replay program holds. Each target's source is compiled with its entry
// points renamed to PondariFuzzInput_<name> and PondariFuzzInit_<name>; the build generates the
// table of them (replay_targets.cpp in the build tree).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pnd::fuzz {

struct TReplayTarget {
  const char* name;
  int (*testOneInput)(const uint8_t* data, size_t size);
  int (*initialize)(int* argc, char*** argv);  // nullptr for a target without one
};

// The target of that name, or nullptr.
const TReplayTarget* FindReplayTarget(const char* aName);

}  // namespace pnd::fuzz
