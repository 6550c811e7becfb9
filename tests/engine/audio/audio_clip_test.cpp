#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <ogg/ogg.h>

#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/wav_file.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::AudioSystem;
using engine::LogType;
using engine::Resources;

// Copies the floats' raw bytes, so they are in the machine's own byte order, which matches WAV on
// little-endian machines.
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
  // Narrow and float samples are scaled to 16 bits. Unsigned 8-bit has its zero at 128, so 255
  // becomes 127 * 256 = 32512 and 0 becomes -32768; a float 0.5 becomes 16384. The 8-bit string
  // needs its explicit length because it holds a zero byte.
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
    // samples() counts frames, not single values: four stereo values are two samples.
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

std::string Fixture(const char* name) {
  std::ifstream in((TestWorld::SourceFolder() / "tests/engine/audio") / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ToneOgg() { return Fixture("tone_22050_mono.ogg"); }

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

// Chained streams (one Ogg file of several Vorbis streams, one after the other) play as one
// clip when their parts agree on channels and rate.
TEST(AudioClipDecode, OggVorbisStreamsAndChains) {
  const std::string tone = ToneOgg();                              // mono, 5512 frames
  const std::string second = Fixture("tone_22050_mono_second.ogg"); // mono, 2205 frames, another stream
  const std::string stereo = Fixture("stereo_44100.ogg");          // 4410 frames
  const struct {
    const char* label;
    std::string bytes;
    int channels;
    int frequency;
    int frames;  // 0: refused
  } cases[] = {
      {"stereo", stereo, 2, 44100, 4410},
      {"two mono parts", tone + second, 1, 22050, 5512 + 2205},
      {"mono then stereo", tone + stereo, 0, 0, 0},
      {"one stream twice", tone + tone, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    auto clip = AudioClip::Decode("ogg", c.bytes, &error);
    if (c.frames == 0) {
      EXPECT_EQ(clip, nullptr);
      EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
      continue;
    }
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), c.frames);
  }
  // The two sides of the stereo fixture are different tones, so they are not one channel twice.
  auto clip = AudioClip::Decode("stereo", stereo);
  ASSERT_NE(clip, nullptr);
  int differing = 0;
  for (int i = 0; i < clip->samples(); ++i) differing += std::abs(clip->pcm()[i * 2] - clip->pcm()[i * 2 + 1]) > 500;
  EXPECT_GT(differing, clip->samples() / 4);
}

TEST(AudioClipDecode, DamagedOrForeignBytesAreRefusedWithAReason) {
  std::string wav = wav_file::Tone(0.1);
  std::string badFormat = wav;
  badFormat[20] = 0x55;  // an unknown format tag
  // A data chunk that claims 4 GB in a small file: refused before anything is allocated for it.
  std::string hugeData = wav;
  hugeData.replace(40, 4, "\x90\x01\xff\xff");
  std::string hugeFormat = wav;
  hugeFormat.replace(16, 4, "\xf0\xff\xff\x7f");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound file at all"},
      {"riff header only", wav.substr(0, 12)},
      {"unknown wav format", badFormat},
      {"wav data chunk past the end", hugeData},
      {"wav format chunk past the end", hugeFormat},
      {"wav cut in its data", wav.substr(0, wav.size() - 10)},
      {"wav of 9 channels", wav_file::Bytes(9, 8000, 16, std::string(9 * 2 * 10, '\0'))},
      {"wav at 500 samples a second", wav_file::Bytes(1, 500, 16, std::string(200, '\0'))},
      {"wav longer than 15 minutes", wav_file::Bytes(1, 1000, 8, std::string(AudioClip::kMaxSeconds * 1000 + 1, '\x80'))},
      {"ogg magic then junk", std::string("OggS") + std::string(200, 'x')},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    std::string error;
    EXPECT_EQ(AudioClip::Decode("bad", bytes, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// Offsets of the Ogg pages in `bytes` (which must be whole pages).
std::vector<size_t> PageStarts(const std::string& bytes) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    starts.push_back(at);
    size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[at + 27 + i]);
    at += 27 + segments + body;
  }
  return starts;
}

// Writes `value` little-endian at `offset` and gives the page holding it a valid checksum
// again, so that only the Vorbis decoder can object to the change.
std::string WithHeaderValue(std::string bytes, size_t offset, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  std::vector<size_t> starts = PageStarts(bytes);
  size_t page = *std::prev(std::upper_bound(starts.begin(), starts.end(), offset));
  size_t segments = static_cast<unsigned char>(bytes[page + 26]);
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[page + 27 + i]);
  auto* data = reinterpret_cast<unsigned char*>(bytes.data());
  ogg_page view{data + page, static_cast<long>(27 + segments), data + page + 27 + segments, static_cast<long>(body)};
  ogg_page_checksum_set(&view);
  return bytes;
}

