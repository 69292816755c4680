// A test file whose tests paint or measure text includes this: the test program then has one
// QGuiApplication for all its tests, however many of its files ask for it (an inline variable is
// one object per program, so the environment is registered once). A program with widget tests
// includes support/qt_test_app.h instead: its QApplication serves painting too, and the order in
// which two such variables of different files are made is not fixed.
#pragma once

#include <gtest/gtest.h>

#include "support/paint_support.h"

namespace pnd::test {

inline const ::testing::Environment* const kQtGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

}  // namespace pnd::test
