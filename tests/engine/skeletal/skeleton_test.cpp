/*
 * Checks a skeleton's slots, bones and skins against the small rig from test_rig, whose numbers
 * the expectations are worked out from. The fixture parses that rig into shared data and builds a
 * skeleton on it, so a test can change the skeleton and compare it with the setup pose or the
 * default skin. Attachment lookups go through the current skin first and then the default one, and
 * world bone values follow local edits after UpdateWorldTransform. Misses are judged by the
 * warnings collected in the test world.
 */
#include "engine/skeletal/skeleton.h"

#include <gtest/gtest.h>

#include "tests/engine/skeletal/test_rig.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Counts warnings whatever their text, so a caller that wants an exact number has to clear the log
// first.
int CountWarnings(const TestWorld& tw) {
  int count = 0;
  for (const auto& entry : tw.logs()) count += entry.type == LogType::Warning ? 1 : 0;
  return count;
}

class SkeletonTest : public ::testing::Test {
 protected:
  TestWorld tw;
  std::shared_ptr<SkeletonData> data = test_rig::Parse();
  // Members are built in declaration order, so `data` has to stay above this line: the skeleton is
  // constructed from it.
  Skeleton skeleton{data};
};

TEST_F(SkeletonTest, StartsInTheSetupPoseWithDefaultSkinAttachments) {
  EXPECT_EQ(skeleton.skin(), nullptr);
  EXPECT_EQ(skeleton.FindSlot("head")->attachment()->picture, "pics/green");
  EXPECT_EQ(skeleton.FindSlot("hat")->attachmentName(), "hat");
  EXPECT_EQ(skeleton.FindSlot("hat")->attachment(), nullptr);  // the default skin has no hat
  // The rig gives the hat slot the colour ffffff80, and hex 80 is 128, hence an alpha of 128/255.
  EXPECT_NEAR(skeleton.FindSlot("hat")->color.a, 128.f / 255.f, 1e-6);
}

TEST_F(SkeletonTest, BonesComposeParentRotationScaleAndTranslation) {
  Bone* body = skeleton.FindBone("body");
  Vector2 arm = skeleton.FindBone("arm")->worldPosition();
  // The parents are unturned and unscaled here, so the offsets just add up: 0 + 60 across and 100
  // + 80 up.
  EXPECT_FLOAT_EQ(arm.x, 60.f);
  EXPECT_FLOAT_EQ(arm.y, 180.f);

  body->rotation = 90.f;
  body->scaleX = 2.f;
  // The edits above touch local fields; this call carries them down into the arm's world values
  // read next.
  skeleton.UpdateWorldTransform();
  arm = skeleton.FindBone("arm")->worldPosition();
  // (60, 80) scaled by (2, 1), turned a quarter left, moved up by 100.
  EXPECT_NEAR(arm.x, -80.f, 1e-4);
  EXPECT_NEAR(arm.y, 220.f, 1e-4);
  EXPECT_NEAR(skeleton.FindBone("arm")->worldRotation(), 90.f, 1e-4);
  Vector2 tip = skeleton.FindBone("arm")->LocalToWorld({10.f, 0.f});
  EXPECT_NEAR(tip.x, -80.f, 1e-4);  // a bone's x axis points up now, scaled by the parent's x
  // The tip is 10 along the arm, doubled to 20 by the body's x scale and turned upward: 220 + 20 =
  // 240.
  EXPECT_NEAR(tip.y, 240.f, 1e-4);
}

TEST_F(SkeletonTest, MergingSkinsAThenBAnswersBsAttachmentForASharedSlot) {
  Skin merged("doll");
  merged.AddSkin(*data->FindSkin("top/a"));
  // An entry added later replaces an earlier one for the same slot and attachment name, so the
  // order of the two calls decides who owns the head.
  merged.AddSkin(*data->FindSkin("top/b"));
  EXPECT_EQ(merged.name(), "doll");
  const int head = data->FindSlotIndex("head"), hat = data->FindSlotIndex("hat"), arm = data->FindSlotIndex("arm");
  EXPECT_EQ(merged.GetAttachment(head, "head")->picture, "pics/magenta");  // B wins
  EXPECT_EQ(merged.GetAttachment(hat, "hat")->picture, "pics/yellow");     // only A has it
  EXPECT_EQ(merged.GetAttachment(arm, "arm")->picture, "pics/white");      // only B has it
  // Two entries from each skin make four, but both name the head, which leaves three.
  EXPECT_EQ(merged.attachmentCount(), 3u);

  Skin reversed("other");
  reversed.AddSkin(*data->FindSkin("top/b"));
  reversed.AddSkin(*data->FindSkin("top/a"));
  EXPECT_EQ(reversed.GetAttachment(head, "head")->picture, "pics/white");  // A wins now

  skeleton.SetSkin(merged);
  EXPECT_EQ(skeleton.skin()->name(), "doll");
  EXPECT_EQ(skeleton.FindSlot("head")->attachment()->picture, "pics/magenta");
  EXPECT_EQ(skeleton.FindSlot("hat")->attachment()->picture, "pics/yellow");
  // Slots the skin says nothing about fall back to the default skin.
  EXPECT_EQ(skeleton.FindSlot("body")->attachment()->picture, "pics/red");

  // The skeleton keeps its own copy: changing the game's skin afterwards changes nothing.
  merged.Clear();
  EXPECT_EQ(skeleton.FindSlot("head")->attachment()->picture, "pics/magenta");
}

