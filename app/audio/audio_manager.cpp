/*
 * Plays music, effects and voice lines through three sources and keeps the volumes that scale
 * them. The volumes live in a per-world record outside the manager, so the static getters and
 * setters work before it exists; once it does, the Apply methods push the music and effects levels
 * to it. Effects and voice lines played by name go through CacheClip and m_AudioDict, while music
 * is loaded without that cache. Voice volume is not pushed anywhere but multiplied in at each
 * play.
 */
#include "app/audio/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"

namespace {

// The three player volumes start as "not loaded"; the music scale has no such state and changes
// only when PlayBgm sets it.
struct Volumes {
  float bgmVolume = -1.f;
  float sfxVolume = -1.f;
  float voiceVolume = -1.f;
  float bgmVolumeScale = 1.f;
};

engine::WorldLocal<Volumes> g_volumes;

Volumes& Live() { return g_volumes.Get(); }

// Comparing with == is sound here: -1 is exact as a float, and clamped volumes are never negative.
constexpr float kNotLoaded = -1.f;

// NaN and everything below 0 become 0: a bad saved number must not become a loud one.
float Clamp01(float v) { return v >= 0.f ? std::min(v, 1.f) : 0.f; }

// The saved number is clamped too, so the result is never -1 and a volume counts as loaded from
// then on. For example, -1 with 0.4 saved gives 0.4, 1.7 gives 1 and -0.5 gives 0.
float VolumeFrom(float v, const char* pref, float defaultValue) {
  if (v == kNotLoaded) v = engine::PlayerPrefs::GetFloat(pref, defaultValue);
  return Clamp01(v);
}

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

}  // namespace

float AudioManager::BgmVolume() {
  // Loading goes through the setter, so the first read also pushes the level to a manager that
  // already exists.
  if (Live().bgmVolume == kNotLoaded) SetBgmVolume(kNotLoaded);
  return Live().bgmVolume;
}

void AudioManager::SetBgmVolume(float v) {
  Live().bgmVolume = VolumeFrom(v, PREF_BGM_VOLUME, DefaultBgmVolume);
  ApplyBgmVolume();
}

float AudioManager::SfxVolume() {
  if (Live().sfxVolume == kNotLoaded) SetSfxVolume(kNotLoaded);
  return Live().sfxVolume;
}

void AudioManager::SetSfxVolume(float v) {
  Live().sfxVolume = VolumeFrom(v, PREF_SFX_VOLUME, DefaultSfxVolume);
  ApplySfxVolume();
}

float AudioManager::VoiceVolume() {
  if (Live().voiceVolume == kNotLoaded) SetVoiceVolume(kNotLoaded);
  return Live().voiceVolume;
}

// Nothing is pushed here; the next PlayVoice reads the new value.
void AudioManager::SetVoiceVolume(float v) { Live().voiceVolume = VolumeFrom(v, PREF_VOICE_VOLUME, DefaultVoiceVolume); }

float AudioManager::BgmVolumeScale() { return Live().bgmVolumeScale; }

// Reads through the getters, which load a missing volume first, so the -1 marker never reaches the
// preferences.
void AudioManager::Save() {
  engine::PlayerPrefs::SetFloat(PREF_BGM_VOLUME, BgmVolume());
  engine::PlayerPrefs::SetFloat(PREF_SFX_VOLUME, SfxVolume());
  engine::PlayerPrefs::SetFloat(PREF_VOICE_VOLUME, VoiceVolume());
  engine::PlayerPrefs::Save();
}

float AudioManager::PercentToMixerVolume(float soundLevel) { return 20.f * std::log(std::max(soundLevel, 0.001f)); }

void AudioManager::ApplyBgmVolume() {
  // Changing a volume must not create the manager. Without one the value just stays in the record,
  // and InitVolume pushes it later.
  AudioManager* manager = InstanceIfExists();
  if (manager == nullptr) return;
  float v = Live().bgmVolume;
  if (engine::AudioSource* source = manager->bgmSource())
    source->SetVolume(Live().bgmVolumeScale * DefaultBgmVolumeScale * v);
  if (manager->m_AudioMixer) manager->m_AudioMixer->SetFloat(BGM_PARAMETER, PercentToMixerVolume(v));
}

