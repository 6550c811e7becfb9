/*
 * Ties one audio system to the current world and keeps its backend in step with the frame. Install
 * creates the system and adds two frame hooks, one advancing the backend and one pushing voice
 * parameters, or swaps the backend if that world already has a system. Two file-level pointers
 * record the latest system and its world, and lookups answer just when that world is the current
 * one.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <typeindex>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace engine {

namespace {
AudioSystem* s_current = nullptr;  // not owning; cleared by the system's destructor
World* s_currentWorld = nullptr;   // not owning
}  // namespace

AudioSystem::AudioSystem(Passkey, World& world, std::unique_ptr<IAudioBackend> backend)
    : m_world(&world), m_backend(std::move(backend)) {}

AudioSystem::~AudioSystem() {
  // A newer system may have taken over the pointers, so an older one must leave them alone when it
  // dies.
  if (s_current == this) {
    s_current = nullptr;
    s_currentWorld = nullptr;
  }
}

AudioSystem& AudioSystem::Install(World& world, std::unique_ptr<IAudioBackend> backend) {
  AudioClip::RegisterLoader();
  AudioMixer::RegisterLoader();
  if (!backend) backend = std::make_unique<RecordingAudioBackend>();
  if (s_current != nullptr && s_currentWorld == &world) {
    // Sources must drop their voice ids before the swap, or they would use the old backend's ids
    // on the new one. The source list, master volume and missing-clip set carry over.
    for (AudioSource* source : s_current->m_sources) source->ForgetVoices();
    s_current->m_backend = std::move(backend);
    return *s_current;
  }
  // The frame hooks own the system, so it lives exactly as long as the world keeps them.
  auto system = std::make_shared<AudioSystem>(Passkey{}, world, std::move(backend));
  s_current = system.get();
  s_currentWorld = &world;
  // The hook reads m_backend at each call, so a swapped backend is picked up without new hooks.
  world.AddFrameHook(FramePhase::Input, [system] {
    system->m_backend->Advance(system->m_world->time().unscaledDeltaTime);
  });
  world.AddFrameHook(FramePhase::Present, [system] { system->PushVoices(); });
  return *system;
}

AudioSystem* AudioSystem::CurrentIfExists() {
  World* world = World::Current();
  if (world == nullptr || s_current == nullptr || s_currentWorld != world) return nullptr;
  return s_current;
}

AudioSystem* AudioSystem::Current() {
  if (AudioSystem* existing = CurrentIfExists()) return existing;
  World* world = World::Current();
  if (world == nullptr) return nullptr;
  return &Install(*world, nullptr);
}

RecordingAudioBackend* AudioSystem::recorder() { return dynamic_cast<RecordingAudioBackend*>(m_backend.get()); }

void AudioSystem::SetMasterVolume(float volume) {
  if (std::isnan(volume)) return;
  m_masterVolume = std::clamp(volume, 0.f, 1.f);
  PushVoices();
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& resourcePath) {
  if (m_missingClips.count(resourcePath) > 0) return nullptr;
  Resources& resources = m_world->resources();
  auto asset = resources.LoadErased(typeid(AudioClip), resourcePath, false);
  if (asset) return std::static_pointer_cast<AudioClip>(asset);
  // Recorded whatever the cause, so a file added later is not noticed by this system.
  m_missingClips.insert(resourcePath);
  std::error_code error;
  // Decides just whether to log here. The error_code overloads report file system errors without
  // throwing.
  bool fileExists = resourcePath.find("..") == std::string::npos &&
                    (std::filesystem::is_regular_file(resources.packagePath() / (resourcePath + ".wav"), error) ||
                     std::filesystem::is_regular_file(resources.packagePath() / (resourcePath + ".ogg"), error));
  // A file that failed to decode was logged by the loader already.
  if (!fileExists) Debug::LogWarning("AudioClip: '" + resourcePath + "' not found");
  return nullptr;
}

void AudioSystem::PushVoices() {
  // Walks by index, so growth of the vector during the loop would not invalidate the position.
  for (size_t i = 0; i < m_sources.size(); ++i) m_sources[i]->SyncVoices(*m_backend);
}

void AudioSystem::Register(AudioSource* source) {
  // A second registration of the same source is ignored, so its voices are synced once per push.
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(m_sources, source); }

}  // namespace engine
