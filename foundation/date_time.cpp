/*
 * Converts between calendar parts and a signed day count with a time fraction. Encoding checks the
 * parts, turns the date into a whole day number and adds the time as a fraction of a day; decoding
 * splits the two again and runs the inverse calendar formula. Both directions go through day
 * numbers based on 1970-01-01, shifted by one constant offset. Below zero the fraction grows away
 * from zero, so the sign needs care on both paths.
 */
#include "foundation/date_time.h"

#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Day numbers of the civil calendar counted from 1970-01-01 (see DaysFromCivil); 1899-12-30 is
// day -25569 there.
constexpr int64_t kEpochOffset = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March here, so a leap day is the last day of its year: 2000-02-29 becomes year
  // 1999, day 365.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to get the floor.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The term (153 * mp + 2) / 5 gives the days before month mp counted from March: 0, 31, 61 and
  // so on.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing: day 1460 gives 1459 / 365 = 3, where 1460 / 365 would
  // already give year 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

const int64_t kFirstDay = DaysFromCivil(1, 1, 1) + kEpochOffset;
const int64_t kLastDay = DaysFromCivil(9999, 12, 31) + kEpochOffset;

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

namespace {

bool ValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}
bool ValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
         millisecond < 1000;
}

}  // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& out) {
  // On failure out keeps the caller's value.
  if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second, millisecond)) return false;
  const int64_t days = DaysFromCivil(year, month, day) + kEpochOffset;
  const long double time =
      static_cast<long double>(((hour * 60 + minute) * 60 + second) * 1000LL + millisecond) / kMsPerDay;
  // Before the epoch the time of day still counts forward, away from zero.
  out = static_cast<double>(days < 0 ? days - time : days + time);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // The date is tested first, so it is the one reported when both are bad.
  if (!ValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
  if (!ValidTime(hour, minute, second, millisecond)) throw EConvertError("Invalid argument to time encode");
  TDateTime out = 0;
  TryEncodeDateTime(year, month, day, hour, minute, second, millisecond, out);
  return out;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  // Checked before any conversion to an integer, which would be undefined for such values.
  if (!std::isfinite(value) || value < static_cast<double>(kFirstDay - 1) || value > static_cast<double>(kLastDay + 1))
    throw EConvertError("Invalid date-time value");
  const long double v = value;
  int64_t days = Trunc(v);
  // The absolute fraction makes -1.25 day -1 at 06:00; -0.25 and 0.25 both give day 0 at 06:00.
  int64_t ms = Round(std::fabs(v - static_cast<long double>(days)) * kMsPerDay);
  if (ms >= kMsPerDay) {  // rounded up to the next midnight
    ms -= kMsPerDay;
    ++days;
  }
  // Rejects what the wider first test let through, including a last-day time rounded up to
  // midnight.
  if (days < kFirstDay || days > kLastDay) throw EConvertError("Invalid date-time value");

  TDateTimeParts parts;
  CivilFromDays(days - kEpochOffset, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  // Day 0 (1899-12-30) was a Saturday.
  parts.DayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
  return parts;
}

}  // namespace pnd
