/*
 * Turns data texts into whole numbers and reads the local clock. The 32-bit reader narrows the
 * result of the 64-bit one, and a text that is refused leaves the caller's variable untouched.
 */
#include "document/data_text.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "foundation/integer_text.h"

namespace pnd {

bool TryDataTextToInt64(std::string_view aText, int64_t& aValue) {
  TIntegerText t;
  if (!ReadIntegerText(TrimBlanks(aText), t) || t.overflow) return false;
  if (t.negative) {
    if (t.magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    // Magnitude 9223372036854775808 is one more than int64_t can hold, so it cannot be converted
    // and then negated; INT64_MIN is given outright.
    aValue = t.magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(t.magnitude);
  } else {
    if (t.magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    aValue = static_cast<int64_t>(t.magnitude);
  }
  return true;
}

bool TryDataTextToInt(std::string_view aText, int32_t& aValue) {
  int64_t v = 0;
  if (!TryDataTextToInt64(aText, v) || v < INT32_MIN || v > INT32_MAX) return false;
  aValue = static_cast<int32_t>(v);
  return true;
}

TDateTime NowDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  TDateTime value = 0;
  // tm counts years from 1900 and months from 0. A leap second, 60 in tm_sec, is entered as 59.
  TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms), value);
  return value;
}

}  // namespace pnd
