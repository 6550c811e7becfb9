#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// SDL_mixer's entry points, found at run time: only a run that really plays sound maps the
// mixer and the codec libraries it pulls in (a headless or recording run never does).
struct SdlMixerLibrary {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;

  // The library this build was made against.
  static const char* DefaultName();

  // Loads `name` (a file name the dynamic loader searches for, or a path) and finds every entry
  // point. Null, with `error` set, when it is missing or lacks one. A library that loaded stays
  // loaded for the life of the process, so the answer for a name never changes.
  static const SdlMixerLibrary* Load(const std::string& name, std::string& error);
};

}  // namespace engine
