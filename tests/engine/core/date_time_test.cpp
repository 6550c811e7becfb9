#include "engine/core/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "tests/support/test_world.h"

namespace {

using engine::DateTime;
using engine::Debug;
using engine::LogType;

// Counts the errors logged while it lives, with the console quiet.
class ErrorCounter {
 public:
  // The callback keeps `this`, so the counter must stay where it was built. The destructor turns
  // the console on whatever its earlier state, so of two nested counters the inner one would end
  // the quiet for both.
  ErrorCounter() {
    Debug::SetConsoleEnabled(false);
    m_subscription = Debug::Subscribe([this](const std::string&, const std::string&, LogType type) {
      if (type == LogType::Error) ++m_errors;
    });
  }
  ~ErrorCounter() { Debug::SetConsoleEnabled(true); }
  int errors() const { return m_errors; }

 private:
  int m_errors = 0;
  // Held as a member so that the callback's registration lasts as long as the counter it writes
  // to.
  engine::LogSubscription m_subscription;
};

// Shows milliseconds, which ToString leaves out, so that two dates differing only there can be
// told apart in a failure message.
std::string Describe(const DateTime& t) { return t.Format("yyyy-MM-dd HH:mm:ss.fff"); }

TEST(DateTimeTest, FieldsRoundTripThroughTicks) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  // Covers both ends of the range, leap days, the last moment of a February without one, and years
  // divisible by 100 and by 400, where counting days is easiest to get wrong.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},           {9999, 12, 31, 23, 59, 59, 999}, {1970, 1, 1, 0, 0, 0, 0},
      {2000, 2, 29, 12, 30, 45, 500},  {1900, 2, 28, 23, 59, 59, 999},  {2024, 2, 29, 0, 0, 0, 1},
      {2023, 12, 31, 23, 59, 59, 999}, {1600, 3, 1, 6, 7, 8, 9},        {2100, 12, 31, 1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    SCOPED_TRACE(Describe(t));
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.Millisecond(), c.ms);
    // Rebuilding from the count alone must give an equal date: nothing is held outside it.
    EXPECT_EQ(DateTime::FromTicks(t.Ticks()), t);
  }
}

TEST(DateTimeTest, TicksCountMillisecondsFromYearOne) {
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  // One day is 24 x 60 x 60 x 1000 milliseconds.
  EXPECT_EQ(DateTime(1, 1, 2).Ticks(), 86400000);
  // 719162 days lie between the start of year 1 and 1970, times 86400000 milliseconds each.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 62135596800000);
  EXPECT_EQ(DateTime::MaxValue(), DateTime(9999, 12, 31, 23, 59, 59, 999));
  // A default date cannot be told apart from the first day of year 1, which is also what invalid
  // fields give.
  EXPECT_EQ(DateTime::MinValue(), DateTime());
}

TEST(DateTimeTest, DayOfWeekAndDayOfYear) {
  struct Case {
    DateTime date;
    int dayOfWeek;
    int dayOfYear;
  };
  // Weekdays run from 0 for Sunday to 6 for Saturday, and days of the year start at 1. With
  // January's 31 days, 29 February is day 60, so 1 March is day 61 in 2024 but day 60 in 2023.
  const Case cases[] = {
      {DateTime(1, 1, 1), 1, 1},           {DateTime(1970, 1, 1), 4, 1},       {DateTime(2000, 1, 1), 6, 1},
      {DateTime(2023, 12, 31), 0, 365},    {DateTime(2024, 1, 1), 1, 1},       {DateTime(2024, 2, 29), 4, 60},
      {DateTime(2024, 3, 1), 5, 61},       {DateTime(2023, 3, 1), 3, 60},      {DateTime(2024, 12, 31, 23, 59), 2, 366},
      {DateTime(2000, 12, 31), 0, 366},    {DateTime(1900, 12, 31), 1, 365},   {DateTime(9999, 12, 31), 5, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.date));
    EXPECT_EQ(c.date.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear);
  }
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  // A year divisible by 4 is a leap year unless it is divisible by 100 and not by 400: 2000 is
  // one, while 1900 and 2100 are not.
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2023));
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
  // A month that does not exist has 0 days; it is not wrapped into the next year.
  EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
}

