#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace engine

// The game's music, effects and voice lines: three sources routed to a mixer whose exposed
// levels "BGM" and "SFX" (dB) follow the player's volumes. Made from the template
// "AudioManager" on first use and kept across scene loads.
//
// Volumes are 0..1 and live outside the object (they are read before it exists); -1 means
// "not loaded yet": reading, setting -1 or InitVolume loads the saved value (default 1).
class AudioManager : public engine::Singleton<AudioManager> {
 public:
  static constexpr const char* kTemplate = "AudioManager";
  static constexpr const char* PREF_BGM_VOLUME = "BGM_VOLUME";
  static constexpr const char* PREF_SFX_VOLUME = "SFX_VOLUME";
  static constexpr const char* PREF_VOICE_VOLUME = "VOICE_VOLUME";
  static constexpr const char* BGM_PARAMETER = "BGM";
  static constexpr const char* SFX_PARAMETER = "SFX";

  static constexpr float DefaultBgmVolume = 1.f;
  static constexpr float DefaultSfxVolume = 1.f;
  static constexpr float DefaultVoiceVolume = 1.f;
  static constexpr float DefaultBgmVolumeScale = 1.f;
  static constexpr float DefaultSfxVolumeScale = 1.f;
  static constexpr float DefaultVoiceVolumeScale = 1.f;

  static float BgmVolume();
  // Values outside 0..1 are clamped, except -1, which reloads the saved volume.
  static void SetBgmVolume(float v);
  static float SfxVolume();
  static void SetSfxVolume(float v);
  static float VoiceVolume();
  static void SetVoiceVolume(float v);
  // The scale the last music play asked for.
  static float BgmVolumeScale();
  // Writes the three volumes to the preference store and flushes it.
  static void Save();
  // 20 × ln(max(v, 0.001)) dB: 1 is 0 dB, 0 is about -138 dB, which silences a group.
  static float PercentToMixerVolume(float soundLevel);

  // Loads the volumes not loaded yet and pushes all of them to the sources and the mixer.
  void InitVolume();

  void PlaySfx(const std::string& audioName, float volumeScale = 1.f, bool oneShot = true, bool isLoop = false);
  // One name (or clip) at random; an empty list plays nothing.
  void PlaySfx(const std::vector<std::string>& audioNames, float volumeScale = 1.f);
  void PlaySfx(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, float volumeScale = 1.f);
  void PlaySfx(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale = 1.f);
  void PlayButtonTapSfx();
  void StopSfx();
  // Seconds of a cached clip; 0 when it is not cached or is missing.
  float GetLength(const std::string& audioName) const;

  // Answers the clip's length in seconds (0 when there is none).
  float PlayVoice(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale = 1.f);
  float PlayVoice(const std::string& audioName, float volumeScale = 1.f, bool playOneShot = true);
  void SetVoicePitch(float pitch);

  // The track already on the music source is neither reloaded nor restarted; another one
  // is stopped and released before the new one plays.
  void PlayBgm(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale);
  void PlayBgm(const std::string& audioName);
  void StopBgm(bool clearClip);
  void SetPauseBgm(bool pause);
  bool pauseBgm() const { return m_PauseBgm; }

  // Loads "<path>/<audioName>" into the cache unless the name is cached. A missing clip is
  // logged once and cached as missing, so later plays of it stay silent without a reload.
  void CacheClip(const std::string& path, const std::string& audioName);
  void CacheClip(const std::shared_ptr<engine::AudioClip>& clip, const std::string& audioName);
  void CacheSfx(const std::vector<std::string>& audioNames);
  void CacheSfx(const std::string& audioName);
  void ClearCacheClip(const std::string& audioName, bool unloadClip);
  void ClearCacheClip();
  // True when the name is cached, missing clips included.
  bool IsCached(const std::string& audioName) const { return m_AudioDict.count(audioName) > 0; }
  void Fadeout() {}

  const std::string& sfxPath() const { return m_SfxPath; }
  const std::string& bgmPath() const { return m_BgmPath; }
  const std::string& voicePath() const { return m_VoicePath; }
  engine::AudioSource* voiceSource() const;
  engine::AudioSource* bgmSource() const;
  engine::AudioSource* sfxSource() const;
  const std::shared_ptr<engine::AudioMixer>& audioMixer() const { return m_AudioMixer; }

  void Start() override;

 protected:
  void OnSingletonAwake() override;

 public:
  // Design-time settings, filled by the template.
  std::shared_ptr<engine::AudioMixer> m_AudioMixer;
  engine::Ref<engine::AudioSource> m_BgmSource;
  engine::Ref<engine::AudioSource> m_SfxSource;
  engine::Ref<engine::AudioSource> m_VoiceSource;
  std::string m_BgmPath = "Sounds/Bgm";
  std::string m_SfxPath = "Sounds/Sfx";
  std::string m_VoicePath = "Sounds/Voice";
  std::string m_ButtonTapSfx = "sfx_button_tap";

 private:
  static void ApplyBgmVolume();
  static void ApplySfxVolume();
  std::shared_ptr<engine::AudioClip> CachedClip(const std::string& audioName) const;
  static void Release(std::shared_ptr<engine::AudioClip>& clip);

  std::map<std::string, std::shared_ptr<engine::AudioClip>> m_AudioDict;
  bool m_PauseBgm = false;
};
