#include "engine/audio/sdl_mixer_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>

namespace engine {

namespace {

template <typename Function>
bool Find(void* handle, const char* symbol, Function& out, std::string& error) {
  out = reinterpret_cast<Function>(dlsym(handle, symbol));
  if (out == nullptr) error = std::string("it has no ") + symbol;
  return out != nullptr;
}

}  // namespace

const char* SdlMixerLibrary::DefaultName() { return PELLIMORE_SDL2_MIXER_LIBRARY; }

const SdlMixerLibrary* SdlMixerLibrary::Load(const std::string& name, std::string& error) {
  // Main thread only, like the backend that asks. Never unloaded: the mixer starts threads
  // and registers handlers that must not outlive its code.
  static std::map<std::string, std::unique_ptr<SdlMixerLibrary>> loaded;
  if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + name + ": " + (why != nullptr ? why : "unknown reason");
    return nullptr;
  }
  auto library = std::make_unique<SdlMixerLibrary>();
  std::string missing;
  bool complete = Find(handle, "Mix_OpenAudioDevice", library->OpenAudioDevice, missing) &&
                  Find(handle, "Mix_QuerySpec", library->QuerySpec, missing) &&
                  Find(handle, "Mix_CloseAudio", library->CloseAudio, missing) &&
                  Find(handle, "Mix_AllocateChannels", library->AllocateChannels, missing) &&
                  Find(handle, "Mix_QuickLoad_RAW", library->QuickLoad_RAW, missing) &&
                  Find(handle, "Mix_FreeChunk", library->FreeChunk, missing) &&
                  Find(handle, "Mix_PlayChannelTimed", library->PlayChannelTimed, missing) &&
                  Find(handle, "Mix_HaltChannel", library->HaltChannel, missing) &&
                  Find(handle, "Mix_Pause", library->Pause, missing) &&
                  Find(handle, "Mix_Resume", library->Resume, missing) &&
                  Find(handle, "Mix_Volume", library->Volume, missing) &&
                  Find(handle, "Mix_Playing", library->Playing, missing);
  if (!complete) {
    dlclose(handle);  // nothing of it has run yet
    error = "cannot use " + name + ": " + missing;
    return nullptr;
  }
  return loaded.emplace(name, std::move(library)).first->second.get();
}

}  // namespace engine
