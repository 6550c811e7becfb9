/*
 * Registers a builder for the audio manager's object: a root carrying the manager, with one child
 * object per source. The mixer is made first, because each source is routed to a group looked up
 * in it by name.
 */
#include "app/audio/register_audio.h"

#include <string>

#include "app/audio/audio_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace {

engine::AudioSource* CreateSource(engine::Transform* parent, const std::string& name,
                                  const std::shared_ptr<engine::AudioMixerGroup>& output, bool loop) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(loop);
  source->SetOutputAudioMixerGroup(output);
  return source;
}

// Group names must match those passed to FindGroup below. Voice gets no exposed level, as
// AudioManager sets that volume on the source.
std::shared_ptr<engine::AudioMixer> CreateMixer() {
  auto mixer = engine::AudioMixer::Create("AudioMixer");
  mixer->AddGroup("Music");
  mixer->AddGroup("SFX");
  mixer->AddGroup("Voice");
  mixer->ExposeParameter(AudioManager::BGM_PARAMETER, "Music");
  mixer->ExposeParameter(AudioManager::SFX_PARAMETER, "SFX");
  return mixer;
}

}  // namespace

void RegisterAudio(engine::World& world) {
  world.resources().RegisterTemplate(AudioManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create(AudioManager::kTemplate, parent);
    auto* manager = root->AddComponent<AudioManager>();
    manager->m_AudioMixer = CreateMixer();
    // Only music loops. PlayBgm never sets the loop flag, so the value given here is what keeps a
    // track repeating.
    manager->m_BgmSource = CreateSource(root->transform(), "BgmSource", manager->m_AudioMixer->FindGroup("Music"), true);
    manager->m_SfxSource = CreateSource(root->transform(), "SfxSource", manager->m_AudioMixer->FindGroup("SFX"), false);
    manager->m_VoiceSource = CreateSource(root->transform(), "VoiceSource", manager->m_AudioMixer->FindGroup("Voice"), false);
    return root;
  });
}
