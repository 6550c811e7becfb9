#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/tools/baker_fixture.h"
#include "tests/content/sound/sound_measure.h"
#include "tools/sound_baker.h"

namespace {

using namespace baker_test;
using namespace sound_measure;

// Two bars of 4/4 at 120 bpm: exactly 4 s. The pad's last chord is held past the end of the
// loop, so the start of the clip must already hold its tail.
const char* const kLoop = R"({
  "name": "Little Loop",
  "loop": true, "tempo": 120, "beatsPerBar": 4, "bars": 2, "key": "C major",
  "sampleRate": 22050, "channels": 2, "peak": 0.5,
  "echo": {"beats": 0.5, "feedback": 0.3, "mix": 0.2},
  "reverb": {"size": 0.5, "mix": 0.2},
  "instruments": {
    "pad": {"wave": "triangle", "attack": 0.05, "sustain": 0.8, "release": 0.8, "gate": 1},
    "bell": {"wave": "bell", "decay": 0.6, "sustain": 0, "release": 0.2, "gate": 2}
  },
  "parts": [
    {"instrument": "pad", "notes": "| C4+E4+G4:4 | r:3 G3+B3+D4:1 |"},
    {"instrument": "bell", "pan": 0.5, "notes": "| C5:1 E5 G5 C6 |"}
  ]
})";

const char* const kBlip = R"({
  "name": "blip", "tempo": 600, "sampleRate": 22050, "channels": 1, "peak": 0.5,
  "instruments": {"beep": {"wave": "sine", "attack": 0.002, "decay": 0.05, "sustain": 0, "release": 0.02}},
  "parts": [{"instrument": "beep", "notes": "A5:1"}]
})";

uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::shared_ptr<engine::AudioClip> Decode(const fs::path& file) {
  std::string error;
  auto clip = engine::AudioClip::DecodeFile(file, file.stem().string(), &error);
  EXPECT_NE(clip, nullptr) << file << ": " << error;
  return clip;
}

TEST(SoundBaker, LoopIsAPlainPcmWaveExactlyItsBarsLong) {
  TempFolder content, package;
  WriteText(content.path() / "sounds/Bgm/little_loop.json", kLoop);
  std::vector<std::string> files;
  ASSERT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  ASSERT_EQ(files, std::vector<std::string>{"Sounds/Bgm/Little Loop.wav"});

  std::string bytes = ReadBytes(package.path() / "Sounds/Bgm/Little Loop.wav");
  ASSERT_GE(bytes.size(), 44u);
  const uint32_t frames = 4 * 22050;
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(bytes, 16), 16u);
  EXPECT_EQ(U16(bytes, 20), 1) << "PCM";
  EXPECT_EQ(U16(bytes, 22), 2) << "channels";
  EXPECT_EQ(U32(bytes, 24), 22050u);
  EXPECT_EQ(U32(bytes, 28), 22050u * 4) << "bytes per second";
  EXPECT_EQ(U16(bytes, 32), 4) << "bytes per frame";
  EXPECT_EQ(U16(bytes, 34), 16) << "bits";
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(U32(bytes, 40), frames * 4);
  EXPECT_EQ(bytes.size(), 44 + frames * 4);

  auto clip = Decode(package.path() / "Sounds/Bgm/Little Loop.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), static_cast<int>(frames));
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(std::max(Peak(Channel(*clip, 0)), Peak(Channel(*clip, 1))), 0.5, 0.001) << "normalised to the recipe's peak";
}

TEST(SoundBaker, NotesRingingOverTheLoopPointAreFoldedIntoTheStart) {
  TempFolder content, package;
  WriteText(content.path() / "sounds/Bgm/little_loop.json", kLoop);
  std::vector<std::string> files;
  ASSERT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  auto clip = Decode(package.path() / "Sounds/Bgm/Little Loop.wav");
  ASSERT_NE(clip, nullptr);

  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    auto samples = Channel(*clip, channel);
    // The last chord is released at the loop point and rings on for 0.8 s: the first
    // 50 ms of the clip carry it at about the level of the last 50 ms.
    const size_t window = 22050 / 20;
    double start = Rms(samples, 0, window);
    double end = Rms(samples, samples.size() - window, window);
    EXPECT_GT(start, end * 0.5);
    EXPECT_LT(start, end * 2.0);
    EXPECT_LE(std::abs(samples.front() - samples.back()), StepQuantile(samples, 0.99));
  }
}

