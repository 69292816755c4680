// The print thread raises and clears lsPrint while the main thread opens and closes update
// brackets in the same state set (also built and run under ThreadSanitizer by scripts/tsan.sh):
// no flag of either side may be lost.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "component/pondari_vcl.h"

namespace pnd {
namespace {

TEST(EditingStateThreads, PrintFlagAndBracketsDoNotLoseEachOther) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::atomic<bool> stop{false};
  std::thread printer([&] {
    while (!stop.load()) {
      doc->AddState(TPondariState::lsPrint);
      doc->RemoveState(TPondariState::lsPrint);
    }
    doc->AddState(TPondariState::lsPrint);
  });
  for (int i = 0; i < 20000; ++i) {
    doc->BeginUpdate(i % 2 == 0);
    EXPECT_TRUE(doc->States().Contains(TPondariState::lsUpdating));
    doc->EndUpdate();
    EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  }
  stop = true;
  printer.join();
  EXPECT_TRUE(doc->States().Contains(TPondariState::lsPrint));
  doc->RemoveState(TPondariState::lsPrint);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsPrint));
}

}  // namespace
}  // namespace pnd
