/*
 * Checks how a rig's JSON becomes a SkeletonData and what that object answers afterwards. The
 * parsing tests work on text in memory, while the loading tests first write files into a
 * TestWorld's package folder and then load them. From a rig, pictures are reached through an
 * attachment of the default skin and PictureOf. The tests share no state: those that write files
 * or count logs build their own TestWorld, whose log shows how often a failure was reported.
 */
#include "engine/skeletal/skeleton_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "tests/engine/skeletal/test_rig.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Counts entries where Logged looks for a text, so a test can demand exactly one report or none at
// all.
int CountLogs(const TestWorld& tw, LogType type) {
  int count = 0;
  for (const auto& entry : tw.logs()) count += entry.type == type ? 1 : 0;
  return count;
}

TEST(SkeletonData, ParsesBonesSlotsSkinsAnimationsAndMixes) {
  auto data = test_rig::Parse();
  ASSERT_NE(data, nullptr);
  EXPECT_FLOAT_EQ(data->pixelsPerUnit(), 100.f);

  // Asserted rather than expected, since the lines below index into the list and would read past
  // its end if bones were lost.
  ASSERT_EQ(data->bones().size(), 4u);
  const BoneData& arm = data->bones()[data->FindBoneIndex("arm")];
  EXPECT_EQ(arm.parent, data->FindBoneIndex("body"));
  EXPECT_FLOAT_EQ(arm.x, 60.f);
  EXPECT_FLOAT_EQ(arm.y, 80.f);
  EXPECT_FLOAT_EQ(arm.scaleX, 1.f);
  EXPECT_EQ(data->bones()[0].parent, -1);

  ASSERT_EQ(data->slots().size(), 4u);
  EXPECT_EQ(data->slots()[0].name, "body");  // draw order as written
  EXPECT_EQ(data->slots()[3].name, "hat");
  EXPECT_EQ(data->slots()[3].attachmentName, "hat");
  // Alpha is kept as a fraction: 128 of 255 is about 0.502, which the tight tolerance tells apart
  // from one half.
  EXPECT_NEAR(data->slots()[3].color.a, 128.f / 255.f, 1e-6);

  ASSERT_NE(data->defaultSkin(), nullptr);
  const RegionAttachment* blue = data->defaultSkin()->GetAttachment(data->FindSlotIndex("arm"), "arm");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->picture, "pics/blue");
  EXPECT_FLOAT_EQ(blue->pivot.y, 0.f);
  EXPECT_NE(data->FindSkin("top/a"), nullptr);
  EXPECT_EQ(data->FindSkin("top/c"), nullptr);

  const Animation* jump = data->FindAnimation("jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_FLOAT_EQ(jump->duration(), 0.5f);                          // the last key
  EXPECT_FLOAT_EQ(data->FindAnimation("blink")->duration(), 0.5f);  // written
  EXPECT_EQ(data->FindAnimation("run"), nullptr);

  // A mix belongs to an ordered pair, so idle to wave takes 0.1 s while the way back takes 0.2 s.
  EXPECT_FLOAT_EQ(data->GetMix("idle", "wave"), 0.1f);
  EXPECT_FLOAT_EQ(data->GetMix("wave", "idle"), 0.2f);
  EXPECT_FLOAT_EQ(data->GetMix("", "idle"), 0.2f);
}