TEST(AudioClipDecode, DamagedOggVorbisIsRefusedWithoutLeaking) {
  const std::string ogg = ToneOgg();
  ASSERT_EQ(PageStarts(ogg).size(), 3u);  // identification; comment and setup; audio
  const size_t idBody = 28;                // the identification packet of the first page
  const size_t setup = ogg.find("\x05vorbis");
  const size_t audioPage = PageStarts(ogg)[2];
  ASSERT_NE(setup, std::string::npos);
  auto flipped = [&](size_t at) {
    std::string bytes = ogg;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"cut in the identification header", ogg.substr(0, 40)},
      {"cut in the setup header", ogg.substr(0, setup + 50)},
      {"cut before the audio", ogg.substr(0, audioPage)},
      {"cut in the audio", ogg.substr(0, audioPage + 150)},
      {"last byte cut", ogg.substr(0, ogg.size() - 1)},
      {"bit flipped in the identification header", flipped(idBody + 12)},
      {"bit flipped in the setup header", flipped(setup + 40)},
      {"bit flipped in the audio", flipped(audioPage + 100)},
      {"bit flipped in a page header", flipped(audioPage + 10)},
      {"junk after the last page", ogg + "junk"},
      {"255 channels", WithHeaderValue(ogg, idBody + 11, 255, 1)},
      {"no channels", WithHeaderValue(ogg, idBody + 11, 0, 1)},
      {"4 billion samples a second", WithHeaderValue(ogg, idBody + 12, 0xffffffffu, 4)},
      {"no samples a second", WithHeaderValue(ogg, idBody + 12, 0, 4)},
      {"block sizes past the largest", WithHeaderValue(ogg, idBody + 28, 0xff, 1)},
      {"codebook of 16 million entries of 65535 values", WithHeaderValue(WithHeaderValue(ogg, setup + 11, 0xffff, 2), setup + 13, 0xffffff, 3)},
      {"more codebooks than there are", WithHeaderValue(ogg, setup + 7, 0xff, 1)},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    std::string error;
    EXPECT_EQ(AudioClip::Decode("bad", bytes, &error), nullptr);
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
  }
}

TEST(AudioClipDecode, OddInterleavedTailIsTrimmed) {
  // Five values in two channels make two whole frames. The fifth is dropped, so the pcm size stays
  // samples times channels.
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
  const std::string ogg = ToneOgg();
  const std::pair<const char*, std::string> files[] = {
      {"Sounds/Voice/broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20)},
      {"Sounds/Voice/cut.ogg", ogg.substr(0, ogg.size() / 2)},
  };
  for (const auto& [file, bytes] : files) {
    SCOPED_TRACE(file);
    world.ClearLogs();
    wav_file::Write(world.packagePath() / file, bytes);
    std::string path = std::string(file).substr(0, std::string(file).rfind('.'));
    EXPECT_EQ(AudioClip::Load(path), nullptr);
    EXPECT_EQ(world.logs().size(), 1u);
    EXPECT_TRUE(world.Logged(LogType::Error, std::string(file).substr(std::string(file).rfind('/') + 1) + "' could not be decoded"));
    EXPECT_EQ(AudioClip::Load(path), nullptr);
    EXPECT_EQ(world.logs().size(), 1u);
    EXPECT_FALSE(world.Logged(LogType::Warning, "not found"));
  }
}

TEST_F(AudioClipLoadTest, MissingClipsAreForgottenWithTheWorld) {
  EXPECT_EQ(AudioClip::Load("Sounds/late"), nullptr);
  // The load above marked the path as missing. Restart drops that memory, so the same path is
  // looked up again and the file written next is found.
  world.Restart();
  wav_file::Write(world.packagePath() / "Sounds/late.wav", wav_file::Tone(0.1));
  EXPECT_NE(AudioClip::Load("Sounds/late"), nullptr);
}

}  // namespace
