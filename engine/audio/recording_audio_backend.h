#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// The null backend for tests and headless runs: plays nothing, but keeps what was played,
// when, at what gain and pitch, and what is playing now. Its clock is the sum of Advance
// calls (the world's unscaled frame time); playheads move by that time × pitch.
class RecordingAudioBackend final : public IAudioBackend {
 public:
  struct Play {            // one per started voice, kept after the voice ends
    VoiceId voice = 0;
    std::string clip;      // clip name
    std::string owner;
    bool oneShot = false;
    double time = 0.0;     // backend clock at the start
    double startSeconds = 0.0;
    VoiceParams params;    // as started
  };
  struct Voice {           // a voice not yet stopped
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    std::string owner;
    bool oneShot = false;
    VoiceParams params;    // as last set
    bool paused = false;
    bool finished = false;
    double position = 0.0;
    double startedAt = 0.0;
  };

  VoiceId Start(const VoiceRequest& request) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double seconds) override;
  void Stop(VoiceId voice) override;
  bool IsFinished(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  void Advance(double seconds) override;

  double now() const { return m_now; }
  // Every start, oldest first (the oldest are dropped past historyLimit).
  const std::deque<Play>& played() const { return m_played; }
  std::vector<const Play*> PlaysOf(const std::string& clipName) const;
  // Voices that are sounding now: started, not stopped, not finished, not paused.
  std::vector<const Voice*> Sounding() const;
  // Voices not yet stopped, including paused and finished ones.
  const std::map<VoiceId, Voice>& voices() const { return m_voices; }
  const Voice* FindVoice(VoiceId voice) const;
  // The first sounding voice of a clip, or null.
  const Voice* FindSounding(const std::string& clipName) const;
  void ClearHistory() { m_played.clear(); }
  void SetHistoryLimit(size_t limit) { m_historyLimit = limit; }

 private:
  Voice* Find(VoiceId voice);

  double m_now = 0.0;
  VoiceId m_nextId = 1;
  std::map<VoiceId, Voice> m_voices;
  std::deque<Play> m_played;
  size_t m_historyLimit = 10000;
};

}  // namespace engine
