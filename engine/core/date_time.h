#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed length of time with millisecond precision.
struct TimeSpan {
  int64_t milliseconds = 0;

  double TotalMilliseconds() const { return static_cast<double>(milliseconds); }
  double TotalSeconds() const { return static_cast<double>(milliseconds) / 1000.0; }
  double TotalMinutes() const { return static_cast<double>(milliseconds) / 60000.0; }
  double TotalHours() const { return static_cast<double>(milliseconds) / 3600000.0; }
  double TotalDays() const { return static_cast<double>(milliseconds) / 86400000.0; }
  auto operator<=>(const TimeSpan&) const = default;
};

// A civil date-time (proleptic Gregorian, years 1..9999) with millisecond precision.
// It carries no time zone: whether it reads as local or UTC is up to whoever made it.
class DateTime {
 public:
  static constexpr int64_t kMillisecondsPerDay = 86400000;

  // 0001-01-01 00:00:00.000.
  DateTime() = default;
  // Out-of-range fields (month 13, 02/30, hour 24...) are logged as an error and give MinValue().
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

  // Ticks are milliseconds since 0001-01-01 00:00:00; clamped to MinValue..MaxValue.
  static DateTime FromTicks(int64_t ticks);
  static DateTime MinValue();
  static DateTime MaxValue();  // 9999-12-31 23:59:59.999

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
  static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);

  int64_t Ticks() const { return m_ticks; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;  // 1-based
  int DayOfWeek() const;  // 0 = Sunday
  DateTime Date() const;  // the same day at 00:00
  TimeSpan TimeOfDay() const;

  // Fractional amounts round to the nearest millisecond. A result past MinValue/MaxValue
  // is logged as an error and clamped.
  DateTime AddDays(int days) const;
  DateTime AddDays(double days) const;
  DateTime AddHours(double hours) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime Add(TimeSpan span) const;

  auto operator<=>(const DateTime&) const = default;
  TimeSpan operator-(const DateTime& other) const { return {m_ticks - other.m_ticks}; }

  // "MM/dd/yyyy HH:mm:ss", the form saved records use.
  std::string ToString() const;
  // Exactly "MM/dd/yyyy HH:mm:ss" with valid fields; anything else answers nullopt.
  static std::optional<DateTime> Parse(std::string_view text);
  // Tokens yyyy, MM, dd, HH, mm, ss, fff (zero-padded); every other character is copied.
  std::string Format(std::string_view pattern) const;

 private:
  struct Civil {
    int year, month, day;
  };
  Civil CivilDate() const;
  DateTime Shifted(int64_t milliseconds) const;

  int64_t m_ticks = 0;
};

}  // namespace engine
