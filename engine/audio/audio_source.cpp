/*
 * Plays one main clip voice and a list of one-shot voices through the current world's audio
 * backend. Voices are held as backend ids, with 0 meaning no main voice, and a finished voice
 * keeps its id until SyncVoices releases it. Setters store a value and then push it to live voices
 * through ApplyParams. Playing goes through System, which installs an audio system if needed and
 * registers the source; the other methods use CurrentIfExists, so they do nothing to the backend
 * when no system exists.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace engine {

AudioSource::~AudioSource() {
  AudioSystem* system = AudioSystem::CurrentIfExists();
  if (system == nullptr) return;
  // Voices are stopped while the ids are still known, and the system's raw pointer to this source
  // is then removed.
  StopAll(system->backend());
  if (m_registered) system->Unregister(this);
}

AudioSystem* AudioSource::System() {
  AudioSystem* system = AudioSystem::Current();
  // Registration waits for the first play, so a source that has not played is absent from the
  // system's list. The flag avoids a repeated search.
  if (system != nullptr && !m_registered) {
    system->Register(this);
    m_registered = true;
  }
  return system;
}

float AudioSource::Gain(float scale) const {
  if (m_mute) return 0.f;
  // With volume 0.5, a one-shot scale of 0.5, an output group at -20 dB (0.1) and master volume 1,
  // the result is 0.025.
  float gain = m_volume * scale;
  if (m_output) gain *= m_output->Gain();
  if (AudioSystem* system = AudioSystem::CurrentIfExists()) gain *= system->masterVolume();
  return gain;
}

VoiceParams AudioSource::Params(float scale, bool loop) const { return VoiceParams{Gain(scale), m_pitch, loop}; }

bool AudioSource::CanPlay(const char* what) const {
  if (gameObject() != nullptr && isActiveAndEnabled()) return true;
  Debug::LogWarning(std::string("AudioSource on '") + (gameObject() ? name() : std::string("?")) + "': cannot " + what +
                    " while disabled or inactive");
  return false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again neither interrupts it nor loses a start time set earlier.
  if (clip == m_clip) return;
  m_clip = std::move(clip);
  m_startTime = 0.0;
  if (m_voice != 0) {
    if (AudioSystem* system = AudioSystem::CurrentIfExists()) system->backend().Stop(m_voice);
    m_voice = 0;
    // One-shots outlive a clip change, so a pause stays in force while some remain.
    if (m_oneShots.empty()) m_paused = false;
  }
}

void AudioSource::SetLoop(bool loop) {
  m_loop = loop;
  ApplyParams();
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, since its comparisons with NaN are false.
  if (std::isnan(volume)) return;
  m_volume = std::clamp(volume, 0.f, 1.f);
  ApplyParams();
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  m_pitch = std::clamp(pitch, 0.f, 3.f);
  ApplyParams();
}

void AudioSource::SetMute(bool mute) {
  m_mute = mute;
  ApplyParams();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  m_output = std::move(group);
  ApplyParams();
}

void AudioSource::ApplyParams() {
  if (m_voice == 0 && m_oneShots.empty()) return;
  if (AudioSystem* system = AudioSystem::CurrentIfExists()) SyncVoices(system->backend());
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  // If the pause held a main voice, resuming it is the whole job. If it held just one-shots, the
  // code goes on to start the clip.
  if (m_paused) {
    UnPause();
    if (m_voice != 0) return;
  }
  if (!m_clip) return;
  AudioSystem* system = System();
  if (system == nullptr) return;
  IAudioBackend& backend = system->backend();
  if (m_voice != 0) backend.Stop(m_voice);
  VoiceRequest request{m_clip, Params(1.f, m_loop), m_startTime, false, name()};
  // The start time serves one play: after SetTime(2) while stopped, this Play begins at 2 seconds
  // and the next at 0.
  m_startTime = 0.0;
  m_voice = backend.Start(request);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!clip) {
    Debug::LogWarning("AudioSource on '" + name() + "': PlayOneShot was given no clip");
    return;
  }
  // Negative and NaN scales become 0, so the shot still starts, but silent.
  if (!(volumeScale > 0.f)) volumeScale = 0.f;
  AudioSystem* system = System();
  if (system == nullptr) return;
  IAudioBackend& backend = system->backend();
  VoiceId voice = backend.Start(VoiceRequest{std::move(clip), Params(volumeScale, false), 0.0, true, name()});
  // An id of 0 means no voice was started, so there is nothing to track.
  if (voice == 0) return;
  // A paused source stays silent until UnPause, new one-shots included.
  if (m_paused) backend.SetPaused(voice, true);
  m_oneShots.push_back({voice, volumeScale});
}

void AudioSource::Pause() {
  if (m_paused || (m_voice == 0 && m_oneShots.empty())) return;
  AudioSystem* system = AudioSystem::CurrentIfExists();
  if (system == nullptr) return;
  m_paused = true;
  if (m_voice != 0) system->backend().SetPaused(m_voice, true);
  for (const OneShot& shot : m_oneShots) system->backend().SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  if (!m_paused) return;
  m_paused = false;
  AudioSystem* system = AudioSystem::CurrentIfExists();
  if (system == nullptr) return;
  if (m_voice != 0) system->backend().SetPaused(m_voice, false);
  for (const OneShot& shot : m_oneShots) system->backend().SetPaused(shot.voice, false);
}

void AudioSource::Stop() {
  if (AudioSystem* system = AudioSystem::CurrentIfExists()) StopAll(system->backend());
  // StopAll clears the ids too, but is skipped without a system; repeating it here resets the
  // state either way.
  m_voice = 0;
  m_oneShots.clear();
  m_paused = false;
  m_startTime = 0.0;
}

void AudioSource::StopAll(IAudioBackend& backend) {
  if (m_voice != 0) backend.Stop(m_voice);
  for (const OneShot& shot : m_oneShots) backend.Stop(shot.voice);
  m_voice = 0;
  m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
  if (m_paused) return false;
  AudioSystem* system = AudioSystem::CurrentIfExists();
  if (system == nullptr) return false;
  IAudioBackend& backend = system->backend();
  // A stored id may belong to a voice that ended since the last SyncVoices, so the backend is
  // asked.
  if (m_voice != 0 && !backend.IsFinished(m_voice)) return true;
  return std::any_of(m_oneShots.begin(), m_oneShots.end(), [&](const OneShot& shot) { return !backend.IsFinished(shot.voice); });
}

float AudioSource::time() const {
  if (m_voice == 0) return static_cast<float>(m_startTime);
  AudioSystem* system = AudioSystem::CurrentIfExists();
  if (system == nullptr || system->backend().IsFinished(m_voice)) return 0.f;
  return static_cast<float>(system->backend().Position(m_voice));
}

void AudioSource::SetTime(float seconds) {
  if (std::isnan(seconds)) return;
  double length = m_clip ? m_clip->lengthAsDouble() : 0.0;
  // On a 3 second clip, 5 becomes 3 and -1 becomes 0. Without a clip the range is empty and the
  // result is 0.
  double clamped = std::clamp(static_cast<double>(seconds), 0.0, length);
  AudioSystem* system = AudioSystem::CurrentIfExists();
  // A finished but unreleased voice counts as stopped, so the time is kept for the next Play.
  if (m_voice != 0 && system != nullptr && !system->backend().IsFinished(m_voice)) {
    system->backend().Seek(m_voice, clamped);
    return;
  }
  m_startTime = clamped;
}

void AudioSource::SyncVoices(IAudioBackend& backend) {
  // Finished voices are released first, so that the pause check sees what is left and parameters
  // go just to live voices.
  if (m_voice != 0 && backend.IsFinished(m_voice)) {
    backend.Stop(m_voice);
    m_voice = 0;
  }
  std::erase_if(m_oneShots, [&](const OneShot& shot) {
    if (!backend.IsFinished(shot.voice)) return false;
    backend.Stop(shot.voice);
    return true;
  });
  // With nothing left to resume, a lingering pause would wrongly silence the next one-shot.
  if (m_voice == 0 && m_oneShots.empty()) m_paused = false;
  if (m_voice != 0) backend.SetParams(m_voice, Params(1.f, m_loop));
  for (const OneShot& shot : m_oneShots) backend.SetParams(shot.voice, Params(shot.volumeScale, false));
}

// Drops the ids without calling Stop, because the backend that issued them is about to be
// destroyed. A stored start time survives.
void AudioSource::ForgetVoices() {
  m_voice = 0;
  m_oneShots.clear();
  m_paused = false;
}

void AudioSource::OnEnable() {
  if (m_playOnAwake && m_clip) Play();
}

// Stop has no CanPlay check, so it works while the source is being disabled. It also clears the
// pause and start time, so playing on the next enable begins at 0.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