TEST_F(SkeletonTest, AnEmptyNamedSkinShowsTheDefaultSkin) {
  Skin empty("base");
  EXPECT_EQ(empty.attachmentCount(), 0u);
  // Puts on a skin with its own head and hat first, so anything left over from it would show up
  // after the switch to the empty one.
  skeleton.SetSkin("top/a");
  skeleton.SetSkin(empty);
  EXPECT_EQ(skeleton.skin()->name(), "base");
  EXPECT_EQ(skeleton.FindSlot("head")->attachment()->picture, "pics/green");
  EXPECT_EQ(skeleton.FindSlot("hat")->attachment(), nullptr);
}

TEST_F(SkeletonTest, SettingTheSetupPoseResetsSlotColoursAttachmentsAndBones) {
  Slot* arm = skeleton.FindSlot("arm");
  Slot* hat = skeleton.FindSlot("hat");
  arm->color = Color(0.2f, 0.4f, 0.6f, 1.f);
  hat->color = Color::white();
  // An empty name clears the slot, which gives the reset below something to restore.
  skeleton.FindSlot("head")->SetAttachmentName("");
  skeleton.FindBone("head")->rotation = 45.f;

  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(arm->color, Color::white());
  EXPECT_NEAR(hat->color.a, 128.f / 255.f, 1e-6);
  EXPECT_EQ(skeleton.FindSlot("head")->attachmentName(), "head");
  EXPECT_FLOAT_EQ(skeleton.FindBone("head")->rotation, 45.f);  // slots only

  skeleton.SetToSetupPose();
  EXPECT_FLOAT_EQ(skeleton.FindBone("head")->rotation, 0.f);
}

TEST_F(SkeletonTest, UnknownNamesAreNoOpsWarnedOnce) {
  skeleton.SetSkin("top/a");
  // Drops whatever was logged so far, so that the exact counts below cover just the misses of this
  // test.
  tw.ClearLogs();
  EXPECT_FALSE(skeleton.SetSkin("top/zzz"));
  EXPECT_FALSE(skeleton.SetSkin("top/zzz"));
  EXPECT_EQ(skeleton.skin()->name(), "top/a");
  EXPECT_EQ(skeleton.FindSlot("tail"), nullptr);
  EXPECT_EQ(skeleton.FindSlot("tail"), nullptr);
  // Asks for the slot "tail" a third time, now by way of another method, and still adds no second
  // warning for that name.
  EXPECT_FALSE(skeleton.SetAttachment("tail", "x"));
  EXPECT_EQ(skeleton.FindBone("wing"), nullptr);
  // One each for "top/zzz", "tail" and "wing", although six calls missed.
  EXPECT_EQ(CountWarnings(tw), 3);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "top/zzz"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "tail"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "wing"));

  // Lookups in the rig data answer none quietly (the game probes for item skins).
  EXPECT_EQ(data->FindSkin("hair/none"), nullptr);
  EXPECT_EQ(CountWarnings(tw), 3);
}

TEST_F(SkeletonTest, AnAttachmentNameTheSkinLacksShowsNothing) {
  // The result tells whether the slot exists, not whether a picture was found: "head" is a slot,
  // so this is true even though the lookup then yields null.
  EXPECT_TRUE(skeleton.SetAttachment("head", "no-such-picture"));
  EXPECT_EQ(skeleton.FindSlot("head")->attachment(), nullptr);
  EXPECT_TRUE(skeleton.SetAttachment("head", "head"));
  EXPECT_NE(skeleton.FindSlot("head")->attachment(), nullptr);
}

}  // namespace
