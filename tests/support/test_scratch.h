// Scratch file names of the running test, in the program's scratch folder (PONDARI_TEST_TMP, which
// every test program defines).
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace pnd::test {

// "<scratch folder>/<test name>-<aName>": tests that run at the same time keep their files apart.
inline std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
         aName;
}

}  // namespace pnd::test
