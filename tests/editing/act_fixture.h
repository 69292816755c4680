// The editor's action state is one per process: every test that touches it starts and ends with it
// zeroed, so that no test sees another's tool or points.
#pragma once

#include <gtest/gtest.h>

#include "editing/edit_action.h"

namespace pnd::test {

class TActFixture : public ::testing::Test {
 protected:
  void SetUp() override { TAct::Clear(); }
  void TearDown() override { TAct::Clear(); }
};

}  // namespace pnd::test
