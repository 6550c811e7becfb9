#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

struct SdlMixerLibrary;

// Plays voices on the audio device through SDL2_mixer, one mixer channel per voice (one-shots
// and sources alike). Clips are resampled to the device rate and speed by pitch on the main
// thread, so a pitch, loop or seek change restarts the channel at the same playhead. Playheads
// are tracked from the frame clock, not read back from the device. One may be open at a time.
// SDL_mixer itself is loaded when the first backend opens (see SdlMixerLibrary).
class SdlMixerBackend final : public IAudioBackend {
 public:
  struct Config {
    int frequency = 44100;
    int chunkSize = 1024;   // sample frames per device callback
    int channels = 32;      // mixer channels at first; doubled when all are busy
    int maxChannels = 256;
    std::string library;    // the SDL_mixer library to load; empty: the one built against
  };

  // Loads SDL_mixer and opens the default audio device (SDL_AUDIODRIVER picks the driver;
  // "dummy" works without sound hardware). Null, with one error logged, when the library is
  // missing, the device cannot open or another backend is open.
  static std::unique_ptr<SdlMixerBackend> Open(Config config);
  static std::unique_ptr<SdlMixerBackend> Open() { return Open(Config{}); }
  // A backend that opens one of these when the first sound plays, and plays silently when
  // that fails (see DeferredAudioBackend): what a window run uses.
  static std::unique_ptr<IAudioBackend> OpenOnFirstSound(Config config);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  VoiceId Start(const VoiceRequest& request) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double seconds) override;
  void Stop(VoiceId voice) override;
  bool IsFinished(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void Advance(double seconds) override;

  int frequency() const { return m_frequency; }
  int allocatedChannels() const { return static_cast<int>(m_channelBusy.size()); }
  size_t voiceCount() const { return m_voices.size(); }

  // The clip as interleaved stereo at `outFrequency`, sped up by `pitch` (> 0), linearly
  // interpolated; mono is copied to both sides, channels past two are dropped.
  static std::vector<int16_t> ResampleStereo(const AudioClip& clip, float pitch, int outFrequency);

 private:
  struct Voice;
  struct Converted;
  SdlMixerBackend(const SdlMixerLibrary& mix, Config config, int frequency);

  std::shared_ptr<const std::vector<int16_t>> Convert(const std::shared_ptr<const AudioClip>& clip, float pitch);
  int TakeChannel();
  void ReleaseChannel(Voice& voice);
  // (Re)starts the voice's channel at its playhead with its pitch and loop.
  void Launch(Voice& voice);
  void ApplyPause(Voice& voice);
  Voice* Find(VoiceId voice) const;

  const SdlMixerLibrary* m_mix;  // not owning; loaded for the life of the process
  Config m_config;
  int m_frequency;
  VoiceId m_nextId = 1;
  std::map<VoiceId, std::unique_ptr<Voice>> m_voices;
  std::vector<bool> m_channelBusy;
  std::vector<std::unique_ptr<Converted>> m_converted;  // recent conversions, newest last
};

}  // namespace engine
