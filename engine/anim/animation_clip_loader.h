#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AnimationClip;

// Reads a clip from the JSON of a clip file (FORMAT.md). Null, with `error` set, when the
// text is not a valid clip; logs nothing. `defaultName` names a clip that has no "name".
std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& text, const std::string& defaultName,
                                                  std::string& error);
// Reads a clip file; logs one error naming the file and the reason when it cannot.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::filesystem::path& file);
// Teaches Resources to load AnimationClip from "<path>.clip.json". Safe to call any number
// of times; the clip players call it, so a program that plays clips has it.
void RegisterAnimationClipLoader();

}  // namespace engine
