/*
 * Turns sound recipes into WAV files in three passes over one list of clips. The first reads and
 * checks the recipes, the second renders each clip as a job on a WorkQueue, and the third writes
 * the results. Warnings about silent clips and the writing itself wait for the last pass, so log
 * and file list follow the sorted recipe order however the jobs finish.
 */
#include "tools/sound_baker.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "tools/sound_recipe.h"
#include "tools/sound_synth.h"
#include "tools/work_queue.h"

namespace baker {
namespace {

namespace fs = std::filesystem;

// The audio manager's folders; a recipe's folder under content/sounds/ names its package folder.
const char* const kSoundFolders[] = {"Bgm", "Sfx", "Voice"};

// The first pass sets source, path and recipe; the clip's own job fills in wav and silent.
struct Clip {
  fs::path source;
  std::string packagePath;
  SoundRecipe recipe;
  std::vector<uint8_t> wav;
  bool silent = false;
};

// A folder that cannot be listed gives an empty result. The order also settles which of two
// recipes with the same name is kept: the first by path.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

bool BakeSounds(const fs::path& contentFolder, const fs::path& packageFolder, std::vector<std::string>& files) {
  const fs::path sources = contentFolder / "sounds";
  std::error_code error;
  // Cleared before the sources are looked for, so clips of deleted recipes do not stay in the
  // package.
  fs::remove_all(packageFolder / "Sounds", error);
  if (!fs::is_directory(sources)) {
    engine::Debug::LogWarning(sources.string() + ": no sound recipes; the package has no sounds");
    return true;
  }

  bool ok = true;
  std::vector<Clip> clips;
  const std::set<std::string> known(std::begin(kSoundFolders), std::end(kSoundFolders));
  for (const fs::path& entry : SortedEntries(sources)) {
    std::string folder = entry.filename().string();
    if (!fs::is_directory(entry)) {
      if (entry.extension() == ".json") {
        engine::Debug::LogWarning(entry.string() + ": a recipe belongs in one of the folders Bgm, Sfx or Voice; skipped");
      }
      continue;
    }
    if (!known.count(folder)) {
      engine::Debug::LogWarning(entry.string() + ": not one of the sound folders Bgm, Sfx or Voice; skipped");
      continue;
    }
    // Starts afresh for each folder, as the same name in Sfx and Voice leads to two different
    // paths.
    std::set<std::string> names;
    for (const fs::path& file : SortedEntries(entry)) {
      if (file.extension() != ".json") continue;
      auto text = engine::File::ReadAllText(file);
      if (!text) {
        engine::Debug::LogError(file.string() + ": cannot be read");
        ok = false;
        continue;
      }
      std::string problem;
      auto recipe = ParseSoundRecipe(*text, problem);
      if (!recipe) {
        engine::Debug::LogWarning(file.string() + ": " + problem + "; the clip is skipped");
        continue;
      }
      if (!names.insert(recipe->name).second) {
        engine::Debug::LogWarning(file.string() + ": name: another recipe in " + folder + " already makes '" + recipe->name +
                                  "'; the clip is skipped");
        continue;
      }
      // The clip is named by the recipe, not its file: "click" in Sfx becomes
      // Sounds/Sfx/click.wav. Braces evaluate from left to right, so the name is read before the
      // recipe is moved away.
      clips.push_back({file, "Sounds/" + folder + "/" + recipe->name + ".wav", std::move(*recipe), {}});
    }
  }

  {
    WorkQueue synthesizers;
    for (Clip& clip : clips) {
      // Each job holds a reference to its own clip, so the list must not grow or shrink until Wait
      // returns. No two jobs touch the same clip, which is why they need no lock for it.
      synthesizers.Post([&clip] {
        RenderedSound sound = RenderSound(clip.recipe);
        clip.silent = sound.gain <= 0 || sound.pcm.empty();
        clip.wav = EncodeWav(sound);
      });
    }
    synthesizers.Wait();
  }

  for (const Clip& clip : clips) {
    // A silent clip is left out without failing the bake, unlike one that cannot be written.
    if (clip.silent) {
      engine::Debug::LogWarning(clip.source.string() + ": parts: the recipe makes no sound; the clip is skipped");
      continue;
    }
    fs::path file = packageFolder / clip.packagePath;
    fs::create_directories(file.parent_path(), error);
    if (!engine::File::WriteAllBytes(file, clip.wav)) {
      engine::Debug::LogError("Cannot write " + file.string());
      ok = false;
      continue;
    }
    files.push_back(clip.packagePath);
  }
  return ok;
}

}  // namespace baker
