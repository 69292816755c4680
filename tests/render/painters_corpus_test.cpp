// Every input of the painters' fuzz corpus (tests/fuzz/corpus/painters) read, drawn and printed
// through the fuzz target's own entry point, as an ordinary test.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/paint_support.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace pnd {
namespace {

const auto* const kGui = ::testing::AddGlobalTestEnvironment(new test::QtGuiEnvironment);

TEST(PaintersCorpusTest, EveryInputReplays) {
  const std::filesystem::path corpus = std::filesystem::path(PONDARI_TEST_DATA).parent_path() / "../fuzz/corpus/painters";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = test::ReadFileBytes(entry.path().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
        << entry.path();
    ++count;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace pnd
