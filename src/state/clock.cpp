/*
 * Reads the system's up-time and local calendar.
 */
#include "state/clock.h"

#include <ctime>

namespace torvo {

// CLOCK_BOOTTIME also counts time spent suspended.
std::uint64_t SystemClock::UptimeMilliseconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

CalendarTime SystemClock::Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::int32_t UptimeSeconds(Clock& clock) {
  // Fractions are dropped: 2500 ms gives 2.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.UptimeMilliseconds() / 1000u));
}

}  // namespace torvo
