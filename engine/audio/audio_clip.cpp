#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// "Sounds/Sfx/tap" gives "tap"; a path without a slash comes back whole.
std::string NameOf(const std::string& resourcePath) {
  size_t slash = resourcePath.rfind('/');
  return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// SDL's loader allocates what a chunk header claims before it reads the chunk, so a few
// damaged bytes could ask for gigabytes. Every chunk must fit in the file.
bool ChunksFit(std::string_view bytes, std::string& error) {
  size_t at = 12;  // past "RIFF", its size and "WAVE"
  while (bytes.size() - at >= 8) {
    const size_t length = LittleEndian32(bytes, at + 4);
    if (length > bytes.size() - at - 8) {
      error = "bad WAV: its '" + std::string(bytes.substr(at, 4)) + "' chunk runs past the end of the file (cut short?)";
      return false;
    }
    at += 8 + length + (length & 1);  // chunks are padded to even lengths
    if (at > bytes.size()) break;     // a missing last pad byte is harmless
  }
  return true;
}

bool DecodeWav(std::string_view bytes, DecodedSound& out, std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "bad WAV: larger than 2 GB";
    return false;
  }
  if (bytes.size() < 12 || bytes.substr(8, 4) != "WAVE") {
    error = "bad WAV: not a RIFF WAVE file";
    return false;
  }
  if (!ChunksFit(bytes, error)) return false;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length) == nullptr) {
    error = std::string("bad WAV: ") + SDL_GetError();
    return false;
  }
  if (std::string shape = AudioClip::CheckShape(spec.channels, spec.freq); !shape.empty()) {
    SDL_FreeWAV(buffer);
    error = "unsupported WAV: " + shape;
    return false;
  }
  const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes == 0 || length / frameBytes > AudioClip::MaxFrames(spec.channels, spec.freq)) {
    SDL_FreeWAV(buffer);
    error = frameBytes == 0 ? "bad WAV: no sample size" : "unsupported WAV: longer than a clip may be";
    return false;
  }
  SDL_AudioCVT convert;
  int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq);
  if (built < 0) {
    SDL_FreeWAV(buffer);
    error = std::string("unsupported WAV format: ") + SDL_GetError();
    return false;
  }
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(built > 0 ? convert.len_mult : 1));
  if (length > 0) std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  size_t convertedBytes = length;
  if (built > 0) {
    convert.len = static_cast<int>(length);
    convert.buf = work.data();
    if (SDL_ConvertAudio(&convert) < 0) {
      error = std::string("WAV conversion failed: ") + SDL_GetError();
      return false;
    }
    convertedBytes = static_cast<size_t>(convert.len_cvt);
  }
  size_t frames = convertedBytes / (sizeof(int16_t) * spec.channels);
  out.channels = spec.channels;
  out.frequency = spec.freq;
  out.pcm.resize(frames * spec.channels);
  if (!out.pcm.empty()) std::memcpy(out.pcm.data(), work.data(), out.pcm.size() * sizeof(int16_t));
  return true;
}

struct RegisterAtStartUp {
  RegisterAtStartUp() { AudioClip::RegisterLoader(); }
};
RegisterAtStartUp s_registerAtStartUp;

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm)
    : m_name(std::move(name)), m_channels(channels < 1 ? 1 : channels), m_frequency(frequency < 1 ? 1 : frequency), m_pcm(std::move(pcm)) {
  // Drops a trailing partial frame: 5 values in stereo become 4. The initializer raised m_channels
  // to at least 1, so the modulo cannot divide by zero.
  m_pcm.resize(m_pcm.size() - m_pcm.size() % static_cast<size_t>(m_channels));
}

std::string AudioClip::CheckShape(int64_t channels, int64_t frequency) {
  if (channels < 1 || channels > kMaxChannels)
    return std::to_string(channels) + " channels (1 to " + std::to_string(kMaxChannels) + " are played)";
  if (frequency < kMinFrequency || frequency > kMaxFrequency)
    return std::to_string(frequency) + " samples a second (" + std::to_string(kMinFrequency) + " to " +
           std::to_string(kMaxFrequency) + " are played)";
  return {};
}

size_t AudioClip::MaxFrames(int channels, int frequency) {
  if (channels < 1 || frequency < 1) return 0;
  return std::min(static_cast<size_t>(kMaxSeconds) * static_cast<size_t>(frequency), kMaxSamples / static_cast<size_t>(channels));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::string_view bytes, std::string* error) {
  DecodedSound sound;
  std::string problem;
  // libvorbisfile's own checks decide whether the bytes are Ogg Vorbis; what they turn
  // away goes to SDL's WAV loader.
  bool decoded = false;
  switch (vorbis_decoder::Decode(bytes, sound, problem)) {
    case vorbis_decoder::Result::Decoded: decoded = true; break;
    case vorbis_decoder::Result::Refused: break;
    case vorbis_decoder::Result::NotVorbis:
      if (bytes.substr(0, 4) == "RIFF")
        decoded = DecodeWav(bytes, sound, problem);
      else
        problem = "neither WAV nor Ogg Vorbis";
      break;
  }
  if (!decoded) {
    SetError(error, problem);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), sound.channels, sound.frequency, std::move(sound.pcm));
}

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const std::filesystem::path& file, std::string name, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + file.string());
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The temporary string lives until Decode returns, which is as long as the view is used. An
  // empty file arrives as empty bytes, which Decode refuses.
  return Decode(std::move(name), bytes.str(), error);
}

void AudioClip::RegisterLoader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, const std::string& resourcePath) {
    std::string error;
    auto clip = DecodeFile(file, NameOf(resourcePath), &error);
    if (!clip) Debug::LogError("AudioClip: '" + file.string() + "' could not be decoded: " + error);
    return clip;
  });
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
  AudioSystem* system = AudioSystem::Current();
  if (system == nullptr) {
    Debug::LogError("AudioClip: no world to load '" + resourcePath + "' from");
    return nullptr;
  }
  return system->LoadClip(resourcePath);
}

}  // namespace engine
