#include "document/data_text.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "foundation/integer_text.h"

namespace pnd {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The number of a data text written with "." as its separator, for std::from_chars; false when
// the text is no number.
bool PlainNumberText(std::string_view aText, const TFormatSettings& aSettings, std::string& plain) {
  const std::string_view s = TrimBlanks(aText);
  const std::string& sep = aSettings.DecimalSeparator;
  plain.clear();
  plain.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') plain.push_back('-');
    ++i;
  }
  bool digits = false, point = false;
  while (i < s.size()) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      plain.push_back(c);
      digits = true;
      ++i;
    } else if (!point && !sep.empty() && s.substr(i, sep.size()) == sep) {
      plain.push_back('.');
      point = true;
      i += sep.size();
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain.push_back(s[i++]);
    bool expDigits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      plain.push_back(s[i++]);
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  return i == s.size();
}

template <typename T>
bool ReadDataNumber(std::string_view aText, const TFormatSettings& aSettings, T& aValue) {
  std::string plain;
  if (!PlainNumberText(aText, aSettings, plain)) return false;
  T v = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return false;
  aValue = v;
  return true;
}

}  // namespace

bool TryDataTextToInt64(std::string_view aText, int64_t& aValue) {
  TIntegerText t;
  if (!ReadIntegerText(TrimBlanks(aText), t) || t.overflow) return false;
  if (t.negative) {
    if (t.magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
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

bool TryDataTextToFloat(std::string_view aText, const TFormatSettings& aSettings, double& aValue) {
  return ReadDataNumber(aText, aSettings, aValue);
}

bool TryDataTextToExtended(std::string_view aText, const TFormatSettings& aSettings, long double& aValue) {
  return ReadDataNumber(aText, aSettings, aValue);
}

TDateTime NowDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  TDateTime value = 0;
  TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms), value);
  return value;
}

}  // namespace pnd
