#include "engine/audio/deferred_audio_backend.h"

#include "engine/audio/recording_audio_backend.h"

namespace engine {

DeferredAudioBackend::DeferredAudioBackend(Opener open) : m_open(std::move(open)) {}

DeferredAudioBackend::~DeferredAudioBackend() = default;

VoiceId DeferredAudioBackend::Start(const VoiceRequest& request) {
  if (!request.clip) return 0;
  if (!m_backend) {
    if (m_open) m_backend = m_open();
    m_open = nullptr;  // one try: a failure is logged once, not at every sound
    if (!m_backend) {
      m_backend = std::make_unique<RecordingAudioBackend>();
      m_silent = true;
    }
  }
  return m_backend->Start(request);
}

// Before the first start there are no voices, so every id is unknown.
void DeferredAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  if (m_backend) m_backend->SetParams(voice, params);
}

void DeferredAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (m_backend) m_backend->SetPaused(voice, paused);
}

void DeferredAudioBackend::Seek(VoiceId voice, double seconds) {
  if (m_backend) m_backend->Seek(voice, seconds);
}

void DeferredAudioBackend::Stop(VoiceId voice) {
  if (m_backend) m_backend->Stop(voice);
}

bool DeferredAudioBackend::IsFinished(VoiceId voice) const { return m_backend ? m_backend->IsFinished(voice) : true; }

double DeferredAudioBackend::Position(VoiceId voice) const { return m_backend ? m_backend->Position(voice) : 0.0; }

void DeferredAudioBackend::Advance(double seconds) {
  if (m_backend) m_backend->Advance(seconds);
}

}  // namespace engine
