#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/skeletal/animation_state.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/content/doll_stage.h"

namespace {

// The doll at the size the dress room shows it, in the idle pose and at the raised-arm
// moments of the actions, where the rig's seams show.
class DollSeamsTest : public FullSizeDollStage {
 protected:
  void TearDown() override {
    m_doll = nullptr;
    FullSizeDollStage::TearDown();
  }

  // The doll alone on the stage, frozen at `time` of `animation`.
  engine::SkeletonRenderer* Pose(const CharacterData& doll, const std::string& animation, float time) {
    if (m_doll) {
      engine::Destroy(m_doll->gameObject());
      tw().Step();
    }
    m_doll = RendererOf(Spawn("Doll", doll, {0, -6.1f, 0}, 1.f));
    if (m_doll->animationState() != nullptr) {
      if (auto* entry = m_doll->animationState()->SetAnimation(0, animation, false)) entry->SetTrackTime(time);
    }
    m_doll->timeScale = 0.f;
    tw().Step();  // poses the rig
    return m_doll;
  }

  // Screen pixels (x right, y up from the bottom) that the slots draw where a person sees
  // them: the pixels that change when the slots are hidden.
  std::vector<std::pair<int, int>> VisiblePixels(const std::vector<std::string>& slots) {
    auto shown = Frame();
    std::vector<engine::Color> kept;
    for (const auto& name : slots) {
      engine::Slot* slot = m_doll->skeleton()->FindSlot(name);
      kept.push_back(slot ? slot->color : engine::Color::white());
      if (slot) slot->color.a = 0.f;
    }
    auto hidden = Frame();
    for (size_t i = 0; i < slots.size(); ++i) {
      if (engine::Slot* slot = m_doll->skeleton()->FindSlot(slots[i])) slot->color = kept[i];
    }
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < shown->height(); ++y) {
      for (int x = 0; x < shown->width(); ++x) {
        engine::Color32 a = shown->GetPixel32(x, y);
        engine::Color32 b = hidden->GetPixel32(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) pixels.push_back({x, y});
      }
    }
    return pixels;
  }

  // Where a bone's joint is on the screen.
  engine::Vector3 JointOnScreen(const std::string& bone) {
    engine::Vector2 rig = m_doll->skeleton()->FindBone(bone)->worldPosition();
    engine::Vector3 world = m_doll->transform()->TransformPoint({rig.x / 100.f, rig.y / 100.f, 0});
    return camera()->WorldToScreenPoint(world);
  }

 private:
  engine::SkeletonRenderer* m_doll = nullptr;  // not owning
};

struct Raised {
  const char* animation;
  float time;
  std::vector<std::string> sides;  // "l", "r": the arms raised above the shoulder
};

const Raised kRaised[] = {{"action_wave", 0.45f, {"r"}},
                          {"action_twirl", 26.f / 30.f, {"l", "r"}},
                          {"action_hop", 17.f / 30.f, {"l", "r"}},
                          {"action_dance", 0.35f, {"l"}},
                          {"action_dance", 1.05f, {"r"}}};

// Outfits with the hair and sleeves that hide a raised arm most: long hair with a fringe and
// side locks, a ponytail under a hat with a coat, long straight hair with a coat.
std::vector<std::pair<std::string, CharacterData>> RaisedArmOutfits() {
  auto showcase = doll_outfits::ShowcaseSet();
  return {{"first", doll_outfits::FirstLaunch()}, {"coat", showcase[3].second}, {"winter", showcase[5].second}};
}

std::vector<std::string> HandSlots(const std::string& side) {
  return {"body_hand_" + side, "body_hand_" + side + "_front"};
}

std::vector<std::string> ArmSlots(const std::string& side) {
  std::vector<std::string> slots;
  for (const char* layer : {"body", "tshirt", "dress", "coat"}) {
    slots.push_back(std::string(layer) + "_arm_" + side);
    slots.push_back(std::string(layer) + "_arm_" + side + "_back");
  }
  return slots;
}

TEST_F(DollSeamsTest, ARaisedHandStaysInFrontOfTheHeadAndTheHair) {
  ASSERT_NE(rig(), nullptr);
  for (const auto& [outfit, doll] : RaisedArmOutfits()) {
    Pose(doll, "idle", 0.f);
    std::map<std::string, size_t> hanging;
    for (const char* side : {"l", "r"}) hanging[side] = VisiblePixels(HandSlots(side)).size();
    for (const Raised& raised : kRaised) {
      SCOPED_TRACE(outfit + " " + raised.animation + " at " + std::to_string(raised.time));
      Pose(doll, raised.animation, raised.time);
      for (const auto& side : raised.sides) {
        ASSERT_GT(hanging[side], 1000u) << "the hanging hand draws almost nothing";
        EXPECT_GE(VisiblePixels(HandSlots(side)).size(), hanging[side] * 9 / 10)
            << "the raised " << side << " hand is partly behind the head or the hair";
      }
    }
  }
}

