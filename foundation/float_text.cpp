/*
 * Reads decimal text, written with the settings' separator, into a double or long double. The text
 * is trimmed and rewritten into the form std::from_chars takes, then converted, and the caller's
 * value is set only on success.
 */
#include "foundation/float_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace pnd {

// The result points into the caller's text. Control characters go too; the unsigned cast keeps
// UTF-8 bytes from 0x80 up from comparing as negative and being cut.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

namespace {

// The number of a decimal text written with "." as its separator, for std::from_chars; false
// when the text is no number.
bool PlainNumberText(std::string_view aText, const TFormatSettings& aSettings, std::string& plain) {
  const std::string_view s = TrimBlanks(aText);
  const std::string& sep = aSettings.DecimalSeparator;
  plain.clear();
  plain.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading plus is dropped because std::from_chars refuses it.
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
      // With "," as separator "-1,5e+3" becomes "-1.5e+3"; a second separator stops the loop and
      // fails the final length check.
      plain.push_back('.');
      point = true;
      i += sep.size();
    } else {
      break;
    }
  }
  // One digit on either side of the separator is enough, but a lone sign or separator is refused.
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
bool ReadDecimalText(std::string_view aText, const TFormatSettings& aSettings, T& aValue) {
  std::string plain;
  if (!PlainNumberText(aText, aSettings, plain)) return false;
  T v = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // "1e999" is out of range here and leaves aValue untouched.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return false;
  aValue = v;
  return true;
}

}  // namespace

bool TryDataTextToFloat(std::string_view aText, const TFormatSettings& aSettings, double& aValue) {
  return ReadDecimalText(aText, aSettings, aValue);
}

bool TryDataTextToExtended(std::string_view aText, const TFormatSettings& aSettings, long double& aValue) {
  return ReadDecimalText(aText, aSettings, aValue);
}

}  // namespace pnd
