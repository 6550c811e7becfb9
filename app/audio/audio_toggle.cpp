/*
 * Ties a toggle to the effects volume, the music volume or both, through AudioManager's static
 * volumes.
 */
#include "app/audio/audio_toggle.h"

#include "app/audio/audio_manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"

void AudioToggle::Awake() {
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  m_Slider = toggle;
  if (toggle == nullptr) {
    engine::Debug::LogWarning("AudioToggle on " + name() + " has no toggle");
    return;
  }
  // The listeners hold a reference they check on each call, so a change after this component is
  // gone does nothing.
  engine::Ref<AudioToggle> self = this;
  if (isControlSfx) {
    toggle->SetIsOnWithoutNotify(AudioManager::SfxVolume() > 0.f);
    toggle->onValueChanged.AddListener([self](bool on) {
      if (AudioToggle* live = self.Get()) live->SetSfxValue(on);
    });
  }
  // With both flags set, both listeners run, and the toggle shows the music state because it is
  // written last.
  if (isControlBgm) {
    toggle->SetIsOnWithoutNotify(AudioManager::BgmVolume() > 0.f);
    toggle->onValueChanged.AddListener([self](bool on) {
      if (AudioToggle* live = self.Get()) live->SetBgmValue(on);
    });
  }
}

void AudioToggle::SetSfxValue(bool on) {
  AudioManager::SetSfxVolume(on ? 1.f : 0.f);
  if (saveOnChangeValue) AudioManager::Save();
}

void AudioToggle::SetBgmValue(bool on) {
  AudioManager::SetBgmVolume(on ? 1.f : 0.f);
  if (saveOnChangeValue) AudioManager::Save();
}
