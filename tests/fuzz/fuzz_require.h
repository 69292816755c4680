// A property check of the fuzz targets: names the violated property and aborts, which libFuzzer
// and the replay driver report with the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define PND_FUZZ_REQUIRE(condition)                                                              \
  do {                                                                                           \
    if (!(condition)) {                                                                          \
      std::fprintf(stderr, "fuzz property violated at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                              \
    }                                                                                            \
  } while (false)
