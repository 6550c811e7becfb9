#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/register_audio.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/settings/setting_controller.h"
#include "app/settings/setting_scenes.h"
#include "app/theme/theme_manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/render/font_library.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_unicode.h"
#include "engine/render/text_run_cache.h"
#include "engine/ui/label.h"
#include "tests/support/test_world.h"

namespace {

// The settings screen of the baked game in one language, with every label it shows.
struct Quiet {
  Quiet() { engine::Debug::SetConsoleEnabled(false); }
  ~Quiet() { engine::Debug::SetConsoleEnabled(true); }
};

struct SettingsScreen {
  explicit SettingsScreen(const char* language) : world(Options()) {
    engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, language);
    RegisterLocalization(world.world());
    RegisterThemes(world.world());
    RegisterAudio(world.world());
    RegisterSettings(world.world());
    ThemeManager::Instance()->SetTheme("default", false);
    engine::SceneManager::LoadScene(SettingController::SETTING_SCENE_NAME());
    world.Step(10);
    engine::Scene scene = engine::SceneManager::GetSceneByName(SettingController::SETTING_SCENE_NAME());
    for (engine::GameObject* root : scene.GetRootGameObjects())
      for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(true))
        if (!label->text().empty()) labels.push_back(label);
  }

  static TestWorld::Options Options() {
    TestWorld::Options options;
    options.engineSystems = true;
    options.packagePath = TestWorld::BakedPackage();
    options.rendering = TestWorld::Rendering::Null;
    return options;
  }

  // Lays every label out again, as a language change does.
  void LayOut() {
    for (engine::Label* label : labels) {
      label->Refresh();
      benchmark::DoNotOptimize(label->mesh().quads.data());
    }
  }

  Quiet quiet;
  TestWorld world;
  std::vector<engine::Label*> labels;
};

void SettingsTexts(benchmark::State& state, const char* language, bool cold) {
  SettingsScreen screen(language);
  if (screen.labels.size() < 10) state.SkipWithError("the settings screen has too few labels");
  screen.LayOut();
  for (auto _ : state) {
    if (cold) engine::TextRunCache::Clear();
    screen.LayOut();
  }
  state.counters["labels"] = static_cast<double>(screen.labels.size());
}

// Every label of the settings screen laid out again, with nothing cached (every run shaped
// and rendered anew) and with the runs cached from the last time.
void BM_TextSettingsThaiCold(benchmark::State& state) { SettingsTexts(state, "Thai", true); }
void BM_TextSettingsThaiCached(benchmark::State& state) { SettingsTexts(state, "Thai", false); }
void BM_TextSettingsLatinCold(benchmark::State& state) { SettingsTexts(state, "English", true); }
void BM_TextSettingsLatinCached(benchmark::State& state) { SettingsTexts(state, "English", false); }
BENCHMARK(BM_TextSettingsThaiCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSettingsThaiCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSettingsLatinCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSettingsLatinCached)->Unit(benchmark::kMicrosecond);

// The floor under the cold figures: SDL_ttf alone shaping and rendering each label's text once
// at the label's size in the face that draws its first letter, with the fonts already open.
void SettingsFloor(benchmark::State& state, const char* language) {
  SettingsScreen screen(language);
  struct Text {
    TTF_Font* font;
    std::string utf8;
  };
  std::vector<Text> texts;
  for (engine::Label* label : screen.labels) {
    std::shared_ptr<engine::Font> font = label->font ? label->font : engine::FontLibrary::Default();
    engine::FontFace* face = font->FaceFor(engine::TextUnicode::Decode(label->text()).front(), label->fontStyle).face;
    if (face == nullptr) continue;
    TTF_Font* open = TTF_OpenFontIndex(face->path().c_str(), label->fontSize, face->faceIndex());
    if (open == nullptr) continue;
    TTF_SetFontHinting(open, TTF_HINTING_LIGHT);
    texts.push_back({open, label->text()});
  }
  for (auto _ : state)
    for (const Text& text : texts) SDL_FreeSurface(TTF_RenderUTF8_Blended(text.font, text.utf8.c_str(), {255, 255, 255, 255}));
  for (const Text& text : texts) TTF_CloseFont(text.font);
}
void BM_TextSettingsThaiFloor(benchmark::State& state) { SettingsFloor(state, "Thai"); }
void BM_TextSettingsLatinFloor(benchmark::State& state) { SettingsFloor(state, "English"); }
BENCHMARK(BM_TextSettingsThaiFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSettingsLatinFloor)->Unit(benchmark::kMillisecond);

std::string LongWord(size_t length) {
  std::string word;
  uint32_t seed = 7;
  for (size_t i = 0; i < length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    word.push_back(static_cast<char>('a' + (seed >> 24) % 26));
  }
  return word;
}

// One word of `length` letters with no break in it (a pasted name, a long ad unit id), from a
// cold cache: in a tall label, wrapped over many lines, and in a one-line label that shrinks
// its type to fit, as the ad panel's unit id does.
void LongWordIn(benchmark::State& state, const engine::TextSettings& settings) {
  const std::string word = LongWord(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    engine::TextRunCache::Clear();
    benchmark::DoNotOptimize(engine::TextLayout::Build(word, settings));
  }
}

engine::TextSettings LongWordBox(float height) {
  engine::TextSettings settings;
  settings.fontSize = 34;
  settings.width = 820;
  settings.height = height;
  settings.alignment = engine::TextAnchor::MiddleCenter;
  return settings;
}

void BM_TextLongWord(benchmark::State& state) { LongWordIn(state, LongWordBox(600)); }
BENCHMARK(BM_TextLongWord)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TextLongWordBestFit(benchmark::State& state) {
  engine::TextSettings settings = LongWordBox(60);
  settings.bestFit = true;
  settings.bestFitMinSize = 22;
  settings.bestFitMaxSize = 34;
  LongWordIn(state, settings);
}
BENCHMARK(BM_TextLongWordBestFit)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor under the long word: SDL_ttf shaping it once, as one run, to measure it.
void BM_TextLongWordFloor(benchmark::State& state) {
  const std::string word = LongWord(static_cast<size_t>(state.range(0)));
  engine::FontFace* face = engine::FontLibrary::Default()->FaceFor(U'a', engine::FontStyle::Normal).face;
  TTF_Font* font = face ? TTF_OpenFontIndex(face->path().c_str(), 34, face->faceIndex()) : nullptr;
  if (font == nullptr) {
    state.SkipWithError("no font");
    return;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  for (auto _ : state) {
    int width = 0, height = 0;
    TTF_SizeUTF8(font, word.c_str(), &width, &height);
    benchmark::DoNotOptimize(width);
  }
  TTF_CloseFont(font);
}
BENCHMARK(BM_TextLongWordFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
