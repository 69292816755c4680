// The families the machine's font list offers, for tests that go through every one of them.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace pnd::test {

// Every family name `fc-list : family` reports, sorted (a face listed under several names, as
// "DejaVu Sans,DejaVu Sans Condensed", gives each of them).
inline std::vector<std::string> InstalledFamilies() {
  std::set<std::string> names;
  std::istringstream lines(RunCommand("fc-list : family"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream parts(line);
    for (std::string name; std::getline(parts, name, ',');)
      if (!name.empty()) names.insert(name);
  }
  return {names.begin(), names.end()};
}

}  // namespace pnd::test
