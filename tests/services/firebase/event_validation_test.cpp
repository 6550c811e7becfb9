/*
 * Runs one table of event names, parameter names and text values through the name check twice:
 * first by calling EventNameProblems, then by sending the same input through
 * FirebaseManager::LogEvent, where each message has to reach both the fake's exception list and
 * the engine log while the event still goes out. The other tests cover the length count behind the
 * limits, the overloads whose values are not checked, and a problem found before readiness is
 * known.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/firebase/event_name_check.h"
#include "services/firebase/firebase_manager.h"
#include "tests/services/firebase/firebase_fixture.h"

namespace {

// An empty reports list means the input passes. Both table tests compare reports by position, so a
// case that breaks several rules lists name length first, then value length, then characters.
struct ValidationCase {
  const char* label;
  std::string eventName;
  std::string paramName;
  std::string value;
  std::vector<std::string> reports;  // in the order they are made
};

std::string Repeat(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// The leading e keeps the first character a letter, so 1 + 40 = 41 characters breaks the length
// rule and no other.
const std::string kName40 = "e" + std::string(39, 'v');
const std::string kName41 = "e" + std::string(40, 'v');
const std::string kValue100(100, 'v');
const std::string kValue101(101, 'v');
const std::string kSmiley = "\xF0\x9F\x98\x80";  // two UTF-16 units, four bytes
const std::string kEAcute = "\xC3\xA9";          // one unit, two bytes

// Limits are inclusive and count UTF-16 units, not bytes. An e plus 39 two-byte letters is 79
// bytes but 40 units, so it passes; 98 letters plus a surrogate pair make 100 units and pass,
// while 99 plus the pair make 101 and fail. A bad character gives one report naming event and
// parameter together, whichever of them is at fault.
std::vector<ValidationCase> Cases() {
  return {
      {"ordinary", "level_start", "level", "3", {}},
      {"name of 40", kName40, "p1", "x", {}},
      {"name of 41", kName41, "p1", "x", {"Event '" + kName41 + "', 'p1' name exceeds 40 characters"}},
      {"parameter of 41", "ev", kName41, "x", {"Event 'ev', '" + kName41 + "' name exceeds 40 characters"}},
      {"value of 100", "ev", "p1", kValue100, {}},
      {"value of 101", "ev", "p1", kValue101, {"Event 'ev', 'p1', param value '" + kValue101 + "' exceeds 100 characters"}},
      {"40 units in 79 bytes", "e" + Repeat(kEAcute, 39), "", "", {}},
      {"value of 100 units with a pair", "ev", "p1", std::string(98, 'v') + kSmiley, {}},
      {"value of 101 units with a pair",
       "ev",
       "p1",
       std::string(99, 'v') + kSmiley,
       {"Event 'ev', 'p1', param value '" + std::string(99, 'v') + kSmiley + "' exceeds 100 characters"}},
      {"digit first", "1st_event", "p1", "", {"Event '1st_event' with param 'p1' contains invalid characters"}},
      {"underscore first", "_event", "", "", {"Event '_event' with param '' contains invalid characters"}},
      {"parameter with digit first", "ev", "9p", "", {"Event 'ev' with param '9p' contains invalid characters"}},
      {"one letter", "e", "", "", {"Event 'e' with param '' contains invalid characters"}},
      {"empty parameter is not checked", "ev", "", "", {}},
      {"hyphen", "ev-ent", "", "", {"Event 'ev-ent' with param '' contains invalid characters"}},
      {"space", "ev ent", "", "", {"Event 'ev ent' with param '' contains invalid characters"}},
      {"trailing newline", "event\n", "", "", {"Event 'event\n' with param '' contains invalid characters"}},
      {"accented letter after the first", "ev" + kEAcute + "nement", "", "", {}},
      {"accented letter first", kEAcute + "vent", "", "", {"Event '" + kEAcute + "vent' with param '' contains invalid characters"}},
      {"other script letters", "shop_\xE5\x95\x86\xE5\xBA\x97", "", "", {}},
      {"combining mark", "ae\xCC\x81", "", "", {}},
      {"currency sign", "ev\xE2\x82\xAC", "", "", {"Event 'ev\xE2\x82\xAC' with param '' contains invalid characters"}},
      {"emoji", "ev" + kSmiley, "", "", {"Event 'ev" + kSmiley + "' with param '' contains invalid characters"}},
      {"malformed byte", "ev\xFF", "", "", {"Event 'ev\xFF' with param '' contains invalid characters"}},
      {"too long and bad",
       "9" + std::string(40, 'v'),
       "p1",
       kValue101,
       {"Event '9" + std::string(40, 'v') + "', 'p1' name exceeds 40 characters",
        "Event '9" + std::string(40, 'v') + "', 'p1', param value '" + kValue101 + "' exceeds 100 characters",
        "Event '9" + std::string(40, 'v') + "' with param 'p1' contains invalid characters"}},
  };
}

TEST(EventNameCheckTest, CountsUtf16Units) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length(kEAcute), 1u);
  EXPECT_EQ(Utf16Length("\xE5\x95\x86"), 1u);
  EXPECT_EQ(Utf16Length(kSmiley), 2u);
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape. The bad byte counts as one unit: 1 + 1 + 1 = 3.
  EXPECT_EQ(Utf16Length("a\xFF" "b"), 3u);
  EXPECT_EQ(Utf16Length("\xE5\x95"), 2u) << "a cut sequence counts byte by byte";
}

TEST(EventNameCheckTest, ReportsEachCaseOfTheTable) {
  for (const ValidationCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    // Comparing whole vectors makes an extra, missing or reordered message fail, not just a wrong
    // one.
    EXPECT_EQ(EventNameProblems(c.eventName, c.paramName, c.value), c.reports);
  }
}

TEST_F(FirebaseTest, ADebugBuildReportsEveryProblemAndStillSendsTheEvent) {
  Answer(0);
  for (const ValidationCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    // All cases share one world that was made ready once, so what the previous case left is
    // cleared here. Without this the event count would grow, and an old log line could satisfy a
    // later case.
    fake().events.clear();
    fake().exceptions.clear();
    world->ClearLogs();
    FirebaseManager::LogEvent(c.eventName, c.paramName, c.value);
    ASSERT_EQ(fake().events.size(), 1u);
    EXPECT_EQ(fake().events[0].name, c.eventName);
    // The sizes must agree before the loop below indexes both lists, hence an assertion that stops
    // the test.
    ASSERT_EQ(fake().exceptions.size(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(fake().exceptions[i].type, "std::invalid_argument");
      EXPECT_EQ(fake().exceptions[i].message, c.reports[i]);
      EXPECT_TRUE(world->Logged(engine::LogType::Exception, c.reports[i]));
    }
  }
}

// Each call breaks exactly one name rule, so three calls give three reports. The array's own
// parameter has a bad name and a 101-character value, yet neither is reported: that overload
// checks the event name alone and leaves the parameter empty in the message.
TEST_F(FirebaseTest, NumberAndArrayEventsCheckOnlyTheirNames) {
  Answer(0);
  FirebaseManager::LogEvent("_count", "p1", 5);
  FirebaseManager::LogEvent("ratio", "_p", 0.5);
  FirebaseManager::LogEvent("1list", std::vector<AnalyticsParameter>{AnalyticsParameter("_ignored", std::string(101, 'v'))});
  ASSERT_EQ(fake().exceptions.size(), 3u);
  EXPECT_EQ(fake().exceptions[0].message, "Event '_count' with param 'p1' contains invalid characters");
  EXPECT_EQ(fake().exceptions[1].message, "Event 'ratio' with param '_p' contains invalid characters");
  EXPECT_EQ(fake().exceptions[2].message, "Event '1list' with param '' contains invalid characters");
  EXPECT_EQ(fake().events.size(), 3u);
}

// The check is started but never answered, so validation runs ahead of the readiness gate: the
// message is logged, while the crash reporter and the event list stay empty.
TEST_F(FirebaseTest, ProblemsBeforeReadinessReachOnlyTheLog) {
  FirebaseManager::instance();
  FirebaseManager::LogEvent("e");
  EXPECT_TRUE(world->Logged(engine::LogType::Exception, "Event 'e' with param '' contains invalid characters"));
  EXPECT_TRUE(fake().exceptions.empty());
  EXPECT_TRUE(fake().events.empty());
}

}  // namespace
