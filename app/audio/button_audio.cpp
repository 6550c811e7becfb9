/*
 * Plays the shared tap sound through AudioManager on each click; without a button on the same
 * object, it attaches nothing.
 */
#include "app/audio/button_audio.h"

#include "app/audio/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void ButtonAudio::Start() {
  engine::Button* button = GetComponent<engine::Button>();
  if (button == nullptr) return;
  engine::Ref<ButtonAudio> self = this;
  button->onClick.AddListener([self] {
    if (ButtonAudio* live = self.Get()) live->Play();
  });
}

void ButtonAudio::Play() {
  if (AudioManager* manager = AudioManager::Instance()) manager->PlayButtonTapSfx();
}
