#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/render/font_library.h"
#include "engine/render/text_breaks.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_unicode.h"

using namespace engine;

namespace {

// ICU's own answer: where its line break iterator for `locale` lets a line start, in code
// points, asked directly.
std::vector<bool> IcuBreaks(const std::u32string& text, const std::string& locale) {
  std::vector<bool> out(text.size(), false);
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), error));
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  if (U_FAILURE(error)) return out;
  const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                                static_cast<int32_t>(text.size()));
  iterator->setText(utf16);
  for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
    const int32_t index = utf16.countChar32(0, at);
    if (index > 0 && static_cast<size_t>(index) < text.size()) out[static_cast<size_t>(index)] = true;
  }
  return out;
}

std::vector<bool> OurBreaks(const std::u32string& text, const std::string& language) {
  std::vector<bool> out;
  TextBreaks::LineBreaks(text, TextBreaks::LocaleFor(language), out);
  return out;
}

// The text with "|" wherever a line may start.
std::string Marked(const std::u32string& text, const std::vector<bool>& breaks) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (breaks[i]) out += "|";
    TextUnicode::Append(out, text[i]);
  }
  return out;
}

bool IsHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF); }

struct Row {
  const char* language;
  const char* text;
  // Written out where the breaker we had before broke wrong; null: ICU's answer is the test.
  const char* expected;
};

// Texts of the game (the privacy policy and settings) and a few more, per language.
const Row kRows[] = {
    {"Thai", "นโยบายความเป็นส่วนตัวของเรา", "นโยบาย|ความ|เป็น|ส่วน|ตัว|ของ|เรา"},
    {"Thai", "ยินดีต้อนรับ! ก่อนเริ่มเล่น โปรดอ่านและยอมรับนโยบายความเป็นส่วนตัวของเรา", nullptr},
    {"Thai", "เราใช้ข้อมูลของคุณ เพื่อให้เกมทำงานและเพื่อปรับปรุงเกมเท่านั้น", nullptr},
    {"Korean", "개인정보 처리방침에 동의합니다", "개인정보 |처리방침에 |동의합니다"},
    {"Korean", "환영합니다! 게임을 시작하기 전에 개인정보 처리방침을 읽고 동의해 주세요.",
     "환영합니다! |게임을 |시작하기 |전에 |개인정보 |처리방침을 |읽고 |동의해 |주세요."},
    {"Japanese", "ようこそ！プレイする前に、プライバシーポリシーをお読みいただき、同意してください。", nullptr},
    {"Japanese", "日本語の文章です。改行します。", nullptr},
    {"Chinese_Simplified", "欢迎！开始游戏前，请阅读并接受我们的隐私政策。", nullptr},
    {"Chinese_Traditional", "歡迎！開始遊戲前，請閱讀並接受我們的隱私權政策。", nullptr},
    {"English", "Welcome! Before you play, please read and accept our Privacy Policy.", nullptr},
    {"English", "Tap \"Start\" (it's free) — 100% fun, well-known e-mail.", nullptr},
    {"German", "Bitte lies und akzeptiere vor dem Spielen unsere Datenschutzerklärung.", nullptr},
    {"German", "Einstellungen: Musik, Töne & Vibration (an/aus)", nullptr},
};

TEST(TextBreaks, LinesBreakWhereIcuSaysForEachLanguage) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.language) + ": " + row.text);
    const std::u32string text = TextUnicode::Decode(row.text);
    const std::string locale = TextBreaks::LocaleFor(row.language);
    ASSERT_FALSE(locale.empty());
    const std::vector<bool> ours = OurBreaks(text, row.language);
    const std::vector<bool> icu = IcuBreaks(text, locale);
    if (row.expected != nullptr) {
      EXPECT_EQ(Marked(text, ours), row.expected);
    }
    if (std::string(row.language) != "Korean") {
      EXPECT_EQ(Marked(text, ours), Marked(text, icu));
      continue;
    }
    // Korean keeps its words: of ICU's breaks, those between two syllables are left out.
    for (size_t i = 1; i < text.size(); ++i) {
      SCOPED_TRACE(i);
      if (ours[i]) {
        EXPECT_TRUE(icu[i]);
      }
      if (icu[i] && !ours[i]) {
        EXPECT_TRUE(IsHangul(text[i - 1]) && IsHangul(text[i]));
      }
    }
  }
}

