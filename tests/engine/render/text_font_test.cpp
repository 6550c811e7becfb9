#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/font_library.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Serves both as the expected default folder and as the source of the copies made into the
// temporary folder, so these tests need the fonts installed there.
const fs::path kSystemFonts = "/usr/share/fonts";

class TextFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::SetFontFolder({});
    Debug::SetConsoleEnabled(false);
    m_log = Debug::Subscribe([this](const std::string& message, const std::string&, LogType type) {
      if (type == LogType::Error) m_errors.push_back(message);
    });
    m_folder = fs::temp_directory_path() / ("pellimore_fonts_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    m_log.Reset();
    Debug::SetConsoleEnabled(true);
    FontLibrary::SetFontFolder({});
    fs::remove_all(m_folder);
  }

  // Counts messages that contain the text anywhere, so a bare file name matches whatever folder
  // the message gives, while a full path matches that path alone.
  int ErrorsNaming(const std::string& part) const {
    return static_cast<int>(std::count_if(m_errors.begin(), m_errors.end(),
                                          [&](const std::string& m) { return m.find(part) != std::string::npos; }));
  }

  fs::path m_folder;
  std::vector<std::string> m_errors;
  // Declared after m_errors so that it is destroyed before it: the callback writes to that list
  // through this.
  LogSubscription m_log;
};

// Compares by file name, without the folder. A null face becomes "(none)", so a failed lookup
// shows as a readable mismatch instead of a crash.
std::string FileOf(const FontFace* face) { return face ? fs::path(face->path()).filename().string() : "(none)"; }

TEST_F(TextFontTest, EachLanguageLeadsWithItsOwnFace) {
  struct Case {
    const char* language;
    const char* file;
    int faceIndex;
  };
  const Case cases[] = {
      {"English", "DejaVuSans.ttf", 0},
      {"Vietnamese", "DejaVuSans.ttf", 0},
      {"Russian", "DejaVuSans.ttf", 0},
      {"Greek", "DejaVuSans.ttf", 0},
      {"Unknown", "DejaVuSans.ttf", 0},
      {"Thai", "NotoSansThai-Regular.ttf", 0},
      {"Arabic", "NotoSansArabic-Regular.ttf", 0},
      {"Hebrew", "NotoSansHebrew-Regular.ttf", 0},
      {"Japanese", "NotoSansCJK-Regular.ttc", 0},
      {"Korean", "NotoSansCJK-Regular.ttc", 1},
      {"ChineseSimplified", "NotoSansCJK-Regular.ttc", 2},
      {"Chinese_Simplified", "NotoSansCJK-Regular.ttc", 2},
      {"ChineseTraditional", "NotoSansCJK-Regular.ttc", 3},
      {"chinese_traditional", "NotoSansCJK-Regular.ttc", 3},
  };
  const FontMetrics latin = FontLibrary::ForLanguage("English")->LineMetrics(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    auto font = FontLibrary::ForLanguage(c.language);
    ASSERT_NE(font, nullptr);
    FontFace* lead = font->chain().front().regular.get();
    EXPECT_EQ(FileOf(lead), c.file);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->faceIndex(), c.faceIndex);
    // One face sets the line height in every language.
    EXPECT_EQ(FileOf(font->PrimaryFace()), "DejaVuSans.ttf");
    EXPECT_EQ(font->LineMetrics(20).height, latin.height);
    EXPECT_GT(latin.height, 20);
  }
  EXPECT_EQ(FontLibrary::ForLanguage("Japanese"), FontLibrary::ForLanguage("japanese")) << "chains are shared";
  EXPECT_TRUE(m_errors.empty());
}