TEST(DateTimeTest, ArithmeticCrossesMonthYearAndLeapBoundaries) {
  struct Case {
    const char* what;
    DateTime start;
    // Each row carries its own operation, so one loop can cover the different Add methods and
    // signs.
    std::function<DateTime(DateTime)> step;
    DateTime expected;
  };
  // Amounts may be fractions and are rounded to the nearest millisecond, with halves going away
  // from zero: 1.2345 s is 1234.5 ms and becomes 1235, and -1.5 ms becomes -2, giving .998 of the
  // second before. The long row checks the leap day count: 2023 x 365 days plus 490 leap days is
  // 738885.
  const Case cases[] = {
      {"month end", DateTime(2024, 1, 31), [](DateTime t) { return t.AddDays(1); }, DateTime(2024, 2, 1)},
      {"into leap day", DateTime(2024, 2, 28), [](DateTime t) { return t.AddDays(1); }, DateTime(2024, 2, 29)},
      {"no leap day", DateTime(2023, 2, 28), [](DateTime t) { return t.AddDays(1); }, DateTime(2023, 3, 1)},
      {"century not leap", DateTime(1900, 2, 28), [](DateTime t) { return t.AddDays(1); }, DateTime(1900, 3, 1)},
      {"400 years leap", DateTime(2000, 2, 28), [](DateTime t) { return t.AddDays(1); }, DateTime(2000, 2, 29)},
      {"back over leap day", DateTime(2024, 3, 1), [](DateTime t) { return t.AddDays(-1); }, DateTime(2024, 2, 29)},
      {"leap year length", DateTime(2024, 1, 1), [](DateTime t) { return t.AddDays(366); }, DateTime(2025, 1, 1)},
      {"second to new year", DateTime(2023, 12, 31, 23, 59, 59), [](DateTime t) { return t.AddSeconds(1); },
       DateTime(2024, 1, 1)},
      {"hours over new year", DateTime(2024, 12, 31), [](DateTime t) { return t.AddHours(25); },
       DateTime(2025, 1, 1, 1, 0, 0)},
      {"minute back over new year", DateTime(2024, 1, 1), [](DateTime t) { return t.AddMinutes(-1); },
       DateTime(2023, 12, 31, 23, 59, 0)},
      {"half day", DateTime(2024, 6, 30, 18, 0, 0), [](DateTime t) { return t.AddDays(0.5); },
       DateTime(2024, 7, 1, 6, 0, 0)},
      {"fractional seconds", DateTime(2024, 1, 1), [](DateTime t) { return t.AddSeconds(1.2345); },
       DateTime(2024, 1, 1, 0, 0, 1, 235)},
      {"milliseconds round half away", DateTime(2024, 1, 1), [](DateTime t) { return t.AddMilliseconds(1.5); },
       DateTime(2024, 1, 1, 0, 0, 0, 2)},
      {"negative milliseconds", DateTime(2024, 1, 1), [](DateTime t) { return t.AddMilliseconds(-1.5); },
       DateTime(2023, 12, 31, 23, 59, 59, 998)},
      {"many years of days", DateTime(1, 1, 1), [](DateTime t) { return t.AddDays(738885); }, DateTime(2024, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DateTime got = c.step(c.start);
    EXPECT_EQ(got, c.expected) << Describe(got) << " != " << Describe(c.expected);
  }
}

TEST(DateTimeTest, DateDropsTheTimeOfDay) {
  DateTime t(2024, 5, 17, 23, 59, 59, 999);
  EXPECT_EQ(t.Date(), DateTime(2024, 5, 17));
  // One millisecond short of a day, 86400000 - 1. Date and TimeOfDay split the count in two
  // without losing anything.
  EXPECT_EQ(t.TimeOfDay().milliseconds, 86399999);
  EXPECT_EQ(DateTime(2024, 5, 17).Date(), DateTime(2024, 5, 17));
}

TEST(DateTimeTest, SubtractionAndComparison) {
  DateTime a(2024, 2, 28, 12, 0, 0);
  DateTime b(2024, 3, 1, 12, 0, 0, 500);
  engine::TimeSpan span = b - a;
  // From noon on 28 February to noon on 1 March is two days, because 2024 has a 29th.
  EXPECT_EQ(span.milliseconds, 2 * 86400000 + 500);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 172800.5);
  EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 172800500.0);
  // A fraction of a day has no exact binary form here, so this one is compared with a tolerance.
  EXPECT_NEAR(span.TotalDays(), 2.0 + 500.0 / 86400000.0, 1e-12);
  // The sign follows the order of the operands; a span is not an absolute distance.
  EXPECT_DOUBLE_EQ((a - b).TotalSeconds(), -172800.5);
  EXPECT_EQ(a.Add(span), b);

  EXPECT_LT(a, b);
  EXPECT_LE(a, a);
  EXPECT_GT(b, a);
  EXPECT_NE(a, b);
  // Time fields left out count as 0.
  EXPECT_EQ(a, DateTime(2024, 2, 28, 12));
  EXPECT_LT(DateTime(2024, 1, 1, 0, 0, 0, 0), DateTime(2024, 1, 1, 0, 0, 0, 1));
}

