// A Qt-free date-time value: days since 1899-12-30 00:00 as a double, the fraction being the time
// of day. Before that day the value is negative and its fraction still counts forward from
// midnight (-1.25 is 1899-12-29 06:00), so stored values keep their meaning. Dates use the
// proleptic Gregorian calendar from 0001-01-01 to 9999-12-31.
#pragma once

#include <cstdint>

namespace pnd {

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int DayOfWeek = 7;  // 1 = Sunday ... 7 = Saturday
};

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// False when a part is out of range (year 1..9999, a real day of the month, hour 0..23, minute
// and second 0..59, millisecond 0..999).
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& out);
// As TryEncodeDateTime; raises EConvertError "Invalid argument to date encode" or
// "Invalid argument to time encode" for a part out of range.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);

// Splits the value, rounding to the nearest millisecond (23:59:59.9996 becomes 00:00 of the next
// day). Raises EConvertError "Invalid date-time value" for NaN, infinities and values outside
// 0001-01-01 .. 9999-12-31.
TDateTimeParts DecodeDateTime(TDateTime value);

}  // namespace pnd
