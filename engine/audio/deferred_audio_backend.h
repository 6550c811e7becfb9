#pragma once

#include <functional>
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

// Opens the real backend when the first voice starts, so that a run that never plays a sound
// never opens the device or loads the libraries behind it. When opening fails (the opener
// logs why) the sounds go to a silent recording backend instead, so playheads and ends move
// as they would on the device.
class DeferredAudioBackend final : public IAudioBackend {
 public:
  using Opener = std::function<std::unique_ptr<IAudioBackend>()>;
  explicit DeferredAudioBackend(Opener open);
  ~DeferredAudioBackend() override;

  VoiceId Start(const VoiceRequest& request) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double seconds) override;
  void Stop(VoiceId voice) override;
  bool IsFinished(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void Advance(double seconds) override;

  // The backend sounds go to, once the first voice has started; null before.
  IAudioBackend* opened() const { return m_backend.get(); }
  // True once opening was tried and failed.
  bool silent() const { return m_silent; }

 private:
  Opener m_open;
  std::unique_ptr<IAudioBackend> m_backend;
  bool m_silent = false;
};

}  // namespace engine
