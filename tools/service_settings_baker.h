#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

// Copies the default settings of the local service stand-ins, content/services/*.json, into
// the package's "Services" folder. Each file must be one JSON object; one that is not fails
// the bake, since the game would treat that service as unreachable.
bool BakeServiceSettings(const std::filesystem::path& contentFolder, const std::filesystem::path& packageFolder,
                         std::vector<std::string>& files);

}  // namespace baker
