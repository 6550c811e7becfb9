#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

namespace {

// Returns interleaved samples, with the same value in every channel of a frame. The peak of 8000
// is about a quarter of the int16_t range, so the cast cannot overflow.
std::vector<int16_t> Sine(size_t frames, int channels, int frequency) {
  std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * channels + c] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / frequency));
  return pcm;
}

std::string WavBytes(const std::vector<int16_t>& pcm, int channels, int frequency) {
  // Both helpers write the low byte first, as WAV requires, whatever the byte order of the host.
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i))); };
  auto u16 = [](std::string& s, uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. Ten seconds of mono at 22050 Hz hold 441,000 data bytes, so 441,036 is
  // written.
  u32(out, static_cast<uint32_t>(36 + pcm.size() * 2));
  out += "WAVEfmt ";
  u32(out, 16);
  u16(out, 1);
  u16(out, static_cast<uint16_t>(channels));
  u32(out, static_cast<uint32_t>(frequency));
  // Bytes per second, then bytes per frame; both count 2 bytes per sample, in line with the 16
  // bits written last.
  u32(out, static_cast<uint32_t>(frequency * channels * 2));
  u16(out, static_cast<uint16_t>(channels * 2));
  u16(out, 16);
  out += "data";
  u32(out, static_cast<uint32_t>(pcm.size() * 2));
  for (int16_t s : pcm) u16(out, static_cast<uint16_t>(s));
  return out;
}

// What starting a 30 s stereo music track at a pitch other than 1 costs the SDL backend.
void BM_AudioResample30sStereoTrack(benchmark::State& state) {
  const int frequency = 44100;
  // 1,323,000 frames, or 2,646,000 samples.
  engine::AudioClip clip("track", 2, frequency, Sine(30 * frequency, 2, frequency));
  for (auto _ : state) {
    auto out = engine::SdlMixerBackend::ResampleStereo(clip, 1.1f, frequency);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_AudioResample30sStereoTrack)->Unit(benchmark::kMillisecond);

// Loading a 10 s mono voice line from WAV bytes.
void BM_AudioDecodeWav10sMono(benchmark::State& state) {
  const int frequency = 22050;
  std::string bytes = WavBytes(Sine(10 * frequency, 1, frequency), 1, frequency);
  for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::Decode("voice", bytes));
}
BENCHMARK(BM_AudioDecodeWav10sMono)->Unit(benchmark::kMicrosecond);

// Decoding a quarter second of Ogg Vorbis (the test fixture).
void BM_AudioDecodeOggQuarterSecond(benchmark::State& state) {
  std::ifstream in(TestWorld::SourceFolder() / "tests/engine/audio/tone_22050_mono.ogg", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::Decode("tone", data));
}
BENCHMARK(BM_AudioDecodeOggQuarterSecond)->Unit(benchmark::kMicrosecond);

// The per-frame push of gains: 64 sources routed through a mixer, each with a looping clip
// and three live one-shots.
void BM_AudioPushVoices64Sources(benchmark::State& state) {
  TestWorld world;
  engine::AudioSystem& system = engine::AudioSystem::Install(world.world(), std::make_unique<engine::RecordingAudioBackend>());
  auto mixer = engine::AudioMixer::CreateDefault();
  auto clip = std::make_shared<engine::AudioClip>("loop", 1, 8000, Sine(8000, 1, 8000));
  for (int i = 0; i < 64; ++i) {
    auto* source = engine::GameObject::Create("Source" + std::to_string(i))->AddComponent<engine::AudioSource>();
    // Odd sources go to Music and even ones to SFX, 32 each. With one loop and three one-shots per
    // source, 256 sounds are started.
    source->SetOutputAudioMixerGroup(mixer->FindGroup(i % 2 ? "Music" : "SFX"));
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    for (int k = 0; k < 3; ++k) source->PlayOneShot(clip, 0.5f);
  }
  float dB = 0.f;
  for (auto _ : state) {
    mixer->SetFloat("SFXVolume", dB);
    // Steps from 0 down to -41 and then starts again at 0, so the SFX volume differs at every
    // push.
    dB = dB < -40.f ? 0.f : dB - 1.f;
    system.PushVoices();
  }
}
BENCHMARK(BM_AudioPushVoices64Sources)->Unit(benchmark::kMicrosecond);

}  // namespace
