#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/deferred_audio_backend.h"
#include "engine/audio/sdl_mixer_library.h"
#include "engine/core/debug.h"

namespace engine {

namespace {
// Process-wide, as the mixer's device is: set once Open has fully succeeded, cleared last in the
// destructor.
bool s_open = false;
// Recent conversions kept for replays, up to this many samples (16 MB) in all.
constexpr size_t kConvertedCacheSamples = size_t{8} << 20;
}  // namespace

struct SdlMixerBackend::Voice {
  std::shared_ptr<const AudioClip> clip;
  VoiceParams params;
  // In seconds of the original clip, whatever the pitch.
  double position = 0.0;
  bool paused = false;
  bool finished = false;
  // -1 while the voice holds no channel.
  int channel = -1;
  float convertedPitch = 0.f;   // the pitch `pcm` was made at
  // The loop flag the channel was started with; the mixer takes its loop count only at play time,
  // so SetParams compares against this to see whether a restart is needed.
  bool launchedLoop = false;
  std::shared_ptr<const std::vector<int16_t>> pcm;
  std::vector<int16_t> rotated;  // a loop started mid-clip plays tail then head, seamlessly
  Mix_Chunk* chunk = nullptr;    // refers into pcm or rotated, owns only itself
};

// One cached conversion. The weak pointer lets the clip be freed while its entry remains, and
// tells a live clip from a dead one whose address was reused.
struct SdlMixerBackend::Converted {
  const AudioClip* key;
  std::weak_ptr<const AudioClip> clip;
  float pitch;
  std::shared_ptr<const std::vector<int16_t>> pcm;
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(Config config) {
  if (s_open) {
    Debug::LogError("SdlMixerBackend: the audio device is open already");
    return nullptr;
  }
  std::string problem;
  const SdlMixerLibrary* mix = SdlMixerLibrary::Load(config.library.empty() ? SdlMixerLibrary::DefaultName() : config.library, problem);
  if (mix == nullptr) {
    Debug::LogError("SdlMixerBackend: no sound: " + problem);
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Debug::LogError(std::string("SdlMixerBackend: no audio: ") + SDL_GetError());
    return nullptr;
  }
  // No allowed changes: SDL converts to the hardware, so the mix is always 16-bit stereo.
  if (mix->OpenAudioDevice(config.frequency, AUDIO_S16SYS, 2, config.chunkSize, nullptr, 0) < 0) {
    Debug::LogError(std::string("SdlMixerBackend: cannot open the audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (mix->QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
    Debug::LogError("SdlMixerBackend: the audio device did not take 16-bit stereo");
    mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  s_open = true;
  config.channels = std::max(1, config.channels);
  config.maxChannels = std::max(config.channels, config.maxChannels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(*mix, config, frequency));
}

std::unique_ptr<IAudioBackend> SdlMixerBackend::OpenOnFirstSound(Config config) {
  return std::make_unique<DeferredAudioBackend>([config]() -> std::unique_ptr<IAudioBackend> { return Open(config); });
}

SdlMixerBackend::SdlMixerBackend(const SdlMixerLibrary& mix, Config config, int frequency)
    : m_mix(&mix), m_config(config), m_frequency(frequency) {
  m_channelBusy.assign(static_cast<size_t>(m_mix->AllocateChannels(m_config.channels)), false);
}

SdlMixerBackend::~SdlMixerBackend() {
  m_mix->HaltChannel(-1);
  for (auto& [id, voice] : m_voices) ReleaseChannel(*voice);
  m_voices.clear();
  m_mix->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s_open = false;
}

// Walks the input in steps of clip rate × pitch / output rate. A 22050 Hz clip at pitch 1 for
// 44100 Hz has step 0.5, so 100 frames become 200; at pitch 2 the step is 1 and they stay 100.
std::vector<int16_t> SdlMixerBackend::ResampleStereo(const AudioClip& clip, float pitch, int outFrequency) {
  std::vector<int16_t> out;
  const size_t inFrames = static_cast<size_t>(clip.samples());
  // Written as a negated comparison so that a NaN pitch is rejected too.
  if (inFrames == 0 || !(pitch > 0.f) || outFrequency <= 0) return out;
  const int channels = clip.channels();
  const int16_t* in = clip.pcm().data();
  const double step = static_cast<double>(clip.frequency()) * pitch / outFrequency;
  const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames) / step));
  out.resize(outFrames * 2);
  const int right = channels > 1 ? 1 : 0;
  for (size_t i = 0; i < outFrames; ++i) {
    // Computed from the index rather than summed, so rounding errors do not build up over a long
    // clip. At step 0.5, output frame 3 falls at 1.5, halfway between input frames 1 and 2.
    double at = static_cast<double>(i) * step;
    size_t i0 = static_cast<size_t>(at);
    if (i0 >= inFrames) i0 = inFrames - 1;
    // The last frame has no successor and blends with itself.
    size_t i1 = std::min(i0 + 1, inFrames - 1);
    float t = static_cast<float>(at - static_cast<double>(i0));
    const int16_t* a = in + i0 * channels;
    const int16_t* b = in + i1 * channels;
    out[i * 2] = static_cast<int16_t>(std::lround(a[0] + (b[0] - a[0]) * t));
    out[i * 2 + 1] = static_cast<int16_t>(std::lround(a[right] + (b[right] - a[right]) * t));
  }
  return out;
}

// Expects a pitch above 0, which Launch provides. For a clip already in device form, the result
// points at the clip's samples but shares ownership of the clip, so the samples stay valid while a
// voice holds them.
std::shared_ptr<const std::vector<int16_t>> SdlMixerBackend::Convert(const std::shared_ptr<const AudioClip>& clip, float pitch) {
  // Already in the device's form: play the clip's own samples. Not cached, since the cache
  // entry would keep the clip alive.
  if (pitch == 1.f && clip->frequency() == m_frequency && clip->channels() == 2)
    return std::shared_ptr<const std::vector<int16_t>>(clip, &clip->pcm());
  std::erase_if(m_converted, [](const std::unique_ptr<Converted>& entry) { return entry->clip.expired(); });
  for (auto it = m_converted.begin(); it != m_converted.end(); ++it) {
    if ((*it)->key != clip.get() || (*it)->pitch != pitch || (*it)->clip.lock() != clip) continue;
    // Moving a hit to the back keeps the list in order of last use, so the front is the one to
    // evict.
    std::unique_ptr<Converted> hit = std::move(*it);
    m_converted.erase(it);
    m_converted.push_back(std::move(hit));
    return m_converted.back()->pcm;
  }
  auto pcm = std::make_shared<const std::vector<int16_t>>(ResampleStereo(*clip, pitch, m_frequency));
  m_converted.push_back(std::make_unique<Converted>(Converted{clip.get(), clip, pitch, pcm}));
  size_t total = 0;
  for (const auto& entry : m_converted) total += entry->pcm->size();
  // The newest entry stays even if it alone exceeds the limit. Evicting a buffer that is playing
  // is harmless to its voice, which holds its own reference.
  while (m_converted.size() > 1 && total > kConvertedCacheSamples) {
    total -= m_converted.front()->pcm->size();
    m_converted.erase(m_converted.begin());
  }
  return pcm;
}

int SdlMixerBackend::TakeChannel() {
  for (size_t i = 0; i < m_channelBusy.size(); ++i) {
    if (!m_channelBusy[i]) {
      m_channelBusy[i] = true;
      return static_cast<int>(i);
    }
  }
  int count = static_cast<int>(m_channelBusy.size());
  if (count >= m_config.maxChannels) {
    Debug::LogWarning("SdlMixerBackend: all " + std::to_string(count) + " channels are busy; a sound was dropped");
    return -1;
  }
  int grown = m_mix->AllocateChannels(std::min(m_config.maxChannels, std::max(1, count * 2)));
  m_channelBusy.resize(static_cast<size_t>(grown), false);
  if (grown <= count) return -1;
  m_channelBusy[static_cast<size_t>(count)] = true;
  return count;
}

void SdlMixerBackend::ReleaseChannel(Voice& voice) {
  if (voice.channel >= 0) {
    m_mix->HaltChannel(voice.channel);
    m_channelBusy[static_cast<size_t>(voice.channel)] = false;
    voice.channel = -1;
  }
  if (voice.chunk != nullptr) {
    m_mix->FreeChunk(voice.chunk);
    voice.chunk = nullptr;
  }
  voice.rotated.clear();
  voice.pcm.reset();
}

void SdlMixerBackend::ApplyPause(Voice& voice) {
  if (voice.channel < 0) return;
  if (voice.paused || voice.params.pitch <= 0.f)
    m_mix->Pause(voice.channel);
  else
    m_mix->Resume(voice.channel);
}

void SdlMixerBackend::Launch(Voice& voice) {
  if (voice.channel >= 0) m_mix->HaltChannel(voice.channel);
  if (voice.chunk != nullptr) {
    m_mix->FreeChunk(voice.chunk);
    voice.chunk = nullptr;
  }
  // Pitch 0 holds the playhead: keep the conversion we have and pause the channel.
  float pitch = voice.params.pitch > 0.f ? voice.params.pitch : (voice.convertedPitch > 0.f ? voice.convertedPitch : 1.f);
  if (!voice.pcm || voice.convertedPitch != pitch) voice.pcm = Convert(voice.clip, pitch);
  voice.convertedPitch = pitch;
  voice.launchedLoop = voice.params.loop;
  const size_t frames = voice.pcm->size() / 2;
  size_t start = static_cast<size_t>(std::max(0.0, std::round(voice.position * m_frequency / pitch)));
  if (voice.params.loop && frames > 0) start %= frames;
  if (start >= frames) {
    voice.finished = true;
    voice.position = voice.clip->lengthAsDouble();
    ReleaseChannel(voice);
    return;
  }
  const int16_t* data = voice.pcm->data() + start * 2;
  size_t count = (frames - start) * 2;
  voice.rotated.clear();
  if (voice.params.loop && start > 0) {
    voice.rotated.reserve(frames * 2);
    voice.rotated.insert(voice.rotated.end(), voice.pcm->begin() + static_cast<ptrdiff_t>(start * 2), voice.pcm->end());
    voice.rotated.insert(voice.rotated.end(), voice.pcm->begin(), voice.pcm->begin() + static_cast<ptrdiff_t>(start * 2));
    data = voice.rotated.data();
    count = voice.rotated.size();
  }
  if (voice.channel < 0) voice.channel = TakeChannel();
  if (voice.channel < 0) {
    voice.finished = true;
    ReleaseChannel(voice);
    return;
  }
  // SDL_mixer reads the buffer and never writes it.
  voice.chunk = m_mix->QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(data)), static_cast<Uint32>(count * sizeof(int16_t)));
  if (voice.chunk == nullptr) {
    Debug::LogError(std::string("SdlMixerBackend: ") + Mix_GetError());
    voice.finished = true;
    ReleaseChannel(voice);
    return;
  }
  m_mix->Volume(voice.channel, static_cast<int>(std::lround(std::clamp(voice.params.gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (m_mix->PlayChannelTimed(voice.channel, voice.chunk, voice.params.loop ? -1 : 0, -1) < 0) {
    Debug::LogError(std::string("SdlMixerBackend: cannot play '") + voice.clip->name() + "': " + Mix_GetError());
    voice.finished = true;
    ReleaseChannel(voice);
    return;
  }
  ApplyPause(voice);
}

SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? nullptr : it->second.get();
}

VoiceId SdlMixerBackend::Start(const VoiceRequest& request) {
  if (!request.clip) return 0;
  auto voice = std::make_unique<Voice>();
  voice->clip = request.clip;
  voice->params = request.params;
  voice->position = std::clamp(request.startSeconds, 0.0, request.clip->lengthAsDouble());
  Launch(*voice);
  VoiceId id = m_nextId++;
  m_voices[id] = std::move(voice);
  return id;
}

void SdlMixerBackend::SetParams(VoiceId id, const VoiceParams& params) {
  Voice* voice = Find(id);
  if (voice == nullptr || voice->finished) {
    if (voice) voice->params = params;
    return;
  }
  voice->params = params;
  float pitch = params.pitch > 0.f ? params.pitch : voice->convertedPitch;
  if (pitch != voice->convertedPitch || params.loop != voice->launchedLoop) {
    Launch(*voice);
    return;
  }
  m_mix->Volume(voice->channel, static_cast<int>(std::lround(std::clamp(params.gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
  ApplyPause(*voice);
}

void SdlMixerBackend::SetPaused(VoiceId id, bool paused) {
  Voice* voice = Find(id);
  if (voice == nullptr) return;
  voice->paused = paused;
  ApplyPause(*voice);
}

void SdlMixerBackend::Seek(VoiceId id, double seconds) {
  Voice* voice = Find(id);
  if (voice == nullptr) return;
  voice->position = std::clamp(seconds, 0.0, voice->clip->lengthAsDouble());
  // Cleared first; Launch sets it again if the new playhead is at the end of a non-looping clip.
  voice->finished = false;
  Launch(*voice);
}

void SdlMixerBackend::Stop(VoiceId id) {
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return;
  ReleaseChannel(*it->second);
  m_voices.erase(it);
}

bool SdlMixerBackend::IsFinished(VoiceId id) const {
  Voice* voice = Find(id);
  return voice == nullptr || voice->finished;
}

double SdlMixerBackend::Position(VoiceId id) const {
  Voice* voice = Find(id);
  return voice == nullptr ? 0.0 : voice->position;
}

void SdlMixerBackend::Advance(double seconds) {
  if (seconds < 0.0) seconds = 0.0;
  for (auto& [id, voice] : m_voices) {
    if (voice->finished) continue;
    if (voice->channel < 0) {
      voice->finished = true;
      continue;
    }
    if (!voice->paused && voice->params.pitch > 0.f) voice->position += seconds * voice->params.pitch;
    double length = voice->clip->lengthAsDouble();
    if (voice->params.loop) {
      if (length > 0.0) voice->position = std::fmod(voice->position, length);
      continue;
    }
    if (m_mix->Playing(voice->channel) == 0) {
      voice->finished = true;
      voice->position = length;
      ReleaseChannel(*voice);
    } else {
      voice->position = std::min(voice->position, length);
    }
  }
}

}  // namespace engine
