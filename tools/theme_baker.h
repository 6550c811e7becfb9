#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

// Bakes the theme assets and their sprite atlases (content/themes/) into the package:
// "Themes/<theme>" and "ThemedSpriteAtlases/<theme>/<atlas>". False only when a source cannot be read or an
// output cannot be written; bad art is a warning.
bool BakeThemes(const std::filesystem::path& contentFolder, const std::filesystem::path& packageFolder,
                std::vector<std::string>& files);

}  // namespace baker
