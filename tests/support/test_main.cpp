// Test entry point: starts the engine's services for the layer under test, then runs GoogleTest.
#include <cstdlib>

#include <gtest/gtest.h>

#include PONDARI_STARTUP_HEADER

int main(int argc, char** argv) {
  // Qt tests must never need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  PONDARI_STARTUP();
  return RUN_ALL_TESTS();
}
