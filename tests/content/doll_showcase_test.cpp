#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/content/doll_stage.h"

namespace {

// Six dolls side by side on a room background, for a person to look at.
class DollShowcaseTest : public DollStage {
 protected:
  // A view 12 units high at 1800 by 1000 is 12 * 1.8 = 21.6 units wide, the width both tests share
  // out among six dolls.
  int ScreenWidth() const override { return 1800; }
  int ScreenHeight() const override { return 1000; }
  float ViewHeight() const override { return 12.f; }
};

TEST_F(DollShowcaseTest, SixDollsStandOnABackground) {
  ASSERT_NE(rig(), nullptr);
  AddBackground(600);
  auto outfits = doll_outfits::ShowcaseSet();
  ASSERT_EQ(outfits.size(), 6u);
  float spacing = 21.6f / 6;
  for (size_t i = 0; i < outfits.size(); ++i) {
    float x = -10.8f + spacing * (static_cast<float>(i) + 0.5f);
    auto* doll = RendererOf(Spawn(outfits[i].first, outfits[i].second, {x, -5.5f, 0}, 0.78f));
    ASSERT_NE(doll->skeleton(), nullptr);
  }
  auto screen = Frame();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "doll_showcase");
}

// The idle, the two frozen poses and a moment of each other action, side by side.
TEST_F(DollShowcaseTest, ActionsAtTheirTellingMoments) {
  ASSERT_NE(rig(), nullptr);
  const std::pair<const char*, float> moments[] = {
      {"idle", 0.7f},           {"action_hop", 17.f / 30.f}, {"action_twirl", 26.f / 30.f},
      {"action_wave", 0.45f},   {"action_clap", 0.18f},      {"action_dance", 0.35f},
  };
  auto outfits = doll_outfits::ShowcaseSet();
  float spacing = 21.6f / 6;
  for (size_t i = 0; i < 6; ++i) {
    float x = -10.8f + spacing * (static_cast<float>(i) + 0.5f);
    auto* doll = RendererOf(Spawn(moments[i].first, outfits[i].second, {x, -5.6f, 0}, 0.8f));
    ASSERT_NE(doll->animationState(), nullptr);
    auto* entry = doll->animationState()->SetAnimation(0, moments[i].first, false);
    ASSERT_NE(entry, nullptr) << moments[i].first;
    entry->SetTrackTime(moments[i].second);
    doll->timeScale = 0.f;
  }
  auto screen = Frame();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "doll_actions");
}

// One doll at the size the dress room shows it.
using DollCloseUpTest = FullSizeDollStage;

TEST_F(DollCloseUpTest, TheFirstLaunchDollAtFullSize) {
  ASSERT_NE(rig(), nullptr);
  AddBackground(601);
  auto* doll = RendererOf(Spawn("Doll", doll_outfits::FirstLaunch(), {0, -6.1f, 0}, 1.f));
  ASSERT_NE(doll->skeleton(), nullptr);
  auto screen = Frame();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "doll_first_launch_full_size");
}

}  // namespace