// A raised arm turns about the shoulder. The top of the arm and of its sleeve, drawn round
// over the joint, must not swing out on the far side of the shoulder, where it shows as a
// round joint over the body.
TEST_F(DollSeamsTest, ARaisedArmShowsNoJointBeyondTheShoulder) {
  ASSERT_NE(rig(), nullptr);
  for (const auto& [outfit, doll] : RaisedArmOutfits()) {
    for (const Raised& raised : kRaised) {
      SCOPED_TRACE(outfit + " " + raised.animation + " at " + std::to_string(raised.time));
      Pose(doll, raised.animation, raised.time);
      for (const auto& side : raised.sides) {
        engine::Vector3 shoulder = JointOnScreen("arm_" + side);
        engine::Vector3 wrist = JointOnScreen("hand_" + side);
        float dx = wrist.x - shoulder.x;
        float dy = wrist.y - shoulder.y;
        float length = std::sqrt(dx * dx + dy * dy);
        ASSERT_GT(length, 100.f);
        int beyond = 0;
        for (auto [x, y] : VisiblePixels(ArmSlots(side))) {
          beyond += ((x - shoulder.x) * dx + (y - shoulder.y) * dy) / length < -8.f;
        }
        EXPECT_LE(beyond, 20) << "the top of the raised " << side << " arm shows: " << beyond << " pixels";
      }
    }
  }
}

const std::vector<std::string> kBackHairSlots = {"hair_skin_b", "hair_skin_b_l", "hair_skin_b_r"};

// Under the chin the back hair shows on both sides of the neck; the head casts no shadow of
// its own there: that hair is as light as the hair beside it at the same height.
TEST_F(DollSeamsTest, NoHeadShadowOnTheHairUnderTheChin) {
  ASSERT_NE(rig(), nullptr);
  Pose(doll_outfits::FirstLaunch(), "idle", 0.f);
  engine::Vector3 neck = JointOnScreen("head");
  auto shown = Frame();
  double near = 0, far = 0;
  int nearCount = 0, farCount = 0;
  for (auto [x, y] : VisiblePixels(kBackHairSlots)) {
    if (y > neck.y + 5 || y < neck.y - 25) continue;  // just under the chin
    float from = std::fabs(x - neck.x);
    engine::Color32 c = shown->GetPixel32(x, y);
    float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    if (from >= 30 && from <= 100) {
      near += luma;
      ++nearCount;
    } else if (from >= 130 && from <= 200) {
      far += luma;
      ++farCount;
    }
  }
  ASSERT_GT(nearCount, 200);
  ASSERT_GT(farCount, 200);
  EXPECT_NEAR(near / nearCount, far / farCount, 6.0) << "the hair under the chin is darker than beside it";
}

// Back hair ends in curls, tips or a curve tucked behind the head, never in a long straight
// cut across the doll's back.
TEST_F(DollSeamsTest, BackHairEndsInNoStraightCut) {
  ASSERT_NE(rig(), nullptr);
  for (int hair : {275, 320, 321, 322, 323, 324, 325, 326}) {
    SCOPED_TRACE("hair_b " + std::to_string(hair));
    Pose(doll_outfits::Outfit({{CosmeticCategories::hair_b, hair}}, engine::Color(0.6f, 0.4f, 0.3f, 1.f)), "idle", 0.f);
    // Where the hair ends: the lowest hair pixel of each column, below the eyes (above them
    // the back hair only peeks over the fringe).
    float eyes = JointOnScreen("head").y + 150.f;
    std::map<int, int> bottom;  // column to y, from the bottom of the screen
    for (auto [x, y] : VisiblePixels(kBackHairSlots)) {
      if (y > eyes) continue;
      auto it = bottom.find(x);
      if (it == bottom.end() || y < it->second) bottom[x] = y;
    }
    ASSERT_GT(bottom.size(), 60u) << "the hair hardly shows";
    int longest = 0;
    int run = 0;
    int previousX = -2;
    int runY = 0;
    for (auto [x, y] : bottom) {
      if (x == previousX + 1 && std::abs(y - runY) <= 1) {
        ++run;
      } else {
        run = 1;
        runY = y;
      }
      longest = std::max(longest, run);
      previousX = x;
    }
    EXPECT_LE(longest, 32) << "the hair ends in a straight cut " << longest << " pixels wide";
  }
}

// For a person to look at.
TEST_F(DollSeamsTest, TheDollAtFullSizeInEveryMoment) {
  ASSERT_NE(rig(), nullptr);
  const std::pair<const char*, float> moments[] = {{"idle", 0.7f},         {"action_wave", 0.45f},
                                                   {"action_twirl", 26.f / 30.f}, {"action_hop", 17.f / 30.f},
                                                   {"action_dance", 0.35f}, {"action_clap", 0.18f}};
  for (const auto& [name, doll] : RaisedArmOutfits()) {
    for (const auto& [animation, time] : moments) {
      ASSERT_NE(Pose(doll, animation, time)->skeleton(), nullptr);
      auto screen = Frame();
      ASSERT_NE(screen, nullptr);
      TestWorld::SavePng(*screen, "doll_seams_" + name + "_" + animation);
    }
  }
}

}  // namespace
