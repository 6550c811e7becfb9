#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class AudioClip;
class AudioSource;
class RecordingAudioBackend;
class World;

// The audio of one world: its backend, its sources, and the frame hooks that move the
// backend's clock (input phase, before updates) and push every voice's gain and pitch
// (present phase, after everything that could change a volume or a mixer level).
// Owned by the world's frame hooks, so it ends with the world.
class AudioSystem {
 public:
  // Gives the world this backend (null: a recording one) and answers its system. A second
  // install swaps the backend: what was playing stops.
  static AudioSystem& Install(World& world, std::unique_ptr<IAudioBackend> backend);
  // The current world's system, installed with a recording backend on first use; null
  // only when there is no world.
  static AudioSystem* Current();
  // The current world's system if one was installed, else null; never installs.
  static AudioSystem* CurrentIfExists();

  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  IAudioBackend& backend() { return *m_backend; }
  // The backend when it is a recording one, else null.
  RecordingAudioBackend* recorder();

  // A clip by resource path; see AudioClip::Load.
  std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath);
  bool IsKnownMissing(const std::string& resourcePath) const { return m_missingClips.count(resourcePath) > 0; }

  // Scales every voice (the listener's volume), 0..1.
  float masterVolume() const { return m_masterVolume; }
  void SetMasterVolume(float volume);

  // Pushes gains, pitches and loop flags of every source's voices and lets go of finished
  // voices. Runs every frame; call it to see a mixer change before the frame ends.
  void PushVoices();

  // Plumbing for AudioSource.
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  size_t sourceCount() const { return m_sources.size(); }

 private:
  struct Passkey {};

 public:
  AudioSystem(Passkey, World& world, std::unique_ptr<IAudioBackend> backend);

 private:
  World* m_world;                            // not owning
  std::unique_ptr<IAudioBackend> m_backend;
  std::vector<AudioSource*> m_sources;       // not owning; sources unregister as they die
  std::set<std::string> m_missingClips;
  float m_masterVolume = 1.f;
};

}  // namespace engine