TEST(TextBreaks, InlinePicturesStayWithTheirNumberAndLanguagesMapToLocales) {
  const std::u32string coin = U"100\uFFFC coins \uFFFC200";
  EXPECT_EQ(Marked(coin, OurBreaks(coin, "English")), "100\uFFFC |coins |\uFFFC200");
  const struct {
    const char* language;
    const char* locale;
  } cases[] = {{"Thai", "th"},      {"thai", "th"},       {"Chinese_Simplified", "zh_Hans"},
               {"ChineseTraditional", "zh_Hant"}, {"Korean", "ko"}, {"Klingon", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(TextBreaks::LocaleFor(c.language), c.locale) << c.language;
}

TEST(TextUnicode, OutsideTextIsCutBetweenCharactersToShow) {
  const std::string million(1000000, 'x');
  const struct {
    std::string text;
    size_t max;
    std::string shown;
  } cases[] = {
      {"abc", 10, "abc"},
      {"abcd", 4, "abcd"},
      {"abcdef", 4, "abc\u2026"},
      {"e\u0301e\u0301e\u0301", 2, "e\u0301\u2026"},  // an accent stays on its letter
      {"\U0001F469\u200D\U0001F467x\U0001F469\u200D\U0001F467", 2, "\U0001F469\u200D\U0001F467\u2026"},
      {"ส่วนตัว", 3, "ส่ว\u2026"},  // a Thai mark stays on its consonant
      {"line\nbreak\ttab", 40, "line break tab"},
      {"\xff\xfe" "abc", 10, "\uFFFD\uFFFDabc"},
      {"", 5, ""},
      {"abc", 0, ""},
      {million, 80, std::string(79, 'x') + "\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(TextUnicode::ForDisplay(c.text, c.max), c.shown);
  }
}

class TextLayoutBreaks : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::SetFontFolder({});
    Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    Debug::SetConsoleEnabled(true);
    FontLibrary::SetFontFolder({});
  }
};

// Laid out in boxes of several widths, every line starts where the language lets it (or
// between two characters of a word wider than the box), and holds as much as fits.
TEST_F(TextLayoutBreaks, LinesStartOnlyAtTheLanguagesBreaksAndAreFilled) {
  for (const Row& row : kRows) {
    const std::u32string text = TextUnicode::Decode(row.text);
    const std::vector<bool> breaks = OurBreaks(text, row.language);
    for (float width : {140.f, 230.f, 400.f}) {
      SCOPED_TRACE(std::string(row.language) + " in " + std::to_string(static_cast<int>(width)) + ": " + row.text);
      TextSettings settings;
      settings.font = FontLibrary::ForLanguage(row.language);
      settings.language = row.language;
      settings.fontSize = 24;
      settings.width = width;
      settings.height = 2000;
      const TextMesh mesh = TextLayout::Build(row.text, settings);
      ASSERT_FALSE(mesh.lines.empty());
      auto widthOf = [&](size_t from, size_t to) {
        std::u32string part = text.substr(from, to - from);
        while (!part.empty() && part.back() == U' ') part.pop_back();
        return TextLayout::PreferredSize(TextUnicode::Encode(part), settings).x;
      };
      auto nextBreak = [&](size_t from) {
        size_t end = from + 1;
        while (end < text.size() && !breaks[end]) ++end;
        return std::min(end, text.size());
      };
      size_t at = 0;  // where the line starts in `text`
      for (size_t k = 0; k < mesh.lines.size(); ++k) {
        const TextLine& line = mesh.lines[k];
        SCOPED_TRACE("line " + std::to_string(k) + ": " + line.text);
        const std::u32string shown = TextUnicode::Decode(line.text);
        ASSERT_EQ(text.substr(at, shown.size()), shown) << "the lines show the text in order";
        EXPECT_LE(line.width, width + 0.5f);
        if (at > 0 && !breaks[at]) {
          // Only inside a word too wide for the box.
          size_t wordStart = at;
          while (wordStart > 0 && !breaks[wordStart]) --wordStart;
          EXPECT_GT(widthOf(wordStart, nextBreak(at)), width + 0.5f) << "a line starts where none may";
        }
        const size_t lineStart = at;
        at += shown.size();
        while (k + 1 < mesh.lines.size() && at < text.size() && text[at] == U' ') ++at;  // dropped at the wrap
        if (k + 1 < mesh.lines.size()) {
          EXPECT_GT(widthOf(lineStart, nextBreak(at)), width + 0.5f) << "the line could have held more";
        }
      }
      EXPECT_EQ(at, text.size()) << "every character is shown";
    }
  }
}

}  // namespace
