/*
 * Turns WAV and Ogg Vorbis bytes into 16-bit interleaved clips and hooks that decoding into the
 * resource system. DecodeFile reads a whole file into memory and hands it to Decode, which picks a
 * decoder by the leading bytes, not by the extension. Both decoders report failure as a null clip
 * plus text in the optional error string, which the loader lambda turns into a log line. Load goes
 * through the current AudioSystem instead, which remembers the paths that failed.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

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

std::shared_ptr<AudioClip> DecodeWav(std::string name, std::string_view bytes, std::string* error) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    SetError(error, SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the stream itself, on failure too, so no path here closes it.
  if (SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length) == nullptr) {
    SetError(error, std::string("bad WAV: ") + SDL_GetError());
    return nullptr;
  }
  if (spec.channels == 0 || spec.freq <= 0) {
    SDL_FreeWAV(buffer);
    SetError(error, "bad WAV: no channels or no sample rate");
    return nullptr;
  }
  SDL_AudioCVT convert;
  // Channels and rate are the same on both sides, so just the sample format changes. A result of 0
  // means no conversion is needed, 1 that one must run.
  int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq);
  if (built < 0) {
    SDL_FreeWAV(buffer);
    SetError(error, std::string("unsupported WAV format: ") + SDL_GetError());
    return nullptr;
  }
  // SDL converts in place, so the buffer must hold the source length times len_mult, which can
  // exceed the final size.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(built > 0 ? convert.len_mult : 1));
  if (length > 0) std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  size_t convertedBytes = length;
  if (built > 0) {
    convert.len = static_cast<int>(length);
    convert.buf = work.data();
    if (SDL_ConvertAudio(&convert) < 0) {
      SetError(error, std::string("WAV conversion failed: ") + SDL_GetError());
      return nullptr;
    }
    convertedBytes = static_cast<size_t>(convert.len_cvt);
  }
  // Counts whole frames: 4410 stereo bytes at 4 bytes a frame give 1102 frames, or 2204 values,
  // and the last 2 bytes are dropped.
  size_t frames = convertedBytes / (sizeof(int16_t) * spec.channels);
  std::vector<int16_t> pcm(frames * spec.channels);
  if (!pcm.empty()) std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(int16_t));
  return std::make_shared<AudioClip>(std::move(name), spec.channels, spec.freq, std::move(pcm));
}

std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::string_view bytes, std::string* error) {
  int channels = 0;
  int rate = 0;
  short* output = nullptr;
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &channels, &rate, &output);
  if (frames < 0 || channels <= 0 || rate <= 0) {
    std::free(output);
    SetError(error, "bad Ogg Vorbis stream");
    return nullptr;
  }
  // The decoder counts frames per channel, so 1000 stereo frames are 2000 values. Its buffer comes
  // from malloc, hence the free once they are copied.
  std::vector<int16_t> pcm(output, output + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(output);
  return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(pcm));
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

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::string_view bytes, std::string* error) {
  // The length tests come first because substr throws when its start lies past the end.
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return DecodeWav(std::move(name), bytes, error);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return DecodeOgg(std::move(name), bytes, error);
  SetError(error, "neither WAV nor Ogg Vorbis");
  return nullptr;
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
