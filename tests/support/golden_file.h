// Golden files: committed expected output that a test compares byte for byte.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace pnd::test {

// A file of the test program's data folder (PONDARI_TEST_DATA, which every test program defines).
inline std::string TestDataPath(const std::string& aName) { return std::string(PONDARI_TEST_DATA) + "/" + aName; }

// Compares bytes with the committed golden file at path; PONDARI_UPDATE_GOLDEN=1 writes the file
// instead.
inline void ExpectGoldenFile(const std::string& path, const std::string& bytes) {
  if (const char* update = std::getenv("PONDARI_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    WriteFileBytes(path, bytes);
    return;
  }
  EXPECT_EQ(ReadFileBytes(path), bytes) << "golden file " << path;
}

}  // namespace pnd::test
