#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded sound kept in memory as interleaved signed 16-bit PCM at the clip's own rate.
// Loaded by resource path from .wav and .ogg files (Resources::Load<AudioClip>) or made
// in code. Immutable once made, so voices can share it.
class AudioClip {
 public:
  // What a decoded sound may be. The length bounds keep a small damaged file from unpacking
  // into gigabytes, and keep the device's resampled copy of a clip bounded too.
  static constexpr int kMaxChannels = 8;
  static constexpr int kMinFrequency = 1000;
  static constexpr int kMaxFrequency = 192000;
  static constexpr int kMaxSeconds = 15 * 60;
  static constexpr size_t kMaxSamples = size_t{64} << 20;  // interleaved values: 128 MiB

  // Empty when a sound of this many channels and samples per second may be decoded; else why not.
  static std::string CheckShape(int64_t channels, int64_t frequency);
  // The most sample frames a decoded sound of this shape may have.
  static size_t MaxFrames(int channels, int frequency);

  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm);

  // A clip by resource path ("Sounds/Sfx/sfx_button_tap"). A clip that is missing or fails
  // to decode logs once per path and is remembered as missing: later loads of that path
  // answer null quietly. Prefer this over Resources::Load<AudioClip>, which warns each time.
  static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);

  // Decodes WAV (any format SDL reads) or Ogg Vorbis (libvorbisfile), told apart by the
  // decoders' own checks. Null with `error` set when the bytes are neither, are damaged or
  // cut short anywhere, or are outside the bounds below. No audio device needed.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string* error = nullptr);
  static std::shared_ptr<AudioClip> DecodeFile(const std::filesystem::path& file, std::string name, std::string* error = nullptr);

  // Teaches Resources to load clips; idempotent. Runs on its own at start-up too, but a
  // program that never names anything in this file should call it.
  static void RegisterLoader();

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int frequency() const { return m_frequency; }
  // Sample frames per channel.
  int samples() const { return static_cast<int>(m_pcm.size() / static_cast<size_t>(m_channels)); }
  // Seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(m_frequency); }
  double lengthAsDouble() const { return static_cast<double>(samples()) / m_frequency; }
  // Interleaved frames: channels() values per frame.
  const std::vector<int16_t>& pcm() const { return m_pcm; }

 private:
  std::string m_name;
  int m_channels;
  int m_frequency;
  std::vector<int16_t> m_pcm;
};

}  // namespace engine
