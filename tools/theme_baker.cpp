#include "tools/theme_baker.h"

namespace baker {

bool BakeThemes(const std::filesystem::path&, const std::filesystem::path&, std::vector<std::string>&) { return true; }

}  // namespace baker
