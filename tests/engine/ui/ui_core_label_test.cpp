#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

struct LabelScene {
  // The harness has to come before the canvas, since members are initialised in this order and the
  // canvas is created in the harness's world.
  UiHarness ui{200, 100, TestWorld::Rendering::Software};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  Label* label;

  LabelScene() {
    label = UiHarness::NewCentred("Label", canvas->transform(), {0, 0}, {180, 60})->gameObject()->AddComponent<Label>();
    label->fontSize = 32;
    label->alignment = TextAnchor::MiddleCenter;
  }
  // The resolver is static and may capture a test's locals by reference, so it is cleared here to
  // keep it from reaching into the next test.
  ~LabelScene() { Label::SetDefaultSpriteResolver(nullptr); }

  // Pixels of the last frame that are close to `c`, inside and outside the label's rect
  // (x 10..190, y 20..80).
  std::pair<int, int> Count(Color c) {
    ui.world.Step();
    auto screen = ui.world.CaptureScreen();
    const Color32 want = Color32::From(c);
    int inside = 0, outside = 0;
    for (int y = 0; y < screen->height(); ++y) {
      for (int x = 0; x < screen->width(); ++x) {
        const Color32 p = screen->GetPixel32(x, y);
        // A tolerance of 40 per channel takes in pixels slightly blended at glyph edges, while
        // strongly blended ones are skipped and count on neither side.
        if (std::abs(p.r - want.r) > 40 || std::abs(p.g - want.g) > 40 || std::abs(p.b - want.b) > 40) continue;
        (x >= 10 && x < 190 && y >= 20 && y < 80 ? inside : outside) += 1;
      }
    }
    return {inside, outside};
  }
};

}  // namespace

TEST(UiCoreLabel, DrawsItsTextInItsRectAndColour) {
  LabelScene s;
  s.label->SetText("Pellimore");
  s.label->color = Color{1, 0.4f, 0.7f, 1};
  const auto [inside, outside] = s.Count(s.label->color);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  ASSERT_FALSE(s.label->mesh().lines.empty());
  EXPECT_EQ(s.label->mesh().fontSizeUsed, 32);
}

TEST(UiCoreLabel, RichTextColoursAndInlineSprites) {
  LabelScene s;
  auto texture = std::make_shared<Texture2D>(8, 8);
  texture->Fill(Color32{0, 0, 255, 255});
  texture->Apply();
  auto coin = Sprite::Create(texture, Rect{0, 0, 8, 8});
  int asked = 0;
  Label::SetDefaultSpriteResolver([&](const std::string& name) -> std::shared_ptr<Sprite> {
    ++asked;
    return name == "coin" ? coin : nullptr;
  });
  s.label->SetText("<color=#00FF00>50</color> <sprite name=\"coin\">");
  EXPECT_GT(s.Count(Color{0, 1, 0}).first, 20);
  EXPECT_GT(s.Count(Color{0, 0, 1}).first, 20);
  // Proves that the sprite name went through the resolver, not just that something blue was drawn.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(s.Count(Color::white()).first, 0);  // the tags themselves are not drawn
}

TEST(UiCoreLabel, SetNumberShowsTheNumberAfterOtherText) {
  LabelScene s;
  s.label->SetNumber(120);
  EXPECT_EQ(s.label->text(), "120");
  s.label->SetText("Sold out");
  // The same number as before, but with other text in between: a label that skipped the update
  // because its last number was also 120 would still read "Sold out".
  s.label->SetNumber(120);
  EXPECT_EQ(s.label->text(), "120");
  const float width = s.label->preferredWidth();
  s.label->SetNumber(120000);
  EXPECT_GT(s.label->preferredWidth(), width);
  s.label->SetNumber(-5);
  EXPECT_EQ(s.label->text(), "-5");
}

TEST(UiCoreLabel, SizeFittersFollowTheText) {
  LabelScene s;
  // The fitter drives the width alone, replacing the 180 the scene gave the label; the height
  // stays as it was.
  s.label->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  s.label->SetText("Hi");
  s.ui.world.Step();
  const float shortWidth = s.label->rectTransform()->rect().width;
  s.label->SetText("Hello, doll!");
  s.ui.world.Step();
  const float longWidth = s.label->rectTransform()->rect().width;
  EXPECT_GT(shortWidth, 10.f);
  EXPECT_GT(longWidth, shortWidth * 2);
  EXPECT_NEAR(longWidth, s.label->mesh().preferredWidth, 1.f);
}

TEST(UiCoreLabel, BestFitShrinksLongTextIntoTheBox) {
  LabelScene s;
  s.label->resizeTextForBestFit = true;
  s.label->resizeTextMinSize = 8;
  s.label->resizeTextMaxSize = 40;
  s.label->SetText("Hi");
  // The mesh is read straight after SetText with no step between, so it has to be rebuilt on
  // demand for the new text.
  const int roomy = s.label->mesh().fontSizeUsed;
  s.label->SetText("A much longer line that has to shrink to fit");
  const int tight = s.label->mesh().fontSizeUsed;
  EXPECT_GT(roomy, tight);
  EXPECT_GE(tight, 8);
  // Shrinking must be enough by itself: the long line has to fit the 180×60 box at 8 or larger
  // without losing any text.
  EXPECT_FALSE(s.label->mesh().truncated);
}

// Korean keeps its words whole when the label's language, or else the game's, is Korean; by
// other languages' rules a line may break between any two syllables.
TEST(UiCoreLabel, BreaksLinesByItsLanguageElseTheGames) {
  LabelScene s;
  s.label->rectTransform()->SetSizeDelta({150, 400});
  s.label->font = FontLibrary::ForLanguage("English");
  s.label->fontSize = 24;
  s.label->SetText("개인정보 처리방침에 동의합니다");
  auto wordsWhole = [&] {
    const std::set<std::string> words = {"개인정보", "처리방침에", "동의합니다"};
    bool whole = true;
    for (const TextLine& line : s.label->mesh().lines) {
      std::istringstream in(line.text);
      for (std::string word; in >> word;) whole = whole && words.count(word) == 1;
    }
    return whole;
  };
  FontLibrary::SetLanguage("English");
  EXPECT_FALSE(wordsWhole()) << "syllables break by the English rules";
  s.label->language = "Korean";
  EXPECT_TRUE(wordsWhole());
  s.label->language.clear();
  FontLibrary::SetLanguage("Korean");
  EXPECT_TRUE(wordsWhole()) << "the game's language, without a refresh";
  FontLibrary::SetLanguage("English");
}
