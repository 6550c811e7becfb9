/*
 * Keeps a date-time as one count of milliseconds since 0001-01-01 and works out calendar fields
 * from it on demand. Constructors turn fields into ticks through DaysFromCivil, and CivilDate does
 * the reverse for the getters and for Format. Arithmetic ends in Shifted, which holds the result
 * between zero and kMaxTicks. The divisions and remainders in the getters rely on ticks never
 * being negative.
 */
#include "engine/core/date_time.h"

#include <cmath>
#include <string>

#include "engine/core/debug.h"

namespace engine {
namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = DateTime::kMillisecondsPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before. That puts the
  // leap day at the very end of a year, where it shifts no other month.
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 from a negative year makes the truncating division round down, which keeps yoe
  // within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0. March 1 gives (0 + 2) / 5 + 0 = 0; February 29 gives (153
  // * 11 + 2) / 5 + 28 = 337 + 28 = 365.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t kEpochDays = DaysFromCivil(1, 1, 1);
// The last millisecond of 9999-12-31: the number of days including that one, in milliseconds, less
// one.
constexpr int64_t kMaxTicks = (DaysFromCivil(9999, 12, 31) - kEpochDays + 1) * kMsPerDay - 1;

static_assert(kEpochDays == -719162);

// Past this many milliseconds any shift leaves the representable years, and the double
// still holds whole milliseconds exactly.
constexpr double kLargestShift = 4.0e14;

// Pads on the left with zeros and never cuts: 7 at width 3 gives 007, while a value wider than the
// width is written whole.
void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

// The caller must make sure that at + count lies within the text, as nothing here checks it. Signs
// and spaces are refused, and after a failure value may hold the digits read so far.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
    Debug::LogError("DateTime: invalid date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                    std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                    std::to_string(second) + "." + std::to_string(millisecond));
    // m_ticks still has its initial zero here, which is what makes the result MinValue().
    return;
  }
  int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  // The k constants are 64-bit, so each product is computed in 64 bits although the fields are
  // ints.
  m_ticks = days * kMsPerDay + hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond + millisecond;
}

DateTime DateTime::FromTicks(int64_t ticks) {
  DateTime result;
  result.m_ticks = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
  return result;
}

DateTime DateTime::MinValue() { return DateTime(); }
DateTime DateTime::MaxValue() { return FromTicks(kMaxTicks); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
         millisecond < 1000;
}