// The mixer is the one place where the player's effects volume is applied, which is why the
// PlaySfx methods don't multiply it in.
void AudioManager::ApplySfxVolume() {
  AudioManager* manager = InstanceIfExists();
  if (manager == nullptr || !manager->m_AudioMixer) return;
  manager->m_AudioMixer->SetFloat(SFX_PARAMETER, PercentToMixerVolume(Live().sfxVolume));
}

// Volumes read before this object existed (a toggle on the first screen) were never pushed
// to the mixer, so every volume is applied here, loaded or not.
void AudioManager::InitVolume() {
  // Handing the stored value back to its setter does both jobs: -1 loads the saved volume, and a
  // loaded one passes the clamp unchanged and is pushed again.
  SetBgmVolume(Live().bgmVolume);
  SetSfxVolume(Live().sfxVolume);
}

// Also on waking: a sound played by the code that made this object must not wait for Start.
void AudioManager::OnSingletonAwake() { InitVolume(); }

// The template sets the mixer and sources after adding this component, so a push made on waking
// may find them unset; this one repeats it.
void AudioManager::Start() { InitVolume(); }

engine::AudioSource* AudioManager::voiceSource() const { return m_VoiceSource.Get(); }
engine::AudioSource* AudioManager::bgmSource() const { return m_BgmSource.Get(); }
engine::AudioSource* AudioManager::sfxSource() const { return m_SfxSource.Get(); }

// Null means either never cached or cached as missing; callers treat both as nothing to play.
std::shared_ptr<engine::AudioClip> AudioManager::CachedClip(const std::string& audioName) const {
  auto found = m_AudioDict.find(audioName);
  return found != m_AudioDict.end() ? found->second : nullptr;
}

void AudioManager::PlaySfx(const std::string& audioName, float volumeScale, bool oneShot, bool isLoop) {
  CacheClip(m_SfxPath, audioName);
  std::shared_ptr<engine::AudioClip> clip = CachedClip(audioName);
  engine::AudioSource* source = sfxSource();
  if (!clip || source == nullptr) return;
  source->SetVolume(DefaultSfxVolumeScale * volumeScale);
  if (oneShot) {
    source->PlayOneShot(clip, source->volume() * volumeScale);
    return;
  }
  // Looping applies only to a clip set on the source; the one-shot path has already returned
  // without reading isLoop.
  source->SetLoop(isLoop);
  source->SetClip(clip);
  source->Play();
}

void AudioManager::PlaySfx(const std::vector<std::string>& audioNames, float volumeScale) {
  // Must come before the draw, since an empty list has no valid index.
  if (audioNames.empty()) return;
  PlaySfx(audioNames[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(audioNames.size())))], volumeScale);
}

void AudioManager::PlaySfx(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, float volumeScale) {
  if (clips.empty()) return;
  PlaySfx(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))], volumeScale);
}

void AudioManager::PlaySfx(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale) {
  engine::AudioSource* source = sfxSource();
  if (!audioClip || source == nullptr) return;
  source->PlayOneShot(audioClip, DefaultSfxVolumeScale * volumeScale);
}

void AudioManager::PlayButtonTapSfx() { PlaySfx(m_ButtonTapSfx, 1.f, true); }

void AudioManager::StopSfx() {
  if (engine::AudioSource* source = sfxSource()) source->Stop();
}

float AudioManager::GetLength(const std::string& audioName) const {
  std::shared_ptr<engine::AudioClip> clip = CachedClip(audioName);
  return clip ? clip->length() : 0.f;
}

float AudioManager::PlayVoice(const std::shared_ptr<engine::AudioClip>& audioClip, float volumeScale) {
  engine::AudioSource* source = voiceSource();
  if (!audioClip || source == nullptr) return 0.f;
  source->SetVolume(VoiceVolume() * DefaultVoiceVolume * volumeScale);
  source->PlayOneShot(audioClip);
  return audioClip->length();
}

float AudioManager::PlayVoice(const std::string& audioName, float volumeScale, bool playOneShot) {
  CacheClip(m_VoicePath, audioName);
  std::shared_ptr<engine::AudioClip> clip = CachedClip(audioName);
  engine::AudioSource* source = voiceSource();
  if (!clip || source == nullptr) return 0.f;
  if (playOneShot) return PlayVoice(clip, volumeScale);
  source->SetVolume(VoiceVolume() * DefaultVoiceVolume * volumeScale);
  source->SetClip(clip);
  source->Play();
  return clip->length();
}

void AudioManager::SetVoicePitch(float pitch) {
  if (engine::AudioSource* source = voiceSource()) source->SetPitch(pitch);
}

