#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

// Plays a clip, and any number of overlapping one-shots, through the world's audio system.
// The gain of everything it plays is volume × (mute ? 0 : 1) × its output group's gain ×
// the master volume, re-applied whenever one of them changes, so live one-shots follow.
//
// Playing needs the source enabled on an active object; disabling or deactivating it stops
// everything it plays. With playOnAwake (the default) it plays its clip each time it is
// enabled, so set the clip before the object wakes (in a scene factory or template).
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
  // Another clip stops the one playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return m_loop; }
  void SetLoop(bool loop);
  float volume() const { return m_volume; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return m_pitch; }
  void SetPitch(float pitch);    // clamped to 0..3; 2 plays twice as fast, 0 holds
  bool mute() const { return m_mute; }
  void SetMute(bool mute);
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return m_output; }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
  bool playOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

  // Plays the clip from `time` (0 unless set while stopped); restarts it when playing; on a
  // paused source it resumes instead.
  void Play();
  // Pauses the clip and the one-shots.
  void Pause();
  void UnPause();
  // Stops the clip and the one-shots; time goes back to 0.
  void Stop();
  // Plays `clip` once over whatever plays already, at volumeScale (≥ 0) × the source's gain.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);

  // True while the clip or a one-shot sounds; false while paused.
  bool isPlaying() const;
  bool isPaused() const { return m_paused; }
  // Playhead of the clip in seconds. Set while stopped, it is where the next Play starts.
  float time() const;
  void SetTime(float seconds);
  size_t oneShotCount() const { return m_oneShots.size(); }
  VoiceId voice() const { return m_voice; }

  // Plumbing for AudioSystem: re-applies gains and lets go of finished voices.
  void SyncVoices(IAudioBackend& backend);
  // The backend is being replaced: its voices are gone.
  void ForgetVoices();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };

  float Gain(float scale) const;
  VoiceParams Params(float scale, bool loop) const;
  AudioSystem* System();
  void ApplyParams();
  void StopAll(IAudioBackend& backend);
  bool CanPlay(const char* what) const;

  std::shared_ptr<AudioClip> m_clip;
  std::shared_ptr<AudioMixerGroup> m_output;
  float m_volume = 1.f;
  float m_pitch = 1.f;
  bool m_loop = false;
  bool m_mute = false;
  bool m_playOnAwake = true;
  bool m_paused = false;
  bool m_registered = false;
  double m_startTime = 0.0;
  VoiceId m_voice = 0;
  std::vector<OneShot> m_oneShots;
};

}  // namespace engine