DateTime::Civil DateTime::CivilDate() const {
  // H. Hinnant's civil_from_days, on days since 1970-01-01.
  int64_t z = m_ticks / kMsPerDay + kEpochDays + 719468;
  // 146097 is the number of days in 400 Gregorian years, the span after which the calendar
  // repeats.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. Day 1460 of an era gives (1460 - 1) / 365 = 3,
  // still the fourth year, because that day is its leap day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0. With doy 365, mp is 1827 / 153 = 11, the day is 365 - 337 + 1 =
  // 29 and the month is 11 - 9 = 2, so February 29.
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int DateTime::Year() const { return CivilDate().year; }
int DateTime::Month() const { return CivilDate().month; }
int DateTime::Day() const { return CivilDate().day; }
int DateTime::Hour() const { return static_cast<int>(m_ticks % kMsPerDay / kMsPerHour); }
int DateTime::Minute() const { return static_cast<int>(m_ticks % kMsPerHour / kMsPerMinute); }
int DateTime::Second() const { return static_cast<int>(m_ticks % kMsPerMinute / kMsPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(m_ticks % kMsPerSecond); }

int DateTime::DayOfYear() const {
  int64_t days = m_ticks / kMsPerDay + kEpochDays;
  return static_cast<int>(days - DaysFromCivil(Year(), 1, 1) + 1);
}

// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((m_ticks / kMsPerDay + 1) % 7); }

DateTime DateTime::Date() const { return FromTicks(m_ticks - m_ticks % kMsPerDay); }

TimeSpan DateTime::TimeOfDay() const { return {m_ticks % kMsPerDay}; }

DateTime DateTime::Shifted(int64_t milliseconds) const {
  // Compares the shift with the room left on either side instead of adding first, so the sum can't
  // overflow even for an extreme TimeSpan.
  if ((milliseconds > 0 && milliseconds > kMaxTicks - m_ticks) || (milliseconds < 0 && milliseconds < -m_ticks)) {
    Debug::LogError("DateTime: arithmetic left the years 1..9999; clamped");
    return milliseconds > 0 ? MaxValue() : MinValue();
  }
  return FromTicks(m_ticks + milliseconds);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
  if (std::isnan(milliseconds)) {
    Debug::LogError("DateTime: cannot add NaN milliseconds");
    return *this;
  }
  double rounded = std::round(milliseconds);
  // Converting a double outside the int64_t range is undefined, and infinity can arrive here too.
  // The limit is larger than kMaxTicks, so a capped shift still reaches the clamp and the error in
  // Shifted.
  if (rounded > kLargestShift) rounded = kLargestShift;
  if (rounded < -kLargestShift) rounded = -kLargestShift;
  return Shifted(static_cast<int64_t>(rounded));
}

// Whole days stay in integers; the largest int times 86400000 is about 1.9e17, well inside 64
// bits.
DateTime DateTime::AddDays(int days) const { return Shifted(static_cast<int64_t>(days) * kMsPerDay); }
DateTime DateTime::AddDays(double days) const { return AddMilliseconds(days * static_cast<double>(kMsPerDay)); }
DateTime DateTime::AddHours(double hours) const { return AddMilliseconds(hours * static_cast<double>(kMsPerHour)); }
DateTime DateTime::AddMinutes(double minutes) const {
  return AddMilliseconds(minutes * static_cast<double>(kMsPerMinute));
}
DateTime DateTime::AddSeconds(double seconds) const {
  return AddMilliseconds(seconds * static_cast<double>(kMsPerSecond));
}
DateTime DateTime::Add(TimeSpan span) const { return Shifted(span.milliseconds); }

// Milliseconds are left out, so a value passed through ToString and Parse comes back cut to the
// whole second.
std::string DateTime::ToString() const { return Format("MM/dd/yyyy HH:mm:ss"); }

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // MM/dd/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int month, day, year, hour, minute, second;
  if (!ReadDigits(text, 0, 2, month) || !ReadDigits(text, 3, 2, day) || !ReadDigits(text, 6, 4, year) ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
    return std::nullopt;
  }
  // Checked before constructing, so bad text gives nullopt and not a logged error with MinValue().
  if (!IsValid(year, month, day, hour, minute, second)) return std::nullopt;
  return DateTime(year, month, day, hour, minute, second);
}

std::string DateTime::Format(std::string_view pattern) const {
  Civil date = CivilDate();
  std::string out;
  out.reserve(pattern.size() + 8);
  size_t i = 0;
  while (i < pattern.size()) {
    std::string_view rest = pattern.substr(i);
    // Tokens are matched at the current position, without regard to word boundaries, and case
    // separates month from minute. In March, MMM gives 03 followed by a literal M.
    if (rest.starts_with("yyyy")) {
      AppendPadded(out, date.year, 4);
      i += 4;
    } else if (rest.starts_with("fff")) {
      AppendPadded(out, Millisecond(), 3);
      i += 3;
    } else if (rest.starts_with("MM")) {
      AppendPadded(out, date.month, 2);
      i += 2;
    } else if (rest.starts_with("dd")) {
      AppendPadded(out, date.day, 2);
      i += 2;
    } else if (rest.starts_with("HH")) {
      AppendPadded(out, Hour(), 2);
      i += 2;
    } else if (rest.starts_with("mm")) {
      AppendPadded(out, Minute(), 2);
      i += 2;
    } else if (rest.starts_with("ss")) {
      AppendPadded(out, Second(), 2);
      i += 2;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

}  // namespace engine
