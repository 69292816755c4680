// One QApplication for every widget test of a program: include this header in a test file and the
// application exists from the first test to the last. It is created after the test main has set
// the offscreen platform and run the layer's start-up.
#pragma once

#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace pnd::test {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "pondari-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace pnd::test
