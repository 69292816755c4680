// Runs a clean-up when the scope ends, also when the work in between throws.
#pragma once

#include <utility>

namespace pnd {

template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : fF(std::move(f)) {}
  ~TScopeExit() { fF(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F fF;
};

}  // namespace pnd