TEST(SkeletonData, SamplesKeysLinearlyOrStepped) {
  auto data = test_rig::Parse();
  const BoneTimeline* arm = data->FindAnimation("idle")->BoneTimelineOf(data->FindBoneIndex("arm"));
  ASSERT_NE(arm, nullptr);
  struct Case {
    float time, rotation;
  };
  // The angle goes from 20 up to 40 at 0.5 s and back to 20. At 0.25 s it is halfway up, 20 + (40
  // - 20) / 2 = 30, and at 0.75 s halfway down. Times before the first key or after the last take
  // that key's value instead of extrapolating, hence 20 at -1 and at 2.
  for (Case c :
       {Case{-1.f, 20.f}, Case{0.f, 20.f}, Case{0.25f, 30.f}, Case{0.5f, 40.f}, Case{0.75f, 30.f}, Case{2.f, 20.f}})
    EXPECT_FLOAT_EQ(Animation::Sample(arm->rotate, c.time), c.rotation) << "at " << c.time;

  // A stepped key holds its value until the next key's time is reached: y is still 0 at 0.24 s,
  // jumps to 50 at exactly 0.25 s and stays there until 0.5 s. Case is reused, so its rotation
  // field carries a y offset here.
  const BoneTimeline* body = data->FindAnimation("jump")->BoneTimelineOf(data->FindBoneIndex("body"));
  for (Case c : {Case{0.f, 0.f}, Case{0.24f, 0.f}, Case{0.25f, 50.f}, Case{0.49f, 50.f}, Case{0.5f, 0.f}})
    EXPECT_FLOAT_EQ(Animation::Sample(body->translate, c.time).y, c.rotation) << "stepped at " << c.time;

  const SlotTimeline* head = data->FindAnimation("blink")->SlotTimelineOf(data->FindSlotIndex("head"));
  EXPECT_EQ(Animation::Sample(head->attachment, 0.1f), "head");
  EXPECT_EQ(Animation::Sample(head->attachment, 0.3f), "");
}

TEST(SkeletonData, RefusesBrokenRigsWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each row pairs a rig that must be turned down with a fragment of the expected message. In the
  // row with the parent "b", that bone does exist but comes later in the list, so order alone is
  // the offence: parents must precede their children.
  const Case cases[] = {
      {R"({"bones": [)", "parse error"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"slots": []})", "\"bones\""},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "not a bone listed before it"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "used twice"},
      {R"({"bones": [{"name": "a", "x": "3"}]})", "\"x\" wants a number"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nope"}]})", "bone \"nope\" is not in the rig"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "12345"}]})", "is not a colour"},
      {R"({"bones": [{"name": "a"}], "skins": {"default": {"s": {}}}})", "slot \"s\" is not in the rig"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
           "skins": {"default": {"s": {"p": {"width": -1}}}}})",
       "must not be negative"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
       "time order"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"spin": []}}}}})",
       "unknown timeline \"spin\""},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "bezier"}]}}}}})",
       "curve \"bezier\""},
      {R"({"bones": [{"name": "a"}], "mix": {"pairs": [{"from": "x", "to": "y", "duration": 1}]}})",
       "animation \"x\" is not in the rig"},
      {R"({"rig": 7, "bones": [{"name": "a"}]})", "newer"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so a message left by an earlier one can't satisfy the check.
    std::string error;
    EXPECT_EQ(SkeletonData::Parse(c.json, "broken", "", &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\" in: " << error;
  }
}

TEST(SkeletonData, LoadsThroughResourcesOnceAndShared) {
  TestWorld tw;
  test_rig::WriteToPackage(tw.packagePath());
  auto first = Resources::Load<SkeletonData>("Rigs/test_rig");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Resources::Load<SkeletonData>("Rigs/test_rig"), first);
  EXPECT_EQ(first->name(), "Rigs/test_rig");

  // Pictures resolve relative to the rig's folder.
  const RegionAttachment* body = first->defaultSkin()->GetAttachment(first->FindSlotIndex("body"), "body");
  // Held as a shared_ptr copy while the caches are cleared below, so the sprite stays alive and
  // equal pointers really mean the same object, not a new one at a reused address.
  std::shared_ptr<Sprite> picture = first->PictureOf(*body);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->texture()->GetPixel32(0, 0), test_rig::Red());
  // Clearing the picture caches makes the rig resolve its pictures again on next use.
  SkeletonData::ClearCachedRepackedPictures();
  EXPECT_EQ(first->PictureOf(*body), picture);  // the same sprite, from the resource cache
  EXPECT_EQ(CountLogs(tw, LogType::Error) + CountLogs(tw, LogType::Warning), 0);
}

