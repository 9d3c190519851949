/*
 * Reads the machine's up-time and local calendar, and computes weekdays arithmetically so that
 * IsRealMoment can reject a date whose stated weekday does not match.
 */
#include "state/clock.h"

#include <ctime>

namespace torvo {

std::uint64_t SystemClock::UptimeMilliseconds() {
  // CLOCK_BOOTTIME also counts time spent suspended. ts starts at zero, so a failed call yields 0.
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

CalendarTime SystemClock::Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::int32_t UptimeSeconds(Clock& clock) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.UptimeMilliseconds() / 1000u));
}

int WeekdayOf(int year, int month, int day) {
  // Days from 1970-01-01 of the proleptic Gregorian calendar, counted from March so that the
  // leap day ends a year.
  const int y = year - (month <= 2 ? 1 : 0);
  // Integer division truncates toward zero, so a negative y is shifted first to round down: y = -1
  // gives era -1 and yoe 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, which makes days 0.
  const long days = static_cast<long>(era) * 146097 + doe - 719468;
  // The remainder is negative before 1970, hence the added 7: day -1 gives 3, a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool IsRealMoment(const CalendarTime& t) {
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
  // The month was checked above, so month - 1 stays inside this table.
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  return t.day <= days && t.weekday == WeekdayOf(t.year, t.month, t.day) && t.hour >= 0 &&
         t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60;
}

}  // namespace torvo
