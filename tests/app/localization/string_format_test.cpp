/*
 * Runs StringFormat over a table of formats and checks both the text it returns and whether it
 * logs a warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localization/string_format.h"
#include "tests/support/test_world.h"

namespace {

struct FormatCase {
  const char* format;
  std::vector<std::string> args;
  const char* out;
  bool warns;
};

TEST(StringFormatTest, FillsItemsAndAnswersBadFormatsUnchanged) {
  // "[{0,4}]" pads "7" on the left to four characters, a negative width pads on the right, and a
  // width shorter than the text cuts nothing. "é" is two bytes in UTF-8 but counts as one
  // character, so width 3 adds two spaces.
  const FormatCase cases[] = {
      {"{0} coins", {"25"}, "25 coins", false},
      {"{1} and {0}", {"a", "b"}, "b and a", false},
      {"{0}{0}{0}", {"ha"}, "hahaha", false},
      {"no items", {"unused"}, "no items", false},
      {"", {}, "", false},
      {"{{0}} is {0}", {"x"}, "{0} is x", false},
      {"}}{{", {}, "}{", false},
      {"[{0,4}]", {"7"}, "[   7]", false},
      {"[{0,-4}]", {"7"}, "[7   ]", false},
      {"[{0,2}]", {"long"}, "[long]", false},
      {"[{0,3}]", {"é"}, "[  é]", false},
      {"{0:N0} coins", {"1,000"}, "1,000 coins", false},
      {"Line\n{0}", {"two"}, "Line\ntwo", false},
      // Arguments are put in as they are, braces and all.
      {"{0}", {"{1}"}, "{1}", false},
      {"Only {1}", {"x"}, "Only {1}", true},
      {"{0}", {}, "{0}", true},
      {"Lone { brace", {"x"}, "Lone { brace", true},
      {"Lone } brace", {"x"}, "Lone } brace", true},
      {"{}", {"x"}, "{}", true},
      {"{a}", {"x"}, "{a}", true},
      {"{-1}", {"x"}, "{-1}", true},
      {"{ 0}", {"x"}, "{ 0}", true},
      {"{0,x}", {"x"}, "{0,x}", true},
      {"{0", {"x"}, "{0", true},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    // A new world for each case starts with its own log, so a warning belongs to this format.
    TestWorld tw;
    EXPECT_EQ(StringFormat(c.format, c.args), c.out);
    bool warned = false;
    for (const auto& entry : tw.logs()) warned |= entry.type == engine::LogType::Warning;
    EXPECT_EQ(warned, c.warns);
  }
}

}  // namespace
