// The text layer's content lexer reads any bytes as a content stream token by token as qpdf's
// tokenizer does: the same tokens at the same places with the same values, up to the end or the
// first bad token (see content_tokens_check.h).
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/content_tokens_check.h"
#include "tests/fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = pnd::fuzz::ContentTokensDiffer(std::string(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  PND_FUZZ_REQUIRE(problem.empty());
  return 0;
}
