#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

// Synthesizes the sound clips described by the recipes under content/sounds/ into the
// package's "Sounds/..." folders. False only when a recipe cannot be read or a clip cannot
// be written; bad recipe entries are warnings.
bool BakeSounds(const std::filesystem::path& contentFolder, const std::filesystem::path& packageFolder,
                std::vector<std::string>& files);

}  // namespace baker
