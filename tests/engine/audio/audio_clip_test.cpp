#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::AudioSystem;
using engine::LogType;
using engine::Resources;

std::string Float32Data(const std::vector<float>& values) {
  std::string data(values.size() * sizeof(float), '\0');
  std::memcpy(data.data(), values.data(), data.size());
  return data;
}

TEST(AudioClipDecode, WavFormatsBecomeSixteenBitAtTheirOwnRate) {
  struct Case {
    const char* label;
    std::string bytes;
    int channels;
    int frequency;
    std::vector<int16_t> pcm;
  };
  const Case cases[] = {
      {"16-bit mono", wav_file::Pcm16(1, 22050, {0, 1000, -1000, 32767, -32768}), 1, 22050, {0, 1000, -1000, 32767, -32768}},
      {"16-bit stereo", wav_file::Pcm16(2, 44100, {1, -1, 2, -2}), 2, 44100, {1, -1, 2, -2}},
      {"8-bit unsigned", wav_file::Bytes(1, 11025, 8, std::string("\x80\xff\x00", 3)), 1, 11025, {0, 32512, -32768}},
      {"32-bit float", wav_file::Bytes(1, 8000, 32, Float32Data({0.f, 0.5f, -1.f}), 3), 1, 8000, {0, 16384, -32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    auto clip = AudioClip::Decode("clip", c.bytes, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "clip");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), static_cast<int>(c.pcm.size()) / c.channels);
    ASSERT_EQ(clip->pcm().size(), c.pcm.size());
    for (size_t i = 0; i < c.pcm.size(); ++i) EXPECT_NEAR(clip->pcm()[i], c.pcm[i], 1) << "sample " << i;
  }
}

TEST(AudioClipDecode, LengthIsFramesOverFrequency) {
  auto clip = AudioClip::Decode("tone", wav_file::Tone(0.75, 8000));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 6000);
  EXPECT_FLOAT_EQ(clip->length(), 0.75f);
}

TEST(AudioClipDecode, OggVorbisDecodesWithoutAnAudioDevice) {
  auto file = (TestWorld::SourceFolder() / "tests/engine/audio") / "tone_22050_mono.ogg";
  std::string error;
  auto clip = AudioClip::DecodeFile(file, "tone", &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
  // A 440 Hz sine at half scale: the decoded peak is near 16384, so it is not silence.
  int peak = 0;
  for (int16_t s : clip->pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 12000);
  EXPECT_LT(peak, 20000);
}

TEST(AudioClipDecode, DamagedOrForeignBytesAreRefusedWithAReason) {
  std::string wav = wav_file::Tone(0.1);
  std::string badFormat = wav;
  badFormat[20] = 0x55;  // an unknown format tag
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound file at all"},
      {"riff header only", wav.substr(0, 12)},
      {"unknown wav format", badFormat},
      {"ogg magic then junk", std::string("OggS") + std::string(200, 'x')},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    std::string error;
    EXPECT_EQ(AudioClip::Decode("bad", bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST(AudioClipDecode, OddInterleavedTailIsTrimmed) {
  AudioClip clip("made", 2, 1000, {1, 2, 3, 4, 5});
  EXPECT_EQ(clip.samples(), 2);
  EXPECT_EQ(clip.pcm().size(), 4u);
}

class AudioClipLoadTest : public testing::Test {
 protected:
  TestWorld world;

  int LogsMentioning(const std::string& part) const {
    return static_cast<int>(std::count_if(world.logs().begin(), world.logs().end(),
                                          [&](const TestWorld::LogEntry& e) { return e.message.find(part) != std::string::npos; }));
  }
};

TEST_F(AudioClipLoadTest, LoadsWavAndOggByResourcePathAndShares) {
  wav_file::Write(world.packagePath() / "Sounds/Sfx/tap.wav", wav_file::Tone(0.2));
  std::filesystem::create_directories(world.packagePath() / "Sounds/Bgm");
  std::filesystem::copy_file((TestWorld::SourceFolder() / "tests/engine/audio") / "tone_22050_mono.ogg",
                             world.packagePath() / "Sounds/Bgm/theme.ogg");
  auto tap = AudioClip::Load("Sounds/Sfx/tap");
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->name(), "tap");
  EXPECT_FLOAT_EQ(tap->length(), 0.2f);
  EXPECT_EQ(AudioClip::Load("Sounds/Sfx/tap"), tap);
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Sfx/tap"), tap);

  auto theme = Resources::Load<AudioClip>("Sounds/Bgm/theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->name(), "theme");
  EXPECT_EQ(theme->frequency(), 22050);

  auto all = Resources::LoadAll<AudioClip>("Sounds");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], theme);  // "Sounds/Bgm/theme" sorts before "Sounds/Sfx/tap"
  EXPECT_EQ(all[1], tap);
  EXPECT_TRUE(world.logs().empty());
}

TEST_F(AudioClipLoadTest, MissingClipLogsOnceAndIsRememberedAsMissing) {
  EXPECT_EQ(AudioClip::Load("Sounds/Sfx/none"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sounds/Sfx/none"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sounds/Sfx/none"), nullptr);
  EXPECT_EQ(LogsMentioning("Sounds/Sfx/none"), 1);
  EXPECT_TRUE(world.Logged(LogType::Warning, "'Sounds/Sfx/none' not found"));
  EXPECT_TRUE(AudioSystem::Current()->IsKnownMissing("Sounds/Sfx/none"));

  // Remembered for the life of the world: a file that appears later is not looked for.
  wav_file::Write(world.packagePath() / "Sounds/Sfx/none.wav", wav_file::Tone(0.1));
  EXPECT_EQ(AudioClip::Load("Sounds/Sfx/none"), nullptr);
  EXPECT_EQ(LogsMentioning("Sounds/Sfx/none"), 1);
}

TEST_F(AudioClipLoadTest, UndecodableClipIsAMissingClipLoggedOnce) {
  wav_file::Write(world.packagePath() / "Sounds/Voice/broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20));
  EXPECT_EQ(AudioClip::Load("Sounds/Voice/broken"), nullptr);
  size_t logged = world.logs().size();
  EXPECT_GE(logged, 1u);
  EXPECT_TRUE(world.Logged(LogType::Error, "broken.wav' could not be decoded"));
  EXPECT_EQ(AudioClip::Load("Sounds/Voice/broken"), nullptr);
  EXPECT_EQ(world.logs().size(), logged);
  EXPECT_FALSE(world.Logged(LogType::Warning, "not found"));
}

TEST_F(AudioClipLoadTest, MissingClipsAreForgottenWithTheWorld) {
  EXPECT_EQ(AudioClip::Load("Sounds/late"), nullptr);
  world.Restart();
  wav_file::Write(world.packagePath() / "Sounds/late.wav", wav_file::Tone(0.1));
  EXPECT_NE(AudioClip::Load("Sounds/late"), nullptr);
}

}  // namespace
