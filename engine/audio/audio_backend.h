#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// A playing sound in a backend; 0 is never a voice.
using VoiceId = uint32_t;

// What a voice plays at. The gain already folds in the source volume, mute, one-shot scale
// and mixer groups; backends only apply it.
struct VoiceParams {
  float gain = 1.f;   // linear, 0 is silence; may exceed 1 when a group is boosted
  float pitch = 1.f;  // playback speed, 0..3; 0 holds the playhead
  bool loop = false;
};

struct VoiceRequest {
  std::shared_ptr<const AudioClip> clip;
  VoiceParams params;
  double startSeconds = 0.0;  // playhead in the clip at the start
  bool oneShot = false;
  std::string owner;          // the playing object's name, for recordings and logs
};

// Where sounds go: the device (SdlMixerBackend, opened by a DeferredAudioBackend when the first
// sound plays) or a recording (RecordingAudioBackend).
// Main thread only. Every call with an unknown or released id is ignored.
class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;

  // Starts a voice; answers 0 when it could not start (logged by the backend).
  virtual VoiceId Start(const VoiceRequest& request) = 0;
  virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void Seek(VoiceId voice, double seconds) = 0;
  // Stops and releases the voice; its id is dead afterwards.
  virtual void Stop(VoiceId voice) = 0;
  // True once a voice has played to its end (a looping voice never does), and for unknown ids.
  virtual bool IsFinished(VoiceId voice) const = 0;
  // Playhead in seconds of the clip.
  virtual double Position(VoiceId voice) const = 0;
  // Called once a frame with the real seconds since the last call.
  virtual void Advance(double seconds) = 0;
};

}  // namespace engine