TEST(DateTimeTest, InvalidFieldsAreLoggedAndGiveMinValue) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  // Each row is wrong in one field. Years run from 1 to 9999, and hour 24 and second 60 are
  // refused, so neither an end-of-day midnight nor a leap second can be written.
  const Case cases[] = {
      {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},  {2024, 0, 1, 0, 0, 0, 0},
      {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0},  {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s
                                    << "." << c.ms);
    EXPECT_FALSE(DateTime::IsValid(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms));
    // Created after the IsValid call, so the single error expected below is the constructor's own.
    ErrorCounter counter;
    EXPECT_EQ(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), DateTime::MinValue());
    EXPECT_EQ(counter.errors(), 1);
  }
}

TEST(DateTimeTest, ArithmeticPastTheRepresentableYearsClampsAndLogs) {
  ErrorCounter counter;
  EXPECT_EQ(DateTime::MaxValue().AddMilliseconds(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
  // 1e12 days are 8.64e19 milliseconds, more than 64 bits can hold, so the range has to be tested
  // before the amount is turned into an integer.
  EXPECT_EQ(DateTime(2024, 1, 1).AddDays(1e12), DateTime::MaxValue());
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(-1e300), DateTime::MinValue());
  // NaN has no direction to clamp in, so the date is returned unchanged, but it is still logged.
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(std::nan("")), DateTime(2024, 1, 1));
  // Adding the largest span to a positive count would overflow, so the limit must be checked
  // before the addition and not on its result.
  EXPECT_EQ(DateTime(2024, 1, 1).Add({INT64_MAX}), DateTime::MaxValue());
  EXPECT_EQ(DateTime(2024, 1, 1).Add({INT64_MIN}), DateTime::MinValue());
  // One error for each of the seven operations above.
  EXPECT_EQ(counter.errors(), 7);
  // A negative count is clamped too. It comes after the error count, which covers only the
  // arithmetic.
  EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
}

TEST(DateTimeTest, ToStringAndParseRoundTrip) {
  struct Case {
    DateTime date;
    const char* text;
  };
  // The form is month, day, year and a 24-hour time, with every field padded by zeros to a fixed
  // width.
  const Case cases[] = {
      {DateTime(2024, 1, 2, 3, 4, 5), "01/02/2024 03:04:05"},
      {DateTime(1, 1, 1), "01/01/0001 00:00:00"},
      {DateTime(9999, 12, 31, 23, 59, 59), "12/31/9999 23:59:59"},
      {DateTime(2024, 2, 29, 12, 0, 0), "02/29/2024 12:00:00"},
      {DateTime(2000, 2, 29, 0, 0, 1), "02/29/2000 00:00:01"},
      {DateTime(1999, 10, 25, 18, 45, 9), "10/25/1999 18:45:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.date.ToString(), c.text);
    std::optional<DateTime> parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.date);
  }
  // Milliseconds are not written, so they do not survive the trip.
  DateTime precise(2024, 7, 8, 9, 10, 11, 999);
  EXPECT_EQ(DateTime::Parse(precise.ToString()), DateTime(2024, 7, 8, 9, 10, 11));
}