TEST(SoundBaker, OneShotEndsInSilenceAfterItsLastNote) {
  TempFolder content, package;
  WriteText(content.path() / "sounds/Sfx/blip.json", kBlip);
  std::vector<std::string> files;
  ASSERT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  auto clip = Decode(package.path() / "Sounds/Sfx/blip.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 1);
  // Without sustain the note is over after its attack and decay (52 ms); the silence of
  // its written length after that is cut.
  EXPECT_NEAR(clip->length(), 0.056, 0.006);
  auto samples = Channel(*clip);
  EXPECT_NEAR(Peak(samples), 0.5, 0.01);
  EXPECT_LT(std::abs(samples.front()), 0.01);
  EXPECT_LT(std::abs(samples.back()), 0.002);
}

TEST(SoundBaker, TwoBakesOfTheRealContentAreByteIdentical) {
  TempFolder first, second;
  std::vector<std::string> firstFiles, secondFiles;
  ASSERT_TRUE(baker::BakeSounds(RealContent(), first.path(), firstFiles));
  ASSERT_TRUE(baker::BakeSounds(RealContent(), second.path(), secondFiles));
  ASSERT_EQ(firstFiles, secondFiles);
  ASSERT_FALSE(firstFiles.empty());
  for (const auto& path : firstFiles) {
    EXPECT_TRUE(ReadBytes(first.path() / path) == ReadBytes(second.path() / path)) << path << " differs";
  }
}

TEST(SoundBaker, EachBakeRebuildsTheSoundsFolder) {
  TempFolder content, package;
  WriteText(content.path() / "sounds/Sfx/blip.json", kBlip);
  WriteText(package.path() / "Sounds/Sfx/removed clip.wav", "old");
  WriteText(package.path() / "Other/kept.txt", "not ours");
  std::vector<std::string> files;
  ASSERT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  EXPECT_FALSE(fs::exists(package.path() / "Sounds/Sfx/removed clip.wav"));
  EXPECT_TRUE(fs::exists(package.path() / "Sounds/Sfx/blip.wav"));
  EXPECT_TRUE(fs::exists(package.path() / "Other/kept.txt"));
  EXPECT_EQ(files, std::vector<std::string>{"Sounds/Sfx/blip.wav"});
}

struct BadRecipe {
  const char* what;
  std::string text;
  std::string entry;  // what the warning names besides the file
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SoundBaker, BadRecipesWarnNamingFileAndEntryAndAreSkipped) {
  const std::string loop = kLoop;
  const std::vector<BadRecipe> cases = {
      {"not JSON", "{\"name\": \"x\",", "not valid JSON"},
      {"no name", Replace(loop, "\"name\": \"Little Loop\",", ""), "name: is missing"},
      {"a typo", Replace(loop, "\"attack\": 0.05", "\"atack\": 0.05"), "instruments.pad.atack: is not a recipe member"},
      {"an unknown wave", Replace(loop, "\"wave\": \"bell\"", "\"wave\": \"organ\""), "instruments.bell.wave: 'organ'"},
      {"an unknown instrument", Replace(loop, "{\"instrument\": \"bell\"", "{\"instrument\": \"harp\""),
       "parts[1].instrument: 'harp'"},
      {"a bad note name", Replace(loop, "C5:1 E5 G5 C6", "C5:1 H5 G5 C6"), "parts[1].notes: token 3 'H5'"},
      {"a bar line inside a bar", Replace(loop, "| r:3 G3+B3+D4:1 |", "| r:3 G3+B3+D4:1.5 |"),
       "parts[0].notes: token 6 '|': the bar line falls at beat 8.5"},
      {"a part that does not fill the loop", Replace(loop, "| C5:1 E5 G5 C6 |", "C5:1 E5 G5"),
       "parts[1].notes: 3 beats do not fill the loop of 8 beats"},
      {"a loop without bars", Replace(loop, "\"bars\": 2,", ""), "bars: a loop needs its length in bars"},
      {"a bad key", Replace(loop, "\"C major\"", "\"C lydian\""), "key: 'C lydian'"},
      {"a value out of range", Replace(loop, "\"peak\": 0.5", "\"peak\": 1.5"), "peak: 1.5 is outside"},
      {"only rests", Replace(Replace(loop, "| C4+E4+G4:4 | r:3 G3+B3+D4:1 |", "r:8"), "| C5:1 E5 G5 C6 |", "r:4"),
       "parts: the recipe makes no sound"},
      {"a path in the name", Replace(loop, "\"Little Loop\"", "\"../Little Loop\""), "name: '../Little Loop'"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    TempFolder content, package;
    WriteText(content.path() / "sounds/Bgm/bad.json", bad.text);
    WriteText(content.path() / "sounds/Sfx/blip.json", kBlip);
    LogCapture log;
    std::vector<std::string> files;
    EXPECT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
    EXPECT_EQ(files, std::vector<std::string>{"Sounds/Sfx/blip.wav"}) << "the good recipe is still baked";
    auto warnings = log.Of(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("bad.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(bad.entry), std::string::npos) << warnings[0];
    EXPECT_FALSE(fs::exists(package.path() / "Sounds/Bgm"));
  }
}

TEST(SoundBaker, ASecondRecipeOfTheSameClipAndStrayFilesWarn) {
  TempFolder content, package;
  WriteText(content.path() / "sounds/Sfx/a_blip.json", kBlip);
  WriteText(content.path() / "sounds/Sfx/b_blip_again.json", kBlip);
  WriteText(content.path() / "sounds/Music/song.json", kLoop);
  WriteText(content.path() / "sounds/loose.json", kBlip);
  LogCapture log;
  std::vector<std::string> files;
  EXPECT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  EXPECT_EQ(files, std::vector<std::string>{"Sounds/Sfx/blip.wav"});
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "b_blip_again.json: name: another recipe in Sfx already makes 'blip'"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "Music: not one of the sound folders"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "loose.json: a recipe belongs in one of the folders"));
}

TEST(SoundBaker, ContentWithoutSoundsWarnsAndStillSucceeds) {
  TempFolder content, package;
  LogCapture log;
  std::vector<std::string> files;
  EXPECT_TRUE(baker::BakeSounds(content.path(), package.path(), files));
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "no sound recipes"));
}

}  // namespace
