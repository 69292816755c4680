// A test file whose tests paint or measure text includes this: the test program then has one
// QGuiApplication for all its tests, however many of its files ask for it (an inline variable is
// one object per program, so the environment is registered once).
#pragma once

#include <gtest/gtest.h>

#include "support/paint_support.h"

namespace pnd::test {

inline const ::testing::Environment* const kQtGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

}  // namespace pnd::test