TEST(DateTimeTest, ParseRejectsAnythingButTheExactForm) {
  // The rows cover impossible dates, times out of range, text before or after the date, other
  // separators, missing padding, and signs or letters where a digit belongs. Parsing makes no
  // attempt to repair or trim its input.
  const char* rejected[] = {
      "",
      " ",
      "02/30/2024 00:00:00",
      "02/29/2023 00:00:00",
      "02/29/1900 00:00:00",
      "04/31/2024 00:00:00",
      "13/01/2024 00:00:00",
      "00/01/2024 00:00:00",
      "01/00/2024 00:00:00",
      "01/01/0000 00:00:00",
      "01/01/2024 24:00:00",
      "01/01/2024 23:60:00",
      "01/01/2024 23:59:60",
      "01/01/2024 00:00:00Z",
      "01/01/2024 00:00:00 ",
      "01/01/2024 00:00:00.000",
      " 01/01/2024 00:00:00",
      "01-01-2024 00:00:00",
      "01/01/2024T00:00:00",
      "01/01/2024 00.00.00",
      "2024/01/01 00:00:00",
      "1/1/2024 00:00:00",
      "01/01/24 00:00:00",
      "01/01/2024 00:00",
      "+1/01/2024 00:00:00",
      "01/01/2024 00:00:0a",
      "01/01/2024 -0:00:00",
      "01/01/2024\t00:00:00",
      "2024-01-01T00:00:00",
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
  }
  std::string withNul("01/01/2024 00:00:00", 19);
  // Index 10 is the space between date and time. The string keeps its length of 19, so it has to
  // be rejected by looking at that character and not by its size.
  withNul[10] = '\0';
  EXPECT_FALSE(DateTime::Parse(withNul).has_value());
}