TEST(SkeletonData, AFileThatDoesNotParseLogsOneErrorNamingItAndYieldsNone) {
  TestWorld tw;
  std::filesystem::create_directories(tw.packagePath() / "Rigs");
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before the load reads it.
  std::ofstream(tw.packagePath() / "Rigs" / "broken_doll.rig.json") << R"({"bones": [{"name": "root"}], "slots": [)";
  tw.ClearLogs();
  EXPECT_EQ(Resources::Load<SkeletonData>("Rigs/broken_doll"), nullptr);
  EXPECT_EQ(CountLogs(tw, LogType::Error), 1);
  EXPECT_TRUE(tw.Logged(LogType::Error, "broken_doll.rig.json"));

  // Emptied again so that the direct LoadFile call is counted by itself, without the error from
  // the load above.
  tw.ClearLogs();
  EXPECT_EQ(SkeletonData::LoadFile((tw.packagePath() / "Rigs" / "broken_doll.rig.json").string(), "Rigs"), nullptr);
  EXPECT_EQ(CountLogs(tw, LogType::Error), 1);
  EXPECT_TRUE(tw.Logged(LogType::Error, "broken_doll.rig.json"));
}

TEST(SkeletonData, PicturesComeFromTheRigsAtlasFirstThenFromFiles) {
  TestWorld tw;
  const auto folder = tw.packagePath() / "Dolls";
  Texture2D sheet(8, 4);
  sheet.Fill(test_rig::Blue());
  // Columns 0 to 3 stay blue and 4 to 7 turn yellow, so the colour alone tells which half of the
  // sheet a sprite was cut from.
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) sheet.SetPixel32(x, y, test_rig::Yellow());
  std::filesystem::create_directories(folder);
  WritePNG((folder / "sheet.png").string(), sheet);
  std::ofstream(folder / "sheet.atlas.json")
      << R"({"sprites": [{"name": "left", "rect": [0, 0, 4, 4]}, {"name": "right", "rect": [4, 0, 4, 4]}]})";
  test_rig::WritePicture(folder / "loose.png", test_rig::Green());
  std::ofstream(folder / "doll.rig.json") << R"({"atlas": "sheet", "bones": [{"name": "a"}],
      "slots": [{"name": "s", "bone": "a"}],
      "skins": {"default": {"s": {"one": {"picture": "right"}, "two": {"picture": "loose"}}}}})";
  auto data = Resources::Load<SkeletonData>("Dolls/doll");
  ASSERT_NE(data, nullptr);
  const auto& fromAtlas = data->PictureOf(*data->defaultSkin()->GetAttachment(0, "one"));
  ASSERT_NE(fromAtlas, nullptr);
  EXPECT_EQ(fromAtlas->rect(), (Rect{4, 0, 4, 4}));
  // The pixel is read in sheet coordinates, so it is taken at the sprite's own offset of 4; column
  // 0 would be the blue half.
  EXPECT_EQ(fromAtlas->texture()->GetPixel32(static_cast<int>(fromAtlas->rect().x), 0), test_rig::Yellow());
  const auto& fromFile = data->PictureOf(*data->defaultSkin()->GetAttachment(0, "two"));
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->texture()->GetPixel32(0, 0), test_rig::Green());
  EXPECT_FALSE(tw.Logged(LogType::Warning, "Rig"));
}

TEST(SkeletonData, AMissingPictureIsWarnedOnceAndDrawsNothing) {
  TestWorld tw;
  auto data =
      SkeletonData::Parse(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "p"}],
                                       "skins": {"default": {"s": {"p": {"picture": "nowhere/p"}}}}})",
                          "lonely", "");
  ASSERT_NE(data, nullptr);
  const RegionAttachment* p = data->defaultSkin()->GetAttachment(0, "p");
  EXPECT_EQ(data->PictureOf(*p), nullptr);
  // The second miss must give null again yet add no warning, or a rig drawn every frame would
  // flood the log.
  EXPECT_EQ(data->PictureOf(*p), nullptr);
  EXPECT_EQ(CountLogs(tw, LogType::Warning), 1);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "nowhere/p"));
}

}  // namespace
