#include "tools/sound_baker.h"

namespace baker {

bool BakeSounds(const std::filesystem::path&, const std::filesystem::path&, std::vector<std::string>&) { return true; }

}  // namespace baker
