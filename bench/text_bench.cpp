/*
 * Measures text layout with and without help from the run cache. Each benchmark fills in a
 * TextSettings through one helper and then calls TextLayout directly, with no scene or frame
 * around it. The warm cases lay the text out once before timing starts, while the cold ones clear
 * the shared cache inside the timed loop, so the clearing is part of their figure. Results go
 * through DoNotOptimize to keep the compiler from dropping the work.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_run_cache.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

TextSettings Label(float width, float height, int size) {
  TextSettings settings;
  settings.fontSize = size;
  settings.width = width;
  settings.height = height;
  settings.alignment = TextAnchor::MiddleCenter;
  return settings;
}

// A label rebuilt with text it has drawn before: everything comes from the run cache.
void BM_TextLabelWarm(benchmark::State& state) {
  TextSettings settings = Label(600, 120, 40);
  // This untimed build fills the cache; without it the first timed pass would be a cold one.
  TextLayout::Build("Welcome back, <b>Designer</b>!", settings);
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build("Welcome back, <b>Designer</b>!", settings));
}
BENCHMARK(BM_TextLabelWarm);

// A coin counter that shows a new number every frame, with its coin: one new run each time.
void BM_TextCounterNewNumber(benchmark::State& state) {
  auto texture = std::make_shared<Texture2D>(32, 32);
  auto coin = std::make_shared<Sprite>(texture, Rect{0, 0, 32, 32});
  TextSettings settings = Label(300, 80, 36);
  // The resolver ignores the name it is given and answers with the one coin. It holds coin by
  // reference, so coin has to outlive every Build that uses these settings.
  settings.spriteResolver = [&](const std::string&) { return coin; };
  int value = 100000;
  for (auto _ : state) {
    // Counting up from 100000 keeps the number at six digits for the first 900,000 passes, so the
    // length of the text does not drift during a run.
    std::string text = std::to_string(value++) + " <sprite name=coin>";
    benchmark::DoNotOptimize(TextLayout::Build(text, settings));
  }
}
BENCHMARK(BM_TextCounterNewNumber);

const char* kParagraph =
    "Dress your doll for the spring garden party: pick a hat, a coat and shoes, then take a photo in the "
    "studio and share it with your friends. New outfits arrive every week, so come back often!";

// A best-fit paragraph in a popup, laid out from a cold cache.
void BM_TextBestFitParagraphCold(benchmark::State& state) {
  TextSettings settings = Label(500, 200, 30);
  settings.bestFit = true;
  settings.bestFitMinSize = 10;
  settings.bestFitMaxSize = 40;
  for (auto _ : state) {
    TextRunCache::Clear();
    benchmark::DoNotOptimize(TextLayout::Build(kParagraph, settings));
  }
}
BENCHMARK(BM_TextBestFitParagraphCold)->Unit(benchmark::kMillisecond);

// Uses the same text and settings as the cold best-fit case, so the gap between the two shows what
// the cache saves. Keep both sets of values in step when changing either.
void BM_TextBestFitParagraphWarm(benchmark::State& state) {
  TextSettings settings = Label(500, 200, 30);
  settings.bestFit = true;
  settings.bestFitMinSize = 10;
  settings.bestFitMaxSize = 40;
  TextLayout::Build(kParagraph, settings);
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build(kParagraph, settings));
}
BENCHMARK(BM_TextBestFitParagraphWarm)->Unit(benchmark::kMicrosecond);

// A Japanese paragraph, wrapped between characters, from a cold cache.
void BM_TextJapaneseParagraphCold(benchmark::State& state) {
  TextSettings settings = Label(500, 400, 28);
  settings.font = FontLibrary::ForLanguage("Japanese");
  const char* text = "春のガーデンパーティーのために人形を着せ替えましょう。帽子とコートと靴を選んで、スタジオで写真を撮り、友達と共有しましょう。";
  for (auto _ : state) {
    TextRunCache::Clear();
    benchmark::DoNotOptimize(TextLayout::Build(text, settings));
  }
}
BENCHMARK(BM_TextJapaneseParagraphCold)->Unit(benchmark::kMillisecond);

// Asks only for the size the paragraph wants at a width of 500, after one untimed call.
void BM_TextPreferredSize(benchmark::State& state) {
  TextSettings settings = Label(500, 0, 30);
  TextLayout::PreferredSize(kParagraph, settings);
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::PreferredSize(kParagraph, settings));
}
BENCHMARK(BM_TextPreferredSize)->Unit(benchmark::kMicrosecond);

}  // namespace