TEST(DateTimeTest, FormatTokensAndLiterals) {
  DateTime t(2024, 3, 7, 8, 9, 5, 42);
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // Tokens have a fixed width and are matched from the left, and whatever is not a token is copied
  // as it stands. Five y's are therefore the year followed by a plain y, and a single M or d stays
  // a letter.
  const Case cases[] = {
      {"yyyyMMdd", "20240307"},
      {"yyyy-MM-dd HH:mm:ss.fff", "2024-03-07 08:09:05.042"},
      {"log_yyyyMMdd.txt", "log_20240307.txt"},
      {"HHmm", "0809"},
      {"[dd]", "[07]"},
      {"yyyyy", "2024y"},
      {"M/d", "M/d"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Format(c.pattern), c.expected) << c.pattern;
  // The year is padded to four digits, so file names built from it sort by date.
  EXPECT_EQ(DateTime(5, 1, 1).Format("yyyyMMdd"), "00050101");
}

TEST(ClockTest, FakeRealClockMovesOnlyWhenToldAndNeverBack) {
  engine::FakeRealClock clock;
  EXPECT_EQ(clock.Now(), 0.0);
  clock.Advance(0.25);
  clock.Advance(1.5);
  EXPECT_DOUBLE_EQ(clock.Now(), 1.75);
  for (double odd : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) clock.Advance(odd);
  EXPECT_DOUBLE_EQ(clock.Now(), 1.75);
  clock.Set(100.0);
  EXPECT_EQ(clock.Now(), 100.0);
  clock.Set(50.0);
  EXPECT_EQ(clock.Now(), 100.0);
}

TEST(ClockTest, FollowersOfASteppedClockCatchUpInOrderUntilNoneRanAnything) {
  struct Follower : engine::ClockFollower {
    std::vector<std::string>* heard = nullptr;
    std::string name;
    int work = 0;  // catch-ups that still have something to run
    bool CatchUp(double now) override {
      heard->push_back(name + "@" + std::to_string(static_cast<int>(now)));
      if (work == 0) return false;
      --work;
      return true;
    }
  };
  std::vector<std::string> heard;
  Follower a, b;
  a.heard = b.heard = &heard;
  a.name = "a";
  b.name = "b";
  engine::FakeRealClock clock;
  EXPECT_TRUE(clock.Follow(a));
  EXPECT_TRUE(clock.Follow(b));
  EXPECT_TRUE(clock.Follow(a)) << "following twice is following once";
  b.work = 1;
  clock.Advance(2.0);
  EXPECT_EQ(heard, (std::vector<std::string>{"a@2", "b@2", "a@2", "b@2"})) << "a second pass after work ran";
  heard.clear();
  clock.Unfollow(a);
  clock.Set(5.0);
  EXPECT_EQ(heard, (std::vector<std::string>{"b@5"}));
  clock.Unfollow(b);

  engine::SystemRealClock system;
  EXPECT_FALSE(system.Follow(a)) << "a clock that runs by itself is waited on instead";
}

TEST(ClockTest, AFollowingWallClockMovesWithTheRealClock) {
  engine::FakeRealClock real(7.0);
  engine::FollowingWallClock wall(real, DateTime(2026, 3, 14, 23, 59, 59), 90);
  EXPECT_EQ(wall.LocalNow(), DateTime(2026, 3, 14, 23, 59, 59));
  real.Advance(1.5);
  EXPECT_EQ(wall.LocalNow(), DateTime(2026, 3, 15, 0, 0, 0, 500));
  EXPECT_EQ(wall.UtcNow(), DateTime(2026, 3, 14, 22, 30, 0, 500));
  EXPECT_EQ(wall.UtcOffsetMinutes(), 90);
  EXPECT_EQ(wall.Today(), DateTime(2026, 3, 15));
}


TEST(ClockTest, SystemRealClockStartsNearZeroAndNeverGoesBack) {
  engine::SystemRealClock clock;
  double previous = clock.Now();
  EXPECT_GE(previous, 0.0);
  for (int i = 0; i < 1000; ++i) {
    double now = clock.Now();
    // Equal readings are allowed, since two calls in a row may fall within one tick of the timer.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(ClockTest, TodayAndTomorrowFollowTheCalendar) {
  struct Case {
    const char* what;
    DateTime now;
    DateTime today;
    DateTime tomorrow;
  };
  const Case cases[] = {
      {"mid-morning", DateTime(2024, 3, 10, 10, 0, 0), DateTime(2024, 3, 10), DateTime(2024, 3, 11)},
      {"month end", DateTime(2024, 1, 31, 23, 59, 59, 999), DateTime(2024, 1, 31), DateTime(2024, 2, 1)},
      {"into leap day", DateTime(2024, 2, 28, 8, 0, 0), DateTime(2024, 2, 28), DateTime(2024, 2, 29)},
      {"leap day", DateTime(2024, 2, 29, 8, 0, 0), DateTime(2024, 2, 29), DateTime(2024, 3, 1)},
      {"year end", DateTime(2024, 12, 31, 0, 0, 1), DateTime(2024, 12, 31), DateTime(2025, 1, 1)},
      {"midnight exactly", DateTime(2025, 1, 1), DateTime(2025, 1, 1), DateTime(2025, 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The offset of 120 minutes must not matter, as both days are taken from local time. In the
    // last row it is midnight on 1 January locally but still 31 December in UTC.
    engine::FakeWallClock clock(c.now, 120);
    EXPECT_EQ(clock.Today(), c.today);
    EXPECT_EQ(clock.Tomorrow(), c.tomorrow);
  }
}

TEST(ClockTest, FakeWallClockDerivesUtcFromTheOffsetAndAdvances) {
  engine::FakeWallClock clock(DateTime(2024, 1, 1, 2, 0, 0), 180);
  EXPECT_EQ(clock.UtcOffsetMinutes(), 180);
  // The offset is local time minus UTC: 02:00 less 180 minutes is 23:00 on the day, and in the
  // year, before.
  EXPECT_EQ(clock.UtcNow(), DateTime(2023, 12, 31, 23, 0, 0));

  // Changing the offset keeps the local time and moves UTC: 02:00 plus 5 hours 30 minutes is
  // 07:30.
  clock.SetUtcOffsetMinutes(-330);
  EXPECT_EQ(clock.UtcNow(), DateTime(2024, 1, 1, 7, 30, 0));

  clock.SetLocalNow(DateTime(2024, 12, 31, 23, 59, 0));
  // Advance takes seconds: 90.5 s after 23:59:00 is 00:00:30.500, which also carries the date into
  // the new year.
  clock.Advance(90.5);
  EXPECT_EQ(clock.LocalNow(), DateTime(2025, 1, 1, 0, 0, 30, 500));
  EXPECT_EQ(clock.Today(), DateTime(2025, 1, 1));
  EXPECT_EQ(clock.Tomorrow(), DateTime(2025, 1, 2));
}

// Sets TZ without calling tzset, as a user changing zones would: the clock must notice by itself.
// Restores TZ when the test ends, however it ends.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", zone, 1);
  }
  ~ScopedTimeZone() {
    if (m_old) {
      setenv("TZ", m_old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Brings the C library's own zone state back in line with the restored variable, so later
    // tests do not run in this zone.
    tzset();
  }

 private:
  // Has no value when TZ was not set, in which case the destructor removes the variable again.
  std::optional<std::string> m_old;
};

TEST(ClockTest, SystemWallClockHonoursTheTimeZone) {
  struct Case {
    const char* zone;
    // Minutes to add to UTC, so the sign is the reverse of the zone string's: XYZ+3 is -180.
    int offsetMinutes;
  };
  // POSIX zone strings carry their own offset, so no zone database is needed; the sign is west-positive.
  const Case cases[] = {{"UTC0", 0}, {"IST-5:30", 330}, {"XYZ+3", -180}, {"ABC-14", 840}};
  // Made once, before any zone is set, so that a clock which remembered its first offset would
  // fail on a later row.
  engine::SystemWallClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // Lives for one pass of the loop, so each row starts from the original zone.
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(clock.UtcOffsetMinutes(), c.offsetMinutes);
    DateTime utc = clock.UtcNow();
    DateTime local = clock.LocalNow();
    // Two reads of a running clock: allow them a few seconds apart.
    EXPECT_NEAR((local - utc).TotalMinutes(), c.offsetMinutes, 0.1);
    EXPECT_EQ(clock.Today().Hour(), 0);
  }
}

TEST(ClockTest, SystemWallClockAgreesWithTheSystemClock) {
  engine::SystemWallClock clock;
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  // Milliseconds since 1970 stay far below 2^53, so the conversion to double loses nothing.
  DateTime expected = DateTime(1970, 1, 1).AddMilliseconds(static_cast<double>(sinceEpoch));
  EXPECT_NEAR((clock.UtcNow() - expected).TotalSeconds(), 0.0, 5.0);
}

TEST(ClockTest, StopwatchMeasuresTheWorldsRealTimeOnlyWhileRunning) {
  TestWorld world;
  engine::FakeRealClock& clock = world.realClock();
  engine::Stopwatch watch;
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);

  watch.Start();
  EXPECT_TRUE(watch.IsRunning());
  clock.Advance(0.0055);
  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedMilliseconds(), 5) << "whole milliseconds, rounded down";
  clock.Advance(3.0);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 5);

  watch.Start();  // resumes, keeping what was measured
  clock.Advance(0.002);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 7);

  watch.Restart();
  EXPECT_TRUE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
  clock.Advance(1e12);
  EXPECT_GT(watch.ElapsedMilliseconds(), 0) << "a far time saturates rather than wraps";

  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
}

}  // namespace
