/*
 * Checks how clip files written as JSON become AnimationClips, and what is logged when they can't.
 * Each test writes files into the package of its own test world, loads them through Resources by
 * path or straight from the file, and then inspects the clip and the log. A broken file has to
 * give null and exactly one error that names it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_clip_loader.h"
#include "engine/core/resources.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class AnimationClipLoaderTest : public ::testing::Test {
 protected:
  // The loader is registered for each test, after the world member has been constructed and before
  // the first load of a clip.
  void SetUp() override { RegisterAnimationClipLoader(); }
  // The path is relative to the package and its folders are created as needed. The stream closes
  // at the end of the statement, so the file can be loaded right after.
  void Write(const std::string& relative, const std::string& text) {
    auto file = tw.packagePath() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Counts entries of type Error alone, since the world started or since the last ClearLogs;
  // warnings do not count.
  int Errors() const {
    int n = 0;
    for (const auto& entry : tw.logs())
      if (entry.type == LogType::Error) ++n;
    return n;
  }
  TestWorld tw;
};

// Uses both ways to write a key: an array of time, value and optional in and out tangents, or an
// object with named fields. The events stand out of time order on purpose.
const char* kShow = R"({
  "wrapMode": "pingpong",
  "curves": [
    {"path": "", "property": "localScale.x", "interpolation": "smooth", "keys": [[0, 0], [0.25, 1.2], [0.5, 1]]},
    {"path": "Panel/Icon", "property": "alpha",
     "keys": [{"time": 0, "value": 0, "interpolation": "stepped"}, {"time": 0.4, "value": 1, "inTangent": 0, "outTangent": 0}]},
    {"path": "Panel", "property": "localEulerAngles.z", "keys": [[0, 0, 0, 90], [0.5, 45, 0, 0]]}
  ],
  "events": [{"time": 0.5, "function": "OnShown", "string": "done", "int": 2, "float": 0.5}, {"time": 0.1, "function": "Ping"}]
})";

TEST_F(AnimationClipLoaderTest, LoadsAClipByResourcePath) {
  Write("Popups/Show.clip.json", kShow);
  auto clip = Resources::Load<AnimationClip>("Popups/Show");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Show");
  EXPECT_EQ(clip->wrapMode(), WrapMode::PingPong);
  // The last key and the last event both lie at 0.5 s.
  EXPECT_EQ(clip->length(), 0.5f);
  ASSERT_EQ(clip->curves().size(), 3u);
  const auto& scale = clip->curves()[0];
  EXPECT_EQ(scale.property, AnimatedProperty::LocalScaleX);
  EXPECT_EQ(scale.curve.keys()[1].interpolation, KeyInterpolation::Smooth);
  // The slope between the keys on either side: (1 - 0) / (0.5 - 0) = 2.
  EXPECT_FLOAT_EQ(scale.curve.keys()[1].inTangent, 2.f) << "tangents left out follow the neighbours";
  EXPECT_FLOAT_EQ(scale.curve.Evaluate(0.25f), 1.2f);
  const auto& alpha = clip->curves()[1];
  EXPECT_EQ(alpha.path, "Panel/Icon");
  // The first alpha key is stepped, so its 0 holds right up to 0.4 s and then jumps to 1.
  EXPECT_EQ(alpha.curve.Evaluate(0.39f), 0.f);
  EXPECT_EQ(alpha.curve.Evaluate(0.4f), 1.f);
  // The fourth number of the array key [0, 0, 0, 90].
  EXPECT_FLOAT_EQ(clip->curves()[2].curve.keys()[0].outTangent, 90.f);
  ASSERT_EQ(clip->events().size(), 2u);
  EXPECT_EQ(clip->events()[0].functionName, "Ping") << "events are kept in time order";
  const AnimationEvent& shown = clip->events()[1];
  EXPECT_EQ(shown.stringParameter, "done");
  EXPECT_EQ(shown.intParameter, 2);
  EXPECT_EQ(shown.floatParameter, 0.5f);
  EXPECT_EQ(Resources::Load<AnimationClip>("Popups/Show"), clip) << "loaded once and shared";
  EXPECT_EQ(Errors(), 0);
}

// Each case holds a single fault and a piece of the message that should explain it. The faults
// range from the JSON itself over its shape to single values, such as 1.5 where an event needs an
// int.
TEST_F(AnimationClipLoaderTest, ABadClipFileLogsOneErrorNamingItAndYieldsNone) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"Broken", "{ \"curves\": [ ", "not valid JSON"},
      {"List", "[1, 2]", "not a JSON object"},
      {"Property", R"({"curves": [{"property": "localPosition", "keys": [[0, 1]]}]})", "unknown property"},
      {"Keys", R"({"curves": [{"property": "alpha", "keys": [[0, "a"]]}]})", "key 0"},
      {"Order", R"({"curves": [{"property": "alpha", "keys": [[1, 0], [0, 1]]}]})", "time order"},
      {"Wrap", R"({"wrapMode": "forever"})", "wrapMode"},
      {"Event", R"({"events": [{"time": 0.5}]})", "function"},
      {"EventInt", R"({"events": [{"time": 0.5, "function": "F", "int": 1.5}]})", "whole number"},
  };
  for (const Case& c : cases) {
    // Without this the errors of earlier cases would add to the count of 1 expected for each.
    tw.ClearLogs();
    const std::string file = std::string("Clips/") + c.name + ".clip.json";
    Write(file, c.text);
    EXPECT_EQ(Resources::Load<AnimationClip>(std::string("Clips/") + c.name), nullptr) << c.name;
    EXPECT_EQ(Errors(), 1) << c.name;
    EXPECT_TRUE(tw.Logged(LogType::Error, file)) << c.name;
    EXPECT_TRUE(tw.Logged(LogType::Error, c.reason)) << c.name;
    // Resources remembers the failure rather than reading the file again.
    EXPECT_EQ(Resources::Load<AnimationClip>(std::string("Clips/") + c.name), nullptr) << c.name;
    EXPECT_EQ(Errors(), 1) << c.name;
  }
}

// Loading by file path goes round Resources, so the name and the error have to come from the path
// itself.
TEST_F(AnimationClipLoaderTest, LoadingAFileDirectlyNamesItInItsOneError) {
  Write("Direct/Bad.clip.json", "{]");
  tw.ClearLogs();
  EXPECT_EQ(LoadAnimationClipFile(tw.packagePath() / "Direct/Bad.clip.json"), nullptr);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(tw.Logged(LogType::Error, "Direct/Bad.clip.json"));
  Write("Direct/Good.clip.json", R"({"curves": [{"property": "color.r", "keys": [[0, 1], [2, 0]]}]})");
  auto good = LoadAnimationClipFile(tw.packagePath() / "Direct/Good.clip.json");
  ASSERT_NE(good, nullptr);
  // The clip is named after its file without ".clip.json". The file gives no wrapMode, so Once
  // below is the default.
  EXPECT_EQ(good->name(), "Good");
  EXPECT_EQ(good->length(), 2.f);
  EXPECT_EQ(good->wrapMode(), WrapMode::Once);
  EXPECT_EQ(LoadAnimationClipFile(tw.packagePath() / "Direct/None.clip.json"), nullptr);
  // The log was not cleared in between: one error is from the malformed file, the other from the
  // missing one, and the good file added none.
  EXPECT_EQ(Errors(), 2);
}

// A path with no file behind it counts no error here, whereas LoadAnimationClipFile logs one for a
// missing file.
TEST_F(AnimationClipLoaderTest, AMissingClipIsOnlyAWarning) {
  EXPECT_EQ(Resources::Load<AnimationClip>("Nowhere/Clip"), nullptr);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
