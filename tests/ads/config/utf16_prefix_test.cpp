/*
 * Checks that Utf16Prefix returns the longest start of a UTF-8 text that fits a limit counted in
 * UTF-16 units, without splitting a character.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/firebase/event_name_check.h"

namespace {

TEST(Utf16PrefixTest, CutsOnlyBetweenCodePoints) {
  const std::string accents = "caf\xC3\xA9 cr\xC3\xA8me";              // "café crème"
  const std::string cjk = "\xE5\xBA\x83\xE5\x91\x8A\xE3\x81\x8C";        // three CJK characters
  // The literal is split before the last b because b is a hex digit and would otherwise be read as
  // part of the \x91 escape.
  const std::string emoji = "a\xF0\x9F\x91\x97\xF0\x9F\x91\x91" "b";     // a, dress, crown, b
  const struct {
    const char* name;
    std::string text;
    // The limit counts UTF-16 units, not bytes: an accent costs one, an emoji two, and each byte
    // of a malformed sequence one.
    size_t units;
    std::string expected;
  } cases[] = {
      {"ascii shorter", "No fill", 100, "No fill"},
      {"ascii cut", "No fill", 4, "No f"},
      {"ascii exact", "No fill", 7, "No fill"},
      {"zero units", "No fill", 0, ""},
      {"empty", "", 10, ""},
      {"accent kept whole", accents, 4, "caf\xC3\xA9"},
      {"before an accent", accents, 3, "caf"},
      {"cjk", cjk, 2, "\xE5\xBA\x83\xE5\x91\x8A"},
      {"emoji takes two units", emoji, 3, "a\xF0\x9F\x91\x97"},
      {"half an emoji is dropped", emoji, 2, "a"},
      {"emoji pair", emoji, 5, "a\xF0\x9F\x91\x97\xF0\x9F\x91\x91"},
      {"emoji whole text", emoji, 6, emoji},
      {"a malformed byte is one unit", "ab\xFF" "cd", 3, "ab\xFF"},
      {"a cut lead byte is one unit", "ab\xE5\xBA", 3, "ab\xE5"},
      {"encoded surrogate is malformed", "\xED\xA0\x80z", 2, "\xED\xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prefix = Utf16Prefix(c.text, c.units);
    EXPECT_EQ(prefix, c.expected);
    // The result may be shorter than the limit: the emoji text with 2 units gives "a", which uses
    // one.
    EXPECT_LE(Utf16Length(prefix), c.units);
    EXPECT_EQ(c.text.compare(0, prefix.size(), prefix), 0);
  }
}

TEST(Utf16PrefixTest, ALongMessageIsCutToTheLimitAndNoFurther) {
  std::string message;
  for (int i = 0; i < 80; ++i) message += "\xC3\xA9\xF0\x9F\x91\x97";  // 3 units each
  const std::string prefix = Utf16Prefix(message, 100);
  EXPECT_EQ(Utf16Length(prefix), 100u);  // 33 pairs and one more accent
  // 33 pairs take 99 units and 198 bytes; one more accent brings 100 units and 200 bytes.
  EXPECT_EQ(prefix.size(), 33u * 6 + 2);
  EXPECT_EQ(Utf16Prefix(message, 101), Utf16Prefix(message, 100)) << "an emoji does not fit in one unit";
}

}  // namespace
