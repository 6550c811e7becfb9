#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/const.h"
#include "engine/audio/audio_clip.h"
#include "tests/support/test_world.h"
#include "tests/tools/baker_fixture.h"
#include "tests/content/sound/sound_measure.h"
#include "tools/sound_baker.h"

// The clips baked from the real content/sounds/, judged by the numbers a listener hears.
namespace {

using namespace baker_test;
using namespace sound_measure;

class RealSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_package = new TempFolder();
    LogCapture log;
    s_baked = baker::BakeSounds(RealContent(), s_package->path(), s_files);
    s_warnings = log.Of(engine::LogType::Warning);
  }
  static void TearDownTestSuite() {
    delete s_package;
    s_package = nullptr;
  }

  static std::shared_ptr<engine::AudioClip> Clip(const std::string& packagePath) {
    std::string error;
    auto clip = engine::AudioClip::DecodeFile(s_package->path() / packagePath, packagePath, &error);
    EXPECT_NE(clip, nullptr) << packagePath << ": " << error;
    return clip;
  }

  static inline TempFolder* s_package = nullptr;
  static inline bool s_baked = false;
  static inline std::vector<std::string> s_files;
  static inline std::vector<std::string> s_warnings;
};

const std::vector<std::string>& MusicTracks() {
  static const std::vector<std::string> tracks = {Const::BGM_MAIN_DEFAULT, Const::BGM_MAIN_HALLOWEEN,
                                                  Const::BGM_MAIN_CHRISTMAS, Const::BGM_DRESSROOM,
                                                  Const::BGM_FRIENDTALK, Const::BGM_GACHA};
  return tracks;
}

struct EffectLimits {
  std::string name;
  double longest;  // seconds
};

// Tap and coin sounds repeat quickly (ten coins in a row), so they must be over at once.
const std::vector<EffectLimits>& Effects() {
  static const std::vector<EffectLimits> effects = {{"sfx_button_tap", 0.25},
                                                    {Const::SFX_RECEIVE_ITEM, 1.5},
                                                    {Const::SFX_CAMERA_SHUTTER, 0.5},
                                                    {"Complete_collect_set_2", 1.5},
                                                    {"use_money_roll_gacha", 0.4}};
  return effects;
}

TEST_F(RealSounds, EveryClipTheGamePlaysIsBakedWithoutWarnings) {
  EXPECT_TRUE(s_baked);
  EXPECT_TRUE(s_warnings.empty()) << s_warnings.front();
  std::vector<std::string> expected;
  for (const auto& track : MusicTracks()) expected.push_back("Sounds/Bgm/" + track + ".wav");
  for (const auto& effect : Effects()) expected.push_back("Sounds/Sfx/" + effect.name + ".wav");
  for (const auto& path : expected) {
    EXPECT_NE(std::find(s_files.begin(), s_files.end(), path), s_files.end()) << path << " is not in the bake's files";
    Clip(path);
  }
}

TEST_F(RealSounds, TheGameFindsEachClipByTheNameItPlays) {
  TestWorld::Options options;
  options.packagePath = s_package->path();
  TestWorld world(options);
  std::vector<std::string> paths;
  for (const auto& track : MusicTracks()) paths.push_back("Sounds/Bgm/" + track);
  for (const auto& effect : Effects()) paths.push_back("Sounds/Sfx/" + effect.name);
  for (const auto& path : paths) {
    auto clip = engine::AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), clip->name());
  }
  EXPECT_TRUE(world.logs().empty()) << world.logs().front().message;
}

TEST_F(RealSounds, MusicIsCalmLoudEnoughAndLoopsWithoutAClick) {
  for (const auto& track : MusicTracks()) {
    SCOPED_TRACE(track);
    auto clip = Clip("Sounds/Bgm/" + track + ".wav");
    if (!clip) continue;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_GE(clip->length(), 16.f);
    EXPECT_LE(clip->length(), 30.f);

    auto mono = Channel(*clip);
    double rms = Decibels(Rms(mono));
    EXPECT_GT(rms, -30) << "too quiet next to the effects";
    EXPECT_LT(rms, -12) << "too loud for music under a game";
    EXPECT_LT(EnergyAbove(mono, clip->frequency(), 8000), 0.005) << "harsh highs";

    for (int channel = 0; channel < 2; ++channel) {
      auto samples = Channel(*clip, channel);
      EXPECT_LE(Peak(samples), 0.9) << "channel " << channel << " leaves no headroom";
      double seam = std::abs(samples.front() - samples.back());
      EXPECT_LE(seam, StepQuantile(samples, 0.99)) << "channel " << channel << " jumps at the loop point";
    }

    // The music never drops out, the seam included: every half second has sound.
    const size_t window = static_cast<size_t>(clip->frequency() / 2);
    for (size_t at = 0; at + window <= mono.size(); at += window) {
      EXPECT_GT(Decibels(Rms(mono, at, window)), -40) << "silent around " << at / clip->frequency() << " s";
    }
  }
}

TEST_F(RealSounds, EffectsAreShortStartAtOnceAndEndInSilence) {
  for (const auto& effect : Effects()) {
    SCOPED_TRACE(effect.name);
    auto clip = Clip("Sounds/Sfx/" + effect.name + ".wav");
    if (!clip) continue;
    auto samples = Channel(*clip);
    const double rate = clip->frequency();
    EXPECT_LE(clip->length(), effect.longest);
    EXPECT_GT(clip->length(), 0.05);

    double peak = Peak(samples);
    EXPECT_LE(peak, 0.9);
    EXPECT_GE(peak, 0.2);
    EXPECT_LT(EnergyAbove(samples, clip->frequency(), 8000), 0.01) << "harsh highs";

    EXPECT_LT(std::abs(samples.front()), 0.01) << "starts with a click";
    size_t firstSound = 0;
    while (firstSound < samples.size() && std::abs(samples[firstSound]) < 0.05) ++firstSound;
    EXPECT_LT(firstSound / rate, 0.02) << "a tap's answer must not lag";
    size_t lastFive = static_cast<size_t>(0.005 * rate);
    EXPECT_LT(Decibels(Rms(samples, samples.size() - lastFive, lastFive)), -45) << "cut off instead of fading";
    EXPECT_LT(std::abs(samples.back()), 0.002);
  }
}

}  // namespace
