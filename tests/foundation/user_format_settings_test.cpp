#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "foundation/number_format.h"

namespace pnd {
namespace {

TEST(UserFormatSettings, ReplaceableAndReadFromThreads) {
  const TFormatSettings saved = UserFormatSettings();
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  SetUserFormatSettings(comma);
  std::string fromThread;
  std::thread t([&] { fromThread = FormatFloat("#,##0.00", 1234.5, UserFormatSettings()); });
  t.join();
  EXPECT_EQ(fromThread, "1.234,50");
  SetUserFormatSettings(saved);
  EXPECT_EQ(UserFormatSettings().DecimalSeparator, saved.DecimalSeparator);
}

TEST(UserFormatSettings, LocaleOfTheEnvironment) {
  // The C locale is always there; its decimal point is "." and it groups nothing and has no
  // currency symbol.
  const char* old = std::getenv("LC_ALL");
  const std::string keep = old ? old : "";
  setenv("LC_ALL", "C", 1);
  const TFormatSettings s = LocaleFormatSettings();
  if (old) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_EQ(s.DecimalSeparator, ".");
  EXPECT_EQ(s.ThousandSeparator, "");
  EXPECT_EQ(s.CurrencyString, "");
  EXPECT_EQ(&TFormatSettings::Invariant(), &TFormatSettings::Invariant());  // one shared instance
}

}  // namespace
}  // namespace pnd
