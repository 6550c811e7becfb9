/*
 * Builds a tree of volume groups under "Master" and lets named parameters set their levels in dB.
 * Groups come from code or from a JSON mixer file, and both ways end in AddGroup and
 * ExposeParameter, so the same name and parent checks apply. The mixer owns its groups, while
 * parents and parameters are raw pointers into that storage. They stay valid because each group
 * has its own allocation and none is removed before the mixer dies. Levels are not cached as
 * gains: Gain walks up the tree at each call.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/debug.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

struct RegisterAtStartUp {
  RegisterAtStartUp() { AudioMixer::RegisterLoader(); }
};
RegisterAtStartUp s_registerAtStartUp;

}  // namespace

void AudioMixerGroup::SetVolumeDb(float dB) {
  // A NaN level would spoil later reads and comparisons, so it is dropped and the old level stays.
  if (std::isnan(dB)) return;
  m_volumeDb = dB;
}

float AudioMixerGroup::DbToGain(float dB) {
  // Written as a negated "greater than" so that NaN gives silence too. Exactly -80 dB is already
  // 0, not 0.0001.
  if (!(dB > kSilenceDb)) return 0.f;
  return std::pow(10.f, dB / 20.f);
}

float AudioMixerGroup::Gain() const {
  float gain = 1.f;
  // Multiplies linear gains up to the root: a group at -20 dB (0.1) under a "Master" at -20 dB
  // gives 0.01. The walk ends early once the product is 0. It cannot loop, since a parent must
  // exist before its child is made.
  for (const AudioMixerGroup* group = this; group != nullptr && gain > 0.f; group = group->m_parent) gain *= DbToGain(group->m_volumeDb);
  return gain;
}

AudioMixer::AudioMixer(Passkey, std::string name) : m_name(std::move(name)) {
  // "Master" is added directly because AddGroup needs an existing parent, and also calls
  // shared_from_this, which has no owner to share while the constructor runs.
  m_groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", nullptr, this, 0.f)));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) { return std::make_shared<AudioMixer>(Passkey{}, std::move(name)); }

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = Create("Default");
  mixer->AddGroup("Music");
  mixer->AddGroup("SFX");
  mixer->ExposeParameter("MasterVolume", "Master");
  mixer->ExposeParameter("MusicVolume", "Music");
  mixer->ExposeParameter("SFXVolume", "SFX");
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view json) {
  // The last argument turns exceptions off, so malformed text yields a discarded value to test
  // for.
  nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Debug::LogError("AudioMixer: '" + name + "' is not a JSON object");
    return nullptr;
  }
  auto mixer = Create(name);
  if (auto groups = root.find("groups"); groups != root.end() && groups->is_array()) {
    for (const auto& entry : *groups) {
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
        Debug::LogError("AudioMixer: '" + name + "' has a group without a name");
        continue;
      }
      std::string parent = entry.contains("parent") && entry["parent"].is_string() ? entry["parent"].get<std::string>() : "Master";
      float volume = entry.contains("volume") && entry["volume"].is_number() ? entry["volume"].get<float>() : 0.f;
      std::string groupName = entry["name"].get<std::string>();
      if (groupName == "Master") {
        // "Master" exists already, so its entry changes the level instead of adding a group. Both
        // fields are set so that ClearFloat returns to the file's level, not to 0 dB. A "parent"
        // given here has no effect.
        mixer->FindRaw("Master")->m_volumeDb = mixer->FindRaw("Master")->m_defaultDb = volume;
        continue;
      }
      mixer->AddGroup(groupName, parent, volume);
    }
  }
  // Must follow the groups, because ExposeParameter looks its target up at once.
  if (auto exposed = root.find("exposed"); exposed != root.end() && exposed->is_object()) {
    for (const auto& [parameter, group] : exposed->items()) {
      if (!group.is_string()) {
        Debug::LogError("AudioMixer: '" + name + "' exposes '" + parameter + "' without a group name");
        continue;
      }
      mixer->ExposeParameter(parameter, group.get<std::string>());
    }
  }
  return mixer;
}

void AudioMixer::RegisterLoader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Resources::RegisterLoader<AudioMixer>({".mixer"}, [](const std::filesystem::path& file, const std::string& resourcePath) -> std::shared_ptr<AudioMixer> {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    size_t slash = resourcePath.rfind('/');
    return FromJson(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1), text.str());
  });
}

AudioMixerGroup* AudioMixer::FindRaw(std::string_view name) const {
  for (const auto& group : m_groups)
    if (group->name() == name) return group.get();
  return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup* group) {
  if (group == nullptr) return nullptr;
  // The aliasing constructor points at the group but shares the mixer's reference count, so no
  // group is freed on its own. It requires the mixer itself to be held by a shared_ptr.
  return std::shared_ptr<AudioMixerGroup>(shared_from_this(), group);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parent, float volumeDb) {
  if (FindRaw(name) != nullptr) {
    Debug::LogError("AudioMixer '" + m_name + "': a group named '" + name + "' exists already");
    return nullptr;
  }
  AudioMixerGroup* parentGroup = FindRaw(parent);
  if (parentGroup == nullptr) {
    Debug::LogError("AudioMixer '" + m_name + "': group '" + name + "' names an unknown parent '" + parent + "'");
    return nullptr;
  }
  if (std::isnan(volumeDb)) volumeDb = 0.f;
  m_groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(name, parentGroup, this, volumeDb)));
  return Share(m_groups.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) { return Share(FindRaw(name)); }

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::groups() {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  for (const auto& group : m_groups) out.push_back(Share(group.get()));
  return out;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& group) {
  AudioMixerGroup* target = FindRaw(group);
  if (target == nullptr) {
    Debug::LogError("AudioMixer '" + m_name + "': cannot expose '" + parameter + "': no group '" + group + "'");
    return false;
  }
  // Exposing a name again redirects it to the new group. Several names may drive the same group.
  m_parameters[parameter] = target;
  return true;
}

bool AudioMixer::HasParameter(std::string_view parameter) const { return m_parameters.find(parameter) != m_parameters.end(); }

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
  auto it = m_parameters.find(parameter);
  if (it == m_parameters.end() || std::isnan(dB)) return false;
  it->second->SetVolumeDb(dB);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
  auto it = m_parameters.find(parameter);
  if (it == m_parameters.end()) return false;
  dB = it->second->volumeDb();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = m_parameters.find(parameter);
  if (it == m_parameters.end()) return false;
  // Restores the level from when the group was made, or the one a file gave "Master", however
  // often SetFloat ran since.
  it->second->m_volumeDb = it->second->m_defaultDb;
  return true;
}

}  // namespace engine
