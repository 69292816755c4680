// The text layer's content lexer reads any bytes as a content stream token by token as qpdf's
// tokenizer does: the same tokens at the same places with the same values, up to the end or the
// first bad token; and its operator reader reads the same operators as those tokens give
// (see content_tokens_check.h).
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/content_tokens_check.h"
#include "tests/fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string problem = pnd::fuzz::ContentTokensDiffer(input);
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  PND_FUZZ_REQUIRE(problem.empty());
  const std::string operators = pnd::fuzz::ContentOperatorsDiffer(input);
  if (!operators.empty()) std::fprintf(stderr, "operator reader: %s\n", operators.c_str());
  PND_FUZZ_REQUIRE(operators.empty());
  return 0;
}
