#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

// A bus that sources route to. Its gain is 10^(dB/20) times its parent's; a level at or
// below kSilenceDb anywhere up the chain silences it.
class AudioMixerGroup {
 public:
  static constexpr float kSilenceDb = -80.f;

  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& name() const { return m_name; }
  AudioMixerGroup* parent() const { return m_parent; }   // null for "Master"; not owning
  AudioMixer* audioMixer() const { return m_mixer; }      // not owning
  // Level in dB as last set (not clamped, so a game's −138 dB reads back as −138).
  float volumeDb() const { return m_volumeDb; }
  void SetVolumeDb(float dB);
  // Linear gain including every parent.
  float Gain() const;

  static float DbToGain(float dB);

 private:
  friend class AudioMixer;
  AudioMixerGroup(std::string name, AudioMixerGroup* parent, AudioMixer* mixer, float volumeDb)
      : m_name(std::move(name)), m_parent(parent), m_mixer(mixer), m_volumeDb(volumeDb), m_defaultDb(volumeDb) {}

  std::string m_name;
  AudioMixerGroup* m_parent;
  AudioMixer* m_mixer;
  float m_volumeDb;
  float m_defaultDb;  // the authored level ClearFloat returns to
};

// Groups in a tree under "Master", and float parameters exposed by name that drive group
// levels in dB. Always owned by a shared_ptr (see Create): a group handed out keeps its
// whole mixer alive, so a source can hold its output group safely.
//
// A mixer file (resource type AudioMixer, extension ".mixer") is JSON:
//   {"groups": [{"name": "Music", "parent": "Master", "volume": 0}, {"name": "SFX"}],
//    "exposed": {"BGM": "Music", "SFX": "SFX"}}
// where "parent" defaults to "Master" and "volume" (dB) to 0; a parent must come first.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // A mixer with only "Master".
  static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer");
  // "Master" with children "Music" and "SFX", exposed as "MasterVolume", "MusicVolume" and
  // "SFXVolume", all at 0 dB.
  static std::shared_ptr<AudioMixer> CreateDefault();
  // Null (logged) when the JSON is not a mixer; bad entries are logged and skipped.
  static std::shared_ptr<AudioMixer> FromJson(std::string name, std::string_view json);
  // Teaches Resources to load ".mixer" files; idempotent, also run at start-up.
  static void RegisterLoader();

  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return m_name; }
  std::shared_ptr<AudioMixerGroup> master() { return FindGroup("Master"); }
  // Null (logged) when the name is taken or the parent is unknown.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parent = "Master", float volumeDb = 0.f);
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
  std::vector<std::shared_ptr<AudioMixerGroup>> groups();

  // Exposes `parameter` as the level of the group; false (logged) when the group is unknown.
  bool ExposeParameter(const std::string& parameter, const std::string& group);
  bool HasParameter(std::string_view parameter) const;
  // False when the parameter is not exposed (or the value is not a number).
  bool SetFloat(std::string_view parameter, float dB);
  bool GetFloat(std::string_view parameter, float& dB) const;
  // Back to the level the group was made with.
  bool ClearFloat(std::string_view parameter);

 private:
  struct Passkey {};

 public:
  AudioMixer(Passkey, std::string name);

 private:
  AudioMixerGroup* FindRaw(std::string_view name) const;
  std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* group);

  std::string m_name;
  std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
  std::map<std::string, AudioMixerGroup*, std::less<>> m_parameters;  // not owning
};

}  // namespace engine
