// Time as the game sees it: whole seconds of system up-time and the calendar.
#pragma once

#include <cstdint>

namespace torvo {

struct CalendarTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int weekday = 0;                   // 0 Sunday .. 6 Saturday
  int hour = 0, minute = 0, second = 0;
};

// The weekday (0 Sunday .. 6 Saturday) of a date of the Gregorian calendar.
int WeekdayOf(int year, int month, int day);
// A date that exists (years 1..9999, the month's days, February 29 in leap years), its weekday
// the date's, and a time of day (a leap second allowed).
bool IsRealMoment(const CalendarTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started, from the monotonic clock.
  virtual std::uint64_t UptimeMilliseconds() = 0;
  virtual CalendarTime Now() = 0;
};

// The machine's own clocks.
class SystemClock : public Clock {
 public:
  std::uint64_t UptimeMilliseconds() override;
  CalendarTime Now() override;
};

// A calendar that stands still at one moment, so that everything a match dates shows the same
// minute; up-time still runs on the clock it was given (none: 0).
class StillClock : public Clock {
 public:
  explicit StillClock(const CalendarTime& at, Clock* running = nullptr)
      : at_(at), running_(running) {}
  std::uint64_t UptimeMilliseconds() override {
    return running_ ? running_->UptimeMilliseconds() : 0;
  }
  CalendarTime Now() override { return at_; }

 private:
  CalendarTime at_;
  Clock* running_;
};

// Whole seconds of up-time: the millisecond count divided by 1000 (as a signed 32-bit number).
std::int32_t UptimeSeconds(Clock& clock);

}  // namespace torvo
