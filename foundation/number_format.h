// The one formatter of number and date-time text. Every caller passes the settings explicitly:
// SVG and JSON writers pass TFormatSettings::Invariant(), texts the user reads pass the locale's.
//
// Number patterns (FormatFloat)
//   0        a digit, printed even when it is a leading or trailing zero
//   #        a digit, printed only when significant
//   .        the position of the decimal separator (the first one counts; further ones are ignored).
//            The separator is printed only when a fraction digit follows it.
//   ,        anywhere in a section: group the integer digits in threes with the thousands separator
//   E+ E- e+ e-  scientific form (the first of them; later ones are literal text); the "0"s
//            that follow give the least count of exponent digits. "+" prints the exponent's sign
//            always, "-" only when negative.
//   'x' "x"  literal text; any other character is literal as well ("0 mm").
//   ;        up to three sections: positive; negative; zero. Text from a third ";" on is ignored.
//            An empty section falls back to the first one; an empty chosen section gives FloatToStr.
// The integer digits that do not fit the integer placeholders go to the first one. A minus sign
// (only when the negative section is not used) goes right before the first digit or separator
// printed. Digits are rounded half away from zero on the exact decimal expansion of the binary
// value, so the float and double nearest to the same decimal may print differently (1.115f gives
// "1.12" with "0.00", 1.115 gives "1.11"). A value that rounds to zero is zero: it prints without a
// minus sign, through the zero section when there is one and else through the first.
// Not-a-number prints "NAN", infinities "INF" and "-INF", whatever the pattern.
#pragma once

#include <array>
#include <concepts>
#include <string>
#include <string_view>

#include "foundation/date_time.h"

namespace pnd {

struct TFormatSettings {
  // Strings, so that a locale's multi-byte separator (a no-break space) fits. An empty thousands
  // separator prints no grouping.
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  // The locale's currency symbol, which number inputs drop when they read a typed amount; empty
  // when the locale has none.
  std::string CurrencyString;
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  // The date pattern of a date shown without a pattern of its own.
  std::string ShortDateFormat = "dd/mm/yyyy";
  // Sunday first.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

  // "." and "," with English names: for files and other machine-read text. One shared instance,
  // so that the SVG and JSON writers do not build a settings object per number.
  static const TFormatSettings& Invariant();
};

// The settings of texts the user reads (measured lengths, counters, data values): the locale's
// decimal and thousands separators, read once at start-up from the environment (LC_NUMERIC, then
// LANG), and replaceable by a host or a test. Safe to call from print and export threads.
TFormatSettings UserFormatSettings();
void SetUserFormatSettings(const TFormatSettings& aSettings);
// Reads the separators of the environment's numeric locale; the invariant ones when the locale is
// unknown.
TFormatSettings LocaleFormatSettings();

std::string FormatFloat(std::string_view pattern, long double value, const TFormatSettings& settings);
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings);
std::string FormatFloat(std::string_view pattern, float value, const TFormatSettings& settings);
// Integer values (counters, integer data fields) are exact in long double.
template <std::integral T>
std::string FormatFloat(std::string_view pattern, T value, const TFormatSettings& settings) {
  return FormatFloat(pattern, static_cast<long double>(value), settings);
}

// The general form with 15 significant digits (rounded half away from zero), trailing zeros and
// a trailing separator dropped. Fixed notation when the rounded value lies in [1e-4, 1e15):
// 0.0001 gives "0.0001", 123456789012345 stays whole. Otherwise scientific notation: the mantissa
// as above, "E", a minus sign for a negative exponent and the exponent without leading zeros:
// 1e15 gives "1E15", 0.00001 gives "1E-5", -1.5e-7 gives "-1.5E-7". Zero (and negative zero)
// gives "0"; not-a-number "NAN", infinities "INF" and "-INF". No thousands separator.
std::string FloatToStr(long double value, const TFormatSettings& settings);
std::string FloatToStr(double value, const TFormatSettings& settings);
std::string FloatToStr(float value, const TFormatSettings& settings);

// Date-time patterns; letters are matched without regard to case:
//   d dd           day of the month, without / with a leading zero
//   ddd dddd       short / long day name (longer runs of d count as dddd)
//   m mm           month, without / with a leading zero; minutes when the last letter before them
//                  outside quotes was h or hh ("hh:mm"; "h am/pm mm" prints the month)
//   mmm mmmm       short / long month name (longer runs count as mmmm)
//   yy yyyy        two-digit / four-digit year (y gives two digits, yyy and longer four)
//   h hh           hour without / with a leading zero; a 12-hour clock when am/pm follows
//   n nn, s ss     minute, second without / with a leading zero
//   z zzz          millisecond without / with leading zeros (zz counts as zzz)
//   am/pm          "am" before noon, else "pm", in the letter case written in the pattern
//   'x' "x"        literal text; every other character is literal too
// Raises EConvertError "Invalid date-time value" for a value outside 0001-01-01 .. 9999-12-31.
std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings);

}  // namespace pnd