// The scale is stored so that later volume changes keep it: scale 0.6 at volume 0.5 plays at 0.3,
// and raising the volume to 1 gives 0.6. It is applied before the clip is looked at, so asking for
// the current track again can still change its loudness.
void AudioManager::PlayBgm(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale) {
  engine::AudioSource* source = bgmSource();
  if (source == nullptr) return;
  Live().bgmVolumeScale = volumeScale;
  source->SetVolume(volumeScale * BgmVolume() * DefaultBgmVolumeScale);
  if (!clip) return;
  if (source->clip()) {
    // Tracks are matched by name, so another clip object with the same name doesn't restart the
    // music.
    if (source->clip()->name() == clip->name()) {
      if (!source->isPlaying()) source->Play();
      return;
    }
    StopBgm(true);
  }
  source->SetClip(clip);
  source->Play();
}

void AudioManager::PlayBgm(const std::string& audioName) {
  engine::AudioSource* source = bgmSource();
  if (source == nullptr) return;
  if (source->clip()) {
    // Unlike the clip overload, a match here leaves the volume scale as it was.
    if (source->clip()->name() == audioName) {
      if (!source->isPlaying()) source->Play();
      return;
    }
    // The old track goes before the new one loads, so two tracks are never held at once.
    StopBgm(true);
  }
  const std::string path = Join(m_BgmPath, audioName);
  engine::AudioSystem* system = engine::AudioSystem::Current();
  // Asked before Load, which may itself mark the path as missing; asking afterwards could hide the
  // first report.
  const bool knownMissing = system != nullptr && system->IsKnownMissing(path);
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(path);
  if (!clip) {
    if (!knownMissing) engine::Debug::LogError("audioclip not found " + path);
    return;
  }
  PlayBgm(clip, 1.f);
}

void AudioManager::StopBgm(bool clearClip) {
  engine::AudioSource* source = bgmSource();
  if (source == nullptr) return;
  // A paused track must be stopped as well, or it could be resumed later.
  if (source->isPlaying() || source->isPaused()) source->Stop();
  if (clearClip && source->clip()) {
    // The source has to let go of the clip before the sweep, or the clip would still count as
    // used.
    source->SetClip(nullptr);
    engine::Resources::UnloadUnusedAssets();
  }
}

void AudioManager::SetPauseBgm(bool pause) {
  m_PauseBgm = pause;
  engine::AudioSource* source = bgmSource();
  if (source == nullptr) return;
  if (pause)
    source->Pause();
  else
    source->UnPause();
}

// The key is the bare name without its folder, so effects and voice lines share one set of names:
// whichever is cached first under a name is what both get.
void AudioManager::CacheClip(const std::string& path, const std::string& audioName) {
  if (m_AudioDict.count(audioName) > 0) return;
  std::string resourcePath = Join(path, audioName);
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(resourcePath);
  if (!clip) engine::Debug::LogError("audioclip not found " + resourcePath);
  m_AudioDict.emplace(audioName, std::move(clip));
}

// An existing entry wins, even one cached as missing; clear the name first to replace it.
void AudioManager::CacheClip(const std::shared_ptr<engine::AudioClip>& clip, const std::string& audioName) {
  m_AudioDict.emplace(audioName, clip);
}

void AudioManager::CacheSfx(const std::vector<std::string>& audioNames) {
  for (const std::string& name : audioNames) CacheSfx(name);
}

void AudioManager::CacheSfx(const std::string& audioName) { CacheClip(m_SfxPath, audioName); }

// Takes the caller's pointer by reference and empties it before the sweep, because that pointer
// would itself keep the clip in use.
void AudioManager::Release(std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  clip.reset();
  engine::Resources::UnloadUnusedAssets();
}

void AudioManager::ClearCacheClip(const std::string& audioName, bool unloadClip) {
  auto found = m_AudioDict.find(audioName);
  if (found == m_AudioDict.end()) return;
  // Moved out so that erasing the entry leaves this as the cache's last reference, which Release
  // then drops.
  std::shared_ptr<engine::AudioClip> clip = std::move(found->second);
  m_AudioDict.erase(found);
  if (unloadClip) Release(clip);
}

// Also forgets the names cached as missing, so their next play tries to load them again.
void AudioManager::ClearCacheClip() {
  m_AudioDict.clear();
  engine::Resources::UnloadUnusedAssets();
}