// The English chain starts with DejaVu and falls back per character. Its CJK fallback is face 2,
// and the Korean syllable comes from that face too, because the first face that has a character
// wins, not the one made for its language.
TEST_F(TextFontTest, EachCharacterComesFromTheFirstFaceThatHasIt) {
  auto english = FontLibrary::ForLanguage("English");
  struct Case {
    char32_t c;
    const char* file;
    int faceIndex;
  };
  const Case cases[] = {
      {U'A', "DejaVuSans.ttf", 0},         {U'Ж', "DejaVuSans.ttf", 0},
      {U'ế', "DejaVuSans.ttf", 0},         {U'ภ', "NotoSansThai-Regular.ttf", 0},
      {U'ش', "NotoSansArabic-Regular.ttf", 0}, {U'ש', "NotoSansHebrew-Regular.ttf", 0},
      {U'中', "NotoSansCJK-Regular.ttc", 2}, {U'한', "NotoSansCJK-Regular.ttc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    Font::Choice choice = english->FaceFor(c.c, FontStyle::Normal);
    EXPECT_EQ(FileOf(choice.face), c.file);
    // The file check above does not stop the test, so a missing face must be skipped here before
    // it is dereferenced.
    if (choice.face) {
      EXPECT_EQ(choice.face->faceIndex(), c.faceIndex);
    }
  }
  // Japanese text draws Han characters with the Japanese face.
  EXPECT_EQ(FontLibrary::ForLanguage("Japanese")->FaceFor(U'中', FontStyle::Normal).face->faceIndex(), 0);
  // A character no font has draws nothing, and the rest of the text still draws.
  EXPECT_EQ(english->FaceFor(0x10FFFD, FontStyle::Normal).face, nullptr);
  TextSettings settings;
  settings.width = 600;
  settings.height = 100;
  settings.fontSize = 24;
  // The character no font has adds no quad and does not split off an empty one: what remains is
  // "Hello" from one face and the Chinese text from another.
  TextMesh mesh = TextLayout::Build("Hello \U0010FFFD中文", settings);
  ASSERT_EQ(mesh.quads.size(), 2u) << "a DejaVu run and a CJK run";
  EXPECT_NE(mesh.quads[0].texture, mesh.quads[1].texture);
  EXPECT_LE(mesh.quads[0].rect.xMax(), mesh.quads[1].rect.x + 1.f);
}

// A choice is a face plus the part of the style that the face does not supply. Bold italic takes
// the bold file and leaves Italic to be synthesised; plain italic keeps the regular file. The Thai
// check shows that the style is also looked up for fallback faces.
TEST_F(TextFontTest, BoldUsesTheBoldFileAndItalicIsSynthesised) {
  auto font = FontLibrary::ForLanguage("English");
  Font::Choice bold = font->FaceFor(U'A', FontStyle::Bold);
  EXPECT_EQ(FileOf(bold.face), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(bold.syntheticStyle, FontStyle::Normal);
  Font::Choice boldItalic = font->FaceFor(U'A', FontStyle::BoldAndItalic);
  EXPECT_EQ(FileOf(boldItalic.face), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(boldItalic.syntheticStyle, FontStyle::Italic);
  Font::Choice italic = font->FaceFor(U'A', FontStyle::Italic);
  EXPECT_EQ(FileOf(italic.face), "DejaVuSans.ttf");
  EXPECT_EQ(italic.syntheticStyle, FontStyle::Italic);
  EXPECT_EQ(FileOf(font->FaceFor(U'ภ', FontStyle::Bold).face), "NotoSansThai-Bold.ttf");
}

// Points the library at the empty temporary folder. Three builds must leave one error per missing
// file, so that text redrawn again and again does not flood the log.
TEST_F(TextFontTest, MissingFontFilesLogOnceAndDrawNothing) {
  FontLibrary::SetFontFolder(m_folder);
  TextSettings settings;
  settings.width = 600;
  settings.height = 100;
  for (int i = 0; i < 3; ++i) {
    TextMesh mesh = TextLayout::Build("Hello <b>bold</b> 中文", settings);
    EXPECT_TRUE(mesh.quads.empty());
  }
  std::string expected = (m_folder / "truetype/dejavu/DejaVuSans.ttf").string();
  EXPECT_EQ(ErrorsNaming(expected), 1) << "one error naming the path";
  EXPECT_EQ(ErrorsNaming("NotoSansCJK-Regular.ttc"), 1);
  // Looks up each message in the list it came from; a count of 1 means that it was not logged
  // twice.
  for (const std::string& error : m_errors) EXPECT_EQ(ErrorsNaming(error), 1) << error;
  EXPECT_EQ(TextLayout::PreferredSize("Hello", settings), Vector2(0, 0));
}

// Resolve is given a path with subfolders, but a file lying directly in the font folder under the
// same name is accepted as well.
TEST_F(TextFontTest, AFlatFolderOfCopiesWorks) {
  fs::copy_file(kSystemFonts / "truetype/dejavu/DejaVuSans.ttf", m_folder / "DejaVuSans.ttf");
  FontLibrary::SetFontFolder(m_folder);
  EXPECT_EQ(FontLibrary::Resolve("truetype/dejavu/DejaVuSans.ttf"), m_folder / "DejaVuSans.ttf");
  TextSettings settings;
  settings.width = 600;
  settings.height = 100;
  TextMesh mesh = TextLayout::Build("Hello <b>bold</b>", settings);
  EXPECT_EQ(mesh.quads.size(), 2u) << "bold is synthesised from the regular face when its file is missing";
  EXPECT_EQ(ErrorsNaming("DejaVuSans-Bold.ttf"), 1);
  // The nested path does not exist here, yet it must not be reported, since the flat copy was
  // found in its place.
  EXPECT_EQ(ErrorsNaming((m_folder / "truetype/dejavu/DejaVuSans.ttf").string()), 0);
}

// The explicit setting wins over the environment variable, which wins over the system folder. No
// reset happens between the checks, so a changed variable must take effect on the next call.
TEST_F(TextFontTest, FolderComesFromTheSettingThenTheEnvironment) {
  const char* previous = std::getenv("PELLIMORE_FONT_DIR");
  // The value is copied because changing the environment can invalidate the pointer from getenv.
  // Afterwards the pointer itself serves only to tell an unset variable from an empty one when
  // restoring.
  std::string saved = previous ? previous : "";
  ::unsetenv("PELLIMORE_FONT_DIR");
  EXPECT_EQ(FontLibrary::fontFolder(), kSystemFonts);
  ::setenv("PELLIMORE_FONT_DIR", m_folder.c_str(), 1);
  EXPECT_EQ(FontLibrary::fontFolder(), m_folder);
  FontLibrary::SetFontFolder("/somewhere/else");
  EXPECT_EQ(FontLibrary::fontFolder(), fs::path("/somewhere/else"));
  // An empty path clears the setting, so the environment variable counts again.
  FontLibrary::SetFontFolder({});
  EXPECT_EQ(FontLibrary::fontFolder(), m_folder);
  if (previous)
    ::setenv("PELLIMORE_FONT_DIR", saved.c_str(), 1);
  else
    ::unsetenv("PELLIMORE_FONT_DIR");
}

TEST_F(TextFontTest, DefaultFollowsTheLanguageOfTheRunningWorld) {
  TestWorld game;
  EXPECT_EQ(FontLibrary::language(), "English");
  EXPECT_EQ(FontLibrary::Default(), FontLibrary::ForLanguage("English"));
  FontLibrary::SetLanguage("Korean");
  EXPECT_EQ(FontLibrary::Default(), FontLibrary::ForLanguage("Korean"));
  EXPECT_EQ(FontLibrary::Default()->chain().front().regular->faceIndex(), 1);
  EXPECT_EQ(FontLibrary::Default()->language(), "Korean") << "its lines break by Korean rules";
  EXPECT_EQ(FontLibrary::ForLanguage("German")->language(), "") << "Latin text follows the label's language";
  game.Restart();
  EXPECT_EQ(FontLibrary::language(), "English") << "a relaunch does not keep the last run's language in memory";
}

// Debian's SDL_ttf is built with HarfBuzz; complex scripts depend on it.
TEST_F(TextFontTest, ShapingJoinsArabicLetters) {
  ASSERT_TRUE(FontFace::harfbuzzAvailable());
  FontFace* face = FontLibrary::ForLanguage("Arabic")->chain().front().regular.get();
  ASSERT_NE(face, nullptr);
  RunStyle style;
  style.size = 40;
  style.script = "Arab";
  style.direction = TextDirection::RightToLeft;
  int one = face->MeasureWidth("س", style);
  int joined = face->MeasureWidth("سسس", style);
  EXPECT_LT(joined, one * 3 - 5) << "joined forms are narrower than three isolated letters";
  RenderedRun run = face->RenderRun("سسس", style);
  ASSERT_TRUE(run.texture);
  EXPECT_EQ(run.texture->width(), joined);
}

TEST_F(TextFontTest, PackageFontsLoadThroughResources) {
  fs::create_directories(m_folder / "Fonts");
  fs::copy_file(kSystemFonts / "truetype/dejavu/DejaVuSans-Bold.ttf", m_folder / "Fonts/Title.ttf");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anything tries to load it.
  std::ofstream(m_folder / "Fonts/Broken.ttf") << "not a font";
  Font::RegisterResourceLoader();
  Resources resources(m_folder);
  // The loader returns a pointer without its type; the cast is right because the same type was
  // asked for by typeid. The name is given without the .ttf extension.
  auto font = std::static_pointer_cast<Font>(resources.LoadErased(typeid(Font), "Fonts/Title", true));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FileOf(font->PrimaryFace()), "Title.ttf");
  EXPECT_EQ(FileOf(font->FaceFor(U'中', FontStyle::Normal).face), "NotoSansCJK-Regular.ttc") << "falls back";
  // Has to be checked before the broken file is loaded, which adds the one expected error.
  EXPECT_TRUE(m_errors.empty());

  EXPECT_EQ(resources.LoadErased(typeid(Font), "Fonts/Broken", true), nullptr);
  EXPECT_EQ(static_cast<int>(m_errors.size()), 1);
  EXPECT_EQ(ErrorsNaming("Broken.ttf"), 1);
}

}  // namespace
